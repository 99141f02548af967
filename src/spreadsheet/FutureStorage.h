#pragma once
// XML kept from a read XLSX file for content the model does not interpret.
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

// An attribute of a stored parent tag, written back exactly.
struct TStoredAttribute {
  UnicodeString Prefix, Namespace, Name, Value;
};

// The element a stored fragment was read inside; no name when there was none.
struct TStoredParentTag {
  UnicodeString Name, Prefix, Namespace;
  std::vector<TStoredAttribute> Attributes;
};

// XML kept from a read XLSX file (a row's extra content, an extension), written back at its place.
struct TFutureStorageRecord {
  UnicodeString Xml;
  UnicodeString ExtUri;
  TStoredParentTag ParentTag;
};

}  // namespace vl::xls
