/*
 * Completes a table's grid of rulings with lines derived from where its texts stand.
 * InsertTextRows picks the range of text lines that belong to the grid, adds rows to FRowLines
 * from the drawing order and then from neighbouring baselines, and sorts the result.
 * ReduceTextColumns weighs the text edges in FTextColLines against the path columns in FColLines,
 * stretches path columns that can take over an edge and deletes edges made redundant.
 * InsertTextColumns clips the remaining edges to the rows and appends them to FColLines, so it
 * needs sorted rows. The column searches stop early and count on ascending positions. Y grows
 * downward.
 */
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/TableLineBuilderText.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.TextList.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Stands for "no limit" on either side: the start value of minimum searches, the open end of a
// range, and, negated, the answer when no baseline lies above.
constexpr double kTextGridFar = 2147483648.0;

int32_t LineFirstZOrder(TPdfTextLineRegion& L) { return L.GetCount() > 0 ? L.GetList(0)->GetZOrder() : L.GetZOrder(); }

bool TextGridPercentOk(TCustomTableLineBuilder& B, size_t I, size_t N) {
  return B.SectionProgress(N == 0 ? 0 : std::clamp(static_cast<double>(I) / static_cast<double>(N), 0.0, 1.0) * 100);
}

}  // namespace

// The row has no thickness, as Pos is given for both of its positions. The tsText source is what
// later tells it from a ruling of the paths. It is appended out of order, which the searches for
// rows during insertion tolerate; InsertTextRows sorts at its end.
void TTableLineBuilderText::AddRow(TBorderSide Side, float Pos, float From, float To, int32_t Z) {
  FRowLines.push_back(BuildTableLine(Side, TTableLineSource::tsText, Pos, Pos, From, To, Z));
}

// Both ends count as inside, and a thick ruling is judged by its MinPos alone.
bool TTableLineBuilderText::HasRowBetween(double A, double B) const {
  return std::any_of(FRowLines.begin(), FRowLines.end(),
                     [A, B](const TTableLine& L) { return L.MinPos >= A && L.MinPos <= B; });
}

// True if at least two text lines have their baselines in the gap. The first baseline past Bottom
// decides, so the lines must ascend. For a gap from 100 to 130, baselines 90, 110, 120 give true,
// while 90, 110, 140 give false because a single line stands in it.
bool TTableLineBuilderText::HasBaselinesBetween(double Bottom, double Top) {
  for (int32_t i = 0; i < LineCount(); ++i) {
    if (LineBaseline(Line(i)) <= Bottom) continue;
    return LineBaseline(Line(i)) <= Top && i + 1 < LineCount() && LineBaseline(Line(i + 1)) < Top;
  }
  return false;
}

// Takes the last baseline before the first one at or past Y; with none above, the result is the
// negative far value, so a range starting there is open upward.
double TTableLineBuilderText::BaselineAbove(double Y) {
  double above = -kTextGridFar;
  for (int32_t i = 0; i < LineCount() && LineBaseline(Line(i)) < Y; ++i) above = LineBaseline(Line(i));
  return above;
}

// Tells whether D is the wrapped continuation of the last cell of W, so that no row may be put
// between them. D must directly follow W in the drawing order, have no cells of its own and
// nothing beside it. W must hold at least one item, since the last drawn one is dereferenced.
bool TTableLineBuilderText::ContinuesRuledCell(TPdfTextLineRegion& W, TPdfTextLineRegion& D) {
  if (D.GetZOrder() != W.GetMaxZOrder() + 1 || IsTabularLine(D) || HasBaselineBeside(D)) return false;
  TCustomGraphic* last = nullptr;
  for (TCustomGraphic* text : W.FList)
    if (!last || text->GetMaxZOrder() > last->GetMaxZOrder()) last = text;
  const TPdfRect a = last->GetDimRect(), b = D.GetDimRect();
  // One shared alignment is enough: left edges, right edges or centres within FWordSpaceDiff.
  // Edges 100..180 and 110..170 differ by 10 on both sides but share the centre 140, so they match
  // as centred text.
  if (std::fabs(a.Left - b.Left) > FWordSpaceDiff && std::fabs(a.Right - b.Right) > FWordSpaceDiff &&
      std::fabs((a.Left + a.Right) - (b.Left + b.Right)) / 2 > FWordSpaceDiff)
    return false;
  // Both rows around the gap must be rulings of the paths, not lines of the text grid; a border line
  // of the paths stands at the grid's outer ruling.
  const double y = LineBaseline(W);
  const TTableLine* above = nullptr;
  const TTableLine* below = nullptr;
  const double top = D.GetDimRect().Top;
  // Finds the closest row above the baseline of W and the closest below the top of D by comparing
  // positions, because FRowLines is not sorted while rows are being inserted.
  for (const TTableLine& r : FRowLines) {
    if (r.MaxPos <= y && (!above || r.MaxPos > above->MaxPos)) above = &r;
    if (r.MinPos >= top && (!below || r.MinPos < below->MinPos)) below = &r;
  }
  const auto ruling = [](const TTableLine* L) {
    return L && L->Source != TTableLineSource::tsText;
  };
  if (!ruling(above) || !ruling(below)) return false;
  // Two rulings that are not border lines enclose a real row, so the text between them is one
  // cell. With a border line on either side the enclosed area could be the whole table, hence the
  // count that follows.
  if (above->Source != TTableLineSource::tsBorderLine && below->Source != TTableLineSource::tsBorderLine) return true;
  // A border line bounds a row where no more than one line up to the other ruling has cells of its own.
  int32_t rows = 0;
  for (int32_t i = 0; i < LineCount() && rows <= 1; ++i) {
    const double baseline = LineBaseline(Line(i));
    rows += baseline > above->MaxPos && baseline < below->MinPos && IsTabularLine(Line(i));
  }
  return rows <= 1;
}

