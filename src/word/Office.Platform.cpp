#include "Office.Platform.h"

#include <cstdio>

#include "Office.ML.h"
#include "fonts/Font.Platform.h"
#include "fonts/Font.WebFont.h"

namespace vl {

namespace {

std::unique_ptr<TOfficePlatform> MakeLinuxOfficePlatform() { return std::make_unique<TOfficePlatformLinux>(); }

}  // namespace

TOfficePlatformClass ActualOfficePlatformClass = MakeLinuxOfficePlatform;

namespace {

std::unique_ptr<TOfficePlatform>& PlatformInstance() {
  static std::unique_ptr<TOfficePlatform> platform;
  return platform;
}

}  // namespace

TOfficePlatform& OfficePlatform() {
  std::unique_ptr<TOfficePlatform>& platform = PlatformInstance();
  if (!platform) platform = ActualOfficePlatformClass();
  return *platform;
}

std::unique_ptr<TOfficePlatform> SetOfficePlatform(std::unique_ptr<TOfficePlatform> APlatform) {
  std::swap(PlatformInstance(), APlatform);
  return APlatform;
}

void TOfficePlatform::DebugPrint(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  DebugPrint(Format(AFormat, AArgs));
}

void TOfficePlatformLinux::DebugPrint(const UnicodeString& AText) { std::printf("%s\n", StringToUTF8(AText).c_str()); }

bool TOfficePlatformLinux::SaveFontToStream(const UnicodeString& AFontName, TStream& AStream) {
  const std::unique_ptr<TStream> font = FontPlatform().LoadFontFromSystem(AFontName, TFontStyles());
  if (!font) return false;
  const int64_t size = font->GetSize();
  font->SetPosition(0);
  if (size > 0) AStream.CopyFrom(*font, size);
  return true;
}

bool EmbeddedFontProgram(const TOfficeMLFont& AFont, RawByteString& AProgram) {
  TMemoryStream font;
  if (!OfficePlatform().SaveFontToStream(AFont.FFontName, font)) return false;
  AProgram = std::move(font.Data());
  if (AFont.FCodeCharacters.empty()) return true;
  // The program the export registered keeps the PDF's codes; the runs hold the characters.
  std::string reachable = MakeWebFont(AProgram, AFont.FCodeCharacters);
  if (!reachable.empty()) AProgram = std::move(reachable);
  return true;
}

}  // namespace vl
