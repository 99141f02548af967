/*
 * Answers the workbook and colour queries of the drawing code with fixed values, so that a test
 * needs no real workbook. One object plays both roles: Colors hands out the object itself, and a
 * derived class that overrides a colour method is therefore also heard through that interface. The
 * theme, the default font and the image bytes are public members read at the time of each call, so
 * a test can change them between calls.
 */
#pragma once
// A workbook for the drawing values: one sheet, the default theme, a default font, black palette
// colours, and pictures kept in memory.
#include "UDrawingValuesWorkbook.h"
#include "UTheme.h"

namespace vl::xls::fixture {

class TDrawingValuesWorkbookDouble : public IDrawingValuesWorkbook, public IWorkbookColors {
 public:
  // One sheet, no names.
  int32_t Get_SheetCount() const override { return 1; }
  UnicodeString GetSheetName(int32_t) const override { return u"Sheet1"; }
  int32_t GetExternSheet(const UnicodeString&) override { return 0; }
  int32_t GetSheetOfExternSheet(int32_t) const override { return 1; }
  bool IsExternalWorkbook(int32_t) const override { return false; }
  bool GetNamedRange(int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&) const override { return false; }
  UnicodeString GetNameText(int32_t, int32_t) const override { return {}; }
  int32_t FindName(const UnicodeString&) const override { return 0; }
  int32_t AddMacroName(const UnicodeString&, int32_t&) override { return 0; }
  uint32_t GetLongColorPalette(int32_t, uint32_t default_color) const override { return default_color; }

  // The caller gets the shared theme itself, so a change made through this pointer also shows in
  // GetColorTheme.
  std::shared_ptr<ITheme> GetThemeNoClone() const override { return theme; }
  TWbFont Get_GetDefaultFont() const override { return default_font; }
  const IWorkbookColors* Colors() const override { return this; }
  // Image 1 is the one picture here; for another index the stream is left untouched.
  void GetImage(int32_t image_index, const UnicodeString&, TStream& stream) override {
    if (image_index == 1) stream.WriteString(image);
  }
  void SaveGraphicToStream(const TBytes& data, size_t offset, int32_t, TStream& stream) override {
    // Writes from the offset to the end of the data; the offset must not exceed the size, as the
    // difference is unsigned.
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
