/*
 * Reads culture settings out of C library locales and compares and case-maps text under them. A
 * locale name becomes a handle in ReadCulture, and SettingsOf takes separators and date and time
 * patterns from it and stores the handle in the result, where copies of the settings share it. The
 * text functions fetch that handle again, widen UTF-16 to one wchar_t per code point, call the C
 * library and, for case changes, convert back.
 */
#include "WbRegional.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstring>
#include <string>

namespace vl::xls {

// Sole owner of a locale handle, freed once in the destructor. Copying is deleted because two
// owners would free the same handle twice; sharing goes through the shared pointer in the
// settings.
class TRegionalLocale {
 public:
  explicit TRegionalLocale(locale_t handle) : handle_(handle) {}
  ~TRegionalLocale() { freelocale(handle_); }
  TRegionalLocale(const TRegionalLocale&) = delete;
  TRegionalLocale& operator=(const TRegionalLocale&) = delete;
  locale_t Handle() const { return handle_; }

 private:
  locale_t handle_;
};

namespace {

// Whole locales: a composite one would leak inside the C library.
constexpr int kCategories = LC_ALL_MASK;

// The bytes are in the locale's own character set, so that is asked first: UTF-8 is decoded as
// such, and every other set is read as Windows-1252.
UnicodeString LocaleText(locale_t locale, nl_item item) {
  const char* text = nl_langinfo_l(item, locale);
  if (!text) return {};
  if (std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0) return UTF8ToString(text);
  return Win1252ToString(text);
}

// A strftime pattern as the .NET-style pattern the number and date formats use.
UnicodeString DotNetPattern(std::u16string_view posix) {
  // Case carries the meaning and flips between the two notations: %m is the month and becomes MM,
  // %M the minute and becomes mm. Codes such as %D or %T stand for a whole pattern and expand at
  // once.
  static const struct {
    char16_t Code;
    const char16_t* Pattern;
  } kCodes[] = {{u'd', u"dd"},       {u'e', u"d"},        {u'm', u"MM"},       {u'y', u"yy"},
                {u'Y', u"yyyy"},     {u'H', u"HH"},       {u'I', u"hh"},       {u'M', u"mm"},
                {u'S', u"ss"},       {u'p', u"tt"},       {u'b', u"MMM"},      {u'h', u"MMM"},
                {u'B', u"MMMM"},     {u'a', u"ddd"},      {u'A', u"dddd"},     {u'D', u"MM/dd/yy"},
                {u'T', u"HH:mm:ss"}, {u'R', u"HH:mm"},    {u'F', u"yyyy-MM-dd"}, {u'r', u"hh:mm:ss tt"}};
  UnicodeString out;
  for (size_t i = 0; i < posix.size(); ++i) {
    // Literal characters pass through, and so does a lone % at the very end, which has no code
    // after it.
    if (posix[i] != u'%' || i + 1 >= posix.size()) {
      out += posix[i];
      continue;
    }
    char16_t code = posix[++i];
    if ((code == u'E' || code == u'O') && i + 1 < posix.size()) code = posix[++i];  // alternative forms
    if (code == u'%') {
      out += u'%';
      continue;
    }
    // A code missing from the table adds nothing, while the literals around it stay. For example,
    // "%d.%m.%Y" gives "dd.MM.yyyy".
    for (const auto& entry : kCodes)
      if (entry.Code == code) out += entry.Pattern;
  }
  return out;
}

// The first character of a pattern that is no pattern letter: its separator.
UnicodeString PatternSeparator(const UnicodeString& pattern, std::u16string_view letters, const char16_t* fallback) {
  // Spaces are skipped as well, so "dd.MM.yyyy" with the letters "dMy" gives "."; a pattern of
  // letters and spaces alone gives the fallback.
  for (char16_t c : pattern)
    if (letters.find(c) == std::u16string_view::npos && c != u' ') return UnicodeString(1, c);
  return fallback;
}

// The time pattern without its seconds and the separator before them.
UnicodeString WithoutSeconds(UnicodeString pattern) {
  const size_t at = pattern.find(u"ss");
  if (at == UnicodeString::npos) return pattern;
  // Walks back over the separator to the last hour or minute letter. In "hh:mm:ss tt" the seconds
  // start at 6 and the walk stops at 5, so three characters go and "hh:mm tt" remains.
  size_t from = at;
  while (from > 0 && pattern[from - 1] != u'm' && pattern[from - 1] != u'H' && pattern[from - 1] != u'h') --from;
  pattern.erase(from, at + 2 - from);
  return pattern;
}

TRegionalSettings SettingsOf(locale_t handle) {
  TRegionalSettings culture;
  // The handle gets its owner before anything else is read, so a later exception still frees it.
  culture.Locale = std::make_shared<const TRegionalLocale>(handle);
  culture.DecimalSeparator = LocaleText(handle, RADIXCHAR);
  if (culture.DecimalSeparator.empty()) culture.DecimalSeparator = u".";
  culture.ThousandSeparator = LocaleText(handle, THOUSEP);
  if (culture.ThousandSeparator.empty()) culture.ThousandSeparator = u",";  // the C locale groups with none
  culture.CurrencyString = LocaleText(handle, CURRENCY_SYMBOL);
  culture.ShortDateFormat = DotNetPattern(LocaleText(handle, D_FMT));
  culture.LongTimeFormat = DotNetPattern(LocaleText(handle, T_FMT));
  culture.ShortTimeFormat = WithoutSeconds(culture.LongTimeFormat);
  // Both separators are cut from the converted patterns, so the patterns have to be set first.
  culture.DateSeparator = PatternSeparator(culture.ShortDateFormat, u"dMy", u"/");
  culture.TimeSeparator = PatternSeparator(culture.LongTimeFormat, u"Hhmst", u":");
  return culture;
}

TRegionalSettings ReadCulture(const char* name) {
  // An empty name makes newlocale follow the environment variables, which is how FromEnvironment
  // uses this. A null result means the locale cannot be loaded, and the C locale takes its place.
  locale_t handle = newlocale(kCategories, name, static_cast<locale_t>(nullptr));
  if (!handle) handle = newlocale(kCategories, "C", static_cast<locale_t>(nullptr));
  return SettingsOf(handle);
}

std::wstring Wide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. An unpaired surrogate is passed on as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    out += static_cast<wchar_t>(c);
  }
  return out;
}

