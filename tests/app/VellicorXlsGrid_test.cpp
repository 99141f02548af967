// The cell-grid export as a user runs it, and its fidelity walk: LibreOffice tables of known content
// printed to PDF, converted back in edit, cell and multi-page mode to .xlsx and .xls, and read by
// openpyxl, xlrd and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/pipeline/TextPdfs.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// An inventory of words, codes and amounts.
TSourceTable Inventory(const std::string& AName) {
  TSourceTable table = {{{"Artikel"}, {"Farbe"}, {"Lager"}, {"Menge"}}};
  const char* rows[][4] = {{"Schraube", "silbern", "Nord", "120"},  {"Mutter", "schwarz", "Süd", "75"},
                           {"Dübel", "grau", "Ost", "3400"},        {"Winkel", "verzinkt", "West", "18"},
                           {"Haken", "weiß lackiert", "Mitte", "9"}};
  for (const auto& row : rows) table.push_back({{AName + " " + row[0]}, {row[1]}, {row[2]}, {row[3]}});
  return table;
}

// Numbers in the user's style, and texts that stay text.
struct TNumberCase {
  const char* Text;
  bool Number;
  const char* Value;
};
const TNumberCase kNumbers[] = {{"1,234.50", true, "1234.5"}, {"1,234", true, "1234"},    {"-5", true, "-5"},
                                {"123", true, "123"},         {"12.75", true, "12.75"},   {"12.5%", true, "0.125"},
                                {"$3.25", true, "3.25"},      {"0.5", true, "0.5"},       {"42", true, "42"},
                                {"7,000,000", true, "7000000"}, {"ab12", false, "ab12"},  {"1.2.3", false, "1.2.3"},
                                {"12 34 56", false, "12 34 56"}, {"Nr. 5", false, "Nr. 5"}, {"x-7", false, "x-7"},
                                {"Summe", false, "Summe"}};

// The same in German style.
const TNumberCase kGermanNumbers[] = {{"1.234,50", true, "1234.5"}, {"1.234", true, "1234"},   {"-5", true, "-5"},
                                      {"123", true, "123"},         {"12,75", true, "12.75"},  {"12,5 %", true, "0.125"},
                                      {"EUR 12,50", true, "12.5"},  {"12.05.2014", false, "12.05.2014"},
                                      {"ab12", false, "ab12"},       {"12 34 56", false, "12 34 56"}};

template <size_t N>
TSourceTable NumberTable(const TNumberCase (&ACases)[N]) {
  TSourceTable table = {{{"Wert"}}};
  for (const TNumberCase& c : ACases) table.push_back({{c.Text}});
  return table;
}

// How many of the cases the workbook holds as the right kind with the right value.
template <size_t N>
int NumbersFound(const TWorkbookRead& ABook, const TNumberCase (&ACases)[N]) {
  int found = 0;
  for (const TNumberCase& c : ACases) {
    const bool same = std::any_of(ABook.Cells.begin(), ABook.Cells.end(), [&c](const TSheetCell& cell) {
      return cell.Number == c.Number && cell.Value == c.Value;
    });
    found += same;
    EXPECT_TRUE(same) << c.Text;
  }
  return found;
}

