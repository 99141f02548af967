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
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMonoWidth = 72;

const char* const kStems[] = {"river", "stone", "maple", "cloud", "ember", "quartz", "harbor", "lantern",
                              "meadow", "copper", "violet", "falcon", "timber", "silver", "orchard"};

// Unique words: a letter word and a running number.
struct TWordSource {
  int Number = 1;
  std::string Next() {
    const int n = Number++;
    return kStems[(n * 7) % 15] + std::to_string(n);
  }
  std::string Words(int ACount) {
    std::string text;
    for (int i = 0; i < ACount; ++i) text += (i ? " " : "") + Next();
    return text;
  }
};

std::string XmlPageLayout(const std::string& AColumns) {
  return "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
         "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
         "fo:margin-right=\"2cm\">" +
         AColumns + "</style:page-layout-properties></style:page-layout>";
}

const char* const kMasterPage = "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>";

// The source of one document: its words in reading order, each with the column it stands in (-1
// for full-width text).
struct TSourceDocument {
  std::string Fodt;
  std::vector<std::string> Words;
  std::map<std::string, int> Column;
  std::vector<std::vector<std::string>> MonoLines;  // the monospaced document's lines, as written
  void Add(const std::string& AText, int AColumn) {
    for (const std::string& word : test::Words(AText)) {
      Words.push_back(word);
      Column[word] = AColumn;
    }
  }
};

// Three pages of monospaced lines of at most 72 characters, indented with spaces; every tenth line
// starts at the least indentation and is exactly 72 characters long.
TSourceDocument MonospacedDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int i = 0; i < 180; ++i) {
    const bool full = i % 10 == 0;
    const size_t indent = full ? 0 : static_cast<size_t>((i * 7) % 11 + 1);
    const size_t limit = full ? kMonoWidth : kMonoWidth - static_cast<size_t>((i * 5) % 23);
    std::string line(indent, ' ');
    for (std::string word = source.Next();; word = source.Next()) {
      const std::string next = (line.size() > indent ? " " : "") + word;
      if (line.size() + next.size() > limit) {
        source.Number--;
        break;
      }
      line += next;
    }
    if (full) {  // the last word is lengthened to reach the full width
      const size_t pos = line.find_last_of(' ') + 1;
      const std::string digits = line.substr(line.find_first_of("0123456789", pos));
      line = line.substr(0, line.size() - digits.size()) + std::string(kMonoWidth - line.size(), 'x') + digits;
    }
    doc.MonoLines.push_back(test::Words(line));
    doc.Add(line, -1);
    body += "<text:p text:style-name=\"Mono\">" + (indent ? "<text:s text:c=\"" + std::to_string(indent) + "\"/>" : "") +
            line.substr(indent) + "</text:p>\n";
  }
  const std::string styles =
      XmlPageLayout("") +
      "<style:style style:name=\"Mono\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\"/><style:text-properties fo:font-family=\"'Liberation Mono'\" "
      "style:font-family-generic=\"modern\" style:font-pitch=\"fixed\" fo:font-size=\"10pt\"/></style:style>";
  doc.Fodt = test::FodtDocument(body, "0cm", styles, kMasterPage);
  return doc;
}

TSourceDocument HeadingsDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int h = 0; h < 6; ++h) {
    const std::string heading = source.Words(3);
    doc.Add(heading, -1);
    body += "<text:h text:style-name=\"Heading\" text:outline-level=\"1\">" + heading + "</text:h>\n";
    for (int p = 0; p < 2; ++p) {
      const std::string paragraph = source.Words(60);
      doc.Add(paragraph, -1);
      body += "<text:p>" + paragraph + "</text:p>\n";
    }
  }
  const std::string styles = XmlPageLayout("") +
                             "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:text-properties "
                             "fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>";
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

const char* const kColumnBreakStyle =
    "<style:style style:name=\"ColBreak\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:break-before=\"column\"/></style:style>";

// Four pages of two columns with a 1 cm gutter; a column break starts every column's text.
TSourceDocument TwoColumnPagesDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int column = 0; column < 8; ++column)
    for (int p = 0; p < 2; ++p) {
      const std::string paragraph = source.Words(45);
      doc.Add(paragraph, column);
      body += std::string(p == 0 && column > 0 ? "<text:p text:style-name=\"ColBreak\">" : "<text:p>") + paragraph +
              "</text:p>\n";
    }
  const std::string styles =
      XmlPageLayout("<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>") + kColumnBreakStyle;
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

// A full-width title above a two-column section.
TSourceDocument TitledSectionDocument() {
  TSourceDocument doc;
  TWordSource source;
  const std::string title = source.Words(4);
  doc.Add(title, -1);
  std::string body = "<text:p text:style-name=\"Title\">" + title + "</text:p>\n";
  body += "<text:section text:style-name=\"Cols\" text:name=\"Columns\">\n";
  for (int column = 0; column < 2; ++column)
    for (int p = 0; p < 3; ++p) {
      const std::string paragraph = source.Words(40);
      doc.Add(paragraph, column);
      body += std::string(p == 0 && column > 0 ? "<text:p text:style-name=\"ColBreak\">" : "<text:p>") + paragraph +
              "</text:p>\n";
    }
  body += "</text:section>\n";
  const std::string styles =
      XmlPageLayout("") + kColumnBreakStyle +
      "<style:style style:name=\"Title\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\"/>"
      "</style:style><style:style style:name=\"Cols\" style:family=\"section\"><style:section-properties>"
      "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties></style:style>";
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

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
// words: LibreOffice draws every line left to right, and each reads in the source's order again, the
// Latin parts of the mixed line in their places.
TEST_F(VellicorGroundTruth, groundtruth_right_to_left_lines_in_reading_order) {
  const std::vector<std::string> paragraphs = {"שלום עולם 2024 ספר Linux טוב", "مرحبا بالعالم 365 كتاب Debian جميل",
                                               "The word שלום עולם means peace 42 here"};
  const std::string styles =
      "<style:style style:name=\"R\" style:family=\"paragraph\"><style:paragraph-properties "
      "style:writing-mode=\"rl-tb\" fo:text-align=\"end\"/><style:text-properties "
      "style:font-family-complex=\"'DejaVu Sans'\"/></style:style>";
  std::string body;
  for (size_t i = 0; i < paragraphs.size(); ++i)
    body += std::string(i < 2 ? "<text:p text:style-name=\"R\">" : "<text:p>") + paragraphs[i] + "</text:p>\n";
  const fs::path pdf = LibreOfficePdf(FodtDocument(body, "0.4cm", styles));
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  for (const std::string mode : {"layout", "flow"}) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(Convert(pdf, mode))) {
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
    }
    EXPECT_EQ(lines, paragraphs) << mode;
  }
}

}  // namespace
}  // namespace vl::test
