#pragma once
// Names of enumeration values, for values stored as text (settings files).
#include <cstddef>
#include <iterator>
#include <string_view>

#include "KV_Strings.h"

namespace vl {

// Specialised per enumeration with VL_ENUM_NAMES: one name per value, in ordinal order.
template <typename E>
struct TEnumNames;

#define VL_ENUM_NAMES(E, ...)                                     \
  template <>                                                     \
  struct TEnumNames<E> {                                          \
    static constexpr std::u16string_view Names[] = {__VA_ARGS__}; \
  }

// The name of a value; empty for a value outside the table.
template <typename E>
std::u16string_view EnumName(E value) {
  const auto& names = TEnumNames<E>::Names;
  const size_t ordinal = static_cast<size_t>(value);
  return ordinal < std::size(names) ? names[ordinal] : std::u16string_view();
}

// The value of a name, compared without regard to case; false for an unknown name.
template <typename E>
bool TryEnumFromName(std::u16string_view name, E& value) {
  const auto& names = TEnumNames<E>::Names;
  for (size_t i = 0; i < std::size(names); ++i) {
    if (SameText(names[i], name)) {
      value = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

}  // namespace vl
