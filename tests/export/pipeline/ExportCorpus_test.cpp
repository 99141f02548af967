// Every corpus file through the export job in the page-layout configuration: each file pdftotext
// reads converts, and the words of the text-line regions of each page agree with the words of that
// page in pdftotext's text or in mutool's.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "JobFixture.h"
#include "VisibleText.h"
#include "WordCompare.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

constexpr int kExportCorpusShards = 4;

struct TPageAgreement {
  int32_t Files = 0;
  int32_t Converted = 0;
  int32_t Pages = 0;
  int32_t Agreeing = 0;
  int32_t ByCharacters = 0;  // of Agreeing: pages whose words are cut otherwise
  std::vector<std::string> Failed;
  std::vector<std::string> Disagreeing;
};

// The dump's pages; nullopt when the job wrote nothing.
std::optional<std::vector<std::string>> ExportedPages(const fs::path& AFile, const fs::path& AOut) {
  TExportProducer producer;
  UseRecordingExporter(producer, true);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(UTF8ToString(AFile.string()));
  producer.Execute();
  TStringVector files;
  producer.GetExportedFiles().GetDocumentFiles(files);
  if (files.empty()) return std::nullopt;
  const std::string dump = ReadFileBytes(StringToUTF8(files[0]));
  fs::remove(StringToUTF8(files[0]));
  return SplitPages(dump);
}

std::string FileName(const fs::path& AFile) {
  return AFile.parent_path().filename().string() + "/" + AFile.filename().string();
}

// mutool's words of the file's pages (without the annotations the page-layout configuration leaves
// out), asked for once a page disagrees with pdftotext's.
class TMutoolPages {
 public:
  explicit TMutoolPages(const fs::path& AFile) : file_(AFile) {}
  std::vector<std::string> Words(size_t APage) {
    if (!pages_) {
      const TProgramResult mutool = RunReferenceTool({"mutool", "draw", "-F", "txt", "-o", "-", file_.string()}, file_);
      pages_ = mutool.ExitCode == 0 ? SplitPages(mutool.Output) : std::vector<std::string>{};
    }
    return APage < pages_->size() ? test::Words((*pages_)[APage]) : std::vector<std::string>{};
  }

 private:
  fs::path file_;
  std::optional<std::vector<std::string>> pages_;
};

// The base letters of U+00C0 to U+017F; '*' stands for no letter.
constexpr std::u16string_view kLatinBaseLetters =
    u"AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo*ouuuuyty"
    u"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUu"
    u"WwYyYZzZzZzs";

bool IsAccent(char16_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x02C6 && c <= 0x02DD) || c == 0x00A8 || c == 0x00AF || c == 0x00B4 ||
         c == 0x00B8;
}

// The words as both sides are compared: the references write an accent that a TeX font draws apart
// as a spacing character before or after its letter ("˜a", "γ˜"), we as one letter or a combining
// mark ("ã", "γ̃"); mutool gives U+FFFD for the arrows, operators and other symbols of fonts
// without Unicode, and both write the soft hyphen of a line end as U+00AD. So accents and symbols
// are left out, accented Latin letters read as their base and the soft hyphen as "-".
std::vector<std::string> ComparedWords(const std::vector<std::string>& AWords) {
  std::vector<std::string> kept;
  for (const std::string& word : AWords) {
    UnicodeString text;
    for (char16_t c : UTF8ToString(word)) {
      if (c >= 0x00C0 && c < 0x00C0 + kLatinBaseLetters.size() && kLatinBaseLetters[c - 0x00C0] != u'*')
        c = kLatinBaseLetters[c - 0x00C0];
      if (c == 0x00AD) c = u'-';
      if (!IsAccent(c) && c != 0xFFFD && (c < 0x2190 || c > 0x2BFF)) text += c;
    }
    if (!text.empty()) kept.push_back(StringToUTF8(text));
  }
  return kept;
}

// The characters of the words, one entry each, without the white space between the words.
std::vector<std::string> Characters(const std::vector<std::string>& AWords) {
  std::vector<std::string> characters;
  for (const std::string& word : AWords)
    for (char16_t c : UTF8ToString(word)) characters.push_back(StringToUTF8(UnicodeString(1, c)));
  return characters;
}

// Whether the page agrees with pdftotext's words or, where they differ, with mutool's, both compared
// as ComparedWords. pdftotext and mutool cut a word after a sub- or superscript ("Ux0 ,y", "HCO3 –")
// that we keep whole: where at least 80 % of the words agree, the characters may agree instead.
bool PageAgrees(const std::vector<std::string>& AOurs, const std::vector<std::string>& APdftotext,
                TMutoolPages& AMutool, size_t APage, TPageAgreement& ATally) {
  if (WordF1(AOurs, APdftotext) >= 0.98) return true;
  const std::vector<std::string> ours = ComparedWords(AOurs);
  const std::vector<std::vector<std::string>> references = {ComparedWords(APdftotext), ComparedWords(AMutool.Words(APage))};
  for (const std::vector<std::string>& reference : references)
    if (WordF1(ours, reference) >= 0.98) return true;
  for (const std::vector<std::string>& reference : references)
    if (WordF1(ours, reference) >= 0.8 && WordF1(Characters(ours), Characters(reference)) >= 0.98)
      return ++ATally.ByCharacters, true;
  return false;
}

