#pragma once
// Fixed-point multiplication, division and square root, and trigonometric helpers.
#include "RasterLib.h"

namespace vl {

// The low 32 bits of the 64-bit product shifted right by 16 (toward minus infinity).
inline TFixed FixedMul(TFixed A, TFixed B) {
  return static_cast<TFixed>(static_cast<uint32_t>(static_cast<uint64_t>(int64_t{A} * B) >> 16));
}
// A x 65536 / B truncated; raises EDivByZero for B = 0 and EIntOverflow when the quotient does not fit.
TFixed FixedDiv(TFixed A, TFixed B);
TFixed FixedSqrtHP(TFixed Value);
void SinCos(float Theta, float& Sin, float& Cos);
void SinCos(float Theta, float Radius, float& Sin, float& Cos);
float Hypot(float X, float Y);
int32_t Hypot(int32_t X, int32_t Y);
// X * Y / Z rounded half away from zero with a 64-bit product; -1 when Z is 0 or the quotient overflows.
int32_t MulDiv(int32_t Multiplicand, int32_t Multiplier, int32_t Divisor);

}  // namespace vl
