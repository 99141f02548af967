/*
 * Turns 1-based table definitions into stored 0-based tables and back, and keeps the stored ones
 * in step when cells are inserted, deleted or moved. A sheet's list runs its edits through shared
 * range helpers, then adjusts what depends on the range: columns, totals rows and the filter.
 * Tables that cannot follow an edit leave the list and are reported by name. The name cache is
 * separate state: nothing in the list updates it, so a caller must add and remove names there
 * itself.
 */
#include "XlsxTables.h"

#include <algorithm>
#include <set>

#include "ExcelFile.h"
#include "RangeShifts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// The caller passes the same `seen` for each column of one table; it holds upper-cased names, so
// "Qty" and "QTY" collide. The cell is read at the definition's own 1-based position.
UnicodeString ColumnName(const TTableDefinition& definition, int32_t col, const THeaderReader& read_cell,
                         std::set<UnicodeString>& seen) {
  UnicodeString name = u"Column" + IntToStr(col - definition.Range.Left + 1);
  if (definition.HasHeaderRow) {
    const TCellValue value = read_cell(definition.Range.Top, col);
    if (value.Kind() != TCellType::StringValue) XlsMessages::ThrowException(XlsErr::xeTableHeaderNotString);
    name = value.AsString().Text();
  }
  if (!seen.insert(UpperCase(name)).second) XlsMessages::ThrowException(XlsErr::xeTableHeaderDuplicate, {name});
  return name;
}

// New columns at the 0-based position, named "ColumnN" with the first free numbers.
void InsertColumns(TXlsxTable& table, int32_t position, int32_t count) {
  // For columns "Column1" (id 1) and "Qty" (id 2), inserting two at position 1 adds "Column2" and
  // "Column3" with ids 3 and 4. Existing columns keep their ids.
  std::set<UnicodeString> names;
  int32_t next_id = 1;
  for (const TXlsxTableColumn& column : table.Columns) {
    names.insert(UpperCase(column.Name));
    next_id = std::max(next_id, column.Id + 1);
  }
  std::vector<TXlsxTableColumn> added(static_cast<size_t>(count));
  int32_t number = 1;
  for (TXlsxTableColumn& column : added) {
    while (!names.insert(UpperCase(u"Column" + IntToStr(number))).second) ++number;
    column.Id = next_id++;
    column.Name = u"Column" + IntToStr(number);
  }
  table.Columns.insert(table.Columns.begin() + std::min<size_t>(static_cast<size_t>(position), table.Columns.size()),
                       added.begin(), added.end());
}

// The filter covers the header and data rows but not the totals rows, so call this after both
// Range and TotalsRowCount are final. A table without a filter does not gain one.
void FitAutoFilter(TXlsxTable& table) {
  if (!table.AutoFilter) return;
  table.AutoFilter->Range = table.Range;
  table.AutoFilter->Range.Bottom -= table.TotalsRowCount;
}

// False when the table cannot follow the shift and goes.
bool ShiftTable(TXlsxTable& table, bool rows, int32_t at, int32_t count) {
  const TXlsCellRange shifted = ShiftedRange(table.Range, rows, at, count);
  if (shifted.IsNull()) return false;
  // For a column shift the range is transposed, so Top and Bottom below stand for the first and
  // last column.
  const TXlsCellRange along = rows ? table.Range : table.Range.Transpose();
  if (rows && count < 0) {
    // Losing the header row drops the table even if data rows remain.
    if (table.HeaderRowCount > 0 && DeletedLines(along.Top, along.Top, at, count) > 0) return false;
    // With rows 0..9, one header and one totals row, deleting row 9 takes the totals count to 0
    // and leaves 8 data rows. The count must drop before the next check, which needs at least one
    // data row.
    table.TotalsRowCount -= DeletedLines(along.Bottom - table.TotalsRowCount + 1, along.Bottom, at, count);
    if (shifted.RowCount() - table.HeaderRowCount - table.TotalsRowCount < 1) return false;
  }
  // Columns inserted exactly at the table's first column add none to it. With the table starting
  // at column 2, an insert at 4 puts the new ones before its third column.
  if (!rows && count > 0 && along.Top < at) InsertColumns(table, at - along.Top, count);
  if (!rows && count < 0) {
    // For a table on columns 2..6, deleting three columns from 1 gives first = 0 and removes two
    // entries, those of columns 2 and 3.
    const int32_t first = std::max(at, along.Top) - along.Top;
    table.Columns.erase(table.Columns.begin() + first,
                        table.Columns.begin() + first + DeletedLines(along.Top, along.Bottom, at, count));
  }
  table.Range = shifted;
  FitAutoFilter(table);
  return true;
}