// Decides whether W and D are two lines of one drawn row, such as a small label above its value.
// Either a common cell fill proves it, or rulings enclose both lines with none in between and the
// font sizes differ clearly.
bool TTableLineBuilderText::InOneRuledRow(TPdfTextLineRegion& W, TPdfTextLineRegion& D) {
  if (ShareCellFills(W, D)) return true;
  const TPdfRect w = W.GetDimRect(), d = D.GetDimRect();
  const double left = std::min(w.Left, d.Left), right = std::max(w.Right, d.Right), tol = FWordSpaceDiff;
  const double baseline = LineBaseline(D);
  bool above = false, below = false;
  for (const TTableLine& r : FRowLines) {
    // Text rows prove nothing here, and a ruling that does not span both lines, give or take
    // FWordSpaceDiff, may belong to other cells.
    if (r.Source == TTableLineSource::tsText || r.ValueFrom > left + tol || r.ValueTo < right - tol) continue;
    // A ruling between the top of W and the baseline of D separates them, whatever the other
    // rulings say.
    if (r.MaxPos > w.Top + 1 && r.MinPos < baseline) return false;
    above = above || r.MaxPos <= w.Top + 1;
    below = below || r.MinPos >= baseline;
  }
  if (!above || !below) return false;
  // The largest size in W is held against the smallest in D, so one big label or one small value
  // is enough to fail. Sizes up to 7 over values from 10 pass, as 7 <= 8; 9 over 10 fails. Without
  // text in W the label size stays 0 and the answer is false.
  double labels = 0, values = kTextGridFar;
  for (TCustomGraphic* item : W.FList)
    if (item->FGraphicType == TGraphicType::gtText) labels = std::max(labels, static_cast<TPdfText*>(item)->FFontSize);
  for (TCustomGraphic* item : D.FList)
    if (item->FGraphicType == TGraphicType::gtText) values = std::min(values, static_cast<TPdfText*>(item)->FFontSize);
  return labels > 0 && labels <= 0.8 * values;
}

// The fills are gathered on the first call and kept. The table's width is taken from FColLines at
// that moment; with fewer than two columns it is 0, no fill is narrower than that, and the list
// stays empty for later calls too.
bool TTableLineBuilderText::ShareCellFills(TPdfTextLineRegion& W, TPdfTextLineRegion& D) {
  if (!FCellFillsFound) {
    FCellFillsFound = true;
    const double width = FColLines.size() >= 2 ? FColLines.back().MaxPos - FColLines.front().MinPos : 0;
    if (FSegment)
      for (TCustomGraphic* item : FSegment->FList) {
        if (item->FGraphicType != TGraphicType::gtPath) continue;
        auto* path = static_cast<TPdfPath*>(item);
        const TPdfRect r = path->GetDimRect();
        // Strokes, other shapes and fills in the background colour mark no cell. A fill of 90
        // percent of the table's width or more shades a whole row or table: at width 500, one of
        // 460 is left out and one of 200 is kept.
        if (path->FPathType != TPathType::ptStroke && path->GetVisualForm() == TVisualForm::vfRect &&
            !path->SameColor(FSegment->FBackgroundColor) && r.Right - r.Left < 0.9 * width)
          FCellFills.push_back(r);
      }
  }
  // The empty lists must be caught here, because all_of is true for a list without items and would
  // claim a shared cell.
  if (FCellFills.empty() || W.FList.empty() || D.FList.empty()) return false;
  const double top = W.GetDimRect().Top, bottom = D.GetDimRect().Bottom;
  // Each text of both lines stands in a cell's fill that reaches over both.
  const auto inCell = [&](TCustomGraphic* AText) {
    const TPdfRect t = AText->GetDimRect();
    return std::any_of(FCellFills.begin(), FCellFills.end(), [&](const TPdfRect& F) {
      return F.Top <= top + 1 && F.Bottom >= bottom - 1 && t.Left >= F.Left - 1 && t.Right <= F.Right + 1;
    });
  };
  return std::all_of(W.FList.begin(), W.FList.end(), inCell) && std::all_of(D.FList.begin(), D.FList.end(), inCell);
}

// Typical distance between successive baselines from First to Last. Steps up to 0.5 are lines of
// the same height and are left out. Fewer than three distances give 0, which means no pitch is
// known; for an even count the upper middle value is taken, so 12, 12, 24, 24 gives 24.
double TTableLineBuilderText::MedianPitch(int32_t First, int32_t Last) {
  std::vector<double> pitches;
  for (int32_t k = First + 1; k <= Last; ++k) {
    const double pitch = LineBaseline(Line(k)) - LineBaseline(Line(k - 1));
    if (pitch > 0.5) pitches.push_back(pitch);
  }
  if (pitches.size() < 3) return 0;
  std::nth_element(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2), pitches.end());
  return pitches[pitches.size() / 2];
}

// Lines nearer than 80 percent of the usual pitch are taken as parts of one row if W has cells.
// With a pitch of 20 the limit is 16. A pitch of 0 never holds back a row between lines whose
// baselines descend the page. FRowPitch must be set before this is asked.
bool TTableLineBuilderText::CloserThanRows(TPdfTextLineRegion& W, TPdfTextLineRegion& D) {
  return LineBaseline(D) - LineBaseline(W) <= 0.8 * FRowPitch && IsTabularLine(W);
}

// Looks for another line at the same height as L. L may come from the block that InsertZOrderRows
// builds, so it can't be recognised among the lines by its address; equal text, ignoring case,
// counts as L itself. A neighbour with the very same text is therefore not noticed.
bool TTableLineBuilderText::HasBaselineBeside(TPdfTextLineRegion& L) {
  const double top = LineTop(L), baseline = LineBaseline(L);
  const UnicodeString text = LowerCase(L.GetAsText());
  for (int32_t i = 0; i < LineCount(); ++i) {
    TPdfTextLineRegion& other = Line(i);
    if (LineBaseline(other) <= top) continue;
    // This line starts at or below the baseline of L, so the scan ends here on the assumption that
    // later lines lie lower still.
    if (LineTop(other) >= baseline) return false;
    if (LowerCase(other.GetAsText()) != text) return true;
  }
  return false;
}

bool TTableLineBuilderText::IsTextTopBetween(double A, double B) {
  for (int32_t i = 0; i < LineCount(); ++i) {
    const double top = LineTop(Line(i));
    if (top > A && top < B) return true;
  }
  return false;
}

