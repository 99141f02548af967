// The recursive cut of an untagged page along white gaps, after the page-covering items are set
// aside; the section criteria run on every piece no gap divides.
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// The item's rectangle cut to its clip; false when the clip is no rectangle.
bool ClippedDimRect(TCustomGraphic* item, TPdfRect& r) {
  r = item->GetDimRect();
  if (item->FObjectClipPath == nullptr) return true;
  TPdfRect clip;
  if (!item->FObjectClipPath->IsRect(clip)) return false;
  r = IntersectPdfRect(r, clip);
  return true;
}

bool IsFilledRectPath(TCustomGraphic* item) {
  if (item->FGraphicType != TGraphicType::gtPath) return false;
  auto* path = static_cast<TPdfPath*>(item);
  return path->FPathType == TPathType::ptFill && path->GetVisualForm() == TVisualForm::vfRect;
}

int32_t RoundToInt(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Each side of g may fall short by up to tol. With a tolerance of 1 and all from 0 to 600, an item
// from 1 to 599 still covers the width, one from 2 to 598 does not.
bool CoversAll(const TPdfRect& g, const TPdfRect& all, double tol) {
  return all.Left - g.Left >= -tol && all.Right - g.Right <= tol && all.Top - g.Top >= -tol &&
         all.Bottom - g.Bottom <= tol;
}

// With rectangular clips only, no item covering all and distinct z-orders in ascending order, the
// search over the top-left order finds nothing and its sorting back leaves the items as they are.
bool NothingCoversAll(const TCustomGraphicList& items, const TPdfRect& all, double tol) {
  for (size_t k = 0; k < items.FList.size(); ++k) {
    TCustomGraphic* item = items.FList[k];
    TPdfRect g;
    if (!ClippedDimRect(item, g) || CoversAll(g, all, tol)) return false;
    if (k > 0 && items.FList[k - 1]->GetZOrder() >= item->GetZOrder()) return false;
  }
  return true;
}

}  // namespace

// Collects the graphics, sets the measures for the cut, takes out the page-covering items and cuts
// the rest. Later steps rely on the offset and the white spaces being set here.
void TNormalSegmentBuilder::SegmentatePage() {
  if (!FProgress->RaiseProgressDetailEvent(0) ||
      !CollectGraphics(TGraphicTypes{TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage,
                                     TGraphicType::gtRegion}))
    return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Bildung von Segmenten...");
  FOffset = CalculateOffset();
  // A fiftieth of the page, but at least 12: a page of 595 by 842 gives 12 and 17, and a
  // FToleranceSamePos of 3.4.
  FWhiteSpaceX = std::max(12, RoundToInt((FPageRect.Right - FPageRect.Left) / 50));
  FWhiteSpaceY = std::max(12, RoundToInt((FPageRect.Bottom - FPageRect.Top) / 50));
  FToleranceSamePos = FWhiteSpaceY / 5.0;
  FBuilderGraphics->SortZOrder();
  FProgressCounter = 0;
  FProgressCount = FBuilderGraphics->GetCount();
  ExtractBackgroundSegments();
  if (FProgress->GetAborted()) return;
  ExtractPageDimRectSegments();
  ExtractPageObjectRectSegments();
  // The arrays are filled only now, because a page-covering item in them would close every gap.
  if (!FillObjectArrays()) return;
  ByWhiteSpaceRec(XYRect(XYRange(0, static_cast<int32_t>(FObjXArray.size()) - 1),
                         XYRange(0, static_cast<int32_t>(FObjYArray.size()) - 1)));
  // Whatever the cut did not assign goes into one last segment.
  if (FBuilderGraphics->GetCount() > 0) SegmentateUnassignedGraphics();
  FProgress->RaiseProgressDetailEvent(0);
}

// Page-border items stay in the cut: items outside the page form segments of their own there, and
// a page-covering item is taken out by ExtractPageObjectRectSegments.
void TNormalSegmentBuilder::ExtractPageDimRectSegments() { FBuilderGraphics->SortZOrder(); }

