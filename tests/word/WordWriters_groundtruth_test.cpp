// A sample set of Word documents built in code, saved as DOCX, as Word 2003 XML and as RTF, and read
// back by independent tools: xmllint, the package check, LibreOffice (text and HTML) and python-docx.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "RtfScan.h"
#include "TestSupport.h"
#include "WordSamples.h"
#include "word/DocXFiler.h"
#include "word/Office.Platform.h"
#include "word/Word2003XML.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"
#include "word/ZIPPackage.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using namespace word_samples;

// The model's side of the comparisons.

std::string Collapse(const std::string& AText) {
  // Makes texts comparable when only their white space differs: " a \n b " becomes "a b". Just the
  // four ASCII characters count as space, so a no-break space is kept.
  std::string out;
  bool space = false;
  for (char c : AText) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Nothing is written yet. A space is only remembered, and only after some text, so leading
      // and trailing white space never reaches the result.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Joins the run's texts as UTF-8 and puts a space for a tab or a line break, so the words around
// it stay apart. Page and column breaks add nothing.
std::string RunText(TWordMLRun& ARun) {
  std::string text;
  for (int32_t i = 0; i < ARun.GetCount(); ++i) {
    TCustomOfficeML* item = ARun.GetList(i);
    if (auto* part = As<TWordMLText>(item)) text += StringToUTF8(part->Text);
    if (auto* content = As<TWordMLRunContentBreak>(item))
      if (content->FBreakKind == TWMLBreakKind::wmlBreakKind_Tab || content->FBreakKind == TWMLBreakKind::wmlBreakKind_CRLF)
        text += ' ';
  }
  return text;
}

// The text runs of a paragraph in order: its own, those of text-field results and, when asked, of
// hyperlinks.
std::vector<TWordMLRun*> ParagraphRuns(TWordMLParagraph& AParagraph, bool AWithHyperlinks) {
  // The pointers belong to the paragraph and are valid only while it is unchanged. Text boxes and
  // check boxes contribute no runs.
  std::vector<TWordMLRun*> runs;
  for (int32_t i = 0; i < AParagraph.GetCount(); ++i) {
    TCustomOfficeML* item = AParagraph.GetList(i);
    if (auto* run = As<TWordMLRun>(item)) runs.push_back(run);
    // The cast is unchecked: whatever stands in a hyperlink is taken to be a run, so a sample that
    // puts something else there would break this. The same holds for field results below.
    if (auto* link = As<TWordMLHyperLink>(item); link && AWithHyperlinks)
      for (int32_t j = 0; j < link->GetCount(); ++j) runs.push_back(static_cast<TWordMLRun*>(link->GetList(j)));
    if (auto* field = As<TWordMLComplexTextField>(item))
      for (int32_t j = 0; j < field->FFieldContent.GetCount(); ++j)
        runs.push_back(static_cast<TWordMLRun*>(field->FFieldContent.GetList(j)));
  }
  return runs;
}

// Collapses after joining, so that spaces at the borders of runs survive. The links sample gives
// "Visit the example site or go back to the top." with hyperlinks and "Visit or go ." without
// them.
std::string ParagraphText(TWordMLParagraph& AParagraph, bool AWithHyperlinks) {
  std::string text;
  for (TWordMLRun* run : ParagraphRuns(AParagraph, AWithHyperlinks)) text += RunText(*run);
  return Collapse(text);
}

struct TModelLine {
  std::string Text;
  bool InList = false;  // a text export puts the item's label before it
};

// One line per body or cell paragraph, in document order, as a text export lists them. Reading RTF,
// LibreOffice ends a paragraph at its page break, and the rest comes as a paragraph of its own.
void CollectLines(TCustomOfficeMLList& AList, std::vector<TModelLine>& ALines, bool APageBreakEndsParagraph = false) {
  // Walks the list in order and goes down into sections, frames and tables, so that the position
  // of a line in ALines can be compared with the same position in an export.
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    TCustomOfficeML* item = AList.GetList(i);
    if (auto* paragraph = As<TWordMLParagraph>(item)) {
      ALines.push_back({ParagraphText(*paragraph, true), paragraph->FProperties.FListProperties.FNestingLevel >= 0});
      // The empty line stands for what is left of the paragraph behind the break. Without it, each
      // later line would be compared with its neighbour.
      if (APageBreakEndsParagraph && paragraph->ContainsPageBreak()) ALines.push_back({});
    }
    if (auto* frame = As<TWordMLPositionFrame>(item)) CollectLines(*frame, ALines, APageBreakEndsParagraph);
    if (auto* section = As<TWordMLSection>(item)) CollectLines(*section, ALines, APageBreakEndsParagraph);
    // Cells come row by row, and an empty one still gives a line: the sample table's 4 + 4 + 3
    // cells make eleven lines. The page-break flag is not passed on, so inside cells it stays off.
    if (auto* table = As<TWordMLTable>(item))
      for (int32_t r = 0; r < table->GetRowCount(); ++r)
        for (int32_t c = 0; c < table->GetRow(r)->GetCount(); ++c)
          CollectLines(*static_cast<TWordMLTableCell*>(table->GetRow(r)->GetList(c)), ALines);
  }
}

