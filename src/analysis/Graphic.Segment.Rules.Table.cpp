/*
 * Scores how likely a segment is a table. Texts, text lines and images are handed in one by one;
 * besides adding points, these steps collect line rectangles, row counts and the texts of the
 * current row. The final step first rules out segments that cannot be tables and sets their score
 * to zero, then judges the rest by their texts if there is at most one path, or else by paths,
 * texts, images and ruled cells. Horizontal and vertical rulings are read from the segment's paths
 * on first use and kept, so the reset has to come before the next segment's texts.
 */
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.Rules.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.ShapeIntersect.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// Outweighs the penalty of the many aligned texts that a table without rules draws.
constexpr int16_t TabularBandScore = 20;
constexpr int32_t MaxRunningTextWords = 1000;
constexpr int32_t MaxCellWords = 2;  // words a text on average in a table of many words
// The cap also keeps the score within int16_t when it is cast.
constexpr int32_t MaxRuledCellScore = 200;

int16_t TableRuleRound(double v) { return static_cast<int16_t>(std::nearbyint(v)); }

// A rectangle that encloses the cell with room to spare has no edge inside it, so it is a frame
// around the cell and not content of it.
bool TableRuleSurrounds(const TPdfRect& R, const TPdfRect& Cell) {
  return R.Left < Cell.Left && R.Right > Cell.Right && R.Top < Cell.Top && R.Bottom > Cell.Bottom &&
         RectWidth(R) - RectWidth(Cell) > 2 && (R.Bottom - R.Top) - (Cell.Bottom - Cell.Top) > 2;
}

}  // namespace

bool TTableSegmentRule::IsFramed() const {
  return FSegment->FBorders.Contains(TPdfSegmentBorder::sbStrokeFrame) ||
         FSegment->FBorders.Contains(TPdfSegmentBorder::sbFillFrame);
}

// Both limits must be passed: 1500 words in 600 texts are too many, as 1500 is above 1200, while
// 1500 words in 800 texts may still be a table.
bool TTableSegmentRule::HasTooManyWordsForATable() const {
  return FWordCount > MaxRunningTextWords && FWordCount > MaxCellWords * FTextCount;
}

// Adding the negated score brings it to zero. Points given afterwards would count again, so the
// caller returns at once.
void TTableSegmentRule::RemoveTableScore() {
  FSegment->AddProbability(TOutputType::otTable, static_cast<int16_t>(-FSegment->GetProbability(TOutputType::otTable)));
}

// Clearing the flag makes FindRulings read the new segment's paths. FRow and FRowEnd may keep old
// values, as they are not read while FRowTexts is empty.
void TTableSegmentRule::DoResetTextProperties() {
  FLineTexts.clear();
  FRowTexts.clear();
  FRulings.clear();
  FVertRulings.clear();
  FRulingsFound = false;
  FRowLineCount = 0;
  FLines.clear();
}

void TTableSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  const TPdfText& text = *TextInfo.PdfText;
  FLineTexts.push_back(TextInfo.PdfText->GetDimRect());
  // Within a frame wide or wordy texts are not held against the table, since a cell can hold
  // running text.
  if (!IsFramed()) {
    CheckIndicator(RectWidth(TextInfo.PdfText->GetDimRect()) > FHalfPageWidth, -1);
    if (text.FWordCount > 5) ++FTextRuleCount;
  }
  // With a scale of 1, a font above 20 costs 3 points and one above 40 costs 8.
  const double n = std::nearbyint(20 * FPage->FScaleY);
  if (CheckIndicator(text.FFontSize > n, -3)) CheckIndicator(text.FFontSize > 2 * n, -5);
  CheckIndicator(text.FLinkAnnotation != nullptr, -1);
  CheckIndicator(TextInfo.IsFirstOfLine && TextInfo.IsNumber, 1);
}

