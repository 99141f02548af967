// Lines of a Word page as LibreOffice prints them: no line of the flow is printed over another, and
// every word of the source is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

struct TPrintedWord {
  std::string Text;
  int Page = 0;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

std::vector<TPrintedWord> PrintedWords(const fs::path& APdf) {
  const TProgramResult boxes = RunProgram({"pdftotext", "-bbox", APdf.string(), "-"});
  static const std::regex item(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<TPrintedWord> words;
  int page = 0;
  for (auto it = std::sregex_iterator(boxes.Output.begin(), boxes.Output.end(), item); it != std::sregex_iterator(); ++it)
    if (!(*it)[1].matched)
      ++page;
    else
      words.push_back({(*it)[5], page, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// Pairs of words of different lines on one page whose boxes overlap by more than a third of the smaller box both
// ways; words of one line (centres within a third of the height) never count.
std::vector<std::string> WordsPrintedOverEachOther(const std::vector<TPrintedWord>& AWords) {
  std::vector<std::string> pairs;
  for (size_t i = 0; i < AWords.size(); ++i)
    for (size_t j = i + 1; j < AWords.size(); ++j) {
      const TPrintedWord &a = AWords[i], &b = AWords[j];
      if (a.Page != b.Page) continue;
      const double height = std::min(a.Bottom - a.Top, b.Bottom - b.Top);
      const double width = std::min(a.Right - a.Left, b.Right - b.Left);
      if (std::abs((a.Top + a.Bottom) - (b.Top + b.Bottom)) / 2 < height / 3) continue;
      const double across = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
      const double down = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
      if (across > width / 3 && down > height / 3) pairs.push_back(a.Text + " / " + b.Text);
    }
  return pairs;
}

// The words of APdf that AShown lacks, by count.
std::vector<std::string> LostWords(const fs::path& ASource, const fs::path& AShown) {
  std::map<std::string, int> shown;
  for (const TPrintedWord& word : PrintedWords(AShown)) ++shown[word.Text];
  std::vector<std::string> lost;
  for (const TPrintedWord& word : PrintedWords(ASource))
    if (--shown[word.Text] < 0) lost.push_back(word.Text);
  return lost;
}

// Two columns of 10 pt lines 11.7 pt apart, the right one a third of a line lower, with bullets set in
// 12 pt: a bullet's taller box within the pitch leaves its line in the flow.
std::string BulletColumnsPage() {
  static const std::vector<std::string> words = {
      "income", "tax", "withholding", "tables", "are", "not", "adjusted", "for", "the", "credit", "there", "is",
      "no", "longer", "an", "optional", "additional", "amount", "procedure", "wages", "of", "nonresident",
      "aliens", "has", "been", "modified", "and", "included"};
  std::string content;
  const auto column = [&](double ALeft, double ATop, size_t AFirst, const std::vector<int>& ABullets) {
    for (int row = 0; row < 22; ++row) {
      std::string text;
      for (size_t k = 0; k < 6; ++k) text += (k ? " " : "") + words[(AFirst + 5 * row + k) % words.size()];
      const std::string y = std::to_string(ATop - 11.7 * row);
      if (std::find(ABullets.begin(), ABullets.end(), row) != ABullets.end())
        content += "BT /F1 12 Tf " + std::to_string(ALeft) + " " + y + " Td (\\225) Tj /F1 10 Tf 9 0 Td (" + text +
                   ") Tj ET\n";
      else
        content += "BT /F1 10 Tf " + std::to_string(ALeft + 9) + " " + y + " Td (" + text + ") Tj ET\n";
    }
  };
  column(42, 760, 0, {3, 6, 9});
  column(318, 763.3, 7, {4, 12});
  return HelveticaPdf({content});
}

class VellicorWordLines : public ProgramFixture {
 protected:
  VellicorWordLines() : ProgramFixture("word_lines_") {}
};

// The generated page and, where the corpus has it, a notice whose bullets (12 pt in 10 pt lines) share a
// region with the column beside them, shown in one LibreOffice batch.
TEST_F(VellicorWordLines, BulletLinesOfTwoColumnsAreNotPrintedOverTheirNeighbours) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  std::vector<fs::path> sources = {Write("bullets.pdf", BulletColumnsPage())};
  const fs::path notice = CorpusDir() / ".." / "tables" / "tabula-java" / "src_test_resources_technology_tabula_us-007.pdf";
  if (!CorpusDir().empty() && fs::exists(notice)) sources.push_back(CopyIn(notice, "notice.pdf"));
  std::vector<std::string> args = {"--format", "docx"};
  std::vector<TLibreOfficeJob> jobs;
  for (const fs::path& source : sources) args.push_back(source.string());
  ASSERT_EQ(RunExport({"--overwrite", "yes"}, args).ExitCode, 0);
  for (const fs::path& source : sources)
    jobs.push_back({ReadFileBytes(Out / source.filename().replace_extension(".docx")), "docx", "pdf"});
  const std::vector<fs::path> shown = LibreOfficeConvertAll(jobs);
  for (size_t i = 0; i < sources.size(); ++i) {
    ASSERT_FALSE(shown[i].empty()) << sources[i];
    EXPECT_EQ(WordsPrintedOverEachOther(PrintedWords(shown[i])), std::vector<std::string>{}) << sources[i];
    EXPECT_EQ(LostWords(sources[i], shown[i]), std::vector<std::string>{}) << sources[i];
  }
}

}  // namespace
}  // namespace vl::test