std::vector<TModelLine> ModelLines(TWordDocument& ADocument, bool APageBreakEndsParagraph) {
  std::vector<TModelLine> lines;
  CollectLines(*ADocument.FDocument->FBody, lines, APageBreakEndsParagraph);
  return lines;
}

// The text of a grid of cells: a span repeated over its columns, a merged cell's text in each row.
std::vector<std::vector<std::string>> TableGrid(TWordMLTable& ATable) {
  std::vector<std::vector<std::string>> grid;
  for (int32_t r = 0; r < ATable.GetRowCount(); ++r) {
    std::vector<std::string> row;
    TWordMLTableRow& model_row = *ATable.GetRow(r);
    for (int32_t c = 0; c < model_row.GetCount(); ++c) {
      auto& cell = *static_cast<TWordMLTableCell*>(model_row.GetList(c));
      std::vector<TModelLine> lines;
      CollectLines(cell, lines);
      std::string text;
      // Several paragraphs in one cell are joined by a space.
      for (const TModelLine& line : lines) text += (text.empty() ? "" : " ") + line.Text;
      // The text is pushed once per column covered, so rows with spans are as long as the others.
      // For the sample's last row this gives "Spanned over two" twice, then "kg", then "merged".
      for (int32_t span = 0; span < cell.FProperties.FGridSpan; ++span) {
        // The grid column, not the cell's index: the merged cell of the last row is cell 2 but
        // column 3.
        const size_t column = row.size();
        const bool continued = cell.FProperties.FVMerge == TWMLVMergeType::wmlVMergeType_Continue;
        // The row above already holds resolved text, so a merge over many rows is carried down one
        // row at a time. With no row above, or a shorter one, the cell keeps its own text.
        row.push_back(continued && !grid.empty() && column < grid.back().size() ? grid.back()[column] : text);
      }
    }
    grid.push_back(row);
  }
  return grid;
}

// What python-docx should answer, in the lines of docx_values.py.
std::vector<std::string> ModelValues(const TSample& ASample) {
  // Joins the fields with tabs. The first field is never empty, so an empty one further on still
  // leaves its tab, and RtfModelValues can find the text by counting tabs.
  const auto line = [](std::initializer_list<std::string> AFields) {
    std::string text;
    for (const std::string& field : AFields) text += (text.empty() ? "" : "\t") + field;
    return text;
  };
  std::vector<std::string> values{"file " + ASample.Name + ".docx"};
  TWordMLDocument& document = *ASample.Document->FDocument;
  std::vector<std::string> sections;
  std::vector<TWordMLTable*> tables;
  // Counts across sections. Empty paragraphs take a number too, while those in table cells do not.
  int paragraph_index = 0;
  for (int32_t s = 0; s < document.FBody->GetCount(); ++s) {
    // Relies on the body having sections as its direct children; the cast is unchecked.
    auto& section = *static_cast<TWordMLSection*>(document.FBody->GetList(s));
    const TWordMLSectionProperties& page = section.FProperties;
    // Twips to EMU, 914400 / 1440 = 635 for each. An A4 width of 11906 twips is expected as
    // 7560310.
    sections.push_back(line({"section", std::to_string(page.FPageWidth * 635), std::to_string(page.FPageHeight * 635),
                             page.FOrientation == TWMLPageOrientation::wmlPageOrientationLandscape ? "1" : "0",
                             std::to_string(page.FMarginLeft * 635), std::to_string(page.FMarginRight * 635),
                             std::to_string(page.FMarginTop * 635), std::to_string(page.FMarginBottom * 635)}));
    for (int32_t i = 0; i < section.GetCount(); ++i) {
      if (auto* table = As<TWordMLTable>(section.GetList(i))) tables.push_back(table);
      auto* paragraph = As<TWordMLParagraph>(section.GetList(i));
      if (!paragraph) continue;
      const std::string index = std::to_string(paragraph_index++);
      values.push_back(line({"paragraph", index, ParagraphText(*paragraph, false)}));
      for (TWordMLRun* run : ParagraphRuns(*paragraph, false)) {
        const std::string text = Collapse(RunText(*run));
        // A run without visible text, such as one holding only a break, gets no line.
        if (text.empty()) continue;
        const TWordMLRunProperties& p = run->FProperties;
        // Only the run's own settings are reported and nothing is looked up in its style, so the
        // emphasised run of the styles sample shows "---" for its flags although its style is
        // italic.
        const UnicodeString& font = p.FFont.empty() ? p.FFontAscii : p.FFont;
        // The size goes from half-points to EMU, 6350 for each: 28 becomes 177800, which is 14 pt.
        // An underline of any kind counts as "U", so the wavy one is not told from the single one.
        values.push_back(line({"run", index, text,
                               std::string(p.FBold ? "B" : "-") + (p.FItalic ? "I" : "-") +
                                   (p.FUnderlineStyle != TWMLUnderlineStyle::wmlULStyle_None ? "U" : "-"),
                               p.FFontSize ? std::to_string(p.FFontSize * 6350) : "None",
                               font.empty() ? "None" : StringToUTF8(font)}));
      }
    }
  }
  values.insert(values.end(), sections.begin(), sections.end());
  const TWordMLCoreProperties& core = document.GetCoreProperties();
  values.push_back(line({"core", StringToUTF8(core.FTitle), StringToUTF8(core.FAuthor)}));
  // Tables were collected over all sections and are numbered here from zero. The row count comes
  // from the grid, the column count from the table's own column list.
  for (size_t t = 0; t < tables.size(); ++t) {
    const auto grid = TableGrid(*tables[t]);
    values.push_back(line({"table", std::to_string(t), std::to_string(grid.size()),
                           std::to_string(tables[t]->GetColumnCount())}));
    for (size_t r = 0; r < grid.size(); ++r) {
      std::string cells;
      for (size_t c = 0; c < grid[r].size(); ++c) cells += (c ? "|" : "") + grid[r][c];
      values.push_back(line({"cells", std::to_string(t), std::to_string(r), cells}));
    }
  }
  return values;
}