// The texts of a line arrive before the line itself, and the next line's after it.
void TTableSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  std::vector<TPdfRect> texts;
  // The swap also empties the collection for the next line.
  texts.swap(FLineTexts);
  // Within a frame of rules a list is the content of a cell.
  if (!CheckIndicator(TextlineInfo.OutputType == TOutputType::otTOC, -5) &&
      !CheckIndicator(TextlineInfo.OutputType == TOutputType::otIndex, -2) && !IsFramed())
    CheckIndicator(TextlineInfo.OutputType == TOutputType::otList, -2);
  if (TextlineInfo.TextsCount > 1) ++FRowLineCount;
  // Stored before the early return below, because LinesInRuledCells has to see long lines and the
  // lines of framed segments too.
  FLines.push_back(TextlineInfo.DimRect);
  if (CheckIndicator(TextlineInfo.WordCount > 20, -1) || IsFramed()) return;
  const TPdfRect& r = TextlineInfo.DimRect;
  const bool continues = ContinuesRuledRow(texts, r);
  // The row now ends at this line, so the next one is tested for a ruling from here on.
  if (continues) FRowEnd = (r.Top + r.Bottom) / 2;
  bool nonRow = false;
  if (TextlineInfo.WordCount <= 1 || TextlineInfo.TextsCount <= 1) {
    // A further line of a wrapped cell often holds a single text; between the rulings of its row
    // it is no sign against a table.
    if (continues) return;
    CheckIndicator(true, -2);
    nonRow = true;
  } else if (TextlineInfo.WordCount > 2 && TextlineInfo.TabCount > 0) {
    CheckIndicator(true, 1);
    // With tabs, the line fails as a row if it has no columns and a single tab; two tabs are
    // enough to keep it.
    nonRow = !CheckIndicator(TextlineInfo.ColCount > 2 || TextlineInfo.ColCount == TextlineInfo.TabCount, 1) &&
             TextlineInfo.ColCount == 0 && TextlineInfo.TabCount < 2;
  } else {
    nonRow = CheckIndicator(RectWidth(r) > FHalfPageWidth, -2);
  }
  // A line that is no row also ends the current one, so that later lines cannot continue a row
  // across it.
  if (nonRow) {
    ++FTextlineRuleCount;
    FRowTexts.clear();
  } else if (!continues) {
    FRowTexts = std::move(texts);
    // ContinuesRuledRow searches the row from right to left and needs this order.
    std::sort(FRowTexts.begin(), FRowTexts.end(), [](const TPdfRect& A, const TPdfRect& B) { return A.Left < B.Left; });
    FRow = r;
    FRowEnd = (r.Top + r.Bottom) / 2;
  }
}

// Tells whether a line is a further line of the current row. Each of its texts has to start in a
// column of the row and end before the next column starts. With columns at 0, 100 and 200 and a
// tolerance of 2, a text from 105 to 190 fits the second column, while one from 105 to 210 does
// not.
bool TTableSegmentRule::ContinuesRuledRow(const std::vector<TPdfRect>& ATexts, const TPdfRect& ALine) {
  if (FRowTexts.empty()) return false;
  const double tolerance = 2 * FPage->FScaleX;
  for (const TPdfRect& t : ATexts) {
    size_t k = FRowTexts.size();
    while (k > 0 && FRowTexts[k - 1].Left - tolerance > t.Left) --k;
    if (k == 0 || (k < FRowTexts.size() && t.Right > FRowTexts[k].Left + tolerance)) return false;
  }
  const double middle = (ALine.Top + ALine.Bottom) / 2;
  constexpr double kFar = 1e9;
  // No ruling may part the line from the row so far, and there must be one above the row and one
  // below the line; kFar stands for no limit on the distance.
  return !RulingAcross(ALine, FRowEnd, middle) && RulingAcross(FRow, -kFar, (FRow.Top + FRow.Bottom) / 2) &&
         RulingAcross(ALine, middle, kFar);
}

