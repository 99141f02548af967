// Words and lines as a reader of the page takes them: mirrored glyphs read in the order they are shown,
// and words set at positions of their own parted where they touch or overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

struct TSvgText {
  double X = 0, Length = 0;
  std::string Text;
};

// The text elements of a drawing in document order.
std::vector<TSvgText> SvgTexts(const std::string& ASvg) {
  static const std::regex element(R"re(<text x="([-0-9.]+)"[^>]*textLength="([-0-9.]+)"[^>]*>([^<]*)<)re");
  std::vector<TSvgText> texts;
  for (auto it = std::sregex_iterator(ASvg.begin(), ASvg.end(), element); it != std::sregex_iterator(); ++it)
    texts.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return texts;
}

std::vector<std::string> SvgWords(const std::string& ASvg) {
  std::string joined;
  for (const TSvgText& text : SvgTexts(ASvg)) joined += text.Text + "\n";
  return Words(joined);
}

class VellicorLineWords : public ProgramFixture {
 protected:
  VellicorLineWords() : ProgramFixture("app_line_words_") {}

  // The page's text in flow and its drawing.
  void Export(const fs::path& APdf) {
    for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
             {"--format", "txt", "--mode", "flow", "--encoding", "utf8"}, {"--format", "svg"}}) {
      const TProgramResult run = RunExport(flags, {APdf.string()});
      ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
    }
  }
};

// A line mirrored by its text matrix, one mirrored by a negative horizontal scaling and one turned and
// mirrored, beside an upright one: each reads as shown, starting at its glyph drawn first, and the
// drawing's line fills the place of the mirrored one.
TEST_F(VellicorLineWords, MirroredLinesReadInTheOrderTheirGlyphsAreShown) {
  const fs::path pdf = Write("mirrored.pdf", HelveticaPdf({"BT /F1 12 Tf 1 0 0 1 72 700 Tm (An upright line) Tj ET\n"
                                                           "BT /F1 12 Tf -1 0 0 1 400 670 Tm "
                                                           "(The mirrored line reads as shown) Tj ET\n"
                                                           "BT /F1 12 Tf -100 Tz 1 0 0 1 400 640 Tm "
                                                           "(Scaled back to front) Tj ET\n"
                                                           "BT /F1 12 Tf 0 -1 -1 0 500 500 Tm "
                                                           "(Turned and mirrored) Tj ET"}));
  Export(pdf);
  const std::string lines =
      "An upright line\nThe mirrored line reads as shown\nScaled back to front\nTurned and mirrored\n";
  EXPECT_EQ(ReadFileBytes(Out / "mirrored.txt"), lines);
  const std::string svg = ReadFileBytes(Out / "mirrored.svg");
  EXPECT_EQ(SvgWords(svg), Words(lines)) << svg;
  // pdftotext's boxes of the glyphs about the mirrored line's baseline, 842 - 670 points down: it ends at
  // its origin, x = 400, and reaches back.
  const std::string boxes = RunProgram({"pdftotext", "-bbox", pdf.string(), "-"}).Output;
  static const std::regex box(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)")re");
  double left = 400, right = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), box); it != std::sregex_iterator(); ++it)
    if (std::stod((*it)[2]) < 172 && std::stod((*it)[4]) > 172) {
      left = std::min(left, std::stod((*it)[1]));
      right = std::max(right, std::stod((*it)[3]));
    }
  ASSERT_NEAR(right, 400, 0.5) << boxes;
  ASSERT_LT(left, 250) << boxes;
  for (const TSvgText& text : SvgTexts(svg))
    if (text.Text == "The mirrored line reads as shown") {
      EXPECT_NEAR(text.X, left, 0.5);
      EXPECT_NEAR(text.X + text.Length, right, 0.5);
    }
}

// Pairs of strings, each set at a position of its own: after a space glyph and set back over the glyph
// before it, or set back beyond the last glyph's origin, the second starts a word (as pdftotext's and
// mutool's words part them); set back exactly over the space, touching, or kerned glyph by glyph, it
// goes on with the word.
TEST_F(VellicorLineWords, StringsSetApartStartWordsWhereTheyTouchOrOverlap) {
  // Helvetica at 10 points: "Hello" 22.78 wide, "9" and the space 5.56 and 2.78, "Bold" 20.01, "Seven"
  // 28.35 with its "n" 5.56, "W" 9.44, "A" and "V" 6.67; the kerning 0.8.
  const fs::path pdf =
      Write("touching.pdf",
            HelveticaPdf({"BT /F1 10 Tf 1 0 0 1 72 700 Tm (Hello ) Tj 1 0 0 1 94 700 Tm (World) Tj ET\n"
                          "BT /F1 10 Tf 1 0 0 1 72 680 Tm (Seven) Tj 1 0 0 1 92 680 Tm (teen) Tj ET\n"
                          "BT /F1 10 Tf 1 0 0 1 72 660 Tm (9 ) Tj 1 0 0 1 77.56 660 Tm (a) Tj ET\n"
                          "BT /F1 10 Tf 1 0 0 1 72 640 Tm (Bold) Tj 1 0 0 1 92.01 640 Tm (er) Tj ET\n"
                          "BT /F1 10 Tf 1 0 0 1 72 620 Tm (W) Tj 1 0 0 1 80.64 620 Tm (A) Tj 1 0 0 1 86.51 620 Tm "
                          "(V) Tj 1 0 0 1 92.38 620 Tm (E) Tj ET"}));
  Export(pdf);
  const std::vector<std::string> words = {"Hello", "World", "Seven", "teen", "9a", "Bolder", "WAVE"};
  EXPECT_EQ(Words(ReadFileBytes(Out / "touching.txt")), words) << ReadFileBytes(Out / "touching.txt");
  const std::string svg = ReadFileBytes(Out / "touching.svg");
  EXPECT_EQ(SvgWords(svg), words) << svg;
}

}  // namespace
}  // namespace vl::test
