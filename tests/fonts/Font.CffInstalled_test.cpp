// The OpenType CFF fonts installed on the system, checked against the hmtx table of the same file,
// FreeType and a save of their own.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <iostream>
#include <map>

#include "CffFontChecks.h"
#include "CffTestSupport.h"
#include "Font.Cff.h"

using namespace vl;
using namespace vl::test;

namespace {

struct TInstalledCff {
  std::filesystem::path File;
  std::string Data;  // the whole sfnt file
  size_t Directory = 0;
  TSfntTable Table;
};

// One entry per distinct "CFF " table: the members of a collection share theirs.
std::vector<TInstalledCff> InstalledCffTables(const std::string& folder, const std::string& extension) {
  std::vector<TInstalledCff> tables;
  if (!std::filesystem::is_directory(folder)) return tables;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == extension) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string data = ReadFileBytes(UTF8ToString(file.string()));
    std::map<uint32_t, bool> seen;
    for (const size_t dir : SfntFontDirectories(data)) {
      const TSfntTable table = FindSfntTable(data, dir, "CFF ");
      if (table.Length == 0 || seen[table.Offset]) continue;
      seen[table.Offset] = true;
      tables.push_back({file, data, dir, table});
    }
  }
  return tables;
}

std::vector<uint16_t> HmtxAdvances(const std::string& data, size_t dir, int32_t glyphs) {
  const TSfntTable hhea = FindSfntTable(data, dir, "hhea");
  const TSfntTable hmtx = FindSfntTable(data, dir, "hmtx");
  const uint32_t metrics = BigEndianAt(data, hhea.Offset + 34, 2);
  std::vector<uint16_t> advances;
  for (int32_t g = 0; g < glyphs; ++g) {
    const uint32_t i = std::min<uint32_t>(static_cast<uint32_t>(g), metrics - 1);
    advances.push_back(static_cast<uint16_t>(BigEndianAt(data, hmtx.Offset + 4 * i, 2)));
  }
  return advances;
}

struct TFreeType {
  FT_Library library = nullptr;
  TFreeType() { FT_Init_FreeType(&library); }
  ~TFreeType() { FT_Done_FreeType(library); }
};

struct TInstalledFigures {
  int64_t glyphs = 0, equal_widths = 0, fonts = 0, identical = 0;
  std::vector<std::string> differences;
};

void CheckInstalledFont(const TInstalledCff& item, int glyph_step, TInstalledFigures& figures) {
  const std::string name = item.File.filename().string();
  const std::string_view table(item.Data.data() + item.Table.Offset, item.Table.Length);
  TMemoryStream stream{std::string(table)};
  TCffFont font;
  ASSERT_TRUE(font.LoadFromStream(stream)) << name;
  EXPECT_FALSE(CffTableContainsType1Charstrings(table)) << name;
  ASSERT_EQ(font.GetCount(), 1) << name;
  font.ComputeCharacterWidths();
  TCffTopDictData& dict = *font.GetTopDictData(0);
  const std::vector<uint16_t> advances = HmtxAdvances(item.Data, item.Directory, dict.GetCharsetCount());
  for (int32_t g = 0; g < dict.GetCharsetCount(); ++g) {
    ++figures.glyphs;
    if (dict.GetCharsetEntry(g)->FCharWidth == advances[static_cast<size_t>(g)])
      ++figures.equal_widths;
    else
      figures.differences.push_back(name + " glyph " + std::to_string(g) + ": " +
                                    std::to_string(dict.GetCharsetEntry(g)->FCharWidth) + " against hmtx " +
                                    std::to_string(advances[static_cast<size_t>(g)]));
  }

  TFreeType ft;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(item.Data.data()),
                               static_cast<FT_Long>(item.Data.size()), 0, &face), 0);
  const FT_UInt space = FT_Get_Char_Index(face, 0x20);
  if (space != 0) {
    EXPECT_TRUE(dict.GetCharsetEntry(static_cast<int32_t>(space))->FIsSpaceChar) << name;
  }
  for (int32_t g = 0; g < dict.GetCharsetCount(); g += glyph_step) {
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    if (face->glyph->outline.n_points > 0) {
      EXPECT_FALSE(dict.GetCharsetEntry(g)->FIsSpaceChar) << name << " glyph " << g;
    }
  }
  FT_Done_Face(face);

  ++figures.fonts;
  const std::string round_trip = RoundTripDifferences(font);
  if (round_trip.empty())
    ++figures.identical;
  else
    ADD_FAILURE() << name << " round trip:\n" << round_trip.substr(0, 2000);
}

void ReportInstalled(const TInstalledFigures& figures) {
  std::cout << "CFF widths: " << figures.equal_widths << " of " << figures.glyphs << " glyphs equal hmtx\n";
  for (const std::string& d : figures.differences) std::cout << "  " << d << "\n";
  std::cout << "round trip: " << figures.identical << " of " << figures.fonts << " fonts identical\n";
  EXPECT_GE(figures.equal_widths * 1000, figures.glyphs * 999);
  EXPECT_EQ(figures.identical, figures.fonts);
}

TEST(CffInstalled, UrwFontsLoadMeasureAndRoundTrip) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/urw-base35", ".otf");
  if (tables.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  TInstalledFigures figures;
  for (const auto& item : tables) CheckInstalledFont(item, 1, figures);
  ReportInstalled(figures);
}

TEST(CffInstalled, NotoCjkFontsCorpus) {
  const auto tables = InstalledCffTables("/usr/share/fonts/opentype/noto", ".ttc");
  if (tables.empty()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  TInstalledFigures figures;
  for (const auto& item : tables) CheckInstalledFont(item, 16, figures);
  ReportInstalled(figures);
}

}  // namespace
