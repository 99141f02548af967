/*
 * Turns numbers into text and back without regard to the locale, and builds Format on top of that.
 * Floating-point output starts from std::to_chars, whose digits are rearranged into general, fixed
 * or scientific form as ASCII and widened at the end. Parsing goes the other way: text is checked
 * for ASCII, narrowed to bytes and handed to std::from_chars, which has to consume all of it.
 * Failures raise EConvertError, except in the Def functions, which return the fallback, and the
 * Try functions, which return false.
 */
#include "KV_SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "TranslateFmtStr.h"

namespace vl {

// utf8_ is built from the member, not from the parameter, which has been moved from; this relies
// on message_ being declared before utf8_. Keeping the UTF-8 copy lets what() return a pointer
// without converting or allocating.
Exception::Exception(UnicodeString message) : message_(std::move(message)), utf8_(StringToUTF8(message_)) {}

UnicodeString ExceptionMessage(const std::exception& error) {
  // Takes the UTF-16 text directly instead of decoding what() again.
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return UTF8ToString(error.what());
}

namespace {

struct Digits {
  std::string mantissa;  // significant digits without leading zeros, at least one
  int exponent = 0;      // value = 0.mantissa * 10^exponent
  bool negative = false;
};

// Splits |value| into its significant digits rounded to precision, trailing zeros removed.
Digits SplitDigits(double value, int precision) {
  Digits d;
  // Negative zero counts as not negative.
  d.negative = std::signbit(value) && value != 0;
  char buf[64];
  // to_chars rounds before the exponent is read, so a carry is already in it: 9.99 at precision 2
  // comes as 1.0e+01.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  const int exp10 = std::stoi(s.substr(e + 1));
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.mantissa.push_back(s[i]);
  while (d.mantissa.size() > 1 && d.mantissa.back() == '0') d.mantissa.pop_back();
  // Moves the point in front of the first digit: 1234.5 is 1.2345e+03 and becomes mantissa "12345"
  // with exponent 4.
  d.exponent = exp10 + 1;
  if (d.mantissa == "0") d.exponent = 0;
  return d;
}

std::string GeneralForm(double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  const Digits d = SplitDigits(value, precision);
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.mantissa.size());
  // With 15 digits, 1E14 (exponent 15) is still written out and 1E15 is not; at the small end,
  // 0.0001 (exponent -3) is the last plain one and 0.00001 becomes 1E-5.
  if (d.exponent > precision || d.exponent < -3) {
    out += d.mantissa[0];
    if (n > 1) out += "." + d.mantissa.substr(1);
    out += "E" + std::to_string(d.exponent - 1);
  } else if (d.exponent <= 0) {
    out += "0." + std::string(-d.exponent, '0') + d.mantissa;
  } else if (d.exponent >= n) {
    out += d.mantissa + std::string(d.exponent - n, '0');
  } else {
    out += d.mantissa.substr(0, d.exponent) + "." + d.mantissa.substr(d.exponent);
  }
  return out;
}

std::string FixedForm(double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // The largest double has 309 digits before the point; with sign, point and the 18 decimals
  // FloatToStrFixed allows, that is 329 characters.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  std::string s(buf, res.ptr);
  // A negative value rounded to zero loses its sign: -0.001 with two decimals gives "0.00".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string ScientificForm(double value, int precision) {
  // d.ddd...E+ddd with precision significant digits and at least three exponent digits.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, std::max(precision, 1) - 1);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  const int exp10 = std::stoi(s.substr(e + 1));
  char expbuf[16];
  // Rewrites the exponent, which to_chars gives at least two digits: 1234.5 at precision 3 goes
  // from 1.23e+03 to 1.23E+003.
  std::snprintf(expbuf, sizeof expbuf, "E%c%03d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return s.substr(0, e) + expbuf;
}

std::string WithThousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t dot = fixed.find('.');
  if (dot == std::string::npos) dot = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < dot; ++i) {
    out += fixed[i];
    // Digits still to come before the point; in 1234567.89 a comma follows where 6 and 3 are left,
    // giving 1,234,567.89. "NAN" and "INF" are too short to get one.
    const size_t left = dot - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(dot);
}

[[noreturn]] void BadFormat(std::u16string_view fmt) {
  throw EConvertError(TranslateFormat(u"Format '%s' ungültig oder nicht kompatibel mit Argument", {UnicodeString(fmt)}));
}

double NumericArg(const TVarRec& a, std::u16string_view fmt) {
  // Integers are not converted, so %f with the argument 1 raises; pass 1.0.
  if (!a.IsFloat()) BadFormat(fmt);
  return a.AsFloat();
}

}  // namespace

