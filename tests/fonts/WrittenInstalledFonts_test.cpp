// Every installed font is saved as it is, after repair and, with TrueType outlines, as a subset of
// the ASCII letters; each result must pass ots-sanitize and render its glyphs as the source does.
#include <gtest/gtest.h>

#include <cstdio>

#include "WrittenFonts.h"

namespace vl {
namespace {

// The member split, the summed figures and the parameter range must all use this same count, or
// members would be skipped.
constexpr int kWrittenShards = 8;

class AllInstalledFontsWritten : public ::testing::TestWithParam<int> {};

TEST_P(AllInstalledFontsWritten, PassOtsAndRenderAsTheSource) {
  test::FreeTypeLibrary freetype;
  test::RenderingCache renderings;
  // Each shard has its own directory, because every check writes to the same file name font.otf.
  const std::filesystem::path dir = test::ScratchDir("written_fonts_" + std::to_string(GetParam()));
  int written = 0, passed = 0;
  for (const test::FontMember& member : test::InstalledMemberShard(GetParam(), kWrittenShards)) {
    const std::string& source = test::MemberFileBytes(member);
    // A null kept compares all glyphs and comparable codes; a set limits the comparison to its
    // codes.
    const auto check = [&](const char* form, TTrueTypeSfntWrapper& font, const std::set<FT_ULong>* kept) {
      ++written;
      TMemoryStream out;
      font.SaveToStream(out);
      std::vector<std::string> faults =
          test::WrittenFontFaults(freetype, renderings, source, member.index, out.Data(), dir / "font.otf", kept);
      if (kept && out.Data().size() >= source.size()) faults.push_back("subset not smaller");
      if (faults.empty()) {
        ++passed;
        return;
      }
      std::string all;
      for (const std::string& f : faults) all += " | " + f;
      // The failure is not fatal, so the remaining forms and fonts are still checked.
      ADD_FAILURE() << member.file << " #" << member.index << " " << form << all;
    };
    const auto load = [&](TTrueTypeSfntWrapper& font) {
      font.SetFontIndex(static_cast<uint32_t>(member.index));
      TMemoryStream in(source);
      font.LoadFromStream(in);
    };
    TTrueTypeSfntWrapper font;
    load(font);
    check("as is", font, nullptr);
    // Works on the font already saved above, so the order of the two checks matters.
    font.ValidateTables({});
    check("repaired", font, nullptr);
    if (font.GetOutlineType() == TOTFOutlineType::otfTrueType) {
      TTrueTypeSfntWrapper subset;
      // Loaded afresh, so that the subset is cut from the source and not from the repaired tables.
      load(subset);
      std::set<FT_ULong> letters;
      // AsciiLetters also fills letters with the 52 codes that the check below compares.
      subset.CreateSubset(test::AsciiLetters(letters));
      check("subset", subset, &letters);
    }
  }
  std::printf("written fonts (installed, shard %d): %d of %d pass\n", GetParam(), passed, written);
  EXPECT_EQ(passed, written);
  // Index 0 of the total is passed and index 1 written, in the order given here.
  if (const auto total = test::SummedShardFigures("written-installed-fonts", GetParam(), kWrittenShards, {passed, written}))
    std::printf("written fonts (installed): %lld of %lld pass\n", static_cast<long long>((*total)[0]),
                static_cast<long long>((*total)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, AllInstalledFontsWritten, ::testing::Range(0, kWrittenShards));

}  // namespace
}  // namespace vl