// Limits the grid to the lines that belong to the table, leaving out headings above and notes
// below. The whole range is the default and stays if no line qualifies as the first. FRowLines
// must be sorted, as its front and back serve as the outer rows.
void TTableLineBuilderText::GetRowIndizes(int32_t& First, int32_t& Last) {
  First = 0;
  Last = LineCount() - 1;
  double b = FRowLines.empty() ? kTextGridFar : FRowLines.front().MinPos;
  double c = FRowLines.empty() ? -kTextGridFar : FRowLines.back().MaxPos;
  const TPdfRect block = FTextRegion->GetDimRect();
  // Where the text goes on for 50 or more below the last row, the rows do not bound the table and
  // the whole block is used. This also covers a table without rows, whose c is far negative.
  if (block.Bottom - c >= 50) return;
  const size_t n = FTextColLines.size();
  if (n > 2)
    for (size_t k = 1; k + 1 < n; ++k) {
      // An inner text column that starts or ends within 2 of another one shows where the table's
      // body starts or ends, and may widen the range past the rulings. With the last row at 700
      // and two columns ending at 720, c becomes 718.
      const TTableLine& t = FTextColLines[k];
      bool sameFrom = false, sameTo = false;
      for (size_t j = 0; j < n; ++j) {
        if (j == k) continue;
        sameFrom = sameFrom || std::fabs(FTextColLines[j].ValueFrom - t.ValueFrom) <= 2;
        sameTo = sameTo || std::fabs(FTextColLines[j].ValueTo - t.ValueTo) <= 2;
      }
      if (sameFrom) b = std::min(b, static_cast<double>(t.ValueFrom) + 2);
      if (sameTo) c = std::max(c, static_cast<double>(t.ValueTo) - 2);
    }
  int32_t i = 0;
  while (i < LineCount() && !(LineBaseline(Line(i)) > b)) ++i;
  if (i == LineCount()) return;
  First = i;
  for (int32_t k = i + 1; k < LineCount(); ++k) {
    const TPdfRect r = Line(k).GetDimRect();
    // The table ends before the first line that starts below c and stops more than 2 short of the
    // block's right edge; a line that reaches the edge is still taken as part of it.
    if (r.Top > c && block.Right - r.Right > 2) {
      Last = k - 1;
      return;
    }
  }
}

// Adds rows by following the texts in their drawing order, in which the lines of one cell come one
// after another. The texts are regrouped into lines of a temporary block, so its lines differ from
// those of Line(i). The text list doesn't own its texts.
void TTableLineBuilderText::InsertZOrderRows(int32_t First, int32_t Last, float From, float To) {
  TPdfTextList texts;
  texts.FFreeObjects = false;
  texts.SetPageRotation(FSegment ? FSegment->FPageRotation : FTextList->FPageRotation);
  for (int32_t i = First; i <= Last; ++i)
    for (int32_t k = 0; k < Line(i).GetCount(); ++k) texts.Add(Line(i).GetList(k));
  const int32_t lastUnrotated = texts.SortAngleZOrder(false);
  // The index is that of the last unrotated text, so below 1 there are fewer than two texts and no
  // pair to part.
  if (lastUnrotated < 1) return;
  TPdfTextBlockRegion block;
  block.Initialize(0, FParentPage->GetScaleY(), FParentPage->GetRotation(), false);
  TPdfTextArray unrotated;
  for (int32_t i = 0; i <= lastUnrotated; ++i) unrotated.push_back(texts.GetText(i));
  block.AddTexts(unrotated, 1.5);
  if (block.GetCount() < 2) return;
  block.SortZOrder();
  block.FFreeObjects = true;
  for (int32_t k = 0; k + 1 < block.GetCount();) {
    TPdfTextLineRegion& a = *block.GetTextLineList(k);
    TPdfTextLineRegion& b = *block.GetTextLineList(k + 1);
    // Pieces at one height that were drawn directly after each other are one line. The texts of
    // the first move into the second and k stays, so the joined line is compared with its next
    // neighbour as well.
    if (std::fabs(LineBaseline(a) - LineBaseline(b)) <= 0.1 && b.GetZOrder() == a.GetMaxZOrder() + 1) {
      for (TCustomGraphic* text : a.FList) b.Add(text);
      b.SortListLeftTop();
      b.ResetListProperties();
      block.DeleteItem(k);
    } else {
      ++k;
    }
  }
  block.FFreeObjects = false;
  const int32_t count = block.GetCount();
  std::vector<bool> separator(static_cast<size_t>(count), false);
  for (int32_t k = 0; k < count; ++k) {
    TPdfTextLineRegion& line = *block.GetTextLineList(k);
    const TPdfRect r = line.GetDimRect();
    // A line of dots wider than half the grid acts as a drawn ruling: it becomes a row at its own
    // baseline and extent instead of being compared as text.
    if (!IsDotLine(line) || r.Right - r.Left <= (To - From) / 2) continue;
    AddRow(TBorderSide::bsBottom, static_cast<float>(LineBaseline(line)), static_cast<float>(r.Left),
           static_cast<float>(r.Right), line.GetZOrder());
    separator[static_cast<size_t>(k)] = true;
  }
  int32_t w = 0;
  while (w < count && separator[static_cast<size_t>(w)]) ++w;
  // w is the last line accepted as the upper one, d the candidate below it. A candidate that
  // starts above the baseline of w or doesn't overlap it sideways belongs to another cell or
  // column; w then stays and the next d is tried. After a separator the pair restarts with the two
  // lines behind it.
  for (int32_t d = w + 1; d < count && w < count;) {
    if (!TextGridPercentOk(*this, static_cast<size_t>(d), static_cast<size_t>(count))) return;
    if (separator[static_cast<size_t>(d)]) {
      w = d + 1;
      d += 2;
      continue;
    }
    TPdfTextLineRegion& lw = *block.GetTextLineList(w);
    TPdfTextLineRegion& ld = *block.GetTextLineList(d);
    const double p = LineBaseline(lw), top = LineTop(ld);
    const TPdfRect rw = lw.GetDimRect(), rd = ld.GetDimRect();
    if (p < top && rd.Left < rw.Right && rd.Right > rw.Left) {
      // Two or more lines in the gap show that d opens a new row further down, so the row is set 2
      // above d instead of halfway, where it could cut through them. Otherwise it goes into the
      // middle: baseline 100 and top 110 give 105.
      if (HasBaselinesBetween(rw.Bottom, top)) {
        if (!HasBaselineBeside(ld) && !HasRowBetween(BaselineAbove(top), top))
          AddRow(TBorderSide::bsTop, static_cast<float>(top - 2), From, To, ld.GetZOrder());
      } else if (!HasBaselineBeside(lw) && !HasRowBetween(p, top) && !ContinuesRuledCell(lw, ld) &&
                 !InOneRuledRow(lw, ld) && !CloserThanRows(lw, ld)) {
        AddRow(TBorderSide::bsBottom, static_cast<float>(p + (top - p) / 2), From, To, lw.GetZOrder());
      }
      w = d;
    }
    ++d;
  }
}

