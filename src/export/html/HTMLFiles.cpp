/*
 * Turns names into file names of plain ASCII and asks whether a file exists.
 */
#include "HTMLFiles.h"

#include <filesystem>
#include <string>

#include "platform/KV_SysUtils.h"

namespace vl {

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
  // With an error code given, a query that fails answers false instead of raising.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(StringToUTF8(APath)), error);
}

}  // namespace vl
