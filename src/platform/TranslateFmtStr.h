#pragma once
// Status texts through the gettext catalogue of the text domain "vellicor". German is the source
// language, so without a catalogue texts pass through unchanged.
#include <initializer_list>
#include <string_view>

#include "KV_SysUtils.h"

namespace vl {

// The translation of a user-interface text; blank texts stay as they are.
UnicodeString TranslateText(std::u16string_view AText);
// The language of the texts: the catalogue's, else "de".
UnicodeString GetTranslationLanguage();
// Translates the format, then formats it with "%s" and "%d".
UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs);

}  // namespace vl
