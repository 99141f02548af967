/*
 * Moves values between 1-based cell addresses and the zero-based cell store of a sheet, and
 * converts them from and to text and HTML. Typed text enters through SetCellFromString, where
 * ConvertString picks a number, Boolean, date or plain text and may replace the format index
 * before SetCellValue stores both. In the other direction GetCellValue feeds GetStringFromCell and
 * GetHtmlFromCell. Writing or copying a cell sets the shared needs_recalc_ flag, after the
 * addresses have been checked.
 */
#include "CellList.h"
#include "FormatRecords.h"
#include "WbConvert.h"
#include "WbDateTime.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

TCellValue TXlsFile::GetCellValue(int32_t row, int32_t col, int32_t& xf) const {
  CheckRowAndCol(row, col);
  TCellValue value;
  current_sheet_->Cells->GetValue(row - 1, col - 1, xf, value);
  return value;
}

TCellValue TXlsFile::GetCellValue(int32_t sheet, int32_t row, int32_t col, int32_t& xf) const {
  CheckRowAndCol(row, col);
  TCellValue value;
  SheetAt(sheet).Cells->GetValue(row - 1, col - 1, xf, value);
  return value;
}

// Here the index, counted from 1, takes the place of a column, so the column argument is a plain
// 0. Only the lower bound is checked in this method.
TCellValue TXlsFile::GetCellValueIndexed(int32_t sheet, int32_t row, int32_t index, int32_t& xf) const {
  CheckOpen();
  TWbConsts::CheckRow(row);
  const TSheet& target = SheetAt(sheet);
  // The error carries the zero-based number: index 0 is reported as -1.
  if (index < 1) XlsMessages::ThrowException(XlsErr::xeInvalidColumn, {index - 1});
  TCellValue value;
  target.Cells->GetValue(row - 1, 0, xf, value, index - 1);
  return value;
}

namespace {

// The value as its format shows it; number formats render in the general form only and name no colour.
TRichString DisplayText(const TCellValue& value, TUIColor& color) {
  color = TUIColor::Empty();
  return value.IsEmpty() ? TRichString() : value.ToString();
}

}  // namespace

TRichString TXlsFile::GetStringFromCell(int32_t row, int32_t col, int32_t& xf, TUIColor& color) const {
  const TCellValue value = GetCellValue(row, col, xf);
  // The caller gets back an index that exists in the format table: a negative one, or one at or
  // past the count, becomes 0.
  if (xf < 0 || xf >= workbook_->Globals().CellXF().Get_Count()) xf = 0;
  return DisplayText(value, color);
}

// A negative xf means the format the cell shows now, which serves as the base for the HTML's own
// font changes. SetCellValue still receives the negative xf unchanged.
void TXlsFile::SetCellFromHtml(int32_t row, int32_t col, int32_t xf, const UnicodeString& html) {
  CheckRowAndCol(row, col);
  const TWbFormat base = xf < 0 ? GetCellVisibleFormatDef(row, col) : GetFormat(xf);
  SetCellValue(row, col, TRichString::FromHtml(html, base, &workbook_->Globals().WorkbookColors()), xf);
}

UnicodeString TXlsFile::GetHtmlFromCell(int32_t row, int32_t col, THtmlVersion version) const {
  int32_t xf = -1;
  TCellValue value = GetCellValue(row, col, xf);
  if (value.IsFormula()) {
    if (Get_ShowFormulaText()) return EncodeHtml(value.AsFormula().Text);
    // The result takes the formula's place, so the code below handles it like a value typed into
    // the cell.
    value = TCellValue::FromSingleFormulaValue(value.AsFormula().Result);
  }
  const IWorkbookColors* colors = &workbook_->Globals().WorkbookColors();
  // Text keeps its rich formatting and is the one case that depends on the HTML version; other
  // values are encoded as plain text.
  if (value.IsString()) return value.AsString().ToHtml(colors, GetCellVisibleFormatDef(row, col), {version});
  // No format names a colour yet, so no font tag wraps the text.
  TUIColor color = TUIColor::Empty();
  return EncodeHtml(DisplayText(value, color).Text());
}

void TXlsFile::CopyCell(TExcelFile* source, int32_t source_sheet, int32_t copy_mode, int32_t source_row,
                        int32_t source_col, int32_t dest_row, int32_t dest_col, int32_t dest_sheet) {
  CheckRowAndCol(source_row, source_col);
  CheckRowAndCol(dest_row, dest_col);
  // The source has to be another TXlsFile or this one. A null pointer or a different kind of file
  // fails the cast, and the method returns with nothing changed.
  const auto* from = dynamic_cast<const TXlsFile*>(source);
  if (!from) return;
  const TSheet& source_cells = from->SheetAt(source_sheet);
  TSheet& target = SheetAt(dest_sheet);
  needs_recalc_ = true;
  target.Cells->CopyCell(*source_cells.Cells, source_row - 1, source_col - 1, dest_row - 1, dest_col - 1, copy_mode);
}

