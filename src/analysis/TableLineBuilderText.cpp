/*
 * Finds the columns of a table from how the texts of a page line up, and turns them into row and
 * column lines. DoExecute drives everything: it sets small raised or lowered marks aside, groups
 * the other texts into lines in FTextRegion, and then takes one column at a time from the text
 * list. For each candidate text, ComparePos gathers evidence from the lines, EvaluatePos decides
 * on an alignment, and SetNewTextAlign marks the member texts and fills FTextAlign, from which the
 * column lines are built. A marked text is passed over by later searches, so the order in which
 * columns are found matters. FTextRegion lives only while DoExecute runs, and Y grows downwards
 * throughout.
 */
#include "analysis/TableLineBuilderText.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.TextTests.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

namespace {

TTableLineBuilderText::TPosInfo TextGridPosInfo(double Pos, TGraphicHorzAlign Align) {
  TTableLineBuilderText::TPosInfo info;
  info.Pos = Pos;
  info.Align = Align;
  return info;
}

// Clamps before rounding, so a share outside 0 to 1 still gives 0 to 100. In the default rounding
// mode halves go to the even number: 0.125 becomes 12.
int32_t TextGridPercent(double Share) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(Share, 0.0, 1.0) * 100));
}

}  // namespace

TTableLineBuilderText::~TTableLineBuilderText() = default;

TCustomGraphicList* TTableLineBuilderText::DoGetGraphics() { return FTextList; }

// The cast is unchecked, so the caller must pass a TPdfTextList. Null is accepted and makes
// DoExecute return false.
void TTableLineBuilderText::DoSetGraphics(TCustomGraphicList* Value) { FTextList = static_cast<TPdfTextList*>(Value); }

bool TTableLineBuilderText::DoExecute() {
  if (!FTextList || FTextList->GetCount() == 0 || FProgress->GetAborted()) return false;
  // This is the tolerance for calling two edges equal, in page units. It must be set before the
  // column search, because ComparePositions, SetNewTextAlign and MoveRightLinesPastMarks all
  // measure with it.
  FWordSpaceDiff = 3 * FParentPage->GetScaleX();
  FTextRegion = std::make_unique<TPdfTextBlockRegion>();
  // Must run before the region is built and before columns are searched, since both leave out the
  // texts recorded here.
  FindRaisedMarks();
  if (SetSectionProgressRange(20)) BuildTextRegion();
  if (SetSectionProgressRange(40)) CalcColumnsOverTextAligns();
  MoveRightLinesPastMarks();
  if (FProgress->GetAborted()) {
    FTextRegion.reset();
    return false;
  }
  // Without text columns the result rests on the column lines already present: at least three of
  // them and fewer than five text lines count as a grid. The answer is worked out before the reset
  // because LineCount reads the region.
  if (FTextColLines.empty()) {
    const bool pathGrid = FColLines.size() >= 3 && LineCount() < 5;
    FTextRegion.reset();
    return pathGrid;
  }
  InsertTextRows();
  AdjustCols();
  ReduceTextColumns();
  InsertTextColumns();
  // Runs after the row and column steps because it extends the first row line and the column lines
  // as they finally stand.
  TakeInTurnedHeader();
  FTextRegion.reset();
  AddTableBorderLines(FRowLines, FColLines, TBorderSide::bsTop, TBorderSide::bsBottom);
  AddTableBorderLines(FColLines, FRowLines, TBorderSide::bsLeft, TBorderSide::bsRight);
  return !FProgress->GetAborted();
}

// Pairs each short, small text with the larger text it directly follows, such as a footnote sign
// after a number. Sorting by base line lets a binary search limit the candidates to a band around
// the mark. The first fitting figure in base line order wins.
void TTableLineBuilderText::FindRaisedMarks() {
  FRaisedMarks.clear();
  std::vector<TPdfText*> texts;
  for (int32_t i = 0; i < FTextList->GetCount(); ++i)
    if (!IsRotated(*FTextList->GetText(i))) texts.push_back(FTextList->GetText(i));
  std::sort(texts.begin(), texts.end(), [](TPdfText* A, TPdfText* B) { return A->FBaseLine.Y < B->FBaseLine.Y; });
  for (TPdfText* mark : texts) {
    UnicodeString shown = Trim(mark->FText);
    // Length is counted in UTF-16 units after trimming, so "12)" can be a mark and "Total" cannot.
    if (shown.empty() || shown.size() > 4) continue;
    const TPdfRect m = mark->GetDimRect();
    // The figure it belongs to stands on a base line within three of the mark's font sizes.
    const auto from = std::lower_bound(texts.begin(), texts.end(), mark->FBaseLine.Y - 3 * mark->FFontSize,
                                       [](TPdfText* T, double Y) { return T->FBaseLine.Y < Y; });
    for (auto it = from; it != texts.end() && (*it)->FBaseLine.Y <= mark->FBaseLine.Y + 3 * mark->FFontSize; ++it) {
      TPdfText& figure = **it;
      if (&figure == mark || mark->FFontSize > 0.85 * figure.FFontSize) continue;
      const TPdfRect f = figure.GetDimRect();
      const double gap = m.Left - f.Right, offset = std::fabs(mark->FBaseLine.Y - figure.FBaseLine.Y);
      // All limits scale with the figure's font size. For a figure of size 10, a mark of size 8.5
      // or less may start from 0.5 before the figure's right edge to 3 after it, with its base
      // line at least 1.5 and less than 7 away. The offset is absolute, so lowered marks qualify
      // as well as raised ones. The last two tests require the boxes to overlap in height.
      if (gap >= -0.5 && gap <= 0.3 * figure.FFontSize && offset >= 0.15 * figure.FFontSize &&
          offset < 0.7 * figure.FFontSize && m.Top < f.Bottom && m.Bottom > f.Top) {
        FRaisedMarks.emplace(mark, &figure);
        break;
      }
    }
  }
}

