/*
 * Builds an Excel workbook from grid cells counted from 0, turning them into sheet cells counted
 * from 1. AddBook makes the workbook, AddSheet or ContinueSheet starts a sheet, BeginPage sets up
 * the column folding, and then widths, heights, texts and pictures go to the active sheet until
 * SaveAs writes the file. The cached size of the active sheet grows before cells are written and
 * is read again for a new sheet. EndPage only notes that a fit is due; it is carried out before
 * the sheet is left or saved.
 */
#include "XlsWriter.DudiDur.h"

#include <cmath>
#include <filesystem>

#include "export/excel/ExcelUtils.h"
#include "platform/TranslateFmtStr.h"
#include "spreadsheet/WbConsts.h"
#include "spreadsheet/XlsFile.h"
#include "spreadsheet/drawing/UClientAnchor.h"
#include "spreadsheet/drawing/UImageProperties.h"

namespace vl::excel::xlswriter {

namespace {

// Passes the lowest byte first: 0x102030 gives 0x30, 0x20, 0x10. Bits above the third byte are
// lost, so XlsNoColor would come out as 0xFFFFFF; SetCellText tests for it before converting.
xls::TExcelColor ExcelRgb(TColor AColor) {
  return xls::TExcelColor::FromArgb(static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
                                    static_cast<uint8_t>((AColor >> 16) & 0xFF), 0);
}

// The workbook writes .xls and .xlsx; every other kind is refused by its save.
xls::TFileFormats FileFormatOf(const UnicodeString& AName) {
  // Lower-cased first, so a name ending in ".XLSX" counts as .xlsx. A name without an extension
  // ends up as ffText.
  const UnicodeString extension =
      LowerCase(UTF8ToString(std::filesystem::path(StringToUTF8(AName)).extension().string()));
  if (extension == u".xls") return xls::TFileFormats::ffXls;
  if (extension == u".xlsx") return xls::TFileFormats::ffXlsx;
  return xls::TFileFormats::ffText;
}

xls::THWbAlignment WbHorzAlign(TXlsHorzAlign AAlign) {
  switch (AAlign) {
    case TXlsHorzAlign::xhaCenter: return xls::THWbAlignment::Center;
    case TXlsHorzAlign::xhaRight: return xls::THWbAlignment::Right;
    // xhaNone lands here with xhaLeft, while an unset vertical alignment becomes Center below.
    default: return xls::THWbAlignment::Left;
  }
}

xls::TVWbAlignment WbVertAlign(TXlsVertAlign AAlign) {
  switch (AAlign) {
    case TXlsVertAlign::xvaTop: return xls::TVWbAlignment::Top;
    case TXlsVertAlign::xvaBottom: return xls::TVWbAlignment::Bottom;
    default: return xls::TVWbAlignment::Center;
  }
}

int32_t Rounded(double AValue) {
  // The negated test also catches NaN, which comes out as 2000000000. The limit keeps the result
  // inside int32_t before the callers clamp it further.
  if (!(std::abs(AValue) < 2e9)) return AValue < 0 ? -2000000000 : 2000000000;
  return RoundHalfEven(AValue);
}

// Finds AWords only as whole words, bounded by a space, a line feed or an end of the text. In
// "concat cat" the match for "cat" at 3 fails because an "n" precedes it, and the search goes on
// to the one at 7. Punctuation is no boundary, so "cat," does not hold "cat".
bool HoldsWords(const UnicodeString& AText, const UnicodeString& AWords) {
  const auto boundary = [&AText](size_t AAt) { return AAt >= AText.size() || AText[AAt] == u' ' || AText[AAt] == u'\n'; };
  for (size_t at = AText.find(AWords); at != UnicodeString::npos; at = AText.find(AWords, at + 1))
    if ((at == 0 || boundary(at - 1)) && boundary(at + AWords.size())) return true;
  return false;
}

}  // namespace

// Compares trimmed texts but returns them untrimmed. "Total" with "12" gives "Total 12", "Total"
// with "Total 12" gives "Total 12", and equal texts keep the held one because that test comes
// first. The empty tests stand before HoldsWords so that it is never asked for an empty text.
UnicodeString JoinedCellText(const UnicodeString& AHeld, const UnicodeString& AText) {
  const UnicodeString held = Trim(AHeld), text = Trim(AText);
  if (text.empty() || HoldsWords(held, text)) return AHeld;
  if (held.empty() || HoldsWords(text, held)) return AText;
  return AHeld + u" " + AText;
}

xls::TWbFont XlsFontToWbFont(const TXLSFont& AFont) {
  xls::TWbFont font = xls::TWbFont::Create();
  font.Name = AFont.Name;
  // Cleared so that the font bears just the styles included below. Underline is a member of its
  // own, not one of these styles.
  font.Style = {};
  if (AFont.Styles.Contains(TFontStyle::fsBold)) font.Style.Include(xls::TWbFontStyle::Bold);
  if (AFont.Styles.Contains(TFontStyle::fsItalic)) font.Style.Include(xls::TWbFontStyle::Italic);
  if (AFont.Styles.Contains(TFontStyle::fsStrikeOut)) font.Style.Include(xls::TWbFontStyle::StrikeOut);
  font.Underline = AFont.Styles.Contains(TFontStyle::fsUnderline) ? xls::TWbUnderline::Single : xls::TWbUnderline::None;
  font.Color = ExcelRgb(AFont.Color);
  font.Size = Rounded(AFont.Size * 16.0);
  return font;
}

xls::TWbOneBorder XlsBorderToWbBorder(const TXlsBorder& ABorder) {
  using B = xls::TWbBorderStyle;
  const double weight = ABorder.Weight * 0.1;
  B style = B::None;
  switch (ABorder.Style) {
    case TXLSPenStyle::xpsSolid: style = weight > 2 ? B::Thick : weight > 1 ? B::Medium : B::Thin; break;
    case TXLSPenStyle::xpsDash: style = weight > 1 ? B::MediumDashed : B::Dashed; break;
    case TXLSPenStyle::xpsDot: style = B::Dotted; break;
    case TXLSPenStyle::xpsDashDot: style = weight > 1 ? B::MediumDashDot : B::DashDot; break;
    case TXLSPenStyle::xpsDashDotDot: style = B::DashDotDot; break;
    case TXLSPenStyle::xpsInsideFrame: style = B::Hair; break;
    default: break;
  }
  return xls::TWbOneBorder::Create(style, ExcelRgb(ABorder.Color));
}

TNativeExcelAdapter::TNativeExcelAdapter() { FIsNative = true; }

TNativeExcelAdapter::~TNativeExcelAdapter() = default;

bool TNativeExcelAdapter::Connect() {
  // Replaces any workbook held before, so the cached sheet size starts again from 0.
  FExcel = std::make_unique<xls::TXlsFile>(true);
  FExcel->Set_WidthCorrection(1.1);
  FExcel->Set_HeightCorrection(1.012);
  FColumns = FRows = 0;
  return true;
}

void TNativeExcelAdapter::Disconnect() {
  FFitPending = false;
  // Moved out first, so FExcel is already null while the workbook is being destroyed. Nothing is
  // saved here; SaveAs has to come before.
  std::unique_ptr<xls::TXlsFile> book = std::move(FExcel);
  book.reset();
}

void TNativeExcelAdapter::AddBook(const UnicodeString& /*ABookName*/) {
  if (!FExcel && !Connect()) return;
  const bool xlsx = FOutputFormat == TExcelOutputFormat::ffXLSX;
  FExcel->NewFile(1, xlsx ? xls::TExcelFileFormat::v2010 : xls::TExcelFileFormat::v2003);
  // The factors come from the new workbook and turn the device's widths and heights into the
  // workbook's units in SetColWidth and SetRowHeight.
  FFactorCol = FExcel->ColMultDisplay();
  FFactorRow = FExcel->RowMultDisplay();
  FColumns = FExcel->Get_ColCount();
  FRows = FExcel->Get_RowCount();
  // Without the system's separators SetCellText does not look for numbers and writes every text as
  // text.
  if (!SystemSeparatorsAvaiable()) FFormatCells = false;
}

void TNativeExcelAdapter::AddSheet(int32_t APageNumber, bool bIsFirstSheet) {
  // Has to run before StartSheet, since the fit works on whichever sheet is active.
  FitActiveSheet();
  // The sheet's name is a text of the document: it follows the reader's language.
  FSheetBase = TranslateFormat(u"Seite %d", {APageNumber});
  const UnicodeString name = UniqueSheetName(*FExcel, FSheetBase, bIsFirstSheet ? 1 : 0);
  StartSheet(name, bIsFirstSheet);
  FWarnings.BeginSheet(FSheetBase);
  if (name != FSheetBase) FWarnings.Warn(TSheetLimit::slSheetName, 0, 0, name);
}

void TNativeExcelAdapter::ContinueSheet() {
  FitActiveSheet();
  // FSheetBase stays as AddSheet set it, so a second continuation is named from the same base and
  // not from the first continuation's name.
  const UnicodeString name = UniqueSheetName(*FExcel, FSheetBase, 0);
  FWarnings.Warn(TSheetLimit::slContinued, 0, SheetRowCount(FOutputFormat), name);
  StartSheet(name, false);
  FWarnings.BeginSheet(name);
}

void TNativeExcelAdapter::StartSheet(const UnicodeString& AName, bool AFirstSheet) {
  // The first sheet is the one NewFile made, so only later ones are inserted, at the end, where
  // the next line activates them.
  if (!AFirstSheet) FExcel->InsertAndCopySheets(0, FExcel->Get_SheetCount() + 1, 1);
  FExcel->Set_ActiveSheet(FExcel->Get_SheetCount());
  FExcel->Set_SheetName(AName);
  FColumns = FExcel->Get_ColCount();
  FRows = FExcel->Get_RowCount();
}

void TNativeExcelAdapter::SaveAs(const UnicodeString& AFileName, const UnicodeString& AKindName) {
  FitActiveSheet();
  // Leaves the first sheet active in the saved file, whichever was written last. The pending fit
  // above needs the last sheet still active.
  FExcel->Set_ActiveSheet(1);
  FExcel->Save(AFileName, FileFormatOf(AKindName));
}

// The sheet's size is kept here: the workbook counts the columns of every row when asked.
void TNativeExcelAdapter::AddCellsIfNone(int32_t AColumns, int32_t ARows) {
  if (!FExcel && !Connect()) return;
  // Touches only columns past the cached count: with 3 known and 5 asked for, 4 and 5 get the
  // default width. Widths set earlier therefore survive later calls.
  for (int32_t c = FColumns + 1; c <= AColumns; ++c) {
    FExcel->SetColWidth(c, FExcel->Get_DefaultColWidth());
    FExcel->MarkColForAutofit(c, true, 1.0);
  }
  for (int32_t r = FRows + 1; r <= ARows; ++r) {
    FExcel->SetRowHeight(r, FExcel->Get_DefaultRowHeight());
    FExcel->MarkRowForAutofit(r, true, 1.0);
  }
  FColumns = std::max(FColumns, AColumns);
  FRows = std::max(FRows, ARows);
}

void TNativeExcelAdapter::BeginPage(int32_t Cols, int32_t /*Rows*/) {
  FColumnFold = TLineFold(Cols, SheetColumnCount(FOutputFormat));
  // Zeroed for each page because SetColWidth adds to these sums. Without folding the vector is
  // empty, which is how SetColWidth knows to take each width as given.
  FFoldedWidths.assign(FColumnFold.Folded() ? static_cast<size_t>(FColumnFold.SheetLines()) : 0, 0.0);
  if (FColumnFold.Folded()) FWarnings.Warn(TSheetLimit::slColumns, Cols, SheetColumnCount(FOutputFormat));
}

int32_t TNativeExcelAdapter::SheetColumn(int32_t ACol) const {
  return std::min(FColumnFold.Folded() ? FColumnFold.At(ACol) : ACol, SheetColumnCount(FOutputFormat) - 1);
}

int32_t TNativeExcelAdapter::SheetRow(int32_t ARow) {
  if (ARow < SheetRowCount(FOutputFormat)) return ARow;
  // Reports the row as a count from 1, widened to 64 bits before the addition so that it cannot
  // overflow. Rows past the end all map to the last sheet row, where SetCellText joins their
  // texts.
  FWarnings.Warn(TSheetLimit::slRows, int64_t{ARow} + 1, SheetRowCount(FOutputFormat));
  return SheetRowCount(FOutputFormat) - 1;
}

void TNativeExcelAdapter::SetColWidth(int32_t ACol, double AWidth) {
  const int32_t col = SheetColumn(ACol);
  double width = AWidth;
  // Grid columns folded onto one sheet column add up: widths of 20 and then 30 set it to 20 and
  // then 50.
  if (static_cast<size_t>(col) < FFoldedWidths.size()) width = FFoldedWidths[static_cast<size_t>(col)] += AWidth;
  // Must precede the width: a column still unknown would be reset to the default width by a later
  // AddCellsIfNone. SetRowHeight keeps the same order for rows.
  AddCellsIfNone(col + 1, FRows);
  FExcel->SetColWidth(col + 1, std::clamp(Rounded(width * FFactorCol), 0, MaxColumnWidth));
}

void TNativeExcelAdapter::SetRowHeight(int32_t ARow, double AHeight) {
  const int32_t row = SheetRow(ARow);
  AddCellsIfNone(FColumns, row + 1);
  FExcel->SetRowHeight(row + 1, std::clamp(Rounded(AHeight * FFactorRow), 0, MaxRowHeight));
}

void TNativeExcelAdapter::SetCellText(const TRect& APosition, const UnicodeString& AText, double ARotation,
                                      const TXLSFont& AFont, TXlsHorzAlign AHorzAlign, TXlsVertAlign AVertAlign,
                                      TColor ABackgroundColor, const TXlsBorders& ABorders) {
  // Right and Bottom are inclusive, so a text in a single cell has equal Left and Right; the 1
  // added only changes the counting base.
  const int32_t left = SheetColumn(APosition.Left) + 1, right = SheetColumn(APosition.Right) + 1;
  const int32_t top = SheetRow(APosition.Top) + 1, bottom = SheetRow(APosition.Bottom) + 1;
  AddCellsIfNone(right, bottom);
  FExcel->MergeCells(top, left, bottom, right);
  // A text whose cell, or the range merged over it, another text already holds joins that text.
  const xls::TXlsCellRange merged = FExcel->CellMergedBounds(top, left);
  int32_t ignoredXF = 0;
  const xls::TCellValue earlier = FExcel->GetCellValue(merged.Top, merged.Left, ignoredXF);
  const UnicodeString whole = earlier.HasValue() ? JoinedCellText(earlier.ToString().Text(), AText) : AText;
  std::vector<UnicodeString> pieces = CellSizedPieces(whole);
  if (pieces.size() > 1) FWarnings.Warn(TSheetLimit::slCellText, static_cast<int64_t>(whole.size()), MaxCellTextLength);
  // A reference into pieces, valid only until the first piece is erased near the end.
  const UnicodeString& shown = pieces.front();
  xls::TWbFormat format = FExcel->Get_GetDefaultFormat();
  UnicodeString text = shown;
  UnicodeString numberFormat = u"@";
  TCellContentKind kind = TCellContentKind::ckText;
  // Only a text that stands alone is examined as a number; "12" joined to "Total" stays text. It
  // works on the copy in text, so a text cell still shows the original characters.
  if (FFormatCells && whole == AText) BuildFormatString(text, kind, numberFormat);
  format.Format = numberFormat;
  const xls::TWbFont font = XlsFontToWbFont(AFont);
  xls::TCellValue value;
  switch (kind) {
    case TCellContentKind::ckEmpty:
      value = xls::TCellValue(UnicodeString());
      break;
    case TCellContentKind::ckInteger:
      value = xls::TCellValue(static_cast<int32_t>(std::clamp<int64_t>(ReadCellInteger(text), INT32_MIN, INT32_MAX)));
      format.Font = font;
      break;
    case TCellContentKind::ckText:
      // A text carries its font in a run from its first character, whereas numbers take it from
      // the cell format. Wrapping is switched on only for a line feed, which Excel shows as a line
      // break only in wrapped cells.
      value = xls::TCellValue(xls::TRichString(shown, {xls::TRTFRun::Create(0, font)}));
      format.WrapText = shown.find(u'\n') != UnicodeString::npos;
      break;
    default:
      value = xls::TCellValue(ReadCellNumber(text));
      format.Font = font;
      break;
  }
  ShrinkFigureToItsCell(value, format);
  format.Rotation = static_cast<uint8_t>(AngleToExcelRotation(ARotation));
  format.HAlignment = WbHorzAlign(AHorzAlign);
  format.VAlignment = WbVertAlign(AVertAlign);
  if (ABackgroundColor != XlsNoColor) {
    format.FillPattern.Pattern = xls::TWbPatternStyle::Solid;
    format.FillPattern.FgColor = ExcelRgb(ABackgroundColor);
  }
  // The borders may be null in the default format and must exist before their sides are assigned.
  if (format.Borders.IsNull()) format.Borders = xls::TWbBorders::Create();
  format.Borders.Left = XlsBorderToWbBorder(ABorders.Left);
  format.Borders.Top = XlsBorderToWbBorder(ABorders.Top);
  format.Borders.Right = XlsBorderToWbBorder(ABorders.Right);
  format.Borders.Bottom = XlsBorderToWbBorder(ABorders.Bottom);
  const int32_t xf = FExcel->AddFormat(format);
  FExcel->SetCellFormat(top, left, bottom, right, xf);
  // The value goes to the top left cell of the merged range, which can lie outside APosition when
  // an earlier merge covers it; the format above goes to APosition's own cells.
  FExcel->SetCellValue(merged.Top, merged.Left, value, -1);
  pieces.erase(pieces.begin());
  // What exceeds one cell's length goes into the rows below the merged range, up to the sheet's
  // row limit, and the cached row count follows.
  AddCellsIfNone(FColumns, WritePiecesBelow(*FExcel, pieces, merged.Bottom + 1, merged.Left, SheetRowCount(FOutputFormat)));
}

void TNativeExcelAdapter::InsertPicture(const UnicodeString& AFileName, const TRect& /*NativeRect*/,
                                        const TRect& ColRowRect) {
  const int32_t left = SheetColumn(ColRowRect.Left) + 1, right = SheetColumn(ColRowRect.Right) + 1;
  const int32_t top = SheetRow(ColRowRect.Top) + 1, bottom = SheetRow(ColRowRect.Bottom) + 1;
  AddCellsIfNone(right, bottom);
  xls::TClientAnchor anchor = xls::TClientAnchor::Create();
  // Tied to cells rather than to NativeRect, the picture moves with them but keeps its size when
  // the later fit changes rows and columns.
  anchor.AnchorType = xls::TWbAnchorType::MoveAndDontResize;
  anchor.Col1 = left;
  anchor.Row1 = top;
  anchor.Col2 = right;
  anchor.Row2 = bottom;
  FExcel->AddImage(AFileName, xls::TImageProperties(anchor, UnicodeString()));
}

// A sheet's last fit is the one its file keeps: columns fitted over all its rows, then its rows with
// those widths. Fitting once when the sheet is left gives that result without fitting the whole sheet
// again after every page, which would cost a sheet of many pages time growing with their square.
void TNativeExcelAdapter::EndPage() { FFitPending = true; }

void TNativeExcelAdapter::FitActiveSheet() {
  if (!FFitPending || !FExcel) return;
  // Cleared before fitting, so that SaveAs or another sheet change does not fit again until
  // EndPage asks for it. The count tests below avoid a range from 1 to 0 on an empty sheet.
  FFitPending = false;
  xls::TAutofitSettings settings;
  settings.Adjustment = 1.0;
  if (FExcel->Get_ColCount() > 0) FExcel->AutofitCol(1, FExcel->Get_ColCount(), false, settings);
  if (FExcel->Get_RowCount() > 0) FExcel->AutofitRow(1, FExcel->Get_RowCount(), true, settings);
}

}  // namespace vl::excel::xlswriter
