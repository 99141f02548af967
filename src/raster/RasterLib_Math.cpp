/*
 * Computes 16.16 fixed-point quotients and square roots, sines and cosines, hypotenuses and a
 * scaled 32-bit division. The functions keep no state. Apart from the square root, they hold
 * intermediates in 64-bit integers or long double and narrow them at the end.
 */
#include "RasterLib_Math.h"

#include <cmath>
#include <cstdlib>

#include "KV_SysExceptions.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TFixed FixedDiv(TFixed A, TFixed B) {
  if (B == 0) throw EDivByZero(u"Division durch Null");
  const int64_t q = (int64_t{A} * 65536) / B;
  if (q < INT32_MIN || q > INT32_MAX) throw EIntOverflow(TranslateText(u"Integer-Überlauf"));
  return static_cast<TFixed>(q);
}

namespace {
namespace rlmath {

void SqrtPass(uint32_t& rem, uint32_t& root, uint32_t bit) {
  for (; bit != 0; bit >>= 2) {
    // Testing rem - bit against root avoids the sum bit + root, which could wrap.
    if (rem >= bit && rem - bit >= root) {
      rem = rem - bit - root;
      root = (root >> 1) | bit;
    } else {
      root >>= 1;
    }
  }
}

}  // namespace rlmath
}  // namespace

TFixed FixedSqrtHP(TFixed Value) {
  uint32_t rem = static_cast<uint32_t>(Value), root = 0;
  rlmath::SqrtPass(rem, root, 0x40000000u);
  // The first pass gives the integer root of the raw value; eight more steps on shifted operands
  // add eight fraction bits. For 4.0 (262144) the first root is 512, and 512 << 16 halved eight
  // times is 131072, or 2.0.
  root <<= 16;
  rem <<= 16;
  rlmath::SqrtPass(rem, root, 0x4000u);
  return static_cast<TFixed>(root);
}

void SinCos(float Theta, float& Sin, float& Cos) {
  Sin = static_cast<float>(std::sin(static_cast<long double>(Theta)));
  Cos = static_cast<float>(std::cos(static_cast<long double>(Theta)));
}

void SinCos(float Theta, float Radius, float& Sin, float& Cos) {
  Sin = static_cast<float>(Radius * std::sin(static_cast<long double>(Theta)));
  Cos = static_cast<float>(Radius * std::cos(static_cast<long double>(Theta)));
}

float Hypot(float X, float Y) {
  const long double x = X, y = Y;
  return static_cast<float>(std::sqrt(x * x + y * y));
}

int32_t Hypot(int32_t X, int32_t Y) {
  const long double x = static_cast<float>(X), y = static_cast<float>(Y);
  return static_cast<int32_t>(std::nearbyint(std::sqrt(x * x + y * y)));
}

int32_t MulDiv(int32_t Multiplicand, int32_t Multiplier, int32_t Divisor) {
  const bool negative = ((Multiplicand ^ Multiplier ^ Divisor) < 0);
  const uint64_t x = static_cast<uint64_t>(std::llabs(Multiplicand)), y = static_cast<uint64_t>(std::llabs(Multiplier));
  const uint64_t z = static_cast<uint64_t>(std::llabs(Divisor));
  const uint64_t p = x * y;
  // A Divisor of 0 leaves here as well, since 0 >= 0, ahead of the division below.
  if (2 * (p >> 32) >= z) return -1;
  uint64_t q = p / z;
  const uint64_t r = p % z;
  // Rounds the magnitude up from one half: 7 * 1 / 2 has q = 3 and r = 1, so the result is 4.
  if (z - r <= r) ++q;
  return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

}  // namespace vl