std::string Collapsed(const std::string& AText) {
  std::string out;
  std::istringstream words(AText);
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string Unescaped(const std::string& AValue) {
  std::string out;
  for (size_t i = 0; i < AValue.size(); ++i) {
    if (AValue[i] == '\\' && i + 1 < AValue.size() && AValue[i + 1] == 'n') {
      out += ' ';
      ++i;
    } else {
      out += AValue[i];
    }
  }
  return Collapsed(out);
}

std::vector<std::string> Words(const std::string& AText) {
  std::vector<std::string> words;
  std::istringstream in(AText);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct TMode {
  const char* Name;
  std::vector<std::string> Flags;
};

const TMode kModes[] = {{"edit", {}}, {"cell", {"--precision", "11"}}, {"multi", {"--multi-page", "yes"}}};

class VellicorXlsGrid : public ProgramFixture {
 protected:
  VellicorXlsGrid() : ProgramFixture("xls_grid_") {}

  // The sources LibreOffice prints, made once for all tests: ruled, unruled, three ruled tables on three
  // pages, and numbers.
  static const std::vector<fs::path>& Sources() {
    static const std::vector<fs::path> pdfs = LibreOfficeConvertAll({
        {FodsDocument("Lager", {Inventory("A")}, true), "fods", "pdf"},
        {FodsDocument("Lager ohne Linien", {Inventory("B")}, false), "fods", "pdf"},
        {FodsDocument("Drei Lager", {Inventory("I"), Inventory("II"), Inventory("III")}, true), "fods", "pdf"},
        {FodsDocument("Zahlen", {NumberTable(kNumbers)}, true), "fods", "pdf"},
        {FodsDocument("Deutsche Zahlen", {NumberTable(kGermanNumbers)}, true), "fods", "pdf"},
    });
    return pdfs;
  }
  fs::path Source(size_t AIndex, const std::string& AName) { return CopyIn(Sources().at(AIndex), AName); }
  // The workbook of one conversion, under the locale (en_US.UTF-8 unless given).
  fs::path Convert(const fs::path& APdf, const TMode& AMode, const std::string& AKind,
                   const char* ALocale = "en_US.UTF-8") {
    const ScopedEnv locale("LC_ALL", ALocale);
    const fs::path out = Out / (std::string(AMode.Name) + "_" + AKind);
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--format", "xls-grid", "--overwrite", "yes",
                                     "--excel-output-format", AKind, "-o", out.string()};
    args.insert(args.end(), AMode.Flags.begin(), AMode.Flags.end());
    args.push_back(APdf.string());
    const TProgramResult run = RunProgram(args, true, "/dev/null");
    EXPECT_EQ(run.ExitCode, 0) << AMode.Name << " " << AKind << ": " << run.Output;
    return out / (APdf.stem().string() + "." + AKind);
  }
};

TEST_F(VellicorXlsGrid, TheCommandWritesAWorkbookPerDocumentInTheChosenKind) {
  const fs::path a = Write("a.pdf", NumberedPdf(3));
  const TProgramResult run = RunExport({"--format", "xls-grid", "--verbose"}, {a.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("Wortübergabe an Excel..."), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Out / "a.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
  const TWorkbookRead pages = ReadWorkbook(Out / "a.xls");
  ASSERT_TRUE(pages.Opened) << pages.Errors;
  EXPECT_EQ(pages.Sheets, (std::vector<std::string>{"Seite 1", "Seite 2", "Seite 3"}));

  EXPECT_EQ(RunExport({"--format", "xls-grid", "--excel-output-format", "xlsx", "--multi-page", "yes"}, {a.string()})
                .ExitCode,
            0);
  EXPECT_EQ(ReadFileBytes(Out / "a.xlsx").substr(0, 2), "PK");
  const TWorkbookRead one = ReadWorkbook(Out / "a.xlsx");
  ASSERT_TRUE(one.Opened) << one.Errors;
  EXPECT_EQ(one.Sheets, std::vector<std::string>{"Seite 1"});
  for (const auto& entry : fs::directory_iterator(Out))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();

  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "xls-grid", "--precision", "x"},
           {"--format", "xls-grid", "--one-sheet", "yes"},
           {"--format", "xls-grid", "--excel-output-format", "csv"},
           {"--format", "xlsx", "--multi-page", "yes"}})
    EXPECT_EQ(RunExport(flags, {a.string()}).ExitCode, 2) << flags[1] << " " << flags[2];
}

TEST_F(VellicorXlsGrid, InterruptCancelsAndLeavesTheOldOutput) {
  std::vector<std::vector<std::string>> pages(3000, std::vector<std::string>(40, "Lange Zeile mit vielen Worten"));
  const fs::path file = Write("long.pdf", TextPdf(pages));
  fs::create_directories(Out);
  std::ofstream(Out / "long.xls") << "old";
  EXPECT_EQ(InterruptedStatus({VELLICOR_PROGRAM, "--export", "--format", "xls-grid", "--overwrite", "yes", "-o",
                               Out.string(), file.string()},
                              std::chrono::seconds(1)),
            130);
  EXPECT_EQ(ReadFileBytes(Out / "long.xls"), "old");
  for (const auto& entry : fs::directory_iterator(Out))
    EXPECT_EQ(entry.path().filename(), "long.xls") << "a partial file was left";
}

