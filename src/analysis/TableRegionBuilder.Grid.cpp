/*
 * Works out the row and column lines of a table from a segment and decides whether they fit its
 * contents. Full-size backgrounds are set aside first, then the drawn paths give a first set of
 * lines. The texts are rebuilt from single characters so that words do not run across those column
 * lines, and their alignment then completes the grid. FRowLines and FColLines carry the result
 * from one step to the next, so the order of the steps matters, and any failing step ends the
 * attempt.
 */
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/TableLineBuilderPath.h"
#include "analysis/TableLineBuilderText.h"
#include "analysis/TableRegionBuilder.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

namespace {

TPdfRect TableGridNormalRect(const TPdfRect& R) {
  return TPdfRect{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                  std::max(R.Top, R.Bottom)};
}

// True when either range starts inside the other, with e as tolerance, so ranges that merely touch
// overlap as well.
bool TableGridRangeOverlap(double aLo, double aHi, double bLo, double bHi, double e) {
  return (aLo - e <= bLo && bLo <= aHi + e) || (bLo - e <= aLo && aLo <= bHi + e);
}

bool TableGridRectsOverlap(const TPdfRect& A, const TPdfRect& B, double e) {
  return TableGridRangeOverlap(A.Left, A.Right, B.Left, B.Right, e) &&
         TableGridRangeOverlap(A.Top, A.Bottom, B.Top, B.Bottom, e);
}

TPdfRect TableGridBoundsRect(const TBounds& B) { return TPdfRect{B.Left, B.Top, B.Left + B.Width, B.Top + B.Height}; }

}  // namespace

// Reaches from the outer edge of the first lines to that of the last, so both line lists must be
// filled and in ascending order.
TPdfRect TPdfTableRegionBuilder::GridRect() const {
  return TPdfRect{FColLines.front().MinPos, FRowLines.front().MinPos, FColLines.back().MaxPos,
                  FRowLines.back().MaxPos};
}

// Backgrounds come first, because the assigned mark they get keeps them out of the cloned paths.
// The text step needs the path columns, and the check needs the final lines. A segment without
// paths can still succeed, one without texts cannot.
bool TPdfTableRegionBuilder::CanBuildTableGrid() {
  if (!FProgress->RaiseProgressDetailEvent(0)) return false;
  FProgress->RaiseStatusDetailEvent(u"Tabelle: Berechnung von Tabellengitter...");
  FHasBackgroundFill = ExtractBackgroundGraphics(FSegment->GetDimRect());
  CloneSegmentPaths();
  const bool grid = CalcTableLines(FSegmentPaths.get(), true) && RebuildSegmentTexts() &&
                    CalcTableLines(FTableTexts.get(), false) && CheckTableGridAgainstGraphics();
  if (!grid) FProgress->RaiseStatusDetailEvent({});
  return grid && FProgress->RaiseProgressDetailEvent(0);
}

// Takes the leading items that span the whole rectangle, within 4 for paths and 2 for others, out
// of the segment's work and adds them to the region. It stops at the first item of another size.
// The result tells whether one of them had a fill other than white, which later decides how white
// cell fills are judged.
bool TPdfTableRegionBuilder::ExtractBackgroundGraphics(const TPdfRect& ARect) {
  FSegment->SortTopLeft();
  const TPdfRect rect = TableGridNormalRect(ARect);
  bool coloured = false;
  for (TCustomGraphic* item : FSegment->FList) {
    const TPdfRect r = TableGridNormalRect(item->GetDimRect());
    const bool path = item->FGraphicType == TGraphicType::gtPath;
    const double t = path ? 4.0 : 2.0;
    if (std::fabs(r.Left - rect.Left) > t || std::fabs(r.Top - rect.Top) > t || std::fabs(r.Right - rect.Right) > t ||
        std::fabs(r.Bottom - rect.Bottom) > t)
      break;
    if (item->FRegionAssigned) continue;
    if (path) {
      auto* p = static_cast<TPdfPath*>(item);
      if (!p->FClosed) continue;
      // A stroked frame around the table is left unassigned, as its sides can serve as the outer
      // lines of the grid.
      const TVisualForm form = p->GetVisualForm();
      if (p->FPathType == TPathType::ptStroke && (form == TVisualForm::vfRect || form == TVisualForm::vfRoundedRect))
        continue;
      if (p->FPathType != TPathType::ptStroke && p->FFill.FColor.RGB != 0xFFFFFF) coloured = true;
    }
    item->FRegionAssigned = true;
    FRegion->Add(item);
  }
  return coloured;
}

