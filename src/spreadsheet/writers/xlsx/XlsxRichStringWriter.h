#pragma once
// A string in SpreadsheetML form at the current place of the writer: one "t", or runs of "rPr" and "t".
#include "ExcelString.h"
#include "RichString.h"

namespace vl::xls {

class TOpenXmlWriter;

class TXlsxRichStringWriter {
 public:
  // Run fonts of a packed string are the fonts' GetFont of their index.
  static void WriteRichOrPlainText(TOpenXmlWriter& writer, const IWorkbookFonts* fonts, const TExcelString& text);
  static void WriteRichOrPlainText(TOpenXmlWriter& writer, const IWorkbookFonts* fonts, const TRichString& text);
  static void WriteRichText(TOpenXmlWriter& writer, const TRTFRunList& runs, std::u16string_view text);
  static void WriteT(TOpenXmlWriter& writer, std::u16string_view text);
  static void WriteRPr(TOpenXmlWriter& writer, const TWbFont& font);
};

}  // namespace vl::xls
