#pragma once
// Rectangles transformed by a PDF matrix.
#include <cstdint>

#include "KV_GraphicTypes.h"

namespace vl {

// The normalised bounding box of the four corners mapped by the matrix, in single precision.
TPdfRect TransformPdfRect(const TPdfRect& rect, const TCTM& matrix);
// The same for bounds read as Left, Top, Right, Bottom.
TBounds TransformBounds(const TBounds& bounds, const TCTM& matrix);
// Left <= Right and Top <= Bottom, by swapping.
TPdfRect NormalizeRect(const TPdfRect& rect);
// A whole angle in degrees, into 0..359.
int32_t NormalizeAngle(int32_t angle);

}  // namespace vl
