#pragma once
// Colours between the model (TColor, red in the low byte) and the colour strings of the markup:
// hexadecimal RRGGBB, CSS colour names and the sixteen VML names.
#include <cstdint>
#include <string_view>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"

namespace vl {

// Both exchange the lowest and the third byte; the top byte becomes 0.
uint32_t RGB2TColor(uint32_t AValue);
uint32_t TColor2RGB(uint32_t AValue);
// Six upper-case hexadecimal digits RRGGBB.
UnicodeString ColorToHex(TColor AColor);
// The CSS name of the colour, else "#" and its digits.
UnicodeString Color2String(TColor AColor);
// The VML name of the colour, else "#" and its digits.
UnicodeString VMLColor2String(TColor AColor);
// The colour of a CSS name, compared exactly; 0 for an unknown name.
TColor TranslateColorName(std::u16string_view AName);
// "#RRGGBB", "RRGGBB" or a CSS name in any letter case.
TColor String2Color(std::u16string_view AText);

}  // namespace vl