// Tools.

std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> lines;
  std::istringstream stream(AText);
  for (std::string text; std::getline(stream, text);) {
    // Takes off the carriage return of a Windows line end. Text that ends in a newline gives no
    // extra empty line, and empty text gives no lines.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back(text);
  }
  return lines;
}

// LibreOffice's conversions of the files, one start for all that are not cached yet; the answers are
// kept by the bytes of each file and the conversion.
std::map<fs::path, std::string> LibreOfficeConversions(const std::vector<fs::path>& AFiles,
                                                       const std::vector<std::string>& AFilter,
                                                       const std::string& AOutputExtension) {
  const fs::path root = test::ReferenceCacheDir().empty() ? fs::temp_directory_path() : test::ReferenceCacheDir();
  const fs::path cache = root / "libreoffice";
  fs::create_directories(cache);
  std::string conversion;
  // The zero byte after each argument keeps lists apart that would otherwise join to the same
  // string, such as "ab", "c" and "a", "bc".
  for (const std::string& arg : AFilter) conversion += arg + '\0';
  // Makes the tool's identity part of the key, so answers kept from a differently identified
  // soffice are not used again.
  conversion += test::ReferenceToolIdentity("soffice");
  std::map<fs::path, fs::path> answers;
  std::vector<std::pair<fs::path, std::string>> missing;
  for (const fs::path& file : AFiles) {
    // The key depends on content, not on the path, so a writer whose output changes by one byte
    // gets a new conversion. Files with equal bytes share an answer.
    const std::string key = StringToUTF8(EncodeBinToHexStr(
        crypto::Sha256(ReadFileBytes(UTF8ToString(file.string())) + '\0' + conversion)));
    answers[file] = cache / (key + "." + AOutputExtension);
    if (!fs::exists(answers[file])) missing.emplace_back(file, key);
  }
  if (!missing.empty()) {
    // Lets one process at a time use soffice with the profile below, since two running instances
    // cannot share a profile. The work directory has the process id in its name to stay apart as
    // well.
    const test::ScopedFileLock lock(cache / "soffice.lock");
    const fs::path work = cache / ("word-work-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::vector<std::string> args{"soffice", "--headless",
                                  "-env:UserInstallation=file://" + fs::absolute(cache / "profile").string()};
    args.insert(args.end(), AFilter.begin(), AFilter.end());
    args.insert(args.end(), {"--outdir", work.string()});
    for (const auto& [file, key] : missing) {
      // soffice names its output after the input's stem. Named by key, files of the same name from
      // different directories do not overwrite each other, and the output can be found again. The
      // extension is kept because it helps soffice recognise the format.
      const fs::path copy = work / (key + file.extension().string());
      fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
      args.push_back(copy.string());
    }
    // One soffice run converts them all: each document gets the time of one reference run.
    test::RunProgram(args, false, {}, {}, test::ReferenceTimeLimit() * static_cast<int64_t>(missing.size()));
    // Success is judged by the output, not by the exit code. A file that did not convert leaves
    // nothing in the cache, so the next call tries it again. The work directory lies inside the
    // cache, so the rename stays on one file system and an answer appears whole.
    for (const auto& [file, key] : missing)
      if (fs::exists(work / (key + "." + AOutputExtension)))
        fs::rename(work / (key + "." + AOutputExtension), answers[file]);
    fs::remove_all(work);
  }
  std::map<fs::path, std::string> texts;
  // Each file asked for gets an entry, empty if its conversion failed. Callers can use at() and
  // report a difference instead of ending in an exception.
  for (const auto& [file, answer] : answers)
    texts[file] = fs::exists(answer) ? ReadFileBytes(UTF8ToString(answer.string())) : std::string();
  return texts;
}

// The samples are built and saved once for the whole suite. The tests share the files in FDir and
// the models in FSamples, so a test must not alter either; further output goes under other names
// or into subdirectories.
class WordWritersGroundTruth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FDir = test::ScratchDir("word_writers_groundtruth");
    FSamples = std::make_unique<std::vector<TSample>>(SampleSet());
    for (TSample& sample : *FSamples) {
      // The three format-specific methods are used here, while SavingAgainGivesTheSameBytes goes
      // through SaveAs, so that test compares the two ways as well.
      sample.Document->SaveAsDocX(UTF8ToString((FDir / (sample.Name + ".docx")).string()));
      sample.Document->SaveAsXml(UTF8ToString((FDir / (sample.Name + ".xml")).string()));
      sample.Document->SaveAsRtf(UTF8ToString((FDir / (sample.Name + ".rtf")).string()));
    }
  }
  // Frees the documents when the suite ends rather than during static destruction.
  static void TearDownTestSuite() { FSamples.reset(); }

  static std::vector<fs::path> Files(const std::string& AExtension) {
    std::vector<fs::path> files;
    for (const TSample& sample : *FSamples) files.push_back(FDir / (sample.Name + AExtension));
    return files;
  }

  static inline fs::path FDir;
  static inline std::unique_ptr<std::vector<TSample>> FSamples;
};

