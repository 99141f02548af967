#pragma once
// A destination: a page and a view of it, as outline items and actions name them.
#include <cstdint>

#include "platform/KV_GraphicTypes.h"

namespace vl {

enum class TDestinationType : uint8_t { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };

class TPdfDestination {
 public:
  void Assign(const TPdfDestination& ASource) { *this = ASource; }
  TPdfRect GetDestRectF() const { return {Left, Top, Right, Bottom}; }

  int32_t PageNo = -1;  // one-based; -1 for no page
  TDestinationType Location = TDestinationType::dtXYZ;
  float Left = 0, Top = 0, Right = 0, Bottom = 0, ZoomFactor = 0;
};

}  // namespace vl
