#pragma once
// Independent readers as references for the font tests: FreeType through its C API, ttx as a program.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Font.Cff.h"
#include "TTFsfnt.h"
#include "TestSupport.h"

namespace vl::test {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { FT_Init_FreeType(&library_); }
  ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  // A face over the bytes (which must outlive it), or none.
  FT_Face Open(const std::string& bytes, int index) const {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           index, &face) != 0)
      return nullptr;
    return face;
  }

 private:
  FT_Library library_ = nullptr;
};

struct FontMember {
  std::filesystem::path file;
  int index;
};

// The number of fonts in the file: a collection's count from its header, else 1.
inline int MemberCount(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[12] = {};
  if (!in.read(header, sizeof header) || std::string_view(header, 4) != "ttcf") return 1;
  const auto* p = reinterpret_cast<const uint8_t*>(header);
  return static_cast<int>(std::min<uint32_t>(GetU32(p + 8), 1024));
}

// Every member of every .ttf, .otf and .ttc file that fontconfig lists, the members of a file together.
inline std::vector<FontMember> InstalledMembers() {
  std::set<std::string> files;
  std::istringstream lines(RunProgram({"fc-list", "-f", "%{file}\n"}).Output);
  for (std::string line; std::getline(lines, line);) {
    std::string ext = std::filesystem::path(line).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") files.insert(line);
  }
  std::vector<FontMember> members;
  for (const std::string& file : files)
    for (int i = 0, count = MemberCount(file); i < count; ++i) members.push_back({file, i});
  return members;
}

