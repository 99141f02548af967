// Four documents of unique words, set by LibreOffice into PDF and converted by the program: the
// words come back in the source's reading order, in page layout and in text flow, columns one
// after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextGroundTruthDocuments.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string& AText) {
  std::vector<std::string> lines(1);
  for (char c : AText) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  return lines;
}

// A layout page read in two halves, cut at the middle of the widest blank run of character
// columns between the page's leftmost and rightmost non-blank columns.
std::vector<std::string> LayoutHalvesWords(const std::string& APage) {
  const std::vector<std::string> lines = SplitLines(APage);
  size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, line.size());
  std::vector<bool> blank(width, true);
  for (const std::string& line : lines)
    for (size_t c = 0; c < line.size(); ++c)
      if (line[c] != ' ') blank[c] = false;
  size_t first = 0, last = width;
  while (first < width && blank[first]) ++first;
  while (last > first && blank[last - 1]) --last;
  size_t bestStart = 0, bestLength = 0;
  for (size_t c = first; c < last;) {
    if (!blank[c]) {
      ++c;
      continue;
    }
    size_t end = c;
    while (end < last && blank[end]) ++end;
    if (end - c > bestLength) bestStart = c, bestLength = end - c;
    c = end;
  }
  std::vector<std::string> words;
  if (bestLength == 0) return Words(APage);
  const size_t cut = bestStart + bestLength / 2;
  std::string left, right;
  for (const std::string& line : lines) {
    left += line.substr(0, std::min(cut, line.size())) + "\n";
    if (line.size() > cut) right += line.substr(cut) + "\n";
  }
  words = Words(left);
  for (const std::string& word : Words(right)) words.push_back(word);
  return words;
}

double Similarity(const std::vector<std::string>& AOurs, const std::vector<std::string>& ASource) {
  return 1.0 - static_cast<double>(WordEditDistance(AOurs, ASource)) / static_cast<double>(ASource.size());
}

// Indentation of every layout line relative to the least indented line of its page.
std::vector<size_t> RelativeIndents(const std::vector<std::string>& ALines) {
  std::vector<size_t> indents;
  for (const std::string& line : ALines)
    if (line.find_first_not_of(' ') != std::string::npos) indents.push_back(line.find_first_not_of(' '));
  const size_t least = indents.empty() ? 0 : *std::min_element(indents.begin(), indents.end());
  for (size_t& indent : indents) indent -= least;
  return indents;
}

class VellicorGroundTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    Dir = ScratchDir("app_groundtruth");
  }

  std::string Convert(const fs::path& APdf, const std::string& AMode, std::vector<std::string> AExtra = {}) {
    const fs::path out = Dir / (AMode + std::to_string(++Runs));
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--encoding", "utf8", "--mode", AMode,
                                     "-o", out.string()};
    args.insert(args.end(), AExtra.begin(), AExtra.end());
    args.push_back(APdf.string());
    const TProgramResult result = RunProgram(args, true, "/dev/null");
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    const std::string text = ReadFileBytes(out / (APdf.stem().string() + ".txt"));
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
  }

  fs::path Dir;
  int Runs = 0;
};

TEST_F(VellicorGroundTruth, groundtruth_reading_order_in_layout_and_text_flow) {
  const TSourceDocument docs[] = {MonospacedDocument(), HeadingsDocument(), TwoColumnPagesDocument(),
                                  TitledSectionDocument()};
  std::vector<test::TLibreOfficeJob> jobs;
  for (const TSourceDocument& doc : docs) jobs.push_back({doc.Fodt, "fodt", "pdf"});
  const std::vector<fs::path> pdfs = test::LibreOfficeConvertAll(jobs);
  for (const fs::path& pdf : pdfs) ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  int agree = 0, conversions = 0;
  const auto judge = [&](const std::string& AName, const std::vector<std::string>& AOurs, const TSourceDocument& ADoc) {
    const double similarity = Similarity(AOurs, ADoc.Words);
    ++conversions;
    if (similarity >= 0.99) ++agree;
    EXPECT_GE(similarity, 0.99) << AName;
    std::cout << AName << ": similarity " << similarity << " over " << ADoc.Words.size() << " words\n";
  };
  for (size_t d = 0; d < 3; ++d) {
    const std::string text = Convert(pdfs[d], "layout");
    std::vector<std::string> ours;
    for (const std::string& page : SplitPages(text)) {
      const std::vector<std::string> words = d == 2 ? LayoutHalvesWords(page) : Words(page);
      ours.insert(ours.end(), words.begin(), words.end());
    }
    judge("layout " + std::to_string(d + 1), ours, docs[d]);
  }
  for (size_t d = 0; d < 4; ++d) {
    const std::string text = Convert(pdfs[d], "flow");
    judge("text flow " + std::to_string(d + 1), Words(text), docs[d]);
    if (d < 2) continue;
    for (const std::string& line : SplitLines(text)) {
      std::set<int> columns;
      for (const std::string& word : Words(line)) {
        const auto found = docs[d].Column.find(word);
        if (found != docs[d].Column.end() && found->second >= 0) columns.insert(found->second);
      }
      EXPECT_LE(columns.size(), 1u) << "text flow " << d + 1 << " joins two columns in: " << line;
    }
  }
  std::cout << "reading order: " << agree << " of " << conversions << " conversions agree\n";
  EXPECT_EQ(agree, 7);

  // The monospaced lines keep their indentation exactly with one character per column of text.
  const std::string mono = Convert(pdfs[0], "layout", {"--chars-per-row", std::to_string(kMonoWidth)});
  const std::vector<std::string> pages = SplitPages(mono);
  ASSERT_EQ(pages.size(), 3u);
  size_t line = 0;
  for (const std::string& page : pages) {
    std::vector<std::string> lines;
    for (const std::string& written : SplitLines(page)) {
      if (written.find_first_not_of(' ') == std::string::npos) continue;
      lines.push_back(written);
      ASSERT_LT(line, docs[0].MonoLines.size());
      ++line;
    }
    const std::vector<size_t> ours = RelativeIndents(lines);
    // The source lines of this page, in the same count.
    std::vector<std::string> source;
    for (size_t i = line - lines.size(); i < line; ++i) {
      const size_t indent = (i % 10 == 0) ? 0 : (i * 7) % 11 + 1;
      source.push_back(std::string(indent, ' ') + "x");
    }
    EXPECT_EQ(ours, RelativeIndents(source));
  }
}