// Rows between the segment's lines where the drawing order gave none: a table drawn column by column
// has no line of its own in the drawing order. A line of fewer cells than the one above continues
// that one's wrapped cells; lines with a cell of running text may be lines of prose columns, two
// columns above all.
void TTableLineBuilderText::InsertBaselineRows(int32_t First, int32_t Last, float From, float To) {
  for (int32_t k = First + 1; k <= Last; ++k) {
    TPdfTextLineRegion& above = Line(k - 1);
    TPdfTextLineRegion& line = Line(k);
    const double p = LineBaseline(above), top = LineTop(line);
    int32_t words = 0, wordsAbove = 0;
    const int32_t cells = TabSeparatedCells(line, &words);
    // The operands depend on their order: the call for the line above receives wordsAbove before
    // the maximum reads it. Two-cell lines are held to MaxPairCellWords, wider ones to
    // MaxRowCellWords. Rows from the drawing order are respected, as HasRowBetween sees those
    // already added.
    if (p >= top || cells < 2 || cells < TabSeparatedCells(above, &wordsAbove) ||
        std::max(words, wordsAbove) > (cells > 2 ? MaxRowCellWords : MaxPairCellWords) || HasRowBetween(p, top) ||
        InOneRuledRow(above, line) || CloserThanRows(above, line))
      continue;
    AddRow(TBorderSide::bsBottom, static_cast<float>(p + (top - p) / 2), From, To, above.GetZOrder());
  }
}

// Runs the steps in a fixed order: the extent of the grid, the range of lines, the pitch, then the
// rows. The pitch must come before the insertions because CloserThanRows reads it, and drawing
// order goes before baselines so that the second pass just fills gaps.
void TTableLineBuilderText::InsertTextRows() {
  if (!SetSectionProgressRange(10) || LineCount() == 0) return;
  // Rows and both kinds of columns widen the extent, so that the new rows reach from the leftmost
  // to the rightmost known line.
  double from = kTextGridFar, to = 0;
  for (const TTableLine& r : FRowLines) {
    from = std::min(from, static_cast<double>(r.ValueFrom));
    to = std::max(to, static_cast<double>(r.ValueTo));
  }
  for (const TTableLines* lines : {&FColLines, &FTextColLines})
    if (!lines->empty()) {
      from = std::min(from, static_cast<double>(lines->front().MinPos));
      to = std::max(to, static_cast<double>(lines->back().MaxPos));
    }
  const auto f = static_cast<float>(from), t = static_cast<float>(to);
  int32_t first = 0, last = 0;
  GetRowIndizes(first, last);
  if (last < first) return;
  FRowPitch = MedianPitch(first, last);
  TPdfTextLineRegion& firstLine = Line(first);
  // The grid is closed at the top just when no row lies at or above the first line, and likewise
  // at the bottom. The 0.1 keeps the new row off the text itself: a top of 50 gives a row at 49.9.
  if (!HasRowBetween(-kTextGridFar, LineTop(firstLine)))
    AddRow(TBorderSide::bsTop, static_cast<float>(LineTop(firstLine) - 0.1), f, t, LineFirstZOrder(firstLine));
  InsertZOrderRows(first, last, f, t);
  if (FProgress->GetAborted()) return;
  InsertBaselineRows(first, last, f, t);
  TPdfTextLineRegion& lastLine = Line(last);
  if (!HasRowBetween(LineBaseline(lastLine), kTextGridFar))
    AddRow(TBorderSide::bsBottom, static_cast<float>(LineBaseline(lastLine) + 0.1), f, t, LineFirstZOrder(lastLine));
  QuickSortTableLines(FRowLines);
}

// Index of the nearest line in Lines to the left of text column K that shares some of its height,
// or -1. A line may stand up to 2 right of K's MinPos. TextArray says that Lines is FTextColLines
// itself, so the search ends before K. The call can also change Lines, as shown further down.
int32_t TTableLineBuilderText::GetLastColumnIndex(TTableLines& Lines, int32_t K, bool TextArray) {
  const TTableLine& t = FTextColLines[static_cast<size_t>(K)];
  int32_t lastLeft = -1;
  int32_t result = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(Lines.size()); ++i) {
    if (TextArray && i == K) break;
    const TTableLine& l = Lines[static_cast<size_t>(i)];
    if (!(l.MinPos < t.MinPos + 2)) break;
    lastLeft = i;
    if (l.ValueFrom < t.ValueTo && l.ValueTo > t.ValueFrom) result = i;
  }
  if (result >= 0 || lastLeft < 0) return result;
  TTableLine& border = Lines[static_cast<size_t>(lastLeft)];
  const bool leftmost = std::none_of(FTextColLines.begin(), FTextColLines.end(),
                                     [&t](const TTableLine& L) { return L.MinPos < t.MinPos; });
  // No line at the left shares K's height. If K is the leftmost text column and the line is a
  // border line of the paths, that border is stretched down to K and returned, since the table's
  // edge also bounds texts outside its drawn height.
  if (border.Source != TTableLineSource::tsBorderLine || !leftmost) return -1;
  Lines.front().ValueFrom = std::min(Lines.front().ValueFrom, FTextColLines.front().ValueFrom);
  border.ValueTo = std::max(border.ValueTo, t.ValueTo);
  return lastLeft;
}

