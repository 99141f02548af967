#pragma once
// The segment builder of one page column: the white-space cut over the texts it is handed.
#include "analysis/Graphic.SegmentBuilder.Normal.h"

namespace vl {

class TColumnSegmentBuilder : public TNormalSegmentBuilder {
 public:
  TColumnSegmentBuilder();
  // Takes the same items, neither copied nor owned.
  void SetTexts(TCustomGraphicList& GraphicList);

 protected:
  void DoExecute() override;
  void DoMerge() override;
};

}  // namespace vl
