#include "Font.System.Linux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "Font.Platform.Linux.h"

namespace vl {

namespace {

struct TSfntMetrics {
  int32_t UnitsPerEm = 0;
  int32_t Ascender = 0;
  int32_t Descender = 0;
};

// units per em (head) and the hhea ascender and descender, read from the table directory alone: opening
// every installed font through FreeType for these costs more than the rest of a small conversion. None
// when the file is no sfnt or lacks the tables; FreeType's ascender then stands in.
std::optional<TSfntMetrics> ReadSfntMetrics(const std::string& APath, int32_t AIndex) {
  const int descriptor = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  const std::unique_ptr<const int, void (*)(const int*)> closer(&descriptor, [](const int* d) { close(*d); });
  auto read = [descriptor](uint64_t AOffset, size_t ACount, std::array<uint8_t, 16>& ABytes) {
    return AOffset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) &&
           pread(descriptor, ABytes.data(), ACount, static_cast<off_t>(AOffset)) == static_cast<ssize_t>(ACount);
  };
  auto u32 = [](const std::array<uint8_t, 16>& b, size_t i) {
    return uint32_t{b[i]} << 24 | uint32_t{b[i + 1]} << 16 | uint32_t{b[i + 2]} << 8 | b[i + 3];
  };
  auto u16 = [](const std::array<uint8_t, 16>& b, size_t i) { return static_cast<uint16_t>(b[i] << 8 | b[i + 1]); };
  std::array<uint8_t, 16> b{};
  uint64_t base = 0;
  if (!read(0, 12, b)) return std::nullopt;
  if (u32(b, 0) == 0x74746366) {  // 'ttcf'
    if (AIndex < 0 || static_cast<uint32_t>(AIndex) >= u32(b, 8) || !read(12 + 4 * static_cast<uint64_t>(AIndex), 4, b))
      return std::nullopt;
    base = u32(b, 0);
    if (!read(base, 12, b)) return std::nullopt;
  }
  const uint32_t version = u32(b, 0);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return std::nullopt;
  const uint16_t tables = u16(b, 4);
  std::optional<TSfntMetrics> metrics = TSfntMetrics{};
  bool head = false, hhea = false;
  for (uint16_t t = 0; t < tables && t < 1024 && !(head && hhea); ++t) {
    if (!read(base + 12 + 16 * uint64_t{t}, 16, b)) return std::nullopt;
    const uint32_t tag = u32(b, 0), offset = u32(b, 8), length = u32(b, 12);
    std::array<uint8_t, 16> table{};
    if (tag == 0x68656164 && length >= 54 && read(offset + 18, 2, table)) {  // 'head'
      metrics->UnitsPerEm = u16(table, 0);
      head = true;
    } else if (tag == 0x68686561 && length >= 36 && read(offset + 4, 4, table)) {  // 'hhea'
      metrics->Ascender = static_cast<int16_t>(u16(table, 0));
      metrics->Descender = static_cast<int16_t>(u16(table, 2));
      hhea = true;
    }
  }
  if (!head || !hhea || (metrics->Ascender == 0 && metrics->Descender == 0)) return std::nullopt;
  return metrics;
}

void SetFontMetrics(TSystemFont& AFont, int32_t AUnitsPerEm, int32_t AAscender, int32_t ADescender) {
  AFont.FUnitsPerEM = AUnitsPerEm;
  if (AUnitsPerEm <= 0) return;
  AFont.FAscent = static_cast<int32_t>(std::nearbyint(AAscender * 1000.0 / AUnitsPerEm));
  AFont.FDescent = static_cast<int32_t>(std::nearbyint(-ADescender * 1000.0 / AUnitsPerEm));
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
  if (const auto metrics = ReadSfntMetrics(StringToUTF8(file->FileName), file->Index)) {
    SetFontMetrics(AFont, metrics->UnitsPerEm, metrics->Ascender, metrics->Descender);
    AFont.FHHeaAscent = metrics->Ascender;
    AFont.FHHeaDescent = metrics->Descender;
    return;
  }
  FT_Face face = platform->GetReferenceForFont(AFont.FName, {}, 1000);
  if (!face) return;
  SetFontMetrics(AFont, face->units_per_EM, face->ascender, face->descender);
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