// The mirror of GetLastColumnIndex: the first line to the right that shares K's height, with the
// same slack of 2. Failing that, a border line at the far right is stretched up to the text
// column, provided no text column lies further right.
int32_t TTableLineBuilderText::GetNextColumnIndex(TTableLines& Lines, int32_t K, bool TextArray) {
  const TTableLine& t = FTextColLines[static_cast<size_t>(K)];
  int32_t lastRight = -1;
  for (int32_t i = TextArray ? K + 1 : 0; i < static_cast<int32_t>(Lines.size()); ++i) {
    const TTableLine& l = Lines[static_cast<size_t>(i)];
    if (!(l.MinPos + 2 > t.MaxPos)) continue;
    if (l.ValueFrom < t.ValueTo && l.ValueTo > t.ValueFrom) return i;
    lastRight = i;
  }
  if (lastRight < 0) return -1;
  TTableLine& border = Lines[static_cast<size_t>(lastRight)];
  if (border.Source != TTableLineSource::tsBorderLine || FTextColLines.back().MaxPos > t.MaxPos) return -1;
  border.ValueFrom = std::min(border.ValueFrom, t.ValueFrom);
  Lines.back().ValueTo = std::max(Lines.back().ValueTo, FTextColLines.back().ValueTo);
  return lastRight;
}

// T is a mere indentation of N if both are edges of the same side, N reaches at least 0.1 past T
// at either end, and no text line enters the gap between them. T from 100 to 200 is inside N from
// 90 to 210, but not inside one from 100 to 210.
bool TTableLineBuilderText::IsIndentCol(const TTableLine& T, const TTableLine& N, double Left, double Right) {
  if (N.BorderSide != T.BorderSide || N.ValueFrom > T.ValueFrom - 0.1f || N.ValueTo < T.ValueTo + 0.1f) return false;
  const TPdfRect gap{Left, T.ValueFrom + 0.1, Right, T.ValueTo - 0.1};
  for (int32_t i = 0; i < LineCount(); ++i)
    if (RectsOverlap(Line(i).GetDimRect(), gap, 0.0001)) return false;
  return true;
}

// Left edges are compared with the column before them, right edges with the one after. Columns are
// just marked at first and deleted together, so indices hold during both loops and a marked column
// can still serve as neighbour for the next indent.
void TTableLineBuilderText::RemoveIndentCols() {
  const auto n = static_cast<int32_t>(FTextColLines.size());
  if (n <= 1) return;
  TBooleanDynArray drop;
  InitUnusedLines(drop, FTextColLines.size());
  for (int32_t k = n - 1; k >= 1; --k) {
    const TTableLine& t = FTextColLines[static_cast<size_t>(k)];
    if (t.BorderSide != TBorderSide::bsLeft) continue;
    const int32_t j = GetLastColumnIndex(FTextColLines, k, true);
    if (j >= 0 && IsIndentCol(t, FTextColLines[static_cast<size_t>(j)], FTextColLines[static_cast<size_t>(j)].MaxPos, t.MinPos))
      drop[static_cast<size_t>(k)] = true;
  }
  for (int32_t k = 0; k + 1 < n; ++k) {
    const TTableLine& t = FTextColLines[static_cast<size_t>(k)];
    if (t.BorderSide != TBorderSide::bsRight) continue;
    const int32_t j = GetNextColumnIndex(FTextColLines, k, true);
    if (j >= 0 && IsIndentCol(t, FTextColLines[static_cast<size_t>(j)], t.MaxPos, FTextColLines[static_cast<size_t>(j)].MinPos))
      drop[static_cast<size_t>(k)] = true;
  }
  DeleteUnusedLines(FTextColLines, drop);
}

// Gives the group one common position and joins lines whose extents overlap or lie less than 5
// apart: 100..150 and 153..200 become 100..200. Lines further apart stay separate pieces. Returns
// how many were deleted, which the caller needs to find its place again.
int32_t TTableLineBuilderText::AdjustColGroup(int32_t First, int32_t Last) {
  const float minPos = FTextColLines[static_cast<size_t>(First)].MinPos;
  const float maxPos = FTextColLines[static_cast<size_t>(Last)].MaxPos;
  for (int32_t m = First; m <= Last; ++m) {
    FTextColLines[static_cast<size_t>(m)].MinPos = minPos;
    FTextColLines[static_cast<size_t>(m)].MaxPos = maxPos;
  }
  std::vector<bool> absorbed(static_cast<size_t>(Last - First + 1), false);
  bool merged = true;
  // The search restarts after each join, because the grown extent may now reach a line that was
  // too far away before.
  while (merged) {
    merged = false;
    for (int32_t a = First; a <= Last && !merged; ++a) {
      if (absorbed[static_cast<size_t>(a - First)]) continue;
      TTableLine& la = FTextColLines[static_cast<size_t>(a)];
      for (int32_t b = a + 1; b <= Last && !merged; ++b) {
        if (absorbed[static_cast<size_t>(b - First)]) continue;
        const TTableLine& lb = FTextColLines[static_cast<size_t>(b)];
        if (lb.ValueTo > la.ValueFrom - 5 && lb.ValueFrom < la.ValueTo + 5) {
          la.ValueFrom = std::min(la.ValueFrom, lb.ValueFrom);
          la.ValueTo = std::max(la.ValueTo, lb.ValueTo);
          absorbed[static_cast<size_t>(b - First)] = true;
          merged = true;
        }
      }
    }
  }
  int32_t deleted = 0;
  // Deleting from the back keeps the indices of the lines still to be checked.
  for (int32_t m = Last; m >= First; --m)
    if (absorbed[static_cast<size_t>(m - First)]) {
      FTextColLines.erase(FTextColLines.begin() + m);
      ++deleted;
    }
  return deleted;
}

void TTableLineBuilderText::AdjustColsWithBorderSide(TBorderSide Side) {
  if (FTextColLines.size() < 2) return;
  int32_t i = 0;
  while (i < static_cast<int32_t>(FTextColLines.size())) {
    if (FTextColLines[static_cast<size_t>(i)].BorderSide != Side) {
      ++i;
      continue;
    }
    // The limit is measured from the first line and doesn't move along, so a group can't creep: of
    // 100, 101.5 and 103 the last one starts a new group.
    const float groupMax = FTextColLines[static_cast<size_t>(i)].MaxPos;
    int32_t last = i;
    while (last + 1 < static_cast<int32_t>(FTextColLines.size()) &&
           FTextColLines[static_cast<size_t>(last) + 1].BorderSide == Side &&
           FTextColLines[static_cast<size_t>(last) + 1].MinPos - groupMax <= 2)
      ++last;
    // Continues behind the group, less the lines it lost: a group from 2 to 5 that loses 2 goes on
    // at 4.
    i = last > i ? last + 1 - AdjustColGroup(i, last) : i + 1;
  }
}

