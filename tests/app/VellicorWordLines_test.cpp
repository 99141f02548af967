// Lines of a Word page as LibreOffice prints them: no line of the flow is printed over another, and
// every word of the source is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "graphic/StextCharReader.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// pdftotext's words of APdf, page by page.
std::vector<std::vector<TToolWord>> PrintedWords(const fs::path& APdf) {
  return ReadPdftotextWords(RunProgram({"pdftotext", "-bbox", APdf.string(), "-"}).Output);
}

// Pairs of words of different lines on one page whose boxes overlap by more than a third of the smaller
// box both ways; words of one line (centres within a third of the height) never count.
std::vector<std::string> WordsPrintedOverEachOther(const std::vector<std::vector<TToolWord>>& APages) {
  std::vector<std::string> pairs;
  for (const std::vector<TToolWord>& words : APages)
    for (size_t i = 0; i < words.size(); ++i)
      for (size_t j = i + 1; j < words.size(); ++j) {
        const TToolWord &a = words[i], &b = words[j];
        const double height = std::min(a.YMax - a.YMin, b.YMax - b.YMin);
        const double width = std::min(a.XMax - a.XMin, b.XMax - b.XMin);
        if (std::abs((a.YMin + a.YMax) - (b.YMin + b.YMax)) / 2 < height / 3) continue;
        const double across = std::min(a.XMax, b.XMax) - std::max(a.XMin, b.XMin);
        const double down = std::min(a.YMax, b.YMax) - std::max(a.YMin, b.YMin);
        if (across > width / 3 && down > height / 3) pairs.push_back(StringToUTF8(a.Text) + " / " + StringToUTF8(b.Text));
      }
  return pairs;
}

// The words of ASource that AShown lacks, by count.
std::vector<std::string> LostWords(const fs::path& ASource, const fs::path& AShown) {
  std::map<UnicodeString, int> shown;
  for (const std::vector<TToolWord>& page : PrintedWords(AShown))
    for (const TToolWord& word : page) ++shown[word.Text];
  std::vector<std::string> lost;
  for (const std::vector<TToolWord>& page : PrintedWords(ASource))
    for (const TToolWord& word : page)
      if (--shown[word.Text] < 0) lost.push_back(StringToUTF8(word.Text));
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
