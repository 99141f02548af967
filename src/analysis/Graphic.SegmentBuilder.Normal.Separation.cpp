// Whether a candidate section can be cut out of its piece without cutting through other items,
// and the growth of a section by the items that reach over its edges.
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.ShapeIntersect.h"

namespace vl {

namespace {

// -1, 0 or 1, with values within 1e-12 (relative to the smaller magnitude) counted as equal.
int SectionSign(double a, double b) {
  // The floor of 1e-12 keeps the tolerance from vanishing near zero. For two coordinates around
  // 500 it is 500 * 1e-12 = 5e-10.
  const double epsilon = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
  if (std::fabs(a - b) <= epsilon) return 0;
  return a < b ? -1 : 1;
}

}  // namespace

// Takes the horizontal extent from one array and the vertical extent from the other, then adds
// FOffset to match the rects of sections. On false, R is left as it was.
bool TNormalSegmentBuilder::ArrayRect(int32_t ZOrder, TPdfRect& R) const {
  const int32_t x = GetArrayIndex(FarrMinX, ZOrder);
  const int32_t y = GetArrayIndex(FarrMinY, ZOrder);
  if (x < 0 || y < 0 || x >= static_cast<int32_t>(FObjXArray.size()) || y >= static_cast<int32_t>(FObjYArray.size()))
    return false;
  const TXYRecord& rx = FObjXArray[static_cast<size_t>(x)];
  const TXYRecord& ry = FObjYArray[static_cast<size_t>(y)];
  R = TPdfRect{rx.MinPos + FOffset.X, ry.MinPos + FOffset.Y, rx.MaxPos + FOffset.X, ry.MaxPos + FOffset.Y};
  return true;
}

// Counts the unassigned items inside the section and refuses the cut when one crosses its edge,
// apart from the exceptions below. Range.First and MinZOrder may have changed even when the result
// is false, so a refused section must not be used as if untouched.
bool TNormalSegmentBuilder::CanSeparateSection(Section& S, const XYRect& P) {
  if (!IsValidRange(P.Y, FObjYArray)) return false;
  TPdfRect united = S.Rect;
  int32_t inside = 0;
  for (int32_t i = P.Y.First; i <= P.Y.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (!r.IsMin || !r.Unassigned || r.MaxPos + FOffset.Y < S.Rect.Top) continue;
    if (r.MinPos + FOffset.Y > S.Rect.Bottom) break;
    TPdfRect g;
    if (!ArrayRect(r.ZOrder, g) || !RectsOverlap(g, S.Rect, 0.01)) continue;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    // margin is how far an item may stick out and still count as inside. It depends on the item: 2
    // for filled lines and rectangles, the line width for paths that are not of type ptFill.
    double margin = FHorzEqualPos;
    if (r.GraphicType == TGraphicType::gtPath) {
      auto* path = dynamic_cast<TPdfPath*>(item);
      if (path == nullptr) continue;
      const TVisualForm form = path->GetVisualForm();
      if (path->FPathType == TPathType::ptFill)
        margin = (form == TVisualForm::vfHorzLine || form == TVisualForm::vfVertLine || form == TVisualForm::vfRect)
                     ? 2.0
                     : FHorzEqualPos;
      else
        margin = path->FOutline.LineWidth;
    } else if (r.GraphicType == TGraphicType::gtImage) {
      margin = FVertEqualPos;
    }
    if (RectInsideWithin(g, S.Rect, margin)) {
      // An item that coincides with the section, such as the white panel it was made from, is not
      // content and is not counted.
      if (!RectsEqualWithin(g, S.Rect, 0.05)) ++inside;
      united = UnionPdfRect(united, g);
      S.Range.First = std::min(S.Range.First, i);
      if (S.MinZOrder != -1 && S.MinZOrder > r.ZOrder) S.MinZOrder = r.ZOrder;
      continue;
    }
    const TPdfRect cut = IntersectPdfRect(g, S.Rect);
    // Ignores an item that merely grazes a side. With a section from 100 to 300, an item from 299
    // to 350 overlaps by 1 and lies further right at both edges, so it is skipped. A line from 200
    // to 201 is as narrow, but its signs are 1 and -1, so it is still tested.
    if (cut.Right - cut.Left < 2 && SectionSign(g.Left, S.Rect.Left) == SectionSign(g.Right, S.Rect.Right)) continue;
    if (cut.Bottom - cut.Top < 2 && SectionSign(g.Top, S.Rect.Top) == SectionSign(g.Bottom, S.Rect.Bottom)) continue;
    // united may have grown past the section by the margins of items already taken. An item that
    // fits into this larger area counts as content too.
    if (RectInsideWithin(g, united, 0.01)) {
      ++inside;
      S.Range.First = std::min(S.Range.First, i);
      continue;
    }
    // What remains crosses the edge. It is tolerated only if it has a lower z number than the
    // section, does not enclose it, and the section is not a white panel.
    if (RectInsideWithin(S.Rect, g, 0.01) || S.ExtractionType == TSegmentExtractionType::setWhitePath ||
        r.ZOrder >= S.MinZOrder)
      return false;
  }
  // A single item inside is not enough. S.Rect changes only here, so all items were measured
  // against the same edges.
  if (inside > 1) S.Rect = united;
  return inside > 1;
}

// Tells whether an item cuts into the section. It can also lower S.MinZOrder, which affects the z
// tests the callers make on the records that follow.
bool TNormalSegmentBuilder::GraphicOverlapSection(TCustomGraphic* Graphic, Section& S) {
  if (Graphic == nullptr || !IsValidRange(S.Range, FObjYArray)) return false;
  const TPdfRect g = GetGraphicRect(Graphic);
  if (!RectsOverlap(g, S.Rect, 0.0001)) return false;
  TVisualForm form = TVisualForm::vfRect;
  TPdfPath* path = nullptr;
  if (Graphic->FGraphicType == TGraphicType::gtPath) {
    path = static_cast<TPdfPath*>(Graphic);
    if (path->SameColor(0xFFFFFF) && path->SameColor(S.BackgroundColor)) return false;
    form = path->GetVisualForm();
  } else if (Graphic->FGraphicType != TGraphicType::gtText && Graphic->FGraphicType != TGraphicType::gtImage) {
    return false;
  }
  switch (form) {
    case TVisualForm::vfHorzLine:
    case TVisualForm::vfVertLine:
    case TVisualForm::vfPointLine: return true;
    case TVisualForm::vfRect:
    case TVisualForm::vfRoundedRect:
      // A rectangle around the whole section is its background, not an overlap. Its z number is
      // taken over so that the section reaches down to it.
      if (RectInsideWithin(S.Rect, g, 0.001)) {
        if (S.MinZOrder != -1) S.MinZOrder = std::min(S.MinZOrder, Graphic->GetZOrder());
        return false;
      }
      return true;
    case TVisualForm::vfSlantLine:
    case TVisualForm::vfBezier:
    case TVisualForm::vfCircle:
    case TVisualForm::vfEllipse:
    case TVisualForm::vfPolyLine:
    // The bounding rect of a curve or slanted line can overlap the section where the line itself
    // does not pass, so the actual shapes are tested.
    case TVisualForm::vfFreeForm: return path != nullptr && ShapesOverlapRect(path->FShapesList, S.Rect);
    default: return false;
  }
}

// The sub paths are tested against the outline of R, not its area, and the first one that yields
// an intersection point decides.
bool TNormalSegmentBuilder::ShapesOverlapRect(const TPdfShapesList& Shapes, const TPdfRect& R) {
  TPdfShapes outline;
  PdfRectToShapes(R, outline);
  for (const TPdfShapesSubPath& subPath : Shapes) {
    TPdfInterceptPoints points;
    GetShapesIntersections(subPath.Shapes, outline, kShapeIntersectInterior, points);
    if (!points.empty()) return true;
  }
  return false;
}

// S.Range holds Y indexes here. The walk goes upwards from the section and takes in items that
// start above it and reach into it.
bool TNormalSegmentBuilder::AddOverlapAtTop(Section& S, const XYRange& YR) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(YR, FObjYArray)) return false;
  const double top = FObjYArray[static_cast<size_t>(S.Range.First)].MinPos;
  const TPdfRect original = S.Rect;
  TPdfRect grown = S.Rect;
  // A very flat section gets a minimum height for the overlap test only. The assignment after the
  // loop replaces it with the grown or the original rect.
  if (S.Rect.Bottom - S.Rect.Top < FVertEqualPos) S.Rect.Bottom = S.Rect.Top + FVertEqualPos;
  bool found = false;
  for (int32_t i = S.Range.First - 1; i >= YR.First; --i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (!r.IsMin || !r.Unassigned || r.MaxPos < top || r.ZOrder < S.MinZOrder) continue;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    if (item == nullptr || !GraphicOverlapSection(item, S)) continue;
    S.Range.First = i;
    // An item that starts above may also end below the section, so both ends of the range can
    // move.
    S.Range.Last = std::max(S.Range.Last, GetArrayIndex(FarrMaxY, r.ZOrder));
    grown = UnionPdfRect(grown, item->GetDimRect());
    found = true;
  }
  S.Rect = found ? grown : original;
  return found;
}

