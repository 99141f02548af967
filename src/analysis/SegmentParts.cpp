/*
 * Cuts a segment in two at a height, handing the items centred below it to a new segment with the
 * same background, page and extraction settings.
 */
#include "analysis/SegmentParts.h"

#include <vector>

namespace vl {

double VerticalMiddle(TCustomGraphic& AItem) {
  const TPdfRect r = AItem.GetDimRect();
  return (r.Top + r.Bottom) / 2;
}

std::unique_ptr<TPdfUntaggedSegment> CutSegmentBelow(TPdfCustomSegment& ASegment, double ACut) {
  auto lower = std::make_unique<TPdfUntaggedSegment>();
  lower->FBackgroundColor = ASegment.FBackgroundColor;
  lower->FExtractionType = ASegment.FExtractionType;
  lower->FPageDim = ASegment.FPageDim;
  lower->SetPageRotation(ASegment.FPageRotation);
  std::vector<TCustomGraphic*> kept;
  for (TCustomGraphic* item : ASegment.FList) {
    // The test is strict, so an item centred exactly on the cut stays.
    if (VerticalMiddle(*item) > ACut)
      lower->Add(item);
    else
      kept.push_back(item);
  }
  ASegment.FList = std::move(kept);
  ASegment.ResetListProperties();
  lower->SortZOrder();
  return lower;
}

}  // namespace vl
