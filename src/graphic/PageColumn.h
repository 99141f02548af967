#pragma once
// One column line of a page, as the column builder finds it.
#include <cstdint>
#include <vector>

#include "platform/ExportTypes.h"

namespace vl {

struct TPageColumn {
  double Pos = 0;
  double Top = 0;
  double Bottom = 0;
  TGraphicHorzAlign PosAlign = TGraphicHorzAlign::ghaNone;
  int32_t ZOrder = -1;
  double PosTolerance = 0;
  TGraphicType GraphicType = TGraphicType::gtNone;
  int32_t ZOrderGroup = -1;  // the group region the column was found in; -1 for the page itself
  bool IsMergeLocked = false;
  TGraphicHorzAlign ObjectAlign = TGraphicHorzAlign::ghaNone;
};

using TPageColumns = std::vector<TPageColumn>;

}  // namespace vl
