/*
 * Turns A1 and R1C1 text into addresses and rectangles and back, with sheet names quoted and
 * unquoted on the way. TryParseAddress cuts off the sheet part, resolves it through the workbook,
 * splits the rest at the colon and hands each corner to TrySetCellRef, which relies on the small
 * readers at the top. Those readers share a position that moves forward, and the caller must check
 * that the whole text was used up. Rows and columns are 1-based in text, while the Max_ constants
 * are 0-based, hence the many "+ 1". The Try methods report failure by false, and their
 * counterparts throw.
 */
#include "CellAddress.h"

#include <algorithm>

#include "HashCoder.h"
#include "KV_SysUtils.h"
#include "WbConsts.h"
#include "WbMessages.h"
#include "WbStrings.h"

namespace vl::xls {

namespace {

// Only ASCII letters count, so accented letters never form a column and make a sheet name need
// quotes.
bool IsRefLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsRefDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsSheetStart(char16_t c) { return IsRefLetter(c) || c == u'_' || c == u'\\'; }

// Gives at least one part, so front() and back() can be used without a test; "A1:" gives "A1" and
// an empty part. The parts are views into the text, which has to outlive them.
std::vector<std::u16string_view> SplitAt(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> parts;
  for (size_t start = 0;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
    if (at == std::u16string_view::npos) return parts;
    start = at + 1;
  }
}

// Column letters from position i; 0 when they are no valid column.
int32_t ReadColumnLetters(std::u16string_view text, size_t& i) {
  int32_t col = 0, letters = 0;
  for (; i < text.size() && IsRefLetter(text[i]); ++i) {
    // The letter limit ends the loop early and so also keeps the sum below from overflowing.
    if (++letters > TWbConsts::Get_Max_LettersInColumnName()) return 0;
    // A counts as 1 and there is no zero digit: "AB" is 1 * 26 + 2 = 28.
    col = col * 26 + (Char_ToUpperInvariant(text[i]) - u'A' + 1);
  }
  return letters > 0 && col <= TWbConsts::Get_Max_Columns() + 1 ? col : 0;
}

// Row digits from position i; 0 when there are none or they pass the last row.
int32_t ReadRowDigits(std::u16string_view text, size_t& i) {
  int64_t row = 0;
  const size_t start = i;
  for (; i < text.size() && IsRefDigit(text[i]); ++i) {
    row = row * 10 + (text[i] - u'0');
    // Testing after every digit keeps a long run of digits from overflowing. Leading zeros pass,
    // and "0" alone gives 0, which callers take as failure.
    if (row > TWbConsts::Get_Max_Rows() + 1) return 0;
  }
  return i > start ? static_cast<int32_t>(row) : 0;
}

// "$" then letters only, or "$" then digits only.
bool IsWholeColumn(std::u16string_view part, int32_t& col) {
  size_t i = !part.empty() && part[0] == u'$' ? 1 : 0;
  col = ReadColumnLetters(part, i);
  // Letters followed by anything else, as in "A1", leave i short of the end and are refused.
  return col > 0 && i == part.size();
}

bool IsWholeRow(std::u16string_view part, int32_t& row) {
  size_t i = !part.empty() && part[0] == u'$' ? 1 : 0;
  row = ReadRowDigits(part, i);
  return row > 0 && i == part.size();
}

// One R1C1 part after its marker: a number, a bracketed offset from the base, or nothing (offset 0).
bool ReadR1C1Part(std::u16string_view text, size_t& i, int32_t base, int32_t last, int32_t& value, bool& absolute) {
  // With a base of 10, "5" gives 5 and is absolute, "[-2]" gives 8, and an empty part gives 10.
  // The value must land within 1 to last; otherwise it is left unset.
  int64_t number = 0;
  absolute = i < text.size() && IsRefDigit(text[i]);
  if (absolute) {
    for (; i < text.size() && IsRefDigit(text[i]); ++i)
      if ((number = number * 10 + (text[i] - u'0')) > last) return false;
  } else if (i < text.size() && text[i] == u'[') {
    const bool negative = ++i < text.size() && text[i] == u'-';
    if (negative || (i < text.size() && text[i] == u'+')) ++i;
    const size_t start = i;
    for (; i < text.size() && IsRefDigit(text[i]); ++i)
      if ((number = number * 10 + (text[i] - u'0')) > last) return false;
    // An offset needs at least one digit and its closing bracket; the test itself steps over the
    // bracket.
    if (i == start || i >= text.size() || text[i++] != u']') return false;
    number = base + (negative ? -number : number);
  } else {
    number = base;
  }
  // Needed after the loops too, since a negative offset can fall below 1 and a positive one can
  // pass the last row or column.
  if (number < 1 || number > last) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// Expects upper case, which TrySetCellRef provides. A missing part leaves its row or column as the
// caller set it and raises its flag, so "C3" sets column 3 and reports the row as missing.
bool ReadR1C1(std::u16string_view text, int32_t base_row, int32_t base_col, int32_t& row, int32_t& col,
              bool& row_absolute, bool& col_absolute, bool& row_missing, bool& col_missing) {
  size_t i = 0;
  row_missing = col_missing = true;
  if (i < text.size() && text[i] == u'R') {
    row_missing = false;
    if (!ReadR1C1Part(text, ++i, base_row, TWbConsts::Get_Max_Rows() + 1, row, row_absolute)) return false;
  }
  if (i < text.size() && text[i] == u'C') {
    col_missing = false;
    if (!ReadR1C1Part(text, ++i, base_col, TWbConsts::Get_Max_Columns() + 1, col, col_absolute)) return false;
  }
  if (row_missing && col_missing) return false;
  // Only white space may follow the parts.
  return Trim(text.substr(i)).empty();
}

// Copies the quoted characters after the opening quote; `i` ends on the closing quote or past the text.
UnicodeString QuotedPart(std::u16string_view text, size_t& i) {
  UnicodeString name;
  for (i = 1; i < text.size(); ++i) {
    if (text[i] != u'\'') {
      name += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'\'') {
      name += u'\'';
      ++i;
    } else {
      break;
    }
  }
  return name;
}

// Tells whether the characters alone force quotes. Digits, "?" and "." are fine except in first
// place, so "Q1.a" passes and "2024" doesn't. One bracketed file name is allowed at the very
// start, as in "[Book]Data", and a bracket left open needs quotes.
bool SheetCharactersNeedQuotes(std::u16string_view sheet) {
  bool opened = false, closed = false;
  for (size_t i = 0; i < sheet.size(); ++i) {
    const char16_t c = sheet[i];
    if (IsSheetStart(c) || (i > 0 && (IsRefDigit(c) || c == u'?' || c == u'.'))) continue;
    if (c == u'[' && i == 0) {
      opened = true;
    } else if (c == u']' && opened && !closed) {
      closed = true;
      if (i + 1 < sheet.size() && !IsSheetStart(sheet[i + 1])) return true;
    } else {
      return true;
    }
  }
  return opened && !closed;
}

}  // namespace

TCellAddress TCellAddress::Create(const UnicodeString& sheet, int32_t row, int32_t col, bool row_absolute,
                                  bool col_absolute) {
  TCellAddress address;
  // The setters carry the range checks. They let 0 through, which CalcTopCell needs for 0-based
  // results.
  address.Set_Row(row);
  address.Set_Col(col);
  address.row_absolute_ = row_absolute;
  address.col_absolute_ = col_absolute;
  address.sheet_ = sheet;
  address.has_value_ = true;
  return address;
}

TCellAddress TCellAddress::Create(std::u16string_view text) {
  TCellAddress address;
  address.Set_CellRef(text);
  return address;
}

void TCellAddress::Set_Row(int32_t row) {
  if (row < 0 || row > TWbConsts::Get_Max_Rows() + 1) TWbMessages::ThrowException(WbErr::feInvalidRow, {row});
  row_ = row;
}

void TCellAddress::Set_Col(int32_t col) {
  if (col < 0 || col > TWbConsts::Get_Max_Columns() + 1) TWbMessages::ThrowException(WbErr::feInvalidColumn, {col});
  col_ = col;
}

UnicodeString TCellAddress::GetSheetRef() const { return sheet_.empty() ? UnicodeString() : QuoteSheet(sheet_) + u"!"; }

UnicodeString TCellAddress::CellRef() const {
  // For row 5 and column 28 on the sheet My Sheet, with only the column absolute, the result is
  // 'My Sheet'!$AB5.
  UnicodeString text = GetSheetRef();
  if (col_absolute_) text += u'$';
  text += EncodeColumn(col_);
  if (row_absolute_) text += u'$';
  return text + IntToStr(row_);
}

void TCellAddress::Set_CellRef(std::u16string_view text) {
  // After a failure the address no longer has its earlier value, because TrySetCellRef resets it
  // before reading.
  if (!TrySetCellRef(text)) TWbMessages::ThrowException(WbErr::feInvalidCell, {UnicodeString(text)});
}

bool TCellAddress::TrySetCellRef(std::u16string_view text, bool r1c1, int32_t base_row, int32_t base_col,
                                 bool& row_missing, bool& col_missing) {
  *this = Create(1, 1);
  row_missing = col_missing = false;
  // Upper case lets the R1C1 reader look for just "R" and "C".
  const UnicodeString upper = String_ToUpper(text, false);
  std::u16string_view cell = upper;
  if (const size_t bang = cell.find(u'!'); bang != std::u16string_view::npos) {
    const std::u16string_view sheet = cell.substr(0, bang);
    size_t end = 0;
    // Quoting even one character takes three, so a part of up to two is stored as it stands.
    if (sheet.size() <= 2)
      sheet_ = UnicodeString(sheet);
    else if (!TryUnquote(sheet, sheet_, end))
      return false;
    cell = cell.substr(bang + 1);
  }
  if (r1c1) {
    // These start at 1 from the reset above, so a whole row or column in R1C1 has 1 in the missing
    // direction until TryParseAddress widens it.
    int32_t row = row_, col = col_;
    if (!ReadR1C1(cell, base_row, base_col, row, col, row_absolute_, col_absolute_, row_missing, col_missing))
      return false;
    row_ = row, col_ = col;
    return true;
  }
  size_t i = 0;
  if (i < cell.size() && cell[i] == u'$') col_absolute_ = true, ++i;
  const int32_t col = ReadColumnLetters(cell, i);
  if (col == 0) return false;
  col_ = col;
  if (i < cell.size() && cell[i] == u'$') row_absolute_ = true, ++i;
  const int32_t row = ReadRowDigits(cell, i);
  // Anything left over after the row digits makes the text no reference, which is how "A1:B2" is
  // refused here.
  if (row == 0 || i != cell.size()) return false;
  row_ = row;
  return true;
}

UnicodeString TCellAddress::CellRefR1C1(int32_t base_row, int32_t base_col) const {
  auto part = [](char16_t marker, int32_t value, bool absolute, int32_t base) {
    UnicodeString text(1, marker);
    if (absolute) return text + IntToStr(value);
    // The value is 1-based and the base 0-based, so row 5 with base 4 gives offset 0 and plain
    // "R", and with base 6 gives "R[-2]". Reading the text back takes the base plus 1, as
    // TrySetCellRef counts it from 1.
    const int64_t offset = int64_t{value} - 1 - base;
    return offset == 0 ? text : text + u"[" + IntToStr(offset) + u"]";
  };
  return GetSheetRef() + part(u'R', row_, row_absolute_, base_row) + part(u'C', col_, col_absolute_, base_col);
}

UnicodeString TCellAddress::EncodeColumn(int32_t col) {
  if (col <= 0) return {};
  UnicodeString letters;
  // Subtracting 1 first makes up for the missing zero digit. For 28, 27 % 26 gives B and 27 / 26
  // leaves 1, which gives A: "AB". For 26 the result is Z and the loop ends.
  for (int64_t n = col; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
  return letters;
}

// Such names would be read as something else without quotes: a cell like "AB12", a bare row or
// column marker, or a logical constant.
bool TCellAddress::NameIsReserved(std::u16string_view sheet) {
  TCellAddress probe;
  if (probe.TrySetCellRef(sheet)) return true;
  // A lone letter has no row digits, so the cell test above doesn't catch these.
  if (sheet == u"R" || sheet == u"r" || sheet == u"C" || sheet == u"c") return true;
  const UnicodeString upper = String_ToUpper(sheet, false);
  return upper == u"TRUE" || upper == u"FALSE";
}

UnicodeString TCellAddress::QuoteSheet(std::u16string_view sheet) {
  if (!SheetCharactersNeedQuotes(sheet) && !NameIsReserved(sheet)) return UnicodeString(sheet);
  UnicodeString quoted = u"'";
  for (char16_t c : sheet) {
    quoted += c;
    if (c == u'\'') quoted += c;
  }
  return quoted + u"'";
}

// For quoted text, end is the position after the closing quote, normally that of "!"; for 'My
// Sheet'!A1 it is 10. Without a closing quote it lies past the text, so callers must check it
// before indexing.
bool TCellAddress::TryUnquote(std::u16string_view text, UnicodeString& sheet, size_t& end) {
  if (text.empty()) return false;
  if (text[0] != u'\'') {
    // The last "!" ends an unquoted name. With none, or one in first place, the whole text is the
    // name.
    end = text.rfind(u'!');
    if (end == std::u16string_view::npos || end == 0) end = text.size();
    sheet = UnicodeString(text.substr(0, end));
    return true;
  }
  if (text.size() == 1) return false;
  size_t i = 0;
  sheet = QuotedPart(text, i);
  end = i + 1;
  return true;
}

UnicodeString TCellAddress::UnQuote(std::u16string_view text) {
  if (text.size() <= 1 || text[0] != u'\'') return UnicodeString(text);
  size_t i = 0;
  UnicodeString name = QuotedPart(text, i);
  // Text after the closing quote is kept, so 'My Sheet'!A1 becomes My Sheet!A1.
  if (i + 1 < text.size()) name += text.substr(i + 1);
  return name;
}

bool TCellAddress::SplitFileName(std::u16string_view text, UnicodeString& file_name, UnicodeString& sheet) {
  const size_t close = text.rfind(u']');
  if (close == std::u16string_view::npos || close == 0) return false;
  sheet = UnicodeString(text.substr(close + 1));
  std::u16string_view file = text.substr(0, close);
  // A path in front of the bracket is dropped: dir\[Book1.xlsx]Data gives Book1.xlsx and Data.
  // Without an opening bracket, everything before the closing one is the file name.
  if (const size_t open = file.find(u'['); open != std::u16string_view::npos) file = file.substr(open + 1);
  file_name = UnicodeString(file);
  return true;
}

bool TCellAddress::TryParseAddress(const IReferenceWorkbook* workbook, std::u16string_view text, int32_t default_sheet,
                                   int32_t base_row, int32_t base_col, bool r1c1, TParsedAddress& result) {
  // The result is filled step by step, so it means something only when true is returned.
  result = {};
  result.Workbook = workbook;
  std::u16string_view rest = text;
  result.FirstSheet = result.LastSheet = default_sheet;
  if (text.find(u'!') != std::u16string_view::npos) {
    UnicodeString sheets, file_name, sheet_part;
    size_t end = 0;
    if (!workbook || !TryUnquote(text, sheets, end)) return false;
    // Rejects an empty sheet part, a quoted name not directly followed by "!", and a "!" with
    // nothing after it. The length test must stay ahead of the index.
    if (end == 0 || end + 1 >= text.size() || text[end] != u'!') return false;
    if (SplitFileName(sheets, file_name, sheet_part)) {
      result.Workbook = workbook->GetSupportingWorkbook(file_name);
      if (!result.Workbook) return false;
      // The sheet indexes below must be looked up in the workbook the file name led to, so the
      // name is cut to the sheet part first.
      sheets = sheet_part;
    }
    const std::vector<std::u16string_view> names = SplitAt(sheets, u':');
    if (names.size() > 2) return false;
    // One name is both front and back and gives a span of one sheet; "Jan:Mar" gives two indexes.
    // Since -1 means no such sheet, anything below 1 fails.
    const int32_t first = result.Workbook->GetSheetIndex(names.front());
    const int32_t last = result.Workbook->GetSheetIndex(names.back());
    if (first < 1 || last < 1) return false;
    result.FirstSheet = first, result.LastSheet = last;
    rest = text.substr(end + 1);
  }
  const std::vector<std::u16string_view> parts = SplitAt(rest, u':');
  if (parts.size() > 2) return false;
  // Whole columns and rows have no cell reference on either side, so they are tried before the
  // corners are read. "C:A" gives columns 1 to 3 over all rows. A mix such as "A:3" matches
  // neither form and fails below.
  if (!r1c1 && parts.size() == 2) {
    int32_t a = 0, b = 0;
    if (IsWholeColumn(parts[0], a) && IsWholeColumn(parts[1], b)) {
      result.Top = 1, result.Bottom = TWbConsts::Get_Max_Rows() + 1;
      result.Left = std::min(a, b), result.Right = std::max(a, b);
      return true;
    }
    if (IsWholeRow(parts[0], a) && IsWholeRow(parts[1], b)) {
      result.Left = 1, result.Right = TWbConsts::Get_Max_Columns() + 1;
      result.Top = std::min(a, b), result.Bottom = std::max(a, b);
      return true;
    }
  }
  TCellAddress first, second;
  bool row_missing = false, col_missing = false, row_missing2 = false, col_missing2 = false;
  if (!first.TrySetCellRef(parts[0], r1c1, base_row, base_col, row_missing, col_missing)) return false;
  if (parts.size() == 2 && !second.TrySetCellRef(parts[1], r1c1, base_row, base_col, row_missing2, col_missing2))
    return false;
  // A single cell is its own second corner. Its flags are copied as well, so that the tests for
  // both corners also work for one part.
  if (parts.size() == 1) second = first, row_missing2 = row_missing, col_missing2 = col_missing;
  result.Top = first.Row(), result.Left = first.Col(), result.Bottom = second.Row(), result.Right = second.Col();
  // Both corners must lack the column before the range spans all columns: "R2:R4" covers rows 2 to
  // 4 in full width.
  if (r1c1 && col_missing && col_missing2) result.Left = 1, result.Right = TWbConsts::Get_Max_Columns() + 1;
  if (r1c1 && row_missing && row_missing2) result.Top = 1, result.Bottom = TWbConsts::Get_Max_Rows() + 1;
  return true;
}

TParsedAddress TCellAddress::ParseAddress(const IReferenceWorkbook* workbook, std::u16string_view text,
                                          int32_t default_sheet, int32_t base_row, int32_t base_col, bool r1c1) {
  TParsedAddress result;
  if (!TryParseAddress(workbook, text, default_sheet, base_row, base_col, r1c1, result))
    TWbMessages::ThrowException(WbErr::feInvalidCell, {UnicodeString(text)});
  return result;
}

// Whether the address has a value isn't compared, so a null address equals one created with row 0
// and column 0. GetHashCode must use no field that is left out here.
bool TCellAddress::operator==(const TCellAddress& other) const {
  return row_ == other.row_ && col_ == other.col_ && row_absolute_ == other.row_absolute_ &&
         col_absolute_ == other.col_absolute_ && sheet_ == other.sheet_;
}

int32_t TCellAddress::GetHashCode() const {
  return THashCoder::Combine({row_, col_, row_absolute_, col_absolute_, THashCoder::Of(std::u16string_view(sheet_))});
}

TXlsCellRange TXlsCellRange::Create(std::u16string_view text) {
  TXlsCellRange range = Create();
  range.Set_CellRef(text);
  return range;
}

TXlsCellRange TXlsCellRange::FullRange() {
  return Create(1, 1, TWbConsts::Get_Max_Rows() + 1, TWbConsts::Get_Max_Columns() + 1);
}

TXlsCellRange TXlsCellRange::Offset(int32_t top, int32_t left) const {
  // The arguments are the new top and left, not distances, and the size is kept: rows 2 to 4 moved
  // to top 10 become 10 to 12. The initializer follows the field order, with left before top.
  return {HasValue, left, top, left + Right - Left, top + Bottom - Top};
}

TXlsCellRange TXlsCellRange::OffsetForIns(int32_t row, int32_t col, int32_t insert_mode) const {
  return Offset(insert_mode == 3 ? 0 : row, insert_mode == 2 ? 0 : col);
}

TCellAddress TXlsCellRange::CalcTopCell(const std::vector<TXlsCellRange>& ranges, bool one_based) {
  const int32_t add = one_based ? 1 : 0;
  if (ranges.empty()) return TCellAddress::Create(add, add);
  int32_t top = ranges.front().Top, left = ranges.front().Left;
  // Top and left are sought separately and may come from different ranges. Ranges at row 5, column
  // 1 and row 2, column 7 give row 2, column 1, or row 3, column 2 with one_based.
  for (const TXlsCellRange& range : ranges) top = std::min(top, range.Top), left = std::min(left, range.Left);
  return TCellAddress::Create(top + add, left + add);
}

void TXlsCellRange::Set_CellRef(std::u16string_view text) {
  if (text.empty()) TWbMessages::ThrowException(WbErr::feInvalidRange, {u""});
  const UnicodeString trimmed = Trim(text);
  TParsedAddress parsed;
  // Without a workbook a text that names a sheet is refused. A text of blanks passes the empty
  // test above and fails here with feInvalidCell. The range is assigned only after parsing
  // succeeds, so a failure leaves it as it was.
  if (!TCellAddress::TryParseAddress(nullptr, trimmed, -1, 1, 1, false, parsed))
    TWbMessages::ThrowException(WbErr::feInvalidCell, {trimmed});
  *this = Create(parsed.Top, parsed.Left, parsed.Bottom, parsed.Right);
}

int32_t TXlsCellRange::GetHashCode() const { return THashCoder::Combine({HasValue, Left, Top, Right, Bottom}); }

TCellAddressRange TCellAddressRange::Create(const TCellAddress& top_left, const TCellAddress& bottom_right) {
  // Starts null and goes through both setters, so a null corner on either side throws instead of
  // giving a half-filled range.
  TCellAddressRange range;
  range.Set_TopLeft(top_left);
  range.Set_BottomRight(bottom_right);
  return range;
}

void TCellAddressRange::Set_TopLeft(const TCellAddress& address) {
  if (address.IsNull()) TWbMessages::ThrowException(WbErr::feParamNull, {u"TopLeft"});
  top_left_ = address;
}

void TCellAddressRange::Set_BottomRight(const TCellAddress& address) {
  if (address.IsNull()) TWbMessages::ThrowException(WbErr::feParamNull, {u"BottomRight"});
  bottom_right_ = address;
}

}  // namespace vl::xls