TEST_F(WordWritersGroundTruth, EveryPartIsWellFormedXml) {
  // Starts with the Word 2003 files, which are one XML document each; the parts taken from the
  // DOCX packages are added to them.
  std::vector<fs::path> parts = Files(".xml");
  fs::create_directories(FDir / "parts");
  for (const fs::path& file : Files(".docx")) {
    TZIPPackage package;
    package.LoadFromFile(UTF8ToString(file.string()));
    for (int32_t i = 0; i < package.GetCount(); ++i) {
      const std::string name = StringToUTF8(package.GetName(i));
      if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
      // A part's name contains slashes, so it is flattened to a single file name with the sample
      // in front: "word/fontTable.xml" of the font sample becomes "font_word_fontTable.xml". The
      // sample's name keeps equal parts of different packages apart.
      std::string flat = file.stem().string() + "_" + name;
      std::replace(flat.begin(), flat.end(), '/', '_');
      package.Read(package.GetName(i), UTF8ToString((FDir / "parts" / flat).string()));
      parts.push_back(FDir / "parts" / flat);
    }
  }
  for (const fs::path& part : parts) {
    const test::TProgramResult result = test::RunProgram({"xmllint", "--noout", part.string()}, true);
    EXPECT_EQ(result.ExitCode, 0) << part << ": " << result.Output;
  }
  // Keeps the test from passing on nearly empty packages: nine of the files are the Word 2003
  // ones, so at least 42 parts must have come out of the DOCX files.
  EXPECT_GT(parts.size(), 50u);
}

TEST_F(WordWritersGroundTruth, PackagesConform) {
  std::vector<std::string> args{"/usr/bin/python3",
                                (fs::path(test::SourceDir()) / "tests" / "word" / "opc_package_check.py").string()};
  for (const fs::path& file : Files(".docx")) args.push_back(file.string());
  const test::TProgramResult result = test::RunProgram(args, true);
  std::printf("%s", result.Output.c_str());
  EXPECT_EQ(result.ExitCode, 0);
  // The exit code alone would not show a script that looked at fewer files. With nine samples its
  // output must contain "packages: 9 of 9 conform".
  EXPECT_NE(result.Output.find("packages: " + std::to_string(FSamples->size()) + " of " +
                               std::to_string(FSamples->size()) + " conform"),
            std::string::npos);
}

// Paragraph by paragraph against LibreOffice's plain text.
void CompareText(const std::string& AFormat, const std::vector<TSample>& ASamples,
                 const std::map<fs::path, std::string>& ATexts, const fs::path& ADir, const std::string& AExtension,
                 double AMinimum, bool APageBreakEndsParagraph = false) {
  // Compares line i of the model with line i of the export, so a paragraph lost or added in the
  // middle makes the later ones disagree too. The total counts the model's lines, and AMinimum is
  // the share of them that must agree.
  size_t agree = 0;
  size_t total = 0;
  std::string differences;
  for (const TSample& sample : ASamples) {
    std::string text = ATexts.at(ADir / (sample.Name + AExtension));
    // Drops the UTF-8 byte order mark, which would otherwise make the first line differ.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> found;
    for (const std::string& line : Lines(text)) found.push_back(Collapse(line));
    const std::vector<TModelLine> expected = ModelLines(*sample.Document, APageBreakEndsParagraph);
    for (size_t i = 0; i < expected.size(); ++i) {
      ++total;
      const std::string& text = expected[i].Text;
      // Accepts one label without spaces before a list item's text. In "1. Item on level 1" the
      // first space is at 2, and 18 - 15 - 1 is 2 as well; a longer prefix would have an earlier
      // space and be refused.
      const bool labelled = expected[i].InList && i < found.size() && found[i].ends_with(" " + text) &&
                            found[i].find(' ') == found[i].size() - text.size() - 1;
      if (i < found.size() && (found[i] == text || labelled))
        ++agree;
      else
        differences += sample.Name + " line " + std::to_string(i) + ": model \"" + text + "\", LibreOffice \"" +
                       (i < found.size() ? found[i] : "<none>") + "\"\n";
    }
  }
  std::printf("%s paragraphs: %zu of %zu agree\n%s", AFormat.c_str(), agree, total, differences.c_str());
  EXPECT_GE(static_cast<double>(agree), AMinimum * static_cast<double>(total)) << differences;
}

TEST_F(WordWritersGroundTruth, LibreOfficeReadsTheText) {
  CompareText("DOCX", *FSamples, LibreOfficeConversions(Files(".docx"), {"--convert-to", "txt:Text"}, "txt"), FDir,
              ".docx", 1.0);
  // The input filter is named because the extension .xml does not say which kind of XML it is.
  // Here 95 of 100 lines are enough, while DOCX has to match in full.
  CompareText("Word 2003 XML", *FSamples,
              LibreOfficeConversions(Files(".xml"), {"--infilter=MS Word 2003 XML", "--convert-to", "txt:Text"}, "txt"),
              FDir, ".xml", 0.95);
}

