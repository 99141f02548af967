#include "analysis/NotATable.h"

#include <algorithm>

#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"

namespace vl {

namespace {

constexpr int32_t MaxRegionDepth = 64;

void SumCharacters(const std::vector<TCustomGraphic*>& AItems, double& AWidth, size_t& ACount, int32_t ADepth) {
  if (ADepth > MaxRegionDepth) return;
  for (TCustomGraphic* item : AItems) {
    if (item->FGraphicType == TGraphicType::gtText) {
      const auto& text = static_cast<const TPdfText&>(*item);
      const TPdfRect box = item->GetDimRect();
      AWidth += box.Right - box.Left;
      ACount += text.FText.size();
    } else if (item->FGraphicType == TGraphicType::gtRegion) {
      SumCharacters(static_cast<TCustomGraphicRegion&>(*item).FList, AWidth, ACount, ADepth + 1);
    }
  }
}

}  // namespace

double MeanCharacterWidth(const std::vector<TCustomGraphic*>& AItems) {
  double width = 0;
  size_t count = 0;
  SumCharacters(AItems, width, count, 0);
  return count > 0 ? width / static_cast<double>(count) : 0;
}

bool IsNotATable(const TTableElement& ATable, double ACharacterWidth) {
  const int32_t columns = ATable.FColumns->GetCount();
  if (ATable.FRowList.size() <= 1 && columns > MaxSingleRowColumns) return true;
  if (ACharacterWidth <= 0) return false;
  int32_t narrow = 0;
  for (int32_t i = 0; i < columns; ++i) narrow += ATable.FColumns->GetColumn(i)->GetWidth() < ACharacterWidth;
  return narrow * 2 > columns;
}

bool IsNotATable(const TTableElement& ATable) {
  std::vector<TCustomGraphic*> contents;
  for (const auto& row : ATable.FRowList)
    for (const auto& cell : row->FCellList)
      if (cell->FContent) contents.push_back(cell->FContent.get());
  return IsNotATable(ATable, MeanCharacterWidth(contents));
}

}  // namespace vl
