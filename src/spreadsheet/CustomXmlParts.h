#pragma once
// The custom XML parts of a workbook: each part's XML and the schemas it names.
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

// As the workbook API exchanges it.
struct TCustomXmlPart {
  RawByteString Xml;
  std::vector<UnicodeString> Schemas;
  bool operator==(const TCustomXmlPart&) const = default;
};

// As the workbook globals keep it.
struct TCustomDataStorage {
  RawByteString Xml;
  std::vector<UnicodeString> Schemas;

  static TCustomDataStorage FromPart(const TCustomXmlPart& part) { return {part.Xml, part.Schemas}; }
  TCustomXmlPart ToPart() const { return {Xml, Schemas}; }
};

}  // namespace vl::xls
