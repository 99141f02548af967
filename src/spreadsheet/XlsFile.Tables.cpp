// The auto-filter of the active sheet, the workbook's tables and its custom XML parts.
#include <cstdlib>

#include "WbMessages.h"
#include "WorkbookGlobalsSection.h"
#include "XlsFile.h"

namespace vl::xls {

// The columns may come in either order. Row 3 with columns 5 and 2 gives a column count of 4 and a
// zero-based range of row 2, columns 1 to 4. The range covers the header row only.
void TXlsFile::SetAutoFilter(int32_t row, int32_t first_col, int32_t last_col) {
  TSheet& sheet = CurrentSheet();
  TWbConsts::CheckRow(row);
  TWbConsts::CheckCol(first_col);
  TWbConsts::CheckCol(last_col);
  sheet.AutoFilterColumnCount = std::abs(last_col - first_col) + 1;
  sheet.AutoFilterRange =
      TXlsCellRange::Create(row - 1, std::min(first_col, last_col) - 1, row - 1, std::max(first_col, last_col) - 1);
}

// GetAutoFilterRange treats a negative count or a null range as no filter; both are reset so that
// the two fields agree.
void TXlsFile::RemoveAutoFilter() {
  TSheet& sheet = CurrentSheet();
  sheet.AutoFilterColumnCount = -1;
  sheet.FilterMode = false;
  sheet.AutoFilterRange = TXlsCellRange::Null();
}

bool TXlsFile::HasAutoFilter() const { return !GetAutoFilterRange().IsNull(); }

bool TXlsFile::HasAutoFilter(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  const TXlsCellRange range = GetAutoFilterRange();
  // The range is already one-based, so row and col are compared unshifted. Only cells of the
  // header row can match, not the data below it.
  return !range.IsNull() && range.Contains(row, col);
}

TXlsCellRange TXlsFile::GetAutoFilterRange() const {
  const TSheet& sheet = CurrentSheet();
  if (sheet.AutoFilterColumnCount < 0 || sheet.AutoFilterRange.IsNull()) return TXlsCellRange::Null();
  return sheet.AutoFilterRange.Inc();
}

// Without a workbook the count is 0 instead of an error, in contrast to the count for a sheet.
int32_t TXlsFile::Get_TableCountInWorkbook() const { return workbook_ ? workbook_->Globals().TableCache.Count() : 0; }

int32_t TXlsFile::Get_TableCountInSheet() const { return CurrentSheet().Tables.Count(); }

TTableDefinition TXlsFile::GetTable(int32_t index) const { return TableDefinition(CurrentSheet().Tables.Item(index - 1)); }

std::optional<TTableDefinition> TXlsFile::GetTable(const UnicodeString& name) const {
  CheckLoaded();
  // The name is tested first because SheetOf returns a reference and so cannot report a missing
  // table as null.
  if (!HasTable(name)) return std::nullopt;
  const TXlsxTable* table = workbook_->Globals().TableCache.SheetOf(name).Tables.Find(name);
  return table ? std::optional(TableDefinition(*table)) : std::nullopt;
}

// The cache knows the sheet object but not its number, so the sheet is found by comparing
// addresses and the result is made one-based.
int32_t TXlsFile::GetTableSheet(const UnicodeString& name) const {
  CheckLoaded();
  const TSheet& sheet = workbook_->Globals().TableCache.SheetOf(name);
  for (int32_t i = 0; i < workbook_->Sheets().Get_Count(); ++i)
    if (workbook_->Sheets().Get_Item(i) == &sheet) return i + 1;
  TWbMessages::ThrowException(WbErr::feTableNotFound, {name});
}

bool TXlsFile::HasTable(const UnicodeString& name) const {
  return workbook_ && workbook_->Globals().TableCache.Has(name);
}

UnicodeString TXlsFile::GetTableName(int32_t sheet, int32_t row, int32_t col) const {
  const TXlsxTable* table = SheetAt(sheet).Tables.TableAt(row - 1, col - 1);
  return table ? table->Name : UnicodeString();
}

void TXlsFile::AddTable(const TTableDefinition& definition) {
  TSheet& sheet = CurrentSheet();
  TXlsxTableCache& cache = workbook_->Globals().TableCache;
  // Table names must be unique in the whole workbook, not just in the sheet, so the cache is asked
  // and not the sheet's own list.
  if (definition.Name.empty() || cache.Has(definition.Name))
    XlsMessages::ThrowException(XlsErr::xeInvalidName, {definition.Name});
  // Lets BuildTable read cells of the active sheet by one-based position. The format index is
  // required by GetCellValue but is dropped here.
  const auto read_cell = [this](int32_t row, int32_t col) {
    int32_t xf = 0;
    return GetCellValue(row, col, xf);
  };
  // A table refused by its header takes no id.
  TXlsxTable table = BuildTable(definition, 0, read_cell);
  table.Id = cache.NextId();
  sheet.Tables.Add(std::move(table));
  // The name is read from the stored table because the local one has been moved from. Sheet and
  // cache must both be updated, or lookups by name would miss the table.
  cache.Add(sheet.Tables.Items().back().Name, sheet);
}

// Removes the table from its sheet, which need not be the active one, and then from the cache.
// Leaving out either step would make the two disagree.
void TXlsFile::DeleteTable(const UnicodeString& name) {
  TSheet& sheet = SheetAt(GetTableSheet(name));
  sheet.Tables.Delete(name);
  workbook_->Globals().TableCache.Remove(name);
}

void TXlsFile::DeleteAllTablesInSheet() { workbook_->DropTables(CurrentSheet()); }

int32_t TXlsFile::Get_CustomXmlPartCount() const {
  CheckOpen();
  return static_cast<int32_t>(workbook_->Globals().CustomXmlParts.size());
}

void TXlsFile::AddCustomXmlPart(const TCustomXmlPart& part) {
  CheckLoaded();
  workbook_->Globals().CustomXmlParts.push_back(TCustomDataStorage::FromPart(part));
}

TCustomXmlPart TXlsFile::GetCustomXmlPart(int32_t index) const {
  // The count makes the open check, so the workbook can be used directly afterwards. With no parts
  // stored, no index is valid.
  CheckRange(index, 1, Get_CustomXmlPartCount(), WbParam::Position);
  return workbook_->Globals().CustomXmlParts[static_cast<size_t>(index - 1)].ToPart();
}

// Later parts move down by one: after removing part 2 of 3, the former part 3 is number 2. To
// remove several by index, go from the highest to the lowest.
void TXlsFile::RemoveCustomXmlPart(int32_t index) {
  CheckRange(index, 1, Get_CustomXmlPartCount(), WbParam::Position);
  std::vector<TCustomDataStorage>& parts = workbook_->Globals().CustomXmlParts;
  parts.erase(parts.begin() + (index - 1));
}

}  // namespace vl::xls
