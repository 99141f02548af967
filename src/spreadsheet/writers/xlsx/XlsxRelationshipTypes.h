#pragma once
// The relationship types of a spreadsheet package: ECMA-376 ones by name, Microsoft's by year and name.
#include "KV_Strings.h"

namespace vl::xls::XlsxRelationshipTypes {

inline UnicodeString Ecma(std::u16string_view name) {
  return UnicodeString(u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + UnicodeString(name);
}

// The year is 2006, 2007 or 2011.
inline UnicodeString Microsoft(std::u16string_view year, std::u16string_view name) {
  return UnicodeString(u"http://schemas.microsoft.com/office/") + UnicodeString(year) + u"/relationships/" +
         UnicodeString(name);
}

}  // namespace vl::xls::XlsxRelationshipTypes
