#pragma once
// Value conversions and guards shared by the Word 2003 XML readers.
#include <cstdint>
#include <string_view>

#include "Office.XMLDom.h"
#include "platform/ExportTypes.h"

namespace vl {

// Nesting of paragraphs, text boxes and groups inside each other that a file may use.
constexpr int32_t kMaxReadNesting = 64;

[[noreturn]] void RaiseInvalidWordML();

// Runs the reader; any failure inside becomes "invalid Word ML".
template <typename TReader>
void ReadWrapped(TReader&& AReader) {
  try {
    AReader();
  } catch (...) {
    RaiseInvalidWordML();
  }
}

// Counts one level of nesting for the time of a reader; beyond the bound the load fails.
class TWordMLNestingGuard {
 public:
  explicit TWordMLNestingGuard(int32_t& ADepth);
  ~TWordMLNestingGuard() { --FDepth; }
  TWordMLNestingGuard(const TWordMLNestingGuard&) = delete;
  TWordMLNestingGuard& operator=(const TWordMLNestingGuard&) = delete;

 private:
  int32_t& FDepth;
};

// A decimal 32-bit integer, a decimal fraction rounded; anything else raises EConvertError.
int32_t ReadInteger(std::u16string_view AText);
// The node's number into the field; an empty value, which LibreOffice writes for some, leaves the field.
bool ReadIntegerInto(int32_t& AField, const TXMLNode& ANode);
// RRGGBB as a model colour (red in the low byte); raises EConvertError for what is no hexadecimal.
TColor ReadHexColor(std::u16string_view AText);
// The value of the element's only attribute; false (the value untouched) for none or several.
bool SingleValue(const TXMLNode& AElement, TXMLNode& AAttribute);

}  // namespace vl