TEST_F(WordWritersGroundTruth, PythonDocxReadsTheValues) {
  std::vector<std::string> args{"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "word" / "docx_values.py").string()};
  for (const fs::path& file : Files(".docx")) args.push_back(file.string());
  const test::TProgramResult result = test::RunProgram(args, true);
  // Stops the test here, since a comparison with the output of a failed script would only list
  // every value as missing.
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const std::vector<std::string> found = Lines(result.Output);
  std::vector<std::string> expected;
  for (const TSample& sample : *FSamples)
    for (std::string& value : ModelValues(sample)) expected.push_back(std::move(value));
  // Lines are looked up by content, not by position, so the order in which the script prints its
  // groups does not matter.
  const std::multiset<std::string> answers(found.begin(), found.end());
  size_t agree = 0;
  std::string differences;
  for (const std::string& value : expected) {
    // Membership does not show a surplus line or a repeated one that came too seldom; the
    // comparison of the two sizes at the end is there for that.
    if (answers.count(value))
      ++agree;
    else
      differences += "model: " + value + "\n";
  }
  std::printf("values: %zu of %zu agree\n%s", agree, expected.size(), differences.c_str());
  EXPECT_EQ(agree, expected.size()) << differences << "python-docx:\n" << result.Output;
  EXPECT_EQ(found.size(), expected.size()) << result.Output;
}

// Every node below the given one, tables and text-box contents included.
void VisitNodes(TCustomOfficeML& ANode, const std::function<void(TCustomOfficeML&)>& AVisit) {
  // The node itself is visited before its children, so AVisit sees nodes in document order, and
  // tables are found in the order in which the HTML shows them.
  AVisit(ANode);
  // Rows are reached through GetRow and then visited like other nodes, which leads on to their
  // cells.
  if (auto* table = As<TWordMLTable>(&ANode))
    for (int32_t r = 0; r < table->GetRowCount(); ++r) VisitNodes(*table->GetRow(r), AVisit);
  if (auto* list = As<TCustomOfficeMLList>(&ANode))
    for (int32_t i = 0; i < list->GetCount(); ++i) VisitNodes(*list->GetList(i), AVisit);
}

// The search goes on one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

// The spans of a table's cells as HTML attributes: a grid span as colspan, a merge as rowspan.
std::vector<std::string> SpanAttributes(TWordMLTable& ATable) {
  std::vector<std::string> spans;
  for (int32_t r = 0; r < ATable.GetRowCount(); ++r) {
    // The grid column at which the current cell starts. It moves on by each cell's span, since
    // cell indices of different rows do not line up when a row has spans.
    int32_t column = 0;
    for (int32_t c = 0; c < ATable.GetRow(r)->GetCount(); ++c) {
      const TWordMLTableCellProperties& cell = ATable.GetRow(r)->GetCell(c)->FProperties;
      if (cell.FGridSpan > 1) spans.push_back("colspan=\"" + std::to_string(cell.FGridSpan) + "\"");
      if (cell.FVMerge == TWMLVMergeType::wmlVMergeType_ReStart) {
        int32_t rows = 1;
        // Goes down row by row while the cell starting at the same grid column continues the
        // merge. In the sample, the merge starts at row 1, column 3. In row 2 the cells start at
        // 0, 2 and 3, the last one continues, and the result is rowspan="2".
        for (int32_t below = r + 1; below < ATable.GetRowCount(); ++below) {
          int32_t at = 0;
          bool continued = false;
          for (int32_t k = 0; k < ATable.GetRow(below)->GetCount(); ++k) {
            const TWordMLTableCellProperties& next = ATable.GetRow(below)->GetCell(k)->FProperties;
            // Only a cell that starts exactly at this column counts. If a span covers the column,
            // continued stays false and the merge ends there.
            if (at == column) continued = next.FVMerge == TWMLVMergeType::wmlVMergeType_Continue;
            at += next.FGridSpan;
          }
          if (!continued) break;
          ++rows;
        }
        spans.push_back("rowspan=\"" + std::to_string(rows) + "\"");
      }
      column += cell.FGridSpan;
    }
  }
  return spans;
}

// Tables with the model's spans, one image per picture and the external links in LibreOffice's HTML.
void CompareHtml(const std::vector<TSample>& ASamples, const std::map<fs::path, std::string>& APages,
                 const fs::path& ADir, const std::string& AExtension) {
  size_t agree = 0;
  size_t total = 0;
  std::string differences;
  // Counts each comparison and keeps the text of those that fail, so one run reports all
  // differences instead of the first.
  const auto check = [&](bool AAgrees, const std::string& AWhat) {
    ++total;
    if (AAgrees)
      ++agree;
    else
      differences += AWhat + "\n";
  };
  for (const TSample& sample : ASamples) {
    const std::string& html = APages.at(ADir / (sample.Name + AExtension));
    std::vector<TWordMLTable*> tables;
    std::map<std::string, size_t> pictures;  // by their size in pixels, as LibreOffice gives it
    std::vector<UnicodeString> links;
    VisitNodes(*sample.Document->FDocument->FBody, [&](TCustomOfficeML& ANode) {
      if (auto* table = As<TWordMLTable>(&ANode)) tables.push_back(table);
      // Points to pixels at 4/3: the two sample pictures of 36 points share the key width="48"
      // height="48", with a count of 2.
      if (auto* picture = As<TWordMLPicture>(&ANode); picture && HasPictureBytes(*picture))
        ++pictures["width=\"" + std::to_string(std::lround(picture->FWidth * 4 / 3)) + "\" height=\"" +
                   std::to_string(std::lround(picture->FHeight * 4 / 3)) + "\""];
      // Links to a bookmark have no destination and are left out.
      if (auto* link = As<TWordMLHyperLink>(&ANode); link && !link->FDestination.empty())
        links.push_back(link->FDestination);
    });
    std::vector<std::string> html_tables;
    // Cuts out each table up to the next closing tag, so that a span is looked for only in the
    // table it belongs to.
    for (size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1))
      html_tables.push_back(html.substr(at, html.find("</table>", at) - at));
    for (size_t t = 0; t < tables.size(); ++t) {
      // False when the HTML has fewer tables than the model. The && below then stops before
      // html_tables is indexed past its end.
      bool spans_shown = t < html_tables.size();
      for (const std::string& span : SpanAttributes(*tables[t]))
        spans_shown = spans_shown && html_tables[t].find(span) != std::string::npos;
      check(spans_shown, sample.Name + ": table " + std::to_string(t) + " without the model's spans");
    }
    // Other shapes come as images too; a picture is known by its size.
    for (const auto& [size, count] : pictures)
      check(CountOf(html, size) == count, sample.Name + ": " + std::to_string(CountOf(html, size)) + " images of " +
                                              size + " for " + std::to_string(count) + " pictures");
    // The address is searched for in the escaped form that EncodeText gives, as it stands inside
    // an HTML attribute.
    for (const UnicodeString& link : links)
      check(html.find("href=\"" + EncodeText(link) + "\"") != std::string::npos,
            sample.Name + ": no link to " + StringToUTF8(link));
  }
  std::printf("%s tables: %zu of %zu agree\n%s", AExtension.c_str(), agree, total, differences.c_str());
  EXPECT_EQ(agree, total) << differences;
  // One table, one picture size and one external link make three checks in the sample set; fewer
  // would mean that the walk had missed something.
  EXPECT_GE(total, 3u);
}

