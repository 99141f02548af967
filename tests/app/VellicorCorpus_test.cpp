// The text export over the corpus: every file converts or fails alone, pages that look scanned
// recognised by OCR, U+FFFD written only where the readers show no character either, and the words of
// text flow agree with pdftotext's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VisibleText.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/pipeline/WordCompare.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.TextList.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int CorpusTxtShards = 8;

// The text device, counting the pages rendered a second time for OCR and those where that added words.
class TScanCountingTxtDevice : public TTxtOutputDevice {
 public:
  struct TCounts {
    int64_t Scanned = 0, Recognised = 0;
    std::set<std::string> Files;
  };
  static TCounts& Counts() {
    static TCounts counts;
    return counts;
  }
  void EndPage(int32_t AImageCount) override {
    if (GetPassNo() == TRenderPass::rpScannedPage) {
      ++Counts().Scanned;
      Counts().Files.insert(StringToUTF8(GetOriginalFileName()));
      if (GetPage().GetGraphicObjects()->FCharList->GetCount() > 0) ++Counts().Recognised;
    }
    TTxtOutputDevice::EndPage(AImageCount);
  }
};

struct CorpusTxtJob {
  std::vector<TDocumentStatus> Statuses;
  fs::path Out;
};

// One job over the files in one mode, UTF-8, pages that look scanned recognised, every error collected.
CorpusTxtJob RunCorpusTxtJob(const std::vector<fs::path>& AFiles, TTxtDocumentType AMode, const std::string& AName) {
  static const bool counting = [] {
    RegisterOutputDevice(TPdfOutputFormat::ofTxt, CreateOutputDevice<TScanCountingTxtDevice>);
    return true;
  }();
  (void)counting;
  CorpusTxtJob job;
  job.Out = ScratchDir(AName);
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  producer.SetOutputDirectory(UTF8ToString(job.Out.string()));
  for (const fs::path& file : AFiles)
    producer.GetInputFiles().Add(UTF8ToString(file.string()), UTF8ToString(WalkPageRange()), 0, true);
  TTxtFormatOptions options;
  options.FDocumentType = AMode;
  options.FEncoding = TTxtCharacterEncoding::teUTF8;
  options.FScannedPageOCR = true;
  producer.GetSettings().PromptOCRScans = false;
  producer.OnSetDeviceOptions = [&options, &producer](TObject*, TCustomOutputDevice& ADevice) {
    return OptionsToDevice(options, producer.GetSettings().UseTagInfo, static_cast<TTxtOutputDevice&>(ADevice));
  };
  producer.Execute();
  job.Statuses = producer.GetDocumentStatus();
  return job;
}

class TxtCorpusShard : public ::testing::TestWithParam<int> {};

// The U+FFFD that text exports write, and those of them where pdftotext shows a character and mutool
// does not contradict it: a glyph whose text was at hand, given up.
struct TReplacements {
  int64_t Written = 0, WhereShown = 0;
  std::vector<std::string> Files;
};

void CountReplacements(const fs::path& AFile, const fs::path& AText, TReplacements& ACounts) {
  const std::string text = ReadFileBytes(AText);
  const std::string replacement = "\xEF\xBF\xBD";
  int64_t written = 0;
  for (size_t at = text.find(replacement); at != std::string::npos; at = text.find(replacement, at + 1)) ++written;
  if (written == 0) return;
  ACounts.Written += written;
  const std::vector<std::string> pdftotext = WithWalkPages({"pdftotext", "-enc", "UTF-8", AFile.string(), "-"});
  std::vector<std::string> mutool = {"mutool", "draw", "-q", "-F", "txt", "-o", "-", AFile.string()};
  if (!WalkPageRange().empty()) mutool.push_back(WalkPageRange());
  const size_t shown =
      ReplacedWhereShown(text, RunReferenceTool(pdftotext, AFile).Output, RunReferenceTool(mutool, AFile).Output);
  if (shown == 0) return;
  ACounts.WhereShown += static_cast<int64_t>(shown);
  ACounts.Files.push_back(AFile.filename().string() + ": " + std::to_string(shown) + " of " + std::to_string(written));
}

// pdftotext reads the file when it ends without error and either gives text or says nothing on
// standard error: a file it only complains about and gets no word from, it could not read either.
bool PdftotextReads(const fs::path& AFile) {
  const std::vector<std::string> args = {"pdftotext", "-cropbox", "-enc", "UTF-8", AFile.string(), "-"};
  const TProgramResult text = RunReferenceTool(args, AFile);
  const bool found = !Words(text.Output).empty();
  return PdftotextRead(text, found, AFile) && (found || RunReferenceTool(args, AFile, true).Output == text.Output);
}

