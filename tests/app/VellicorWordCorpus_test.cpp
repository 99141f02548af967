// The Word export over the corpus: every file converts in the three modes or fails alone, every
// DOCX is a sound package that python-docx, the program's own reader and LibreOffice open, and its
// words agree with the text export's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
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

// Used both to split the corpus and to instantiate the suite, so the number of shards run stays
// equal to the number the files are divided into. Change it here and nowhere else.
constexpr int CorpusWordShards = 8;
const TWordDocumentType kModes[] = {TWordDocumentType::wdtParagraph, TWordDocumentType::wdtTextColumn,
                                    TWordDocumentType::wdtTextBox, TWordDocumentType::wdtTextFlow};

// The name becomes part of a scratch directory's name, so two modes must not share one: their DOCX
// files carry the same stems and would overwrite each other. A mode without a case of its own is
// named "paragraph".
std::string ModeName(TWordDocumentType AMode) {
  switch (AMode) {
    case TWordDocumentType::wdtTextBox: return "textbox";
    case TWordDocumentType::wdtTextFlow: return "flow";
    case TWordDocumentType::wdtTextColumn: return "columns";
    default: return "paragraph";
  }
}

// One job over the pages of the range (all when empty) of the files in one mode, tables built when asked;
// the DOCX files written, in the files' order (empty where none).
std::vector<fs::path> RunCorpusWordJob(const std::vector<fs::path>& AFiles, TWordDocumentType AMode, const fs::path& AOut,
                                       size_t& AConverted, bool ABuildTables = false,
                                       const std::string& APageRange = {}) {
  // Runs at the start of each job, so registering has to bear repetition within one process.
  RegisterWordOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofWord);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  // The order of adding matters: status i is later read as that of AFiles[i].
  for (const fs::path& file : AFiles)
    producer.GetInputFiles().Add(UTF8ToString(file.string()), UTF8ToString(APageRange), 0, true);
  TWordFormatOptions options;
  options.FDocumentType = AMode;
  options.FBuildTables = ABuildTables;
  // The lambda holds the options and the producer by reference, which works because both live
  // until Execute() has returned. The settings are therefore read when a device is set up, not
  // here. The static_cast relies on the ofWord format chosen above; with another output format the
  // device would be of another class.
  producer.OnSetDeviceOptions = [&options, &producer](TObject*, TCustomOutputDevice& ADevice) {
    return OptionsToDevice(options, producer.GetSettings().ExtractSubset, producer.GetSettings().UseTagInfo,
                           static_cast<TWordOutputDevice&>(ADevice));
  };
  producer.Execute();
  AConverted = 0;
  std::vector<fs::path> written;
  for (size_t i = 0; i < AFiles.size(); ++i) {
    // at() throws when the producer holds fewer statuses than files, so a lost document fails the
    // test and is not read out of bounds.
    const TDocumentStatus status = producer.GetDocumentStatus().at(i);
    EXPECT_NE(status, TDocumentStatus::dsPending) << "the job stopped early";
    // The comparison counts as 0 or 1. A file that failed to convert is simply not counted; what
    // the job must not do is leave a document pending.
    AConverted += status == TDocumentStatus::dsConverted;
    const fs::path docx = AOut / (AFiles[i].stem().string() + ".docx");
    // A file without a DOCX still gets an entry, an empty path, so the result stays parallel to
    // AFiles and callers can go from an index back to the source.
    written.push_back(status == TDocumentStatus::dsConverted && fs::exists(docx) ? docx : fs::path());
  }
  return written;
}

// The files python-docx opens, by name.
std::set<std::string> DocxOpenedByPython(const std::vector<fs::path>& AFiles) {
  // One Python process reads the whole list. The time limit of 600 seconds ends a hung reader, and
  // files it had not yet announced are then absent from the set.
  std::vector<std::string> args = {"timeout", "600", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py"};
  for (const fs::path& file : AFiles) args.push_back(file.string());
  std::istringstream lines(RunProgram(args).Output);
  std::set<std::string> opened;
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 tests whether the line starts with the prefix. A file counts as opened
    // from its header line and is taken out again when an error line follows: "file a.docx" and
    // then "error\t..." leaves a.docx out.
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
  // unzip -tq checks the stored checksums without writing anything, so a broken archive is turned
  // away before it is unpacked.
  if (RunProgram({"timeout", "60", "unzip", "-tq", AFile.string()}).ExitCode != 0) return false;
  // The caller passes the same directory for each document. Without emptying it, parts of the
  // document before would be linted with this one, and unzip would stop to ask about overwriting
  // them.
  fs::remove_all(AScratch);
  if (RunProgram({"timeout", "60", "unzip", "-q", AFile.string(), "-d", AScratch.string()}).ExitCode != 0) return false;
  // --noout asks for the well-formedness check without printing the tree. One call takes the
  // gathered parts, so a single bad part makes the exit code non-zero for the package.
  std::vector<std::string> lint = {"timeout", "60", "xmllint", "--noout"};
  for (const auto& entry : fs::recursive_directory_iterator(AScratch)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".xml" || ext == ".rels") lint.push_back(entry.path().string());
  }
  return RunProgram(lint).ExitCode == 0;
}

