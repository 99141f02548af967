#include "analysis/Graphic.SegmentBuilder.Normal.h"

namespace vl {

TNormalSegmentBuilder::TNormalSegmentBuilder() { FBuilderType = TBuilderType::btUntagged; }

void TNormalSegmentBuilder::DoInitialize() {}
void TNormalSegmentBuilder::DoExecute() {}
void TNormalSegmentBuilder::DoMerge() {}

}  // namespace vl
