#pragma once
// The stretches of a stroked piece that run inside a clip outline, and the part of a shape between two
// parameters.
#include "platform/PdfGraphic.h"

namespace vl {

// The part from T1 to T2, running in that direction; a curve's part follows the curve exactly.
TPdfShape GetShapePart(const TPdfShape& Shape, double T1, double T2);

// Appends at most one sub-path: every inside stretch of Path in walking order, the stretches not
// joined to each other. Points and Inside come from GetPathIntersections.
void ClipPathStroke(const TPdfShapes& Path, const TPdfShapes& Clip, const TPdfInterceptPoints& Points, bool Inside,
                    TPdfShapesList& Result);

}  // namespace vl
