#pragma once
// Page colours as AutoCAD colour indexes and as true colours. The index is chosen among palette
// entries whose channels stand in the same relation as the colour's, so that hues keep their character.
#include <cstdint>
#include <string>

#include "platform/ExportTypes.h"

namespace vl {

// The palette entry 1 to 255 as (R, G, B).
struct TDxfAciRgb {
  int32_t R = 0, G = 0, B = 0;
};
TDxfAciRgb AciPaletteEntry(int32_t AIndex);

// Three letters for R, G and B: s for like channels, h and l for the higher and lower one, or the
// channels' names from largest to smallest.
std::string ColorRelationString(int32_t R, int32_t G, int32_t B, bool ATolerance);

// AColor is 0x00BBGGRR. 7 for black or black-and-white output, 0 for white.
int32_t GetACIIndex(TColor AColor, bool AGrayscale);
// 0x00RRGGBB, or 0xFFFFFF for none.
int32_t GetTrueColorSwitched(TColor AColor, bool AGrayscale);

}  // namespace vl
