#pragma once
// The sheet-size answers the spreadsheet test doubles share: default columns of 2560 units, Calibri 11 as
// the default font, no width or height correction, 100 % screen scaling, formulas shown as values.
#include <cstdint>

#include "ExcelMetrics.h"

namespace vl::xls::fixture {

template <class TInterface>
class TSheetSizesDefaults : public TInterface {
 public:
  int32_t Get_DefaultColWidth() const override { return 2560; }
  void Set_DefaultColWidth(int32_t) override {}
  bool Get_ShowFormulaText() const override { return false; }
  void Set_ShowFormulaText(bool) override {}
  TWbFont Get_GetDefaultFont() const override {
    TWbFont font = TWbFont::Create();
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