// Gives the line builder its own copies, owned by the list, so that splitting them leaves the
// segment's paths unchanged.
void TPdfTableRegionBuilder::CloneSegmentPaths() {
  FSegmentPaths = std::make_unique<TPdfPathList>();
  FSegmentPaths->FFreeObjects = true;
  const bool pdf = FPage.GetOutputFormat() == TPdfOutputFormat::ofPdf;
  FSegment->SortGraphicType(TGraphicType::gtPath);
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtPath) break;
    if (item->FRegionAssigned) continue;
    auto* path = static_cast<TPdfPath*>(item);
    // For PDF output, an open stroked polyline is split so that each piece can be judged as a line
    // of its own: an L-shaped one becomes a horizontal and a vertical piece. Closed subpaths stay
    // whole, and other paths are cloned as they are.
    if (!pdf || path->FPathType != TPathType::ptStroke || path->FClosed ||
        path->GetVisualForm() != TVisualForm::vfPolyLine) {
      FSegmentPaths->Add(path->Clone().release());
      continue;
    }
    for (const TPdfShapesSubPath& sub : path->FShapesList) {
      if (sub.IsClosed) {
        std::unique_ptr<TCustomGraphic> copy = path->Clone();
        static_cast<TPdfPath&>(*copy).UpdateShapes(sub.Shapes, true);
        FSegmentPaths->Add(copy.release());
        continue;
      }
      for (const TPdfShape& shape : sub.Shapes) {
        std::unique_ptr<TCustomGraphic> copy = path->Clone();
        static_cast<TPdfPath&>(*copy).UpdateShapes({shape}, false);
        FSegmentPaths->Add(copy.release());
      }
    }
  }
}

// Runs one builder over the list. An empty list is fine for paths and a failure for texts. The
// builder starts from copies of the current lines, so the text pass builds on the path pass, and
// the members change only when it succeeds.
bool TPdfTableRegionBuilder::CalcTableLines(TCustomGraphicList* AList, bool APaths) {
  if (!AList || AList->GetCount() == 0) return APaths;
  std::unique_ptr<TCustomTableLineBuilder> builder;
  if (APaths)
    builder = std::make_unique<TTableLineBuilderPath>();
  else
    builder = std::make_unique<TTableLineBuilderText>();
  builder->Initialize(FSegment, &FPage, FProgress);
  builder->Rows() = FRowLines;
  builder->Cols() = FColLines;
  builder->SetGraphics(AList);
  if (!builder->Execute()) return false;
  FRowLines = std::move(builder->Rows());
  FColLines = std::move(builder->Cols());
  return !Aborted();
}

bool TPdfTableRegionBuilder::TextInRect(TPdfText* Text, const TPdfRect& R) {
  if (!Text) return false;
  TPdfRect t = Text->GetDimRect();
  // Unrotated text ends at its base line here, so descenders reaching below the rectangle do not
  // put it outside.
  if (Text->FTransformParams.GetRotation() == 0) t.Bottom = Text->FBaseLine.Y;
  if (t.Bottom - R.Top <= -0.01 || t.Bottom - R.Bottom >= 0.01) return false;
  // A raised mark stands above the top of its word: its base line inside keeps it.
  if (t.Top - R.Top <= -0.01 && R.Top - t.Top > (t.Bottom - t.Top) / 2) return false;
  // A text without characters has no width to measure and counts as outside.
  if (Text->FText.empty()) return false;
  // One average character may stick out at either side. A text of 10 characters from 96 to 146 has
  // a width of 5 each, and against a left edge of 100 it is inside, as 101 > 100; starting at 94
  // it would be outside.
  const double w = (t.Right - t.Left) / static_cast<double>(Text->FText.size());
  return t.Left + w > R.Left && t.Right - w < R.Right;
}

