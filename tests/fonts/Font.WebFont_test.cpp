// Fonts as browsers take them: glyphs added behind a subset's own, and web fonts by Unicode, each
// checked with the sanitizer browsers use.
#include <gtest/gtest.h>

#include <map>

#include "WrittenFonts.h"
#include "fonts/Font.WebFont.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

std::string InstalledSans() {
  const std::string file = test::RunProgram({"fc-match", "-f", "%{file}", "DejaVu Sans:style=Book"}).Output;
  return file.empty() || !fs::exists(file) ? std::string() : ReadFileBytes(UTF8ToString(file));
}

// A subset of the letters whose glyph table runs on past loca's last offset, as some PDF subsets' do.
std::string SubsetWithTrailingBytes(const std::string& AFont) {
  TTrueTypeSfntWrapper font;
  TMemoryStream in(AFont);
  font.LoadFromStream(in);
  std::set<FT_ULong> letters;
  font.CreateSubset(test::AsciiLetters(letters));
  TMemoryStream out;
  font.SaveToStream(out);
  TTrueTypeSfntWrapper subset;
  TMemoryStream again(out.Data());
  subset.LoadFromStream(again);
  TMemoryStream trailing(std::string(subset.GetGlyf()->GetGlyphdata()) + std::string("\x02\x01\x00\x00\x07", 5));
  subset.GetGlyf()->LoadGlyphDataFromStream(trailing);
  TMemoryStream written;
  subset.SaveToStream(written);
  return written.Data();
}

TEST(WebFont, GlyphsAddedBehindTheSubsetPassTheSanitizer) {
  const std::string source = InstalledSans();
  if (source.empty() || test::RunProgram({"ots-sanitize", "--version"}).ExitCode == -1) GTEST_SKIP() << "no font or ots";
  TTrueTypeSfntWrapper font;
  TMemoryStream in(SubsetWithTrailingBytes(source));
  font.LoadFromStream(in);
  const int32_t glyphs = font.GetMaxp()->FNumGlyphs;
  const int32_t empty = font.CopyGlyph(glyphs - 1);  // the subset's dropped glyphs are empty
  const int32_t bullet = font.AddGlyph({0, 0, 100, 0, 100, 100, 0, 100}, {true, true, true, true}, 1000);
  font.ValidateTables({});
  TMemoryStream out;
  font.SaveToStream(out);
  const fs::path file = test::ScratchDir("web_font") / "added.ttf";
  WriteFileBytes(UTF8ToString(file.string()), out.Data());
  EXPECT_TRUE(test::OtsAccepts(file));
  test::FreeTypeLibrary freetype;
  const std::string bytes = out.Data();
  FT_Face face = freetype.Open(bytes, 0);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->num_glyphs, glyphs + 2);
  ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(empty), FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->outline.n_contours, 0);
  ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(bullet), FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->outline.n_contours, 1);
  FT_Done_Face(face);
}

TEST(WebFont, TheCharactersAPageShowsReachTheirGlyphs) {
  const std::string source = InstalledSans();
  if (source.empty() || test::RunProgram({"ots-sanitize", "--version"}).ExitCode == -1) GTEST_SKIP() << "no font or ots";
  // The code of "A" shows U+2603 on the page, and the code of "B" a character the program maps to a glyph of its own.
  const std::string web = MakeWebFont(source, {{'A', 0x2603}, {'B', 'x'}});
  ASSERT_FALSE(web.empty());
  const fs::path file = test::ScratchDir("web_font") / "web.ttf";
  WriteFileBytes(UTF8ToString(file.string()), web);
  EXPECT_TRUE(test::OtsAccepts(file));
  test::FreeTypeLibrary freetype;
  FT_Face before = freetype.Open(source, 0), after = freetype.Open(web, 0);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(FT_Get_Char_Index(after, 0x2603), FT_Get_Char_Index(before, 'A'));
  EXPECT_EQ(FT_Get_Char_Index(after, 'x'), FT_Get_Char_Index(before, 'B'));
  EXPECT_EQ(FT_Get_Char_Index(after, 'z'), FT_Get_Char_Index(before, 'z'));
  FT_Done_Face(before);
  FT_Done_Face(after);
  EXPECT_TRUE(MakeWebFont("not a font", {}).empty());
}

}  // namespace
}  // namespace vl
