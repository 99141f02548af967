#pragma once
// Quoting, byte and array comparisons, identifiers as text, relative package paths and the
// equality of optional objects.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

namespace WbUtils {

// One level of quoting removed; see the implementation for the exact rule.
UnicodeString UnQuote(std::u16string_view text, char16_t quote);
bool CompareMem(const TBytes& a, const TBytes& b);
// Absent before present, then by length, then element by element (texts ordinally).
int32_t CompareArray(const TBytes* a, const TBytes* b);
int32_t CompareArray(const std::vector<UnicodeString>* a, const std::vector<UnicodeString>* b);
// The remainder with the sign of b.
double MathMod(double a, double b);

}  // namespace WbUtils

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  uint8_t D4[8] = {};
};

UnicodeString GuidToStringD(const TGUID& guid);  // 8-4-4-4-12 lower-case hexadecimal digits
UnicodeString GuidToStringN(const TGUID& guid);  // the same without hyphens
UnicodeString GuidToStringB(const TGUID& guid);  // the D form in braces

enum class TUriKind : int32_t { RelativeOrAbsolute = 0, Absolute = 1, Relative = 2 };

struct TUri {
  UnicodeString Text;
  TUriKind Kind = TUriKind::RelativeOrAbsolute;

  TUri() = default;
  TUri(UnicodeString text, TUriKind kind) : Text(std::move(text)), Kind(kind) {}
  bool IsEmpty() const { return Text.empty(); }
  const UnicodeString& ToString() const { return Text; }
  // The path of target relative to the folder of base, both absolute package paths.
  static TUri MakeRelativeUri(const TUri& base, const TUri& target);
};

namespace TDudiDurObject {
// True when both are absent, false when one is, else a's equality with b.
template <typename T>
bool EqualsObj(const T* a, const T* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}
}  // namespace TDudiDurObject

}  // namespace vl::xls
