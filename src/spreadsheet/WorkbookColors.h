#pragma once
// A workbook's palette and theme colour scheme as the colours resolve against them: the standard
// palette until the first change, then a PALETTE record of its own.
#include <memory>

#include "DrawingColor.h"
#include "PaletteRecord.h"
#include "ThemeColorScheme.h"

namespace vl::xls {

class TWorkbookColors : public IWorkbookColors {
 public:
  TWorkbookColors() : scheme_(TThemeColorScheme_Create()) {}

  // xePropertyIndexRange outside 1 to 56.
  TUIColor GetColorPalette(int32_t index) const override { return Palette().GetRgbColor(index - 1); }
  // The workbook gets its own PALETTE record on the first change.
  void SetColorPalette(int32_t index, TUIColor color);
  TDrawingColor GetColorTheme(TThemeColor theme) const override { return scheme_->Get_Item(theme); }
  int32_t NearestColorIndex(TUIColor color) const override { return vl::xls::NearestColorIndex(Palette(), color); }
  int32_t GetColorPaletteVersion() const override { return own_palette_ ? own_palette_->Get_Version() : 0; }

  const TPaletteRecord& Palette() const { return own_palette_ ? *own_palette_ : StandardPalette(); }
  const TPaletteRecord* OwnPalette() const { return own_palette_.get(); }
  void SetOwnPalette(std::unique_ptr<TPaletteRecord> palette) { own_palette_ = std::move(palette); }
  IThemeColorScheme& Scheme() const { return *scheme_; }

 private:
  std::unique_ptr<TPaletteRecord> own_palette_;
  std::shared_ptr<IThemeColorScheme> scheme_;
};

// The standard palette and scheme, for colours mapped without a workbook.
const TWorkbookColors& StandardWorkbookColors();

}  // namespace vl::xls
