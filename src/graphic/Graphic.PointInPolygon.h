#pragma once
// Whether a point lies inside a closed polygon (the edge from the last point back to the first
// closes it), by winding number and by a horizontal ray.
#include "platform/ExportTypes.h"

namespace vl {

// The winding number around Point is odd; fewer than three points give false.
bool PtInPolygon(const TPdfPoint& Point, const TPdfPoints& Polygon);
// Crossings on both sides of Point are odd; a point on the outline counts as outside.
bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon);

}  // namespace vl
