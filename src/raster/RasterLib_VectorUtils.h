#pragma once
// Rounding, closing, clipping, scaling and transformation of float polygons.
#include "RasterLib.h"

namespace vl {

class TTransformation;

// By the current rounding mode of the thread.
int32_t _Round(float& X);
int32_t Round(float X);
TArrayOfFloatPoint ClosePolygon(const TArrayOfFloatPoint& Points);
// Sutherland-Hodgman against each side of the rectangle.
TArrayOfFloatPoint ClipPolygon(const TArrayOfFloatPoint& Points, const TFloatRect& ClipRect);
TArrayOfFloatPoint ScalePolygon(const TArrayOfFloatPoint& Points, float Sx, float Sy);
TArrayOfArrayOfFloatPoint ScalePolyPolygon(const TArrayOfArrayOfFloatPoint& Points, float Sx, float Sy);
// The transformation must already be prepared.
TArrayOfFloatPoint TransformPolygon(const TArrayOfFloatPoint& Points, TTransformation& Transformation);
TArrayOfArrayOfFloatPoint TransformPolyPolygon(const TArrayOfArrayOfFloatPoint& Points, TTransformation& Transformation);

}  // namespace vl
