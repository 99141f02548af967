#pragma once
// A segment cut in two across the page: the items below a height move into a segment of their own.
#include <memory>

#include "analysis/Graphic.Segment.h"

namespace vl {

double VerticalMiddle(TCustomGraphic& AItem);

// The items of the segment whose middle lies below the cut move into a new segment.
std::unique_ptr<TPdfUntaggedSegment> CutSegmentBelow(TPdfCustomSegment& ASegment, double ACut);

}  // namespace vl
