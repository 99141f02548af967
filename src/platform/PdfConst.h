#pragma once
// Names of the standard fonts used in place of missing ones.
#include "KV_Strings.h"

namespace vl {

// The font used for one that is neither embedded nor installed.
inline UnicodeString GetReplaceFont(bool fixed_pitch) { return fixed_pitch ? u"Courier" : u"Helvetica"; }

}  // namespace vl
