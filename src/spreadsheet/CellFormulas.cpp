/*
 * Writes array formulas and what-if tables into a sheet's cells, reads tables back, and gathers
 * the values of cell ranges. An array or table is a block of formula cells whose tokens point at
 * the top left cell, and that anchor carries the array or table record, so the cells go in first
 * and the record is attached afterwards. CalcTableFlags packs the input cells into the record and
 * GetTable unpacks them. Cells are stored at 0-based positions, while input cells, value ranges
 * and reported addresses are 1-based.
 */
#include "CellFormulas.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <unordered_map>

#include "CellList.h"
#include "RecordLists.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towupper(text[i]) != std::towupper(prefix[i])) return false;
  return true;
}

UnicodeString Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  return UnicodeString(text.substr(first, text.find_last_not_of(u" \t") - first + 1));
}

// Asserted after storing the cells of an array or table.
TFormulaRecord& AnchorFormula(const TCellList& cells, int32_t row, int32_t col) {
  const TCell cell = cells.GetCell(row, col);
  TFormulaRecord* formula = cell.Get_AsFormula();
  if (!formula) throw EDudiDurException(u"The cell with the formula must not be null, we just added it.");
  return *formula;
}

}  // namespace

// A what-if text such as {=TABLE(B1,)} passes this test too, so IsWhatIf has to be asked first
// where the two are told apart.
bool IsArray(const UnicodeString& text) { return text.size() > 1 && text[0] == u'{'; }

// Leaves both outputs untouched when it returns false. For {=TABLE(B1,)} the 8 characters of the
// start and the 2 of the end are cut off, so row_input becomes B1 and col_input is empty.
bool IsWhatIf(const UnicodeString& text, UnicodeString& row_input, UnicodeString& col_input) {
  static constexpr std::u16string_view kStart = u"{=TABLE(", kEnd = u")}";
  if (!StartsWithNoCase(text, kStart) || text.size() < kStart.size() + kEnd.size() ||
      std::u16string_view(text).substr(text.size() - kEnd.size()) != kEnd)
    return false;
  const std::u16string_view inner =
      std::u16string_view(text).substr(kStart.size(), text.size() - kStart.size() - kEnd.size());
  const size_t comma = inner.find(u',');
  if (comma == std::u16string_view::npos || inner.find(u',', comma + 1) != std::u16string_view::npos) return false;
  row_input = UnicodeString(inner.substr(0, comma));
  col_input = UnicodeString(inner.substr(comma + 1));
  return true;
}

TCellAddress GetInputCell(const UnicodeString& text, bool r1c1) {
  const UnicodeString trimmed = Trimmed(text);
  TCellAddress address;
  bool row_missing = false, col_missing = false;
  if (trimmed.empty() || !address.TrySetCellRef(trimmed, r1c1, 1, 1, row_missing, col_missing)) return {};
  return address;
}

// With both inputs the row input goes first and the column input second, and the flags are 0x08. A
// row input of B1 alone gives flags 0x04, FirstRow 0 and FirstCol 1; a column input alone gives
// flags 0. With neither, the flags are 0x34 and the first cell is -1, -1.
void CalcTableFlags(const TCellAddress& row_input, const TCellAddress& col_input, TTableRecord& table) {
  const bool has_row = !row_input.IsNull(), has_col = !col_input.IsNull();
  table.Flags = 0;
  if (!has_col) table.Flags |= 0x04;
  if (has_col && has_row) table.Flags |= 0x08;
  if (!has_col && !has_row) table.Flags |= 0x10 | 0x20;
  const TCellAddress& first = has_row ? row_input : col_input;
  table.FirstRow = has_row || has_col ? first.Row() - 1 : -1;
  table.FirstCol = has_row || has_col ? first.Col() - 1 : -1;
  table.SecondRow = has_row && has_col ? col_input.Row() - 1 : 0;
  table.SecondCol = has_row && has_col ? col_input.Col() - 1 : 0;
}

void TCellList::SetValue(int32_t row, int32_t col, TFormulaTokens tokens, int32_t xf) {
  xf = PrepareCell(row, col, xf);
  std::unique_ptr<TFormulaRecord> record =
      FormulaEngine().CreateFormulaRecord(row, col, std::move(tokens), {}, Get_Dates1904());
  StoreSlot(row, col, true, TCell::Create(col, xf, record.release()));
}

TFormulaRecord* TCellList::FormulaAt(int32_t row, int32_t col) const { return GetCell(row, col).Get_AsFormula(); }

// A span of 2 rows and 3 columns at row 4, column 1 fills rows 4 to 5 and columns 1 to 3. The fill
// starts at the last row, so the first store already brings the row list to its full length.
void TCellList::AddArrayFmla(int32_t row, int32_t col, int32_t xf, const TFormula& formula) {
  const int32_t last_row = row + formula.Span.RowCount - 1, last_col = col + formula.Span.ColCount - 1;
  const TFormulaTokens pointer = {TFormulaToken{TTokenKind::Exp, row, col, {}}};
  for (int32_t r = last_row; r >= row; --r)
    for (int32_t c = last_col; c >= col; --c) SetValue(r, c, pointer, xf);
  TFormulaRecord& anchor = AnchorFormula(*this, row, col);
  auto array = std::make_unique<TArrayRecord>();
  array->Range = TXlsCellRange::Create(row, col, last_row, last_col);
  array->Tokens = FormulaEngine().Parse(formula.Text, row, col);
  anchor.SetArrayRecord(std::move(array));
}

