#pragma once
// The XML writer that records write their XLSX fragments with.
#include "KV_Strings.h"

namespace vl::xls {
class TRichString;
class IWorkbookFonts;
}

namespace vl::xls {

class TOpenXmlWriter {
 public:
  virtual ~TOpenXmlWriter() = default;
  // An attribute of the element being written.
  virtual void WriteAtt(std::u16string_view name, std::u16string_view text) = 0;
  // A child element with a text, a number in the writer's number form, or a Boolean as "1" or "0".
  virtual void WriteElement(std::u16string_view name, std::u16string_view value) = 0;
  virtual void WriteElement(std::u16string_view name, double value) = 0;
  virtual void WriteElement(std::u16string_view name, bool value) = 0;
  // A child element holding a text with its runs, the run fonts taken from the workbook.
  virtual void WriteRichText(std::u16string_view name, const TRichString& text, const IWorkbookFonts* workbook) = 0;
};

}  // namespace vl::xls
