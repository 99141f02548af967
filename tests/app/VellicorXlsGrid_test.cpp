// The cell-grid export as a user runs it, and its fidelity walk: the workbook walks' tables of known
// content printed to PDF by LibreOffice, converted back in edit, cell and multi-page mode to .xlsx and
// .xls, and read by openpyxl, xlrd and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelTruthSources.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/pipeline/TextPdfs.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"

namespace vl::test::xls_grid {
using namespace excel_truth;
namespace {

namespace fs = std::filesystem;

struct TMode {
  const char* Name;
  std::vector<std::string> Flags;
};

const TMode kModes[] = {{"edit", {}}, {"cell", {"--precision", "11"}}, {"multi", {"--multi-page", "yes"}}};

// The cells of one sheet.
TWorkbookRead OnSheet(const TWorkbookRead& ABook, const std::string& ASheet) {
  TWorkbookRead sheet;
  for (const TSheetCell& cell : ABook.Cells)
    if (cell.Sheet == ASheet) sheet.Cells.push_back(cell);
  return sheet;
}

// A source cell as the grid shows it: its value, or its text where it stayed text.
bool Shows(const TTruthCell& ACell, const TSheetCell& AOut) {
  return Agrees(ACell, AOut) || (!AOut.Number && Collapsed(AOut.Value) == Collapsed(ACell.Text));
}

// Cell mode on a ruled table: every source cell in exactly one output cell, the cells of a row side by
// side from left to right in one row below the rows before, each with a line on all four sides; the
// numbers counted apart.
void CountGrid(const TTruthTable& ATable, const TWorkbookRead& ASheet, TTally& AGrid, TTally& ANumbers) {
  int previousRow = -1, rowOf = -1, previousCol = -1, sourceRow = -1;
  for (const TTruthCell& cell : ATable.Cells) {
    if (cell.Row != sourceRow) {
      previousRow = std::max(previousRow, rowOf);
      rowOf = previousCol = -1;
      sourceRow = cell.Row;
    }
    const TSheetCell* found = nullptr;
    int count = 0;
    for (const TSheetCell& out : ASheet.Cells)
      if (Shows(cell, out)) {
        found = &out;
        ++count;
      }
    if (cell.Number()) ANumbers.Count(found && Agrees(cell, *found));
    const bool agree = count == 1 && found->Col > previousCol && (rowOf < 0 || found->Row == rowOf) &&
                       found->Row > previousRow && found->Borders == "1111";
    AGrid.Count(agree);
    if (!agree && AGrid.Total - AGrid.Agree <= 20)
      std::printf("grid: '%s' found %d times%s\n", cell.Text.c_str(), count,
                  found ? (" at " + std::to_string(found->Row) + "," + std::to_string(found->Col) + " borders " +
                           found->Borders).c_str()
                        : "");
    if (!found) continue;
    previousCol = found->Col;
    rowOf = found->Row;
  }
}

// Every cell of the .xlsx stands with its value at its place in the .xls of the same conversion.
void CountXls(const TWorkbookRead& AXlsx, const TWorkbookRead& AXls, TTally& AXlsFigure) {
  for (const TSheetCell& cell : AXlsx.Cells)
    AXlsFigure.Count(std::any_of(AXls.Cells.begin(), AXls.Cells.end(), [&cell](const TSheetCell& AOld) {
      return AOld.Sheet == cell.Sheet && AOld.Row == cell.Row && AOld.Col == cell.Col && AOld.Value == cell.Value;
    }));
}

struct TGridFigures {
  TTally Grid, Words, Order, Numbers, GermanNumbers, GermanTexts, Xls, Files;
};

class VellicorXlsGrid : public ProgramFixture {
 protected:
  VellicorXlsGrid() : ProgramFixture("xls_grid_") {}

  // The walk's books of one mode and kind.
  fs::path Folder(const TMode& AMode, const std::string& AKind) const {
    return Dir / (std::string(AMode.Name) + "_" + AKind);
  }

  // Sources 1 to 4 in every mode to both kinds under English number rules, source 5 in cell mode under a
  // German locale where one can be built.
  void ConvertAll(const std::vector<TTruthSource>& ASources, const std::vector<fs::path>& APdfs, bool AGerman) {
    std::vector<fs::path> english, german;
    for (size_t i = 0; i < ASources.size(); ++i) (ASources[i].German ? german : english).push_back(APdfs[i]);
    for (const TMode& mode : kModes)
      for (const char* kind : {"xlsx", "xls"}) {
        std::vector<std::string> flags = {"--format", "xls-grid", "--excel-output-format", kind};
        flags.insert(flags.end(), mode.Flags.begin(), mode.Flags.end());
        ConvertUnderLocale(flags, english, Folder(mode, kind), false, Dir);
        if (AGerman && std::string(mode.Name) == "cell" && std::string(kind) == "xlsx")
          ConvertUnderLocale(flags, german, Folder(mode, kind), true, Dir);
      }
  }

  // Reads a book, checks its package, keeps it for LibreOffice and counts it among the files.
  TWorkbookRead ReadAndKeep(const fs::path& ABook, const std::string& ACopy) {
    const TWorkbookRead read = ReadWorkbook(ABook);
    EXPECT_TRUE(read.Opened) << ABook << read.Errors;
    const bool sound = ABook.extension() != ".xlsx" || xls::fixture::CheckPackage(ABook, ReadFileBytes(ABook));
    FCsvs.Keep(ABook, Dir / "csv" / ACopy, read.Opened && sound ? read.Sheets.size() : 0);
    return read;
  }