TEST_F(WordWritersGroundTruth, LibreOfficeShowsTablesPicturesAndLinks) {
  CompareHtml(*FSamples, LibreOfficeConversions(Files(".docx"), {"--convert-to", "html"}, "html"), FDir, ".docx");
}

TEST_F(WordWritersGroundTruth, SavingAgainGivesTheSameBytes) {
  for (const TSample& sample : *FSamples) {
    for (const std::string extension : {".docx", ".xml", ".rtf"}) {
      if (sample.EmbedsFont && extension == ".docx") continue;  // a fresh font key each time
      const UnicodeString again = UTF8ToString((FDir / (sample.Name + "_again" + extension)).string());
      // SaveAs gets nothing but the path, so the format follows from its extension. Equal bytes
      // also need saving to leave the model unchanged and to write no current time or random
      // value.
      sample.Document->SaveAs(again);
      EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(UTF8ToString((FDir / (sample.Name + extension)).string())))
          << sample.Name << extension;
    }
  }
}

TEST_F(WordWritersGroundTruth, TheEmbeddedFontIsTheInstalledDejaVuSans) {
  // The format string prints only the file's path, without a newline, so the output can be used as
  // a path directly.
  const test::TProgramResult installed = test::RunProgram({"fc-match", "-f", "%{file}", "DejaVu Sans"});
  ASSERT_EQ(installed.ExitCode, 0);
  TZIPPackage package;
  package.LoadFromFile(UTF8ToString((FDir / "font.docx").string()));
  TMemoryStream table;
  package.Read(u"word/fontTable.xml", table);
  // The match points into the string held by table, which must therefore stay alive and unchanged
  // as long as key is used.
  const std::smatch key = [&] {
    std::smatch match;
    std::regex_search(table.Data(), match, std::regex("w:fontKey=\"(\\{[0-9A-F-]{36}\\})\""));
    return match;
  }();
  // The whole match and one group, the braced key; with no match the size is 0 and key[1] below
  // would be of no use.
  ASSERT_EQ(key.size(), 2u) << table.Data();
  TMemoryStream font;
  package.Read(u"word/fonts/font1.odttf", font);
  std::string restored = font.Data();
  // Works in place on a copy, because font.Data() is needed once more below. Applying the same
  // operation with the same key a second time gives back the plain font.
  ObfuscateFont(restored, UTF8ToString(key[1].str()));
  EXPECT_EQ(restored, ReadFileBytes(UTF8ToString(installed.Output)));
  // Shows that the stored font really was altered at its start; if it had been written plain with
  // no change, this comparison would fail.
  EXPECT_NE(font.Data().substr(0, 32), restored.substr(0, 32));
}

