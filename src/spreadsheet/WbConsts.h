#pragma once
// The process-wide format generation, the limits that follow it, and the small enumerations the
// spreadsheet API shares.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

enum class TExcelVersion : int32_t { evExcel2007 = 0, evExcel97 = 1 };

// The generation every range check, cell store, record and writer uses; evExcel2007 at start.
TExcelVersion GetExcelVersion();
void SetExcelVersion(TExcelVersion version);

struct TWbConsts {
  static int32_t Get_Max_Rows();  // last row index
  static int32_t Get_MaxRowCount();
  static int32_t Get_Max_Columns();  // last column index
  static int32_t Get_MaxColCount();
  static int32_t Get_Max_LettersInColumnName();
  static int32_t Get_Max_FormulaLen();
  static constexpr int32_t Max_FormulaLen2007 = 8192;
  static constexpr int32_t Max_FormulaLen97_2003 = 1024;
  static constexpr int32_t Max_FormulaStringConstant = 255;
  static constexpr int32_t Max_DvErrorTitleLen = 32;
  static constexpr int32_t Max_DvErrorTextLen = 225;
  static constexpr int32_t Max_DvInputTitleLen = 32;
  static constexpr int32_t Max_DvInputTextLen = 255;
  static constexpr int32_t Max_CommentAuthor = 54;
  static int32_t Get_MaxRowHeight() { return 8192; }  // twips
  static double Get_TwipsPerPixel() { return 15.0; }
  static double Get_DpiForImages() { return 96.0; }

  // 1-based API indexes against the current generation: feInvalidRow / feInvalidColumn.
  static void CheckRow(int64_t row);
  static void CheckCol(int64_t column);
};

struct XlsConsts {
  static int32_t Get_MaxXFDefs();  // highest cell-format index a row record may carry
  static int32_t Get_MaxRowHeight() { return TWbConsts::Get_MaxRowHeight(); }
};

enum class TExcelFileFormat : int32_t { v2003 = 0, v2007 = 1, v2010 = 2, v2013 = 3, v2016 = 4 };

enum class TFileFormats : int32_t { ffAutomatic = 0, ffXls = 1, ffText = 2, ffPxl = 3, ffXlsx = 4, ffXlsm = 5 };

enum class TXlsSheetVisible : int32_t { svHidden = 0, svVeryHidden = 1, svVisible = 2 };
// The two low bits of a sheet's entry in the workbook's sheet list.
uint8_t SheetVisibleToBits(TXlsSheetVisible visible);
TXlsSheetVisible SheetVisibleFromBits(uint8_t bits);

enum class TSheetType : int32_t { stWorksheet = 0, stChart = 1, stDialog = 2, stMacro = 3, stOther = 4 };

// Names of parameters in range-check messages.
enum class WbParam : int32_t {
  ActiveSheet, SheetFrom, SheetDest, SheetCount, CellMergedIndex, NamedRangeIndex, ImageIndex, ObjectIndex,
  CommentIndex, SourceSheet, HyperLinkIndex, OutlineLevel, IgnoreCase, AutoShapeIndex, ChartIndex, SeriesIndex,
  ConditionalFormatIndex, PercentOfUsedSheet, Level, PageScale, DataValidationIndex, FormatIndex, NumberOfThreads,
  Index, FirstSheetVisible, ScreenScaling, Position
};

// The text of a parameter name; empty for any other value.
UnicodeString TWbParamRTTI(WbParam param);

// A formula reference style.
struct TWState {
  int32_t Value = 0;
  bool Get_IsR1C1() const { return Value == 1; }
};

}  // namespace vl::xls