void TTableLineBuilderText::AdjustCols() {
  RemoveIndentCols();
  AdjustColsWithBorderSide(TBorderSide::bsLeft);
  AdjustColsWithBorderSide(TBorderSide::bsRight);
}

// Sets the flag for the lines standing exactly at X. The exact comparison works because callers
// pass a MinPos read from this same array, and the pieces that AdjustColGroup left at one position
// switch together. In the callers true means the line is to be dropped.
void TTableLineBuilderText::SetStateForPosition(TBooleanDynArray& Flags, bool Value, float X) const {
  for (size_t i = 0; i < FTextColLines.size(); ++i) {
    if (FTextColLines[i].MinPos > X) break;
    if (FTextColLines[i].MinPos == X) Flags[i] = Value;
  }
}

// A ruled column that ends on the ruling under a header goes on over the column of texts below it
// where no text stands across it; elsewhere the text line keeps that part.
bool TTableLineBuilderText::KeepUncoveredPart(size_t K, float APathPos) {
  TTableLine& t = FTextColLines[K];
  // The path column is found by position, not index, because TextColsToPathCol may have erased
  // entries of FColLines in the meantime.
  const auto path = std::find_if(FColLines.begin(), FColLines.end(),
                                 [APathPos](const TTableLine& L) { return std::fabs(L.MinPos - APathPos) <= 0.5f; });
  if (path == FColLines.end()) return false;
  const float above = path->ValueFrom - t.ValueFrom, below = t.ValueTo - path->ValueTo;
  if (above <= 2 && below <= 2) return false;
  const float from = above > below ? t.ValueFrom : path->ValueTo, to = above > below ? path->ValueFrom : t.ValueTo;
  // Beyond the ruling the column must hold texts, from the line to the next line on its side: a
  // spanned cell there has none.
  const bool onRight = t.BorderSide != TBorderSide::bsRight;
  const TPdfRect block = FTextRegion->GetDimRect();
  double next = onRight ? block.Right : block.Left;
  for (const TTableLines* lines : {&FTextColLines, &FColLines})
    for (const TTableLine& l : *lines)
      next = onRight ? (l.MinPos > t.MaxPos + 0.5f ? std::min<double>(next, l.MinPos) : next)
                     : (l.MaxPos < t.MinPos - 0.5f ? std::max<double>(next, l.MaxPos) : next);
  bool texts = false;
  for (int32_t i = 0; i < FTextList->GetCount() && !texts; ++i) {
    TPdfText* text = FTextList->GetText(i);
    const TPdfRect r = text->GetDimRect();
    const bool inColumn =
        onRight ? r.Left >= t.MinPos - 0.5 && r.Left < next : r.Right <= t.MaxPos + 0.5 && r.Right > next;
    texts = inColumn && !IsRotated(*text) && text->FBaseLine.Y > from && text->FBaseLine.Y < to;
  }
  if (!texts) return false;
  float top = from, bottom = to;
  SnapToRows(top, bottom);
  // With nothing in the way the path column itself takes over the part, and false lets the caller
  // drop the text line. Otherwise the text line is cut to the uncovered part and kept.
  if (StripIsFree(path->MinPos, top, bottom)) {
    path->ValueFrom = std::min(path->ValueFrom, top);
    path->ValueTo = std::max(path->ValueTo, bottom);
    return false;
  }
  t.ValueFrom = from;
  t.ValueTo = to;
  return true;
}

void TTableLineBuilderText::SnapToRows(float& ATop, float& ABottom) const {
  for (const TTableLine& row : FRowLines) {
    if (row.MinPos < ATop) ATop = row.MinPos;
    if (row.MinPos > ABottom) {
      ABottom = row.MinPos;
      break;
    }
  }
}

bool TTableLineBuilderText::StripIsFree(float AX, float ATop, float ABottom) const {
  if (!FSegment) return true;
  // The strip has no width and is 2 shorter at either end, so an item that barely reaches into it
  // there doesn't block the column. Paths are ignored, since rulings and fills may cross it.
  const TPdfRect strip{AX, ATop + 2.0, AX, ABottom - 2.0};
  return std::none_of(FSegment->FList.begin(), FSegment->FList.end(), [&strip](TCustomGraphic* AItem) {
    return AItem->FGraphicType != TGraphicType::gtPath && RectsOverlap(AItem->GetDimRect(), strip, 0.0001);
  });
}

// Tries to let path column P stand in for text lines A and B over their joint height. True means
// it already covers them within 2 or was stretched; false means something stands across it, and
// FColLines is unchanged. Stretching can erase entries, so indices into FColLines taken before are
// not valid afterwards.
bool TTableLineBuilderText::TextColsToPathCol(int32_t P, const TTableLine& A, const TTableLine& B) {
  // A copy, since the entry may be changed or moved while its old position is still needed for the
  // comparisons below.
  const TTableLine path = FColLines[static_cast<size_t>(P)];
  float top = std::min(A.ValueFrom, B.ValueFrom);
  float bottom = std::max(A.ValueTo, B.ValueTo);
  // Beyond the stroked ruling where a stroked column ends lies a spanned cell: the column stays as
  // drawn there. Fills often shade a header alone, and their columns go on in the text below.
  if (EndsOnRuling(path, path.ValueFrom)) top = std::max(top, path.ValueFrom);
  if (EndsOnRuling(path, path.ValueTo)) bottom = std::min(bottom, path.ValueTo);
  if (path.ValueFrom <= top + 2 && path.ValueTo >= bottom - 2) return true;
  SnapToRows(top, bottom);
  if (!StripIsFree(path.MinPos, top, bottom)) return false;
  for (size_t f = 0; f < FColLines.size(); ++f) {
    if (std::fabs(FColLines[f].MinPos - path.MinPos) > 0.5f) continue;
    FColLines[f].ValueFrom = std::min(FColLines[f].ValueFrom, top);
    FColLines[f].ValueTo = std::max(FColLines[f].ValueTo, bottom);
    while (f + 1 < FColLines.size() && std::fabs(FColLines[f + 1].MinPos - path.MinPos) <= 0.5f)
      FColLines.erase(FColLines.begin() + static_cast<std::ptrdiff_t>(f) + 1);
    break;
  }
  return true;
}