// Hebrew and Arabic paragraphs, each with a number and a Latin word, and a Latin one with two Hebrew
// words, as LibreOffice prints them: it draws every line left to right.
const std::vector<std::string> kRightToLeftParagraphs = {
    "שלום עולם 2024 ספר Linux טוב", "مرحبا بالعالم 365 كتاب Debian جميل", "The word שלום עולם means peace 42 here"};

fs::path RightToLeftPdf() {
  const std::string styles =
      "<style:style style:name=\"R\" style:family=\"paragraph\"><style:paragraph-properties "
      "style:writing-mode=\"rl-tb\" fo:text-align=\"end\"/><style:text-properties "
      "style:font-family-complex=\"'DejaVu Sans'\"/></style:style>";
  std::string body;
  for (size_t i = 0; i < kRightToLeftParagraphs.size(); ++i)
    body += std::string(i < 2 ? "<text:p text:style-name=\"R\">" : "<text:p>") + kRightToLeftParagraphs[i] +
            "</text:p>\n";
  return LibreOfficePdf(FodtDocument(body, "0.4cm", styles));
}

std::vector<std::string> TrimmedLines(const std::string& AText) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(AText)) {
    const size_t first = line.find_first_not_of(" \f");
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
  }
  return lines;
}

// Each line reads in the source's order again, the Latin parts of the mixed line in their places.
TEST_F(VellicorGroundTruth, groundtruth_right_to_left_lines_in_reading_order) {
  const fs::path pdf = RightToLeftPdf();
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  for (const std::string mode : {"layout", "flow"})
    EXPECT_EQ(TrimmedLines(Convert(pdf, mode)), kRightToLeftParagraphs) << mode;
}

// Arabic presentation forms as their letters (NFKC); Farsi and Arabic yeh, whose medial forms are one
// glyph, count as one.
std::string AsLetters(const std::string& AText) {
  return RunProgram({"/usr/bin/python3", "-c",
                     "import sys,unicodedata\n"
                     "print(unicodedata.normalize('NFKC', sys.argv[1]).replace('\\u06cc', '\\u064a'), end='')",
                     AText})
      .Output;
}

std::vector<std::string> ReadLines(const fs::path& APdf) {
  return TrimmedLines(AsLetters(RunProgram({"timeout", "60", "pdftotext", APdf.string(), "-"}).Output));
}

// Word documents draw the right-to-left words where the page does, each one readable: LibreOffice's
// print of them reads as the source does (a reader that reorders right-to-left letters showed every
// word backwards).
TEST_F(VellicorGroundTruth, groundtruth_right_to_left_words_show_as_drawn_in_word_documents) {
  const fs::path pdf = RightToLeftPdf();
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const std::vector<std::string> source = ReadLines(pdf);
  ASSERT_EQ(source.size(), kRightToLeftParagraphs.size());
  for (const std::string format : {"docx", "rtf"}) {
    const fs::path out = Dir / format;
    ASSERT_EQ(RunProgram({VELLICOR_PROGRAM, "--export", "--format", format, "-o", out.string(), pdf.string()}, true,
                         "/dev/null")
                  .ExitCode,
              0);
    const fs::path shown =
        LibreOfficeConvert(ReadFileBytes(out / (pdf.stem().string() + "." + format)), format, "pdf");
    ASSERT_FALSE(shown.empty()) << format;
    EXPECT_EQ(ReadLines(shown), source) << format;
  }
}

// Spreadsheet cells hold the lines in reading order, as the text export does.
TEST_F(VellicorGroundTruth, groundtruth_right_to_left_cells_in_reading_order) {
  const fs::path pdf = RightToLeftPdf();
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const fs::path out = Dir / "xlsx";
  ASSERT_EQ(RunProgram({VELLICOR_PROGRAM, "--export", "--format", "xlsx", "-o", out.string(), pdf.string()}, true,
                       "/dev/null")
                .ExitCode,
            0);
  const TWorkbookRead book = ReadWorkbook(out / (pdf.stem().string() + ".xlsx"));
  ASSERT_TRUE(book.Opened) << book.Errors;
  std::string cells;
  for (const TSheetCell& cell : book.Cells) cells += cell.Value + "|";
  // The cells keep the Arabic presentation forms the page's glyphs stand for.
  cells = AsLetters(cells);
  for (const std::string& paragraph : kRightToLeftParagraphs)
    EXPECT_NE(cells.find(paragraph), std::string::npos) << paragraph << " in " << cells;
}

}  // namespace
}  // namespace vl::test
