#pragma once
// A workbook for the drawing values: the default theme, a default font, the standard palette, and
// pictures kept in memory.
#include "UDrawingWorkbook.h"
#include "UTheme.h"

namespace vl::xls::fixture {

class TDrawingWorkbookDouble : public IDrawingWorkbook, public IWorkbookColors {
 public:
  std::shared_ptr<ITheme> GetThemeNoClone() const override { return theme; }
  TWbFont Get_GetDefaultFont() const override { return default_font; }
  const IWorkbookColors* Colors() const override { return this; }
  void GetImage(int32_t image_index, const UnicodeString&, TStream& stream) override {
    if (image_index == 1) stream.WriteString(image);
  }
  void SaveGraphicToStream(const TBytes& data, size_t offset, int32_t, TStream& stream) override {
    stream.WriteBuffer(data.data() + offset, static_cast<int64_t>(data.size() - offset));
  }

  TUIColor GetColorPalette(int32_t) const override { return TUIColor::FromArgb(0, 0, 0); }
  TDrawingColor GetColorTheme(TThemeColor color) const override {
    return theme->Get_Elements()->Get_ColorScheme()->Get_Item(color);
  }
  int32_t NearestColorIndex(TUIColor) const override { return 1; }
  int32_t GetColorPaletteVersion() const override { return 0; }

  IThemePtr theme = TTheme_Create();
  TWbFont default_font = TWbFont::Create(u"Calibri", 220, TExcelColor::Get_Automatic(), {}, TWbUnderline::None, 2, 0,
                                         TFontScheme::Minor);
  std::string image;
};

}  // namespace vl::xls::fixture
