// Every installed font is saved as it is, after repair and, with TrueType outlines, as a subset of
// the ASCII letters; each result must pass ots-sanitize and render its glyphs as the source does.
#include <gtest/gtest.h>

#include <cstdio>

#include "WrittenFonts.h"

namespace vl {
namespace {

constexpr int kWrittenShards = 8;

class WrittenInstalledFontsCorpus : public ::testing::TestWithParam<int> {};

TEST_P(WrittenInstalledFontsCorpus, PassOtsAndRenderAsTheSource) {
  test::FreeTypeLibrary freetype;
  const std::vector<test::FontMember> members = test::InstalledMembers(freetype);
  const std::filesystem::path dir = test::ScratchDir("written_fonts_" + std::to_string(GetParam()));
  int written = 0, passed = 0;
  for (size_t k = static_cast<size_t>(GetParam()); k < members.size(); k += kWrittenShards) {
    const std::string source = ReadFileBytes(UTF8ToString(members[k].file.string()));
    const auto check = [&](const char* form, auto change, const std::set<FT_ULong>* kept) {
      ++written;
      TTrueTypeSfntWrapper font;
      font.SetFontIndex(static_cast<uint32_t>(members[k].index));
      TMemoryStream in(source);
      font.LoadFromStream(in);
      change(font);
      TMemoryStream out;
      font.SaveToStream(out);
      std::vector<std::string> faults =
          test::WrittenFontFaults(freetype, source, members[k].index, out.Data(), dir / "font.otf", kept);
      if (kept && out.Data().size() >= source.size()) faults.push_back("subset not smaller");
      if (faults.empty()) {
        ++passed;
        return;
      }
      std::string all;
      for (const std::string& f : faults) all += " | " + f;
      ADD_FAILURE() << members[k].file << " #" << members[k].index << " " << form << all;
    };
    check("as is", [](TTrueTypeSfntWrapper&) {}, nullptr);
    check("repaired", [](TTrueTypeSfntWrapper& f) { f.ValidateTables({}); }, nullptr);
    TTrueTypeSfntWrapper probe;
    probe.SetLoadGlyphs(false);
    TMemoryStream in(source);
    probe.SetFontIndex(static_cast<uint32_t>(members[k].index));
    probe.LoadFromStream(in);
    if (probe.GetOutlineType() == TOTFOutlineType::otfTrueType) {
      std::set<FT_ULong> letters;
      const TTrueTypeSubsetFontData subset = test::AsciiLetters(letters);
      check("subset", [&subset](TTrueTypeSfntWrapper& f) { f.CreateSubset(subset); }, &letters);
    }
  }
  std::printf("written fonts (installed, shard %d): %d of %d pass\n", GetParam(), passed, written);
  EXPECT_EQ(passed, written);
}

INSTANTIATE_TEST_SUITE_P(Shards, WrittenInstalledFontsCorpus, ::testing::Range(0, kWrittenShards));

}  // namespace
}  // namespace vl