UnicodeString Format(std::u16string_view fmt, std::initializer_list<TVarRec> args_list) {
  const std::vector<TVarRec> args(args_list);
  UnicodeString out;
  size_t next_arg = 0;
  size_t i = 0;
  // Reads a width or precision at pos and moves pos past it; without digits it returns 0 and
  // leaves pos alone. A '*' consumes the next argument, so "%*.*f" takes width, precision and
  // value in that order.
  auto take_int = [&](size_t& pos) {
    int v = 0;
    if (pos < fmt.size() && fmt[pos] == u'*') {
      if (next_arg >= args.size() || !args[next_arg].IsInteger()) BadFormat(fmt);
      v = static_cast<int>(args[next_arg++].AsInteger());
      ++pos;
      return v;
    }
    while (pos < fmt.size() && fmt[pos] >= u'0' && fmt[pos] <= u'9') {
      v = v * 10 + (fmt[pos] - u'0');
      // Tested at each digit, which also keeps v far from int overflow.
      if (v > 100000) BadFormat(fmt);
      ++pos;
    }
    return v;
  };
  while (i < fmt.size()) {
    const char16_t c = fmt[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < fmt.size() && fmt[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // optional index
    size_t probe = i;
    // Looks ahead without moving i: in "%10d" no colon follows, and the same digits are read again
    // as the width. "%1:s" sets the next argument to the second one.
    int number = 0;
    while (probe < fmt.size() && fmt[probe] >= u'0' && fmt[probe] <= u'9' && number < 100000)
      number = number * 10 + (fmt[probe++] - u'0');
    if (probe < fmt.size() && fmt[probe] == u':' && probe > i) {
      next_arg = static_cast<size_t>(number);
      i = probe + 1;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == u'-') {
      left = true;
      ++i;
    }
    const size_t width_start = i;
    int width = take_int(i);
    const bool has_width = i > width_start;
    int precision = -1;
    if (i < fmt.size() && fmt[i] == u'.') {
      ++i;
      precision = take_int(i);
    }
    if (i >= fmt.size()) BadFormat(fmt);
    // Folds the type letter to lower case, so %D works like %d.
    const char16_t type = static_cast<char16_t>(fmt[i] | 0x20);
    ++i;
    if (next_arg >= args.size()) BadFormat(fmt);
    const TVarRec& arg = args[next_arg++];
    std::string piece;
    UnicodeString wide_piece;
    bool is_wide = false;
    switch (type) {
      case u'd':
      case u'u': {
        if (!arg.IsInteger()) BadFormat(fmt);
        int64_t v = arg.AsInteger();
        // Keeps the low 32 bits: -1 prints as 4294967295.
        if (type == u'u') v = static_cast<int64_t>(static_cast<uint32_t>(v));
        // Negates in unsigned arithmetic, because the smallest int64_t has no positive
        // counterpart. The sign is added after the zero padding, so -5 with precision 3 gives
        // -005.
        std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
        if (precision > 0 && static_cast<int>(digits.size()) < precision)
          digits.insert(0, precision - digits.size(), '0');
        piece = (v < 0 ? "-" : "") + digits;
        break;
      }
      case u'x': {
        if (!arg.IsInteger()) BadFormat(fmt);
        const int64_t v = arg.AsInteger();
        // A negative value that fits 32 bits prints as 32 bits, -1 as FFFFFFFF; one below
        // INT32_MIN shows all 16 digits.
        const uint64_t u = (v >= INT32_MIN && v < 0) ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        piece = StringToUTF8(IntToHex(u, precision > 0 ? precision : 1));
        break;
      }
      case u'p': {
        if (!arg.IsInteger()) BadFormat(fmt);
        piece = StringToUTF8(IntToHex(static_cast<uint64_t>(arg.AsInteger()), 8));
        break;
      }
      case u's': {
        if (!arg.IsString()) BadFormat(fmt);
        wide_piece = arg.AsString();
        // The precision of a string is its maximum length in UTF-16 units: "%.3s" cuts "abcdef" to
        // "abc".
        if (precision >= 0 && static_cast<size_t>(precision) < wide_piece.size()) wide_piece.resize(precision);
        is_wide = true;
        break;
      }
      case u'f':
        piece = FixedForm(NumericArg(arg, fmt), precision < 0 ? 2 : precision);
        break;
      case u'n':
      case u'm':
        piece = WithThousands(FixedForm(NumericArg(arg, fmt), precision < 0 ? 2 : precision));
        break;
      case u'g':
        piece = GeneralForm(NumericArg(arg, fmt), precision <= 0 || precision > 17 ? 15 : precision);
        break;
      case u'e':
        piece = ScientificForm(NumericArg(arg, fmt), precision <= 0 || precision > 17 ? 15 : precision);
        break;
      default:
        BadFormat(fmt);
    }
    // Number pieces are pure ASCII, so widening byte by byte is enough.
    if (!is_wide) wide_piece = BytesToWide(piece);
    if (has_width && static_cast<int>(wide_piece.size()) < width) {
      const UnicodeString pad(width - wide_piece.size(), u' ');
      wide_piece = left ? wide_piece + pad : pad + wide_piece;
    }
    out += wide_piece;
  }
  return out;
}

UnicodeString IntToStr(int64_t value) { return BytesToWide(std::to_string(value)); }

UnicodeString IntToHex(uint64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  // Runs at least once, so that 0 gives "0".
  do {
    s.insert(s.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return BytesToWide(s);
}

UnicodeString FloatToStr(double value) { return BytesToWide(GeneralForm(value, 15)); }
UnicodeString FloatToStrFixed(double value, int decimals) {
  // The clamp makes a negative count mean no decimals and keeps the text within the buffer of
  // FixedForm.
  return BytesToWide(FixedForm(value, std::clamp(decimals, 0, 18)));
}

// Accepts blanks around the number, a sign, then decimal digits or hexadecimal ones after '$' or
// "0x": "-$1F" is -31.
int64_t StrToInt64(std::u16string_view text) {
  // Has to come before WideToBytes, which keeps only the low 8 bits and would turn U+0131 into
  // '1'.
  for (char16_t c : text)
    if (c > 0x7F) throw EConvertError(TranslateFormat(u"'%s' ist kein gültiger Integerwert", {UnicodeString(text)}));
  const std::string s = WideToBytes(Trim(text));
  size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) negative = s[pos++] == '-';
  int base = 10;
  if (pos < s.size() && s[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  uint64_t v = 0;
  auto res = std::from_chars(s.data() + pos, s.data() + s.size(), v, base);
  // Refuses an empty number, a bare '$', trailing characters as in "12a", and values beyond
  // int64_t. A negative number may reach one further, 9223372036854775808, and is negated unsigned
  // below.
  if (pos == s.size() || res.ec != std::errc() || res.ptr != s.data() + s.size() ||
      v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0))
    throw EConvertError(TranslateFormat(u"'%s' ist kein gültiger Integerwert", {UnicodeString(text)}));
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

int64_t StrToInt64Def(std::u16string_view text, int64_t fallback) {
  try {
    return StrToInt64(text);
  } catch (const EConvertError&) {
    return fallback;
  }
}

int32_t StrToIntDef(std::u16string_view text, int32_t fallback) {
  const int64_t v = StrToInt64Def(text, fallback);
  // A number too large for 32 bits, such as 3000000000, counts as unreadable rather than being
  // cut.
  return (v < INT32_MIN || v > INT32_MAX) ? fallback : static_cast<int32_t>(v);
}

bool TryAsciiToFloat(std::string_view s, double& value) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  // from_chars does not accept a leading '+'.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Text left over, as in "1,5", or a value out of range fails, and the caller's value is left as
  // it was.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::u16string_view text, double& value) {
  for (char16_t c : text)
    if (c > 0x7F) return false;
  return TryAsciiToFloat(WideToBytes(text), value);
}

}  // namespace vl