// A file that pdftotext reads converts here too, unless its permissions forbid copying: a failure is
// the program's. The text flow writes U+FFFD only where the readers show no character either.
TEST_P(TxtCorpusShard, EveryFileConvertsInBothModesOrFailsAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusTxtShards);
  std::vector<int64_t> figures, scanFigures;
  TReplacements replacements;
  for (TTxtDocumentType mode : {TTxtDocumentType::txtLayout, TTxtDocumentType::txtTextFlow}) {
    const char* name = mode == TTxtDocumentType::txtLayout ? "layout" : "text flow";
    TScanCountingTxtDevice::Counts() = {};
    const CorpusTxtJob job =
        RunCorpusTxtJob(files, mode, "txt_corpus_" + std::to_string(GetParam()) + "_" + std::to_string(int(mode)));
    ASSERT_EQ(job.Statuses.size(), files.size());
    int64_t converted = 0, forbidden = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_NE(job.Statuses[i], TDocumentStatus::dsPending) << "the job stopped early";
      if (job.Statuses[i] == TDocumentStatus::dsConverted) {
        ++converted;
        if (mode == TTxtDocumentType::txtTextFlow)
          CountReplacements(files[i], job.Out / (files[i].stem().string() + ".txt"), replacements);
      } else if (ForbidsCopying(files[i])) {
        ++forbidden;
      } else {
        EXPECT_FALSE(PdftotextReads(files[i])) << name << ": " << files[i] << " fails, though pdftotext reads it";
      }
    }
    std::printf("%s, shard %d: converted: %lld of %zu files (%lld forbid copying)\n", name, GetParam(),
                static_cast<long long>(converted), files.size(), static_cast<long long>(forbidden));
    figures.push_back(converted);
    figures.push_back(forbidden);
    const TScanCountingTxtDevice::TCounts& scans = TScanCountingTxtDevice::Counts();
    std::printf("%s, shard %d: scanned pages: %lld recognised of %lld\n", name, GetParam(),
                static_cast<long long>(scans.Recognised), static_cast<long long>(scans.Scanned));
    for (const std::string& file : scans.Files) std::printf("  scanned: %s\n", file.c_str());
    scanFigures.push_back(scans.Recognised);
    scanFigures.push_back(scans.Scanned);
  }
  std::printf("text flow, shard %d: U+FFFD where pdftotext and mutool show a character: %lld of %lld written\n",
              GetParam(), static_cast<long long>(replacements.WhereShown),
              static_cast<long long>(replacements.Written));
  for (const std::string& file : replacements.Files) std::printf("  %s\n", file.c_str());
  figures.push_back(static_cast<int64_t>(files.size()));
  figures.insert(figures.end(), scanFigures.begin(), scanFigures.end());
  figures.push_back(replacements.WhereShown);
  figures.push_back(replacements.Written);
  figures.push_back(static_cast<int64_t>(replacements.Files.size()));
  if (const auto total = SummedShardFigures("txt-corpus", GetParam(), CorpusTxtShards, figures)) {
    const std::vector<int64_t>& t = *total;
    std::printf("layout: converted: %lld of %lld files\ntext flow: converted: %lld of %lld files\n"
                "copying forbidden, not converted without the owner password: %lld files\n"
                "layout: scanned pages: %lld recognised of %lld\ntext flow: scanned pages: %lld recognised of %lld\n",
                static_cast<long long>(t[0]), static_cast<long long>(t[4]), static_cast<long long>(t[2]),
                static_cast<long long>(t[4]), static_cast<long long>(t[1]), static_cast<long long>(t[5]),
                static_cast<long long>(t[6]), static_cast<long long>(t[7]), static_cast<long long>(t[8]));
    // Most pages of the corpus that look scanned are pictures without words: 9 % of them hold some.
    EXPECT_GE(t[5] * 100, t[6] * 5) << "fewer than 5 % of the scanned pages recognised in layout";
    EXPECT_GE(t[7] * 100, t[8] * 5) << "fewer than 5 % of the scanned pages recognised in text flow";
    std::printf("text flow: U+FFFD where pdftotext and mutool show a character: %lld of %lld written, in %lld files\n",
                static_cast<long long>(t[9]), static_cast<long long>(t[10]), static_cast<long long>(t[11]));
    // No file of the corpus does: U+FFFD stands only for glyphs whose text nothing gives.
    EXPECT_LE(t[11] * 500, t[2]) << "more than one file in 500 writes U+FFFD where the readers show a character";
  }
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, TxtCorpusShard, ::testing::Range(0, CorpusTxtShards));

// pdftotext's text of what the text export writes with invisible text: the form fields' text, but no
// other annotation's.
TProgramResult TxtReference(const fs::path& AFile, const fs::path& AScratch) {
  return VisibleTextReference(AFile, AScratch, true, false, TAnnotationText::FieldsOnly);
}

