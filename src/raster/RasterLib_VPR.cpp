#include "RasterLib_VPR.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include "RasterLib_LowLevel.h"
#include "RasterLib_VectorUtils.h"

namespace vl {

namespace {
namespace vpr {

// Every conversion of the fill floors: the thread rounds toward minus infinity until the fill ends.
class TRoundDownGuard {
 public:
  TRoundDownGuard() : FPrevious(std::fegetround()) { std::fesetround(FE_DOWNWARD); }
  ~TRoundDownGuard() { std::fesetround(FPrevious); }
  TRoundDownGuard(const TRoundDownGuard&) = delete;
  TRoundDownGuard& operator=(const TRoundDownGuard&) = delete;

 private:
  int FPrevious;
};

inline void AddPiece(TScanLines& ScanLines, int32_t Y, float X1, float Y1, float X2, float Y2) {
  TScanLine& line = ScanLines.Lines[static_cast<size_t>(Y - ScanLines.Lines[0].Y)];
  line.Segments[line.Count++] = {{X1, Y1}, {X2, Y2}};
}

// A contour with a coordinate that is not finite has no area to fill; it is left out.
TArrayOfFloatPoint ClippedContour(const TArrayOfFloatPoint& Points, const TFloatRect& ClipRect) {
  for (const TFloatPoint& p : Points)
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return {};
  return ClosePolygon(ClipPolygon(Points, ClipRect));
}

void RenderScanline(TScanLine& ScanLine, const TRenderSpanEvent& RenderProc, int32_t CX2, int32_t CX1,
                    float* Values) {
  if (ScanLine.Count <= 0) return;
  TCoverageSpan span;
  ExtractSingleSpan(ScanLine, span, Values);
  if (span.X1 < CX1) span.X1 = CX1;
  if (span.X2 > CX2) span.X2 = CX2;
  if (span.X2 < span.X1) return;
  RenderProc(span, ScanLine.Y);
  FillLongword(&Values[span.X1], span.X2 - span.X1 + 1, 0);
}

// The buffers of a thread's fills, kept between fills: a shading sends thousands of small ones. A
// large fill's room is given back.
struct TFillBuffers {
  static constexpr size_t kKeptRoom = size_t{1} << 16;
  void Release() {
    InUse = false;
    if (ScanLines.Pieces.capacity() > kKeptRoom || ScanLines.Lines.capacity() > kKeptRoom ||
        Coverage.capacity() > kKeptRoom)
      *this = TFillBuffers();
  }
  TScanLines ScanLines;
  std::vector<float> Coverage;
  bool InUse = false;
};

// The thread's buffers, or buffers of its own for a fill that starts while another one runs.
class TFillBuffersLease {
 public:
  TFillBuffersLease() : FBuffers(Kept().InUse ? FOwn : Kept()) { FBuffers.InUse = true; }
  ~TFillBuffersLease() { FBuffers.Release(); }
  TFillBuffersLease(const TFillBuffersLease&) = delete;
  TFillBuffersLease& operator=(const TFillBuffersLease&) = delete;
  TFillBuffers& operator*() { return FBuffers; }

