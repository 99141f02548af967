#pragma once
// Identifiers that an XLSX save makes anew each time: conditional-format rules and linked-text fields.
#include "KV_Strings.h"

namespace vl::xls {

// A new version-4 GUID in braces, in capitals.
UnicodeString NewBracedGuid();

}  // namespace vl::xls
