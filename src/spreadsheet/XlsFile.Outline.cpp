#include <algorithm>

#include "CellRecords.h"
#include "KV_SysUtils.h"
#include "SheetGlobals.h"
#include "TextFormulaRecord.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

constexpr int32_t kOutlineRowCollapsed = 16, kOutlineColCollapsed = 4096, kOutlineMaxLevel = 7;
constexpr int32_t kSubtotalInsertRows = 2, kSubtotalOnlyInsert = 2;

}  // namespace

int32_t TXlsFile::GetRowOutlineLevel(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->GetRowOutlineLevel(row - 1);
}

int32_t TXlsFile::GetColOutlineLevel(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->GetColOutlineLevel(col - 1);
}

void TXlsFile::SetRowOutlineLevel(int32_t first_row, int32_t last_row, int32_t level) {
  CheckRowOpen(first_row);
  TWbConsts::CheckRow(last_row);
  CheckRange(level, 0, kOutlineMaxLevel, WbParam::OutlineLevel);
  for (int32_t row = first_row; row <= last_row; ++row) current_sheet_->SetRowOutlineLevel(row - 1, level);
}

void TXlsFile::SetColOutlineLevel(int32_t first_col, int32_t last_col, int32_t level) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  CheckRange(level, 0, kOutlineMaxLevel, WbParam::OutlineLevel);
  if (last_col >= first_col) current_sheet_->SetColOutlineLevel(first_col - 1, last_col - 1, level);
}

int32_t TXlsFile::OutlineLevel(bool cols, int32_t position) const {
  if (cols) return position > TWbConsts::Get_Max_Columns() + 1 ? 0 : current_sheet_->GetColOutlineLevel(position - 1);
  return position > TWbConsts::Get_Max_Rows() + 1 ? 0 : current_sheet_->GetRowOutlineLevel(position - 1);
}

bool TXlsFile::SummaryAfterDetail(bool cols) const {
  const TWsBool& flags = current_sheet_->SheetGlobals->WsBool;
  return cols ? flags.ColSumsRight : flags.RowSumsBelow;
}

bool TXlsFile::IsOutlineNode(bool cols, int32_t position) const {
  if (SummaryAfterDetail(cols)) return position >= 3 && OutlineLevel(cols, position) < OutlineLevel(cols, position - 1);
  return position >= 2 && OutlineLevel(cols, position) < OutlineLevel(cols, position + 1);
}

bool TXlsFile::IsOutlineNodeRow(int32_t row) const {
  CheckRowOpen(row);
  return IsOutlineNode(false, row);
}

bool TXlsFile::IsOutlineNodeCol(int32_t col) const {
  CheckColOpen(col);
  return IsOutlineNode(true, col);
}

bool TXlsFile::IsOutlineNodeCollapsed(bool cols, int32_t position) const {
  if (!IsOutlineNode(cols, position)) return false;
  const int32_t step = SummaryAfterDetail(cols) ? -1 : 1, limit = cols ? Get_ColCount() : Get_RowCount();
  const int32_t level = OutlineLevel(cols, position);
  for (int32_t p = position + step; p >= 1 && p <= limit && OutlineLevel(cols, p) > level; p += step) {
    const bool hidden = cols ? current_sheet_->GetColHidden(p - 1) : current_sheet_->GetRowHidden(p - 1);
    if (!hidden) return false;
  }
  return true;
}

bool TXlsFile::IsOutlineNodeCollapsedRow(int32_t row) const {
  CheckRowOpen(row);
  return IsOutlineNodeCollapsed(false, row);
}

bool TXlsFile::IsOutlineNodeCollapsedCol(int32_t col) const {
  CheckColOpen(col);
  return IsOutlineNodeCollapsed(true, col);
}

void TXlsFile::CollapseOutlineLine(bool cols, int32_t position, int32_t level, int32_t state) {
  const bool node = IsOutlineNode(cols, position);
  if (cols) current_sheet_->CollapseCols(position - 1, level, node, state);
  else current_sheet_->CollapseRows(position - 1, level, state, node);
}