  TLibreOfficeSheetCheck FCsvs;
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

// What the walk reads of one source's book in one mode: the grid of the ruled tables in cell mode, words
// and order in edit mode, the three tables on one sheet in multi-page mode.
void CountBook(const TTruthSource& ASource, const TMode& AMode, const TWorkbookRead& ABook, TGridFigures& AFigures) {
  const std::string mode = AMode.Name;
  if (mode == "edit") {
    const TTally words = WordsFound(ASource, ABook);
    AFigures.Words.Agree += words.Agree;
    AFigures.Words.Total += words.Total;
  }
  std::vector<int> firstRows;
  for (const TTruthTable& table : ASource.Tables) {
    const TPlacement place = Align(table, ABook);
    EXPECT_TRUE(place.Found) << ASource.Name << " " << mode;
    const TWorkbookRead sheet = OnSheet(ABook, place.Sheet);
    if (mode == "cell" && ASource.Ruled) CountGrid(table, sheet, AFigures.Grid, AFigures.Numbers);
    if (mode == "edit") {
      const TTally order = OrderKept(table, sheet);
      AFigures.Order.Agree += order.Agree;
      AFigures.Order.Total += order.Total;
    }
    firstRows.push_back(place.Row);
  }
  if (ASource.Name != "s4" || mode != "multi") return;
  EXPECT_EQ(ABook.Sheets, std::vector<std::string>{"Seite 1"});
  for (size_t t = 1; t < firstRows.size(); ++t) EXPECT_GT(firstRows[t], firstRows[t - 1]) << "table " << t + 1;
}

// The German source's ten numbers come back with their values, and its six texts that must stay text
// as those texts.
void CountGerman(const TTruthSource& ASource, const TWorkbookRead& ABook, TGridFigures& AFigures) {
  for (const TTruthCell& cell : ASource.Tables[0].Cells) {
    const auto agrees = [&cell](const TSheetCell& AOut) { return Agrees(cell, AOut); };
    const bool found = std::any_of(ABook.Cells.begin(), ABook.Cells.end(), agrees);
    if (cell.Number()) AFigures.GermanNumbers.Count(found);
    if (cell.KeepText) AFigures.GermanTexts.Count(found);
    EXPECT_TRUE(found || !(cell.Number() || cell.KeepText)) << cell.Text;
  }
}

void PrintAndCheck(const TGridFigures& AFigures, bool AGerman) {
  AFigures.Grid.Print("grid cells");
  AFigures.Words.Print("words", " found");
  AFigures.Order.Print("order", " pairs agree");
  AFigures.Numbers.Print("numbers");
  if (AGerman) {
    AFigures.GermanNumbers.Print("german numbers");
    AFigures.GermanTexts.Print("german texts", " kept");
  }
  AFigures.Xls.Print("xls");
  AFigures.Files.Print("files", " open");
  EXPECT_GE(AFigures.Grid.Ratio(), 0.95);
  EXPECT_GE(AFigures.Words.Ratio(), 0.98);
  EXPECT_GE(AFigures.Order.Ratio(), 0.95);
  EXPECT_GE(AFigures.Numbers.Ratio(), 0.9);
  if (AGerman) {
    EXPECT_EQ(AFigures.GermanNumbers.Agree, 10);
    EXPECT_EQ(AFigures.GermanTexts.Agree, 6);
  }
  EXPECT_EQ(AFigures.Xls.Agree, AFigures.Xls.Total);
  EXPECT_EQ(AFigures.Files.Agree, AFigures.Files.Total);
}

TEST_F(VellicorXlsGrid, KnownTablesComeBackAsGridCellsWordsNumbersAndEveryFileOpens) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<TTruthSource> sources = Sources();
  const std::vector<fs::path> pdfs = TruthSourcePdfs(sources, Dir);
  for (size_t i = 0; i < sources.size(); ++i) ASSERT_FALSE(pdfs[i].empty()) << sources[i].Name;
  const bool german = !GermanLocaleFolder().empty();
  ConvertAll(sources, pdfs, german);
  TGridFigures figures;
  for (const TMode& mode : kModes)
    for (const TTruthSource& source : sources) {
      if (source.German) continue;
      const std::string name = std::string(mode.Name) + "-" + source.Name;
      const TWorkbookRead book = ReadAndKeep(Folder(mode, "xlsx") / (source.Name + ".xlsx"), name + ".xlsx");
      const TWorkbookRead old = ReadAndKeep(Folder(mode, "xls") / (source.Name + ".xls"), name + ".xls");
      CountBook(source, mode, book, figures);
      CountXls(book, old, figures.Xls);
    }
  if (german) CountGerman(sources.back(), ReadAndKeep(Folder(kModes[1], "xlsx") / "s5.xlsx", "cell-s5.xlsx"), figures);
  FCsvs.Count(Dir / "csv", figures.Files);
  PrintAndCheck(figures, german);
}

}  // namespace
}  // namespace vl::test::xls_grid
