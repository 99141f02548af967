// Pages that a sheet cannot hold as they stand, through the command in every spreadsheet format: each
// workbook opens in its reader and holds every word of its page, and a limit the page ran into is
// told with the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/excel/TaggedTablePdfs.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A word as the sheet shows it: a number by its value, whatever its separators.
std::string ShownWord(const std::string& AWord) {
  std::string digits = AWord;
  for (char& c : digits)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (digits.empty() || *end != '\0') return AWord;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.6g", value);
  return shown;
}

std::map<std::string, int> WordCounts(const std::vector<std::string>& ATexts) {
  std::map<std::string, int> counts;
  for (std::string text : ATexts) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, " ");
    std::istringstream words(text);
    for (std::string word; words >> word;) ++counts[ShownWord(word)];
  }
  return counts;
}

// The words of the page that no cell of the book holds.
int MissingWords(const std::vector<std::string>& APageTexts, const TWorkbookRead& ABook) {
  std::vector<std::string> cells;
  for (const TSheetCell& cell : ABook.Cells) cells.push_back(cell.Value);
  std::map<std::string, int> held = WordCounts(cells);
  int missing = 0;
  for (const auto& [word, count] : WordCounts(APageTexts)) missing += std::max(0, count - held[word]);
  return missing;
}

std::vector<std::string> PageTexts(const TTaggedPage& APage) {
  std::vector<std::string> texts;
  for (const TPlacedLine& line : APage.Paragraphs) texts.push_back(line.Text);
  for (const TTaggedRow& row : APage.Table)
    for (const TTaggedCell& cell : row)
      for (const TPlacedLine& line : cell) texts.push_back(line.Text);
  return texts;
}

// Three rows of 300 columns of short words, each column 20 points wide.
TTaggedPage WideTablePage() {
  TTaggedPage page;
  page.Width = 6040;
  page.Height = 120;
  page.FontSize = 4;
  for (int r = 0; r < 3; ++r) {
    TTaggedRow row;
    for (int c = 0; c < 300; ++c) row.push_back({{20.0 + 20 * c, 100.0 - 12 * r, "c" + std::to_string(r) + "x" + std::to_string(c)}});
    page.Table.push_back(row);
  }
  return page;
}

// A table of two rows whose second row's first cell holds 600 lines of ten words, some 40,000 letters.
TTaggedPage LongCellPage() {
  TTaggedPage page;
  page.Width = 500;
  page.Height = 3700;
  page.FontSize = 5;
  TTaggedCell lines;
  for (int i = 0; i < 600; ++i) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += (k ? " w" : "w") + std::to_string(i) + "x" + std::to_string(k);
    lines.push_back({20, 3660 - 6.0 * i, text});
  }
  const TTaggedCell head = {{20, 3680, "Kopf"}}, second = {{300, 3680, "Zwei"}}, value = {{300, 3660, "Wert"}};
  page.Table = {{head, second}, {lines, value}};
  return page;
}

struct TFormatRun {
  std::vector<std::string> Flags;
  const char* Extension;
  const char* Told;  // the start of the warning after the page, none when the page fits
};

struct TLimitCase {
  const char* Name;
  std::string Pdf;
  std::vector<std::string> Texts;
  size_t Sheets;
  std::vector<TFormatRun> Runs;
};

class VellicorExcelLimits : public ProgramFixture {
 protected:
  VellicorExcelLimits() : ProgramFixture("excel_limits_") {}
};

