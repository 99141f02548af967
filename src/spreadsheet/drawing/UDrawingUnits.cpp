/*
 * Converts drawing lengths through one stored number, a 64-bit count of EMU, and orders and hashes
 * lengths and fractional rectangles. The length units reach EMU by fixed factors, except pixels,
 * which pass through points first. The unit a length came from is not kept, so comparing and
 * hashing see the EMU count alone.
 */
#include "UDrawingUnits.h"

#include <cmath>

#include "HashCoder.h"
#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr long double kPixelsPerPoint = 1.3333333333333333334L;

}  // namespace

TDrawingCoordinate TDrawingCoordinate::Create(TDrawingUnit unit, double value) {
  double emu = 0;
  switch (unit) {
    case TDrawingUnit::Emu: emu = value; break;
    case TDrawingUnit::Cm: emu = value * 360000; break;
    case TDrawingUnit::Mm: emu = value * 360000 / 10; break;
    case TDrawingUnit::Inch: emu = value * 914400; break;
    case TDrawingUnit::Point: emu = value * 12700; break;
    case TDrawingUnit::Pc:
    case TDrawingUnit::Pi: emu = value * 152400; break;
    default: TWbMessages::ThrowException(WbErr::feInternalError);
  }
  // A NaN stays NaN and an infinity stays infinite through rounding, so the finite test below
  // stops both before the cast, which would be undefined for them. 2.5 mm gives 2.5 * 360000 / 10
  // = 90000.
  const double rounded = std::nearbyint(emu);
  // 2^63 is exactly representable; every double below it fits.
  if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
    throw ERangeError(u"Range check error");
  return {static_cast<int64_t>(rounded)};
}

TDrawingCoordinate TDrawingCoordinate::FromPixels(double pixels) {
  // 96 pixels / 1.3333 = 72 points, and 72 * 12700 = 914400 EMU, the same as one inch.
  return FromPoints(static_cast<double>(pixels / kPixelsPerPoint));
}

double TDrawingCoordinate::Get_Pixels() const {
  return static_cast<double>(static_cast<long double>(Emu) / 12700 * kPixelsPerPoint);
}

int32_t TDrawingCoordinate::CompareTo(const TDrawingCoordinate& other) const {
  return CompareToValues(static_cast<double>(Emu), static_cast<double>(other.Emu));
}

int32_t TDrawingCoordinate::GetHashCode() const { return THashCoder::Of(Emu); }

// The first edge that differs decides; a later one counts when those before it are equal.
int32_t TDrawingRelativeRect::CompareTo(const TDrawingRelativeRect& other) const {
  if (int r = CompareToValues(Left, other.Left)) return r;
  if (int r = CompareToValues(Top, other.Top)) return r;
  if (int r = CompareToValues(Right, other.Right)) return r;
  return CompareToValues(Bottom, other.Bottom);
}

int32_t TDrawingRelativeRect::GetHashCode() const {
  return THashCoder::Combine(
      {THashCoder::Of(Left), THashCoder::Of(Top), THashCoder::Of(Right), THashCoder::Of(Bottom)});
}

int32_t CompareRelativeRects(const TNullableRelativeRect& a, const TNullableRelativeRect& b) {
  if (a.has_value() != b.has_value()) return a.has_value() ? 1 : -1;
  return a ? a->CompareTo(*b) : 0;
}

int32_t HashRelativeRect(const TNullableRelativeRect& rect) {
  return rect.value_or(TDrawingRelativeRect{}).GetHashCode();
}

}  // namespace vl::xls