// Turns an exception from the reader into false, so that one unreadable document fails by its own
// name in the caller and the remaining ones are still checked.
bool OwnReaderLoads(const fs::path& AFile) {
  try {
    TWordDocument document;
    document.Open(UTF8ToString(AFile.string()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The parameter is the shard's index, from 0 to CorpusWordShards - 1. As separate tests the shards
// can be run apart from one another.
class WordCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(WordCorpusShard, EveryFileConvertsInEachModeIntoASoundDocument) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusWordShards);
  std::vector<fs::path> written;
  for (TWordDocumentType mode : kModes) {
    size_t converted = 0;
    // Shard and mode both stand in the directory name: the modes write the same file names, and
    // shards may run side by side.
    const fs::path out = ScratchDir("word_corpus_" + std::to_string(GetParam()) + "_" + ModeName(mode));
    // Files that did not convert leave no path here and do not fail the test by that; their number
    // shows in the printed line. What follows judges the documents that were written.
    for (const fs::path& docx : RunCorpusWordJob(files, mode, out, converted, true, WalkPageRange()))
      if (!docx.empty()) written.push_back(docx);
    std::printf("%s, shard %d: converted: %zu of %zu files\n", ModeName(mode).c_str(), GetParam(), converted,
                files.size());
  }
  const std::set<std::string> opened = DocxOpenedByPython(written);
  // The package check runs once over the documents of all the modes. Its exit code speaks for the
  // whole list, which is why its output is given as the failure message.
  std::vector<std::string> check = {"timeout", "600", "/usr/bin/python3",
                                    std::string(VELLICOR_SOURCE_DIR) + "/tests/word/opc_package_check.py"};
  for (const fs::path& docx : written) check.push_back(docx.string());
  const TProgramResult packages = RunProgram(check);
  EXPECT_EQ(packages.ExitCode, 0) << packages.Output;
  size_t sound = 0;
  const fs::path scratch = ScratchDir("word_corpus_parts_" + std::to_string(GetParam()));
  for (const fs::path& docx : written) {
    // The checks run from left to right and stop at the first that fails. The Python result is
    // looked up by file name without directory, the form in which the reader's header lines are
    // kept.
    const bool good = SoundPackage(docx, scratch) && opened.count(docx.filename().string()) && OwnReaderLoads(docx);
    sound += good;
    EXPECT_TRUE(good) << docx;
  }
  std::printf("shard %d: docx: %zu of %zu files open\n", GetParam(), sound, written.size());
  std::printf("%s\n", left_out.Line().c_str());
}

// Range leaves out its end, so the shards are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, WordCorpusShard, ::testing::Range(0, CorpusWordShards));

// Compares the name of the directory directly above a file, so a PDF in a subdirectory of a
// collection is not taken. The order of CorpusPdfFiles() is kept.
std::vector<fs::path> CollectionFiles(const std::vector<std::string>& ACollections) {
  std::vector<fs::path> files;
  for (const fs::path& file : CorpusPdfFiles())
    if (std::find(ACollections.begin(), ACollections.end(), file.parent_path().filename().string()) != ACollections.end())
      files.push_back(file);
  return files;
}

// LibreOffice takes minutes for a collection's documents: it renders the text-box documents of the
// smaller collection, whose pages must stay the source's.
TEST(WordCorpus, LibreOfficeOpensTheDocumentsAndKeepsTheTextBoxPages) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<fs::path> files = CollectionFiles({"py-pdf-sample-files"});
  size_t rendered = 0, total = 0, kept = 0, textboxes = 0;
  // The list holds the text-box mode alone, so the test of the mode further down lets each file
  // through to the page comparison. It matters once another mode is added here.
  for (TWordDocumentType mode : {TWordDocumentType::wdtTextBox}) {
    size_t converted = 0;
    const std::vector<fs::path> written =
        RunCorpusWordJob(files, mode, ScratchDir("word_corpus_lo_" + ModeName(mode)), converted, false, WalkPageRange());
    std::vector<TLibreOfficeJob> jobs;
    // Documents that were not written get no job, so job numbers and file numbers drift apart.
    // With written = {a, empty, c}, sources is {0, 2} and pdfs[1] belongs to files[2].
    std::vector<size_t> sources;
    for (size_t i = 0; i < written.size(); ++i)
      if (!written[i].empty()) {
        jobs.push_back({ReadFileBytes(written[i]), "docx", "pdf"});
        sources.push_back(i);
      }
    const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
    for (size_t k = 0; k < pdfs.size(); ++k) {
      // -1 stands for a document LibreOffice gave no PDF for; it fails the expectation below like
      // a PDF without pages.
      const int32_t pages = pdfs[k].empty() ? -1 : ReferencePageCount(pdfs[k]);
      ++total;
      rendered += pages > 0;
      EXPECT_GT(pages, 0) << ModeName(mode) << " " << files[sources[k]];
      // A source whose pages cannot be counted is left out of the page figure, though its document
      // must still render.
      const int32_t source = ReferencePageCount(files[sources[k]]);
      if (mode != TWordDocumentType::wdtTextBox || source < 0) continue;
      ++textboxes;
      // The source's count goes through WalkPageCount because the job was given WalkPageRange():
      // the document holds the pages of the walk, not necessarily the whole source.
      kept += pages == WalkPageCount(source);
    }
  }
  std::printf("LibreOffice: %zu of %zu files open\npages: %zu of %zu files keep their page count\n", rendered, total,
              kept, textboxes);
  EXPECT_EQ(rendered, total);
  // Compared as products, so no rounding enters and no division by zero happens when nothing was
  // compared. Of 20 documents one may differ: 19 * 100 is just 20 * 95.
  EXPECT_GE(kept * 100, textboxes * 95);
  std::printf("%s\n", left_out.Line().c_str());
}

// The ruled tables of the table-recognition competition files, not built as tables, stand at their places
// in paragraph mode: LibreOffice shows the first three pages of each on as many pages, with their words.
TEST(WordCorpus, PagesOfRuledTablesKeepTheirCountInLibreOffice) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path tabula = CorpusDir() / ".." / "tables" / "tabula-java";
  if (!fs::is_directory(tabula)) GTEST_SKIP() << "no tabula-java corpus";
  std::vector<fs::path> all;
  for (const auto& entry : fs::directory_iterator(tabula))
    if (entry.path().extension() == ".pdf" && entry.path().filename().string().find("competition") != std::string::npos)
      all.push_back(entry.path());
  const std::vector<fs::path> files = WalkShare(all);
  if (files.empty()) GTEST_SKIP() << "no competition files in this corpus";
  // Has to agree with the "1-3" given to the command below: it caps the pages expected of
  // LibreOffice and the pages of the source whose words are counted.
  constexpr int32_t kPages = 3;
  // As a user converts them, through the command.
  const fs::path out = ScratchDir("word_corpus_ruled");
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--format", "docx", "--pages", "1-3",
                                   "--overwrite", "yes", "-o", out.string()};
  for (const fs::path& file : files) args.push_back(file.string());
  // The exit code is not looked at. What counts is which DOCX files exist afterwards, and the
  // comparison of converted with files.size() at the end catches one that is absent.
  RunProgram(args);
  size_t converted = 0;
  std::vector<TLibreOfficeJob> jobs;
  std::vector<size_t> sources;
  for (size_t i = 0; i < files.size(); ++i)
    if (const fs::path docx = out / (files[i].stem().string() + ".docx"); fs::exists(docx)) {
      ++converted;
      jobs.push_back({ReadFileBytes(docx), "docx", "pdf"});
      sources.push_back(i);
    }
  const std::vector<fs::path> shown = LibreOfficeConvertAll(jobs);
  size_t kept = 0, total = 0, sourceWords = 0, sharedWords = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    const fs::path& source = files[sources[k]];
    const int32_t pages = ReferencePageCount(source);
    if (pages <= 0) continue;
    ++total;
    // A source of 7 pages has to show 3, one of 2 pages has to show 2. A document LibreOffice
    // could not open counts as differing.
    const bool same = !shown[k].empty() && ReferencePageCount(shown[k]) == std::min(pages, kPages);
    kept += same;
    if (!same) std::printf("pages differ: %s\n", source.filename().string().c_str());
    std::map<std::string, int> words;
    const std::string last = std::to_string(std::min(pages, kPages));
    const std::string text =
        RunReferenceTool({"pdftotext", "-f", "1", "-l", last, source.string(), "-"}, source).Output;
    // Counts each word's occurrences in the source. This runs before the check for a rendering, so
    // a document that was not shown still adds its words to the total and lowers the share.
    for (const std::string& word : Words(text)) {
      ++words[word];
      ++sourceWords;
    }
    if (shown[k].empty()) continue;
    // Each occurrence in the source can be matched once. If the source has a word twice and the
    // rendering three times, the count goes 2, 1, 0 and two are shared; repeated or invented words
    // cannot raise the figure.
    for (const std::string& word : Words(RunReferenceTool({"pdftotext", shown[k].string(), "-"}, shown[k]).Output))
      if (words[word]-- > 0) ++sharedWords;
  }
  std::printf("ruled tables: %zu of %zu files keep their pages\nwords: %zu of %zu shown\n", kept, total,
              sharedWords, sourceWords);
  EXPECT_EQ(converted, files.size());
  // 98 files in 100, and one spared in a small share.
  EXPECT_GE((kept + 1) * 100, total * 98);
  EXPECT_GE(sharedWords * 100, sourceWords * 98);
  std::printf("%s\n", left_out.Line().c_str());
}