// Extends the table upwards over a header of rotated texts. It adds a row line above them and then
// pulls up the column lines that can reach it without cutting through a header text.
void TTableLineBuilderText::TakeInTurnedHeader() {
  if (FRowLines.empty() || FColLines.size() < 2) return;
  // Kept as a copy, because FRowLines is changed below while these values are still needed.
  const TTableLine first = FRowLines.front();
  const float left = FColLines.front().MinPos, right = FColLines.back().MaxPos;
  std::vector<TPdfRect> header;
  for (int32_t i = 0; i < FTextList->GetCount(); ++i) {
    TPdfText* text = FTextList->GetText(i);
    const TPdfRect r = text->GetDimRect();
    const double middle = (r.Left + r.Right) / 2;
    if (IsRotated(*text) && r.Bottom <= first.MinPos + 1 && middle > left && middle < right) header.push_back(r);
  }
  // A single rotated text above the table is not enough to count as a header row.
  if (header.size() < 2) return;
  double top = first.MinPos;
  for (const TPdfRect& r : header) top = std::min(top, r.Top);
  const auto top32 = static_cast<float>(top - 0.5);
  int32_t count = static_cast<int32_t>(FRowLines.size());
  const TTableLine line = BuildTableLine(TBorderSide::bsTop, TTableLineSource::tsText, top32, top32, first.ValueFrom,
                                         first.ValueTo, first.ZOrder);
  AddTableLine(line, FRowLines, count, 0);
  FRowLines.resize(static_cast<size_t>(count));
  for (TTableLine& col : FColLines) {
    // Column lines that start more than 2 below the first row line do not belong to the top of the
    // table and keep their start.
    if (col.ValueFrom > first.MaxPos + 2) continue;
    // Captures the column by reference, so the second test below sees the position after the move.
    const auto across = [&col](const TPdfRect& R) { return R.Left < col.MinPos && R.Right > col.MaxPos; };
    const auto crossed = std::find_if(header.begin(), header.end(), across);
    const bool freed = crossed == header.end() || (MoveTextColLineOff(col, *crossed, top32) &&
                                                   std::none_of(header.begin(), header.end(), across));
    if (freed) col.ValueFrom = std::min(col.ValueFrom, top32);
  }
}

// Shifts a column line sideways to just outside a header text and reports whether it did. On false
// the line is unchanged. Only lines derived from text may move; those from any other source stay
// where they are.
bool TTableLineBuilderText::MoveTextColLineOff(TTableLine& ACol, const TPdfRect& AHeader, float ATop) {
  if (ACol.Source != TTableLineSource::tsText) return false;
  const bool left = ACol.BorderSide == TBorderSide::bsLeft;
  // A left border goes to the left of the header, other borders to the right. With a header from
  // 95 to 105, a left border at 100 moves to 94.5 and a right border to 105.5.
  const auto moved = static_cast<float>(left ? AHeader.Left - 0.5 : AHeader.Right + 0.5);
  const float from = std::min(moved, ACol.MinPos), to = std::max(moved, ACol.MaxPos);
  for (int32_t i = 0; i < FTextList->GetCount(); ++i) {
    TPdfText* text = FTextList->GetText(i);
    const TPdfRect r = text->GetDimRect();
    if (r.Bottom < ATop || r.Top > ACol.ValueTo) continue;
    // Upright text blocks the move if it touches the strip between the old and new position, as
    // the line would change sides with it. Rotated text blocks only if the new position cuts
    // through it; otherwise the header being avoided would itself block the move.
    const bool inTheWay = IsRotated(*text) ? r.Left < moved && r.Right > moved : r.Right > from && r.Left < to;
    if (inTheWay) return false;
  }
  ACol.MinPos = ACol.MaxPos = moved;
  return true;
}