void TXlsFile::CollapseOutline(bool cols, int32_t level, int32_t state, int32_t first, int32_t last) {
  CheckOpen();
  level = std::clamp(level, 1, kOutlineMaxLevel + 1);
  auto check = cols ? TWbConsts::CheckCol : TWbConsts::CheckRow;
  check(first);
  check(last);
  last = std::min(last, cols ? Get_ColCount() : Get_RowCount());
  for (int32_t position = first; position <= last; ++position) CollapseOutlineLine(cols, position, level, state);
}

void TXlsFile::CollapseOutlineRows(int32_t level, int32_t state, int32_t first_row, int32_t last_row) {
  CollapseOutline(false, level, state, first_row, last_row);
}

void TXlsFile::CollapseOutlineCols(int32_t level, int32_t state, int32_t first_col, int32_t last_col) {
  CollapseOutline(true, level, state, first_col, last_col);
}

void TXlsFile::SetOutlineLineVisible(bool cols, int32_t position, bool clear_collapsed) {
  if (cols) {
    if (clear_collapsed) current_sheet_->SetColOptions(position - 1, current_sheet_->GetColOptions(position - 1) & ~kOutlineColCollapsed);
    current_sheet_->SetColHidden(position - 1, false);
    return;
  }
  if (clear_collapsed) current_sheet_->SetRowOptions(position - 1, current_sheet_->GetRowOptions(position - 1) & ~kOutlineRowCollapsed);
  current_sheet_->SetRowHidden(position - 1, false);
}

// Walks away from the node at `position` through its detail; `position` ends past the group.
void TXlsFile::ExpandGroup(bool cols, bool summary_after, bool make_visible, int32_t& position, int32_t level) {
  const int32_t flag = cols ? kOutlineColCollapsed : kOutlineRowCollapsed, step = summary_after ? -1 : 1;
  if (make_visible) SetOutlineLineVisible(cols, position, true);
  position += step;
  const int32_t limit = cols ? Get_ColCount() : Get_RowCount();
  while (position >= 1 && position <= limit && OutlineLevel(cols, position) > level) {
    const int32_t line_level = OutlineLevel(cols, position);
    if (line_level == level + 1) {
      if (make_visible) SetOutlineLineVisible(cols, position, false);
      position += step;
      continue;
    }
    const int32_t node = position - step;
    const int32_t options = cols ? current_sheet_->GetColOptions(node - 1) : current_sheet_->GetRowOptions(node - 1);
    position = node;
    ExpandGroup(cols, summary_after, make_visible && !(options & flag), position, line_level - 1);
  }
}

void TXlsFile::CollapseOutlineNode(bool cols, int32_t position, bool collapse) {
  if (!IsOutlineNode(cols, position)) return;
  const int32_t level = OutlineLevel(cols, position);
  const bool summary_after = SummaryAfterDetail(cols);
  if (!collapse) {
    int32_t walk = position;
    ExpandGroup(cols, summary_after, true, walk, level);
    return;
  }
  const int32_t step = summary_after ? -1 : 1, limit = cols ? Get_ColCount() : Get_RowCount();
  for (int32_t p = position; p >= 1 && p <= limit; p += step) {
    if (p != position && OutlineLevel(cols, p) <= level) break;
    CollapseOutlineLine(cols, p, level + 1, 0);
  }
}

void TXlsFile::CollapseOutlineNodeRow(int32_t row, bool collapse) {
  CheckRowOpen(row);
  CollapseOutlineNode(false, row, collapse);
}

void TXlsFile::CollapseOutlineNodeCol(int32_t col, bool collapse) {
  CheckColOpen(col);
  CollapseOutlineNode(true, col, collapse);
}

TWbFormat TXlsFile::GetSubtotalFormat(int32_t row, int32_t col, const TSubtotalFormatFunction& function,
                                      uint16_t style) const {
  TWbFormat format = GetCellVisibleFormatDef(row, col);
  format.Font.Style.Bits = static_cast<uint16_t>(format.Font.Style.Bits | style);
  return function ? function(format, GetCellValue(row, col)) : format;
}

