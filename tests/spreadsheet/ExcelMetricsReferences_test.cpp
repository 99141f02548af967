// Text widths of the installed fonts against python3-pil measuring the same font files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ExcelMetrics.h"
#include "Font.Platform.Linux.h"
#include "TestSupport.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Words, digits, kerning pairs and letters beyond ASCII, drawn by a fixed generator.
std::vector<UnicodeString> SampleTexts() {
  const std::u16string alphabet = u"AVTWYLPoeay.,-0123456789 \u00E4\u00E9\u00DFQqgjMmWw\u00C5()%$";
  // The digit and the space are measured alone first; the loop then adds 200 generated texts.
  std::vector<UnicodeString> texts{u"0", u" "};
  // The fixed start value makes each run measure the same texts. The type must stay unsigned with
  // 32 bits, because the generator relies on wrapping around.
  uint32_t state = 12345;
  while (texts.size() < 202) {
    UnicodeString text;
    state = state * 1103515245 + 12345;
    // Takes the upper bits, since the low bits of such a generator repeat after short periods. The
    // length falls between 1 and 24.
    const size_t length = 1 + (state >> 16) % 24;
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245 + 12345;
      text += alphabet[(state >> 16) % alphabet.size()];
    }
    texts.push_back(text);
  }
  return texts;
}

// Hex digits keep spaces and non-ASCII letters of a text from disturbing the tab-separated lines.
// The loop variable must be unsigned: a negative char would be widened to eight digits and cut to
// "ff" by the three-byte buffer.
std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return hex;
}

// One measurement, which is one line of the input file and one line of the reference output. The
// two are matched by position only, so the order must not change in between.
struct TMeasure {
  UnicodeString Name;
  TFontStyles Styles;
  double Points, Dpi;
  UnicodeString Text;
  std::string File;
};

TEST(ExcelMetricsReferences, groundtruth_text_widths_agree_with_pil) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import PIL.ImageFont"}).ExitCode != 0)
    GTEST_SKIP() << "python3-pil absent";
  auto* platform = dynamic_cast<TFontPlatformLinux*>(&FontPlatform());
  ASSERT_NE(platform, nullptr);
  const std::vector<UnicodeString> texts = SampleTexts();
  std::vector<TMeasure> measures;
  const std::pair<const char16_t*, double> fonts[] = {{u"Calibri", 11}, {u"Arial", 10}, {u"Arial", 12}};
  TFontStyles bold, italic;
  bold.Include(TFontStyle::fsBold);
  italic.Include(TFontStyle::fsItalic);
  for (const auto& [name, points] : fonts)
    for (const TFontStyles& styles : {TFontStyles(), bold, italic}) {
      // The same file that our side resolves is handed to the reference, so a difference cannot
      // come from a different choice of font.
      const auto file = platform->FindFontFile(name, styles);
      if (!file) GTEST_SKIP() << "no installed font for " << StringToUTF8(name);
      for (double dpi : {96.0, 144.0})
        for (const UnicodeString& text : texts)
          measures.push_back({name, styles, points, dpi, text, StringToUTF8(file->FileName)});
    }

  const std::filesystem::path input = test::ScratchDir("xls_metrics") / "texts.txt";
  {
    // The surrounding block closes the file, and so writes it out in full, before the reference
    // program opens it.
    std::ofstream out(input);
    for (const TMeasure& m : measures)
      out << m.File << '\t' << m.Points << '\t' << m.Dpi << '\t' << Hex(StringToUTF8(m.Text)) << '\n';
  }
  // At size 2048 the widths come out in font units for a font with 2048 units per em, and scaling
  // happens afterwards. A width of 1038 at 11 points and 96 dpi gives 1038 * 11 * 96 / 72 / 2048,
  // about 7.43 pixels.
  const std::string script =
      "import sys\n"
      "from PIL import ImageFont\n"
      "fonts = {}\n"
      "for line in open(sys.argv[1], encoding='utf-8'):\n"
      "    path, points, dpi, text = line.rstrip('\\n').split('\\t')\n"
      "    if path not in fonts:\n"
      "        fonts[path] = ImageFont.truetype(path, 2048, layout_engine=ImageFont.Layout.BASIC)\n"
      "    width = fonts[path].getlength(bytes.fromhex(text).decode('utf-8'))\n"
      "    print(repr(width * float(points) * float(dpi) / 72 / 2048))\n";
  const test::TProgramResult result =
      test::RunReferenceTool({"/usr/bin/python3", "-c", script, input.string()}, input);
  // The reference applies a kern-table pair at 1/64 of its value (seen on Liberation Sans; Carlito has no
  // kern table), so it is compared with our advances plus our kerning scaled the same way.
  std::istringstream lines(result.Output);
  int agree = 0, agree_as_measured = 0;
  for (const TMeasure& m : measures) {
    // If the output ends early the value stays NAN. Comparisons with NAN are false, so a missing
    // line counts as a disagreement.
    double reference = NAN;
    lines >> reference;
    const TPlatformFont font = TExcelFont::CreateFont(m.Name, m.Styles, m.Points);
    const double ours = font.TextWidth(m.Text, m.Dpi);
    double advances = 0;
    // Measuring each character alone leaves out the pairs, so the whole width less this sum is the
    // kerning.
    for (char16_t c : m.Text) advances += font.TextWidth(std::u16string(1, c), m.Dpi);
    // With advances of 20 and a whole width of 18.72 the kerning is -1.28, of which 1/64 is -0.02,
    // so 19.98 is expected.
    const double expected = advances + (ours - advances) / 64;
    // This count is only printed; the test passes or fails on the scaled comparison below.
    agree_as_measured += std::abs(ours - reference) <= 0.05;
    const bool same = std::abs(expected - reference) <= 0.05;
    agree += same;
    if (!same)
      ADD_FAILURE() << StringToUTF8(m.Name) << " " << m.Points << "pt " << m.Dpi << "dpi \"" << StringToUTF8(m.Text)
                    << "\": " << expected << " vs " << reference;
  }
  std::printf("metrics: %d of %zu agree (%d without the kerning scale)\n", agree, measures.size(), agree_as_measured);
  EXPECT_EQ(agree, static_cast<int>(measures.size()));
}

}  // namespace