// As the exporter writes a page: under a normal style with space after its paragraphs, paragraphs of
// exact lines, one holding only a text box, and small print whose runs name their high-ANSI font for a
// no-break space. LibreOffice's rendering of the document saved with AExtension, its words with their
// boxes as pdftotext gives them.
std::string BoxedPageWords(const fs::path& ADir, const std::string& AExtension) {
  TWordDocument word;
  word.NewDocument();
  TWordMLParagraphStyle& normal = *word.FDocument->FStyles->AddParagraphStyle();
  normal.FStyleID = u"Standard";
  normal.FName = u"Normal";
  normal.FDefaultStyle = true;
  // The style's values are in twips: 200 after a paragraph is 10 pt, and a line of 276 is 1.15
  // times the single 240. The paragraphs below replace the line with exactly 240, which is 12 pt,
  // but keep the space after.
  normal.FParagraphProperties.FSpacing.FAfter = 200;
  normal.FParagraphProperties.FSpacing.FLine = 276;
  normal.FRunProperties.FFontSize = 24;
  TWordMLBody& body = *word.FDocument->FBody;
  const auto paragraph = [&body](const char16_t* AText) {
    TWordMLParagraph* added = body.AddParagraph();
    added->FProperties.FSpacing.FLine = 240;
    added->FProperties.FSpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
    // Empty text adds no run, so the box's paragraph holds nothing but the box.
    if (*AText) AddText(*added, AText);
    return added;
  };
  paragraph(u"Above the box");
  TWordMLTextBox* box = paragraph(u"")->AddTextBox();
  // Placed from the page's corner, so the box does not depend on where its paragraph stands, and
  // the text below should not move because of it.
  box->FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
  box->FTopPosition = TCssTopPosition::cssTopPosition_Page;
  box->FLeft = 300, box->FTop = 300, box->FWidth = 120, box->FHeight = 30;
  AddText(*box->AddParagraph(), u"Inside the box");
  paragraph(u"Below the box");
  // The no-break space falls in the high-ANSI range, which takes its font from FFontHAnsi, so both
  // fonts are set. The size of 14 half-points is 7 pt against the style's 12.
  TWordMLRunProperties& small = AddText(*paragraph(u""), u"Small\u00A0print")->FProperties;
  small.FFontAscii = small.FFontHAnsi = u"Arial";
  small.FFontSize = 14;
  const fs::path file = ADir / ("boxed" + AExtension);
  word.SaveAs(UTF8ToString(file.string()));
  // The saved format stays in the name, as in boxed.docx.pdf, so the results of the two calls do
  // not overwrite each other.
  const fs::path pdf = ADir / ("boxed" + AExtension + ".pdf");
  // The kept answer lies in the cache under a hash, so its bytes are written to a file here for
  // pdftotext. A failed conversion gives an empty file, and the words are then not found.
  WriteFileBytes(UTF8ToString(pdf.string()), LibreOfficeConversions({file}, {"--convert-to", "pdf"}, "pdf").at(file));
  return test::RunProgram({"pdftotext", "-bbox", pdf.string(), "-"}).Output;
}

