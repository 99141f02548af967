/*
 * Adapts one sheet to the IRowColSize interface: size, font and formula queries go to the sheet,
 * while the two corrections and the screen scaling are plain values kept here. Those values are
 * handed back as set and are not applied to the heights and widths returned.
 */
#pragma once
// A sheet's row heights and column widths lent to the drawing layer, with 1-based rows and columns.
#include <cstdint>

#include "ExcelMetrics.h"

namespace vl::xls {

class TSheet;

class RowColSize : public IRowColSize {
 public:
  // Takes the width correction before the height correction, while the members are declared the
  // other way round; both are doubles, so swapping them at a call compiles silently.
  RowColSize(int32_t screen_scaling, TSheet& sheet, double width_correction, double height_correction)
      : sheet_(sheet), height_correction_(height_correction), width_correction_(width_correction),
        screen_scaling_(screen_scaling) {}

  int32_t DefaultRowHeightVisual() const override;
  bool IsEmptyRow(int32_t row) const override;
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const override;
  int32_t GetColWidth(int32_t col, bool hidden_is_zero) const override;
  TCachedFontWidth GetCachedFont0() const override;
  void SetCachedFont0(const TCachedFontWidth& widths) override;
  int32_t Get_DefaultColWidth() const override;
  void Set_DefaultColWidth(int32_t width) override;
  // False when the sheet has no window record.
  bool Get_ShowFormulaText() const override;
  void Set_ShowFormulaText(bool show) override;
  TWbFont Get_GetDefaultFont() const override;
  double Get_WidthCorrection() const override { return width_correction_; }
  void Set_WidthCorrection(double value) override { width_correction_ = value; }
  double Get_HeightCorrection() const override { return height_correction_; }
  void Set_HeightCorrection(double value) override { height_correction_ = value; }
  int32_t Get_ScreenScaling() const override { return screen_scaling_; }
  void Set_ScreenScaling(int32_t percent) override { screen_scaling_ = percent; }

 private:
  // Borrowed, not owned: the sheet must outlive this object.
  TSheet& sheet_;
  double height_correction_, width_correction_;
  int32_t screen_scaling_;
};

}  // namespace vl::xls