// Just strokes count, for the column as for the row, and the row must span the column's width. The
// tolerance is 1 in both directions.
bool TTableLineBuilderText::EndsOnRuling(const TTableLine& ACol, float AY) const {
  if (ACol.Source != TTableLineSource::tsStroke) return false;
  return std::any_of(FRowLines.begin(), FRowLines.end(), [&ACol, AY](const TTableLine& R) {
    return R.Source == TTableLineSource::tsStroke && AY >= R.MinPos - 1 && AY <= R.MaxPos + 1 &&
           R.ValueFrom <= ACol.MinPos + 1 && R.ValueTo >= ACol.MaxPos - 1;
  });
}

// Rightmost end among items that start left of X; it may lie beyond X. Without any such item it is
// the left edge of the text list.
double TTableLineBuilderText::GetLastTextPos(double X) {
  double result = FTextList->GetDimRect().Left;
  for (TCustomGraphic* item : FTextList->FList) {
    const TPdfRect r = item->GetDimRect();
    if (r.Left < X) result = std::max(result, r.Right);
  }
  return result;
}

void TTableLineBuilderText::CheckStateForCol(int32_t I, bool HasPath, TBooleanDynArray& Flags) {
  const TTableLine t = FTextColLines[static_cast<size_t>(I)];
  const int32_t n = GetLastColumnIndex(FTextColLines, I, true);
  if (n < 0) return;
  const int32_t p = GetLastColumnIndex(FColLines, I, false);
  const int32_t r = GetNextColumnIndex(FTextColLines, I, true);
  const TTableLine nl = FTextColLines[static_cast<size_t>(n)];
  // Both lines carry the same drawing order. The current one is dropped just if a path column
  // between it and the next text line can be stretched over both.
  if (nl.ZOrder == t.ZOrder) {
    const int32_t p2 = GetNextColumnIndex(FColLines, I, false);
    if (p2 >= 0 && r >= 0 && FTextColLines[static_cast<size_t>(r)].MinPos > FColLines[static_cast<size_t>(p2)].MaxPos &&
        TextColsToPathCol(p2, FTextColLines[static_cast<size_t>(r)], t))
      SetStateForPosition(Flags, true, t.MinPos);
    return;
  }
  if (t.BorderSide != TBorderSide::bsLeft) {
    if (nl.BorderSide == TBorderSide::bsRight) SetStateForPosition(Flags, false, nl.MinPos);
    return;
  }
  if (nl.BorderSide != TBorderSide::bsRight) {
    if (!(HasPath && p >= 0 && FColLines[static_cast<size_t>(p)].MaxPos - 2 < nl.MinPos))
      SetStateForPosition(Flags, false, nl.MinPos);
    return;
  }
  // A right edge followed by a left edge encloses a gap between two columns, where one line is
  // enough. Text inside the gap means both are still needed. Otherwise the left edge goes if the
  // next line shares its drawing order, else the right edge goes, and the left one too if a path
  // column stands between.
  if (IsTextInRect(TPdfRect{nl.MaxPos, t.ValueFrom, t.MinPos, t.ValueTo})) return;
  if (r >= 0 && FTextColLines[static_cast<size_t>(r)].ZOrder == t.ZOrder) {
    SetStateForPosition(Flags, true, t.MinPos);
    SetStateForPosition(Flags, false, nl.MinPos);
    return;
  }
  SetStateForPosition(Flags, true, nl.MinPos);
  if (p >= 0 && FColLines[static_cast<size_t>(p)].MaxPos > nl.MinPos && FColLines[static_cast<size_t>(p)].MinPos < t.MaxPos)
    SetStateForPosition(Flags, true, t.MinPos);
}

// Marks the text lines that path columns or other text lines replace, then deletes them together
// so that indices stay valid in the marking loop. When the progress call returns false, it leaves
// before anything is deleted.
void TTableLineBuilderText::ReduceTextColumns() {
  if (!SetSectionProgressRange(20)) return;
  TBooleanDynArray drop;
  InitUnusedLines(drop, FTextColLines.size());
  const TPdfRect block = FTextRegion->GetDimRect();
  const double limit = 4 * FParentPage->GetScaleX();
  const size_t count = FTextColLines.size();
  for (size_t i = 0; i < count; ++i) {
    if (!TextGridPercentOk(*this, i, count > 1 ? count - 1 : 0)) return;
    const auto k = static_cast<int32_t>(i);
    const TTableLine t = FTextColLines[i];
    const int32_t p = GetLastColumnIndex(FColLines, k, false);
    const int32_t n = GetLastColumnIndex(FTextColLines, k, true);
    if (p >= 0 && n >= 0) {
      const TTableLine nl = FTextColLines[static_cast<size_t>(n)];
      // The path column stands between the previous text line and this one, so it may serve as the
      // boundary for both. Its position is noted first, as the call after it can shift the
      // entries.
      if (FColLines[static_cast<size_t>(p)].MaxPos - 2 > nl.MinPos) {
        const float path = FColLines[static_cast<size_t>(p)].MinPos;
        const bool carried = TextColsToPathCol(p, t, nl);
        if (carried && nl.BorderSide == TBorderSide::bsRight && t.BorderSide == TBorderSide::bsLeft)
          SetStateForPosition(drop, true, nl.MinPos);
        if (!carried || !KeepUncoveredPart(i, path)) SetStateForPosition(drop, true, t.MinPos);
      } else {
        CheckStateForCol(k, true, drop);
      }
    } else if (p >= 0) {
      // A left edge with just a path column before it is normally redundant. It stays if it is at
      // least the limit away from the block's left edge and an earlier text reaches the path
      // column: with the path at 110 and the edge at 120, a text ending at 112 keeps it, one
      // ending at 100 does not.
      if (t.BorderSide == TBorderSide::bsLeft &&
          !(t.MinPos - block.Left >= limit && GetLastTextPos(t.MinPos) >= FColLines[static_cast<size_t>(p)].MinPos))
        SetStateForPosition(drop, true, t.MinPos);
    } else if (n >= 0) {
      CheckStateForCol(k, false, drop);
    }
  }
  if (count > 0) {
    const TTableLine& t = FTextColLines.back();
    // A right edge at the block's margin adds nothing when a path column follows it.
    if (t.BorderSide == TBorderSide::bsRight && std::fabs(block.Right - t.MaxPos) <= limit &&
        GetNextColumnIndex(FColLines, static_cast<int32_t>(count) - 1, false) >= 0)
      drop.back() = true;
  }
  DeleteUnusedLines(FTextColLines, drop);
  // Second pass against the path columns as they now are: text lines within 0.5 of one would
  // double it. Going backward keeps the remaining indices right while erasing.
  for (size_t i = FTextColLines.size(); i-- > 0;) {
    const auto k = static_cast<int32_t>(i);
    const float pos = FTextColLines[i].MinPos;
    const int32_t before = GetLastColumnIndex(FColLines, k, false);
    const int32_t after = GetNextColumnIndex(FColLines, k, false);
    const bool near = (before >= 0 && std::fabs(FColLines[static_cast<size_t>(before)].MaxPos - pos) <= 0.5f) ||
                      (after >= 0 && std::fabs(FColLines[static_cast<size_t>(after)].MinPos - pos) <= 0.5f);
    if (near) FTextColLines.erase(FTextColLines.begin() + k);
  }
  DeleteTextColumnsBesideRulings();
}

