#pragma once
// Independent readers as references for the font tests: FreeType through its C API, ttx as a program.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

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

// Every member of every .ttf, .otf and .ttc file that fontconfig lists.
inline std::vector<FontMember> InstalledMembers(const FreeTypeLibrary& freetype) {
  std::set<std::string> files;
  std::istringstream lines(RunProgram({"fc-list", "-f", "%{file}\n"}).Output);
  for (std::string line; std::getline(lines, line);) {
    std::string ext = std::filesystem::path(line).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") files.insert(line);
  }
  std::vector<FontMember> members;
  for (const std::string& file : files) {
    const std::string bytes = ReadFileBytes(UTF8ToString(file));
    FT_Face face = freetype.Open(bytes, 0);
    const int count = face ? static_cast<int>(face->num_faces) : 1;
    if (face) FT_Done_Face(face);
    for (int i = 0; i < count; ++i) members.push_back({file, i});
  }
  return members;
}

// Differences between the loaded font and FreeType's view of the same bytes: glyph count, units per em,
// every charmap and every advance. Empty when they agree.
inline std::vector<std::string> CompareWithFreeType(TTrueTypeSfntWrapper& font, FT_Face face) {
  std::vector<std::string> faults;
  if (face->num_glyphs != font.GetMaxp()->FNumGlyphs)
    faults.push_back("num_glyphs " + std::to_string(face->num_glyphs) + " vs " + std::to_string(font.GetMaxp()->FNumGlyphs));
  if (face->units_per_EM != font.GetHead()->FUnitsPerEm)
    faults.push_back("units_per_EM " + std::to_string(face->units_per_EM) + " vs " + std::to_string(font.GetHead()->FUnitsPerEm));
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap charmap = face->charmaps[i];
    // Variation sequences map no codes; FreeType makes up charmaps (no format, platform 7) the font lacks.
    if (FT_Get_CMap_Format(charmap) == 14 || FT_Get_CMap_Format(charmap) < 0 || FT_Get_CMap_Format(charmap) > 14 || charmap->platform_id == 7) continue;
    TCustomCMapItem* mine = font.GetCmap()->FindCmap(charmap->platform_id, charmap->encoding_id);
    if (!mine && charmap->platform_id == 0 && charmap->encoding_id == 0) mine = font.GetCmap()->FindCmap(1, 0);
    if (!mine) {
      faults.push_back("no subtable " + std::to_string(charmap->platform_id) + "," + std::to_string(charmap->encoding_id));
      continue;
    }
    FT_Set_Charmap(face, charmap);
    FT_UInt gid = 0;
    int wrong = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &gid); gid != 0; code = FT_Get_Next_Char(face, code, &gid))
      if (mine->CharacterCodeToGlyphIndex(static_cast<int32_t>(code)) != static_cast<int32_t>(gid) && wrong++ < 1)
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

// ttx's dump of some tables, cached in the build tree by the file's bytes and member.
inline pugi::xml_document TtxDump(const std::filesystem::path& file, int member, const std::string& bytes,
                                  const std::vector<std::string>& tables) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  fs::path cache = fs::path(base && *base ? base : fs::temp_directory_path().string()) / "cache" / "ttx";
  fs::create_directories(cache);
  std::string key = std::to_string(std::hash<std::string>{}(bytes)) + "-" + std::to_string(member);
  for (const std::string& t : tables) key += "-" + std::string(t == "OS/2" ? "OS2" : t);
  const fs::path cached = cache / (key + ".xml");
  pugi::xml_document doc;
  if (!fs::exists(cached)) {
    std::vector<std::string> args = {"ttx", "-q", "-o", "-"};
    for (const std::string& t : tables) args.insert(args.end(), {"-t", t});
    if (member >= 0) args.insert(args.end(), {"-y", std::to_string(member)});
    args.push_back(file.string());
    const TProgramResult run = RunProgram(args);
    if (run.ExitCode != 0) return doc;
    const fs::path partial = cached.string() + ".part";
    WriteFileBytes(UTF8ToString(partial.string()), run.Output);
    fs::rename(partial, cached);
  }
  doc.load_file(cached.c_str());
  return doc;
}

}  // namespace vl::test