UnicodeString Narrow(const std::wstring& text) {
  UnicodeString out;
  for (wchar_t c : text) AppendCodePoint(out, static_cast<uint32_t>(c));
  return out;
}

// The result is borrowed: it stays valid only while the culture, or a copy sharing its Locale, is
// alive. The fallback handle is made once, on first use.
locale_t HandleOf(const TRegionalSettings& culture) {
  static const TRegionalLocale c_locale(newlocale(kCategories, "C", static_cast<locale_t>(nullptr)));
  return culture.Locale ? culture.Locale->Handle() : c_locale.Handle();
}

// Maps one code point to one code point, so a change that would lengthen the text, such as ß to
// SS, cannot happen here.
std::wstring Mapped(const TRegionalSettings& culture, std::u16string_view text, wint_t (*map)(wint_t, locale_t)) {
  std::wstring wide = Wide(text);
  const locale_t handle = HandleOf(culture);
  for (wchar_t& c : wide) c = static_cast<wchar_t>(map(static_cast<wint_t>(c), handle));
  return wide;
}

}  // namespace

TRegionalSettings TRegionalSettings::CurrentCulture() {
  // Initialised once, even with several threads calling, so later changes to the environment show
  // only through FromEnvironment.
  static const TRegionalSettings user = FromEnvironment();
  return user;
}

TRegionalSettings TRegionalSettings::InvariantCulture() {
  static const TRegionalSettings invariant = ReadCulture("C");
  return invariant;
}

TRegionalSettings TRegionalSettings::FromEnvironment() { return ReadCulture(""); }

int LocaleCompare(const TRegionalSettings& culture, std::u16string_view a, std::u16string_view b, bool ignore_case) {
  const locale_t handle = HandleOf(culture);
  const std::wstring left = ignore_case ? Mapped(culture, a, towlower_l) : Wide(a);
  const std::wstring right = ignore_case ? Mapped(culture, b, towlower_l) : Wide(b);
  const int order = wcscoll_l(left.c_str(), right.c_str(), handle);
  // The C library promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

UnicodeString LocaleUpper(const TRegionalSettings& culture, std::u16string_view text) {
  return Narrow(Mapped(culture, text, towupper_l));
}

UnicodeString LocaleLower(const TRegionalSettings& culture, std::u16string_view text) {
  return Narrow(Mapped(culture, text, towlower_l));
}

}  // namespace vl::xls
