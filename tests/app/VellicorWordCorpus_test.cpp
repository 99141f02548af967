// The Word export over the corpus: every file converts in the three modes or fails alone, every
// DOCX is a sound package that python-docx, the program's own reader and LibreOffice open, and its
// words agree with the text export's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/pipeline/WordCompare.h"
#include "export/word/Word.OutputDevice.h"
#include "export/word/WordFormatOptions.h"
#include "word/Office.Document.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int CorpusWordShards = 8;
const TWordDocumentType kModes[] = {TWordDocumentType::wdtParagraph, TWordDocumentType::wdtTextBox,
                                    TWordDocumentType::wdtTextFlow};

std::string ModeName(TWordDocumentType AMode) {
  return AMode == TWordDocumentType::wdtTextBox ? "textbox" : (AMode == TWordDocumentType::wdtTextFlow ? "flow" : "paragraph");
}

// One job over the files in one mode; the DOCX files written, in the files' order (empty where none).
std::vector<fs::path> RunCorpusWordJob(const std::vector<fs::path>& AFiles, TWordDocumentType AMode, const fs::path& AOut,
                                       size_t& AConverted) {
  RegisterWordOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofWord);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  for (const fs::path& file : AFiles) producer.GetInputFiles().Add(UTF8ToString(file.string()), u"", 0, true);
  TWordFormatOptions options;
  options.FDocumentType = AMode;
  producer.OnSetDeviceOptions = [&options, &producer](TObject*, TCustomOutputDevice& ADevice) {
    return OptionsToDevice(options, producer.GetSettings().ExtractSubset, producer.GetSettings().UseTagInfo,
                           static_cast<TWordOutputDevice&>(ADevice));
  };
  producer.Execute();
  AConverted = 0;
  std::vector<fs::path> written;
  for (size_t i = 0; i < AFiles.size(); ++i) {
    const TDocumentStatus status = producer.GetDocumentStatus().at(i);
    EXPECT_NE(status, TDocumentStatus::dsPending) << "the job stopped early";
    AConverted += status == TDocumentStatus::dsConverted;
    const fs::path docx = AOut / (AFiles[i].stem().string() + ".docx");
    written.push_back(status == TDocumentStatus::dsConverted && fs::exists(docx) ? docx : fs::path());
  }
  return written;
}

// The files python-docx opens, by name.
std::set<std::string> DocxOpenedByPython(const std::vector<fs::path>& AFiles) {
  std::vector<std::string> args = {"timeout", "600", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py"};
  for (const fs::path& file : AFiles) args.push_back(file.string());
  std::istringstream lines(RunProgram(args).Output);
  std::set<std::string> opened;
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("file ", 0) == 0) {
      current = line.substr(5);
      opened.insert(current);
    } else if (line.rfind("error\t", 0) == 0) {
      opened.erase(current);
    }
  }
  return opened;
}

// The package is a sound ZIP whose XML parts are well formed.
bool SoundPackage(const fs::path& AFile, const fs::path& AScratch) {
  if (RunProgram({"timeout", "60", "unzip", "-tq", AFile.string()}).ExitCode != 0) return false;
  fs::remove_all(AScratch);
  if (RunProgram({"timeout", "60", "unzip", "-q", AFile.string(), "-d", AScratch.string()}).ExitCode != 0) return false;
  std::vector<std::string> lint = {"timeout", "60", "xmllint", "--noout"};
  for (const auto& entry : fs::recursive_directory_iterator(AScratch)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".xml" || ext == ".rels") lint.push_back(entry.path().string());
  }
  return RunProgram(lint).ExitCode == 0;
}

