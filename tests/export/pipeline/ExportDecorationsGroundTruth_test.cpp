// Underlined and struck-out words of a document set into PDF by LibreOffice, which draws both as
// stroked lines: after the page's preprocessing exactly those words carry the attributes.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "JobFixture.h"
#include "graphic/Graphic.TextList.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

// None is also what the test takes for a word that was not found, so a lost decorated word counts
// as not marked, while a lost plain word goes unnoticed.
enum class TDecoration { None, Underline, StrikeOut };

// Words "p<k>" plain, "u<k>" underlined, "s<k>" struck out, in a few paragraphs.
std::string DecorationsDocument(std::map<std::string, TDecoration>& AWords) {
  const std::string styles =
      "<style:style style:name=\"U\" style:family=\"text\"><style:text-properties "
      "style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
      "style:text-underline-color=\"font-color\"/></style:style>"
      "<style:style style:name=\"S\" style:family=\"text\"><style:text-properties "
      "style:text-line-through-style=\"solid\"/></style:style>";
  std::string body;
  // Runs on across the paragraphs, so the second one starts at 24 and each of the 96 words is a
  // key of its own in AWords.
  int k = 0;
  for (int paragraph = 0; paragraph < 4; ++paragraph) {
    body += "<text:p>";
    for (int w = 0; w < 24; ++w, ++k) {
      // Of each 24 words 1, 6, 11, 16 and 21 are underlined and 3, 10 and 17 struck out, 32
      // decorated words in all. Words 10 and 11 as well as 16 and 17 stand side by side with
      // different lines, so a line assigned one word too far shows. The two conditions first meet
      // at w = 31, beyond the loop.
      const TDecoration kind = w % 5 == 1 ? TDecoration::Underline : w % 7 == 3 ? TDecoration::StrikeOut : TDecoration::None;
      const std::string word = std::string(kind == TDecoration::Underline ? "u" : kind == TDecoration::StrikeOut ? "s" : "p") +
                               std::to_string(k);
      AWords[word] = kind;
      if (kind == TDecoration::None)
        body += word;
      else
        body += "<text:span text:style-name=\"" + std::string(kind == TDecoration::Underline ? "U" : "S") + "\">" + word +
                "</text:span>";
      // The space stays outside the span, so the drawn line ends with its word.
      body += " ";
    }
    body += "</text:p>\n";
  }
  return FodtDocument(body, "0.3cm", styles);
}

TDecoration CharDecoration(const TPdfText& AChar) {
  const TPdfTextAttributes* attributes = AChar.FAttributes.get();
  // Strike-out is asked first: a character with both widths set reads as struck out, and an
  // underlined word would then fail the comparison.
  if (attributes && attributes->FStrikeOutWidth > 0) return TDecoration::StrikeOut;
  if (attributes && attributes->FUnderlineWidth > 0) return TDecoration::Underline;
  return TDecoration::None;
}

// The decorations are attributes of the characters when the page's preprocessing assigns them; a
// word counts as decorated when all its letters and digits are.
void RecordDecorations(TCustomOutputDevice& ADevice, std::map<std::string, TDecoration>& AFound) {
  TGraphicPage& page = ADevice.GetPage();
  TGraphicObjects& objects = *page.GetGraphicObjects();
  if (!objects.PreprocessLists(page.GetOutputFormat(), page.GetDimRect())) return;
  TPdfTextList& chars = *objects.FCharList;
  std::string word;
  TDecoration kind = TDecoration::None;
  double lastRight = 0, lastBaseline = 0;
  // Only the word is reset; kind is set anew by the next word's first character, because word is
  // empty then.
  auto close = [&] {
    if (!word.empty()) AFound[word] = kind;
    word.clear();
  };
  for (int32_t i = 0; i < chars.GetCount(); ++i) {
    const TPdfText& c = *chars.GetText(i);
    const std::string text = StringToUTF8(c.FText);
    // One byte of UTF-8 means one ASCII character, so an entry holding several characters or a
    // non-ASCII one ends the word.
    const bool alnum = text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]));
    const TPdfRect r = const_cast<TPdfText&>(c).GetDimRect();
    // A new line starts further left, which makes the gap negative, so the baseline has to catch
    // that case. On the very first character the word is empty and closing does nothing.
    if (!alnum || std::fabs(c.FBaseLine.Y - lastBaseline) > 0.5 || r.Left - lastRight > 1) close();
    lastRight = r.Right;
    lastBaseline = c.FBaseLine.Y;
    if (!alnum) continue;
    const TDecoration here = CharDecoration(c);
    // Once two characters differ, kind is None and stays None: underlined, plain, underlined gives
    // None at the second character, and the third differs from that again.
    kind = word.empty() || here == kind ? here : TDecoration::None;
    word += text;
  }
  close();
  ADevice.ClearPageObjects();  // analysed here already
}

}  // namespace

class ExportDecorationsGroundTruth : public JobFixture {};

TEST_F(ExportDecorationsGroundTruth, groundtruth_underlined_and_struck_words_carry_their_attribute) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::map<std::string, TDecoration> expected;
  const fs::path pdf = LibreOfficePdf(DecorationsDocument(expected));
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  std::map<std::string, TDecoration> found;
  Configure = [&found](TRecordingExporter& ADevice) {
    ADevice.OnPageEnd = [&found](TRecordingExporter& D) { RecordDecorations(D, found); };
  };
  Add(pdf);
  ASSERT_TRUE(Run());
  int decorated = 0, right = 0, wrongPlain = 0;
  for (const auto& [word, kind] : expected) {
    const auto at = found.find(word);
    const TDecoration got = at == found.end() ? TDecoration::None : at->second;
    if (kind == TDecoration::None) {
      if (got != TDecoration::None) ++wrongPlain;
      continue;
    }
    ++decorated;
    if (got == kind)
      ++right;
    else
      std::printf("  %s: not marked\n", word.c_str());
  }
  std::printf("decorations: %d of %d words\n", right, decorated);
  EXPECT_EQ(right, decorated);
  EXPECT_EQ(wrongPlain, 0);
}

}  // namespace vl::test
