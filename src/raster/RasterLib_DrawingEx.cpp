/*
 * Cuts a line segment to a rectangle in place, using codes for where an end lies: 1 left, 2 right,
 * 4 above, 8 below, 0 inside. ClipLine first accepts or rejects by these codes, then moves the
 * ends onto the horizontal edges, tests again, and moves them onto the vertical edges.
 */
#include "RasterLib_DrawingEx.h"

#include <climits>
#include <cmath>

namespace vl {

namespace {
namespace drawingex {

struct TBounds4 {
  int32_t MinX, MinY, MaxX, MaxY;
};

int XCode(int32_t x, const TBounds4& b) { return (x < b.MinX ? 1 : 0) | (x > b.MaxX ? 2 : 0); }
int YCode(int32_t y, const TBounds4& b) { return (y < b.MinY ? 4 : 0) | (y > b.MaxY ? 8 : 0); }

// V + A * B / C rounded half away from zero, in 64 bits so far-off points do not overflow.
int32_t PlusMulDiv(int32_t V, int64_t A, int64_t B, int64_t C) {
  const long double q = std::round(static_cast<long double>(A) * B / C) + V;
  return q >= INT32_MAX ? INT32_MAX : q <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(q);
}

// Moves a point onto the horizontal clip line it lies beyond.
void ClipY(int32_t& x, int32_t& y, int& code, int32_t ox, int32_t oy, const TBounds4& b) {
  if (!(code & 12)) return;
  const int32_t yb = code < 8 ? b.MinY : b.MaxY;
  // The other end is not beyond this edge, since ClipLine rejects that case first, so the divisor
  // cannot be zero. From (0, -10) to (20, 10) with MinY 0, x becomes 0 + 10 * 20 / 20 = 10.
  x = PlusMulDiv(x, int64_t{yb} - y, int64_t{ox} - x, int64_t{oy} - y);
  y = yb;
  code = XCode(x, b);
}

void ClipX(int32_t& x, int32_t& y, int code, int32_t ox, int32_t oy, const TBounds4& b) {
  if (code == 0) return;
  const int32_t xb = code == 1 ? b.MinX : b.MaxX;
  y = PlusMulDiv(y, int64_t{xb} - x, int64_t{oy} - y, int64_t{ox} - x);
  x = xb;
}

}  // namespace drawingex
}  // namespace

bool ClipLine(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY) {
  const drawingex::TBounds4 b{MinX, MinY, MaxX, MaxY};
  int c1 = drawingex::XCode(X1, b) | drawingex::YCode(Y1, b);
  int c2 = drawingex::XCode(X2, b) | drawingex::YCode(Y2, b);
  if (c1 & c2) return false;
  if ((c1 | c2) == 0) return true;
  drawingex::ClipY(X1, Y1, c1, X2, Y2, b);
  drawingex::ClipY(X2, Y2, c2, X1, Y1, b);
  // Left and right bits alone remain now. The ends may already have moved although false is
  // returned.
  if (c1 & c2) return false;
  if ((c1 | c2) == 0) return true;
  drawingex::ClipX(X1, Y1, c1, X2, Y2, b);
  drawingex::ClipX(X2, Y2, c2, X1, Y1, b);
  return true;
}

}  // namespace vl
