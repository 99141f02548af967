#pragma once
// The new empty workbook of every format generation, built in code from one table per generation, and
// the compound-file image that a BIFF8 workbook travels in: the "Workbook" stream beside the summary
// property sets.
#include <cstdint>
#include <memory>

#include "KV_Strings.h"
#include "WbConsts.h"

namespace vl::xls {

class ISheetGlobals;
class TWorkbookGlobals;
class TWorkSheet;
struct TWorkbookFileSettings;

struct TEmptyWorkbookTable {
  TExcelFileFormat Generation;
  bool EuroFormats;            // number formats 5-8 and 41-44 in euro, else in dollar
  bool ThemeStyles;            // the 47 built-in cell styles on theme fonts, else the 6 of Excel 2003
  const char16_t* HeadingFont; // the font of the Title style
  int32_t ThemeVersion;        // 0: no THEME record
  int32_t Country;             // both country codes
  int32_t DefaultRowHeight;    // twips
  int32_t DefaultColWidth;     // characters
  int32_t PaperSize;
  int32_t Scale;
  int32_t Resolution;          // dpi both ways; 0 leaves the page setup's own
  bool OfficeMargins;          // 0.7 / 0.75 inch and 0.3 inch header and footer
};

// v2003 for any value not listed.
const TEmptyWorkbookTable& EmptyWorkbookTable(TExcelFileFormat generation);

// The globals of a new workbook with one visible worksheet "Sheet1".
std::unique_ptr<TWorkbookGlobals> CreateEmptyGlobals(TExcelFileFormat generation,
                                                     const TWorkbookFileSettings* settings = nullptr);

// The worksheet of the generation's template: default row height and column width, page setup, window,
// empty header and footer, no cells.
std::unique_ptr<TWorkSheet> CreateEmptyWorksheet(TExcelFileFormat generation, ISheetGlobals& globals);

// FILETIME (100 ns since 1601, UTC) of the current time.
int64_t CurrentFileTime();
// A compound file (version 3, 512-byte sectors, 64-byte mini sectors, cut-off 4096) holding the
// summary property sets of a one-sheet workbook: code page 1200, creation and last-saved time, the
// heading pair "Worksheets" with 1 and the part title "Sheet1"; and an empty "Workbook" entry.
RawByteString GenericOtherStreams(int64_t file_time);
// A copy of the image with its "Workbook" stream replaced by the given bytes.
RawByteString CompoundFileWithWorkbook(const RawByteString& other_streams, const RawByteString& workbook);

}  // namespace vl::xls
