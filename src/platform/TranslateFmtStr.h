#pragma once
// User-interface texts through the catalogue of the text domain "vellicor": a GNU message catalogue
// (".mo") bound by path and switched at run time. German is the source language, so without a
// catalogue texts pass through unchanged.
#include <initializer_list>
#include <string>
#include <string_view>

#include "KV_SysUtils.h"

namespace vl {

// Marks a text of a table for the catalogue; it is translated where it is shown.
constexpr const char16_t* TextToTranslate(const char16_t* AText) { return AText; }

// The translation of a user-interface text; blank texts stay as they are. Safe from any thread: a
// lookup sees the catalogue before a switch or the one after it, whole.
UnicodeString TranslateText(std::u16string_view AText);
// The source text whose translation the text is; the text itself when none is.
UnicodeString UntranslateText(std::u16string_view AText);
// Translates the format, then formats it with "%s" and "%d".
UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs);
// The command line's own texts are English: the German catalogue translates them, the English one
// leaves them as they are. UTF-8 in and out.
std::string CommandText(std::string_view AText);
// Marks a command text of a table; it is translated where it is shown.
constexpr const char* CommandTextToTranslate(const char* AText) { return AText; }
std::string CommandFormat(std::string_view AFormat, std::initializer_list<TVarRec> AArgs);
// What the system says of an error number (strerror), in the language of the texts: the C library's
// own catalogue of that language, English where it has none.
UnicodeString SystemErrorText(int AError);
// The language of the texts: the bound catalogue's, else "de".
UnicodeString GetTranslationLanguage();
// Binds the domain to the catalogue file for the language; an empty file name goes back to German.
// False, with the old catalogue kept, when the file cannot be read as a catalogue.
bool BindTextDomainFile(const UnicodeString& ALanguage, const UnicodeString& AFileName);

}  // namespace vl
