#include "HTMLFiles.h"

#include <filesystem>
#include <string>

#include "platform/KV_ReplacingFile.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

void WriteWholeFile(const UnicodeString& APath, std::string_view ABytes) {
  TReplacingFile file(APath);
  file.Stream().WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  if (!file.Commit()) throw Exception(TranslateFormat(u"Datei konnte nicht geschrieben werden: %s", {APath}));
}

void ForceFolder(const UnicodeString& AFolder) {
  std::error_code error;
  const std::filesystem::path folder(StringToUTF8(AFolder));
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error))
    throw Exception(TranslateFormat(u"Verzeichnis konnte nicht erzeugt werden: %s", {AFolder}));
}

UnicodeString CleanFileBase(std::u16string_view AName) {
  UnicodeString name(AName);
  for (char16_t& c : name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_' || c == u'(' || c == u')' || c == u'=';
    if (!plain) c = u'_';
  }
  return name;
}

bool FileExistsUTF(const UnicodeString& APath) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(StringToUTF8(APath)), error);
}

}  // namespace vl
