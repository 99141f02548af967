/*
 * Settles clipping without the general algorithm where comparing bounds is enough, because the
 * path or the clip is an axis-parallel rectangle. Both ClipShapesRect overloads clear the result,
 * reject pairs without a rectangle and pass the bounds to one shared routine, which either fills
 * the result or leaves the pair open. CoincidentPath separately handles a straight line that lies
 * on a clip edge or close beside a parallel one, and shortens it to that edge.
 */
#include "Graphic.RectClip.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Graphic.Path.h"
#include "Graphic.ShapeIntersect.h"

namespace vl {

namespace {

constexpr double kRcSideSlack = 0.01;

bool RcAgree(double a, double b) { return std::fabs(a - b) <= kRcSideSlack; }

TPdfRect RcOrdered(const TPdfRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

bool RcSameBounds(const TPdfRect& a, const TPdfRect& b) {
  const TPdfRect x = RcOrdered(a), y = RcOrdered(b);
  return RcAgree(x.Left, y.Left) && RcAgree(x.Top, y.Top) && RcAgree(x.Right, y.Right) && RcAgree(x.Bottom, y.Bottom);
}

// Reversing the order alone would break the chain, so each shape swaps its ends and control points
// as well: A to B, B to C becomes C to B, B to A.
TPdfShapes RcReversedPath(const TPdfShapes& shapes) {
  TPdfShapes reversed(shapes.rbegin(), shapes.rend());
  for (TPdfShape& s : reversed) {
    std::swap(s.StartPoint, s.EndPoint);
    std::swap(s.StartCtrlPoint, s.EndCtrlPoint);
  }
  return reversed;
}

// The result runs in the drawn path's direction.
void RcOrientLike(const TPdfShapes& path, TPdfShapes& shapes) {
  if (GetPathDirection(path) != GetPathDirection(shapes)) shapes = RcReversedPath(shapes);
}

// Clips rp to rc side by side; false when a side changed.
bool RcClipSides(TPdfRect& rp, const TPdfRect& rc) {
  bool unchanged = true;
  // A side moves only when it stands out by more than the slack: against a clip side at 10, a left
  // side at 9.995 stays and one at 9.9 becomes 10. Rectangles that do not overlap come out
  // crossed: 0 to 5 cut to 10 to 20 gives left 10 and right 5.
  auto cut = [&unchanged](double& side, double to, bool beyond) {
    if (beyond) {
      side = to;
      unchanged = false;
    }
  };
  cut(rp.Left, rc.Left, rp.Left - rc.Left < -kRcSideSlack);
  cut(rp.Top, rc.Top, rp.Top - rc.Top < -kRcSideSlack);
  cut(rp.Right, rc.Right, rp.Right - rc.Right > kRcSideSlack);
  cut(rp.Bottom, rc.Bottom, rp.Bottom - rc.Bottom > kRcSideSlack);
  return unchanged;
}

// Only straight lines count as points, since a curve that returns to its start can still enclose
// an area.
bool RcIsPoint(const TPdfShape& s) {
  return s.LineType == TPdfLineType::ltLine && IsSamePoint(s.StartPoint, s.EndPoint, 1e-6);
}

// --- coincident lines

// A crossing or touch, ends included; parallel segments meet only when collinear and overlapping.
bool CpMeets(const TPdfPoint& p1, const TPdfPoint& p2, const TPdfPoint& q1, const TPdfPoint& q2, bool& collinear) {
  collinear = SegmentsOverlapCollinear(p1, p2, q1, q2);
  TPdfInterceptPoint hit;
  return collinear || IntersectSegments(p1, p2, q1, q2, true, hit);
}

// The angles are compared exactly, without tolerance; 180 degrees apart means the same line drawn
// the other way.
bool CpSameOrOppositeAngle(const TPdfShape& a, const TPdfShape& b) {
  const double angleA = GetLineDirection(a), angleB = GetLineDirection(b);
  return angleA == angleB || std::fabs(angleA - angleB) == 180;
}

void CpCutToEdge(TPdfShape& line, const TPdfRect& edge, bool bothAxes) {
  TPdfPoint& p1 = line.StartPoint;
  TPdfPoint& p2 = line.EndPoint;
  // The lower end is always passed first and the references write back in place, so the line keeps
  // its direction: X from 50 to 10, cut to 20 to 40, becomes 40 to 20.
  auto reduce = [](double& a, double& b, double lo, double hi) {
    if (a <= b)
      ReduceLineXOrY(a, b, lo, hi);
    else
      ReduceLineXOrY(b, a, lo, hi);
  };
  reduce(p1.X, p2.X, edge.Left, edge.Right);
  if (bothAxes) reduce(p1.Y, p2.Y, edge.Top, edge.Bottom);
  line = {TPdfLineType::ltLine, p1, {}, {}, p2};
}

}  // namespace

bool IsRectIgnoringPoints(const TPdfShapes& Shapes) {
  auto isSide = [](const TPdfShape& s) { return !RcIsPoint(s); };
  // Exactly four real sides are needed; the copy without points is made only when there are points
  // to drop.
  if (std::count_if(Shapes.begin(), Shapes.end(), isSide) != 4) return false;
  if (Shapes.size() == 4) return ShapesIsRect(Shapes, 0.01);
  TPdfShapes sides;
  std::copy_if(Shapes.begin(), Shapes.end(), std::back_inserter(sides), isSide);
  return ShapesIsRect(sides, 0.01);
}

namespace {

// rp and rc: the bounds of Path and Clip, one of which is a rectangle.
bool RcClipShapesRect(const TPdfShapes& Path, bool pathIsRect, TPdfRect rp, const TPdfShapes& Clip, bool clipIsRect,
                      const TPdfRect& rc, TPathType PathType, TPdfShapes& Shapes) {
  if (pathIsRect && clipIsRect) {
    // An untouched rectangle is returned as it was drawn, with its own shapes and starting corner.
    if (RcClipSides(rp, rc)) {
      Shapes = Path;
      return true;
    }
    // Crossed sides mean that nothing is visible. The pair is still settled, with Shapes left
    // empty as the caller cleared it.
    if (rp.Top > rp.Bottom || rp.Left > rp.Right) return true;
    PdfRectToShapes(rp, Shapes);
    RcOrientLike(Path, Shapes);
    return true;
  }
  if (pathIsRect) {
    // A clip with the same bounds lies wholly within the rectangle, so the visible part of the
    // fill is the clip outline itself. A pure stroke shows only its own lines, so it is left to
    // the general clipping.
    if (PathType == TPathType::ptStroke || !RcSameBounds(rp, rc)) return false;
    Shapes = Clip;
    RcOrientLike(Path, Shapes);
    return true;
  }
  // Only the clip is a rectangle.
  if (!RcSameBounds(rc, UnionPdfRect(rp, rc))) return false;
  Shapes = Path;
  return true;
}

}  // namespace

bool ClipShapesRect(const TPdfShapes& Path, const TPdfShapes& Clip, TPathType PathType, TPdfShapes& Shapes) {
  // Shapes must not be the same list as Path or Clip, as it is emptied before they are read.
  Shapes.clear();
  if (Path.empty() || Clip.empty()) return false;
  const bool pathIsRect = IsRectIgnoringPoints(Path), clipIsRect = IsRectIgnoringPoints(Clip);
  if (!pathIsRect && !clipIsRect) return false;
  return RcClipShapesRect(Path, pathIsRect, GetShapesBounds(Path), Clip, clipIsRect, GetShapesBounds(Clip), PathType,
                          Shapes);
}

// Takes Box and IsRect as given, so they must match the current Shapes of each list.
bool ClipShapesRect(const TMeasuredShapes& Path, const TMeasuredShapes& Clip, TPathType PathType, TPdfShapes& Shapes) {
  Shapes.clear();
  if (Path.Shapes.empty() || Clip.Shapes.empty() || (!Path.IsRect && !Clip.IsRect)) return false;
  return RcClipShapesRect(Path.Shapes, Path.IsRect, Path.Box, Clip.Shapes, Clip.IsRect, Clip.Box, PathType, Shapes);
}

// The first edge that fits decides and later edges are not looked at. Shapes after the first stay
// as they are.
bool CoincidentPath(TPdfShapes& Path, const TPdfShapes& Clip, double HalfLineWidth) {
  if (Path.empty() || Clip.empty()) return false;
  TPdfShape line{TPdfLineType::ltLine, Path[0].StartPoint, {}, {}, Path[0].EndPoint};
  for (const TPdfShape& edge : Clip) {
    if (edge.LineType != TPdfLineType::ltLine) continue;
    bool collinear = false;
    const bool meets = CpMeets(line.StartPoint, line.EndPoint, edge.StartPoint, edge.EndPoint, collinear);
    // Only a collinear overlap counts, not a crossing that happens to lie at the origin.
    if (collinear) {
      // On a shared line, cutting both axes gives the exact overlap: (0,0) to (10,10) on an edge
      // from (4,4) to (20,20) becomes (4,4) to (10,10).
      CpCutToEdge(line, GetShapeBounds(edge), true);
      Path[0] = line;
      return true;
    }
    if (meets || HalfLineWidth == 0 || !CpSameOrOppositeAngle(line, edge)) continue;
    // A line at Y 100 from X 10 to 50 with half width 2 gets a band from 98 to 102. An edge at Y
    // 101.5 from X 0 to 30 crosses its left end, so the line is cut to X 10 to 30. Y is not cut,
    // which would shift the line onto the edge.
    TPdfRect band = GetShapeBounds(line);
    band.Top -= HalfLineWidth;
    band.Bottom += HalfLineWidth;
    bool unused = false;
    if (CpMeets(edge.StartPoint, edge.EndPoint, {band.Right, band.Top}, {band.Right, band.Bottom}, unused) ||
        CpMeets(edge.StartPoint, edge.EndPoint, {band.Left, band.Bottom}, {band.Left, band.Top}, unused)) {
      CpCutToEdge(line, GetShapeBounds(edge), false);
      Path[0] = line;
      return true;
    }
  }
  return false;
}

// Expects Lo not above Hi. The two limits apply independently, so an interval wholly outside them
// comes out with Lo above Hi.
void ReduceLineXOrY(double& Lo, double& Hi, double Min, double Max) {
  if (Lo < Min) Lo = Min;
  if (Hi > Max) Hi = Max;
}

}  // namespace vl