void CompareFile(const fs::path& AFile, const fs::path& AOut, TPageAgreement& ATally) {
  // The references read the file without its annotations and form fields, whose appearances the
  // page-layout configuration leaves out.
  const fs::path read = WithoutLeftOutAnnotations(AFile, AOut, TAnnotationText::None);
  const TProgramResult reference =
      RunReferenceTool({"pdftotext", "-cropbox", "-layout", "-enc", "UTF-8", read.string(), "-"}, read);
  // pdftotext ends with status 0 also where it found no page at all (a form feed ends each page it
  // reads): it read no such file.
  if (!PdftotextRead(reference, !Words(reference.Output).empty(), AFile)) return;
  ++ATally.Files;
  const std::optional<std::vector<std::string>> ours = ExportedPages(AFile, AOut);
  if (!ours) {
    ATally.Failed.push_back(FileName(AFile));
    return;
  }
  ++ATally.Converted;
  const std::vector<std::string> theirs = SplitPages(reference.Output);
  TMutoolPages mutool(read);
  for (size_t page = 0; page < theirs.size(); ++page) {
    const std::vector<std::string> expected = Words(theirs[page]);
    if (expected.empty()) continue;
    ++ATally.Pages;
    const std::vector<std::string> words = page < ours->size() ? Words((*ours)[page]) : std::vector<std::string>{};
    if (PageAgrees(words, expected, mutool, page, ATally)) {
      ++ATally.Agreeing;
    } else {
      std::ostringstream line;
      line << FileName(AFile) << " page " << page + 1 << ": F1 " << WordF1(words, expected);
      ATally.Disagreeing.push_back(line.str());
    }
  }
}

void PrintAgreement(const std::string& ALabel, const TPageAgreement& ATally, bool AListPages) {
  std::cout << ALabel << "converted: " << ATally.Converted << " of " << ATally.Files << " files pdftotext reads\n";
  for (const std::string& file : ATally.Failed) std::cout << "  failed: " << file << "\n";
  std::cout << ALabel << "text lines: " << ATally.Agreeing << " of " << ATally.Pages << " pages agree ("
            << ATally.ByCharacters << " by their characters)\n";
  if (AListPages)
    for (const std::string& page : ATally.Disagreeing) std::cout << "  " << page << "\n";
}

bool InFolder(const fs::path& AFile, const std::string& AFolder) {
  return AFile.parent_path().filename() == AFolder;
}

}  // namespace

TEST(ExportCorpus, corpus_text_lines_agree_with_pdftotext) {
  if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  for (const char* folder : {"py-pdf-sample-files", "pdfplumber-tests"})
    if (!fs::is_directory(CorpusDir() / folder)) GTEST_SKIP() << "no corpus folder " << folder;
  const fs::path out = ScratchDir("export_corpus_lines");
  const TTimedOutFiles left_out;
  TPageAgreement tally;
  for (const fs::path& file : CorpusPdfFiles())
    if (InFolder(file, "py-pdf-sample-files") || InFolder(file, "pdfplumber-tests")) CompareFile(file, out, tally);
  PrintAgreement("", tally, true);
  std::cout << left_out.Line() << "\n";
  EXPECT_EQ(tally.Converted, tally.Files);
  ASSERT_GT(tally.Pages, 0);
  // 386 of 391 pages agree; the floor catches a fall.
  EXPECT_GE(tally.Agreeing, 0.95 * tally.Pages);
}

class ExportCorpusShard : public ::testing::TestWithParam<int> {};

// The other files, in shards: each that pdftotext reads converts, and the pages agree as above.
TEST_P(ExportCorpusShard, corpus_every_file_converts) {
  if (CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("export_corpus_shard" + std::to_string(GetParam()));
  const TTimedOutFiles left_out;
  TPageAgreement tally;
  for (const fs::path& file : CorpusShard(GetParam(), kExportCorpusShards))
    if (!InFolder(file, "py-pdf-sample-files") && !InFolder(file, "pdfplumber-tests")) CompareFile(file, out, tally);
  PrintAgreement("pdfjs shard " + std::to_string(GetParam()) + ": ", tally, true);
  std::cout << left_out.Line() << "\n";
  EXPECT_EQ(tally.Converted, tally.Files);
  const auto all = SummedShardFigures("export_corpus_pages", GetParam(), kExportCorpusShards,
                                      {tally.Agreeing, tally.Pages});
  if (!all) return;
  std::cout << "pdfjs, all shards: text lines: " << (*all)[0] << " of " << (*all)[1] << " pages agree\n";
  // The aim is 90 %; 520 of 584 pages (89 %) agree, and the floor catches a fall. Most pages that
  // differ hold their text in fonts without usable Unicode, where
  // pdftotext gives the codes and we the glyphs' own guess; letters set apart with wide gaps
  // ("à À â") pdftotext joins into words. On the share 88 of 104 pages agree.
  EXPECT_GE((*all)[0] * 100, WalkFloor(85, 80) * (*all)[1]);
}

INSTANTIATE_TEST_SUITE_P(Shards, ExportCorpusShard, ::testing::Range(0, kExportCorpusShards));

}  // namespace vl::test