void TTableSegmentRule::FindRulings() {
  if (FRulingsFound) return;
  // Set before the scan, so that a segment without rulings is not searched again on each call.
  FRulingsFound = true;
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtPath) continue;
    auto* path = static_cast<TPdfPath*>(item);
    const TVisualForm form = path->GetVisualForm();
    // A path in the background colour cannot be seen and so separates nothing.
    if (path->SameColor(FSegment->FBackgroundColor)) continue;
    const TPdfRect p = path->GetDimRect();
    if (form == TVisualForm::vfHorzLine) {
      FRulings.push_back({(p.Top + p.Bottom) / 2, p.Left, p.Right});
    } else if (form == TVisualForm::vfVertLine) {
      // Vertical rulings use the same type with the axes swapped: Y holds the x position, Left and
      // Right hold the top and bottom ends. One comparison can therefore sort both lists.
      FVertRulings.push_back({(p.Left + p.Right) / 2, p.Top, p.Bottom});
    } else if (form == TVisualForm::vfRect) {
      // A rectangle counts as its four edges, so cells drawn as boxes work like cells drawn with
      // lines.
      FRulings.push_back({p.Top, p.Left, p.Right});
      FRulings.push_back({p.Bottom, p.Left, p.Right});
      FVertRulings.push_back({p.Left, p.Top, p.Bottom});
      FVertRulings.push_back({p.Right, p.Top, p.Bottom});
    }
  }
  const auto byPosition = [](const TRuling& A, const TRuling& B) { return A.Y < B.Y; };
  std::sort(FRulings.begin(), FRulings.end(), byPosition);
  std::sort(FVertRulings.begin(), FVertRulings.end(), byPosition);
}

// Counts the lines that have a vertical ruling beside them, another line's text beyond it, and
// horizontal rulings above and below the pair. Without rulings in both directions the result is 0.
int32_t TTableSegmentRule::LinesInRuledCells() {
  FindRulings();
  if (FVertRulings.empty() || FRulings.empty()) return 0;
  std::vector<TPdfRect> byTop = FLines;
  std::sort(byTop.begin(), byTop.end(), [](const TPdfRect& A, const TPdfRect& B) { return A.Top < B.Top; });
  double tallest = 0;
  for (const TPdfRect& line : byTop) tallest = std::max(tallest, line.Bottom - line.Top);
  const double tolerance = 2 * FPage->FScaleX;
  int32_t count = 0;
  for (const TPdfRect& line : FLines) {
    const double height = line.Bottom - line.Top, reach = 3 * height;
    // The other cell's text overlaps the line's height beyond the vertical rule.
    const auto besideRule = [&](const TRuling& V) {
      if (V.Left > line.Top + tolerance || V.Right < line.Bottom - tolerance) return false;
      const bool right = V.Y >= line.Right - tolerance && V.Y <= line.Right + reach;
      const bool left = V.Y <= line.Left + tolerance && V.Y >= line.Left - reach;
      if (!right && !left) return false;
      // A line that reaches down to this one starts at most the tallest height above it, so the
      // search can begin there instead of at the top.
      auto other = std::lower_bound(byTop.begin(), byTop.end(), line.Top - tallest,
                                    [](const TPdfRect& R, double Y) { return R.Top < Y; });
      for (; other != byTop.end() && other->Top < line.Bottom; ++other) {
        if (other->Bottom <= line.Top) continue;
        const bool across = right ? other->Left >= V.Y - tolerance && other->Left <= V.Y + reach
                                  : other->Right <= V.Y + tolerance && other->Right >= V.Y - reach;
        if (!across) continue;
        // Rulings further away than a cell of twenty lines are no sides of it.
        const TPdfRect both = UnionPdfRect(line, *other);
        const double middle = (line.Top + line.Bottom) / 2, far = 20 * height;
        // The rulings have to span both texts, which shows that the two cells lie in the same
        // ruled row.
        if (RulingAcross(both, middle - far, middle) && RulingAcross(both, middle, middle + far)) return true;
      }
      return false;
    };
    auto v = std::lower_bound(FVertRulings.begin(), FVertRulings.end(), line.Left - reach,
                              [](const TRuling& R, double X) { return R.Y < X; });
    for (; v != FVertRulings.end() && v->Y <= line.Right + reach; ++v)
      if (besideRule(*v)) {
        // One such ruling is enough; the line must not be counted again for the one on its other
        // side.
        ++count;
        break;
      }
  }
  return count;
}