 private:
  static TFillBuffers& Kept() {
    thread_local TFillBuffers buffers;
    return buffers;
  }
  TFillBuffers FOwn;
  TFillBuffers& FBuffers;
};

}  // namespace vpr
}  // namespace

void CumSum(float* Values, int32_t Count) {
  float sum = 0;
  for (int32_t i = 0; i < Count; ++i) Values[i] = sum += Values[i];
}

// Each row gets room for one piece of every edge that reaches it. The contours enter last first,
// the order in which the pieces were always summed.
void BuildScanLines(const TArrayOfArrayOfFloatPoint& Contours, TScanLines& ScanLines) {
  ScanLines.Lines.clear();
  ScanLines.Pieces.clear();
  int32_t yMin = INT32_MAX, yMax = INT32_MIN;
  for (const TArrayOfFloatPoint& points : Contours) {
    if (points.size() < 3) continue;
    for (const TFloatPoint& p : points) {
      const int32_t y = Round(p.Y);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  if (yMin > yMax) return;
  const size_t length = static_cast<size_t>(int64_t{yMax} - yMin + 2);
  std::vector<int32_t>& counts = ScanLines.EdgesStarting;
  counts.assign(length + 1, 0);
  for (const TArrayOfFloatPoint& points : Contours) {
    if (points.size() < 3) continue;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const size_t ya = static_cast<size_t>(Round(points[i].Y) - yMin);
      const size_t yb = static_cast<size_t>(Round(points[i + 1].Y) - yMin);
      ++counts[std::min(ya, yb)];
      --counts[std::max(ya, yb) + 1];
    }
  }
  size_t total = 0;
  int32_t running = 0;
  for (size_t i = 0; i < length; ++i) total += static_cast<size_t>(running += counts[i]);
  ScanLines.Pieces.resize(total);
  ScanLines.Lines.resize(length);
  running = 0;
  for (size_t i = 0, offset = 0; i < length; ++i) {
    ScanLines.Lines[i].Segments = ScanLines.Pieces.data() + offset;
    ScanLines.Lines[i].Y = yMin + static_cast<int32_t>(i);
    offset += static_cast<size_t>(running += counts[i]);
  }
  for (auto contour = Contours.rbegin(); contour != Contours.rend(); ++contour) {
    if (contour->size() < 3) continue;
    for (size_t i = 0; i + 1 < contour->size(); ++i) DivideSegment((*contour)[i], (*contour)[i + 1], ScanLines);
  }
}

void DivideSegment(const TFloatPoint& P1, const TFloatPoint& P2, TScanLines& ScanLines) {
  const int32_t y1 = Round(P1.Y), y2 = Round(P2.Y);
  if (y1 == y2) {
    const float fy1 = P1.Y - y1, fy2 = P2.Y - y1;
    if (fy1 != 0 || fy2 != 0) vpr::AddPiece(ScanLines, y1, P1.X, fy1, P2.X, fy2);
    return;
  }
  const float k = (P2.X - P1.X) / (P2.Y - P1.Y);
  if (y1 < y2) {
    float x = P1.X + k * (y1 + 1 - P1.Y);
    vpr::AddPiece(ScanLines, y1, P1.X, P1.Y - y1, x, 1);
    for (int32_t y = y1 + 1; y < y2; ++y) {
      vpr::AddPiece(ScanLines, y, x, 0, x + k, 1);
      x += k;
    }
    const float fy2 = P2.Y - y2;
    if (fy2 != 0) vpr::AddPiece(ScanLines, y2, x, 0, P2.X, fy2);
    return;
  }
  float x = P1.X + k * (y1 - P1.Y);
  const float fy1 = P1.Y - y1;
  if (fy1 != 0) vpr::AddPiece(ScanLines, y1, P1.X, fy1, x, 0);
  for (int32_t y = y1 - 1; y > y2; --y) {
    vpr::AddPiece(ScanLines, y, x, 1, x - k, 0);
    x -= k;
  }
  vpr::AddPiece(ScanLines, y2, x, 1, P2.X, P2.Y - y2);
}

void ExtractSingleSpan(const TScanLine& ScanLine, TCoverageSpan& Span, float* Values) {
  int32_t x1 = INT32_MAX, x2 = INT32_MIN;
  const auto crossing = [&](const TFloatPoint& p, bool isEnd) {
    int32_t c = Round(p.X);
    x1 = std::min(x1, c);
    if (p.Y == 1) {
      const float f = p.X - c;
      const float sign = isEnd ? 1.0f : -1.0f;
      Values[c] += sign * (1 - f);
      Values[c + 1] += sign * f;
      ++c;
    }
    x2 = std::max(x2, c);
  };
  for (int32_t i = 0; i < ScanLine.Count; ++i) {
    crossing(ScanLine.Segments[i].P1, false);
    crossing(ScanLine.Segments[i].P2, true);
  }
  CumSum(&Values[x1], x2 - x1 + 1);
  for (int32_t i = 0; i < ScanLine.Count; ++i)
    IntegrateSegment(ScanLine.Segments[i].P1, ScanLine.Segments[i].P2,
                     Values);
  Span.X1 = x1;
  Span.X2 = x2;
  Span.Values = &Values[x1];
}

void IntegrateSegment(const TFloatPoint& P1, const TFloatPoint& P2, float* Values) {
  const int32_t c1 = Round(P1.X), c2 = Round(P2.X);
  if (c1 == c2) {
    Values[c1] += (P2.X - P1.X) * 0.5f * (P1.Y + P2.Y);
    return;
  }
  const float b = P1.X - c1, e = P2.X - c2;
  const float g = (P2.Y - P1.Y) / (P2.X - P1.X);
  if (c1 < c2) {
    const float w = 1 - b;
    float h = P1.Y + w * g;
    Values[c1] += (P1.Y + h) * 0.5f * w;
    for (int32_t c = c1 + 1; c < c2; ++c) {
      Values[c] += h + 0.5f * g;
      h += g;
    }
    Values[c2] += (h + P2.Y) * 0.5f * e;
    return;
  }
  const float w = b;
  float h = P1.Y - w * g;
  Values[c1] -= (P1.Y + h) * 0.5f * w;
  for (int32_t c = c1 - 1; c > c2; --c) {
    Values[c] -= h - 0.5f * g;
    h -= g;
  }
  Values[c2] -= (h + P2.Y) * 0.5f * (1 - e);
}

void RenderPolyPolygon(const TArrayOfArrayOfFloatPoint& Points, const TFloatRect& ClipRect,
                       const TRenderSpanEvent& RenderProc) {
  if (Points.empty()) return;
  vpr::TRoundDownGuard roundDown;
  TArrayOfArrayOfFloatPoint contours;
  contours.reserve(Points.size());
  for (const TArrayOfFloatPoint& points : Points) contours.push_back(vpr::ClippedContour(points, ClipRect));
  vpr::TFillBuffersLease lease;
  TScanLines& scanLines = (*lease).ScanLines;
  BuildScanLines(contours, scanLines);
  const int32_t cx1 = Round(ClipRect.Left);
  const int32_t cx2 = Round(std::ceil(ClipRect.Right)) - 1;
  if (int64_t{cx2} - cx1 + 4 <= 0) return;
  // Coverage is summed only in the columns the segments reach and the one after each; rounding keeps
  // the order, so the extreme columns are those of the extreme coordinates.
  float left = std::numeric_limits<float>::infinity(), right = -left;
  for (const TScanLine& line : scanLines.Lines)
    for (int32_t i = 0; i < line.Count; ++i) {
      const TLineSegment& segment = line.Segments[i];
      left = std::min({left, segment.P1.X, segment.P2.X});
      right = std::max({right, segment.P1.X, segment.P2.X});
    }
  if (left > right) return;
  const int32_t first = Round(left), last = Round(right);
  std::vector<float>& buffer = (*lease).Coverage;
  buffer.assign(static_cast<size_t>(int64_t{last} - first + 4), 0.0f);
  float* values = buffer.data() + 1 - first;
  for (TScanLine& line : scanLines.Lines) vpr::RenderScanline(line, RenderProc, cx2, cx1, values);
}

void RenderPolygon(const TArrayOfFloatPoint& Points, const TFloatRect& ClipRect, const TRenderSpanEvent& RenderProc) {
  RenderPolyPolygon(TArrayOfArrayOfFloatPoint{Points}, ClipRect, RenderProc);
}

}  // namespace vl
