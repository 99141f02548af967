#pragma once
// Cell addresses and rectangles with their A1 and R1C1 texts, quoted sheet names and references to
// other workbooks.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

// What parsing a reference with sheets needs of a workbook.
class IReferenceWorkbook {
 public:
  virtual ~IReferenceWorkbook() = default;
  // 1-based; -1 when there is no such sheet.
  virtual int32_t GetSheetIndex(std::u16string_view name) const = 0;
  // The workbook that a file name in brackets names, or none.
  virtual const IReferenceWorkbook* GetSupportingWorkbook(std::u16string_view file_name) const = 0;
};

struct TParsedAddress {
  int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;  // 1-based
  int32_t FirstSheet = 0, LastSheet = 0;
  const IReferenceWorkbook* Workbook = nullptr;
};

class TCellAddress {
 public:
  TCellAddress() = default;  // null
  static TCellAddress Empty() { return {}; }
  static TCellAddress Create(int32_t row, int32_t col) { return Create(u"", row, col, false, false); }
  static TCellAddress Create(int32_t row, int32_t col, bool row_absolute, bool col_absolute) {
    return Create(u"", row, col, row_absolute, col_absolute);
  }
  static TCellAddress Create(const UnicodeString& sheet, int32_t row, int32_t col, bool row_absolute,
                             bool col_absolute);
  static TCellAddress Create(std::u16string_view text);  // feInvalidCell when it is no A1 reference

  int32_t Row() const { return row_; }
  int32_t Col() const { return col_; }
  bool RowAbsolute() const { return row_absolute_; }
  bool ColAbsolute() const { return col_absolute_; }
  const UnicodeString& Sheet() const { return sheet_; }
  void Set_Row(int32_t row);  // feInvalidRow outside 0 to Max_Rows + 1
  void Set_Col(int32_t col);  // feInvalidColumn outside 0 to Max_Columns + 1
  void Set_RowAbsolute(bool value) { row_absolute_ = value; }
  void Set_ColAbsolute(bool value) { col_absolute_ = value; }
  void Set_Sheet(const UnicodeString& sheet) { sheet_ = sheet; }
  bool IsNull() const { return !has_value_; }
  bool HasValue() const { return has_value_; }

  UnicodeString CellRef() const;
  void Set_CellRef(std::u16string_view text);  // feInvalidCell on failure
  // A1 or R1C1 text; the base cell (1-based) serves relative R1C1 parts. The missing flags tell a
  // whole row or column in R1C1.
  bool TrySetCellRef(std::u16string_view text, bool r1c1, int32_t base_row, int32_t base_col, bool& row_missing,
                     bool& col_missing);
  bool TrySetCellRef(std::u16string_view text) {
    bool row_missing = false, col_missing = false;
    return TrySetCellRef(text, false, 1, 1, row_missing, col_missing);
  }
  // Relative to a 0-based base cell.
  UnicodeString CellRefR1C1(int32_t base_row, int32_t base_col) const;
  UnicodeString GetSheetRef() const;

  static UnicodeString EncodeColumn(int32_t col);
  static UnicodeString QuoteSheet(std::u16string_view sheet);
  static bool NameIsReserved(std::u16string_view sheet);
  // The unquoted sheet name and where the sheet part ends.
  static bool TryUnquote(std::u16string_view text, UnicodeString& sheet, size_t& end);
  static UnicodeString UnQuote(std::u16string_view text);
  // The file name in brackets and the sheet after it; false when there is no file name.
  static bool SplitFileName(std::u16string_view text, UnicodeString& file_name, UnicodeString& sheet);
  static bool TryParseAddress(const IReferenceWorkbook* workbook, std::u16string_view text, int32_t default_sheet,
                              int32_t base_row, int32_t base_col, bool r1c1, TParsedAddress& result);
  static TParsedAddress ParseAddress(const IReferenceWorkbook* workbook, std::u16string_view text,
                                     int32_t default_sheet, int32_t base_row, int32_t base_col, bool r1c1);

  bool operator==(const TCellAddress& other) const;
  bool operator!=(const TCellAddress& other) const { return !(*this == other); }
  int32_t GetHashCode() const;

 private:
  int32_t row_ = 0, col_ = 0;
  bool row_absolute_ = false, col_absolute_ = false;
  UnicodeString sheet_;
  bool has_value_ = false;
};

struct TXlsCellRange {
  bool HasValue = false;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;

  static TXlsCellRange Create() { return {true, 0, 0, 0, 0}; }
  static TXlsCellRange Create(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return {true, left, top, right, bottom};
  }
  static TXlsCellRange Create(std::u16string_view text);
  static TXlsCellRange Null() { return {false, -1, -1, -1, -1}; }
  static TXlsCellRange FullRange();
  bool IsNull() const { return !HasValue; }
  int32_t RowCount() const { return Bottom - Top + 1; }
  int32_t ColCount() const { return Right - Left + 1; }
  bool IsOneCell() const { return Top == Bottom && Left == Right; }
  bool HasRow(int32_t row) const { return row >= Top && row <= Bottom; }
  bool HasCol(int32_t col) const { return col >= Left && col <= Right; }
  bool Contains(int32_t row, int32_t col) const { return HasRow(row) && HasCol(col); }
  TXlsCellRange Offset(int32_t top, int32_t left) const;
  // Insert mode 3 puts 0 for the row, 2 puts 0 for the column.
  TXlsCellRange OffsetForIns(int32_t row, int32_t col, int32_t insert_mode) const;
  TXlsCellRange Transpose() const { return {HasValue, Top, Left, Bottom, Right}; }
  TXlsCellRange Inc() const { return {HasValue, Left + 1, Top + 1, Right + 1, Bottom + 1}; }
  TXlsCellRange Dec() const { return {HasValue, Left - 1, Top - 1, Right - 1, Bottom - 1}; }
  // The smallest top and left of the ranges, each plus 1 with `one_based`.
  static TCellAddress CalcTopCell(const std::vector<TXlsCellRange>& ranges, bool one_based);
  // feInvalidRange for an empty text, feInvalidCell for one that is no range.
  void Set_CellRef(std::u16string_view text);
  bool operator==(const TXlsCellRange& other) const = default;
  int32_t GetHashCode() const;
};

class TCellAddressRange {
 public:
  static TCellAddressRange Create(const TCellAddress& top_left, const TCellAddress& bottom_right);
  static TCellAddressRange Null() { return {}; }
  bool IsNull() const { return top_left_.IsNull() && bottom_right_.IsNull(); }
  bool HasValue() const { return !IsNull(); }
  const TCellAddress& TopLeft() const { return top_left_; }
  const TCellAddress& BottomRight() const { return bottom_right_; }
  void Set_TopLeft(const TCellAddress& address);  // feParamNull for a null address
  void Set_BottomRight(const TCellAddress& address);

 private:
  TCellAddress top_left_, bottom_right_;
};

struct TCellRowAndCol {
  int32_t Row = 0, Col = 0;
  static TCellRowAndCol Create(int32_t row, int32_t col) { return {row, col}; }
};

struct TColumnBlock {
  int32_t FirstColumn = 0, LastColumn = 0, Width = 0, Options = 0, XF = 0;
  static TColumnBlock Create(int32_t first, int32_t last, int32_t width, int32_t options, int32_t xf) {
    return {first, last, width, options, xf};
  }
};

// Where a walk over the merged ranges of a sheet stands.
struct TCellMergedState {
  int32_t Index = 0, Position = 0;
  static TCellMergedState Create() { return {}; }
  void Init() { Index = Position = 0; }
};

}  // namespace vl::xls
