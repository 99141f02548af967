#pragma once
// DrawingML lengths in EMU with their unit conversions, and rectangles whose edges are fractions.
#include <cstdint>
#include <optional>

namespace vl::xls {

enum class TDrawingUnit : int32_t { Emu = 0, Cm = 1, Mm = 2, Inch = 3, Point = 4, Pc = 5, Pi = 6 };

struct TDrawingCoordinate {
  int64_t Emu = 0;

  static TDrawingCoordinate Create() { return {}; }
  static TDrawingCoordinate Create(int64_t emu) { return {emu}; }
  // Rounded to the nearest EMU, halves to even; ERangeError for a value that is no number or whose
  // EMU count does not fit 64 bits, the internal error for an unknown unit.
  static TDrawingCoordinate Create(TDrawingUnit unit, double value);
  static TDrawingCoordinate FromCm(double v) { return Create(TDrawingUnit::Cm, v); }
  static TDrawingCoordinate FromMm(double v) { return Create(TDrawingUnit::Mm, v); }
  static TDrawingCoordinate FromInches(double v) { return Create(TDrawingUnit::Inch, v); }
  static TDrawingCoordinate FromPoints(double v) { return Create(TDrawingUnit::Point, v); }
  static TDrawingCoordinate FromPc(double v) { return Create(TDrawingUnit::Pc, v); }
  static TDrawingCoordinate FromPi(double v) { return Create(TDrawingUnit::Pi, v); }
  static TDrawingCoordinate FromPixels(double pixels);  // 96 to the inch

  double Get_Pixels() const;
  int32_t CompareTo(const TDrawingCoordinate& other) const;
  bool operator==(const TDrawingCoordinate& other) const { return Emu == other.Emu; }
  int32_t GetHashCode() const;
};

struct TDrawingRelativeRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;

  static TDrawingRelativeRect Create() { return {}; }
  static TDrawingRelativeRect Create(double left, double top, double right, double bottom) {
    return {left, top, right, bottom};
  }
  double Get_Width() const { return Right - Left; }
  double Get_Height() const { return Bottom - Top; }
  bool Equals(const TDrawingRelativeRect& other) const { return *this == other; }
  bool operator==(const TDrawingRelativeRect&) const = default;
  int32_t CompareTo(const TDrawingRelativeRect& other) const;
  int32_t GetHashCode() const;
};

using TNullableRelativeRect = std::optional<TDrawingRelativeRect>;
// Absent before present; absent hashes as the all-zero rectangle.
int32_t CompareRelativeRects(const TNullableRelativeRect& a, const TNullableRelativeRect& b);
int32_t HashRelativeRect(const TNullableRelativeRect& rect);

}  // namespace vl::xls
