/*
 * Finds where a path crosses a clip outline and tells which side of it the path lies on. With
 * crossings, Inside describes only the start of the path; without any, it speaks for the whole
 * path. Empty input and a cancelled run return early with Inside unchanged, so callers have to
 * give it a value first.
 */
#include "Graphic.PathIntersect.h"

#include <algorithm>
#include <cmath>

#include "Graphic.Path.h"
#include "Graphic.PointInPolygon.h"
#include "Graphic.ShapeIntersect.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

constexpr double kPiOnOutline = 1e-6;
constexpr double kPiBoxSlack = 0.01;

bool PiNear(double a, double b) { return std::fabs(a - b) <= kPiOnOutline; }

bool PiBoxWithin(const TPdfRect& inner, const TPdfRect& outer) {
  return inner.Left >= outer.Left - kPiBoxSlack && inner.Top >= outer.Top - kPiBoxSlack &&
         inner.Right <= outer.Right + kPiBoxSlack && inner.Bottom <= outer.Bottom + kPiBoxSlack;
}

// Only vertices and axis-parallel edges are recognised.
bool PiStartOnOutline(const TPdfPoint& s, const TPdfPoints& poly) {
  if (poly.empty()) return false;
  if (IsSamePoint(s, poly[0], kPiOnOutline)) return true;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    const TPdfPoint &a = poly[i], &b = poly[i + 1];
    if (IsSamePoint(b, s, kPiOnOutline)) return true;
    // The comparison holds when s lies between the ends, whichever way the edge runs. For an edge
    // from x 0 to 10, s at 4 gives true on both sides and matches; at 12 it gives false and true
    // and does not.
    if (PiNear(b.Y, s.Y) && PiNear(a.Y, s.Y) && (b.X > s.X) == (a.X < s.X)) return true;
    if (!PiNear(b.Y, s.Y) && PiNear(b.X, s.X) && PiNear(a.X, s.X) && (b.Y > s.Y) == (a.Y < s.Y)) return true;
  }
  return false;
}

}  // namespace

void GetPathIntersections(const TPdfShapes& Path, const TPdfShapes& Clip, TPdfInterceptPoints& Points, bool& Inside) {
  Points.clear();
  if (Path.empty() || Clip.empty()) return;
  GetPathIntersections(TMeasuredShapes(Path), TMeasuredShapes(Clip), Points, Inside);
}

void GetPathIntersections(const TMeasuredShapes& Path, const TMeasuredShapes& Clip, TPdfInterceptPoints& Points,
                          bool& Inside, IPdfProgress* Progress) {
  Points.clear();
  if (Path.Shapes.empty() || Clip.Shapes.empty()) return;
  GetShapesIntersections(Path, Clip, kShapeIntersectClipping, Points, Progress);
  if (Progress && Progress->GetAborted()) return;
  const TPdfPoints& poly = Clip.GetPolygon();
  if (Points.empty()) {
    const TPdfRect& box = Path.Box;
    const TPdfPoint centre{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    // The centre alone is not enough: a path box from 0 to 100 around a clip from 40 to 60 also
    // has its centre inside, and the box test rules it out.
    Inside = PiBoxWithin(box, Clip.Box) && PtInPolygonEvenOdd(centre, poly, Clip.GetPolygonRuns());
    return;
  }
  const TPdfPoint& start = Path.Shapes.front().StartPoint;
  if (!PiStartOnOutline(start, poly)) {
    Inside = PtInPolygon(start, poly, Clip.GetPolygonRuns());
    return;
  }
  // The start on the outline says nothing: wind back from the end of the first shape.
  const auto onFirstShape =
      std::count_if(Points.begin(), Points.end(), [](const TPdfInterceptPoint& p) { return p.PosOne.Index == 0; });
  // Each crossing changes sides, so an odd number flips the answer: with the first shape's end
  // inside and one crossing on that shape, true != true gives false, and the start was outside.
  Inside = PtInPolygon(Path.Shapes.front().EndPoint, poly, Clip.GetPolygonRuns()) != (onFirstShape % 2 == 1);
}

}  // namespace vl
