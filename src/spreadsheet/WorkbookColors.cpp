#include "WorkbookColors.h"

namespace vl::xls {

void TWorkbookColors::SetColorPalette(int32_t index, TUIColor color) {
  if (!own_palette_) own_palette_ = TPaletteRecord::CreateStandard();
  own_palette_->SetColor(index - 1, color);
}

const TWorkbookColors& StandardWorkbookColors() {
  static const TWorkbookColors standard;
  return standard;
}

}  // namespace vl::xls