// Starts from the page's characters and not its words, because a word of the page may already run
// across a column line. Characters outside the segment are dropped, and the rest are joined again
// under the control of MergeTextsEvent.
bool TPdfTableRegionBuilder::RebuildSegmentTexts() {
  TPdfTextList& chars = *FPage.GetGraphicObjects()->FCharList;
  if (chars.GetCount() == 0) return false;
  FTableTexts.reset(static_cast<TPdfTextList*>(chars.Clone().release()));
  FTableTexts->SetProgress(FProgress);
  const TPdfRect segment = FSegment->GetDimRect();
  FTableTexts->SortTopLeft();
  // Backwards, so that deleting does not skip an item.
  for (int32_t i = FTableTexts->GetCount() - 1; i >= 0; --i)
    if (!TextInRect(FTableTexts->GetText(i), segment)) FTableTexts->DeleteItem(i);
  if (FTableTexts->GetCount() == 0) return false;
  FTableTexts->FOnMergeItems = [this](TObject*, TCustomGraphic* ACurrent, TCustomGraphic* ANext, bool& CanMerge) {
    MergeTextsEvent(ACurrent, ANext, CanMerge);
  };
  FProgress->ShowProgress(false);
  FTableTexts->ProcessList(TListProcesses{TListProcess::lpTextBuildWords, TListProcess::lpTextConcatWords});
  FProgress->ShowProgress(true);
  // The handler refers to this builder and is meant for this one run, so it is taken off again.
  FTableTexts->FOnMergeItems = nullptr;
  ReassignFontStyles();
  if (FSegment->FGroupRegion)
    for (TCustomGraphic* text : FTableTexts->FList) text->FGroupRegion = FSegment->FGroupRegion;
  return true;
}

// Lets two texts join when their gap is below a third of the height plus 0.5: at height 9 a gap of
// 3 joins, one of 4 does not. A column line between them, within one scaled unit and at their
// height, forbids it. At this point the lines come from the paths alone. Leaving the loop early
// relies on ascending column lines.
void TPdfTableRegionBuilder::MergeTextsEvent(TCustomGraphic* ACurrent, TCustomGraphic* ANext, bool& CanMerge) const {
  if (ACurrent->FGraphicType != TGraphicType::gtText || ANext->FGraphicType != TGraphicType::gtText) return;
  const TPdfRect c = TableGridBoundsRect(static_cast<TPdfText*>(ACurrent)->FBounds);
  const TPdfRect n = TableGridBoundsRect(static_cast<TPdfText*>(ANext)->FBounds);
  CanMerge = n.Left - c.Right < (c.Bottom - c.Top) / 3 + 0.5;
  if (!CanMerge) return;
  const double s = FPage.GetScaleX();
  for (const TTableLine& line : FColLines) {
    if (line.MinPos < c.Left) continue;
    if (line.MinPos > n.Right) break;
    if (c.Right - line.MinPos <= s && line.MinPos - n.Left <= s && line.ValueFrom < c.Bottom && line.ValueTo > c.Top) {
      CanMerge = false;
      return;
    }
  }
}

// Gives each rebuilt text the font styles of the page text it came from: its z-order range lies
// within that text's range, their rectangles meet and its characters occur there. Both lists are
// sorted by z-order, so the cursor only moves forward. The page's text list stays in that order
// afterwards.
void TPdfTableRegionBuilder::ReassignFontStyles() {
  TPdfTextList& page = *FPage.GetGraphicObjects()->FTextList;
  page.SortZOrder();
  FTableTexts->SortZOrder();
  int32_t cursor = 0;
  for (TCustomGraphic* item : FTableTexts->FList) {
    auto* s = static_cast<TPdfText*>(item);
    for (int32_t j = cursor; j < page.GetCount(); ++j) {
      TPdfText* p = page.GetText(j);
      if (p->GetMaxZOrder() < s->GetZOrder()) {
        cursor = j + 1;
        continue;
      }
      if (s->GetZOrder() < p->GetZOrder() || s->GetMaxZOrder() > p->GetMaxZOrder()) {
        if (s->GetMaxZOrder() < p->GetZOrder()) break;
        continue;
      }
      if (TableGridRectsOverlap(s->GetDimRect(), p->GetDimRect(), 0.0001) &&
          p->FText.find(s->FText) != UnicodeString::npos) {
        s->FFontInfo.FFontStyles = p->FFontInfo.FFontStyles;
        // The cursor stays on this page text, as the next rebuilt word may come from it too.
        cursor = j;
        break;
      }
    }
  }
}

