#pragma once
// The outlines of the overlap of a filled piece with a clip outline, traced by a walk that changes
// between the two outlines at their crossings.
#include "platform/PdfGraphic.h"

namespace vl {

// Appends one closed sub-path per outline traced. Points and Inside come from GetPathIntersections;
// Path is a closed outline.
void ClipPathFill(const TPdfShapes& Path, const TPdfShapes& Clip, const TPdfInterceptPoints& Points, bool Inside,
                  TPdfShapesList& Result);

}  // namespace vl
