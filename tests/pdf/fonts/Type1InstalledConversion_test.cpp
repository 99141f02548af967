// Each installed Type 1 program converted to CFF: no Type 1 charstrings kept, and the CFF reloads
// with the same glyph names and codes and with Type 2 widths equal to the Type 1 widths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "fonts/FontReferences.h"
#include "Font.Type1Embedded.h"
#include "KV_Strings.h"
#include "PDF.Collections.h"
#include "PDF.Stream.h"
#include "fonts/Type1Installed.h"

using namespace vl;

namespace {

// Converts every installed Type 1 font to CFF, loads the written bytes again and compares them
// with the source program: charset size, names, codes, advance widths and, for a sample of glyphs,
// the rendered pixels. FreeType opens both programs and serves as the common measure for widths
// and bitmaps, with glyphs matched by name rather than by index. The work is split over shards by
// stepping through the font list. A separate test writes two known font files as PDF streams and
// checks the section lengths and that the program reads back unchanged.
constexpr int kConversionShards = 4;

// FreeType's unscaled advance of every named glyph.
std::map<std::string, FT_Fixed> FreeTypeAdvances(const test::FreeTypeLibrary& freetype, const std::string& bytes) {
  // Stays empty if FreeType cannot open the bytes. A repeated name keeps its last advance, so the
  // size of the map is the number of distinct names.
  std::map<std::string, FT_Fixed> advances;
  FT_Face face = freetype.Open(bytes, 0);
  if (face == nullptr) return advances;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    char name[128] = {};
    FT_Fixed advance = 0;
    FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name);
    // Without scaling the advance comes in font units, so no pixel size has to be set on the face
    // first.
    FT_Get_Advance(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance);
    advances[name] = advance;
  }
  FT_Done_Face(face);
  return advances;
}

// A bitmap placed relative to the pen origin: left is the column of its first pixel, top the
// height of its first row, with y growing upwards. This lets two bitmaps of different size and
// offset be compared point by point.
struct Type1RenderedGlyph {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const {  // x, y in the glyph's own pixel grid of the pen origin
    // With left 2 and top 5, At(2, 5) reads row 0, column 0 and At(2, 4) reads row 1. A point
    // outside the bitmap counts as blank, so callers may ask for any position.
    const int column = x - left, row = top - y;
    return column >= 0 && column < width && row >= 0 && row < rows ? pixels[static_cast<size_t>(row * width + column)] : 0;
  }
};

Type1RenderedGlyph Type1Render(FT_Face face, FT_UInt index) {
  Type1RenderedGlyph glyph;
  // A glyph that fails to load comes back without pixels, just like a space, and then compares as
  // blank.
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return glyph;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  // Copied row by row because the pitch may be larger than the width; At relies on rows that
  // follow each other without padding.
  for (int r = 0; r < glyph.rows; ++r)
    for (int c = 0; c < glyph.width; ++c) glyph.pixels.push_back(bitmap.buffer[r * bitmap.pitch + c]);
  return glyph;
}

// At most 1 % of the pixels of the two bitmaps' joint box differ by more than a quarter of the range.
bool Type1RendersAlike(const Type1RenderedGlyph& a, const Type1RenderedGlyph& b) {
  // The box encloses both bitmaps, so a shifted or missing glyph shows as differing pixels instead
  // of falling outside the comparison.
  const int box_left = std::min(a.left, b.left), box_right = std::max(a.left + a.width, b.left + b.width);
  const int box_bottom = std::min(a.top - a.rows, b.top - b.rows), box_top = std::max(a.top, b.top);
  int64_t total = 0, differing = 0;
  for (int y = box_top; y > box_bottom; --y)
    for (int x = box_left; x < box_right; ++x) {
      ++total;
      // The uint8_t values are promoted to int before the subtraction, so a darker b gives a
      // negative number and no wraparound.
      if (std::abs(a.At(x, y) - b.At(x, y)) > 64) ++differing;
    }
  // A box of 40 by 50 has 2000 pixels and allows 20 to differ. An empty box gives 0 <= 0, so two
  // blank glyphs are alike.
  return differing * 100 <= total;
}

}  // namespace

class AllInstalledType1Conversion : public ::testing::TestWithParam<int> {};

