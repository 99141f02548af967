#pragma once
// The tables of a worksheet and the workbook's cache of every table by name, which also hands out the
// table ids; and the table definition the workbook API exchanges.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "CellAddress.h"
#include "CellValue.h"
#include "KV_Strings.h"
#include "XlsxPeripherySource.h"

namespace vl::xls {

class TSheet;

// Totals functions as the table part numbers them: 0 none, 1 sum .. 9 custom.
struct TTableColumnDefinition {
  UnicodeString Name;  // taken from the header cell when the table has a header row
  int32_t TotalsRowFunction = 0;
  UnicodeString TotalsRowLabel;
  bool operator==(const TTableColumnDefinition&) const = default;
};

// The range is 1-based and holds the header and totals rows.
struct TTableDefinition {
  UnicodeString Name;
  TXlsCellRange Range = TXlsCellRange::Null();
  bool HasHeaderRow = true;
  int32_t TotalsRowCount = 0;
  UnicodeString StyleName;
  std::vector<TTableColumnDefinition> Columns;  // by position; missing ones take defaults
  bool operator==(const TTableDefinition&) const = default;
};

// The header texts of the definition's columns: each cell a text (xeTableHeaderNotString), no two equal
// ignoring case (xeTableHeaderDuplicate). Without a header row the columns are "Column1", "Column2", ...
using THeaderReader = std::function<TCellValue(int32_t row, int32_t col)>;  // 1-based
TXlsxTable BuildTable(const TTableDefinition& definition, int32_t id, const THeaderReader& read_cell);
TTableDefinition TableDefinition(const TXlsxTable& table);
// The table moved by the 0-based offsets.
TXlsxTable OffsetTable(TXlsxTable table, int32_t rows, int32_t cols);

class TXlsxTableList {
 public:
  int32_t Count() const { return static_cast<int32_t>(tables_.size()); }
  // 0-based; raises naming "Index" outside the list.
  const TXlsxTable& Item(int32_t index) const;
  const std::vector<TXlsxTable>& Items() const { return tables_; }
  void Add(TXlsxTable table) { tables_.push_back(std::move(table)); }
  const TXlsxTable* Find(const UnicodeString& name) const;
  void Delete(const UnicodeString& name);
  void Clear() { tables_.clear(); }
  // The table whose range holds the 0-based cell, or none.
  const TXlsxTable* TableAt(int32_t row, int32_t col) const;
  bool Overlaps(const TXlsCellRange& range) const;
  // The tables lying wholly inside the 0-based range.
  std::vector<TXlsxTable> TablesInside(const TXlsCellRange& range) const;

  // Tables follow cells shifted by `count` rows (or columns, when `rows` is false) inserted at `at`, or
  // deleted from `at` on when the count is negative, across the span first..last of the other direction.
  // A table lying only partly across the span keeps its place; one inserted into grows. The names of the
  // tables that lost their header row, all their data or their place on the sheet are returned, and
  // the tables are gone.
  std::vector<UnicodeString> Shift(bool rows, int32_t at, int32_t count, int32_t first, int32_t last);
  // Tables wholly inside the block move with it; the ones it lands on go, and their names are returned.
  std::vector<UnicodeString> MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col);

 private:
  std::vector<TXlsxTable> tables_;
};

// Names are compared ignoring case.
class TXlsxTableCache {
 public:
  int32_t NextId() { return ++last_id_; }
  int32_t Count() const { return static_cast<int32_t>(sheets_.size()); }
  bool Has(const UnicodeString& name) const;
  // The name, or when taken the first free one of its stem (the name without its trailing digits)
  // followed by 2, 3, ...
  UnicodeString FreeName(const UnicodeString& name) const;
  // feTableNotFound for a name not held.
  const TSheet& SheetOf(const UnicodeString& name) const;
  void Add(const UnicodeString& name, const TSheet& sheet);
  void Remove(const UnicodeString& name);

 private:
  std::map<UnicodeString, const TSheet*> sheets_;
  int32_t last_id_ = 0;
};

}  // namespace vl::xls
