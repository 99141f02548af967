#include "Font.System.Linux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "Font.Platform.Linux.h"

namespace vl {

TFontPlatformLinux* TLinuxSystemFonts::Platform() const { return dynamic_cast<TFontPlatformLinux*>(&FontPlatform()); }

void TLinuxSystemFonts::Initialize() {
  TSystemFonts::Initialize();
  TFontPlatformLinux* platform = Platform();
  if (!platform) return;
  for (const UnicodeString& family : platform->ScreenFonts()) AddDeferred(family);
}

void TLinuxSystemFonts::LoadDeferredFont(TSystemFont& AFont) {
  if (TFontPlatformLinux* platform = Platform()) AFont.FPostscriptName = platform->GetPostscriptName(AFont.FName);
  InitializeFont(AFont);
}

void TLinuxSystemFonts::InitializeFont(TSystemFont& AFont) {
  TFontPlatformLinux* platform = Platform();
  if (AFont.FName.empty() || !platform) return;
  const auto file = platform->FindFontFile(AFont.FName, {});
  if (!file) return;
  AFont.FFullName = file->FullName;
  const bool otf = LowerCase(file->FileName).ends_with(u".otf");
  if (file->Format == u"TrueType")
    AFont.FFontType = otf ? TSystemFontType::sftTrueTypeOpenType : TSystemFontType::sftTrueType;
  else if (file->Format == u"CFF")
    AFont.FFontType = TSystemFontType::sftPostscriptOpenType;
  else if (file->Format == u"Type 1")
    AFont.FFontType = TSystemFontType::sftType1;
  FT_Face face = platform->GetReferenceForFont(AFont.FName, {}, 1000);
  if (!face) return;
  AFont.FUnitsPerEM = face->units_per_EM;
  if (face->units_per_EM > 0) {
    AFont.FAscent = static_cast<int32_t>(std::nearbyint(face->ascender * 1000.0 / face->units_per_EM));
    AFont.FDescent = static_cast<int32_t>(std::nearbyint(-face->descender * 1000.0 / face->units_per_EM));
  }
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
    AFont.FHHeaAscent = hhea->Ascender;
    AFont.FHHeaDescent = hhea->Descender;
  }
  FT_Done_Face(face);
}

TFontStyles TLinuxSystemFonts::GetAvailableStyles(TSystemFont& AFont) {
  TFontPlatformLinux* platform = Platform();
  return platform ? platform->GetFamilyStyles(AFont.FName) : TFontStyles{};
}

}  // namespace vl