std::vector<UnicodeString> NamesOf(const std::vector<TXlsxTable>& tables) {
  std::vector<UnicodeString> names;
  for (const TXlsxTable& table : tables) names.push_back(table.Name);
  return names;
}

// Accessor handed to the shared shift and move helpers, which work on the range without knowing
// the table type.
TXlsCellRange& RangeOf(TXlsxTable& table) { return table.Range; }

}  // namespace

// Rejects a null or inverted range before converting it. Column names come from the header cells
// or are generated; the Name in the definition's own columns is not read.
TXlsxTable BuildTable(const TTableDefinition& definition, int32_t id, const THeaderReader& read_cell) {
  if (definition.Range.IsNull() || definition.Range.Bottom < definition.Range.Top ||
      definition.Range.Right < definition.Range.Left)
    TWbMessages::ThrowException(WbErr::feInvalidRange, {UnicodeString()});
  TXlsxTable table;
  table.Id = id;
  table.Name = table.DisplayName = definition.Name;
  table.Range = definition.Range.Dec();
  table.HeaderRowCount = definition.HasHeaderRow ? 1 : 0;
  table.TotalsRowCount = definition.TotalsRowCount;
  table.TotalsRowShown = definition.TotalsRowCount > 0;
  if (definition.HasHeaderRow) {
    // 1-based rows 1..10 with one totals row are stored as 0..9, and the filter spans 0..8.
    TXlsCellRange filter = table.Range;
    filter.Bottom -= definition.TotalsRowCount;
    table.AutoFilter = TXlsxTableAutoFilter{filter, {}};
  }
  if (!definition.StyleName.empty()) table.StyleInfo = TXlsxTableStyleInfo{definition.StyleName, false, false, true, false};
  std::set<UnicodeString> seen;
  for (int32_t col = definition.Range.Left; col <= definition.Range.Right; ++col) {
    TXlsxTableColumn column;
    column.Id = col - definition.Range.Left + 1;
    column.Name = ColumnName(definition, col, read_cell, seen);
    const size_t position = static_cast<size_t>(col - definition.Range.Left);
    if (position < definition.Columns.size()) {
      column.TotalsRowFunction = definition.Columns[position].TotalsRowFunction;
      column.TotalsRowLabel = definition.Columns[position].TotalsRowLabel;
    }
    table.Columns.push_back(std::move(column));
  }
  return table;
}

// Filter, column ids and style flags are not carried over, so a table rebuilt from the result gets
// new ones.
TTableDefinition TableDefinition(const TXlsxTable& table) {
  TTableDefinition definition;
  definition.Name = table.Name;
  definition.Range = table.Range.Inc();
  definition.HasHeaderRow = table.HeaderRowCount > 0;
  definition.TotalsRowCount = table.TotalsRowCount;
  if (table.StyleInfo) definition.StyleName = table.StyleInfo->Name;
  for (const TXlsxTableColumn& column : table.Columns)
    definition.Columns.push_back({column.Name, column.TotalsRowFunction, column.TotalsRowLabel});
  return definition;
}

