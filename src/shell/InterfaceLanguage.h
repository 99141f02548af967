#pragma once
// The interface language of the window and the command: the catalogue beside the program chosen from
// the user's language, English where that language has none.
#include "platform/KV_Strings.h"

namespace vl {

// The catalogues beside the program: "<program folder>Language/".
UnicodeString LanguageFolder();
// "<folder>vellicor.<code>.mo".
UnicodeString GetLanguangeFile(const UnicodeString& ACode, const UnicodeString& AFolder = LanguageFolder());
// Binds the catalogue of the language (empty: the user's), English when that language has none. The
// window's texts are German and need none; the German catalogue holds the command's own texts. False
// when a catalogue could not be bound.
bool SwitchCatalogue(const UnicodeString& ALanguage, const UnicodeString& AFolder = LanguageFolder());

}  // namespace vl
