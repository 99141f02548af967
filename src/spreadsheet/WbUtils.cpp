/*
 * Small helpers without shared state: removing quotes, ordering arrays, writing identifiers and
 * deriving relative paths. The array comparisons share one template, and the three identifier
 * forms all build on GuidToStringD.
 */
#include "WbUtils.h"

#include "WbConvert.h"

namespace vl::xls {

namespace {

// Writes exactly the given number of digits, highest first, with leading zeros: 0x1A with 4 digits
// gives "001a".
void AppendHex(UnicodeString& out, uint64_t value, int digits) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

template <typename T, typename Less>
int32_t CompareVectors(const std::vector<T>* a, const std::vector<T>* b, Less compare) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  // Length decides before content, so {9} comes before {1, 1}.
  if (a->size() != b->size()) return a->size() < b->size() ? -1 : 1;
  for (size_t i = 0; i < a->size(); ++i)
    if (const int32_t order = compare((*a)[i], (*b)[i]); order != 0) return order;
  return 0;
}

}  // namespace

namespace WbUtils {

// The characters between the first and the last are copied, a doubled quote giving one; a single
// quote ends the copying and the rest is appended unchanged; without one, the last character is taken
// to be the closing quote, whatever it is.
UnicodeString UnQuote(std::u16string_view text, char16_t quote) {
  if (text.size() < 2 || text[0] != quote) return UnicodeString(text);
  UnicodeString out;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    // With the single quote as the mark, 'a''b' gives a'b. A pair that ends the text is not taken
    // as doubled: in 'a'' the first quote closes and the second is appended, giving a'.
    if (text[i] != quote) {
      out += text[i];
    } else if (text[i + 1] == quote && i + 2 < text.size()) {
      out += quote;
      ++i;
    } else {
      return out.append(text.substr(i + 1));
    }
  }
  return out;
}

bool CompareMem(const TBytes& a, const TBytes& b) { return a == b; }

int32_t CompareArray(const TBytes* a, const TBytes* b) {
  return CompareVectors(a, b, [](uint8_t x, uint8_t y) { return x < y ? -1 : x > y ? 1 : 0; });
}

int32_t CompareArray(const std::vector<UnicodeString>* a, const std::vector<UnicodeString>* b) {
  return CompareVectors(a, b, [](const UnicodeString& x, const UnicodeString& y) {
    const int order = x.compare(y);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  });
}

// The second step brings a remainder of the other sign over to b's: for -7 and 3, a first
// remainder of -1 becomes -1 + 3 = 2.
double MathMod(double a, double b) { return WbMath::Modulus(WbMath::Modulus(a, b) + b, b); }

}  // namespace WbUtils

UnicodeString GuidToStringD(const TGUID& guid) {
  UnicodeString out;
  AppendHex(out, guid.D1, 8);
  out += u'-';
  AppendHex(out, guid.D2, 4);
  out += u'-';
  AppendHex(out, guid.D3, 4);
  out += u'-';
  for (int i = 0; i < 8; ++i) {
    // Splits the last eight bytes into the groups of 4 and 12 digits.
    if (i == 2) out += u'-';
    AppendHex(out, guid.D4[i], 2);
  }
  return out;
}

UnicodeString GuidToStringN(const TGUID& guid) {
  UnicodeString out;
  for (char16_t c : GuidToStringD(guid))
    if (c != u'-') out += c;
  return out;
}

UnicodeString GuidToStringB(const TGUID& guid) { return u"{" + GuidToStringD(guid) + u"}"; }

TUri TUri::MakeRelativeUri(const TUri& base, const TUri& target) {
  const UnicodeString& from = base.Text;
  const UnicodeString& to = target.Text;
  size_t common = 0;  // position after the last "/" both share
  bool met_slash = false;
  // From "/xl/worksheets/sheet1.xml" to "/xl/media/a.png" the shared part is "/xl/". One further
  // "/" in the base gives one "../", so the result is "../media/a.png".
  for (size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
    if (from[i] == u'/') {
      common = i + 1;
      met_slash = true;
    }
  UnicodeString rest = to.substr(common);
  // With no shared "/", a leading one is dropped so that the result is still relative.
  if (!met_slash && !rest.empty() && rest[0] == u'/') rest.erase(0, 1);
  UnicodeString up;
  for (size_t i = common; i < from.size(); ++i)
    if (from[i] == u'/') up += u"../";
  return TUri(up + rest, TUriKind::Relative);
}

}  // namespace vl::xls