// The installed members of one of `shards` shards. A file's members stay together, so that each shard
// reads a file once; the file with the most bytes times members goes to the shard with the least work.
inline std::vector<FontMember> InstalledMemberShard(int shard, int shards) {
  std::map<std::filesystem::path, std::vector<FontMember>> byFile;
  for (const FontMember& m : InstalledMembers()) byFile[m.file].push_back(m);
  std::vector<std::pair<uintmax_t, const std::vector<FontMember>*>> weighted;
  for (const auto& [file, list] : byFile) weighted.emplace_back(std::filesystem::file_size(file) * list.size(), &list);
  std::stable_sort(weighted.begin(), weighted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<uintmax_t> load(static_cast<size_t>(shards), 0);
  std::vector<FontMember> mine;
  for (const auto& [weight, list] : weighted) {
    const size_t lightest = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[lightest] += weight + 1;
    if (static_cast<int>(lightest) == shard) mine.insert(mine.end(), list->begin(), list->end());
  }
  std::sort(mine.begin(), mine.end(), [](const FontMember& a, const FontMember& b) {
    return std::tie(a.file, a.index) < std::tie(b.file, b.index);
  });
  return mine;
}

// The bytes of the file last asked for: consecutive members of one file read it once.
inline const std::string& MemberFileBytes(const FontMember& member) {
  static std::filesystem::path file;
  static std::string bytes;
  if (member.file != file) {
    bytes = vl::ReadFileBytes(UTF8ToString(member.file.string()));
    file = member.file;
  }
  return bytes;
}

// Charmaps FreeType makes up (no format, platform 7) and variation sequences, which map no codes.
inline bool IsComparableCharmap(FT_CharMap charmap) {
  const FT_Long format = FT_Get_CMap_Format(charmap);
  return format >= 0 && format <= 13 && charmap->platform_id != 7;
}

// The subtable of the font that FreeType's charmap reads: the same platform, encoding and language, for
// fonts hold one Mac subtable per language; a (0,0) charmap may stand for the (1,0) subtable.
inline TCustomCMapItem* MatchingSubtable(const TttCmap& cmap, FT_CharMap charmap) {
  const auto language = static_cast<uint32_t>(FT_Get_CMap_Language_ID(charmap));
  TCustomCMapItem* first = nullptr;
  for (int32_t i = 0; i < cmap.GetCount(); ++i) {
    TCustomCMapItem* item = cmap.GetItem(i);
    if (item->FPlatformID != charmap->platform_id || item->FEncodingID != charmap->encoding_id) continue;
    if (item->FLanguage == language) return item;
    if (!first) first = item;
  }
  if (!first && charmap->platform_id == 0 && charmap->encoding_id == 0) return cmap.FindCmap(1, 0);
  return first;
}

// Whether FreeType's answer for the code is one this system's lookup gives: format 4 lookups stop at
// the closing 0xFFFF segment, so U+FFFF, a non-character, maps to nothing there.
inline bool IsComparableCode(FT_CharMap charmap, FT_ULong code) { return !(FT_Get_CMap_Format(charmap) == 4 && code == 0xFFFF); }

// The glyph count FreeType gives: a font with CFF outlines counts the glyphs of its CFF program, as the
// CFF reader finds them, whatever maxp says.
inline int64_t FreeTypeGlyphCount(TTrueTypeSfntWrapper& font) {
  if (font.GetOutlineType() == TOTFOutlineType::otfPostscript && font.IsTablePresent(MakeTag("CFF "))) {
    TMemoryStream stream(font.GetCFF()->GetDataStream().Data());
    TCffFont cff;
    if (cff.LoadFromStream(stream) && cff.GetCount() > 0) return cff.GetTopDictData(0)->GetCharsetCount();
  }
  return font.GetMaxp()->FNumGlyphs;
}

// Differences between the loaded font and FreeType's view of the same bytes: glyph count, units per em,
// every charmap and every advance. Empty when they agree.
inline std::vector<std::string> CompareWithFreeType(TTrueTypeSfntWrapper& font, FT_Face face) {
  std::vector<std::string> faults;
  if (face->num_glyphs != font.GetMaxp()->FNumGlyphs && face->num_glyphs != FreeTypeGlyphCount(font))
    faults.push_back("num_glyphs " + std::to_string(face->num_glyphs) + " vs " + std::to_string(font.GetMaxp()->FNumGlyphs));
  if (face->units_per_EM != font.GetHead()->FUnitsPerEm)
    faults.push_back("units_per_EM " + std::to_string(face->units_per_EM) + " vs " + std::to_string(font.GetHead()->FUnitsPerEm));
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap charmap = face->charmaps[i];
    if (!IsComparableCharmap(charmap)) continue;
    TCustomCMapItem* mine = MatchingSubtable(*font.GetCmap(), charmap);
    if (!mine) {
      faults.push_back("no subtable " + std::to_string(charmap->platform_id) + "," + std::to_string(charmap->encoding_id));
      continue;
    }
    FT_Set_Charmap(face, charmap);
    FT_UInt gid = 0;
    int wrong = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &gid); gid != 0; code = FT_Get_Next_Char(face, code, &gid))
      if (IsComparableCode(charmap, code) && mine->CharacterCodeToGlyphIndex(static_cast<int32_t>(code)) != static_cast<int32_t>(gid) && wrong++ < 1)
        faults.push_back("cmap " + std::to_string(charmap->platform_id) + "," + std::to_string(charmap->encoding_id) +
                         " code " + std::to_string(code) + " gives " +
                         std::to_string(mine->CharacterCodeToGlyphIndex(static_cast<int32_t>(code))) + " not " +
                         std::to_string(gid));
  }
  for (FT_UInt gid = 0; gid < static_cast<FT_UInt>(face->num_glyphs); ++gid) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, gid, FT_LOAD_NO_SCALE, &advance) != 0) continue;
    if (advance != (font.GetHmtx()->GetMetric(static_cast<int32_t>(gid)) & 0xFFFF)) {
      faults.push_back("advance of " + std::to_string(gid));
      break;
    }
  }
  return faults;
}

// ttx's dump of some tables of the file or of one member (-1: not a collection), one run per file.
inline pugi::xml_document TtxDump(const std::filesystem::path& file, int member, const std::vector<std::string>& tables) {
  std::vector<std::string> args = {"ttx", "-q", "-o", "-"};
  for (const std::string& t : tables) args.insert(args.end(), {"-t", t});
  if (member >= 0) args.insert(args.end(), {"-y", std::to_string(member)});
  args.push_back(file.string());
  pugi::xml_document doc;
  const TProgramResult run = RunReferenceTool(args, file);
  if (run.ExitCode == 0) doc.load_buffer(run.Output.data(), run.Output.size());
  return doc;
}

}  // namespace vl::test
