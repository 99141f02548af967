#pragma once
// Operations on points and polylines: conversions, distances and angles, bounds, rotation, Bézier and
// ellipse flattening, gradients and dash patterns.
#include "RasterLib.h"

namespace vl {

class TBitmap32;

TArrayOfFloatPoint AFixedToAFloat(const TArrayOfFixedPoint& pts);
TArrayOfFixedPoint AFloatToAFixed(const TArrayOfFloatPoint& pts);
bool IsDuplicatePoint(const TFixedPoint& P1, const TFixedPoint& P2);
bool IsDuplicatePoint(const TFloatPoint& P1, const TFloatPoint& P2);
// Every side closer than 0.001.
bool IsDuplicateRect(const TFloatRect& R1, const TFloatRect& R2);
bool NearlyMatch(float tolerance, float a, float b);
void OffsetPoint(TFloatPoint& Pt, float dx, float dy);
void OffsetPoint(TFixedPoint& Pt, float dx, float dy);
TArrayOfFixedPoint ReversePoints(const TArrayOfFixedPoint& pts);
TFixedPoint MidPoint(const TFixedPoint& P1, const TFixedPoint& P2);

float SquaredDistBetweenPoints(const TFixedPoint& P1, const TFixedPoint& P2);
float DistBetweenPoints(const TFixedPoint& P1, const TFixedPoint& P2);
TFloatPoint GetUnitNormal(const TFixedPoint& P1, const TFixedPoint& P2);
// Y pointing up, 0 .. 2 pi.
float GetAngleOfPt2FromPt1(const TFixedPoint& P1, const TFixedPoint& P2);
TFixedPoint GetPointAtAngleFromPoint(const TFixedPoint& P, float angle, float dist);
TFloatPoint ClosestPointOnLine(const TFloatPoint& Pt, const TFloatPoint& L1, const TFloatPoint& L2, bool ClampToSegment);
float DistOfPointFromLine(const TFloatPoint& Pt, const TFloatPoint& L1, const TFloatPoint& L2, bool ClampToSegment);
float DistOfPointFromLine(const TFixedPoint& Pt, const TFixedPoint& L1, const TFixedPoint& L2, bool ClampToSegment);
bool PtInPolygon(const TFixedPoint& Pt, const TArrayOfFixedPoint& pts);
bool IsClockwise(const TArrayOfFixedPoint& pts);
TArrayOfFixedPoint RotatePoints(const TArrayOfFixedPoint& pts, const TFixedPoint& origin, float radians);

TFixedRect GetBoundsFixedRect(const TArrayOfFixedPoint& pts);
TRect GetBoundsRect(const TArrayOfFixedPoint& pts);

// A cubic Bézier chain (P0, then three points per segment) flattened to a polyline.
TArrayOfFixedPoint GetCBezierPoints(const TArrayOfFixedPoint& pts);
TArrayOfFixedPoint GetEllipsePoints(const TFloatRect& Rect);
TColor32 GradientColor(TColor32 C1, TColor32 C2, float t);
TColor32 GetColor(const TArrayOfColor32& colors, float t);
// Even entries are drawn, odd ones are gaps. An empty pattern, or one whose entries sum to 0 or less,
// gives the input as one polyline.
TArrayOfArrayOfFixedPoint BuildDashedLine(const TArrayOfFixedPoint& pts, const std::vector<float>& dashArray,
                                          float dashOffset);
void SimpleLine(TBitmap32& bitmap, const TArrayOfFixedPoint& pts, bool closed, TColor32 color);
void SimpleLine(TBitmap32& bitmap, const TArrayOfArrayOfFixedPoint& pts, bool closed, TColor32 color);

}  // namespace vl