// Marks take no part in the column search, so a right border ends up between a figure and its
// mark. This moves the border behind the mark. With a figure ending at 200, its line at 200.5 and
// the mark ending at 204, the line goes to 204.5. If several marks qualify, the one reaching
// furthest right decides.
void TTableLineBuilderText::MoveRightLinesPastMarks() {
  for (TTableLine& line : FTextColLines) {
    if (line.BorderSide != TBorderSide::bsRight) continue;
    float moved = line.MinPos;
    for (const auto& [mark, figure] : FRaisedMarks)
      if (std::fabs(figure->GetDimRect().Right + 0.5 - line.MinPos) <= FWordSpaceDiff &&
          figure->FBaseLine.Y >= line.ValueFrom && figure->FBaseLine.Y <= line.ValueTo)
        moved = std::max(moved, static_cast<float>(mark->GetDimRect().Right + 0.5));
    if (moved == line.MinPos) continue;
    // Only where no other text stands in the way.
    bool free = true;
    for (int32_t i = 0; i < FTextList->GetCount() && free; ++i) {
      TPdfText* text = FTextList->GetText(i);
      const TPdfRect r = text->GetDimRect();
      // Marks never block. Other text blocks only if it lies within the line's height and reaches
      // into the strip between the old and new position.
      free = FRaisedMarks.contains(text) || r.Right <= line.MinPos || r.Left >= moved || r.Bottom < line.ValueFrom ||
             r.Top > line.ValueTo;
    }
    if (free) line.MinPos = line.MaxPos = moved;
  }
}

// The page rotation is added first, so a text whose own angle cancels it counts as upright.
bool TTableLineBuilderText::IsRotated(TPdfText& Text) const {
  return NormalizeAngle(FTextList->FPageRotation + Text.FFontInfo.FAngle) > 1;
}

bool TTableLineBuilderText::IsTabularLine(TPdfTextLineRegion& L) { return TabSeparatedCells(L) >= 2; }

// Counts the cells of a line by its wide gaps: a new cell starts where the gap exceeds the tab
// width of the text before it. With a tab width of 10, three texts with gaps of 2 and 30 make two
// cells. An empty line has none. AMostWords, if given, receives the word count of the fullest
// cell.
int32_t TTableLineBuilderText::TabSeparatedCells(TPdfTextLineRegion& L, int32_t* AMostWords) {
  int32_t cells = L.GetCount() > 0, words = 0, most = 0;
  for (int32_t k = 0; k < L.GetCount(); ++k) {
    if (k > 0) {
      TPdfText& previous = *L.GetList(k - 1);
      if (L.GetList(k)->GetDimRect().Left - previous.GetDimRect().Right > GetTabWidth(previous)) {
        ++cells;
        words = 0;
      }
    }
    words += TextWordCount(*L.GetList(k));
    most = std::max(most, words);
  }
  if (AMostWords) *AMostWords = most;
  return cells;
}

void TTableLineBuilderText::BuildTextRegion() {
  // The sort returns the index of the last text to use; a negative value leaves the region empty.
  // This order is temporary, as the column search sorts the list again.
  const int32_t last = FTextList->SortAngleBaselineLeft(false, 2);
  if (last < 0) return;
  FTextRegion->Initialize(0, FParentPage->GetScaleY(), FTextList->FPageRotation, false);
  TPdfTextArray texts;
  for (int32_t i = 0; i <= last; ++i)
    if (!FRaisedMarks.contains(FTextList->GetText(i))) texts.push_back(FTextList->GetText(i));
  FTextRegion->AddTexts(texts, 2);
  // The flag is on only around the trim, the one step here that deletes items from the region.
  FTextRegion->FFreeObjects = true;
  TrimTextRegion();
  FTextRegion->FFreeObjects = false;
}

// Strips lines with fewer than two cells from the top and bottom, such as a heading or a closing
// paragraph, so that they do not weigh in the column statistics. Trimming at each end stops at the
// first line worth keeping, and the region may end up empty.
void TTableLineBuilderText::TrimTextRegion() {
  while (LineCount() > 0 && !IsTabularLine(Line(0))) {
    // If the base line of the first line lies below the top of the second, the two overlap in
    // height and belong together, so the first one stays.
    if (LineCount() >= 2 && LineBaseline(Line(0)) > LineTop(Line(1))) break;
    FTextRegion->DeleteItem(0);
  }
  while (LineCount() > 0) {
    const int32_t i = LineCount() - 1;
    TPdfTextLineRegion& line = Line(i);
    if (IsTabularLine(line)) break;
    if (i >= 1) {
      TPdfTextLineRegion& above = Line(i - 1);
      if (LineBaseline(above) > LineTop(line)) break;
      // A last line that reaches the right edge of the whole region is kept, even with a single
      // cell.
      if (FTextRegion->GetDimRect().Right - line.GetDimRect().Right < 0.01) break;
      if (i >= 2) {
        TPdfTextLineRegion& second = Line(i - 2);
        // Keeps a last line set no further from the one above than that one is from its
        // predecessor. With a gap of 3 above it and 3 before that, it continues the block; with 12
        // against 3 it is removed and the next line up is tested.
        if (LineBaseline(second) < LineTop(above) &&
            (LineTop(line) - above.GetDimRect().Bottom) - (LineTop(above) - second.GetDimRect().Bottom) < 0.01)
          break;
      }
    }
    FTextRegion->DeleteItem(i);
  }
}