void TXlsFile::SetCellValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf) {
  CheckRowAndCol(row, col);
  needs_recalc_ = true;
  current_sheet_->Cells->SetValue(row - 1, col - 1, value, xf);
}

void TXlsFile::SetCellValue(int32_t sheet, int32_t row, int32_t col, const TCellValue& value, int32_t xf) {
  CheckRowAndCol(row, col);
  // The sheet is looked up before the flag is set, so a sheet number that SheetAt refuses leaves
  // needs_recalc_ as it was.
  TSheet& target = SheetAt(sheet);
  needs_recalc_ = true;
  target.Cells->SetValue(row - 1, col - 1, value, xf);
}

// Formats are not edited in place. When the number format differs, a changed copy is added and its
// index returned, so other cells that use xf keep their look.
int32_t TXlsFile::ChangeCellFormat(int32_t xf, const UnicodeString& number_format) {
  TWbFormat format = GetFormat(xf);
  if (format.Format == number_format) return xf;
  format.Format = number_format;
  return AddFormat(format);
}

// Number formats render values in the general form only: a format is kept when that reproduces the text.
UnicodeString TXlsFile::TryGetExactDate(const UnicodeString& text, const UnicodeString& format, TDateTime date) const {
  if (text.empty()) return format;
  // With the 1900 date system 2 January 2024 has the serial 45293. The text "45293" therefore
  // keeps the format, while "2024-01-02" differs from it and gives an empty string, which tells
  // ConvertString to choose a date format.
  const double serial = TWbDateTime::ToOADate(workbook_->Globals().Is1904, date);
  return Convert::ToString(serial, culture_.Regional) == text ? format : UnicodeString();
}

// Tries number, Boolean, date and text in that order. The xf is both input and output: it must be
// a valid index on entry, and the caller has to store the value with the index it holds
// afterwards.
TCellValue TXlsFile::ConvertString(const TRichString& text, int32_t& xf, const std::vector<UnicodeString>* date_formats) {
  const UnicodeString& s = text.Text();
  if (s.empty()) return {};
  // Formulas are not recognised: until a formula engine exists the parser records an error for every text.
  TParsedNumber number;
  if (TryParseCultureNumber(s, culture_, number)) {
    // An exponent outranks a percent sign, and that outranks a currency sign. With a point as
    // decimal separator "12.5%" takes built-in format 10 and "12%" takes 9.
    if (number.HasExponent)
      xf = ChangeCellFormat(xf, TFormatRecordList::GetInternalFormat(11));
    else if (number.HasPercent)
      xf = ChangeCellFormat(xf, TFormatRecordList::GetInternalFormat(
                                    s.find(culture_.Regional.DecimalSeparator) != UnicodeString::npos ? 10 : 9));
    else if (number.HasCurrency)
      xf = ChangeCellFormat(xf, CultureCurrencyFormat(s, culture_));
    return number.Value;
  }
  const UnicodeString upper = UpperCase(s);
  if (upper == u"TRUE") return true;
  if (upper == u"FALSE") return false;
  TDateTime date = 0;
  double serial = 0;
  // The date must be expressible in both the 1900 and the 1904 system, or the text stays text. The
  // serial only serves the test and is not used afterwards.
  if (TryParseCultureDate(s, culture_, date_formats, date) && TWbDateTime::TryToOADate(false, date, serial) &&
      TWbDateTime::TryToOADate(true, date, serial)) {
    if (TryGetExactDate(s, GetFormat(xf).Format, date).empty())
      xf = ChangeCellFormat(xf, TFormatRecordList::GetInternalFormat(CalcInternalFormatId(s, culture_)));
    return TCellValue::CreateDateTime(date);
  }
  // Returns are dropped just for the test, and the stored text keeps them. "a\r\nb" turns wrapping
  // on, whereas a lone return, as in "a\rb", does not.
  UnicodeString without_returns;
  for (char16_t c : s)
    if (c != u'\r') without_returns += c;
  if (without_returns.find(u'\n') != UnicodeString::npos) {
    TWbFormat format = GetFormat(xf);
    if (!format.WrapText) {
      format.WrapText = true;
      xf = AddFormat(format);
    }
  }
  return text;
}

void TXlsFile::SetCellFromString(int32_t row, int32_t col, const TRichString& text, int32_t xf,
                                 const std::vector<UnicodeString>* date_formats) {
  // A negative xf must be resolved first, because ConvertString looks the format up by this index.
  if (xf < 0) xf = GetCellFormat(row, col);
  const TCellValue value = ConvertString(text, xf, date_formats);
  SetCellValue(row, col, value, xf);
}

}  // namespace vl::xls
