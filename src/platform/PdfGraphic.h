#pragma once
// Path geometry: paths of line and cubic Bezier segments, flattening, comparison with tolerances,
// rectangle recognition, intersections of lines and curves, and the turning direction of a path.
#include <cstdint>
#include <vector>

#include "ExportTypes.h"
#include "KV_GraphicTypes.h"

namespace vl {

enum class TPdfLineType : uint8_t { ltLine, ltBezier };

// One segment; a line leaves both control points at (0, 0).
struct TPdfShape {
  TPdfLineType LineType = TPdfLineType::ltLine;
  TPdfPoint StartPoint;
  TPdfPoint StartCtrlPoint;
  TPdfPoint EndCtrlPoint;
  TPdfPoint EndPoint;
};
// One path or sub-path: each segment starts where the previous one ends.
using TPdfShapes = std::vector<TPdfShape>;

struct TPdfShapesSubPath {
  TPdfShapes Shapes;
  bool IsClosed = false;
};
using TPdfShapesList = std::vector<TPdfShapesSubPath>;
using TPdfShapesListArray = std::vector<TPdfShapesList>;

struct TPdfLine {
  TPdfPoint StartPoint;
  TPdfPoint EndPoint;
};

struct TPdfBezierPoint {
  TPdfPoint Point;
  float Value = 0;  // the curve parameter: 0 at the start, 1 at the end
};
using TPdfBezierPoints = std::vector<TPdfBezierPoint>;

struct TPdfShapePosition {
  int32_t Index = 0;  // the segment of a path
  double Value = 0;   // the parameter on that segment
};

struct TPdfInterceptPoint {
  TPdfPoint Point;
  TPdfShapePosition PosOne;  // on the first path
  TPdfShapePosition PosTwo;  // on the second path
};
using TPdfInterceptPoints = std::vector<TPdfInterceptPoint>;

// The intersection of two rectangles read as Left, Top, Right, Bottom; emptiness is not detected.
TBounds GetMinimumBounds(const TBounds& a, const TBounds& b);
void PdfRectToShapes(const TPdfRect& rect, TPdfShapes& shapes);

// A curve is passed as a shape whose four points are start, first control, second control and
// end; its LineType is not looked at.

// Flattening into a polyline whose points carry their curve parameters, in ascending order.
void BezierToPoints(const TPdfShape& curve, TPdfBezierPoints& points);
// Flattening to a precision of 0.3 / scale; points carry no parameters, the end point has Value 1.
void BezierToPoints(const TPdfShape& curve, TPdfBezierPoints& points, float scale);
void ShapesToPoints(const TPdfShapes& shapes, TPdfPoints& points);

bool IsSamePoint(const TPdfPoint& a, const TPdfPoint& b, double tolerance);
// All four points agree within tolerance * 0.01.
bool IsSameBezier(const TPdfShape& a, const TPdfShape& b, double tolerance);
bool AreSameShapes(const TPdfShapes& first, const TPdfShapes& second, double tolerance);
// Four lines joined end to start whose sides alternate between vertical and horizontal.
bool ShapesIsRect(const TPdfShapes& shapes, double tolerance);

// Orders intersections along the first path.
void SortInterceptPoints(TPdfInterceptPoints& points);
// 1 or 2: the two consecutive intersections meet at a segment boundary of the first or the second
// path; 3: at the boundaries of both; 0: neither.
int GetBoundIntercept(const TPdfInterceptPoint& i1, const TPdfInterceptPoint& i2);
// The intersection of P1P2 with Q1Q2, with the parameter on each; parallel segments never meet. A
// point at a segment end counts only with includeEnds, and then lies exactly on that end.
bool IntersectSegments(const TPdfPoint& p1, const TPdfPoint& p2, const TPdfPoint& q1, const TPdfPoint& q2,
                       bool includeEnds, TPdfInterceptPoint& hit);
// Intersections found at segment ends count only with includeEnds. Both Index fields are 0.
void GetInterceptPointLineBezier(const TPdfLine& line, const TPdfShape& curve, bool includeEnds,
                                 TPdfInterceptPoints& points);
void GetInterceptPointBezierBezier(const TPdfShape& curveOne, const TPdfShape& curveTwo, bool includeEnds,
                                   TPdfInterceptPoints& points);
// The same with the curves flattened (BezierToPoints without scale) by the caller, who meets one
// curve with many others.
void GetInterceptPointLineBezier(const TPdfLine& line, const TPdfBezierPoints& curve, bool includeEnds,
                                 TPdfInterceptPoints& points);
void GetInterceptPointBezierBezier(const TPdfBezierPoints& curveOne, const TPdfBezierPoints& curveTwo, bool includeEnds,
                                   TPdfInterceptPoints& points);

// True for fewer than three distinct points; a last point repeating the first is ignored.
bool IsClockwise(const TPdfPoints& points);
TPathDirection GetPathDirection(const TPdfShapes& shapes);

}  // namespace vl