// True for lines made only of one repeated filler character, spaces ignored, such as "- - -" or
// "....". All texts must use the character that opens the first one. Lines with nothing but blanks
// also return true.
bool TTableLineBuilderText::IsDotLine(TPdfTextLineRegion& Line) {
  char16_t dot = 0;
  for (int32_t k = 0; k < Line.GetCount(); ++k) {
    UnicodeString text = Line.GetList(k)->FText;
    std::erase(text, u' ');
    if (k == 0) {
      if (text.empty()) continue;
      dot = text[0];
      if (dot != u'*' && dot != u'-' && dot != u'.' && dot != u'_') return false;
    }
    if (!std::all_of(text.begin(), text.end(), [dot](char16_t c) { return dot != 0 && c == dot; })) return false;
  }
  return true;
}

// A text must lie wholly inside R, give or take 0.001; a partial overlap is not enough. Returns
// false once the region has been released.
bool TTableLineBuilderText::IsTextInRect(const TPdfRect& R) {
  if (!FTextRegion) return false;
  for (int32_t i = 0; i < LineCount(); ++i) {
    TPdfTextLineRegion& line = Line(i);
    if (!RectsOverlap(line.GetDimRect(), R, 0.0001)) continue;
    for (int32_t k = 0; k < line.GetCount(); ++k) {
      const TPdfRect t = line.GetList(k)->GetDimRect();
      if (t.Left >= R.Left - 0.001 && t.Right <= R.Right + 0.001 && t.Top >= R.Top - 0.001 &&
          t.Bottom <= R.Bottom + 0.001)
        return true;
    }
  }
  return false;
}

// Returns the next upright text that no column has claimed yet, skipping marks. Next is set to the
// index after it, so the text itself is at Next - 1. At the end the result is null and Next equals
// the list count.
TPdfText* TTableLineBuilderText::GetNextText(int32_t From, int32_t& Next) {
  for (int32_t i = std::max(From, 0); i < FTextList->GetCount(); ++i) {
    TPdfText* text = FTextList->GetText(i);
    if (text->GetHorzAlign() != TGraphicHorzAlign::ghaNone || IsRotated(*text) || FRaisedMarks.contains(text)) continue;
    Next = i + 1;
    return text;
  }
  Next = FTextList->GetCount();
  return nullptr;
}

void TTableLineBuilderText::CalcColumnsOverTextAligns() {
  // The searches below rely on this order: they stop or skip by comparing left edges, and
  // CloseLastLeftColumn walks the list to the right.
  FTextList->SortLeftTop();
  FTextColLines.clear();
  TTextAlign previous;
  int32_t index = 0;
  const int32_t count = FTextList->GetCount();
  while (GetTextColumnAlign(index)) {
    const size_t before = FTextColLines.size();
    switch (FTextAlign.BaseAlign) {
      case TGraphicHorzAlign::ghaLeft:
        BuildTablelines();
        break;
      case TGraphicHorzAlign::ghaRight:
        AddSeparationTableline(previous);
        BuildTablelines();
        break;
      // Both edges of such a column are aligned, so lines are built twice: first for the left
      // edge, then with Pos and BlockPos swapped for the right. Afterwards the left view is
      // restored, because this record may become "previous" for the next column.
      case TGraphicHorzAlign::ghaBlock:
        BuildTablelines();
        FTextAlign.Pos = FTextAlign.DimRect.Right;
        FTextAlign.HorzAlign = TGraphicHorzAlign::ghaRight;
        FTextAlign.BlockPos = FTextAlign.DimRect.Left;
        BuildTablelines();
        FTextAlign.Pos = FTextAlign.DimRect.Left;
        FTextAlign.HorzAlign = TGraphicHorzAlign::ghaLeft;
        FTextAlign.BlockPos = FTextAlign.DimRect.Right;
        break;
      default:
        break;
    }
    if (!SectionProgress(TextGridPercent(count == 0 ? 0 : static_cast<double>(index) / count))) break;
    // Only columns that produced lines are remembered, so the separation and closing steps refer
    // to a column that exists in the result.
    if (FTextColLines.size() > before) previous = FTextAlign;
  }
  if (!FTextColLines.empty() && previous.BaseAlign == TGraphicHorzAlign::ghaLeft) CloseLastLeftColumn(previous);
  QuickSortTableLines(FTextColLines);
}

