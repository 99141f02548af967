#pragma once
// What turning one section of a page header or footer, in Excel's "&" code language, into an HTML
// fragment uses (TPageHeaderFooterRecord::AsHtml).
#include <cstdint>
#include <functional>

#include "ExcelColor.h"
#include "HtmlText.h"

namespace vl::xls {

// The style in force while a section is read.
struct TPageHeaderFooterState {
  bool Underline = false, DoubleUnderline = false, Subscript = false, Superscript = false, Italic = false,
       Bold = false, StrikeOut = false;
  int32_t FontSize = 10;  // points
  TExcelColor TextColor;  // automatic
  UnicodeString FontName;

  static TPageHeaderFooterState Init() { return {}; }
  // The CSS of the state; empty for the defaults.
  UnicodeString Style(const IWorkbookColors* workbook) const;
};

// What the fields of a section insert.
struct THeaderFooterContext {
  const IWorkbookColors* Colors = nullptr;
  UnicodeString SheetName, FileName;  // the full path
  int32_t PageCount = 1, PageNumber = 1;
};

// May change the CSS family text of a font code.
using THeaderFooterFontEvent = std::function<void(UnicodeString& family)>;


}  // namespace vl::xls