// Sets aside the backgrounds at the bottom of the painting order as up to two segments: all items
// below the topmost accepted one, then that one alone. Done only in normal mode and when the page
// is not clipped.
void TNormalSegmentBuilder::ExtractPageObjectRectSegments() {
  if (FProgress->GetAborted() || FBuilderMode != TBuilderMode::bmNormal || FBuilderGraphics->GetCount() == 0) return;
  if (!RectsEqualWithin(FGraphicPage->FPageClipRect, FGraphicPage->FPageRect, 0.01)) return;
  const TPdfRect all = FBuilderGraphics->GetDimRect();
  const double tol = FHorzEqualPos;
  if (NothingCoversAll(*FBuilderGraphics, all, tol)) return;
  FBuilderGraphics->SortTopLeft();
  std::vector<TCustomGraphic*> candidates;
  for (int32_t k = 0; k < FBuilderGraphics->GetCount(); ++k) {
    TCustomGraphic* item = FBuilderGraphics->GetList(k);
    TPdfRect g;
    if (!ClippedDimRect(item, g)) return;
    if (CoversAll(g, all, tol))
      candidates.push_back(item);
    else if (g.Top - all.Top > tol)
      break;
  }
  std::sort(candidates.begin(), candidates.end(),
            [](TCustomGraphic* a, TCustomGraphic* b) { return a->GetZOrder() < b->GetZOrder(); });
  // Walks up from the lowest candidate and stops at the first that is no image or filled
  // rectangle. With an image at z-order 0, a fill at 1 and a stroked frame at 2, z becomes 1; -1
  // means that nothing is taken out.
  int32_t z = -1;
  for (TCustomGraphic* item : candidates) {
    const bool accepted = !item->FIsExtStateEminent &&
                          (item->FGraphicType == TGraphicType::gtImage || IsFilledRectPath(item));
    if (!accepted) break;
    z = item->GetZOrder();
  }
  FBuilderGraphics->SortZOrder();
  if (z < 0) return;
  // With true it moves items until the one at z is the lowest, with false exactly one item.
  const auto moveFirstItems = [&](bool untilZ) {
    auto seg = std::make_unique<TPdfUntaggedSegment>();
    while (FBuilderGraphics->GetCount() > 0 && (untilZ ? FBuilderGraphics->GetZOrder() != z : seg->GetCount() == 0)) {
      seg->Add(FBuilderGraphics->GetList(0));
      FBuilderGraphics->DeleteItem(0);
      FBuilderGraphics->SortZOrder();
    }
    seg->SetExplicitOutputType(TOutputType::otNone);
    AddSegmentToList(std::move(seg));
  };
  if (FBuilderGraphics->GetZOrder() != z) moveFirstItems(true);
  if (FBuilderGraphics->GetCount() == 0 || FBuilderGraphics->GetZOrder() != z) return;
  moveFirstItems(false);
}

// An explicit stack replaces recursion, so deeply nested pieces do not use up the call stack.
void TNormalSegmentBuilder::ByWhiteSpaceRec(const XYRect& R) {
  std::vector<XYRect> pending{R};
  while (!pending.empty()) {
    if (FProgress->GetAborted()) return;
    const XYRect piece = pending.back();
    pending.pop_back();
    CutPiece(piece, pending);
  }
}

// Either divides R at its gaps and puts the parts on Pending, or, if neither axis has a gap, turns
// the piece into segments.
void TNormalSegmentBuilder::CutPiece(const XYRect& R, std::vector<XYRect>& Pending) {
  if (!IsValidRange(R.X, FObjXArray) || !IsValidRange(R.Y, FObjYArray)) return;
  const TPdfRect q = GetRectDimension(R);
  if (IsZeroRect(q)) return;
  Section sx(q, R.X), sy(q, R.Y);
  const int32_t cx = GetWhiteSpaceIndex(true, sx);
  const int32_t cy = GetWhiteSpaceIndex(false, sy);
  if (cx == -1 && cy == -1) {
    // Neither axis has an unassigned item left; overlapping earlier parts may have claimed them
    // all.
    if (sx.Range.First == -1 && sy.Range.First == -1) return;
    // Two neighbouring records are the edges of a single item, for which no criterion is needed.
    if (sx.Range.Last - sx.Range.First == 1 || sy.Range.Last - sy.Range.First == 1 ||
        FBuilderMode == TBuilderMode::bmPageColumns) {
      CreateSegment(sy);
      return;
    }
    const XYRect p(sx.Range, sy.Range);
    // Each criterion may claim items from the piece and leave placeholders for them. The final
    // CreateSegment takes what remains, and SplitAtGroups then separates it at those placeholders.
    ByWhitePathFill(p);
    ByBorder(p);
    ByChartImage(p);
    ByBackgroundColor(p);
    SplitAtGroups(CreateSegment(sy));
    return;
  }
  std::vector<XYRect> parts;
  // For an axis without a gap these ranges are meaningless; the checks below keep them from being
  // used.
  const XYRange x1(R.X.First, cx), x2(cx + 1, R.X.Last), y1(R.Y.First, cy), y2(cy + 1, R.Y.Last);
  if (cx != -1) {
    parts.emplace_back(x1, R.Y);
    parts.emplace_back(x2, R.Y);
  }
  if (cy != -1) {
    parts.emplace_back(R.X, y1);
    parts.emplace_back(R.X, y2);
  }
  // With gaps on both axes the quadrants follow the halves, eight parts in all. They overlap, but
  // an item claimed by an earlier part is skipped in later ones.
  if (cx != -1 && cy != -1) {
    parts.emplace_back(x1, y1);
    parts.emplace_back(x1, y2);
    parts.emplace_back(x2, y1);
    parts.emplace_back(x2, y2);
  }
  // Last pushed is cut first: the parts in their order, each before the next one's pieces.
  Pending.insert(Pending.end(), parts.rbegin(), parts.rend());
}

