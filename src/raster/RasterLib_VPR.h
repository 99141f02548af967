#pragma once
// Exact-area coverage rasteriser for float polygons: every pixel receives the signed area the edges
// enclose in it.
#include <functional>
#include <vector>

#include "RasterLib.h"

namespace vl {

// One piece of an edge inside one pixel row: X absolute, Y from 0 (row top) to 1 (row bottom).
struct TLineSegment {
  TFloatPoint P1;
  TFloatPoint P2;
};

struct TScanLine {
  TLineSegment* Segments = nullptr;  // Count pieces, later contours' pieces first
  int32_t Count = 0;
  int32_t Y = 0;
};

// The pixel rows of a fill from the top; the rows' pieces lie in one buffer. Kept from fill to fill,
// the buffers keep their room.
struct TScanLines {
  std::vector<TScanLine> Lines;
  std::vector<TLineSegment> Pieces;
  std::vector<int32_t> EdgesStarting;  // per row, less those that ended before it
};

// Values[0] belongs to column X1; X2 is inclusive.
struct TCoverageSpan {
  int32_t X1 = 0;
  int32_t X2 = 0;
  float* Values = nullptr;
};

using TRenderSpanEvent = std::function<void(const TCoverageSpan& Span, int32_t DstY)>;

// Runs under round-toward-minus-infinity; the thread's previous mode is restored on every exit.
void RenderPolyPolygon(const TArrayOfArrayOfFloatPoint& Points, const TFloatRect& ClipRect,
                       const TRenderSpanEvent& RenderProc);
void RenderPolygon(const TArrayOfFloatPoint& Points, const TFloatRect& ClipRect, const TRenderSpanEvent& RenderProc);

void BuildScanLines(const TArrayOfArrayOfFloatPoint& Contours, TScanLines& ScanLines);
void DivideSegment(const TFloatPoint& P1, const TFloatPoint& P2, TScanLines& ScanLines);
void ExtractSingleSpan(const TScanLine& ScanLine, TCoverageSpan& Span, float* Values);
void IntegrateSegment(const TFloatPoint& P1, const TFloatPoint& P2, float* Values);
void CumSum(float* Values, int32_t Count);

}  // namespace vl