// A last column aligned on the left has no column after it to mark its end, so a right border is
// added here. It starts from the column text with the lowest Z order and follows the texts that
// continue to the right.
void TTableLineBuilderText::CloseLastLeftColumn(const TTextAlign& Last) {
  int32_t at = -1;
  for (int32_t i = FTextList->GetCount() - 1; i >= 0 && at < 0; --i)
    if (FTextList->GetText(i)->GetZOrder() == Last.ZOrder) at = i;
  if (at < 0) return;
  double x = Last.DimRect.Right;
  for (int32_t i = at + 1; i < FTextList->GetCount(); ++i) {
    const TPdfRect r = FTextList->GetText(i)->GetDimRect();
    // A text starting more than 0.5 past the right edge reached so far ends the chain. From 120,
    // texts at 100 to 140 and 139 to 160 extend it to 160; one starting at 175 stops it, and the
    // border goes to 160.5.
    if (r.Left - x > 0.5) break;
    x = std::max(x, r.Right);
  }
  AddTextColLine(TBorderSide::bsRight, static_cast<float>(x + 0.5), static_cast<float>(Last.DimRect.Top),
                 static_cast<float>(Last.DimRect.Bottom), Last.ZOrder);
}

// Searches from Index for a text whose edges or centre enough lines share. On success the column
// is in FTextAlign and Index points past the text that led to it; on false Index is unchanged.
bool TTableLineBuilderText::GetTextColumnAlign(int32_t& Index) {
  const TPdfRect clip = FParentPage->GetPageClipRect();
  double referenceX = clip.Left;
  int32_t next = 0;
  TPdfText* text = GetNextText(Index, next);
  while (text) {
    const int32_t at = next - 1;
    const TPdfRect r = text->GetDimRect();
    if (r.Left >= referenceX && r.Right <= clip.Right) {
      TPosInfo left = TextGridPosInfo(r.Left, TGraphicHorzAlign::ghaLeft);
      TPosInfo right = TextGridPosInfo(r.Right, TGraphicHorzAlign::ghaRight);
      TPosInfo centre = TextGridPosInfo((r.Left + r.Right) / 2, TGraphicHorzAlign::ghaBlock);
      int32_t n = 0;
      ComparePos(left, right, centre, n);
      TGraphicHorzAlign decision = EvaluatePos(left, right, centre, n);
      // A right alignment is accepted only if the page's own text list has an item with this Z
      // order.
      if (decision == TGraphicHorzAlign::ghaRight &&
          !FParentPage->GetGraphicObjects()->FTextList->GetItemByZOrder(text->GetZOrder()))
        decision = TGraphicHorzAlign::ghaNone;
      if (decision != TGraphicHorzAlign::ghaNone) {
        SetNewTextAlign(decision == TGraphicHorzAlign::ghaLeft ? left
                        : decision == TGraphicHorzAlign::ghaRight ? right
                                                                  : centre,
                        at);
        Index = next;
        return true;
      }
    }
    // After a refusal, texts starting within 2 of the refused one are skipped, since they would be
    // tested at nearly the same position. If the refused text starts at 50, the next candidate
    // starts beyond 52.
    referenceX = r.Left;
    do {
      text = GetNextText(next, next);
    } while (text && text->GetDimRect().Left - referenceX <= 2);
    if (text && next == FTextList->GetCount()) return false;
  }
  return false;
}

// Flags belongs to one line, so several phrases matching the same edge there count once.
void TTableLineBuilderText::IncPosLineInfo(TPosInfo& Info, TAlignFlags& Flags) {
  if (Flags.Contains(Info.Align)) return;
  ++Info.LineCount;
  ++Info.RunLength;
  Flags.Include(Info.Align);
}

// Closes the run of consecutive matching lines unless this line matched too. A block match fits
// both edges, so it lengthens a left or right run without raising LineCount. With lines left,
// left, block, the run is 3 but LineCount is 2; a following line without any match lifts LineCount
// to 3, while one matching only the right edge leaves it at 2. MaxRunLength becomes 3 either way.
void TTableLineBuilderText::DecPosInfo(TPosInfo& Info, const TAlignFlags& Flags) {
  if (Flags.Contains(Info.Align)) return;
  if (Flags.Contains(TGraphicHorzAlign::ghaBlock) && Info.Align != TGraphicHorzAlign::ghaBlock) {
    ++Info.RunLength;
    return;
  }
  Info.MaxRunLength = std::max(Info.MaxRunLength, Info.RunLength);
  if (Flags.Empty()) Info.LineCount = std::max(Info.LineCount, Info.RunLength);
  Info.RunLength = 0;
}

// Collects hints that two neighbours are separate cells: Z orders that do not follow on, and a
// wide gap. The gap limit is the smaller of the width and three times the height of the first
// text, so 40 by 10 gives 30. A missing neighbour adds nothing.
void TTableLineBuilderText::CheckTabAndZOrder(TPosInfo& Info, TPdfText* Previous, TPdfText* Next) {
  if (!Previous || !Next) return;
  if (std::abs(Next->GetZOrder() - Previous->GetMaxZOrder()) > 1) ++Info.ZOrderJumpCount;
  const double limit = std::min(Previous->FBounds.Width, 3 * Previous->FBounds.Height);
  if (Next->GetDimRect().Left - Previous->GetDimRect().Right > limit) ++Info.WideGapCount;
}

