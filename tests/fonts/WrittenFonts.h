#pragma once
// Checks of a written font against its source: layout, ots-sanitize, mapping and rendering.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CffTestSupport.h"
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

// ots-sanitize's verdict. Not kept: written fonts carry the time of writing, so no answer would serve twice.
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
    if (!IsComparableCharmap(charmap)) continue;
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

inline uint64_t MixHash(uint64_t seed, uint64_t value) { return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2)); }

// What decides FreeType's rendering of a glyph of the member: every table but the character maps, names,
// OS/2, post and the layout tables, with head's checksum and dates left out. Collection members that
// share their outlines, and written fonts whose outlines came through unchanged, have the same key.
inline uint64_t RenderingKey(const std::string& bytes, int member) {
  static const std::set<std::string> kIgnored = {"cmap", "name", "OS/2", "post", "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "DSIG"};
  const std::vector<size_t> dirs = SfntFontDirectories(bytes);
  if (member < 0 || static_cast<size_t>(member) >= dirs.size() || dirs[static_cast<size_t>(member)] + 12 > bytes.size())
    return std::hash<std::string>{}(bytes);
  auto tables = SfntTables(bytes, dirs[static_cast<size_t>(member)]);
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  uint64_t key = 0;
  for (const auto& [tag, table] : tables) {
    if (kIgnored.count(tag) || table.Offset > bytes.size()) continue;
    std::string_view data(bytes.data() + table.Offset, std::min<size_t>(table.Length, bytes.size() - table.Offset));
    std::string head;
    if (tag == "head" && data.size() >= 36) {
      head.assign(data);
      head.replace(8, 4, 4, '\0');
      head.replace(20, 16, 16, '\0');
      data = head;
    }
    key = MixHash(MixHash(key, std::hash<std::string>{}(tag)), std::hash<std::string_view>{}(data));
  }
  return key;
}

// FreeType's bitmaps of glyphs at 64 px without hinting, one digest per glyph (0: not rendered), kept by
// the rendering key, so that each distinct set of outlines is rendered once.
class RenderingCache {
 public:
  std::vector<uint64_t> Renderings(const FreeTypeLibrary& freetype, const std::string& bytes, int member,
                                   const std::vector<FT_UInt>& glyphs) {
    uint64_t key = RenderingKey(bytes, member);
    for (FT_UInt gid : glyphs) key = MixHash(key, gid);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::vector<uint64_t> digests;
    FT_Face face = freetype.Open(bytes, member);
    if (face) FT_Set_Pixel_Sizes(face, 0, 64);
    for (FT_UInt gid : glyphs) digests.push_back(face ? Rendering(face, gid) : 0);
    if (face) FT_Done_Face(face);
    return cache_[key] = digests;
  }

 private:
  static uint64_t Rendering(FT_Face face, FT_UInt gid) {
    if (FT_Load_Glyph(face, gid, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return 0;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    std::string bits;
    for (unsigned r = 0; r < bitmap.rows; ++r)
      bits.append(reinterpret_cast<const char*>(bitmap.buffer) + static_cast<ptrdiff_t>(r) * bitmap.pitch, bitmap.width);
    uint64_t digest = MixHash(std::hash<std::string>{}(bits), static_cast<uint64_t>(face->glyph->bitmap_left));
    digest = MixHash(digest, static_cast<uint64_t>(face->glyph->bitmap_top));
    return MixHash(MixHash(digest, bitmap.width), bitmap.rows) | 1;
  }

  std::map<uint64_t, std::vector<uint64_t>> cache_;
};

// The glyphs to render: every one, or every 16th of a font above 5,000 glyphs.
inline std::vector<FT_UInt> SampledGlyphs(const std::set<FT_UInt>& glyphs, FT_Long glyphCount) {
  const size_t step = glyphCount > 5000 ? 16 : 1;
  std::vector<FT_UInt> sample;
  size_t n = 0;
  for (FT_UInt gid : glyphs)
    if (n++ % step == 0) sample.push_back(gid);
  return sample;
}

// Faults of a written font: layout, ots, the mapping of the kept codes and the rendering of their glyphs.
inline std::vector<std::string> WrittenFontFaults(const FreeTypeLibrary& freetype, RenderingCache& renderings,
                                                  const std::string& source, int sourceIndex, const std::string& written,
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
    if (a) FT_Done_Face(a);
    if (b) FT_Done_Face(b);
    faults.push_back("FreeType cannot open both");
    return faults;
  }
  if (!kept && a->num_glyphs != b->num_glyphs) faults.push_back("glyph count " + std::to_string(b->num_glyphs));
  FT_Done_Face(b);
  std::set<FT_UInt> glyphs;
  for (auto& [charmap, codes] : KeptCodes(a, kept)) {
    TCustomCMapItem* mine = MatchingSubtable(*reloaded.GetCmap(), charmap);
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
  const std::vector<FT_UInt> sample = SampledGlyphs(glyphs, a->num_glyphs);
  FT_Done_Face(a);
  const std::vector<uint64_t> before = renderings.Renderings(freetype, source, sourceIndex, sample);
  const std::vector<uint64_t> after = renderings.Renderings(freetype, written, 0, sample);
  for (size_t i = 0; i < sample.size(); ++i)
    if (before[i] != after[i]) {
      faults.push_back(after[i] == 0 && before[i] != 0 ? "glyph " + std::to_string(sample[i]) + " does not render"
                                                         : "glyph " + std::to_string(sample[i]) + " renders differently");
      break;
    }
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
