/*
 * Answers row and column size queries by passing them on to the sheet or its globals. Row and
 * column numbers arrive 1-based and go through ZeroBasedIndex before they reach the sheet, whose
 * own indexes start at 0. The object keeps no copy of an answer, so a result reflects the sheet at
 * the moment of the call.
 */
#include "RowColSize.h"

#include "Sheet.h"
#include "KV_SysExceptions.h"

namespace vl::xls {

namespace {

int32_t ZeroBasedIndex(int32_t index) {
  int32_t result = 0;
  // Row 1 becomes 0 and 0 becomes -1; INT32_MIN has no predecessor and throws.
  if (__builtin_sub_overflow(index, 1, &result)) throw EIntOverflow(u"Integer overflow");
  return result;
}

}  // namespace

int32_t RowColSize::DefaultRowHeightVisual() const { return sheet_.VisualDefRowHeight(true); }

bool RowColSize::IsEmptyRow(int32_t row) const { return !sheet_.Cells->HasRow(ZeroBasedIndex(row)); }

int32_t RowColSize::GetRowHeight(int32_t row, bool hidden_is_zero) const {
  return sheet_.GetRowHeight(ZeroBasedIndex(row), hidden_is_zero);
}

int32_t RowColSize::GetColWidth(int32_t col, bool hidden_is_zero) const {
  return sheet_.GetColWidth(ZeroBasedIndex(col), hidden_is_zero);
}

TCachedFontWidth RowColSize::GetCachedFont0() const { return sheet_.Globals().GetCachedFont0(); }
void RowColSize::SetCachedFont0(const TCachedFontWidth& widths) { sheet_.Globals().SetCachedFont0(widths); }
int32_t RowColSize::Get_DefaultColWidth() const { return sheet_.ColInfo->Get_DefColWidth(); }
void RowColSize::Set_DefaultColWidth(int32_t width) { sheet_.ColInfo->Set_DefColWidth(width); }

bool RowColSize::Get_ShowFormulaText() const {
  return sheet_.Window->Window2Record && sheet_.Window->Window2Record->Get_ShowFormulaText();
}

void RowColSize::Set_ShowFormulaText(bool show) { sheet_.Window->Window2().Set_ShowFormulaText(show); }

TWbFont RowColSize::Get_GetDefaultFont() const { return sheet_.Globals().GetDefaultFont(); }

}  // namespace vl::xls
