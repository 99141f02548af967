/*
 * Fits page content into the limits of a worksheet and reports where something had to give. Grid
 * lines are mapped proportionally, sheet names shortened and numbered, long texts cut and spread
 * down a column. The free functions keep no state between calls; only the warnings object
 * remembers what it has told for the current sheet, so BeginSheet has to come before the first
 * Warn of each sheet.
 */
#include "ExcelLimits.h"

#include "platform/TranslateFmtStr.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {

int32_t SheetColumnCount(TExcelOutputFormat AFormat) { return AFormat == TExcelOutputFormat::ffXLSX ? 16384 : 256; }
int32_t SheetRowCount(TExcelOutputFormat AFormat) { return AFormat == TExcelOutputFormat::ffXLSX ? 1048576 : 65536; }

// With at least one sheet line assumed, Folded() implies a count above 1, so the division in At
// never meets a zero count.
TLineFold::TLineFold(int32_t ACount, int32_t AAvailable) : FCount(std::max(ACount, 0)), FAvailable(std::max(AAvailable, 1)) {}

int32_t TLineFold::At(int32_t AIndex) const {
  const int64_t index = std::clamp<int64_t>(AIndex, 0, std::max(FCount - 1, 0));
  return Folded() ? static_cast<int32_t>(index * FAvailable / FCount) : static_cast<int32_t>(index);
}

namespace {

bool SheetNameTaken(const xls::TXlsFile& ABook, const UnicodeString& AName, int32_t AOwnSheet) {
  // Excel takes names that differ only in case for the same name.
  const UnicodeString wanted = UpperCase(AName);
  for (int32_t sheet = 1; sheet <= ABook.Get_SheetCount(); ++sheet)
    if (sheet != AOwnSheet && UpperCase(ABook.GetSheetName(sheet)) == wanted) return true;
  return false;
}

}  // namespace

UnicodeString UniqueSheetName(const xls::TXlsFile& ABook, const UnicodeString& ABase, int32_t AOwnSheet) {
  const UnicodeString base = ABase.substr(0, MaxSheetNameLength);
  UnicodeString name = base;
  for (int32_t n = 2; SheetNameTaken(ABook, name, AOwnSheet); ++n) {
    const UnicodeString suffix = u" (" + IntToStr(n) + u")";
    // Each try starts from the base again, so suffixes do not pile up: a base of 31 characters
    // keeps 27 before " (2)" and 26 before " (10)".
    name = base.substr(0, MaxSheetNameLength - suffix.size()) + suffix;
  }
  return name;
}

std::vector<UnicodeString> CellSizedPieces(const UnicodeString& AText, size_t AMax) {
  std::vector<UnicodeString> pieces;
  size_t start = 0;
  while (AText.size() - start > AMax) {
    size_t cut = AText.find_last_of(u" \n", start + AMax - 1);
    // The blank stays at the end of its piece, so the pieces joined give the text back: with AMax
    // 5, "ab cd efg" becomes "ab ", "cd " and "efg". A blank before start belongs to an earlier
    // piece and does not count.
    cut = cut == UnicodeString::npos || cut < start ? start + AMax : cut + 1;
    pieces.push_back(AText.substr(start, cut - start));
    start = cut;
  }
  pieces.push_back(AText.substr(start));
  return pieces;
}

int32_t WritePiecesBelow(xls::TXlsFile& ABook, const std::vector<UnicodeString>& APieces, int32_t AFromRow,
                         int32_t ACol, int32_t ALastRow) {
  int32_t row = AFromRow, last = AFromRow - 1;
  for (const UnicodeString& piece : APieces) {
    int32_t xf = 0;
    while (row <= ALastRow && ABook.GetCellValue(row, ACol, xf).HasValue()) ++row;
    // Filled cells are skipped, so the pieces may lie apart; those that find no room down to
    // ALastRow are not written.
    if (row > ALastRow) break;
    ABook.SetCellValue(row, ACol, xls::TCellValue(piece), -1);
    last = row++;
  }
  return last;
}

void TLimitWarnings::BeginSheet(const UnicodeString& ASheetName) {
  FSheetName = ASheetName;
  FTold.clear();
}

void TLimitWarnings::Warn(TSheetLimit ALimit, int64_t ANeeded, int64_t AAvailable, const UnicodeString& AName) {
  // The handler is tested first, so a limit met without one is not marked as told.
  if (!OnWarning || !FTold.insert(ALimit).second) return;
  switch (ALimit) {
    case TSheetLimit::slSheetName:
      return OnWarning(TranslateFormat(
          u"%s: ein Arbeitsblatt dieses Namens gibt es schon; die Seite steht auf dem Arbeitsblatt \"%s\".",
          {FSheetName, AName}));
    case TSheetLimit::slContinued:
      return OnWarning(TranslateFormat(
          u"%s: das Arbeitsblatt ist mit %d Zeilen voll; die Zeilen gehen auf dem Arbeitsblatt \"%s\" weiter.",
          {FSheetName, AAvailable, AName}));
    default:
      break;
  }
  const char16_t* format =
      ALimit == TSheetLimit::slColumns
          ? TextToTranslate(u"%s: die Seite braucht %d Spalten, ein Arbeitsblatt dieses Formats hat %d; benachbarte Spalten wurden zusammengefasst.")
      : ALimit == TSheetLimit::slRows
          ? TextToTranslate(u"%s: die Seite braucht %d Zeilen, ein Arbeitsblatt dieses Formats hat %d; benachbarte Zeilen wurden zusammengefasst.")
          : TextToTranslate(u"%s: ein Text von %d Zeichen ist länger, als eine Zelle fasst (%d); der Rest steht in den Zellen darunter.");
  OnWarning(TranslateFormat(format, {FSheetName, ANeeded, AAvailable}));
}

}  // namespace vl::excel