// Looks for a single ruling strictly between the two heights that covers the width of the line
// within the tolerance; shorter pieces are not joined. The binary search relies on the order made
// by FindRulings.
bool TTableSegmentRule::RulingAcross(const TPdfRect& ALine, double AFrom, double ATo) {
  FindRulings();
  const double tolerance = 2 * FPage->FScaleX;
  auto r = std::upper_bound(FRulings.begin(), FRulings.end(), AFrom, [](double Y, const TRuling& R) { return Y < R.Y; });
  for (; r != FRulings.end() && r->Y < ATo; ++r)
    if (r->Left <= ALine.Left + tolerance && r->Right >= ALine.Right - tolerance) return true;
  return false;
}

void TTableSegmentRule::DoAnalyzeImageDimRect(const TPdfRect& DimRect) {
  const double w = RectWidth(DimRect), h = DimRect.Bottom - DimRect.Top;
  // A tiny image costs a point and is not measured against the segment.
  if (CheckIndicator(w < 5 && h < 5, -1)) return;
  const TPdfRect s = FSegment->GetDimRect();
  const double sw = RectWidth(s), sh = s.Bottom - s.Top;
  CheckIndicator(sw > 0 && w / sw > 0.3, -5);
  CheckIndicator(sh > 0 && h / sh > 0.5, -5);
}

void TTableSegmentRule::DoExecute() {
  // With fewer than two lines the segment is out here, which also keeps the later divisions by the
  // line count from dividing by zero.
  if (SegmentHasGroups() || FTextCount < 5 || FTextLineCount < 2 || HasTooManyWordsForATable() ||
      Absolut(TGraphicType::gtImage, 2) == 1) {
    RemoveTableScore();
    return;
  }
  if (Absolut(TGraphicType::gtPath, 0) <= 1) {
    if (!ExecutePathlessRules()) RemoveTableScore();
    return;
  }
  if (!ExecutePathRules()) {
    RemoveTableScore();
    return;
  }
  ExecuteTextRules();
  ExecuteImageRules();
  // Lines that stand in ruled cells beside other ruled cells are the rows of a ruled table, however
  // many words its cells hold.
  const int32_t ruled = LinesInRuledCells();
  // More than half of the lines must stand in ruled cells: 12 of 20 give 24 points, 10 of 20 give
  // none. The cap is reached at 100 lines.
  CheckIndicator(2 * ruled > FTextLineCount, static_cast<int16_t>(std::min(2 * ruled, MaxRuledCellScore)));
  if (FRuleRegions.Contains(TOutputType::otHeader) || FRuleRegions.Contains(TOutputType::otFooter)) {
    const TPdfRect s = FSegment->GetDimRect();
    CheckIndicator(HasWhiteBackground() && s.Bottom - s.Top < 40 * FPage->FScaleY, -5);
    // Near the page edges few lines and rectangles speak for a header or footer: fewer than five
    // cost 5 points, fewer than three cost 8.
    if (InHeaderOrFooter() && CheckIndicator(Absolut(TGraphicType::gtPath, 2) < 5, -5))
      CheckIndicator(Absolut(TGraphicType::gtPath, 2) < 3, -3);
  }
  CheckIndicator(FSegment->FBorders.Contains(TPdfSegmentBorder::sbStrokeFrame), 3);
  CheckIndicator(!ClusteredContent(), -20);
}

