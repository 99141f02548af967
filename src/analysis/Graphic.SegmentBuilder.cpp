#include "analysis/Graphic.SegmentBuilder.h"

#include "analysis/Graphic.Page.h"

namespace vl {

TCustomSegmentBuilder::TCustomSegmentBuilder()
    : FBuilderGraphics(std::make_unique<TCustomGraphicList>()), FProgress(std::make_shared<TPdfProgressObject>()) {}

TCustomSegmentBuilder::~TCustomSegmentBuilder() = default;

}  // namespace vl