// The top and the height of AWord's box in AWords; -1 without it.
std::pair<double, double> WordBox(const std::string& AWords, const std::string& AWord) {
  // Takes the first word that equals AWord as a whole; the pattern stays inside one tag because it
  // may not cross a ">". AWord goes into the expression as it is, so it must be plain letters.
  std::smatch box;
  if (!std::regex_search(AWords, box, std::regex("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">" + AWord + "<")))
    return {-1, -1};
  return {std::stod(box[1].str()), std::stod(box[2].str()) - std::stod(box[1].str())};
}

TEST_F(WordWritersGroundTruth, LibreOfficeSetsTheRtfOfABoxedPageAsTheDocx) {
  const std::string docx = BoxedPageWords(FDir, ".docx"), rtf = BoxedPageWords(FDir, ".rtf");
  const auto [below, line] = WordBox(docx, "Below");
  ASSERT_GT(below, 0) << docx;
  // The DOCX rendering is the measure for the RTF one. Positions are in points from the top of the
  // page, and the message says what a difference here means.
  EXPECT_NEAR(WordBox(rtf, "Below").first, below, 1.5) << "a text box pushes the text below it down";
  const double small = WordBox(docx, "Small").second;
  ASSERT_GT(small, 0) << docx;
  // Checks the measure itself first: 7 pt print should come out at about 0.58 of the height of 12
  // pt text, so 0.8 leaves room. Only then is the RTF compared with it.
  EXPECT_LT(small, 0.8 * line);
  EXPECT_NEAR(WordBox(rtf, "Small").second, small, 0.5) << "small print in the paragraph's size";
}

// RTF: the same sample set, read by LibreOffice as text, as HTML and, through its DOCX, by python-docx.

TEST_F(WordWritersGroundTruth, RtfFilesPassTheTokenScan) {
  // The scan answers with its findings as text, so comparing with an empty string puts them into
  // the failure message.
  for (const fs::path& file : Files(".rtf"))
    EXPECT_EQ(test::RtfProblems(ReadFileBytes(UTF8ToString(file.string()))), "") << file;
}

TEST_F(WordWritersGroundTruth, LibreOfficeReadsTheRtfText) {
  // The last argument turns on the extra line after a page break, which only the RTF reading
  // needs. All lines have to agree.
  CompareText("RTF", *FSamples, LibreOfficeConversions(Files(".rtf"), {"--convert-to", "txt:Text"}, "txt"), FDir,
              ".rtf", 1.0, true);
}

TEST_F(WordWritersGroundTruth, LibreOfficeShowsTheRtfTablesPicturesAndLinks) {
  CompareHtml(*FSamples, LibreOfficeConversions(Files(".rtf"), {"--convert-to", "html"}, "html"), FDir, ".rtf");
}

// The non-empty body paragraphs without hyperlink text, the table cells and the hyperlinks, each line
// led by the sample's name.
std::vector<std::string> RtfModelValues(const TSample& ASample) {
  // Takes over ModelValues and drops the lines for files, runs, sections and core properties. The
  // sample's name in front keeps equal texts of different documents apart.
  std::vector<std::string> values;
  for (const std::string& value : ModelValues(ASample)) {
    if (value.rfind("paragraph\t", 0) == 0) {
      // The search starts at 10, the length of "paragraph" and its tab, and so finds the tab after
      // the index: from "paragraph\t3\tText" only "Text" remains. The index is left out because
      // paragraphs split or added on the way through RTF would shift it.
      const std::string text = value.substr(value.find('\t', 10) + 1);
      if (!text.empty()) values.push_back(ASample.Name + "\tparagraph\t" + text);
    } else if (value.rfind("table\t", 0) == 0 || value.rfind("cells\t", 0) == 0) {
      values.push_back(ASample.Name + "\t" + value);
    }
  }
  VisitNodes(*ASample.Document->FDocument->FBody, [&](TCustomOfficeML& ANode) {
    auto* link = As<TWordMLHyperLink>(&ANode);
    if (!link) return;
    std::string text;
    for (int32_t i = 0; i < link->GetCount(); ++i) text += RunText(*static_cast<TWordMLRun*>(link->GetList(i)));
    // A link inside the document is written with "#" before its bookmark, so the internal sample
    // link gives "#target".
    const std::string target =
        link->FDestination.empty() ? "#" + StringToUTF8(link->FBookmark) : StringToUTF8(link->FDestination);
    values.push_back(ASample.Name + "\tlink\t" + target + "\t" + Collapse(text));
  });
  return values;
}

// The same lines from the two scripts' answers.
std::vector<std::string> RtfFoundValues(const std::string& AValues, const std::string& ALinks) {
  // Has to shape its lines just as RtfModelValues does, since the two are compared as whole
  // strings; a change to one needs the same change in the other.
  std::vector<std::string> found;
  for (const std::string& answer : {AValues, ALinks}) {
    // The file line sets the name for all lines after it, up to the next file line. It starts anew
    // for each script's answer.
    std::string name;
    for (const std::string& line : Lines(answer)) {
      if (line.rfind("file ", 0) == 0) {
        name = fs::path(line.substr(5)).stem().string();
      } else if (line.rfind("paragraph\t", 0) == 0) {
        const std::string text = line.substr(line.find('\t', 10) + 1);
        if (!text.empty()) found.push_back(name + "\tparagraph\t" + text);
      } else if (line.rfind("table\t", 0) == 0 || line.rfind("cells\t", 0) == 0 || line.rfind("link\t", 0) == 0) {
        found.push_back(name + "\t" + line);
      }
    }
  }
  return found;
}

TEST_F(WordWritersGroundTruth, PythonDocxReadsTheRtfThroughLibreOffice) {
  const auto converted = LibreOfficeConversions(Files(".rtf"), {"--convert-to", "docx:MS Word 2007 XML"}, "docx");
  fs::create_directories(FDir / "rtf");
  std::vector<std::string> files;
  for (const TSample& sample : *FSamples) {
    // Given back the sample's name, because the cached answer is named by a hash and the scripts'
    // file lines lead to the name used for comparing. The separate directory keeps the writer's
    // own DOCX files from being overwritten.
    const fs::path docx = FDir / "rtf" / (sample.Name + ".docx");
    WriteFileBytes(UTF8ToString(docx.string()), converted.at(FDir / (sample.Name + ".rtf")));
    files.push_back(docx.string());
  }
  const auto run = [&](const char* AScript) {
    std::vector<std::string> args{"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "word" / AScript).string()};
    args.insert(args.end(), files.begin(), files.end());
    const test::TProgramResult result = test::RunProgram(args, true);
    // A non-fatal check, since googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    return result.Output;
  };
  const std::vector<std::string> found = RtfFoundValues(run("docx_values.py"), run("docx_links.py"));
  std::multiset<std::string> answers(found.begin(), found.end());
  size_t agree = 0;
  size_t expected = 0;
  std::string differences;
  for (const TSample& sample : *FSamples)
    for (const std::string& value : RtfModelValues(sample)) {
      ++expected;
      // Each answer can be used only once. The pages sample has the same second paragraph three
      // times, and all three must be found.
      if (const auto at = answers.find(value); at != answers.end()) {
        ++agree;
        // Erasing by position removes one entry; erasing by value would take all equal ones with
        // it.
        answers.erase(at);
      } else {
        differences += "model: " + value + "\n";
      }
    }
  // What is left was read by the scripts but is not in the model, so the test fails for surplus
  // content as well as for missing content.
  for (const std::string& extra : answers) differences += "python-docx only: " + extra + "\n";
  std::printf("RTF through LibreOffice's DOCX: values: %zu of %zu agree\n%s", agree, expected, differences.c_str());
  EXPECT_EQ(agree, expected) << differences;
  EXPECT_TRUE(answers.empty()) << differences;
}

}  // namespace
}  // namespace vl