// The order of tests matters: both edges first, then one edge, then the centre. Centred phrases
// and those matching on both sides therefore give the same value, ghaBlock.
TGraphicHorzAlign TTableLineBuilderText::ComparePositions(const TPosInfo& Left, const TPosInfo& Right,
                                                          const TPosInfo& Centre, double PhraseLeft,
                                                          double PhraseRight) const {
  if (std::fabs(Left.Pos - PhraseLeft) < FWordSpaceDiff)
    return std::fabs(Right.Pos - PhraseRight) < FWordSpaceDiff ? TGraphicHorzAlign::ghaBlock
                                                                : TGraphicHorzAlign::ghaLeft;
  if (std::fabs(Right.Pos - PhraseRight) < FWordSpaceDiff) return TGraphicHorzAlign::ghaRight;
  if (std::fabs(Centre.Pos - (PhraseLeft + PhraseRight) / 2) < 0.5) return TGraphicHorzAlign::ghaBlock;
  return TGraphicHorzAlign::ghaNone;
}

// Walks one line from left to right, phrase by phrase, and records which edges of the candidate it
// matches or crosses. Matches counts only phrases whose first text is still unclaimed.
void TTableLineBuilderText::CompareLine(TPdfTextLineRegion& L, TPosInfo* Infos, TAlignFlags& Matches,
                                        TAlignFlags& Cross, bool& Participates) {
  TPosInfo& left = Infos[0];
  TPosInfo& right = Infos[1];
  TPosInfo& centre = Infos[2];
  bool textOnLeft = false;
  TPdfText* previousLast = nullptr;
  const int32_t count = L.GetCount();
  int32_t k = 0;
  while (k < count) {
    TPdfText* first = L.GetList(k);
    const TPdfRect fr = first->GetDimRect();
    if (fr.Left > right.Pos) {
      // Text on both sides but none in between means an empty cell. The line still counts towards
      // N and so lowers the share of matching lines.
      if (textOnLeft) Participates = true;
      return;
    }
    TPdfText* last = first;
    double phraseRight = fr.Right;
    int32_t j = k + 1;
    for (; j < count; ++j) {
      TPdfText* t = L.GetList(j);
      // Texts join into a phrase if their Z orders are consecutive and the gap is small: up to 1
      // for font size 10 and a scaling of 1.
      if (std::abs(t->GetZOrder() - last->GetMaxZOrder()) != 1 ||
          t->GetDimRect().Left - phraseRight > 0.1 * first->FHorizScaling * first->FFontSize)
        break;
      last = t;
      phraseRight = std::max(phraseRight, t->GetDimRect().Right);
    }
    TPdfText* after = j < count ? L.GetList(j) : nullptr;
    const double phraseLeft = fr.Left;
    bool endWalk = false;
    if (phraseRight >= left.Pos) {
      Participates = true;
      const TGraphicHorzAlign kind = ComparePositions(left, right, centre, phraseLeft, phraseRight);
      if (first->GetHorzAlign() == TGraphicHorzAlign::ghaNone) {
        if (kind == TGraphicHorzAlign::ghaLeft) {
          IncPosLineInfo(left, Matches);
          CheckTabAndZOrder(left, previousLast, first);
        } else if (kind == TGraphicHorzAlign::ghaRight) {
          IncPosLineInfo(right, Matches);
          CheckTabAndZOrder(right, last, after);
        } else if (kind == TGraphicHorzAlign::ghaBlock) {
          IncPosLineInfo(centre, Matches);
          CheckTabAndZOrder(centre, previousLast, first);
          CheckTabAndZOrder(centre, last, after);
          endWalk = true;
        }
      }
      // A text of a column found before that runs on over this one's place, in a line where this
      // column's cell is empty, overhangs it and crosses nothing.
      const bool overhang = first->GetHorzAlign() != TGraphicHorzAlign::ghaNone && phraseLeft < left.Pos;
      if (phraseLeft < right.Pos && phraseRight > left.Pos && !overhang) {
        const bool none = kind == TGraphicHorzAlign::ghaNone;
        // A phrase does not cross the edge it is aligned to. One matching on the right but
        // starting before the left position speaks against the left edge only.
        if ((none || kind == TGraphicHorzAlign::ghaRight) && phraseLeft < left.Pos) Cross.Include(TGraphicHorzAlign::ghaLeft);
        if ((none || kind == TGraphicHorzAlign::ghaLeft) && phraseLeft < right.Pos && phraseRight > right.Pos)
          Cross.Include(TGraphicHorzAlign::ghaRight);
        if (none && phraseLeft < centre.Pos && phraseRight > centre.Pos) Cross.Include(TGraphicHorzAlign::ghaBlock);
      }
    } else {
      textOnLeft = true;
    }
    if (endWalk) return;
    previousLast = last;
    k = j;
  }
}

