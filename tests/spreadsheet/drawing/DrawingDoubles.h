#pragma once
// Doubles of the sheet and workbook that the drawing tests share.
#include <cstdint>
#include <map>

#include "ExcelMetrics.h"

namespace vl::xls::fixture {

// Rows of 300 twips (20 pixels) and columns of 2560 units (70 pixels with the default font), unless set.
class TSheetSizesDouble : public IRowColSize {
 public:
  std::map<int32_t, int32_t> RowTwips, ColUnits;  // 1-based

  int32_t DefaultRowHeightVisual() const override { return 300; }
  bool IsEmptyRow(int32_t row) const override { return !RowTwips.count(row); }
  int32_t GetRowHeight(int32_t row, bool) const override {
    auto it = RowTwips.find(row);
    return it == RowTwips.end() ? 300 : it->second;
  }
  int32_t GetColWidth(int32_t col, bool) const override {
    auto it = ColUnits.find(col);
    return it == ColUnits.end() ? 2560 : it->second;
  }
  TCachedFontWidth GetCachedFont0() const override { return {}; }
  void SetCachedFont0(const TCachedFontWidth&) override {}
  int32_t Get_DefaultColWidth() const override { return 2560; }
  void Set_DefaultColWidth(int32_t) override {}
  bool Get_ShowFormulaText() const override { return false; }
  void Set_ShowFormulaText(bool) override {}
  TWbFont Get_GetDefaultFont() const override {
    TWbFont font;
    font.Name = u"Calibri";
    font.Size = 220;
    return font;
  }
  double Get_WidthCorrection() const override { return 1.0; }
  void Set_WidthCorrection(double) override {}
  double Get_HeightCorrection() const override { return 1.0; }
  void Set_HeightCorrection(double) override {}
  int32_t Get_ScreenScaling() const override { return 100; }
  void Set_ScreenScaling(int32_t) override {}
};

}  // namespace vl::xls::fixture
