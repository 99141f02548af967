// Every corpus file through the export job in the page-layout configuration; the words of the
// text-line regions of each page against pdftotext's words of that page.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "JobFixture.h"
#include "WordCompare.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

constexpr int kExportCorpusShards = 4;

struct TPageAgreement {
  int32_t Pages = 0;
  int32_t Agreeing = 0;
  std::vector<std::string> Disagreeing;
};

// The dump's pages; an empty vector when the job wrote nothing.
std::vector<std::string> ExportedPages(const fs::path& AFile, const fs::path& AOut) {
  TExportProducer producer;
  UseRecordingExporter(producer, true);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()));
  producer.Execute();
  TStringVector files;
  producer.GetExportedFiles().GetDocumentFiles(files);
  if (files.empty()) return {};
  const std::string dump = ReadFileBytes(StringToUTF8(files[0]));
  fs::remove(StringToUTF8(files[0]));
  return SplitPages(dump);
}

void CompareFile(const fs::path& AFile, const fs::path& AOut, TPageAgreement& ATally) {
  const std::vector<std::string> ours = ExportedPages(AFile, AOut);
  const TProgramResult reference =
      RunReferenceTool({"pdftotext", "-cropbox", "-layout", "-enc", "UTF-8", AFile.string(), "-"}, AFile);
  if (reference.ExitCode != 0) return;
  const std::vector<std::string> theirs = SplitPages(reference.Output);
  for (size_t page = 0; page < theirs.size(); ++page) {
    const std::vector<std::string> expected = Words(theirs[page]);
    if (expected.empty()) continue;
    ++ATally.Pages;
    const double f1 = WordF1(page < ours.size() ? Words(ours[page]) : std::vector<std::string>{}, expected);
    if (f1 >= 0.98) {
      ++ATally.Agreeing;
    } else {
      std::ostringstream line;
      line << AFile.parent_path().filename().string() << "/" << AFile.filename().string() << " page " << page + 1
           << ": F1 " << f1;
      ATally.Disagreeing.push_back(line.str());
    }
  }
}

void PrintAgreement(const std::string& ALabel, const TPageAgreement& ATally, bool AListPages) {
  std::cout << ALabel << "text lines: " << ATally.Agreeing << " of " << ATally.Pages << " pages agree\n";
  if (AListPages)
    for (const std::string& page : ATally.Disagreeing) std::cout << "  " << page << "\n";
}

bool InFolder(const fs::path& AFile, const std::string& AFolder) {
  return AFile.parent_path().filename() == AFolder;
}

}  // namespace

TEST(ExportCorpus, corpus_text_lines_agree_with_pdftotext) {
  if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("export_corpus_lines");
  TPageAgreement tally;
  for (const fs::path& file : CorpusPdfFiles())
    if (InFolder(file, "py-pdf-sample-files") || InFolder(file, "pdfplumber-tests")) CompareFile(file, out, tally);
  PrintAgreement("", tally, true);
  ASSERT_GT(tally.Pages, 0);
  // The aim is 90 %. pdftotext breaks words after TeX sub- and superscripts ("dX (x1 , x2 )") and
  // between CJK and Latin text, which holds the figure near 63 %; this floor catches a fall below that.
  EXPECT_GE(tally.Agreeing, 0.55 * tally.Pages);
}

class ExportCorpusShard : public ::testing::TestWithParam<int> {};

// The other files convert without a crash, hang or sanitizer report; pdfjs's figure is printed only.
TEST_P(ExportCorpusShard, corpus_every_file_converts) {
  if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("export_corpus_shard" + std::to_string(GetParam()));
  TPageAgreement tally;
  for (const fs::path& file : CorpusShard(GetParam(), kExportCorpusShards))
    if (!InFolder(file, "py-pdf-sample-files") && !InFolder(file, "pdfplumber-tests")) CompareFile(file, out, tally);
  PrintAgreement("pdfjs shard " + std::to_string(GetParam()) + ": ", tally, false);
}

INSTANTIATE_TEST_SUITE_P(Shards, ExportCorpusShard, ::testing::Range(0, kExportCorpusShards));

}  // namespace vl::test
