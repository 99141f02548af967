/*
 * Collects horizontal separators from a segment's graphics and, for some segments, from the
 * segment's own edges. Execute runs the subclass's DoExecute, which sets the group type read by
 * the graphic test before it gathers lines. Lines pile up over repeated runs, and GetSplitLines
 * sorts them together with the caller's.
 */
#include "analysis/SplitlineBuilder.h"

#include <algorithm>
#include <utility>

#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Path.h"

namespace vl {

void TCustomSplitLineBuilder::Initialize(TPdfCustomSegment* ASegment, TColor ABackgroundColor, double AScaleFactor) {
  FSegment = ASegment;
  FBackgroundColor = ABackgroundColor;
  FScaleFactor = AScaleFactor;
}

void TCustomSplitLineBuilder::Execute() {
  if (FSegment) DoExecute();
}

void TCustomSplitLineBuilder::GetSplitLines(TSplitLines& SplitLines) {
  if (FSplitLines.empty()) return;
  TSplitLines all = FSplitLines;
  // The builder's lines go first and the sort is stable, so at equal positions they stay ahead of
  // the caller's.
  all.insert(all.end(), SplitLines.begin(), SplitLines.end());
  SortSplitLines(all);
  SplitLines = std::move(all);
}

bool TCustomSplitLineBuilder::IsSplitlineGraphic(TCustomGraphic& AGraphic) const {
  switch (AGraphic.FGraphicType) {
    case TGraphicType::gtPath: {
      // Inside a group a path gives no line. The region builder sets grtNone beforehand, so there
      // paths count in every segment.
      if (FGroupType != TPdfGroupType::grtNone) return false;
      auto& path = static_cast<TPdfPath&>(AGraphic);
      if (path.SameColor(FBackgroundColor)) return false;
      const TVisualForm form = path.GetVisualForm();
      return form == TVisualForm::vfHorzLine || form == TVisualForm::vfRect || form == TVisualForm::vfRoundedRect;
    }
    case TGraphicType::gtImage:
      return true;
    case TGraphicType::gtRegion: {
      auto& region = static_cast<TCustomGraphicRegion&>(AGraphic);
      if (region.FRegionType == TRegionType::rtTable) return true;
      if (FType != TSplitlineBuilderType::sbtRegion || region.FRegionType != TRegionType::rtGroup) return false;
      const TPdfGroupType group = static_cast<TPdfCustomGroupRegion&>(region).FGroupType;
      return group == TPdfGroupType::grtTransparency || group == TPdfGroupType::grtSegment;
    }
    default:
      return false;
  }
}

void TCustomSplitLineBuilder::AddSplitLines(TCustomGraphic& AGraphic) {
  const double s = FScaleFactor;
  const TPdfRect r = AGraphic.GetDimRect();
  // At scale 1 a graphic 39 wide gives nothing, while one from 10 to 110 gives lines from 9.5 to
  // 110.5.
  if (r.Right - r.Left < 40 * s) return;
  const auto add = [&](double pos) {
    if (FSplitLines.capacity() == FSplitLines.size()) FSplitLines.reserve(FSplitLines.size() + 50);
    FSplitLines.push_back({pos, {{r.Left - 0.5 * s, pos}, {r.Right + 0.5 * s, pos}}, AGraphic.GetZOrder()});
  };
  add(r.Top);
  // A flat graphic gives one line only: at scale 1 a rule 1.5 high yields its top, a box 30 high
  // both edges.
  if (r.Bottom - r.Top > 2 * s) add(r.Bottom);
}

void TCustomSplitLineBuilder::AddItemSplitLines() {
  // The scan stops at the first text it meets from the end, so it needs the other graphics sorted
  // behind the texts.
  FSegment->SortGraphicType(TGraphicType::gtText);
  for (int32_t i = FSegment->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FSegment->GetList(i);
    if (item->FGraphicType == TGraphicType::gtText) break;
    if (IsSplitlineGraphic(*item)) AddSplitLines(*item);
  }
}

void TCustomSplitLineBuilder::SortSplitLines(TSplitLines& ALines) {
  if (ALines.size() < 2) return;
  std::stable_sort(ALines.begin(), ALines.end(), [](const TSplitLine& A, const TSplitLine& B) { return A.Pos < B.Pos; });
}

void TColumnSplitLineBuilder::DoExecute() {
  FGroupType = FSegment->FGroupRegion ? FSegment->FGroupRegion->FGroupType : TPdfGroupType::grtNone;
  if (FGroupType != TPdfGroupType::grtNone && FGroupType != TPdfGroupType::grtTransparency &&
      FGroupType != TPdfGroupType::grtSegment)
    return;
  if (FGroupType != TPdfGroupType::grtNone) AddSplitLines(*FSegment);
  if (FSegment->GetOutputType() != TOutputType::otTable)
    AddItemSplitLines();
  else if (FGroupType == TPdfGroupType::grtNone)
    AddSplitLines(*FSegment);
  FSplitLines.shrink_to_fit();
}

void TRegionSplitLineBuilder::DoExecute() {
  FGroupType = TPdfGroupType::grtNone;
  AddItemSplitLines();
  FSplitLines.shrink_to_fit();
}

}  // namespace vl
