#include "Office.Platform.h"

#include <cstdio>

#include "Office.ML.h"
#include "fonts/Font.EmbeddedFace.h"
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

bool EmbeddedFontProgram(const TOfficeMLFont& AFont, TOfficeMLFontFace AFace, RawByteString& AProgram) {
  const UnicodeString program = AFont.ProgramOf(AFace);
  TMemoryStream font;
  if (program.empty() || !OfficePlatform().SaveFontToStream(program, font)) return false;
  AProgram = std::move(font.Data());
  const TOfficeMLEmbeddedFace& face = AFont.GetFace(AFace);
  // The program the export registered keeps the PDF's codes; the runs hold the characters.
  if (!face.FCodeCharacters.empty())
    if (std::string reachable = MakeWebFont(AProgram, face.FCodeCharacters); !reachable.empty())
      AProgram = std::move(reachable);
  if (program == AFont.FFontName) return true;
  TFontStyles styles;
  if (AFace == TOfficeMLFontFace::offBold || AFace == TOfficeMLFontFace::offBoldItalic)
    styles.Include(TFontStyle::fsBold);
  if (AFace == TOfficeMLFontFace::offItalic || AFace == TOfficeMLFontFace::offBoldItalic)
    styles.Include(TFontStyle::fsItalic);
  if (std::string named = NameFontFace(AProgram, AFont.FFontName, styles); !named.empty()) AProgram = std::move(named);
  return true;
}

}  // namespace vl
