/*
 * Replaces groups of filled rectangles of one colour in FPathList by fewer paths, in two separate
 * passes. One joins rectangles stacked vertically; the other joins a rectangle with the frame or
 * side strips drawn just before it. Both sort by z-order first, because neighbouring indices have
 * to follow the drawing order, and both work colour by colour. Paths are flagged during the scan
 * and the list is shortened only afterwards, so indices stay valid.
 */
#include <cmath>

#include "analysis/TableLineBuilderPath.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.PathList.h"

namespace vl {

namespace {

bool FillRectsPointIn(double x, double y, const TPdfRect& r) {
  return x - r.Left >= -0.001 && x - r.Right <= 0.001 && y - r.Top >= -0.001 && y - r.Bottom <= 0.001;
}

bool FillRectsCornersIn(const TPdfRect& inner, const TPdfRect& outer) {
  return FillRectsPointIn(inner.Left, inner.Top, outer) && FillRectsPointIn(inner.Right, inner.Top, outer) &&
         FillRectsPointIn(inner.Left, inner.Bottom, outer) && FillRectsPointIn(inner.Right, inner.Bottom, outer);
}

// True when the colour was not handled yet; it is then recorded.
bool FillRectsNewColour(std::vector<TColor>& handled, TColor c) {
  for (TColor h : handled)
    if (AreSimilarColors(h, c)) return false;
  handled.push_back(c);
  return true;
}

bool FillRectsSamePoint(const TPdfPoint& a, const TPdfPoint& b, double tol) {
  return std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol;
}

}  // namespace

// Looks for an item drawn between the run so far and the next rectangle that lies wholly within
// that rectangle; joining could change which of them is on top. With MaxZ 5 and KMaxZ 9, items 6
// to 8 are tested. SegmentStart moves up to the last item not above MaxZ, where the next call
// resumes, so the segment must be sorted by z-order.
bool TTableLineBuilderPath::StackedRunBlocked(int32_t& SegmentStart, int32_t MaxZ, int32_t KMaxZ, const TPdfRect& R2) {
  if (!FSegment) return false;
  for (int32_t s = SegmentStart; s < FSegment->GetCount(); ++s) {
    TCustomGraphic* item = FSegment->GetList(s);
    const int32_t z = item->GetZOrder();
    if (z <= MaxZ) {
      SegmentStart = s;
      continue;
    }
    if (z >= KMaxZ) return false;
    if (FillRectsCornersIn(item->GetDimRect(), R2)) return true;
  }
  return false;
}

// A flag means that the path belongs to the one before it. Working from the end keeps lower
// indices valid. The merge names head + 1 each time and so counts on MergePaths taking that path
// out of the list: flags 0, 1, 1 merge index 1 into 0 twice.
void TTableLineBuilderPath::MergeFlaggedRuns(const std::vector<bool>& Flags) {
  int32_t i = FPathList->GetCount() - 1;
  while (i > 0) {
    if (!Flags[static_cast<size_t>(i)]) {
      --i;
      continue;
    }
    int32_t head = i - 1;
    while (head > 0 && Flags[static_cast<size_t>(head)]) --head;
    for (int32_t k = head; k < i; ++k) FPathList->MergePaths(FPathList->GetPath(head), FPathList->GetPath(head + 1));
    i = head - 1;
  }
}

void TTableLineBuilderPath::MergeNestedFillRects() {
  if (FSegment) FSegment->SortZOrder();
  FPathList->SortZOrder();
  const int32_t count = FPathList->GetCount();
  std::vector<bool> flags(static_cast<size_t>(count), false);
  std::vector<TColor> handled;
  for (int32_t i = 0; i < count; ++i) {
    TPdfPath* p = FPathList->GetPath(i);
    if (flags[static_cast<size_t>(i)] || p->FPathType != TPathType::ptFill) continue;
    const TColor c = p->FFill.FColor.RGB;
    if (!FillRectsNewColour(handled, c)) continue;
    int32_t segmentStart = 0;
    for (int32_t j = i; j < count && !flags[static_cast<size_t>(j)]; ++j) {
      TPdfPath* pj = FPathList->GetPath(j);
      TPdfRect r;
      double lw = 0;
      if (!pj->SameColor(c) || !IsGridPath(pj, TVisualForm::vfRect, r, lw)) continue;
      TPdfRect u = r;
      int32_t maxZ = pj->GetMaxZOrder();
      int32_t k = j + 1;
      for (; k < count && !flags[static_cast<size_t>(k)]; ++k) {
        TPdfPath* pk = FPathList->GetPath(k);
        TPdfRect r2;
        if (!pk->SameColor(c) || !IsGridPath(pk, TVisualForm::vfRect, r2, lw)) break;
        // The comparison is with the union, so a run can grow at either end: 0 to 10 and 10 to 20
        // become 0 to 20, which a rectangle from 20 to 30 then joins.
        const bool stacked = std::fabs(r2.Left - u.Left) < 0.1 && std::fabs(r2.Right - u.Right) < 0.1 &&
                             (std::fabs(r2.Top - u.Bottom) < 0.1 || std::fabs(r2.Bottom - u.Top) < 0.1);
        if (!stacked || StackedRunBlocked(segmentStart, maxZ, pk->GetMaxZOrder(), r2)) break;
        u = UnionPdfRect(u, r2);
        maxZ = pk->GetMaxZOrder();
      }
      if (k - j > 1) {
        for (int32_t f = j + 1; f < k; ++f) flags[static_cast<size_t>(f)] = true;
        j = k - 1;
      }
    }
  }
  MergeFlaggedRuns(flags);
}

bool TTableLineBuilderPath::RectShapeInPolylineShapes(const TPdfShape& Edge, const TPdfShapes& Shapes) {
  for (const TPdfShape& s : Shapes) {
    if (s.LineType != Edge.LineType) continue;
    if (s.LineType == TPdfLineType::ltBezier) {
      if (IsSameBezier(Edge, s, 1)) return true;
    } else if ((FillRectsSamePoint(Edge.StartPoint, s.StartPoint, 0.01) &&
                FillRectsSamePoint(Edge.EndPoint, s.EndPoint, 0.01)) ||
               (FillRectsSamePoint(Edge.StartPoint, s.EndPoint, 0.01) &&
                FillRectsSamePoint(Edge.EndPoint, s.StartPoint, 0.01))) {
      return true;
    }
  }
  // Without a matching shape, an edge still passes when both its ends are start points of shapes,
  // here within a much tighter tolerance.
  auto isStart = [&Shapes](const TPdfPoint& p) {
    for (const TPdfShape& s : Shapes)
      if (FillRectsSamePoint(p, s.StartPoint, 0.000001)) return true;
    return false;
  };
  return isStart(Edge.StartPoint) && isStart(Edge.EndPoint);
}

// Steps taken back from J (the paths merged into the first drawn), or -1.
int32_t TTableLineBuilderPath::MergeRectWithBorderAt(int32_t J, TColor C) {
  // J must be at least 1. The z-orders of the two paths have to be adjacent, so that no other item
  // lies between them.
  TPdfPath* q = FPathList->GetPath(J);
  TPdfPath* r = FPathList->GetPath(J - 1);
  TPdfRect qr, rr;
  double lw = 0;
  if (q->FPathType != TPathType::ptFill || r->FPathType != TPathType::ptFill || !q->SameColor(C) ||
      !r->SameColor(C) || q->GetZOrder() - r->GetMaxZOrder() != 1 || !IsGridPath(q, TVisualForm::vfRect, qr, lw))
    return -1;
  int32_t steps = -1;
  TPdfRect u = qr;
  if (IsGridPath(r, TVisualForm::vfPolyLine, rr, lw)) {
    if (FillRectsCornersIn(qr, rr)) {
      steps = 1;
      u = rr;
      TPdfShapes edges;
      PdfRectToShapes(qr, edges);
      for (const TPdfShape& e : edges)
        if (!RectShapeInPolylineShapes(e, r->GetShapes())) steps = -1;
    }
  } else {
    // One strip may touch on each side. A rectangle from 10 to 90 with strips 90 to 92 and 8 to 10
    // gives a union from 8 to 92 and two steps. A second strip on the same side flips its flag
    // back, both flags are false again and nothing is merged.
    bool leftFound = false, rightFound = false;
    while ((IsGridPath(r, TVisualForm::vfRect, rr, lw) || IsGridPath(r, TVisualForm::vfVertLine, rr, lw)) &&
           std::fabs(qr.Top - rr.Top) < 0.1 && std::fabs(qr.Bottom - rr.Bottom) < 0.1) {
      if (std::fabs(rr.Left - qr.Right) < 0.1)
        rightFound = !rightFound;
      else if (std::fabs(rr.Right - qr.Left) < 0.1)
        leftFound = !leftFound;
      else
        break;
      u = UnionPdfRect(u, rr);
      if (leftFound == rightFound) {
        steps = leftFound ? 2 : -1;
        break;
      }
      steps = 1;
      if (J < 2) break;
      r = FPathList->GetPath(J - 2);
      if (r->FPathType != TPathType::ptFill || !r->SameColor(C) || q->GetZOrder() - r->GetMaxZOrder() != 2) break;
    }
  }
  if (steps == -1) return -1;
  TPdfShapes shapes;
  PdfRectToShapes(u, shapes);
  FPathList->GetPath(J - steps)->UpdateShapes(shapes, true);
  return steps;
}

void TTableLineBuilderPath::MergeNestedFillRectsWithBorder() {
  FPathList->SortZOrder();
  const int32_t count = FPathList->GetCount();
  std::vector<bool> flags(static_cast<size_t>(count), false);
  std::vector<TColor> handled;
  for (int32_t i = count - 1; i >= 1; --i) {
    TPdfPath* p = FPathList->GetPath(i);
    if (flags[static_cast<size_t>(i)] || p->FPathType != TPathType::ptFill) continue;
    const TColor c = p->FFill.FColor.RGB;
    if (!FillRectsNewColour(handled, c)) continue;
    for (int32_t j = i; j >= 1; --j) {
      if (flags[static_cast<size_t>(j)] || flags[static_cast<size_t>(j) - 1]) continue;
      const int32_t steps = MergeRectWithBorderAt(j, c);
      if (steps == -1) continue;
      // With j = 7 and two steps, 7 and 6 are flagged, 5 survives with the joined shape and the
      // scan goes on at 4.
      for (int32_t f = j; f > j - steps; --f) flags[static_cast<size_t>(f)] = true;
      j -= steps;
    }
  }
  // Deleting from the end keeps the flags aligned with the remaining indices.
  for (int32_t i = count - 1; i >= 0; --i)
    if (flags[static_cast<size_t>(i)]) FPathList->DeleteItem(i);
}

}  // namespace vl