TWbFormat TXlsFile::GetGrandtotalFormat(int32_t row, int32_t col, const TGrandtotalFormatFunction& function,
                                        uint16_t style) const {
  TWbFormat format = GetCellVisibleFormatDef(row, col);
  format.Font.Style.Bits = static_cast<uint16_t>(format.Font.Style.Bits | style);
  return function ? function(format) : format;
}

void TXlsFile::InsertSubtotalRow(int32_t row) {
  InsertAndCopyRange(TXlsCellRange::Create(row, 1, row, 1), row, 1, 1, kSubtotalInsertRows, kSubtotalOnlyInsert);
}

void TXlsFile::WriteTextFormula(int32_t row, int32_t col, const UnicodeString& text, const TWbFormat& format) {
  CheckRowAndCol(row, col);
  needs_recalc_ = true;
  current_sheet_->Cells->SetValue(row - 1, col - 1, TFormulaTokens{TFormulaToken{TTokenKind::Other, 0, 0, text}},
                                  AddFormat(format));
}

void TXlsFile::Subtotal(const TXlsCellRange& range, int32_t group_by_col, int32_t function,
                        const std::vector<int32_t>& total_cols, const TSubtotalCaptionFunction& caption,
                        const UnicodeString& grand_total_caption, const TSubtotalFormats& formats) {
  const TXlsCellRange area = range.IsNull() ? TXlsCellRange::Create(1, 1, Get_RowCount(), Get_ColCount()) : range;
  const int32_t top = area.Top, bottom = area.Bottom, g = group_by_col;
  auto reference = [&](int32_t first, int32_t last, int32_t col) {
    return u"=Subtotal(" + IntToStr(function) + u", " + TCellAddress::Create(first, col).CellRef() + u":" +
           TCellAddress::Create(last, col).CellRef() + u")";
  };
  const uint16_t bold = 1u << static_cast<int>(TWbFontStyle::Bold);
  int32_t inserted = 0, group_start = top;
  TCellValue previous = GetCellValue(top, g);
  int32_t i = top + 1;
  for (; i <= bottom + inserted + 1 && i <= Get_RowCount() + 1; ++i) {
    const TCellValue current = GetCellValue(i, g);
    if (current == previous && i <= bottom + inserted) continue;
    InsertSubtotalRow(i);
    if (i <= bottom + inserted) ++inserted;
    const TCellValue detail = GetCellValue(i - 1, g);
    if (formats.Row) SetRowFormat(i, AddFormat(formats.Row(GetFormat(GetRowFormat(i - 1)), detail)));
    for (int32_t c : total_cols) WriteTextFormula(i, c, reference(group_start, i - 1, c), GetSubtotalFormat(i - 1, c, formats.Value, 0));
    const UnicodeString text = caption ? caption(detail) : GetStringFromCell(i - 1, g).Text() + u" Total";
    SetCellValue(i, g, TCellValue::Create(text), AddFormat(GetSubtotalFormat(i - 1, g, formats.Caption, bold)));
    SetRowOutlineLevel(group_start, i - 1, 2);
    group_start = i + 1;
    previous = current;
    if (current.IsEmpty()) {
      ++i;
      break;
    }
  }
  if (top < i && !grand_total_caption.empty()) {
    InsertSubtotalRow(i);
    if (formats.GrandRow) SetRowFormat(i, AddFormat(formats.GrandRow(GetFormat(GetRowFormat(i - 1)))));
    SetCellValue(i, g, TCellValue::Create(grand_total_caption),
                 AddFormat(GetGrandtotalFormat(i - 1, g, formats.GrandCaption, bold)));
    for (int32_t c : total_cols) WriteTextFormula(i, c, reference(top, i - 1, c), GetGrandtotalFormat(i - 1, c, formats.GrandValue, 0));
  }
  for (int32_t row = top; row < i; ++row)
    if (GetRowOutlineLevel(row) < 1) SetRowOutlineLevel(row, row, 1);
}

}  // namespace vl::xls