// Fewer than three lines in a direction means fewer than two rows or columns, which is no table.
// The count of outside items runs on through the four passes, so they share one limit.
bool TPdfTableRegionBuilder::CheckTableGridAgainstGraphics() {
  if (FRowLines.size() < 3 || FColLines.size() < 3) return false;
  const TPdfRect grid = GridRect();
  int32_t outside = 0;
  return GraphicsToGrid(*FSegment, TGraphicType::gtImage, grid, outside) &&
         GraphicsToGrid(*FSegment, TGraphicType::gtRegion, grid, outside) &&
         GraphicsToGrid(*FTableTexts, TGraphicType::gtText, grid, outside) &&
         GraphicsToGrid(*FSegmentPaths, TGraphicType::gtPath, grid, outside);
}

// Decides whether an item may cross a row line. Regions and simple path forms may. An image may
// not if a column line also runs through it more than 2 from both its sides: for one from 100 to
// 200, a line at 150 refuses it, one at 101 does not. The last column line is not tested.
bool TPdfTableRegionBuilder::GridCrossingAccepted(TCustomGraphic& AItem, const TPdfRect& R) const {
  switch (AItem.FGraphicType) {
    case TGraphicType::gtPath: {
      const TVisualForm form = static_cast<TPdfPath&>(AItem).GetVisualForm();
      return form == TVisualForm::vfHorzLine || form == TVisualForm::vfVertLine || form == TVisualForm::vfPointLine ||
             form == TVisualForm::vfRect || form == TVisualForm::vfPolyLine || form == TVisualForm::vfRoundedRect;
    }
    case TGraphicType::gtRegion:
      return true;
    default:
      for (size_t k = 0; k + 1 < FColLines.size(); ++k) {
        const TTableLine& c = FColLines[k];
        if (c.ValueFrom <= R.Bottom && c.ValueTo >= R.Top && c.MinPos - R.Left > 2.0 && R.Right - c.MaxPos > 2.0)
          return false;
      }
      return true;
  }
}

// Fails when more than half as many items as the segment holds lie outside the grid, or when an
// item crosses a row line it may not cross. With 40 items in the segment, the 21st outside fails.
// Texts are only counted, not tested for crossings.
bool TPdfTableRegionBuilder::GraphicsToGrid(TCustomGraphicList& AList, TGraphicType AType, const TPdfRect& AGrid,
                                            int32_t& AOutside) {
  AList.SortTopLeft();
  const int32_t total = std::max(FSegment->GetCount(), 1);
  // The outer row lines are left out. As the items come sorted from the top, a line at or above
  // one item's top cannot cut a later one, so the cursor never goes back.
  size_t cursor = 1;
  for (TCustomGraphic* item : AList.FList) {
    if (item->FGraphicType != AType || item->FRegionAssigned) continue;
    const TPdfRect r = item->GetDimRect();
    if (!RectsOverlap(r, AGrid, 0.0001)) {
      ++AOutside;
      if (static_cast<double>(AOutside) / total > 0.5) return false;
      continue;
    }
    if (AType == TGraphicType::gtText) continue;
    for (size_t k = cursor; k + 1 < FRowLines.size(); ++k) {
      const TTableLine& row = FRowLines[k];
      if (row.MinPos - 0.5 <= r.Top) {
        cursor = k + 1;
        continue;
      }
      if (row.ValueTo < r.Left || row.ValueFrom > r.Right) continue;
      // Only the nearest line below the item's top that reaches it sideways is tested; an item
      // that does not pass this one does not pass a lower one either.
      if (row.MaxPos + 0.5 < r.Bottom && !GridCrossingAccepted(*item, r)) return false;
      break;
    }
  }
  return true;
}

}  // namespace vl
