/*
 * Lets the autofit calculators run without a real workbook. A test fills the public merged ranges
 * and widths or passes a cell store, and the calculators read them back through the workbook
 * interface. Rows and columns arrive 1-based and are lowered by one only where the cell store is
 * asked.
 */
#pragma once
// A workbook for the autofit tests: row heights from a cell store (300 twips without one), columns of
// 2560 units unless set, given merged ranges, and cell texts in the general number form.
#include <map>
#include <vector>

#include "Autofit.h"
#include "CellList.h"
#include "SheetSizesDefaults.h"

namespace vl::xls::fixture {

class TAutofitWorkbookDouble : public TSheetSizesDefaults<IAutofitWorkbook> {
 public:
  explicit TAutofitWorkbookDouble(const TCellList* cells = nullptr) : cells_(cells) {}

  // The first listed range that holds the cell wins. A cell outside them comes back as a range of
  // itself, so a caller needs no separate case for unmerged cells.
  TXlsCellRange CellMergedBounds(int32_t row, int32_t col) const override {
    for (const TXlsCellRange& range : merged)
      if (range.Contains(row, col)) return range;
    return TXlsCellRange::Create(row, col, row, col);
  }
  double Get_CellMarginFactor() const override { return 1.0; }
  TRichString GetStringFromCell(int32_t row, int32_t col) const override {
    if (!cells_) return {};
    int32_t xf = 0;
    TCellValue value;
    cells_->GetValue(row - 1, col - 1, xf, value);
    return value.ToStringInvariant();
  }
  // A negative format from the store is raised to 0, so callers get a usable format index.
  int32_t GetCellVisibleFormat(int32_t row, int32_t col) const override {
    return cells_ ? std::max(cells_->GetXFFormat(row - 1, col - 1), 0) : 0;
  }
  void SetColWidthInternal(int32_t col, int32_t width) override { widths[col] = width; }
  int32_t Get_RowCount() const override { return cells_ ? cells_->Get_Count() : 0; }

  int32_t DefaultRowHeightVisual() const override { return 300; }
  bool IsEmptyRow(int32_t) const override { return true; }
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const override {
    // A negative height stands for a row without its own height, with or without a store.
    const int32_t height = cells_ ? cells_->RowHeight(row - 1, hidden_is_zero) : -1;
    return height < 0 ? 300 : height;
  }
  int32_t GetColWidth(int32_t col, bool) const override {
    const auto found = widths.find(col);
    return found == widths.end() ? 2560 : found->second;
  }
  TCachedFontWidth GetCachedFont0() const override { return cached_; }
  void SetCachedFont0(const TCachedFontWidth& widths) override { cached_ = widths; }

  std::vector<TXlsCellRange> merged;  // 1-based
  std::map<int32_t, int32_t> widths;  // 1-based column, set by autofit

 private:
  // Not owned: the store must outlive this object.
  const TCellList* cells_;
  TCachedFontWidth cached_;
};

}  // namespace vl::xls::fixture