// Returns false if too many lines overlap or are no rows, and the caller then clears the score.
bool TTableSegmentRule::ExecutePathlessRules() {
  const double lines = FTextLineCount;
  if (FTextLinesOverlapCount / lines > 0.2 || FTextlineRuleCount / lines > 0.5) return false;
  CheckIndicator(InHeaderOrFooter(), -5);
  CheckIndicator(FSegment->FHorzAlignArray.size() > 10, -10);
  CheckIndicator(Proportion(TGraphicType::gtText, 1) > 0.8, 5);
  CheckIndicator(Proportion(TGraphicType::gtText, 2) > 0.7, 5);
  CheckIndicator(true, static_cast<int16_t>(-TableRuleRound(FTextRuleCount / 3.0)));
  // Cells that stand in columns between paragraphs are the evidence of a table without rules, of
  // words as much as of figures: such a band is not judged by its figures.
  const bool band = FSegment->FTabularBand;
  // A segment with fewer numbers than lines loses 10 points unless it is a band. Otherwise a point
  // is added for about every five numbers, so 25 numbers on 10 lines give 5.
  if (!CheckIndicator(!band && FTextIsNumberCount < FTextLineCount, -10))
    CheckIndicator(true, TableRuleRound(FTextIsNumberCount / 5.0));
  CheckIndicator(band, TabularBandScore);
  return true;
}

bool TTableSegmentRule::ExecutePathRules() {
  const int32_t q = Absolut(TGraphicType::gtPath, 2);
  const double share = Proportion(TGraphicType::gtPath, 2);
  // Many paths of which few are lines or rectangles point to a drawing; above 50 paths this rules
  // the table out, below that it costs 4 points.
  if (!CheckIndicator(share > 0.7, 3) && CheckIndicator(share < 0.3, -4) && Absolut(TGraphicType::gtPath, 0) > 50)
    return false;
  if (q > 0 && !CheckIndicator(static_cast<double>(Absolut(TGraphicType::gtPath, 1)) / q > 0.7, 5))
    CheckIndicator(Proportion(TGraphicType::gtPath, 1) < 0.7, -5);
  if (q <= 5) {
    const double lines = FTextLineCount;
    if (FTextlineRuleCount / lines > 0.5) return false;
    // Most texts of a row stand in columns that run through nearly all rows: the lines of more
    // than one text, as a wrapped cell's further lines hold one.
    const double texts = std::nearbyint(FTextCount / lines);
    // With 30 texts on 10 lines a line holds 3. If all 10 lines have several texts, e is 8, and a
    // column must be shared by at least 6 texts, as 6 / 8 is above 0.7. Two such columns are too
    // few, since 2 / 3 is below 0.7; three pass.
    if (texts >= 3) {
      const double e = std::max(FRowLineCount - 2, 1);
      int32_t columns = 0;
      for (const TAlignInfo& a : FSegment->FHorzAlignArray)
        if (a.AlignType == TGraphicType::gtText && a.AlignCount / e > 0.7) ++columns;
      if (columns / texts < 0.7) return false;
    }
  } else if (CheckIndicator(q < 150, 5)) {
    CheckIndicator(FTextCount > 50 && q > 50, 10);
  }
  return true;
}

void TTableSegmentRule::ExecuteTextRules() {
  // Ten texts or fewer are too small a sample for the shares below.
  if (!CheckIndicator(FTextCount > 10, 3)) return;
  CheckIndicator(FTextLineCount > 3, 3);
  CheckIndicator(static_cast<double>(FTextLinesOverlapCount) / FTextLineCount > 0.3, -10);
  if (!CheckIndicator(Proportion(TGraphicType::gtText, 1) > 0.7, 2))
    CheckIndicator(Proportion(TGraphicType::gtText, 1) < 0.3, -4);
  CheckIndicator(true, static_cast<int16_t>(-FTextIsRotatedCount));
  CheckIndicator(Proportion(TGraphicType::gtText, 2) < 0.5, -4);
  CheckIndicator(true, static_cast<int16_t>(-TableRuleRound(FTextRuleCount / 3.0)));
  CheckIndicator(true, TableRuleRound(FTextIsNumberCount / 5.0));
}

