#pragma once
// The OCR languages: their Tesseract codes and display names, whether the engine library loads,
// and where the language data lies. Nothing is downloaded: the data comes from Debian's packages.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

struct TLangID_Tesseract3OcrLang {
  int32_t LangID;
  int32_t Version;  // lowest engine version (major × 256 + minor); 0xFF00: never offered
  const char16_t* OcrLang;
  const char16_t* LocaleName;
};

class TTesseract3Utils {
 public:
  // The library loads and has every entry point the engine calls.
  static bool IsTesseract3Installed();
  // The display names with their ids, in display order, of the languages the engine version offers.
  static std::vector<std::pair<UnicodeString, int32_t>> GetAvailableLanguages();
  // "eng" / "--" for an id not in the table.
  static UnicodeString LanguageCodeToStr(int32_t ALangCode);
  // The language's name in the interface language; "--" for an id not in the table.
  static UnicodeString LanguageCodeToLocale(int32_t ALangCode);
  static bool LanguageCodeSupported(int32_t ALangCode);
  // The id of the first offered language with the Tesseract code ("deu"); 0 when none has it.
  static int32_t LanguageOfCode(const UnicodeString& ACode);
  static bool IsLanguageInstalled(int32_t ALangCode);
  // The tessdata folder when the language's data is there, else empty.
  static UnicodeString GetDataPathForLanguage(int32_t ALanguageID);
  // The folder the data is looked up in: $TESSDATA_PREFIX, else Debian's tessdata folder.
  static UnicodeString GetDataLookupPath();
  // The system's language id when the table has it, else its locale id when the table has that, else 9.
  static int32_t GetSysLanguage();
  static int32_t GetSysLanguage(int32_t ASystemLangID, int32_t ASystemLocaleID);
  static const std::vector<TLangID_Tesseract3OcrLang>& Languages();
};

}  // namespace vl
