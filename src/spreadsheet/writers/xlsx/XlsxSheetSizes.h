#pragma once
// A sheet's row and column sizes for the anchors of one save, at the default screen scaling. Rows without
// a row record share one height, measured once: measuring it takes a font each time.
#include <optional>

#include "RowColSize.h"

namespace vl::xls {

class TXlsxSheetSizes : public RowColSize {
 public:
  explicit TXlsxSheetSizes(TSheet& sheet) : RowColSize(100, sheet, 1.0, 1.0) {}

  int32_t DefaultRowHeightVisual() const override {
    if (!default_height_) default_height_ = RowColSize::DefaultRowHeightVisual();
    return *default_height_;
  }
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const override {
    if (!IsEmptyRow(row)) return RowColSize::GetRowHeight(row, hidden_is_zero);
    if (!empty_row_height_) empty_row_height_ = RowColSize::GetRowHeight(row, hidden_is_zero);
    return *empty_row_height_;
  }

 private:
  mutable std::optional<int32_t> default_height_, empty_row_height_;
};

}  // namespace vl::xls
