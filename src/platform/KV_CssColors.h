#pragma once
// The CSS colour keywords with their standard values, for colour names in markup and presets.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl {

struct TCssColor {
  const char16_t* Name;  // lower case
  uint32_t Rgb;          // 0xRRGGBB
};

// The 140 extended colour keywords, in alphabetical order; the grey spellings other than "lightgrey",
// "lightgray" and rebeccapurple are not among them.
const TCssColor* CssColorTable(size_t& count);
// The value of a name, ASCII case ignored.
std::optional<uint32_t> FindCssColor(std::u16string_view name);

}  // namespace vl