// A right edge of texts with a path column line after it, or a left edge with one before it, and
// no text in between over the line's extent: the ruling already bounds the column, and the text
// line would only add an empty column beside it. It stays where it stands between texts in a row
// that the ruling does not reach.
void TTableLineBuilderText::DeleteTextColumnsBesideRulings() {
  for (size_t i = FTextColLines.size(); i-- > 0;) {
    const auto k = static_cast<int32_t>(i);
    const TTableLine& t = FTextColLines[i];
    TPdfRect between{};
    float ruling = 0;
    if (t.BorderSide == TBorderSide::bsRight) {
      const int32_t after = GetNextColumnIndex(FColLines, k, false);
      if (after < 0) continue;
      ruling = FColLines[static_cast<size_t>(after)].MinPos;
      between = TPdfRect{t.MaxPos, t.ValueFrom, ruling, t.ValueTo};
    } else if (t.BorderSide == TBorderSide::bsLeft) {
      const int32_t before = GetLastColumnIndex(FColLines, k, false);
      if (before < 0) continue;
      ruling = FColLines[static_cast<size_t>(before)].MaxPos;
      between = TPdfRect{ruling, t.ValueFrom, t.MinPos, t.ValueTo};
    } else {
      continue;
    }
    // The searches allow a ruling up to 2 on the wrong side of the text line, which makes the
    // strip negative: a right edge at 100 with the ruling at 99. Such lines are left alone.
    if (between.Right < between.Left || IsTextInRect(between) || SeparatesTextsBesideRuling(t, ruling)) continue;
    FTextColLines.erase(FTextColLines.begin() + k);
  }
}

bool TTableLineBuilderText::SeparatesTextsBesideRuling(const TTableLine& T, float ARuling) {
  for (int32_t i = 0; i < LineCount(); ++i) {
    TPdfTextLineRegion& line = Line(i);
    const TPdfRect r = line.GetDimRect();
    if (r.Bottom <= T.ValueFrom || r.Top >= T.ValueTo) continue;
    // In a text line that the ruling spans, the ruling already parts the texts, so just the lines
    // it does not reach are examined.
    const bool ruled = std::any_of(FColLines.begin(), FColLines.end(), [&](const TTableLine& c) {
      return std::fabs(c.MinPos - ARuling) <= 1 && c.ValueFrom <= r.Top + 0.5 && c.ValueTo >= r.Bottom - 0.5;
    });
    if (ruled) continue;
    bool left = false, right = false;
    for (int32_t k = 0; k < line.GetCount(); ++k) {
      const TPdfRect t = line.GetList(k)->GetDimRect();
      left = left || t.Right <= T.MinPos + 0.5;
      right = right || t.Left >= T.MaxPos - 0.5;
    }
    if (left && right) return true;
  }
  return false;
}

// Moves an end that lies strictly between two rows outward to the row, unless a text line starts
// in that stretch. With rows at 100 and 120, a start at 108 moves to 100 if no text top lies
// between 100 and 106. The rows must be sorted.
void TTableLineBuilderText::ExtendColsToRows(TTableLine& L) {
  for (size_t r = 0; r + 1 < FRowLines.size(); ++r) {
    const float f = FRowLines[r].MinPos, g = FRowLines[r + 1].MinPos;
    if (L.ValueFrom > f && L.ValueFrom < g) {
      if (!IsTextTopBetween(f, L.ValueFrom - 2)) L.ValueFrom = f;
    } else if (L.ValueTo > f && L.ValueTo < g) {
      if (!IsTextTopBetween(L.ValueTo + 2, g)) L.ValueTo = g;
      return;
    }
  }
}

void TTableLineBuilderText::InsertTextColumns() {
  if (!SetSectionProgressRange(6)) return;
  for (TTableLine& t : FTextColLines) {
    // With at least two rows the column is first cut to the outer rows and then extended to the
    // row around its ends; with fewer there is no grid height to fit it to.
    if (FRowLines.size() > 1) {
      t.ValueFrom = std::max(t.ValueFrom, FRowLines.front().MinPos);
      t.ValueTo = std::min(t.ValueTo, FRowLines.back().MaxPos);
      ExtendColsToRows(t);
    }
    FColLines.push_back(BuildTableLine(t.BorderSide, t.Source, t.MinPos, t.MinPos, t.ValueFrom, t.ValueTo, t.ZOrder));
  }
  // Text columns were appended behind the path columns, so the array has to be put back in order
  // for searches that stop early.
  QuickSortTableLines(FColLines);
  SectionProgress(100);
}

}  // namespace vl
