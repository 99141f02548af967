/*
 * Keeps one process-wide Excel generation and derives the sheet limits from it at each call. A
 * limit fetched before SetExcelVersion therefore does not follow the switch and has to be fetched
 * again. The rest converts sheet visibility to and from its stored bits and gives parameter names
 * for messages.
 */
#include "WbConsts.h"

#include <atomic>

#include "WbMessages.h"

namespace vl::xls {

namespace {

// Atomic, so that a check on another thread never reads a torn value while the export sets it.
std::atomic<TExcelVersion> excel_version{TExcelVersion::evExcel2007};

bool Is97() { return excel_version.load() == TExcelVersion::evExcel97; }

}  // namespace

TExcelVersion GetExcelVersion() { return excel_version.load(); }
void SetExcelVersion(TExcelVersion version) { excel_version.store(version); }

// An index counted from 0, hence one less than the row count.
int32_t TWbConsts::Get_Max_Rows() { return Is97() ? 65535 : 1048575; }
int32_t TWbConsts::Get_MaxRowCount() { return Get_Max_Rows() + 1; }
int32_t TWbConsts::Get_Max_Columns() { return Is97() ? 255 : 16383; }
int32_t TWbConsts::Get_MaxColCount() { return Is97() ? 256 : 16384; }
int32_t TWbConsts::Get_Max_LettersInColumnName() { return Is97() ? 2 : 3; }
int32_t TWbConsts::Get_Max_FormulaLen() { return Is97() ? Max_FormulaLen97_2003 : Max_FormulaLen2007; }

void TWbConsts::CheckRow(int64_t row) {
  // The index limit plus one is the highest 1-based row: 1048576 passes for evExcel2007 and
  // 1048577 throws. The 64-bit parameter lets an oversized value arrive here unshortened.
  if (row < 1 || row > int64_t{Get_Max_Rows()} + 1) TWbMessages::ThrowException(WbErr::feInvalidRow, {row});
}

void TWbConsts::CheckCol(int64_t column) {
  if (column < 1 || column > int64_t{Get_Max_Columns()} + 1) TWbMessages::ThrowException(WbErr::feInvalidColumn, {column});
}

int32_t XlsConsts::Get_MaxXFDefs() { return Is97() ? 4000 : 65535; }

uint8_t SheetVisibleToBits(TXlsSheetVisible visible) {
  // The enum values differ from the stored bits (svHidden is 0 but is stored as 1), so a cast
  // would not do.
  switch (visible) {
    case TXlsSheetVisible::svHidden: return 1;
    case TXlsSheetVisible::svVeryHidden: return 2;
    case TXlsSheetVisible::svVisible: break;
  }
  return 0;
}

TXlsSheetVisible SheetVisibleFromBits(uint8_t bits) {
  // Higher bits are masked off, so 6 reads as svVeryHidden; the unassigned pattern 3 falls back to
  // visible.
  switch (bits & 3) {
    case 1: return TXlsSheetVisible::svHidden;
    case 2: return TXlsSheetVisible::svVeryHidden;
    default: return TXlsSheetVisible::svVisible;
  }
}

UnicodeString TWbParamRTTI(WbParam param) {
  // Indexed by the enum value, so the order must match WbParam exactly.
  static const char16_t* const kNames[] = {
      u"ActiveSheet", u"SheetFrom", u"SheetDest", u"SheetCount", u"CellMergedIndex", u"NamedRangeIndex",
      u"ImageIndex", u"ObjectIndex", u"CommentIndex", u"SourceSheet", u"HyperLinkIndex", u"OutlineLevel",
      u"IgnoreCase", u"AutoShapeIndex", u"ChartIndex", u"SeriesIndex", u"ConditionalFormatIndex",
      u"PercentOfUsedSheet", u"Level", u"PageScale", u"DataValidationIndex", u"FormatIndex", u"NumberOfThreads",
      u"Index", u"FirstSheetVisible", u"ScreenScaling", u"Position"};
  // A negative value turns into a huge size_t and so fails the same bounds test.
  const auto index = static_cast<size_t>(param);
  return index < std::size(kNames) ? kNames[index] : u"";
}

}  // namespace vl::xls
