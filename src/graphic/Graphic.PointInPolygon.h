#pragma once
// Whether a point lies inside a closed polygon (the edge from the last point back to the first
// closes it), by winding number and by a horizontal ray.
#include "platform/ExportTypes.h"
#include "raster/RasterLib_PolygonRuns.h"

namespace vl {

// The winding number around Point is odd; fewer than three points give false.
bool PtInPolygon(const TPdfPoint& Point, const TPdfPoints& Polygon);
// Crossings on both sides of Point are odd; a point on the outline counts as outside.
bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon);
// The same answers from the edges of the runs that reach the point's row.
bool PtInPolygon(const TPdfPoint& Point, const TPdfPoints& Polygon, const TPolygonRuns<TPdfPoint>& Runs);
bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon, const TPolygonRuns<TPdfPoint>& Runs);

}  // namespace vl
