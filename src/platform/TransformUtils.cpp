/*
 * Maps rectangles through an affine matrix of six elements and brings rectangles and angles into
 * normal form. TransformBounds goes through TransformPdfRect, so both give the same enclosing box.
 */
#include "TransformUtils.h"

#include <algorithm>
#include <utility>

namespace vl {

namespace {

struct TCorner {
  float X, Y;
};

TCorner TransformCorner(double x, double y, const TCTM& m) {
  return {static_cast<float>(m[0] * x + m[2] * y + m[4]), static_cast<float>(m[1] * x + m[3] * y + m[5])};
}

}  // namespace

TPdfRect TransformPdfRect(const TPdfRect& rect, const TCTM& matrix) {
  // Rotation or skew can make any corner the outermost, so all four are mapped. A quarter turn {0,
  // 1, -1, 0, 0, 0} takes 0, 0, 2, 1 to -1, 0, 0, 2.
  const TCorner corners[4] = {
      TransformCorner(rect.Left, rect.Top, matrix), TransformCorner(rect.Right, rect.Top, matrix),
      TransformCorner(rect.Right, rect.Bottom, matrix), TransformCorner(rect.Left, rect.Bottom, matrix)};
  TPdfRect r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const TCorner& c : corners) {
    r.Left = std::min<double>(r.Left, c.X);
    r.Top = std::min<double>(r.Top, c.Y);
    r.Right = std::max<double>(r.Right, c.X);
    r.Bottom = std::max<double>(r.Bottom, c.Y);
  }
  return r;
}

TBounds TransformBounds(const TBounds& bounds, const TCTM& matrix) {
  const TPdfRect r = TransformPdfRect({bounds.Left, bounds.Top, bounds.Right, bounds.Bottom}, matrix);
  return TBounds(r.Left, r.Top, r.Right, r.Bottom);
}

TPdfRect NormalizeRect(const TPdfRect& rect) {
  TPdfRect r = rect;
  if (r.Left >= r.Right) std::swap(r.Left, r.Right);
  if (r.Top >= r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

int32_t NormalizeAngle(int32_t angle) {
  // The remainder keeps the sign of angle: -450 gives -90, then 270.
  angle %= 360;
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace vl