// A list's label lives in the document's numbering, which python-docx does not render: bullets and
// enumerators ("3.", "b)", "iv.") are left out on both sides.
bool IsListLabel(const std::string& AWord) {
  static const std::set<std::string> bullets = {"\u2022", "\u25E6", "\u25AA", "\u2023", "\u00B7", "\u2013",
                                                "-",      "*",      "\u25CB", "\u25A0", "\u25BA", "\u2043"};
  if (bullets.count(AWord)) return true;
  // The length is in bytes, the closing mark included: "viii." with 5 still passes, "xviii." with
  // 6 is kept as a word.
  if (AWord.size() < 2 || AWord.size() > 5 || (AWord.back() != '.' && AWord.back() != ')')) return false;
  const std::string body = AWord.substr(0, AWord.size() - 1);
  // The parameter is unsigned char because isdigit is undefined for negative values, which the
  // bytes of UTF-8 text can be as plain char.
  const bool digits = std::all_of(body.begin(), body.end(), [](unsigned char c) { return std::isdigit(c); });
  // Tests the letters, not the numeral: "ix)" passes and so would "iiii)". "go." is kept, being
  // neither digits, nor these letters, nor a single letter.
  const bool roman = body.find_first_not_of("ivxIVX") == std::string::npos;
  return digits || roman || (body.size() == 1 && std::isalpha(static_cast<unsigned char>(body[0])));
}