void TTableLineBuilderText::ComparePos(TPosInfo& Left, TPosInfo& Right, TPosInfo& Centre, int32_t& N) {
  N = 0;
  TPosInfo* infos[3] = {&Left, &Right, &Centre};
  TPosInfo local[3];
  TAlignFlags previousCross;
  for (int32_t i = 0; i < LineCount(); ++i) {
    TPdfTextLineRegion& line = Line(i);
    const TPdfRect r = line.GetDimRect();
    // Skipped lines, including filler lines, neither count in N nor break a run, so a row of
    // dashes between two rows leaves the column intact.
    if (r.Left > Right.Pos || r.Right < Left.Pos || IsDotLine(line)) continue;
    TAlignFlags matches, cross;
    bool participates = false;
    for (int32_t k = 0; k < 3; ++k) local[k] = *infos[k];
    CompareLine(line, local, matches, cross, participates);
    for (int32_t k = 0; k < 3; ++k) *infos[k] = local[k];
    if (participates) {
      ++N;
      // A line that matches only one edge is evidence against a centred column.
      if (!matches.Empty() && !matches.Contains(TGraphicHorzAlign::ghaBlock)) cross.Include(TGraphicHorzAlign::ghaBlock);
      const TGraphicHorzAlign edges[3] = {TGraphicHorzAlign::ghaLeft, TGraphicHorzAlign::ghaRight,
                                          TGraphicHorzAlign::ghaBlock};
      for (int32_t k = 0; k < 3; ++k) {
        if (cross.Contains(edges[k])) ++infos[k]->CrossCount;
        if (cross.Contains(edges[k]) != previousCross.Contains(edges[k])) ++infos[k]->CrossChangeCount;
        DecPosInfo(*infos[k], matches);
      }
    }
    previousCross = cross;
  }
  // The empty flags close the runs still open at the last line; without this, a run reaching the
  // end of the region would never enter MaxRunLength.
  for (TPosInfo* info : infos) DecPosInfo(*info, TAlignFlags{});
}

// Decides whether one edge has enough support. N must not be zero; EvaluatePos ensures at least 2.
// Too many crossings, or changes between crossed and not crossed, rule the edge out first.
TGraphicHorzAlign TTableLineBuilderText::AddedAlign(const TPosInfo& Info, const TPosInfo& Centre, int32_t N,
                                                    bool OnlyStrong) {
  const double k = Info.LineCount, c = Centre.LineCount, n = N;
  if (Info.CrossCount > k / 2 || Info.CrossChangeCount > k / 2) return TGraphicHorzAlign::ghaNone;
  const double s = k + c;
  const int32_t lines = LineCount();
  // Strong case: with 4 edge matches, 3 block matches, N of 10 and 15 lines in the region, the
  // share is 0.7 and the column spans 10 of 15 lines, so the edge is accepted. A share from 0.4
  // needs more than 10 matches and at most 2 crossings.
  if (((s / n >= 0.6) || (s / n >= 0.4 && s > 10 && Info.CrossCount <= 2)) && lines > 0 && n / lines > 0.5)
    return c > k ? TGraphicHorzAlign::ghaBlock : Info.Align;
  if (OnlyStrong) return TGraphicHorzAlign::ghaNone;
  TGraphicHorzAlign r = TGraphicHorzAlign::ghaNone;
  // Weaker support is enough if the matches look like separate cells, or if they form a long
  // unbroken run: more than 5 lines, or more than 2 that make up at least 30 percent of N.
  if (k / n >= 0.2 && k > 0 && (Info.WideGapCount / k > 0.7 || Info.ZOrderJumpCount >= k)) r = Info.Align;
  if (Info.MaxRunLength > 5 || (Info.MaxRunLength > 2 && Info.MaxRunLength / n >= 0.3)) return Info.Align;
  return r;
}

// Tests the edge with the most matches first, left winning a tie with right, and gives ghaBlock
// when the opposite edge is strongly supported as well. If the centre count is at least as high as
// both, left is tried, then right, and finally the centre on its own evidence.
TGraphicHorzAlign TTableLineBuilderText::EvaluatePos(const TPosInfo& Left, const TPosInfo& Right,
                                                     const TPosInfo& Centre, int32_t N) {
  constexpr TGraphicHorzAlign kNone = TGraphicHorzAlign::ghaNone;
  if (N < 2) return kNone;
  if (Left.LineCount >= Right.LineCount && Left.LineCount > Centre.LineCount) {
    const TGraphicHorzAlign r = AddedAlign(Left, Centre, N, false);
    return r == TGraphicHorzAlign::ghaLeft && AddedAlign(Right, Centre, N, true) == TGraphicHorzAlign::ghaRight
               ? TGraphicHorzAlign::ghaBlock
               : r;
  }
  if (Right.LineCount > Left.LineCount && Right.LineCount > Centre.LineCount) {
    const TGraphicHorzAlign r = AddedAlign(Right, Centre, N, false);
    return r == TGraphicHorzAlign::ghaRight && AddedAlign(Left, Centre, N, true) == TGraphicHorzAlign::ghaLeft
               ? TGraphicHorzAlign::ghaBlock
               : r;
  }
  if (Centre.LineCount <= 0) return kNone;
  TGraphicHorzAlign r = AddedAlign(Left, Centre, N, false);
  if (r == kNone)
    r = AddedAlign(Right, Centre, N, false);
  else if (r == TGraphicHorzAlign::ghaLeft && AddedAlign(Right, Centre, N, true) == TGraphicHorzAlign::ghaRight)
    r = TGraphicHorzAlign::ghaBlock;
  if (r != kNone) return r;
  const double c = Centre.LineCount;
  if (Centre.CrossCount <= c / 2 && Centre.CrossChangeCount <= c / 2 && c / N >= 0.2 &&
      (Centre.WideGapCount / c > 0.7 || Centre.ZOrderJumpCount >= c))
    return TGraphicHorzAlign::ghaBlock;
  return kNone;
}