TEST_P(AllInstalledType1Conversion, ConvertsToCff) {
  const std::vector<test::InstalledType1Font> fonts = test::InstalledType1Fonts();
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 and lmodern are not installed";
  test::FreeTypeLibrary freetype;
  int not_embedable = 0, converted = 0, glyphs = 0, widths_agree = 0, rendered = 0, rendered_alike = 0, inked = 0;
  // Shard 1 of 4 takes fonts 1, 5, 9 and so on, so the shards are disjoint and together cover the
  // list.
  for (size_t k = static_cast<size_t>(GetParam()); k < fonts.size(); k += kConversionShards) {
    if (fonts[k].program.extension() == ".pfb" && fonts[k].urw) continue;  // the same programs as the .t1 files
    const std::string name = fonts[k].program.filename().string();
    TPdfStream file, cff;
    // The file's bytes go in as decoded data and the stream is then marked as decoded, since no
    // filter applies to them.
    file.GetDecodedStream()->Data() = ReadFileBytes(UTF8ToString(fonts[k].program.string()));
    file.SetDecoded(true);
    TType1EmbeddedFont font;
    ASSERT_TRUE(font.ConvertType1FontFile(&file, &cff)) << name;
    ++converted;
    if (!font.GetIsPdfEmbedable()) {
      ++not_embedable;
      ADD_FAILURE() << name << " keeps Type 1 charstrings";
      continue;
    }
    TCffFont reloaded;
    // Read from the written bytes, not from the converter's own objects, so that an error in
    // writing the CFF shows too.
    TMemoryStream data(cff.GetDecodedStream()->Data());
    ASSERT_TRUE(reloaded.LoadFromStream(data)) << name;
    const TCffTopDictData& top = *reloaded.GetTopDictData(0);
    // Widths written as a division are measured by FreeType on both sides.
    const std::map<std::string, FT_Fixed> expected = FreeTypeAdvances(freetype, file.GetDecodedStream()->Data());
    const std::map<std::string, FT_Fixed> written = FreeTypeAdvances(freetype, cff.GetDecodedStream()->Data());
    // A CFF charset has to start with .notdef. A source with 228 distinct names but no .notdef is
    // therefore expected to give 229 entries.
    EXPECT_EQ(top.GetCharsetCount(), static_cast<int32_t>(expected.size()) + (expected.count(".notdef") ? 0 : 1)) << name;
    for (int32_t g = 0; g < top.GetCharsetCount(); ++g) {
      const TCffCharSetEntry& entry = *top.GetCharsetEntry(g);
      const std::string glyph = StringToUTF8(entry.GetCharname());
      const auto width = expected.find(glyph);
      // Passes over a name the source does not have, such as an added .notdef, for which there is
      // no width to compare.
      if (width == expected.end()) continue;
      ++glyphs;
      const auto converted_width = written.find(glyph);
      // The -1 stands for a glyph missing from the written CFF, which then fails as a width
      // difference.
      const FT_Fixed mine = converted_width == written.end() ? -1 : converted_width->second;
      const int32_t code = font.GetCharcode(entry.GetCharname());
      // The same index is used in the converter's charset and in the reloaded one, so the order of
      // the glyphs must survive writing as well. A glyph without a code, reported as negative, is
      // stored with code 0.
      const TCffCharSetEntry& converted_entry = *font.GetCffFont().GetTopDictData(0)->GetCharsetEntry(g);
      EXPECT_EQ(converted_entry.GetCharname(), entry.GetCharname()) << name;
      EXPECT_EQ(converted_entry.FCharCode, code < 0 ? 0 : code) << name << " " << StringToUTF8(entry.GetCharname());
      if (mine == width->second) ++widths_agree;
      else ADD_FAILURE() << name << " " << glyph << " width " << mine << " != " << width->second;
    }
    // Every eighth glyph rendered at 64 px from both programs.
    FT_Face original = freetype.Open(file.GetDecodedStream()->Data(), 0);
    FT_Face cff_face = freetype.Open(cff.GetDecodedStream()->Data(), 0);
    if (original != nullptr && cff_face != nullptr) {
      FT_Set_Pixel_Sizes(original, 0, 64);
      FT_Set_Pixel_Sizes(cff_face, 0, 64);
      // Starts after .notdef and takes glyphs 1, 9, 17 and so on.
      for (FT_Long g = 1; g < cff_face->num_glyphs; g += 8) {
        char glyph_name[128] = {};
        FT_Get_Glyph_Name(cff_face, static_cast<FT_UInt>(g), glyph_name, sizeof glyph_name);
        // The glyph order may differ between the two programs, so the source glyph is looked up by
        // name. A name FreeType does not find gives index 0, and .notdef is rendered in its place.
        const FT_UInt source = FT_Get_Name_Index(original, glyph_name);
        ++rendered;
        const Type1RenderedGlyph expected_glyph = Type1Render(original, source);
        if (!expected_glyph.pixels.empty()) ++inked;
        if (Type1RendersAlike(expected_glyph, Type1Render(cff_face, static_cast<FT_UInt>(g)))) ++rendered_alike;
        else std::printf("  %s %s renders differently\n", name.c_str(), glyph_name);
      }
    }
    if (original != nullptr) FT_Done_Face(original);
    if (cff_face != nullptr) FT_Done_Face(cff_face);
  }
  std::printf("shard %d: %d fonts converted, %d with FIsPdfEmbedable false; Type 2 widths: %d of %d glyphs agree\n",
              GetParam(), converted, not_embedable, widths_agree, glyphs);
  std::printf("shard %d: converted glyphs: %d of %d match (%d drawn)\n", GetParam(), rendered_alike, rendered, inked);
  // Blank glyphs always match each other, so at least half of the sample must have drawn something
  // for the match rate to mean anything.
  EXPECT_GE(inked * 2, rendered);
  EXPECT_GE(rendered_alike * 100, rendered * 99);
}