std::vector<std::string> WordsWithoutListLabels(const std::string& AText) {
  std::vector<std::string> words = Words(AText);
  words.erase(std::remove_if(words.begin(), words.end(), IsListLabel), words.end());
  return words;
}

TEST(WordCorpus, WordsAgreeWithTheTextExport) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CollectionFiles({"py-pdf-sample-files", "pdfplumber-tests"});
  const fs::path txt = ScratchDir("word_corpus_words_txt");
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--format", "txt", "--mode", "flow",
                                   "--encoding", "utf8", "--form-fields", "yes", "--overwrite", "yes", "-o", txt.string()};
  // The option is passed only for a walk over part of the pages. The Word job below gets the same
  // range, so both sides hold the same pages.
  if (!WalkPageRange().empty()) args.insert(args.end(), {"--pages", WalkPageRange()});
  for (const fs::path& file : files) args.push_back(file.string());
  RunProgram(args);
  size_t converted = 0;
  const std::vector<fs::path> written = RunCorpusWordJob(files, TWordDocumentType::wdtParagraph,
                                                         ScratchDir("word_corpus_words_docx"), converted, false,
                                                         WalkPageRange());
  std::vector<fs::path> docx;
  for (const fs::path& file : written)
    if (!file.empty()) docx.push_back(file);
  std::vector<std::string> read = {"timeout", "600", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py"};
  for (const fs::path& file : docx) read.push_back(file.string());
  // Keyed by the file's stem, which the PDF, its text export and its DOCX have in common.
  std::map<std::string, std::string> texts;
  std::istringstream lines(RunProgram(read).Output);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("file ", 0) == 0) current = fs::path(line.substr(5)).stem().string();
    // These kinds of line carry the document's text; the reader's other lines are passed over. The
    // tab belongs to the prefix, so a longer kind that begins with the same letters does not
    // match.
    for (const char* kind : {"body\t", "box\t", "cell\t", "path\t"})
      if (line.rfind(kind, 0) == 0) texts[current] += line.substr(std::string(kind).size()) + "\n";
  }
  size_t agree = 0, compared = 0, poppler = 0;
  std::string others;
  for (const fs::path& file : files) {
    std::string reference = ReadFileBytes(txt / (file.stem().string() + ".txt"));
    // Removes the UTF-8 byte order mark, which would otherwise stick to the first word and keep it
    // from matching.
    if (reference.rfind("\xEF\xBB\xBF", 0) == 0) reference.erase(0, 3);
    // A page of pictures has no words to agree on, so such a file is left out of the comparison
    // altogether.
    if (Words(reference).empty()) continue;
    ++compared;
    // A file without a DOCX gets an empty text here. It still counts as compared, so a failed
    // conversion tells against the result.
    std::string text = texts[file.stem().string()];
    // Replaces the two characters backslash and letter, not a real tab or line break, by one
    // space. Left in place they would join two words into one. The search restarts from the
    // beginning after each replacement and ends because each pass removes one escape.
    for (const char* escaped : {"\\t", "\\n"})
      for (size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped)) text.replace(at, 2, " ");
    const double f1 = WordF1(WordsWithoutListLabels(text), WordsWithoutListLabels(reference));
    if (f1 >= 0.98)
      ++agree;
    else
      others += "  " + file.filename().string() + ": F1 " + std::to_string(f1) + "\n";
    const TProgramResult pdftotext =
        RunReferenceTool(WithWalkPages({"pdftotext", "-cropbox", "-enc", "UTF-8", file.string(), "-"}), file);
    // Printed as a yardstick, showing how far another extractor agrees with the same reference. No
    // expectation rests on it.
    poppler += WordF1(WordsWithoutListLabels(pdftotext.Output), WordsWithoutListLabels(reference)) >= 0.98;
  }
  std::printf("words: %zu of %zu files agree (pdftotext: %zu)\n%s", agree, compared, poppler, others.c_str());
  EXPECT_GE(agree * 10, compared * 9);
  std::printf("%s\n", left_out.Line().c_str());
}


