/*
 * Fills the installed-font list from the Linux font platform. Initialize enters the family names
 * alone; the first time an entry is handed out, LoadDeferredFont looks up the family's file
 * without styles and takes names, type and metrics from it. InitializeFont does the same for an
 * entry made by Add, but leaves its PostScript name as given. If FontPlatform is of another class,
 * Initialize adds nothing and details keep their defaults.
 */
#include "Font.System.Linux.h"

#include <cmath>
#include <optional>

#include "Font.Platform.Linux.h"

namespace vl {

namespace {

// Stores ascent and descent in thousandths of the em, with the descent's sign turned: for 2048
// units, 1854 and -434 become 905 and 212. An em of 0 or less is recorded but not divided by.
void SetFontMetrics(TSystemFont& AFont, int32_t AUnitsPerEm, int32_t AAscender, int32_t ADescender) {
  AFont.FUnitsPerEM = AUnitsPerEm;
  if (AUnitsPerEm <= 0) return;
  AFont.FAscent = static_cast<int32_t>(std::nearbyint(AAscender * 1000.0 / AUnitsPerEm));
  AFont.FDescent = static_cast<int32_t>(std::nearbyint(-ADescender * 1000.0 / AUnitsPerEm));
}

// Type, full name and metrics of the family's file.
void TakeFileDetails(TFontPlatformLinux& APlatform, const TInstalledFontFile& AFile, TSystemFont& AFont) {
  AFont.FFullName = AFile.FullName;
  const bool otf = LowerCase(AFile.FileName).ends_with(u".otf");
  if (AFile.Format == u"TrueType")
    AFont.FFontType = otf ? TSystemFontType::sftTrueTypeOpenType : TSystemFontType::sftTrueType;
  else if (AFile.Format == u"CFF")
    AFont.FFontType = TSystemFontType::sftPostscriptOpenType;
  else if (AFile.Format == u"Type 1")
    AFont.FFontType = TSystemFontType::sftType1;
  const std::optional<TFaceMetrics> metrics = APlatform.GetFaceMetrics(AFile);
  if (!metrics) return;
  SetFontMetrics(AFont, metrics->UnitsPerEm, metrics->Ascender, metrics->Descender);
  // These stay in font units, unlike FAscent and FDescent, because FindTrueTypeFonts compares them
  // unscaled, together with the units per em.
  if (metrics->HasHhea) {
    AFont.FHHeaAscent = metrics->HheaAscender;
    AFont.FHHeaDescent = metrics->HheaDescender;
  }
}

}  // namespace

TFontPlatformLinux* TLinuxSystemFonts::Platform() const { return dynamic_cast<TFontPlatformLinux*>(&FontPlatform()); }

void TLinuxSystemFonts::Initialize() {
  TSystemFonts::Initialize();
  TFontPlatformLinux* platform = Platform();
  if (!platform) return;
  for (const UnicodeString& family : platform->ScreenFonts()) AddDeferred(family);
}

void TLinuxSystemFonts::LoadDeferredFont(TSystemFont& AFont) {
  TFontPlatformLinux* platform = Platform();
  if (!platform) return;
  // One lookup of the family's file gives its PostScript name and the details.
  const std::optional<TInstalledFontFile> file = platform->FindFontFile(AFont.FName, {});
  AFont.FPostscriptName = file ? file->PostscriptName : UnicodeString();
  if (file) TakeFileDetails(*platform, *file, AFont);
}

void TLinuxSystemFonts::InitializeFont(TSystemFont& AFont) {
  TFontPlatformLinux* platform = Platform();
  if (AFont.FName.empty() || !platform) return;
  if (const std::optional<TInstalledFontFile> file = platform->FindFontFile(AFont.FName, {}))
    TakeFileDetails(*platform, *file, AFont);
}

TFontStyles TLinuxSystemFonts::GetAvailableStyles(TSystemFont& AFont) {
  TFontPlatformLinux* platform = Platform();
  return platform ? platform->GetFamilyStyles(AFont.FName) : TFontStyles{};
}

}  // namespace vl
