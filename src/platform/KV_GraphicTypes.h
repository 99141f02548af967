#pragma once
// Rectangle, matrix and dash records and font styles shared by every layer.
#include <array>
#include <cstdint>
#include <vector>

#include "KV_Set.h"

namespace vl {

// Left and Top, then either Width/Height or Right/Bottom: one storage under two names;
// the code that fills a value decides which reading applies.
struct TBounds {
  double Left = 0;
  double Top = 0;
  union {
    struct {
      double Width;
      double Height;
    };
    struct {
      double Right;
      double Bottom;
    };
  };
  TBounds() : Width(0), Height(0) {}
  TBounds(double left, double top, double third, double fourth)
      : Left(left), Top(top), Width(third), Height(fourth) {}
};

struct TPdfRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

using TPdfRectArray = std::vector<TPdfRect>;

// An integer rectangle.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// The PDF matrix a b c d e f in this order.
using TCTM = std::array<double, 6>;

struct TDash {
  std::vector<float> Pattern;
  float Phase = 0;
};

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

}  // namespace vl
