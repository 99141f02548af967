#pragma once
// The points where two shape lists meet, with their positions on both lists, and the reduction of
// points at shape ends to one point per vertex at which the lists cross.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/PdfGraphic.h"
#include "raster/RasterLib_PolygonRuns.h"

namespace vl {

class IPdfProgress;

// A shape list with what every intersection asks of it: the box of each shape and of the whole list
// (GetShapeBounds, GetShapesBounds) and its polygon (ShapesToPoints). A clip is measured once and
// meets every path drawn under it.
class TMeasuredShapes {
 public:
  TMeasuredShapes() = default;
  explicit TMeasuredShapes(TPdfShapes AShapes);

  // Shapes in runs of this many: a run whose box is away from a point or box holds no shape near it.
  static constexpr size_t kShapesPerRun = 32;

  // The polygon and its runs, made on first use: most pieces of a drawn path never act as a clip.
  const TPdfPoints& GetPolygon() const;
  const TPolygonRuns<TPdfPoint>& GetPolygonRuns() const;

  TPdfShapes Shapes;
  std::vector<TPdfRect> ShapeBoxes;
  std::vector<TPdfRect> RunBoxes;  // of shapes kShapesPerRun * i onward; none for a short list
  TPdfRect Box;
  bool IsRect = false;  // IsRectIgnoringPoints

 private:
  struct TOutline {
    TPdfPoints Polygon;
    TPolygonRuns<TPdfPoint> Runs;
  };
  const TOutline& Outline() const;
  mutable std::optional<TOutline> FOutline;
};

// Modes of GetShapesIntersections: how points at shape ends are treated.
constexpr uint8_t kShapeIntersectInterior = 0;  // not reported: proper crossings only
constexpr uint8_t kShapeIntersectAll = 1;       // reported like any other point
constexpr uint8_t kShapeIntersectClipping = 2;  // reduced to one point per crossing vertex

// Both rectangles widened by Slack share a point on each axis.
bool RectsOverlapWithSlack(const TPdfRect& A, const TPdfRect& B, double Slack);

// Parallel segments on one line whose extents overlap on both axes.
bool SegmentsOverlapCollinear(const TPdfPoint& P1, const TPdfPoint& P2, const TPdfPoint& Q1, const TPdfPoint& Q2);

// PosOne lies on Shapes1, PosTwo on Shapes2. A cancelled Progress ends the search with the points found.
void GetShapesIntersections(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, uint8_t Mode,
                            TPdfInterceptPoints& Points);
void GetShapesIntersections(const TMeasuredShapes& Shapes1, const TMeasuredShapes& Shapes2, uint8_t Mode,
                            TPdfInterceptPoints& Points, IPdfProgress* Progress = nullptr);
// The points where two shapes meet, both Index fields 0; Box1 and Box2 are the shapes' boxes.
// Identical shapes meet at the first one's start and end.
bool ExistsShapeIntersectPoint(const TPdfShape& Shape1, const TPdfShape& Shape2, const TPdfRect& Box1,
                               const TPdfRect& Box2, bool IncludeEnds, TPdfInterceptPoints& Points);
bool PointAtShapeBounds(const TPdfPoint& Point, const TPdfShape& Shape1, const TPdfShape& Shape2);

// Points are intersections at shape ends of Shapes1 with Shapes2; what is left of them is sorted along
// Shapes1 and holds one point per vertex at which the two lists cross.
void CheckBoundIntercepts(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, TPdfInterceptPoints& Points);
// The same with the polygon of Shapes2 given.
void CheckBoundIntercepts(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, const TPdfPoints& Polygon2,
                          TPdfInterceptPoints& Points);
// The point of a curve at parameter T, also beyond 0..1.
TPdfPoint GetBezierPoint(const TPdfShape& Shape, double T);
// The direction of a shape at parameter T: a line itself, a curve's chord from T - 0.1 to T + 0.1.
void GetLineFromShape(const TPdfShape& Shape, TPdfLine& Line, double T);

}  // namespace vl
