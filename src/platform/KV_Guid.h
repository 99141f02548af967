#pragma once
// Identifiers made anew each time: XLSX rules and fields, e-book identifiers.
#include "KV_Strings.h"

namespace vl {

// A new version-4 GUID in its registry form: in braces, in capitals.
UnicodeString NewBracedGuid();

}  // namespace vl