// Here S.Rect and S.Range.Last grow during the loop, so an item taken in can bring further items
// into reach.
bool TNormalSegmentBuilder::AddOverlapAtBottom(Section& S, const XYRange& YR) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(YR, FObjYArray) || YR.Last < S.Range.First) return false;
  bool found = false;
  for (int32_t i = S.Range.First; i <= YR.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (!r.Unassigned || r.ZOrder < S.MinZOrder) continue;
    // The stop is measured from the current end of the range and moves down with each item added.
    if (r.MinPos - FObjYArray[static_cast<size_t>(S.Range.Last)].MinPos > 0.01) return found;
    const int32_t m = GetArrayIndex(FarrMaxY, r.ZOrder);
    // An item ending within the range adds nothing, and a missing index of -1 drops out here as
    // well.
    if (m <= S.Range.Last) continue;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    if (item == nullptr || !GraphicOverlapSection(item, S)) continue;
    S.Range.Last = m;
    S.Rect = UnionPdfRect(S.Rect, GetGraphicRect(item));
    found = true;
  }
  return found;
}

// S.Range holds X indexes here, while YR selects records of the Y array. True means that no item
// sticks out too far, even if nothing was added; on false, S is unchanged.
bool TNormalSegmentBuilder::AddOverlapAtLeftRight(Section& S, const XYRange& YR) {
  if (!IsValidRange(S.Range, FObjXArray) || !IsValidRange(YR, FObjYArray)) return false;
  TPdfRect grown = S.Rect;
  int32_t first = S.Range.First, last = S.Range.Last;
  for (int32_t i = YR.First; i <= YR.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (!r.IsMin || !r.Unassigned || r.ZOrder < S.MinZOrder) continue;
    const int32_t xa = GetArrayIndex(FarrMinX, r.ZOrder), xb = GetArrayIndex(FarrMaxX, r.ZOrder);
    if (xa == -1 || xa > S.Range.Last || xb == -1 || xb < S.Range.First) continue;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    if (item == nullptr) continue;
    const TPdfRect g = GetGraphicRect(item);
    if (xa < first) {
      // The overhang is measured from the unchanged S.Rect, so small steps cannot add up. With a
      // tolerance of 1, an item reaching out by 0.8 is accepted, and a later one reaching out by
      // 1.6 gives false.
      if (S.Rect.Left - g.Left > FToleranceSmall) return false;
      grown = UnionPdfRect(grown, g);
      first = xa;
    }
    if (xb > last) {
      if (g.Right - S.Rect.Right > FToleranceSmall) return false;
      grown = UnionPdfRect(grown, g);
      last = xb;
    }
  }
  S.Rect = grown;
  S.Range = XYRange(first, last);
  return true;
}

}  // namespace vl
