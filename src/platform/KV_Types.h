#pragma once
// Integer rectangle of the run-time library.
#include <cstdint>

namespace vl {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

}  // namespace vl