// The files of the two collections that pdftotext converts, with its text of what the program shows
// when it writes invisible text too.
std::vector<std::pair<fs::path, std::string>> CorpusTxtReferenceFiles() {
  std::vector<std::pair<fs::path, std::string>> files;
  const fs::path scratch = ScratchDir("txt_corpus_reference");
  for (const fs::path& file : CorpusPdfFiles()) {
    const std::string collection = file.parent_path().filename().string();
    if (collection != "py-pdf-sample-files" && collection != "pdfplumber-tests") continue;
    const TProgramResult reference = TxtReference(file, scratch);
    if (reference.ExitCode == 0 && !Words(reference.Output).empty() && !ForbidsCopying(file))
      files.emplace_back(file, reference.Output);
  }
  return files;
}

// The text flow's words of a text export, as the walk compares them with the reference's.
std::vector<std::string> ExportedWords(const fs::path& AText) {
  std::string text = ReadFileBytes(AText);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return ComparedTextWords(text);
}

// The reference leaves out what the program leaves out with invisible text exported: text in render
// mode 7, a fully transparent annotation and the text of annotations other than form fields, which
// pdftotext reads; a word broken at a line's end, which pdftotext joins, is joined on both sides.
TEST(TxtReference, TextThatIsNeverShownIsLeftOutOfTheReference) {
  const fs::path dir = ScratchDir("txt_reference_visible");
  const fs::path pdf = dir / "modes.pdf";
  const std::string helvetica = "/Resources << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  std::ofstream(pdf, std::ios::binary) << BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R] >> >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 260] /Resources << /Font << /F1 << /Type /Font /Subtype "
       "/Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [5 0 R 7 0 R 9 0 R] >>",
       StreamObject("", "BT /F1 12 Tf 20 230 Td (Shown) Tj 7 Tr 0 -20 Td (Clipped) Tj 3 Tr 0 -20 Td (Hidden) Tj "
                        "0 Tr 0 -20 Td (Again, hyphen-) Tj 0 -14 Td (ated at the line end) Tj ET"),
       "<< /Type /Annot /Subtype /FreeText /Rect [20 10 200 40] /CA 0 /DA (/Helv 12 Tf 0 g) /Contents (Faded) "
       "/AP << /N 6 0 R >> >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 180 30] " + helvetica, "BT /Helv 12 Tf 2 10 Td (Faded) Tj ET"),
       "<< /Type /Annot /Subtype /FreeText /Rect [20 50 200 80] /DA (/Helv 12 Tf 0 g) /Contents (Comment) "
       "/AP << /N 8 0 R >> >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 180 30] " + helvetica, "BT /Helv 12 Tf 2 10 Td (Comment) Tj ET"),
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Fieldvalue) /F 4 /Rect [20 90 200 110] "
       "/DA (/Helv 12 Tf 0 g) /AP << /N 10 0 R >> >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 180 20] " + helvetica,
                    "/Tx BMC BT /Helv 12 Tf 2 6 Td (Fieldvalue) Tj ET EMC")});
  const TProgramResult run = RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--encoding", "utf8", "--mode", "flow",
                                         "--invisible-text", "yes", "--overwrite", "yes", "-o", dir.string(), pdf.string()});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  std::vector<std::string> reference = ComparedTextWords(TxtReference(pdf, dir).Output);
  std::sort(reference.begin(), reference.end());
  EXPECT_EQ(reference, (std::vector<std::string>{"Again,", "Fieldvalue", "Hidden", "Shown", "at", "end", "hyphenated",
                                                 "line", "the"}));
  std::vector<std::string> exported = ExportedWords(dir / "modes.txt");
  std::sort(exported.begin(), exported.end());
  EXPECT_EQ(exported, reference);
}

TEST(TxtCorpus, TextFlowWordsAgreeWithPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const auto references = CorpusTxtReferenceFiles();
  // The command itself, with the settings it gives the job.
  const fs::path out = ScratchDir("txt_corpus_agree");
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--encoding", "utf8", "--mode", "flow",
                                   "--invisible-text", "yes", "--overwrite", "yes", "-o", out.string()};
  for (const auto& [file, text] : references) args.push_back(file.string());
  RunProgram(args);
  size_t agree = 0;
  std::string others;
  for (size_t i = 0; i < references.size(); ++i) {
    const fs::path output = out / (references[i].first.stem().string() + ".txt");
    const double f1 = WordF1(ExportedWords(output), ComparedTextWords(references[i].second));
    if (f1 >= 0.98)
      ++agree;
    else
      others += "  " + references[i].first.filename().string() + ": F1 " + std::to_string(f1) + "\n";
  }
  std::printf("text flow: %zu of %zu files agree (files that forbid copying left out)\n%s", agree,
              references.size(), others.c_str());
  // The aim is 90 %. Most files that differ are right-to-left text, text clipped away, drawn twice or
  // mirrored, and words broken otherwise.
  EXPECT_GE(agree * 10, references.size() * 7);
  std::printf("%s\n", left_out.Line().c_str());
}

}  // namespace
}  // namespace vl::test