void TCellList::AddWhatIfTable(const TXlsCellRange& range, const TCellAddress& row_input,
                               const TCellAddress& col_input, int32_t xf) {
  // With an empty range the loops would store no anchor, which AnchorFormula needs.
  if (range.Right < range.Left || range.Bottom < range.Top) return;
  const TFormulaTokens pointer = {TFormulaToken{TTokenKind::Table, range.Top, range.Left, {}}};
  for (int32_t r = range.Bottom; r >= range.Top; --r)
    for (int32_t c = range.Right; c >= range.Left; --c) SetValue(r, c, pointer, xf);
  TFormulaRecord& anchor = AnchorFormula(*this, range.Top, range.Left);
  auto table = std::make_unique<TTableRecord>();
  table->Range = range;
  CalcTableFlags(row_input, col_input, *table);
  anchor.SetTableRecord(std::move(table));
}

void TCellList::GetTable(int32_t row, int32_t col, TCellAddress& row_input, TCellAddress& col_input,
                         TXlsCellRange& range) const {
  // The outputs are reset first, so a cell without a table record yields empty addresses and a
  // null range. That includes the other cells of a table, since the record sits on its top left
  // cell.
  row_input = col_input = TCellAddress();
  range = TXlsCellRange::Null();
  const TFormulaRecord* formula = row < Get_Count() ? FormulaAt(row, col) : nullptr;
  const TTableRecord* table = formula ? formula->TableRecord() : nullptr;
  if (!table) return;
  range = table->Range.Inc();
  const TCellAddress first = TCellAddress::Create(table->FirstRow + 1, table->FirstCol + 1);
  const TCellAddress second = TCellAddress::Create(table->SecondRow + 1, table->SecondCol + 1);
  // Under 0x08 the first cell is the row input and the second the column input. Otherwise a single
  // input is a row input if 0x04 is set and a column input if not.
  if (table->Flags & 0x08) {
    if (!(table->Flags & 0x10)) row_input = first;
    if (!(table->Flags & 0x20)) col_input = second;
  } else if (!(table->Flags & 0x10)) {
    (table->Flags & 0x04 ? row_input : col_input) = first;
  }
}

// The ranges are 1-based and get clipped to the rows present; visit receives 1-based positions
// too. A cell that lies in two of the ranges is visited twice.
void TCellList::VisitValues(const std::vector<TXlsCellRange>& ranges, bool all,
                            const std::function<void(const TCellValue&, int32_t, int32_t)>& visit) const {
  for (const TXlsCellRange& range : ranges) {
    if (range.IsNull()) continue;
    for (int32_t row = std::max(range.Top - 1, 0); row <= std::min(range.Bottom - 1, Get_Count() - 1); ++row) {
      const TCellAndRowRecordList* list = Cells(row);
      for (int32_t i = 0; list && i < list->Get_Count(); ++i) {
        const TCell& cell = list->Get_Item(i);
        if (cell.Get_Col() < range.Left - 1 || cell.Get_Col() > range.Right - 1) continue;
        TCellType kind = TCellType::Empty;
        uint8_t error = 0;
        const double number = cell.GetNumericValue(kind, error);
        if (kind == TCellType::Number) {
          visit(TCellValue(number), row + 1, cell.Get_Col() + 1);
        } else if (all) {
          const TFormulaRecord* formula = cell.Get_AsFormula();
          // A formula with a non-numeric result is reported by its cached value.
          visit(formula ? TCellValue::FromSingleFormulaValue(formula->CachedValue()) : cell.GetValue(&globals_.Fonts()),
                row + 1, cell.Get_Col() + 1);
        }
      }
    }
  }
}

void TCellList::GetRangeStatistics(const std::vector<TXlsCellRange>& ranges, double& minimum, double& maximum,
                                   int64_t& count, double& sum) const {
  // lowest() is the most negative double, whereas min() is the smallest positive one and would
  // hide a maximum below zero.
  minimum = std::numeric_limits<double>::max(), maximum = std::numeric_limits<double>::lowest();
  count = 0, sum = 0;
  VisitValues(ranges, false, [&](const TCellValue& value, int32_t, int32_t) {
    minimum = std::min(minimum, value.AsNumber());
    maximum = std::max(maximum, value.AsNumber());
    sum += value.AsNumber();
    ++count;
  });
  if (count == 0) minimum = maximum = 0;
}

void TCellList::GetListOfValues(const std::vector<TXlsCellRange>& ranges, std::vector<double>* values, double& sum,
                                std::vector<TCellAddress>* duplicates) const {
  sum = 0;
  struct THash {
    size_t operator()(const TCellValue& v) const { return static_cast<size_t>(TObjectCaseInsensitiveComparer::Instance().GetHashCode(v)); }
  };
  struct TEqual {
    bool operator()(const TCellValue& a, const TCellValue& b) const { return TObjectCaseInsensitiveComparer::Instance().Equals(a, b); }
  };
  // Maps a value to the cell where it was first seen. Hash and equality come from the same
  // comparer, as the map needs equal keys to hash alike.
  std::unordered_map<TCellValue, TCellAddress, THash, TEqual> seen;
  VisitValues(ranges, duplicates != nullptr, [&](const TCellValue& value, int32_t row, int32_t col) {
    if (value.IsNumber()) {
      if (values) values->push_back(value.AsNumber());
      sum += value.AsNumber();
    }
    if (!duplicates || value.Kind() == TCellType::Empty) return;
    const auto [entry, first_time] = seen.try_emplace(value, TCellAddress::Create(row, col));
    if (first_time) return;
    duplicates->push_back(TCellAddress::Create(row, col));
    // The first cell of a value is added along with its second occurrence and then blanked, so it
    // is listed once. With 5 in A1, A2 and A3 the list becomes A2, A1, A3.
    if (!entry->second.IsNull()) {
      duplicates->push_back(entry->second);
      entry->second = TCellAddress();
    }
  });
}

}  // namespace vl::xls