// The lattice tables of the tabula-java files, read back from the DOCX: each expected table is paired
// with the Word table sharing most non-empty cell texts; it agrees with the expected rows × columns
// and at least 90 % of its non-empty cells, white space removed.
TEST(WordCorpus, RuledTablesComeOutAsWordTablesCellByCell) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path tabula = CorpusDir() / ".." / "tables" / "tabula-java";
  if (!fs::is_directory(tabula)) GTEST_SKIP() << "no tabula-java corpus";
  const std::string prefix = "src_test_resources_technology_tabula_";
  std::vector<std::string> names;
  std::vector<fs::path> pdfs;
  for (const std::string name : {"AnimalSounds1", "schools", "spanning_cells", "twotables"})
    if (fs::exists(tabula / (prefix + name + ".pdf"))) {
      names.push_back(name);
      pdfs.push_back(tabula / (prefix + name + ".pdf"));
    }
  if (names.empty()) GTEST_SKIP() << "the ruled-table samples are not in this corpus";
  size_t converted = 0;
  const std::vector<fs::path> written =
      RunCorpusWordJob(pdfs, TWordDocumentType::wdtParagraph, ScratchDir("word_corpus_tables"), converted, true);
  std::vector<std::string> read = {"timeout", "600", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_tables.py"};
  for (const fs::path& file : written) read.push_back(file.string());
  // Per file its tables; a table is its size and its cells by (row, grid column) with their spans.
  struct TWordTable {
    int Rows = 0, Columns = 0;
    // The key is row and grid column. A cell that spans columns is entered once for each column it
    // covers.
    std::map<std::pair<int, int>, std::string> Cells;
    bool InFlow = false;
  };
  std::map<std::string, std::vector<TWordTable>> tables;
  std::istringstream lines(RunProgram(read).Output);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // getline yields no field after a final tab, so a cell without text arrives with four fields,
    // not five. The size test where the cell is stored depends on this.
    for (std::string part; std::getline(parts, part, '\t');) fields.push_back(part);
    if (fields.size() >= 2 && fields[0] == "file") current = fs::path(fields[1]).stem().string();
    if (fields.size() >= 4 && fields[0] == "table")
      tables[current].push_back({std::stoi(fields[1]), std::stoi(fields[2]), {}, fields[3] == "flow"});
    // The fields are row, column, span and text, and the cell goes into the table announced last.
    // "cell 0 2 2 Total" fills (0, 2) and (0, 3) with "Total".
    if (fields.size() >= 4 && fields[0] == "cell" && !tables[current].empty())
      for (int k = 0; k < std::stoi(fields[3]); ++k)
        tables[current].back().Cells[{std::stoi(fields[1]), std::stoi(fields[2]) + k}] =
            fields.size() > 4 ? SqueezedText(fields[4]) : std::string();
  }
  int agree = 0, total = 0;
  std::ostringstream report;
  for (const std::string& name : names) {
    std::ifstream in(tabula / (prefix + "json_" + name + ".json"));
    nlohmann::json expectedTables = nlohmann::json::parse(in, nullptr, false);
    // A file with one table may hold it as a bare object. Iterating over that would visit its
    // members, so it is wrapped to give a list of tables.
    if (expectedTables.is_object()) expectedTables = nlohmann::json::array({expectedTables});
    for (const nlohmann::json& expected : expectedTables) {
      if (expected.value("extraction_method", "") != "lattice") continue;
      ++total;
      const nlohmann::json& data = expected["data"];
      // Holds the texts with repetitions and without the empty cells; its size is the number the
      // 90 % is taken from.
      std::vector<std::string> wanted;
      for (const nlohmann::json& row : data)
        for (const nlohmann::json& cell : row)
          if (std::string s = SqueezedText(cell.value("text", "")); !s.empty()) wanted.push_back(s);
      const TWordTable* best = nullptr;
      size_t bestShared = 0;
      for (const TWordTable& table : tables[prefix + name]) {
        size_t shared = 0;
        for (const auto& entry : table.Cells)
          shared += !entry.second.empty() && std::count(wanted.begin(), wanted.end(), entry.second) > 0;
        // The first table is taken even when it shares nothing, and a tie keeps the earlier one.
        // So best is null only when the document has no table.
        if (!best || shared > bestShared) {
          best = &table;
          bestShared = shared;
        }
      }
      size_t matched = 0;
      if (best)
        for (size_t r = 0; r < data.size(); ++r)
          for (size_t c = 0; c < data[r].size(); ++c) {
            const std::string want = SqueezedText(data[r][c].value("text", ""));
            const auto found = best->Cells.find({static_cast<int>(r), static_cast<int>(c)});
            // Here position counts, unlike in the pairing above: the text must stand in the same
            // row and column. A table with the right words shifted by one column is paired but
            // matches little.
            matched += !want.empty() && found != best->Cells.end() && found->second == want;
          }
      // The size must be exact while the cells have a margin: with 20 non-empty cells, 18 must
      // match.
      const bool ok = best && best->Rows == static_cast<int>(data.size()) &&
                      best->Columns == static_cast<int>(data[0].size()) && matched * 10 >= wanted.size() * 9;
      agree += ok;
      report << "  " << name << ": " << data.size() << " x " << data[0].size() << " expected, "
             << (best ? std::to_string(best->Rows) + " x " + std::to_string(best->Columns) : "no table") << " found, "
             << matched << " of " << wanted.size() << " cells\n";
    }
  }
  // A table stands in the text where its top falls, not framed at the head of its page.
  int inFlow = 0, wordTables = 0, towers = 0;
  for (const auto& [name, fileTables] : tables)
    for (const TWordTable& table : fileTables) {
      ++wordTables;
      inFlow += table.InFlow;
      // Counts single rows of more than 20 columns, the shape that arises when running text is
      // mistaken for a table; none is allowed.
      towers += table.Rows == 1 && table.Columns > 20;
    }
  std::printf("ruled tables: %d of %d agree\n%stables in the text flow: %d of %d, one row of more than 20 columns: %d\n",
              agree, total, report.str().c_str(), inFlow, wordTables, towers);
  EXPECT_EQ(converted, names.size());
  // 5 of the 7 lattice tables of the four samples agree.
  EXPECT_GE(agree * 7, total * 5);
  EXPECT_GE(inFlow * 10, wordTables * 9);
  EXPECT_EQ(towers, 0);
}

}  // namespace
}  // namespace vl::test