// Works on its own copy. Range.Offset takes the new top-left cell rather than a distance, hence
// the additions.
TXlsxTable OffsetTable(TXlsxTable table, int32_t rows, int32_t cols) {
  table.Range = table.Range.Offset(table.Range.Top + rows, table.Range.Left + cols);
  FitAutoFilter(table);
  return table;
}

const TXlsxTable& TXlsxTableList::Item(int32_t index) const {
  TExcelFile::CheckRange(index + 1, 1, Count(), WbParam::Index);
  return tables_[static_cast<size_t>(index)];
}

// The pointer refers into the list's vector, so adding or removing tables can invalidate it.
const TXlsxTable* TXlsxTableList::Find(const UnicodeString& name) const {
  for (const TXlsxTable& table : tables_)
    if (SameText(table.Name, name)) return &table;
  return nullptr;
}

// An unknown name leaves the list unchanged.
void TXlsxTableList::Delete(const UnicodeString& name) {
  std::erase_if(tables_, [&](const TXlsxTable& table) { return SameText(table.Name, name); });
}

const TXlsxTable* TXlsxTableList::TableAt(int32_t row, int32_t col) const {
  for (const TXlsxTable& table : tables_)
    if (table.Range.Contains(row, col)) return &table;
  return nullptr;
}

bool TXlsxTableList::Overlaps(const TXlsCellRange& range) const {
  return std::any_of(tables_.begin(), tables_.end(),
                     [&](const TXlsxTable& table) { return RangesIntersect(table.Range, range); });
}

// Returns copies, so changing them does not affect the list.
std::vector<TXlsxTable> TXlsxTableList::TablesInside(const TXlsCellRange& range) const {
  std::vector<TXlsxTable> inside;
  for (const TXlsxTable& table : tables_)
    if (RangeInside(table.Range, range)) inside.push_back(table);
  return inside;
}

std::vector<UnicodeString> TXlsxTableList::Shift(bool rows, int32_t at, int32_t count, int32_t first, int32_t last) {
  return NamesOf(ShiftWithCells(tables_, RangeOf, rows, at, count, first, last,
                                [&](TXlsxTable& table) { return ShiftTable(table, rows, at, count); }));
}

std::vector<UnicodeString> TXlsxTableList::MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col) {
  const std::vector<TXlsxTable> gone = MoveWithBlock(tables_, RangeOf, block, new_row, new_col);
  // MoveWithBlock reaches only Range through RangeOf, so the filters would otherwise stay at the
  // old position.
  for (TXlsxTable& table : tables_) FitAutoFilter(table);
  return NamesOf(gone);
}

// If "Sales9" is taken, the search starts at "Sales2", not "Sales10". The name is not reserved:
// until Add is called, the same request gives the same answer.
UnicodeString TXlsxTableCache::FreeName(const UnicodeString& name) const {
  if (!Has(name)) return name;
  size_t stem = name.size();
  while (stem > 0 && name[stem - 1] >= u'0' && name[stem - 1] <= u'9') --stem;
  for (int32_t number = 2;; ++number)
    if (UnicodeString candidate = name.substr(0, stem) + IntToStr(number); !Has(candidate)) return candidate;
}

bool TXlsxTableCache::Has(const UnicodeString& name) const { return sheets_.count(UpperCase(name)) > 0; }

const TSheet& TXlsxTableCache::SheetOf(const UnicodeString& name) const {
  const auto found = sheets_.find(UpperCase(name));
  if (found == sheets_.end()) TWbMessages::ThrowException(WbErr::feTableNotFound, {name});
  return *found->second;
}

// Keeps a pointer to the sheet, which must outlive the entry. Adding a name already held, in
// whatever case, redirects it to the new sheet.
void TXlsxTableCache::Add(const UnicodeString& name, const TSheet& sheet) { sheets_[UpperCase(name)] = &sheet; }

// Does nothing for a name not held. The id counter is unaffected, so ids are not handed out again.
void TXlsxTableCache::Remove(const UnicodeString& name) { sheets_.erase(UpperCase(name)); }

}  // namespace vl::xls
