#include "TranslateFmtStr.h"

#include <libintl.h>

#include <string>

namespace vl {

namespace {

constexpr const char* kTextDomain = "vellicor";

}  // namespace

UnicodeString TranslateText(std::u16string_view AText) {
  if (Trim(AText).empty()) return UnicodeString(AText);
  const std::string key = StringToUTF8(AText);
  const char* translated = dgettext(kTextDomain, key.c_str());
  return translated == key.c_str() || !translated ? UnicodeString(AText) : UTF8ToString(translated);
}

UnicodeString GetTranslationLanguage() { return u"de"; }

UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return Format(TranslateText(AFormat), AArgs);
}

}  // namespace vl
