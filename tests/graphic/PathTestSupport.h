/*
 * Makes shapes and finished path items from plain coordinates, so tests can check path logic
 * without a PDF or a list. The shape builders return values that can be combined freely. PathState
 * supplies the paint attributes with both colours at 0, and MakePath joins shapes and state into a
 * path that the caller owns.
 */
#pragma once
// Builders for path items: lines, Beziers, rectangles and paths made from them.
#include <initializer_list>
#include <memory>

#include "graphic/Graphic.PathList.h"

namespace vl::test {

inline TPdfShape LineShape(double x1, double y1, double x2, double y2) {
  // The end goes into the last of the four points, as for a Bezier, and the two control points
  // stay empty.
  return {TPdfLineType::ltLine, {x1, y1}, {}, {}, {x2, y2}};
}

inline TPdfShape BezierShape(TPdfPoint p0, TPdfPoint p1, TPdfPoint p2, TPdfPoint p3) {
  return {TPdfLineType::ltBezier, p0, p1, p2, p3};
}

// Lines through the points, with a closing line on request.
inline TPdfShapes Polyline(std::initializer_list<TPdfPoint> points, bool close = false) {
  TPdfShapes shapes;
  const TPdfPoint* prev = nullptr;
  for (const TPdfPoint& p : points) {
    // The first point only sets prev, so n points give n - 1 lines and a single point gives none.
    if (prev) shapes.push_back(LineShape(prev->X, prev->Y, p.X, p.Y));
    prev = &p;
  }
  // Closing needs at least one point, as prev is null for an empty list. Three points give three
  // lines; repeating the first point at the end would add a line of no length.
  if (close) shapes.push_back(LineShape(prev->X, prev->Y, points.begin()->X, points.begin()->Y));
  return shapes;
}

inline TPdfShapes RectShapes(double l, double t, double r, double b) {
  TPdfShapes shapes;
  PdfRectToShapes({l, t, r, b}, shapes);
  return shapes;
}

// Four Beziers around (cx, cy) with half axes rx and ry.
inline TPdfShapes EllipseShapes(double cx, double cy, double rx, double ry) {
  const double k = 0.5523;
  // Each curve starts where the one before ends, and the last returns to (cx + rx, cy), so the
  // outline is closed. With both half axes 10, the control points lie 5.523 from the axes.
  return {BezierShape({cx + rx, cy}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry}),
          BezierShape({cx, cy + ry}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy}),
          BezierShape({cx - rx, cy}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry}),
          BezierShape({cx, cy - ry}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy})};
}

inline TPdfPathState PathState(TPathType type, double lineWidth = 1.0,
                               TOutlineJoinStyle join = TOutlineJoinStyle::ojsMiterJoin) {
  TPdfPathState state;
  state.FPathType = type;
  state.FLineWidth = lineWidth;
  state.FLineJoinStyle = join;
  state.FStrokeColor.RGB = 0;
  state.FFillColor.RGB = 0;
  return state;
}

inline std::unique_ptr<TPdfPath> MakePath(const TPdfShapes& shapes, TPathType type, double lineWidth = 1.0,
                                          bool closed = false,
                                          TOutlineJoinStyle join = TOutlineJoinStyle::ojsMiterJoin) {
  auto path = std::make_unique<TPdfPath>(type);
  // The type and the closed flag are each passed twice and must agree: the type to the constructor
  // and in the state, the flag to Initialize and to UpdateShapes.
  path->Initialize(PathState(type, lineWidth, join), 0, nullptr, nullptr, nullptr, closed);
  path->UpdateShapes(shapes, closed);
  return path;
}

}  // namespace vl::test
