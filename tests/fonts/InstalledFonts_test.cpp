// Every installed TrueType and OpenType file and collection member is read and compared with
// FreeType and ttx. Sharded so that ctest runs the shards in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "FontReferences.h"
#include "TTFOS2.h"

namespace vl {
namespace {

// Used both to split the font list and to create the test parameters; the two must agree, or some
// fonts would go unread.
constexpr int kInstalledShards = 8;

using test::FontMember;

std::string TrimSpaces(std::string s) {
  const auto first = s.find_first_not_of(" \n\r\t"), last = s.find_last_not_of(" \n\r\t");
  // For a blank string first is npos, and substr would throw, so that case is answered separately.
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

bool IsAscii(const std::string& s) {
  // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison without
  // the cast.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ttx's spellings of the four standard names this system spells its own way.
std::string OwnSpelling(const std::string& name) {
  if (name == "nonmarkingreturn") return "CR";
  if (name == "nonbreakingspace") return "nbspace";
  if (name == "Idotaccent") return "Idot";
  if (name == "dcroat") return "dmacron";
  return name;
}

// Returns one text for each difference found, so an empty list means agreement. The font must
// already be loaded.
std::vector<std::string> CompareWithTtx(TTrueTypeSfntWrapper& font, const pugi::xml_document& ttx) {
  std::vector<std::string> faults;
  const pugi::xml_node root = ttx.child("ttFont");
  // A missing dump counts as a fault; otherwise the loops below would find nothing and the font
  // would seem to agree.
  if (!root) return {"no ttx dump"};
  for (pugi::xml_node record : root.child("name").children("namerecord")) {
    const int id = record.attribute("nameID").as_int();
    // Compares the family, subfamily, full and PostScript names and leaves out the other records.
    if (id != 1 && id != 2 && id != 4 && id != 6) continue;
    const int platform = record.attribute("platformID").as_int();
    const std::string text = TrimSpaces(record.text().get());
    if (platform == 1 && !IsAscii(text)) continue;  // ttx decodes Mac Roman, the table keeps bytes
    // The language is written in hexadecimal, so 0x409 is read as 1033.
    TttNameEntry* mine = font.GetName()->GetNameList().FindNameEntry(
        platform, record.attribute("platEncID").as_int(), std::stoi(record.attribute("langID").value(), nullptr, 16), id);
    // Both sides are trimmed, because the dump surrounds the text with line breaks and indentation
    // that cannot be told from blanks in the name itself.
    if (!mine || TrimSpaces(StringToUTF8(mine->FNameValue)) != text)
      faults.push_back("name " + std::to_string(platform) + "/" + std::to_string(id) + " " + text);
  }
  const pugi::xml_node os2 = root.child("OS_2");
  if (os2) {
    if (os2.child("version").attribute("value").as_int() != font.GetOS2()->FVersion) faults.push_back("OS/2 version");
    if (os2.child("usWeightClass").attribute("value").as_int() != font.GetOS2()->FusWeightClass)
      faults.push_back("usWeightClass");
    std::string fsType = os2.child("fsType").attribute("value").value();
    // The bits are dumped in groups, as in 00000000 00001000. Without removing the space, stoul
    // would stop after the first group and return 0 instead of 8.
    std::erase(fsType, ' ');
    if (BitsToEmbeddingRights(static_cast<uint16_t>(std::stoul(fsType, nullptr, 2))) != font.GetOS2()->FEmbeddingRights)
      faults.push_back("fsType");
  }
  if (std::string(root.child("post").child("formatType").attribute("value").value()) == "2.0") {
    if (!root.child("GlyphOrder")) faults.push_back("post format 2.0 not read");
    int id = 0, wrong = 0;
    for (pugi::xml_node glyph : root.child("GlyphOrder").children("GlyphID")) {
      std::string name = glyph.attribute("name").value();
      // ttx adds # and a number to a repeated glyph name, so a#1 is compared as a. A name that
      // begins with # is left alone.
      if (const auto hash = name.find('#'); hash != std::string::npos && hash > 0) name.resize(hash);
      // Only the first wrong name is reported, since one shifted entry could otherwise fill the
      // message with every glyph after it.
      if (StringToUTF8(font.GetPost()->GetGlyphname(id)) != OwnSpelling(name) && wrong++ < 1)
        faults.push_back("glyph name " + std::to_string(id) + " " + name + " vs " +
                         StringToUTF8(font.GetPost()->GetGlyphname(id)));
      ++id;
    }
  }
  return faults;
}

class AllInstalledFonts : public ::testing::TestWithParam<int> {};

TEST_P(AllInstalledFonts, AgreeWithFreeTypeAndTtx) {
  test::FreeTypeLibrary freetype;
  // Without this check, a machine where no fonts are found would pass with 0 of 0.
  ASSERT_FALSE(test::InstalledMembers().empty());
  int compared = 0, agreed = 0;
  for (const FontMember& m : test::InstalledMemberShard(GetParam(), kInstalledShards)) {
    const std::string& bytes = test::MemberFileBytes(m);
    ++compared;
    std::vector<std::string> faults;
    TTrueTypeSfntWrapper font;
    // The member index and the glyph switch must be set before LoadFromStream, which works by
    // them.
    font.SetFontIndex(static_cast<uint32_t>(m.index));
    font.SetLoadGlyphs(false);  // the written-font test loads every member with its glyphs
    try {
      TMemoryStream stream(bytes);
      font.LoadFromStream(stream);
    } catch (const std::exception& e) {
      faults.push_back(std::string("load: ") + e.what());
    }
    if (faults.empty()) {
      FT_Face face = freetype.Open(bytes, m.index);
      if (!face) {
        faults.push_back("FreeType cannot open it");
      } else {
        faults = test::CompareWithFreeType(font, face);
        FT_Done_Face(face);
      }
      // Only a collection is dumped by member number; a single font passes -1.
      const bool collection = bytes.compare(0, 4, "ttcf") == 0;
      // The glyph order is dumped only where post names the glyphs; a post of format 2.0 that this
      // reader misses shows as a missing glyph order.
      std::vector<std::string> tables = {"name", "OS/2", "post"};
      if (font.GetPost()->FVersion == 0x00020000) tables.push_back("GlyphOrder");
      const auto ttxFaults = CompareWithTtx(font, test::TtxDump(m.file, collection ? m.index : -1, tables));
      // Appended to the FreeType differences, so one failure message shows what both references
      // say about the font.
      faults.insert(faults.end(), ttxFaults.begin(), ttxFaults.end());
    }
    if (faults.empty()) {
      ++agreed;
    } else {
      std::string all;
      for (const std::string& f : faults) all += " | " + f;
      ADD_FAILURE() << m.file << " #" << m.index << all;
    }
  }
  std::printf("installed fonts (shard %d): %d of %d agree\n", GetParam(), agreed, compared);
  EXPECT_EQ(agreed, compared);
  // The totals are printed only if the call returns them. The figures keep the order in which they
  // were passed, agreed before compared.
  if (const auto total = test::SummedShardFigures("installed-fonts", GetParam(), kInstalledShards, {agreed, compared}))
    std::printf("installed fonts: %lld of %lld agree\n", static_cast<long long>((*total)[0]), static_cast<long long>((*total)[1]));
}

// Range leaves out its upper end, so the parameters are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, AllInstalledFonts, ::testing::Range(0, kInstalledShards));

}  // namespace
}  // namespace vl