TEST_F(VellicorXlsGrid, GroundTruthCellsWordsOrderNumbersAndEveryFileOpens) {
  const std::vector<fs::path> pdfs = {Source(0, "ruled.pdf"), Source(1, "plain.pdf"), Source(2, "three.pdf"),
                                      Source(3, "numbers.pdf")};
  for (const fs::path& pdf : pdfs)
    if (pdf.empty()) GTEST_SKIP() << "LibreOffice did not print the sources";
  const std::vector<TSourceTable> sources = {Inventory("A"), Inventory("B")};
  std::vector<fs::path> written;
  int gridAgree = 0, gridTotal = 0, recallHit = 0, recallTotal = 0, orderAgree = 0, orderTotal = 0;
  int xlsAgree = 0, xlsTotal = 0;
  for (size_t s = 0; s < 3; ++s)
    for (const TMode& mode : kModes) {
      const fs::path xlsx = Convert(pdfs[s], mode, "xlsx"), xls = Convert(pdfs[s], mode, "xls");
      written.push_back(xlsx);
      written.push_back(xls);
      const TWorkbookRead book = ReadWorkbook(xlsx), old = ReadWorkbook(xls);
      ASSERT_TRUE(book.Opened && old.Opened) << book.Errors << old.Errors;
      // The .xls holds what the .xlsx holds.
      for (const TSheetCell& cell : book.Cells) {
        ++xlsTotal;
        xlsAgree += std::any_of(old.Cells.begin(), old.Cells.end(), [&cell](const TSheetCell& O) {
          return O.Sheet == cell.Sheet && O.Row == cell.Row && O.Col == cell.Col && O.Value == cell.Value;
        });
      }
      std::vector<std::string> cellTexts;
      for (const TSheetCell& cell : book.Cells) cellTexts.push_back(Unescaped(cell.Value));
      const TSourceTable& table = sources[std::min<size_t>(s, 1)];
      if (s == 2) {
        if (std::string(mode.Name) != "multi") continue;
        // One sheet whose rows hold the three tables in page order.
        EXPECT_EQ(book.Sheets, std::vector<std::string>{"Seite 1"});
        int previous = 0;
        for (const char* first : {"I Schraube", "II Schraube", "III Schraube"}) {
          const auto at = std::find(cellTexts.begin(), cellTexts.end(), first);
          ASSERT_NE(at, cellTexts.end()) << first;
          const int row = book.Cells[static_cast<size_t>(at - cellTexts.begin())].Row;
          EXPECT_GT(row, previous) << first;
          previous = row;
        }
        continue;
      }
      if (std::string(mode.Name) == "edit") {
        // The words of all cells cover the source's, and the source's rows keep their order.
        std::map<std::string, int> words;
        for (const std::string& text : cellTexts)
          for (const std::string& word : Words(text)) ++words[word];
        std::vector<int> rows;
        for (const auto& row : table) {
          int top = -1;
          for (const TSourceCell& cell : row)
            for (const std::string& word : Words(cell.Text)) {
              ++recallTotal;
              if (words[word]-- > 0) ++recallHit;
            }
          // The row of the cell holding the last word of the row's first cell, a word of that row alone.
          const std::string key = Words(row[0].Text).back();
          for (size_t i = 0; i < book.Cells.size() && top < 0; ++i) {
            const std::vector<std::string> words = Words(cellTexts[i]);
            if (std::find(words.begin(), words.end(), key) != words.end()) top = book.Cells[i].Row;
          }
          rows.push_back(top);
        }
        for (size_t i = 1; i < rows.size(); ++i) {
          ++orderTotal;
          orderAgree += rows[i - 1] >= 0 && rows[i] > rows[i - 1];
        }
      }
      if (std::string(mode.Name) == "cell" && s == 0) {
        // Every source cell in exactly one output cell, in the source's order, ruled.
        int previousRow = 0;
        for (const auto& row : table) {
          int previousCol = 0, rowOf = -1;
          bool agree = true;
          for (const TSourceCell& source : row) {
            ++gridTotal;
            const std::string wanted = Collapsed(source.Text);
            const auto count = std::count(cellTexts.begin(), cellTexts.end(), wanted);
            const auto at = std::find(cellTexts.begin(), cellTexts.end(), wanted);
            if (count != 1) {
              ADD_FAILURE() << wanted << " found " << count << " times";
              continue;
            }
            const TSheetCell& cell = book.Cells[static_cast<size_t>(at - cellTexts.begin())];
            agree = cell.Col > previousCol && (rowOf < 0 || cell.Row == rowOf) && cell.Row > previousRow &&
                    cell.Borders == "1111";
            previousCol = cell.Col;
            rowOf = cell.Row;
            gridAgree += agree;
            EXPECT_TRUE(agree) << wanted << " at " << cell.Row << "," << cell.Col << " borders " << cell.Borders;
          }
          previousRow = std::max(previousRow, rowOf);
        }
      }
    }
  // Numbers in cell mode under en_US.UTF-8.
  const fs::path numbers = Convert(pdfs[3], kModes[1], "xlsx");
  written.push_back(numbers);
  const TWorkbookRead book = ReadWorkbook(numbers);
  ASSERT_TRUE(book.Opened) << book.Errors;
  const int numberAgree = NumbersFound(book, kNumbers);
  // German numbers in cell mode under de_DE.UTF-8.
  const fs::path german = Source(4, "german.pdf");
  const std::string locales = GermanLocaleFolder();
  if (!german.empty() && !locales.empty()) {
    // The C library's newlocale keeps the folder list it builds from LOCPATH: not the program's leak.
    const fs::path suppressions = Dir / "lsan.supp";
    std::ofstream(suppressions) << "leak:argz_add_sep\n";
    const char* options = std::getenv("LSAN_OPTIONS");
    const std::string leaks = (options && *options ? std::string(options) + ":" : "") + "suppressions=" + suppressions.string();
    const ScopedEnv leak("LSAN_OPTIONS", leaks.c_str());
    const ScopedEnv path("LOCPATH", locales.c_str());
    written.push_back(Convert(german, kModes[1], "xlsx", "de_DE.UTF-8"));
    const TWorkbookRead germanBook = ReadWorkbook(written.back());
    ASSERT_TRUE(germanBook.Opened) << germanBook.Errors;
    const int germanAgree = NumbersFound(germanBook, kGermanNumbers);
    std::printf("german numbers: %d of %zu agree\n", germanAgree, std::size(kGermanNumbers));
    EXPECT_EQ(germanAgree, static_cast<int>(std::size(kGermanNumbers)));
  }
  std::printf("grid cells: %d of %d agree\n", gridAgree, gridTotal);
  std::printf("words: %d of %d found\n", recallHit, recallTotal);
  std::printf("order: %d of %d pairs agree\n", orderAgree, orderTotal);
  std::printf("numbers: %d of %zu agree\n", numberAgree, std::size(kNumbers));
  std::printf("xls: %d of %d agree\n", xlsAgree, xlsTotal);
  EXPECT_GE(gridAgree, 0.95 * gridTotal);
  EXPECT_GE(recallHit, 0.98 * recallTotal);
  EXPECT_GE(orderAgree, 0.95 * orderTotal);
  EXPECT_GE(numberAgree, 0.9 * std::size(kNumbers));
  EXPECT_EQ(xlsAgree, xlsTotal);

  // Every file opens in its reader and in LibreOffice, and every package passes the package check.
  const std::map<std::string, size_t> opened = WorkbooksOpened(written);
  std::vector<TLibreOfficeJob> jobs;
  for (const fs::path& file : written)
    jobs.push_back({ReadFileBytes(file), file.extension().string().substr(1), "csv"});
  const std::vector<fs::path> csvs = LibreOfficeConvertAll(jobs);
  int open = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    const bool ok = opened.count(written[i].string()) && !csvs[i].empty() && fs::file_size(csvs[i]) > 0;
    open += ok;
    EXPECT_TRUE(ok) << written[i];
    if (written[i].extension() == ".xlsx") xls::fixture::CheckPackage(written[i], ReadFileBytes(written[i]));
  }
  std::printf("files: %d of %zu open\n", open, written.size());
  EXPECT_EQ(open, static_cast<int>(written.size()));
}

}  // namespace
}  // namespace vl::test