INSTANTIATE_TEST_SUITE_P(Shards, AllInstalledType1Conversion, ::testing::Range(0, kConversionShards));

namespace {

// Joins the font name, the box, the glyph names with their charstrings and the subroutines in
// stored order, so that one string comparison covers the whole program, including the order of its
// glyphs.
std::string ProgramSummary(const TType1FontProgram& p) {
  std::string out = StringToUTF8(p.FFontName) + StringToUTF8(p.FFontBBox.AsString());
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i)
    out += StringToUTF8(p.FCharstringsDict.GetCharName(i)) + p.FCharstringsDict.GetCharstring(i)->Data();
  for (int32_t i = 0; i < p.FPrivateDict.FSubrs.GetCount(); ++i) out += p.FPrivateDict.FSubrs.GetItem(i)->Data();
  return out;
}

}  // namespace

// A plain test, so it runs once and not once per shard; the instantiated suite of the same name
// carries the prefix "Shards/".
TEST(AllInstalledType1Conversion, SaveToPDFStream) {
  const std::filesystem::path files[] = {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
                                         "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"};
  for (const auto& path : files) {
    // The skip leaves the whole test, so if only the second file is absent, the first has already
    // been checked.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    const std::string bytes = ReadFileBytes(UTF8ToString(path.string()));
    TMemoryStream data(bytes);
    TPdfStream stream;
    TType1EmbeddedFont font;
    ASSERT_TRUE(font.SaveType1FileToPDFStream(data, stream)) << path;
    const std::string written = stream.GetDecodedStream()->Data();
    const int32_t length1 = stream.GetDictionary()->LookupIntegerDef(u"Length1", -1);
    const int32_t length2 = stream.GetDictionary()->LookupIntegerDef(u"Length2", -1);
    EXPECT_EQ(stream.GetDictionary()->LookupIntegerDef(u"Length3", -1), 0);
    EXPECT_NE(stream.GetFilterList()->GetFilterByType(TStreamFilter::sfFlate), nullptr);
    // Clear text and encrypted part together make up all the bytes. With Length3 at 0, nothing is
    // left over for the zeros and cleartomark that usually end a Type 1 file.
    EXPECT_EQ(static_cast<size_t>(length1) + static_cast<size_t>(length2), written.size()) << path;
    // The clear text ends with the five letters and one line end character: for a Length1 of 1000
    // the word sits at 994 to 998.
    EXPECT_EQ(written.substr(static_cast<size_t>(length1) - 6, 5), "eexec") << path;
    // A PFB file starts with the segment marker byte 0x80; here the program text itself has to
    // come first.
    EXPECT_EQ(written[0], '%') << path << ": no segment headers";
    TType1FontProgram again;
    TMemoryStream reread(written);
    ASSERT_TRUE(again.LoadFromStream(reread));
    EXPECT_EQ(ProgramSummary(again), ProgramSummary(font.GetType1FontProgram())) << path;
  }
}
