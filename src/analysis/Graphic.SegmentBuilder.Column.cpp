/*
 * Runs the recursive white-space cut on the items of one column, with gap sizes and tolerances
 * taken from the column's own rectangle before ByWhiteSpaceRec starts.
 */
#include "analysis/Graphic.SegmentBuilder.Column.h"

#include <cmath>

namespace vl {

TColumnSegmentBuilder::TColumnSegmentBuilder() { FBuilderType = TBuilderType::btColumn; }

void TColumnSegmentBuilder::SetTexts(TCustomGraphicList& GraphicList) {
  FBuilderGraphics->Clear();
  FBuilderGraphics->Assign(GraphicList);
}

void TColumnSegmentBuilder::DoExecute() {
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  FBuilderMode = TBuilderMode::bmPageColumns;
  if (!FillObjectArrays()) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Untersuchung auf Textspalten...");
  FProgressCounter = 0;
  FProgressCount = FBuilderGraphics->GetCount();
  FOffset = CalculateOffset();
  // Unlike the page cut, a column has no lower bound for its gaps.
  FWhiteSpaceX = static_cast<int32_t>(std::nearbyint((FPageRect.Right - FPageRect.Left) / 50));
  // A column 700 high gives a vertical gap of 14 and, from that rounded value, a same-position
  // tolerance of 2.8.
  FWhiteSpaceY = static_cast<int32_t>(std::nearbyint((FPageRect.Bottom - FPageRect.Top) / 50));
  FToleranceSamePos = FWhiteSpaceY / 5.0;
  FBuilderGraphics->SortZOrder();
  ByWhiteSpaceRec(XYRect(XYRange(0, static_cast<int32_t>(FObjXArray.size()) - 1),
                         XYRange(0, static_cast<int32_t>(FObjYArray.size()) - 1)));
}

// The true selects the merge's column builder mode.
void TColumnSegmentBuilder::DoMerge() { FSegmentList->MergeUntaggedAfterBuild(true); }

}  // namespace vl
