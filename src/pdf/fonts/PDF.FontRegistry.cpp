/*
 * Keeps a map from font name to registered file and passes registrations on to the font platform.
 * An entry is added only after the platform accepted the file, and a single font leaves the map
 * only after the platform released it. Every public method takes the one lock, which is not
 * recursive, so they must not call each other; the helpers above them rely on the caller holding
 * it.
 */
#include "PDF.FontRegistry.h"

#include <filesystem>

#include "platform/KV_Strings.h"
#include "platform/PDF.Platform.h"

namespace vl {

namespace {

bool PlatformRegister(const UnicodeString& AFileName, TFontScope AScope) {
  try {
    return FontPlatform().RegisterFont(AFileName, AScope);
  } catch (const std::exception&) {
    return false;
  }
}

bool PlatformUnregister(const UnicodeString& AFileName, TFontScope AScope) {
  try {
    return FontPlatform().UnRegisterFont(AFileName, AScope);
  } catch (const std::exception&) {
    return false;
  }
}

void DeleteFontFile(const TRegisteredFontData& AData) {
  // A file that was there before its registration is left on disk. A file already gone is no error
  // and gives no message.
  if (!AData.FCreated) return;
  std::error_code error;
  if (!std::filesystem::remove(std::filesystem::path(StringToUTF8(AData.FFontFile)), error) && error)
    PDFPlatform().DebugPrint(u"Cannot delete fontfile \"%s\": %s", {AData.FFontFile, UTF8ToString(error.message())});
}

}  // namespace

TFontRegistry& FontRegistry() {
  static TFontRegistry registry;
  return registry;
}

bool TFontRegistry::RegisterFont(const UnicodeString& AFontName, const UnicodeString& AFileName, TFontScope AScope,
                                 bool ACreated) {
  std::lock_guard<std::mutex> guard(FLock);
  // The name is tested first, so a duplicate never reaches the platform.
  if (FFonts.count(AFontName) || !PlatformRegister(AFileName, AScope)) return false;
  FFonts[AFontName] = {AFontName, AFileName, AScope, ACreated};
  return true;
}

bool TFontRegistry::UnregisterFont(const UnicodeString& AFontName, TFontScope AScope) {
  std::lock_guard<std::mutex> guard(FLock);
  const auto found = FFonts.find(AFontName);
  if (found == FFonts.end()) return false;
  const bool done = PlatformUnregister(found->second.FFontFile, AScope);
  if (done) {
    DeleteFontFile(found->second);
    FFonts.erase(found);
    FChanged = true;
  }
  return done;
}

bool TFontRegistry::UnregisterFonts(TFontScope AScope) {
  std::lock_guard<std::mutex> guard(FLock);
  bool any = false;
  for (const auto& [name, data] : FFonts) {
    std::error_code error;
    // The platform call stands before "any", since the other order would skip it after the first
    // success.
    if (std::filesystem::exists(std::filesystem::path(StringToUTF8(data.FFontFile)), error))
      any = PlatformUnregister(data.FFontFile, AScope) || any;
  }
  // Files are deleted only after the platform was asked to release them.
  for (const auto& [name, data] : FFonts) DeleteFontFile(data);
  FFonts.clear();
  if (any) FChanged = true;
  return any;
}

std::vector<UnicodeString> TFontRegistry::GetRegisteredFonts() const {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<UnicodeString> lines;
  for (const auto& [name, data] : FFonts) lines.push_back(name + u"=" + data.FFontFile);
  return lines;
}

bool TFontRegistry::RegisteredFontsChanged() {
  std::lock_guard<std::mutex> guard(FLock);
  // Reading and resetting under one lock hands each change to a single caller.
  const bool changed = FChanged;
  FChanged = false;
  return changed;
}

bool TFontRegistry::Contains(const UnicodeString& AFontName) const {
  std::lock_guard<std::mutex> guard(FLock);
  return FFonts.count(AFontName) > 0;
}

}  // namespace vl