TEST_F(VellicorExcelLimits, PagesBeyondASheetsLimitsKeepEveryWordAndAreTold) {
  const TTaggedPage wide = WideTablePage(), sidebar = SidebarPage(), longCell = LongCellPage();
  std::vector<std::string> pageWords;
  for (int i = 1; i <= 300; ++i) pageWords.push_back("Seite " + std::to_string(i) + " Zeile 1");
  const std::vector<TLimitCase> cases = {
      {"columns", TaggedTablePdf(wide), PageTexts(wide), 1,
       {{{"--format", "xls"}, ".xls", "Seite 1: die Seite braucht 301 Spalten"},
        {{"--format", "xls", "--mode", "tables"}, ".xls", "Seite 1: die Seite braucht 301 Spalten"},
        {{"--format", "xlsx"}, ".xlsx", nullptr},
        {{"--format", "xls-grid"}, ".xls", "Seite 1: die Seite braucht 300 Spalten"},
        {{"--format", "xls-grid", "--precision", "11"}, ".xls", "Seite 1: die Seite braucht"}}},
      {"cell text", TaggedTablePdf(longCell), PageTexts(longCell), 1,
       {{{"--format", "xls", "--mode", "tables"}, ".xls", "Seite 1: ein Text von "},
        {{"--format", "xlsx"}, ".xlsx", "Seite 1: ein Text von "},
        {{"--format", "xls-grid"}, ".xls", nullptr}}},
      {"sheets", NumberedPdf(300, 1), pageWords, 300,
       {{{"--format", "xls"}, ".xls", nullptr}, {{"--format", "xlsx"}, ".xlsx", nullptr}}},
  };
  for (const TLimitCase& c : cases) {
    const fs::path pdf = Write(std::string(c.Name) + ".pdf", c.Pdf);
    for (const TFormatRun& run : c.Runs) {
      std::vector<std::string> flags = run.Flags;
      flags.insert(flags.end(), {"--overwrite", "yes"});
      const TProgramResult result = RunExport(flags, {pdf.string()});
      const std::string what = std::string(c.Name) + " " + run.Flags[1] + (run.Flags.size() > 2 ? " " + run.Flags[3] : "");
      ASSERT_EQ(result.ExitCode, 0) << what << ": " << result.Output;
      const TWorkbookRead book = ReadWorkbook(Out / (std::string(c.Name) + run.Extension));
      ASSERT_TRUE(book.Opened) << what << ": " << book.Errors;
      EXPECT_EQ(book.Sheets.size(), c.Sheets) << what;
      EXPECT_EQ(MissingWords(c.Texts, book), 0) << what;
      const bool told = run.Told && result.Output.find(std::string("\n") + run.Told) != std::string::npos;
      EXPECT_EQ(told, run.Told != nullptr) << what << ": " << result.Output;
      if (!run.Told) EXPECT_EQ(result.Output.find("Arbeitsblatt"), std::string::npos) << what << ": " << result.Output;
    }
  }
}

// The unruled sidebar of key figures beside two columns of prose, tagged as one table whose cells
// hardly share an edge, is no table: every format writes its words as text.
TEST_F(VellicorExcelLimits, ASidebarOfKeyFiguresIsNoTableAndKeepsItsWords) {
  const TTaggedPage page = SidebarPage();
  const fs::path pdf = Write("sidebar.pdf", TaggedTablePdf(page));
  const struct {
    std::vector<std::string> Flags;
    const char* Extension;
  } runs[] = {{{"--format", "xlsx"}, ".xlsx"},
              {{"--format", "xls"}, ".xls"},
              {{"--format", "xls-grid"}, ".xls"},
              {{"--format", "xlsx", "--mode", "tables"}, ".xlsx"},
              {{"--format", "xls", "--mode", "tables"}, ".xls"}};
  for (const auto& run : runs) {
    std::vector<std::string> flags = run.Flags;
    flags.insert(flags.end(), {"--overwrite", "yes"});
    const TProgramResult result = RunExport(flags, {pdf.string()});
    ASSERT_EQ(result.ExitCode, 0) << run.Flags[1] << ": " << result.Output;
    const bool tables = run.Flags.size() > 2;
    if (run.Flags[1] != "xls-grid") EXPECT_NE(result.Output.find("Es wurden keine Tabellen erkannt."), std::string::npos);
    const TWorkbookRead book = ReadWorkbook(Out / (std::string("sidebar") + run.Extension));
    ASSERT_TRUE(book.Opened) << book.Errors;
    if (tables) {
      EXPECT_TRUE(book.Cells.empty()) << run.Flags[1];
      continue;
    }
    EXPECT_EQ(MissingWords(PageTexts(page), book), 0) << run.Flags[1];
  }
}

}  // namespace
}  // namespace vl::test
