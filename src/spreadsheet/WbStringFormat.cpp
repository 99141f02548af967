/*
 * Replaces numbered placeholders in a text with arguments that carry their own type. StringFormat
 * scans the text once, reads a number and an optional format between braces, and asks the chosen
 * TWbArg for its text. The culture passed along matters for floating-point arguments only; the two
 * shorter entry points pick the current or the invariant one.
 */
#include "WbStringFormat.h"

#include "WbConvert.h"

namespace vl::xls {

namespace {

// The first letter picks the case of the digits, the rest is the least width; a width that can't
// be parsed counts as 1. So 255 gives "00FF" with "X4" and "ff" with "x", and -1 arrives here as
// FFFFFFFF.
UnicodeString Hexadecimal(uint32_t value, std::u16string_view format) {
  const bool lower = format[0] == u'x';
  int32_t width = 1;
  if (format.size() > 1 && !TryParse(format.substr(1), width)) width = 1;
  UnicodeString digits;
  // Runs at least once, so that zero gives "0" and not an empty text.
  do {
    const unsigned digit = value & 0xF;
    digits.insert(digits.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : (lower ? u'a' : u'A') + digit - 10));
    value >>= 4;
  } while (value != 0);
  if (width > 0 && digits.size() < static_cast<size_t>(width)) digits.insert(0, static_cast<size_t>(width) - digits.size(), u'0');
  return digits;
}

// The argument number of a placeholder that starts at `at`; false when digits overflow.
bool ReadArgumentNumber(std::u16string_view text, size_t& at, uint64_t& number) {
  // Without digits the number stays 0 and the result is true, so "{}" stands for the first
  // argument.
  number = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    number = number * 10 + (text[at] - u'0');
    if (number > 0x7FFFFFFF) return false;
  }
  return true;
}

}  // namespace

UnicodeString TWbArg::ToText(std::u16string_view format, const TRegionalSettings& culture) const {
  switch (kind_) {
    case TKind::Int32:
      // Int32 and Float are the kinds that look at the format; the others ignore it.
      if (!format.empty() && (format[0] == u'X' || format[0] == u'x'))
        return Hexadecimal(static_cast<uint32_t>(integer_), format);
      return IntToString(integer_);
    case TKind::Int64: return IntToString(integer_);
    case TKind::Boolean: return WbboolToStr(integer_ != 0);
    case TKind::Float:
      return format.empty() ? Convert::ToString(float_, culture) : FormatNumberPattern(float_, format, culture);
    case TKind::Char:
    case TKind::String: return text_;
    case TKind::Nothing: return {};
  }
  return {};
}

UnicodeString StringFormat(std::u16string_view text, const std::vector<TWbArg>& args, const TRegionalSettings& culture) {
  UnicodeString out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != u'{') {
      out += text[i++];
      continue;
    }
    size_t at = i + 1;
    uint64_t number = 0;
    const bool fits = ReadArgumentNumber(text, at, number);
    std::u16string_view format;
    if (fits && at < text.size() && text[at] == u':') {
      const size_t close = text.find(u'}', at);
      if (close != std::u16string_view::npos) {
        format = text.substr(at + 1, close - at - 1);
        at = close;
      }
    }
    // An argument number past the list, a missing "}" and an overflowing number all end here, so
    // "{7}" with two arguments comes out as "7}".
    if (!fits || number >= args.size() || at >= text.size() || text[at] != u'}') {
      ++i;  // no placeholder: the brace is dropped, the rest copied
      continue;
    }
    out += args[static_cast<size_t>(number)].ToText(format, culture);
    i = at + 1;
  }
  return out;
}

UnicodeString StringFormat(std::u16string_view text, const std::vector<TWbArg>& args) {
  return StringFormat(text, args, TRegionalSettings::CurrentCulture());
}

UnicodeString StringFormatInvariant(std::u16string_view text, const std::vector<TWbArg>& args) {
  return StringFormat(text, args, TRegionalSettings::InvariantCulture());
}

UnicodeString WbboolToStr(bool value) { return value ? u"TRUE" : u"FALSE"; }

}  // namespace vl::xls
