#pragma once
// Checks of a written font against its source: layout, ots-sanitize, mapping and rendering.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FontReferences.h"

namespace vl::test {

// Directory sorted by tag, tables at multiples of 4, whole-file sum 0xB1B0AFBA.
inline std::vector<std::string> LayoutFaults(const std::string& bytes) {
  std::vector<std::string> faults;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint16_t count = GetU16(p + 4);
  for (uint16_t i = 0; i < count; ++i) {
    if (i > 0 && GetU32(p + 12 + 16 * i) <= GetU32(p + 12 + 16 * (i - 1))) faults.push_back("directory not sorted");
    if (GetU32(p + 12 + 16 * i + 8) % 4) faults.push_back("table not at a multiple of 4");
  }
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) sum += GetU32(p + i);
  if (sum != 0xB1B0AFBA || bytes.size() % 4) faults.push_back("file checksum");
  return faults;
}

inline bool OtsAccepts(const std::filesystem::path& font) {
  const std::filesystem::path out = font.string() + ".ots";
  const bool ok = RunProgram({"ots-sanitize", font.string(), out.string()}).ExitCode == 0;
  std::filesystem::remove(out);
  return ok;
}

// Every code of every charmap FreeType sees in the source, when the code is kept.
inline std::vector<std::pair<FT_CharMap, std::vector<FT_ULong>>> KeptCodes(FT_Face face,
                                                                          const std::set<FT_ULong>* kept) {
  std::vector<std::pair<FT_CharMap, std::vector<FT_ULong>>> codes;
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap charmap = face->charmaps[i];
    if (FT_Get_CMap_Format(charmap) == 14 || FT_Get_CMap_Format(charmap) < 0 || FT_Get_CMap_Format(charmap) > 14 || charmap->platform_id == 7) continue;
    FT_Set_Charmap(face, charmap);
    std::vector<FT_ULong> list;
    // A written format 4 subtable keeps the codes 32 to 65534.
    const bool format4 = FT_Get_CMap_Format(charmap) == 4;
    FT_UInt gid = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &gid); gid != 0; code = FT_Get_Next_Char(face, code, &gid))
      if ((!kept || kept->count(code)) && !(format4 && (code < 32 || code == 0xFFFF))) list.push_back(code);
    codes.emplace_back(charmap, std::move(list));
  }
  return codes;
}

inline bool SameRendering(FT_Face a, FT_Face b, FT_UInt gid) {
  const auto render = [gid](FT_Face face, std::string& bits, int& left, int& top, unsigned& width, unsigned& rows) {
    if (FT_Load_Glyph(face, gid, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    left = face->glyph->bitmap_left, top = face->glyph->bitmap_top, width = bitmap.width, rows = bitmap.rows;
    for (unsigned r = 0; r < bitmap.rows; ++r)
      bits.append(reinterpret_cast<const char*>(bitmap.buffer) + static_cast<ptrdiff_t>(r) * bitmap.pitch, bitmap.width);
    return true;
  };
  std::string ba, bb;
  int la = 0, ta = 0, lb = 0, tb = 0;
  unsigned wa = 0, ra = 0, wb = 0, rb = 0;
  const bool oka = render(a, ba, la, ta, wa, ra), okb = render(b, bb, lb, tb, wb, rb);
  return oka == okb && ba == bb && la == lb && ta == tb && wa == wb && ra == rb;
}

// Faults of a written font: layout, ots, the mapping of the kept codes and the rendering of their glyphs.
inline std::vector<std::string> WrittenFontFaults(const FreeTypeLibrary& freetype, const std::string& source,
                                                  int sourceIndex, const std::string& written,
                                                  const std::filesystem::path& scratch, const std::set<FT_ULong>* kept) {
  std::vector<std::string> faults = LayoutFaults(written);
  WriteFileBytes(UTF8ToString(scratch.string()), written);
  if (!OtsAccepts(scratch)) faults.push_back("ots-sanitize rejects it");
  TTrueTypeSfntWrapper reloaded;
  try {
    TMemoryStream stream(written);
    reloaded.LoadFromStream(stream);
  } catch (const std::exception& e) {
    faults.push_back(std::string("reload: ") + e.what());
    return faults;
  }
  FT_Face a = freetype.Open(source, sourceIndex), b = freetype.Open(written, 0);
  if (!a || !b) {
    faults.push_back("FreeType cannot open both");
  } else {
    FT_Set_Pixel_Sizes(a, 0, 64);
    FT_Set_Pixel_Sizes(b, 0, 64);
    std::set<FT_UInt> glyphs;
    for (auto& [charmap, codes] : KeptCodes(a, kept)) {
      TCustomCMapItem* mine = reloaded.GetCmap()->FindCmap(charmap->platform_id, charmap->encoding_id);
      if (!mine && charmap->platform_id == 0 && charmap->encoding_id == 0) mine = reloaded.GetCmap()->FindCmap(1, 0);
      if (!mine && kept) continue;  // a subset keeps one subtable
      FT_Set_Charmap(a, charmap);
      for (FT_ULong code : codes) {
        const FT_UInt gid = FT_Get_Char_Index(a, code);
        glyphs.insert(gid);
        if (!mine || mine->CharacterCodeToGlyphIndex(static_cast<int32_t>(code)) != static_cast<int32_t>(gid)) {
          faults.push_back("code " + std::to_string(code) + " maps elsewhere");
          break;
        }
      }
    }
    if (!kept)
      for (FT_UInt gid = 0; gid < static_cast<FT_UInt>(a->num_glyphs); ++gid) glyphs.insert(gid);
    const size_t step = a->num_glyphs > 5000 ? 16 : 1;
    size_t n = 0;
    for (FT_UInt gid : glyphs)
      if (n++ % step == 0 && !SameRendering(a, b, gid)) {
        faults.push_back("glyph " + std::to_string(gid) + " renders differently");
        break;
      }
  }
  if (a) FT_Done_Face(a);
  if (b) FT_Done_Face(b);
  return faults;
}

inline TTrueTypeSubsetFontData AsciiLetters(std::set<FT_ULong>& codes) {
  TTrueTypeSubsetFontData data;
  data.FUsedUnicodes.assign(8192, 0);
  for (uint32_t c = 'A'; c <= 'z'; ++c) {
    if (c > 'Z' && c < 'a') continue;
    data.FUsedUnicodes[c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
    codes.insert(c);
  }
  return data;
}

}  // namespace vl::test
