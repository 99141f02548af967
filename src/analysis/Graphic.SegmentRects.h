#pragma once
// Rectangle tests with tolerances that the segment builders and the classifier share.
#include <algorithm>
#include <cmath>

#include "platform/KV_GraphicTypes.h"

namespace vl {

// Inner lies in Outer widened by T on every side.
inline bool RectInsideWithin(const TPdfRect& Inner, const TPdfRect& Outer, double T) {
  return Inner.Left >= Outer.Left - T && Inner.Right <= Outer.Right + T && Inner.Top >= Outer.Top - T &&
         Inner.Bottom <= Outer.Bottom + T;
}

// Every edge within T, each axis taken as its smaller and larger coordinate.
inline bool RectsEqualWithin(const TPdfRect& A, const TPdfRect& B, double T) {
  const auto same = [T](double a1, double a2, double b1, double b2) {
    return std::fabs(std::min(a1, a2) - std::min(b1, b2)) <= T && std::fabs(std::max(a1, a2) - std::max(b1, b2)) <= T;
  };
  return same(A.Left, A.Right, B.Left, B.Right) && same(A.Top, A.Bottom, B.Top, B.Bottom);
}

inline double RectWidth(const TPdfRect& R) { return R.Right - R.Left; }
inline double RectHeight(const TPdfRect& R) { return R.Bottom - R.Top; }

}  // namespace vl