void TTableSegmentRule::ExecuteImageRules() {
  const int32_t n = Absolut(TGraphicType::gtImage, 0);
  // More than two images cost 2 points at first, which a good alignment can win back below.
  if (!CheckIndicator(n > 2, -2)) return;
  auto aligned = [n](const TAlignArray& arr) {
    int32_t sum = 0;
    for (const TAlignInfo& a : arr) {
      if (a.AlignType != TGraphicType::gtImage) continue;
      // The counts of separate alignments add up: of 8 images, one group of 3 and one of 2 make 5,
      // which is more than half.
      sum += a.AlignCount;
      if (static_cast<double>(sum) / n > 0.5) return true;
    }
    return false;
  };
  if (aligned(FSegment->FHorzAlignArray) || aligned(FSegment->FVertAlignArray))
    CheckIndicator(true, static_cast<int16_t>(Absolut(TGraphicType::gtImage, 1)));
  else
    CheckIndicator(true, -3);
}

// Tells whether a graphic puts visible content into a cell of the grid. Images and paths can; a
// text cannot, so an area that holds text alone counts as empty.
bool TTableSegmentRule::GraphicInCluster(TCustomGraphic* Graphic, const TPdfRect& Cell) {
  const TPdfRect r = Graphic->GetDimRect();
  if (!RectsOverlap(r, Cell, 0.0001)) return false;
  if (Graphic->FGraphicType == TGraphicType::gtImage) return !TableRuleSurrounds(r, Cell);
  if (Graphic->FGraphicType != TGraphicType::gtPath) return false;
  auto* path = static_cast<TPdfPath*>(Graphic);
  if (path->SameColor(FSegment->FBackgroundColor)) return false;
  switch (path->GetVisualForm()) {
    case TVisualForm::vfHorzLine:
    case TVisualForm::vfVertLine:
      return true;
    case TVisualForm::vfRect:
    case TVisualForm::vfRoundedRect:
      return !TableRuleSurrounds(r, Cell);
    case TVisualForm::vfUnknown:
    case TVisualForm::vfPointLine:
      return false;
    default: {
      // For other forms the bounding box may overlap the cell where the shape itself does not, so
      // the shape is intersected with the outline of the cell.
      TPdfShapes outline;
      PdfRectToShapes(Cell, outline);
      for (const TPdfShapesSubPath& sub : path->FShapesList) {
        TPdfInterceptPoints points;
        GetShapesIntersections(sub.Shapes, outline, kShapeIntersectInterior, points);
        if (!points.empty()) return true;
      }
      return false;
    }
  }
}

// Lays a grid of 200 unit cells over the segment and wants a path or an image in each; the first
// empty cell ends the search. Sizes are rounded: a width of 300 gives two columns, the second
// reaching past the edge. A segment up to 100 units wide or high has no cells and passes.
bool TTableSegmentRule::ClusteredContent() {
  const TPdfRect r = FSegment->GetDimRect();
  const int32_t cols = static_cast<int32_t>(std::nearbyint(RectWidth(r) / 200));
  const int32_t rows = static_cast<int32_t>(std::nearbyint((r.Bottom - r.Top) / 200));
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < cols; ++x) {
      const TPdfRect cell{r.Left + x * 200.0, r.Top + y * 200.0, r.Left + (x + 1) * 200.0, r.Top + (y + 1) * 200.0};
      bool found = false;
      for (TCustomGraphic* item : FSegment->FList)
        if (GraphicInCluster(item, cell)) {
          found = true;
          break;
        }
      if (!found) return false;
    }
  return true;
}

}  // namespace vl