bool OwnReaderLoads(const fs::path& AFile) {
  try {
    TWordDocument document;
    document.Open(UTF8ToString(AFile.string()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

class WordCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(WordCorpusShard, EveryFileConvertsInTheThreeModesIntoASoundDocument) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusWordShards);
  std::vector<fs::path> written;
  for (TWordDocumentType mode : kModes) {
    size_t converted = 0;
    const fs::path out = ScratchDir("word_corpus_" + std::to_string(GetParam()) + "_" + ModeName(mode));
    for (const fs::path& docx : RunCorpusWordJob(files, mode, out, converted))
      if (!docx.empty()) written.push_back(docx);
    std::printf("%s, shard %d: converted: %zu of %zu files\n", ModeName(mode).c_str(), GetParam(), converted,
                files.size());
  }
  const std::set<std::string> opened = DocxOpenedByPython(written);
  std::vector<std::string> check = {"timeout", "600", "/usr/bin/python3",
                                    std::string(VELLICOR_SOURCE_DIR) + "/tests/word/opc_package_check.py"};
  for (const fs::path& docx : written) check.push_back(docx.string());
  const TProgramResult packages = RunProgram(check);
  EXPECT_EQ(packages.ExitCode, 0) << packages.Output;
  size_t sound = 0;
  const fs::path scratch = ScratchDir("word_corpus_parts_" + std::to_string(GetParam()));
  for (const fs::path& docx : written) {
    const bool good = SoundPackage(docx, scratch) && opened.count(docx.filename().string()) && OwnReaderLoads(docx);
    sound += good;
    EXPECT_TRUE(good) << docx;
  }
  std::printf("shard %d: docx: %zu of %zu files open\n", GetParam(), sound, written.size());
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, WordCorpusShard, ::testing::Range(0, CorpusWordShards));

std::vector<fs::path> CollectionFiles(const std::vector<std::string>& ACollections) {
  std::vector<fs::path> files;
  for (const fs::path& file : CorpusPdfFiles())
    if (std::find(ACollections.begin(), ACollections.end(), file.parent_path().filename().string()) != ACollections.end())
      files.push_back(file);
  return files;
}

int32_t PdfPageCount(const fs::path& AFile) {
  const std::string info = RunProgram({"timeout", "60", "pdfinfo", AFile.string()}).Output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// LibreOffice takes minutes for a collection's documents: it renders the text-box documents of the
// smaller collection, whose pages must stay the source's.
TEST(WordCorpus, LibreOfficeOpensTheDocumentsAndKeepsTheTextBoxPages) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<fs::path> files = CollectionFiles({"py-pdf-sample-files"});
  size_t rendered = 0, total = 0, kept = 0, textboxes = 0;
  for (TWordDocumentType mode : {TWordDocumentType::wdtTextBox}) {
    size_t converted = 0;
    const std::vector<fs::path> written =
        RunCorpusWordJob(files, mode, ScratchDir("word_corpus_lo_" + ModeName(mode)), converted);
    std::vector<TLibreOfficeJob> jobs;
    std::vector<size_t> sources;
    for (size_t i = 0; i < written.size(); ++i)
      if (!written[i].empty()) {
        jobs.push_back({ReadFileBytes(written[i]), "docx", "pdf"});
        sources.push_back(i);
      }
    const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
    for (size_t k = 0; k < pdfs.size(); ++k) {
      const int32_t pages = pdfs[k].empty() ? -1 : PdfPageCount(pdfs[k]);
      ++total;
      rendered += pages > 0;
      EXPECT_GT(pages, 0) << ModeName(mode) << " " << files[sources[k]];
      if (mode != TWordDocumentType::wdtTextBox) continue;
      ++textboxes;
      kept += pages == PdfPageCount(files[sources[k]]);
    }
  }
  std::printf("LibreOffice: %zu of %zu files open\npages: %zu of %zu files keep their page count\n", rendered, total,
              kept, textboxes);
  EXPECT_EQ(rendered, total);
  EXPECT_GE(kept * 100, textboxes * 95);
  std::printf("%s\n", left_out.Line().c_str());
}

TEST(WordCorpus, WordsAgreeWithTheTextExport) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CollectionFiles({"py-pdf-sample-files", "pdfplumber-tests"});
  const fs::path txt = ScratchDir("word_corpus_words_txt");
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--format", "txt", "--mode", "flow",
                                   "--encoding", "utf8", "--form-fields", "no", "--overwrite", "yes", "-o", txt.string()};
  for (const fs::path& file : files) args.push_back(file.string());
  RunProgram(args);
  size_t converted = 0;
  const std::vector<fs::path> written =
      RunCorpusWordJob(files, TWordDocumentType::wdtParagraph, ScratchDir("word_corpus_words_docx"), converted);
  std::vector<fs::path> docx;
  for (const fs::path& file : written)
    if (!file.empty()) docx.push_back(file);
  std::vector<std::string> read = {"timeout", "600", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py"};
  for (const fs::path& file : docx) read.push_back(file.string());
  std::map<std::string, std::string> texts;
  std::istringstream lines(RunProgram(read).Output);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("file ", 0) == 0) current = fs::path(line.substr(5)).stem().string();
    for (const char* kind : {"body\t", "box\t", "path\t"})
      if (line.rfind(kind, 0) == 0) texts[current] += line.substr(std::string(kind).size()) + "\n";
  }
  size_t agree = 0, compared = 0, poppler = 0;
  std::string others;
  for (const fs::path& file : files) {
    std::string reference = ReadFileBytes(txt / (file.stem().string() + ".txt"));
    if (reference.rfind("\xEF\xBB\xBF", 0) == 0) reference.erase(0, 3);
    if (Words(reference).empty()) continue;
    ++compared;
    std::string text = texts[file.stem().string()];
    for (const char* escaped : {"\\t", "\\n"})
      for (size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped)) text.replace(at, 2, " ");
    const double f1 = WordF1(Words(text), Words(reference));
    if (f1 >= 0.98)
      ++agree;
    else
      others += "  " + file.filename().string() + ": F1 " + std::to_string(f1) + "\n";
    const TProgramResult pdftotext =
        RunReferenceTool({"pdftotext", "-cropbox", "-enc", "UTF-8", file.string(), "-"}, file);
    poppler += WordF1(Words(pdftotext.Output), Words(reference)) >= 0.98;
  }
  std::printf("words: %zu of %zu files agree (pdftotext: %zu)\n%s", agree, compared, poppler, others.c_str());
  EXPECT_GE(agree * 10, compared * 9);
  std::printf("%s\n", left_out.Line().c_str());
}

}  // namespace
}  // namespace vl::test