void TTableLineBuilderText::AcceptColumnText(TPdfText& Text, TGraphicHorzAlign Mark, TPdfRect& U, int32_t& Z) {
  // This mark is what takes the text out of later searches by GetNextText.
  Text.FHorzAlign = Mark;
  const TPdfRect r = Text.GetDimRect();
  U.Left = std::min(U.Left, r.Left);
  U.Top = std::min(U.Top, r.Top);
  U.Right = std::max(U.Right, r.Right);
  // The bottom is the base line, not the box, so the column height ends at the last base line.
  U.Bottom = std::max(U.Bottom, Text.FBaseLine.Y);
  Z = std::min(Z, Text.GetZOrder());
}

// Claims the texts that belong to the accepted position and describes the column in FTextAlign.
// The text at Index matches itself on both edges and is always taken, so the inverted start
// rectangle is always replaced.
void TTableLineBuilderText::SetNewTextAlign(const TPosInfo& Info, int32_t Index) {
  const TPdfRect reference = FTextList->GetText(Index)->GetDimRect();
  const double referenceCentre = (reference.Left + reference.Right) / 2;
  TPdfRect u{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  int32_t z = INT32_MAX;
  int32_t next = Index;
  for (TPdfText* text = GetNextText(Index, next); text; text = GetNextText(next, next)) {
    const TPdfRect r = text->GetDimRect();
    // The list is sorted by left edge, so no later text can overlap the reference either.
    if (r.Left > reference.Right) break;
    TGraphicHorzAlign kind = TGraphicHorzAlign::ghaNone;
    if (std::fabs(r.Left - reference.Left) < FWordSpaceDiff)
      kind = std::fabs(r.Right - reference.Right) < FWordSpaceDiff ? TGraphicHorzAlign::ghaBlock
                                                                     : TGraphicHorzAlign::ghaLeft;
    else if (std::fabs(r.Right - reference.Right) < FWordSpaceDiff)
      kind = TGraphicHorzAlign::ghaRight;
    else if (std::fabs((r.Left + r.Right) / 2 - referenceCentre) < 0.5)
      kind = TGraphicHorzAlign::ghaBlock;
    const bool accept = kind == Info.Align || kind == TGraphicHorzAlign::ghaBlock ||
                        (Info.Align == TGraphicHorzAlign::ghaBlock && kind != TGraphicHorzAlign::ghaNone);
    // A block column keeps for each text the way it matched; a left or right column gives all its
    // texts the same mark.
    if (accept) AcceptColumnText(*text, Info.Align == TGraphicHorzAlign::ghaBlock ? kind : Info.Align, u, z);
  }
  if (Info.Align == TGraphicHorzAlign::ghaLeft || Info.Align == TGraphicHorzAlign::ghaRight) {
    const double tolerance = 4 * FParentPage->GetScaleX();
    // A second pass with a slightly wider tolerance picks up texts above or below the height
    // covered so far. Those within that height stay free for other columns. The height grows with
    // each text taken.
    for (TPdfText* text = GetNextText(Index, next); text; text = GetNextText(next, next)) {
      const TPdfRect r = text->GetDimRect();
      if (r.Left > reference.Right) break;
      if (r.Top >= u.Top && text->FBaseLine.Y <= u.Bottom) continue;
      const double edge = Info.Align == TGraphicHorzAlign::ghaLeft ? r.Left : r.Right;
      if (std::fabs(edge - Info.Pos) <= tolerance) AcceptColumnText(*text, Info.Align, u, z);
    }
  }
  FTextAlign = TTextAlign{};
  FTextAlign.BaseAlign = Info.Align;
  // Pos is the aligned edge and BlockPos the opposite one. Block columns start out as left here,
  // and CalcColumnsOverTextAligns swaps the two for the second edge.
  if (Info.Align == TGraphicHorzAlign::ghaRight) {
    FTextAlign.Pos = u.Right;
    FTextAlign.BlockPos = u.Left;
    FTextAlign.HorzAlign = TGraphicHorzAlign::ghaRight;
  } else {
    FTextAlign.Pos = u.Left;
    FTextAlign.BlockPos = u.Right;
    FTextAlign.HorzAlign = TGraphicHorzAlign::ghaLeft;
  }
  FTextAlign.LineCount = Info.LineCount;
  FTextAlign.DimRect = u;
  FTextAlign.ZOrder = z;
}

}  // namespace vl
