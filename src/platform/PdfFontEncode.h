#pragma once
// Single characters in PDFDocEncoding.
#include <cstdint>

namespace vl {

// False when PDFDocEncoding has no byte for the character.
bool UnicodeToPdfDocEncoding(char16_t character, uint8_t& byte);

}  // namespace vl
