// Excel size units: the width of "0" of the default font, row heights of fonts and the multipliers of pixels.
#include <gtest/gtest.h>

#include "ExcelMetrics.h"
#include "TestSupport.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Keeps in plain fields what the metrics read from a workbook, so a test can change the font,
// scaling or formula view between calls. The heights and widths it returns are constants.
class TRowColSizeDouble : public IRowColSize {
 public:
  int32_t DefaultRowHeightVisual() const override { return 255; }
  bool IsEmptyRow(int32_t) const override { return true; }
  int32_t GetRowHeight(int32_t, bool) const override { return 255; }
  int32_t GetColWidth(int32_t, bool) const override { return 2340; }
  TCachedFontWidth GetCachedFont0() const override { return cached; }
  void SetCachedFont0(const TCachedFontWidth& widths) override {
    cached = widths;
    // Counts how often new widths are stored, which is how the tests tell a measurement from a
    // cached answer.
    ++measurements;
  }
  int32_t Get_DefaultColWidth() const override { return 2340; }
  void Set_DefaultColWidth(int32_t) override {}
  bool Get_ShowFormulaText() const override { return show_formulas; }
  void Set_ShowFormulaText(bool show) override { show_formulas = show; }
  TWbFont Get_GetDefaultFont() const override { return font; }
  double Get_WidthCorrection() const override { return 1.0; }
  void Set_WidthCorrection(double) override {}
  double Get_HeightCorrection() const override { return 1.0; }
  void Set_HeightCorrection(double) override {}
  int32_t Get_ScreenScaling() const override { return scaling; }
  void Set_ScreenScaling(int32_t percent) override { scaling = percent; }

  TWbFont font = Font(u"Calibri", 220);
  TCachedFontWidth cached;
  int32_t scaling = 100, measurements = 0;
  bool show_formulas = false;

  // Size is in twentieths of a point, so 220 is 11 points and 200 is 10.
  static TWbFont Font(const UnicodeString& name, int32_t size, bool bold = false) {
    TWbFont font;
    font.Name = name;
    font.Size = size;
    if (bold) font.Style.Include(TWbFontStyle::Bold);
    return font;
  }
};

TEST(ExcelMetrics, DefaultFontsOfTheTemplatesNeedNoMeasuring) {
  TRowColSizeDouble workbook;
  for (const TWbFont& font : {TRowColSizeDouble::Font(u"Calibri", 220), TRowColSizeDouble::Font(u"calibri", 220),
                              TRowColSizeDouble::Font(u"ARIAL", 200)}) {
    // The cache is not cleared between fonts. The count of 0 below shows that these widths were
    // known without measuring, and that the case of the name does not matter.
    workbook.font = font;
    EXPECT_EQ(TExcelMetrics::GetFont0Width(workbook), 7);
  }
  EXPECT_EQ(workbook.measurements, 0);
  EXPECT_DOUBLE_EQ(TExcelMetrics::ColMultDisplay(workbook), 33.358);
  workbook.show_formulas = true;
  // Showing formulas doubles the column width on screen, so the multiplier halves: 33.358 / 2 =
  // 16.679.
  EXPECT_DOUBLE_EQ(TExcelMetrics::ColMultDisplay(workbook), 16.679);
  EXPECT_DOUBLE_EQ(TExcelMetrics::RowMultDisplay(workbook), 14.83);
}

TEST(ExcelMetrics, RowHeightsOfSmallAndTemplateFonts) {
  // The heights are multiples of 15 twips, one pixel at 96 dpi: 180 is 12 pixels and 165 is 11.
  // Sizes 0 and 10 both give 105, so a tiny or missing size still yields a usable row.
  struct {
    UnicodeString Name;
    int32_t Size, Twips;
  } const cases[] = {{u"Calibri", 150, 180}, {u"Calibri", 130, 165}, {u"Calibri", 10, 105},
                     {u"Arial", 200, 255},  {u"times new roman", 200, 255}, {u"Calibri", 0, 105}};
  for (const auto& c : cases)
    EXPECT_EQ(TExcelMetrics::FullGetRowHeight(TRowColSizeDouble::Font(c.Name, c.Size)), c.Twips) << c.Size;
}

TEST(ExcelMetrics, DefaultColumnWidthsConvertBetweenCharactersAndUnits) {
  // Zero characters still take 120 units, so the way back has to map 120 to 0 rather than divide
  // by a fixed factor.
  for (const auto& [characters, units] : {std::pair{8, 2340}, {10, 2925}, {9, 2631}, {0, 120}})
    EXPECT_EQ(TExcelMetrics::DefColWidthAdapt(characters), units) << characters;
  for (const auto& [units, characters] : {std::pair{2340, 8}, {2925, 10}, {2631, 9}, {120, 0}})
    EXPECT_EQ(TExcelMetrics::InverseDefColWidthAdapt(units), characters) << units;
}

TEST(ExcelMetrics, InstalledFontsAreMeasuredOnceAndCached) {
  TRowColSizeDouble workbook;
  // Bold takes this font out of the widths known in advance, so it has to be measured. The range
  // allows for the exact width of the installed font.
  workbook.font = TRowColSizeDouble::Font(u"Calibri", 220, true);
  const double bold = TExcelMetrics::GetFont0Width(workbook);
  EXPECT_GE(bold, 7);
  EXPECT_LE(bold, 8);
  EXPECT_EQ(TExcelMetrics::GetFont0Width(workbook), bold);
  EXPECT_EQ(workbook.measurements, 1);

  // A different font must not be answered from the cached bold widths, so one new measurement
  // follows.
  workbook.font = TRowColSizeDouble::Font(u"Calibri", 220);
  workbook.scaling = 150;
  EXPECT_EQ(TExcelMetrics::GetFont0Width(workbook, true), 11);  // 7.43 px at 144 dpi is 11.15
  EXPECT_EQ(TExcelMetrics::GetFont0Width(workbook, false), 7);
  EXPECT_GT(TExcelMetrics::GetFont0SpaceWidth(workbook), 0);
  // That single measurement serves the scaled width, the unscaled width and the space width.
  EXPECT_EQ(workbook.measurements, 1 + 1);
}

TEST(ExcelMetrics, LineHeightsComeFromTheInstalledFonts) {
  // Carlito: 2500/2048 em at 11 pt and 75 dpi is 13.99 px.
  EXPECT_EQ(TExcelMetrics::DoFullGetRowHeight(TRowColSizeDouble::Font(u"Calibri", 220)), 296);
  const TPlatformFont zero(u"Calibri", {}, 11);
  // The advance of "0" is 1038 of 2048 units, about 7.43 pixels here, before any rounding to the 7
  // used for columns.
  EXPECT_NEAR(zero.TextWidth(u"0", 96), 1038.0 / 2048 * 11 * 96 / 72, 1e-9);
  EXPECT_EQ(zero.FamilyName(), u"Carlito");
  // Constructing a font directly raises when no family is found, whereas CreateFont still returns
  // a usable font for the same name.
  EXPECT_THROW(TPlatformFont(u"No Such Font Family 42", {}, 10), Exception);
  EXPECT_GT(TExcelFont::CreateFont(u"No Such Font Family 42", {}, 10).LineHeight(96), 0);
}

}  // namespace
