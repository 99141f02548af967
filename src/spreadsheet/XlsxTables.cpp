#include "XlsxTables.h"

#include <set>

#include "ExcelFile.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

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

}  // namespace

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

const TXlsxTable& TXlsxTableList::Item(int32_t index) const {
  TExcelFile::CheckRange(index + 1, 1, Count(), WbParam::Index);
  return tables_[static_cast<size_t>(index)];
}

const TXlsxTable* TXlsxTableList::Find(const UnicodeString& name) const {
  for (const TXlsxTable& table : tables_)
    if (SameText(table.Name, name)) return &table;
  return nullptr;
}

void TXlsxTableList::Delete(const UnicodeString& name) {
  std::erase_if(tables_, [&](const TXlsxTable& table) { return SameText(table.Name, name); });
}

const TXlsxTable* TXlsxTableList::TableAt(int32_t row, int32_t col) const {
  for (const TXlsxTable& table : tables_)
    if (table.Range.Contains(row, col)) return &table;
  return nullptr;
}

bool TXlsxTableCache::Has(const UnicodeString& name) const { return sheets_.count(UpperCase(name)) > 0; }

const TSheet& TXlsxTableCache::SheetOf(const UnicodeString& name) const {
  const auto found = sheets_.find(UpperCase(name));
  if (found == sheets_.end()) TWbMessages::ThrowException(WbErr::feTableNotFound, {name});
  return *found->second;
}

void TXlsxTableCache::Add(const UnicodeString& name, const TSheet& sheet) { sheets_[UpperCase(name)] = &sheet; }

void TXlsxTableCache::Remove(const UnicodeString& name) { sheets_.erase(UpperCase(name)); }

}  // namespace vl::xls