// Returns the index after which to cut, or -1. Without a gap, S.Range is trimmed to the records
// still in use, or set to -1 at both ends if there are none.
int32_t TNormalSegmentBuilder::GetWhiteSpaceIndex(bool AxisX, Section& S) {
  const TXYArray& array = AxisX ? FObjXArray : FObjYArray;
  const double gapWidth = AxisX ? FWhiteSpaceX : FWhiteSpaceY;
  // The extent across the axis first: a piece shares the records along the axis with pieces beside it.
  const auto usable = [&](int32_t i) {
    const TXYRecord& rec = array[static_cast<size_t>(i)];
    if (!rec.Unassigned) return false;
    return RecordInRect(rec, S.Rect);
  };
  int32_t first = -1;
  for (int32_t i = std::max(0, S.Range.First); i <= S.Range.Last && i < static_cast<int32_t>(array.size()); ++i) {
    if (array[static_cast<size_t>(i)].IsMin && usable(i)) {
      first = i;
      break;
    }
  }
  if (first < 0) {
    S.Range = XYRange(-1, -1);
    return -1;
  }
  // Two items have four edge records, so a shorter range cannot contain a gap.
  if (S.Range.Last - S.Range.First < 3) return -1;
  int32_t farthest = first, lastMax = first;
  for (int32_t i = first + 1; i <= S.Range.Last; ++i) {
    if (!usable(i)) continue;
    const TXYRecord& rec = array[static_cast<size_t>(i)];
    if (!rec.IsMin) {
      lastMax = i;
      continue;
    }
    // The gap is measured from the item that reaches farthest, not from the previous one. If that
    // ends at 300 and the next starts at 320, the gap is 20, even if a shorter item in between
    // ended at 150.
    const TXYRecord& c = array[static_cast<size_t>(farthest)];
    const double gap = rec.MinPos - c.MaxPos;
    bool isGap = gap > gapWidth;
    // Large type has wider line spacing, so the limit between two texts grows with the font size:
    // at size 40 and a white space of 12 it is 24, and a gap of 20 does not cut.
    if (isGap && !AxisX && rec.GraphicType == TGraphicType::gtText && c.GraphicType == TGraphicType::gtText) {
      auto* text = static_cast<TPdfText*>(GetRecordGraphic(c.ZOrder));
      if (text != nullptr && text->FFontSize > 20 && gap < gapWidth * text->FFontSize / 20) isGap = false;
    }
    // Has to follow the gap test, which still needs the previous farthest item.
    if (rec.MaxPos - c.MaxPos > 0.01) farthest = i;
    if (isGap) return lastMax;
  }
  S.Range = XYRange(first, lastMax);
  return -1;
}

// Fills the arrays anew from the leftover graphics and puts them into a single segment, without
// looking for gaps or frames.
void TNormalSegmentBuilder::SegmentateUnassignedGraphics() {
  if (FProgress->GetAborted() || !FillObjectArrays()) return;
  const XYRange yRange(0, static_cast<int32_t>(FObjYArray.size()) - 1);
  TPdfRect rect = FPageRect;
  rect.Right += FOffset.X;
  rect.Bottom += FOffset.Y;
  // Items reaching out of the page go into this segment too: no text is lost.
  const TPdfRect rest = GetRectDimension(XYRect(XYRange(0, static_cast<int32_t>(FObjXArray.size()) - 1), yRange));
  if (!IsZeroRect(rest)) rect = UnionPdfRect(rect, rest);
  CreateSegment(Section(rect, yRange));
}

}  // namespace vl
