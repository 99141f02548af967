#pragma once
// Small types shared by the font modules: writing modes and the options that turn display codes
// back into Unicode text.
#include <cstdint>

#include "platform/KV_Set.h"

namespace vl {

enum class TWritingMode : uint8_t { wmHorizontal, wmVertical };

enum class TCmapToUnicodeMapOption : uint8_t { umoReplaceNonUnicodeLigatures, umoReplaceAllLigatures };
using TCmapToUnicodeMapOptions = TSet<TCmapToUnicodeMapOption>;

}  // namespace vl
