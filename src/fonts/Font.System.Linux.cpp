#include "Font.System.Linux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <memory>

#include "Font.Platform.Linux.h"

namespace vl {

namespace {

struct TSfntMetrics {
  int32_t UnitsPerEm = 0, HheaAscender = 0, HheaDescender = 0;
};

class TFontFileReader {
 public:
  explicit TFontFileReader(const UnicodeString& AFileName) : FFile(std::fopen(StringToUTF8(AFileName).c_str(), "rb")) {}
  bool Read(uint32_t AOffset, unsigned char* ABuffer, size_t ALength) {
    return FFile && std::fseek(FFile.get(), static_cast<long>(AOffset), SEEK_SET) == 0 &&
           std::fread(ABuffer, 1, ALength, FFile.get()) == ALength;
  }

 private:
  struct TCloser {
    void operator()(std::FILE* AFile) const { std::fclose(AFile); }
  };
  std::unique_ptr<std::FILE, TCloser> FFile;
};

uint32_t BigEndian32(const unsigned char* AData) {
  return uint32_t{AData[0]} << 24 | uint32_t{AData[1]} << 16 | uint32_t{AData[2]} << 8 | AData[3];
}
int32_t BigEndianInt16(const unsigned char* AData) { return static_cast<int16_t>(AData[0] << 8 | AData[1]); }

// The units per em and the hhea ascender and descender, read from the table directory of the
// file's font (a member of a collection by its index) without opening a FreeType face, which
// costs far more: every installed family is measured when a subset is matched to the system.
std::optional<TSfntMetrics> ReadSfntMetrics(const UnicodeString& AFileName, int32_t AIndex) {
  TFontFileReader file(AFileName);
  unsigned char header[12];
  if (!file.Read(0, header, sizeof header)) return std::nullopt;
  uint32_t directory = 0;
  if (BigEndian32(header) == 0x74746366) {  // 'ttcf'
    unsigned char offset[4];
    if (AIndex < 0 || static_cast<uint32_t>(AIndex) >= BigEndian32(header + 8) ||
        !file.Read(12 + 4 * static_cast<uint32_t>(AIndex), offset, 4))
      return std::nullopt;
    directory = BigEndian32(offset);
    if (!file.Read(directory, header, sizeof header)) return std::nullopt;
  } else if (AIndex != 0) {
    return std::nullopt;
  }
  const uint32_t version = BigEndian32(header);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return std::nullopt;  // 'OTTO', 'true'
  const uint32_t tables = static_cast<uint32_t>(header[4] << 8 | header[5]);
  std::string records(16 * size_t{tables}, '\0');
  if (!file.Read(directory + 12, reinterpret_cast<unsigned char*>(records.data()), records.size())) return std::nullopt;
  uint32_t head = 0, hhea = 0;
  for (uint32_t i = 0; i < tables; ++i) {
    const auto* record = reinterpret_cast<const unsigned char*>(records.data()) + 16 * i;
    if (BigEndian32(record) == 0x68656164) head = BigEndian32(record + 8);  // 'head'
    if (BigEndian32(record) == 0x68686561) hhea = BigEndian32(record + 8);  // 'hhea'
  }
  unsigned char unitsPerEm[2], ascent[4];
  if (!head || !hhea || !file.Read(head + 18, unitsPerEm, 2) || !file.Read(hhea + 4, ascent, 4)) return std::nullopt;
  TSfntMetrics metrics;
  metrics.UnitsPerEm = unitsPerEm[0] << 8 | unitsPerEm[1];
  metrics.HheaAscender = BigEndianInt16(ascent);
  metrics.HheaDescender = BigEndianInt16(ascent + 2);
  return metrics;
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
  // With hhea ascender or descender set, they are FreeType's face ascender and descender too.
  if (const auto sfnt = ReadSfntMetrics(file->FileName, file->Index);
      sfnt && sfnt->UnitsPerEm > 0 && (sfnt->HheaAscender || sfnt->HheaDescender)) {
    AFont.FUnitsPerEM = sfnt->UnitsPerEm;
    AFont.FAscent = static_cast<int32_t>(std::nearbyint(sfnt->HheaAscender * 1000.0 / sfnt->UnitsPerEm));
    AFont.FDescent = static_cast<int32_t>(std::nearbyint(-sfnt->HheaDescender * 1000.0 / sfnt->UnitsPerEm));
    AFont.FHHeaAscent = sfnt->HheaAscender;
    AFont.FHHeaDescent = sfnt->HheaDescender;
    return;
  }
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
