/*
 * Tries the catalogue of the wanted language, then the English one, and binds a file only when a
 * language was named or a catalogue was found.
 */
#include "InterfaceLanguage.h"

#include <filesystem>

#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

bool CatalogueExists(const UnicodeString& APath) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(APath)), error);
}

}  // namespace

UnicodeString LanguageFolder() { return SystemPlatform().GetProgramPath() + u"Language/"; }

UnicodeString GetLanguangeFile(const UnicodeString& ACode, const UnicodeString& AFolder) {
  return AFolder + u"vellicor." + ACode + u".mo";
}

bool SwitchCatalogue(const UnicodeString& ALanguage, const UnicodeString& AFolder) {
  UnicodeString language = ALanguage.empty() ? SystemPlatform().GetUserPreferedLangCodeShort() : ALanguage;
  // A named language always leads to a bind call, whose result is returned. The user's own
  // language, say "fr" with neither a French nor an English catalogue, leaves this false and
  // counts as success.
  bool load = !ALanguage.empty();
  UnicodeString file = GetLanguangeFile(language, AFolder);
  if (CatalogueExists(file)) {
    load = true;
  } else if (language == u"de") {
    file.clear();
  } else if (CatalogueExists(GetLanguangeFile(u"en", AFolder))) {
    file = GetLanguangeFile(u"en", AFolder);
    language = u"en";
    load = true;
  }
  return !load || BindTextDomainFile(language, file);
}

}  // namespace vl
