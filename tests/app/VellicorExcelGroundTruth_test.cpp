// Tables of known content, set by LibreOffice into PDF and converted back to .xlsx and .xls in every
// mode: each source table is found on the sheets, and its texts, numbers, number formats, merges and
// words come back; every workbook opens in its reader and in LibreOffice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelTruthSources.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"

namespace vl::test::excel_truth {
namespace {

namespace fs = std::filesystem;

struct TMode {
  // The name serves three uses: the folder under Dir that receives the mode's workbooks, the
  // prefix of the copies made for the CSV check, and the string that CountBook and WalkBooks
  // compare with "page" and "one-sheet". A renamed mode needs those comparisons changed too.
  const char* Name;
  std::vector<std::string> Flags;
};

const TMode kModes[] = {{"page", {"--mode", "page"}},
                        {"tables", {"--mode", "tables"}},
                        {"one-sheet", {"--mode", "tables", "--one-sheet", "yes"}}};

// The decimal places a format shows for the value: "General" shows the value's own.
int ShownDecimals(const std::string& AFormat, double AValue) {
  // The %.15g form drops trailing zeros, so 2.50 prints as "2.5" and gives 1, while 1505 has no
  // dot and gives 0.
  if (AFormat == "General") {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", AValue);
    const char* dot = std::strchr(text, '.');
    return dot ? static_cast<int>(std::strlen(dot + 1)) : 0;
  }
  const size_t dot = AFormat.find('.');
  if (dot == std::string::npos) return 0;
  int places = 0;
  // The count ends at the first character that is neither 0 nor #, so "0.00%" and "#,##0.00" both
  // give 2.
  for (size_t i = dot + 1; i < AFormat.size() && (AFormat[i] == '0' || AFormat[i] == '#'); ++i) ++places;
  return places;
}

// An exact format in the source overrides the class rules. Otherwise just the part before the
// first semicolon is judged, which is the whole string when there is none.
bool FormatFits(const TTruthCell& ACell, const std::string& AFormat) {
  if (!ACell.ExactFormat.empty()) return AFormat == ACell.ExactFormat;
  const std::string first = AFormat.substr(0, AFormat.find(';'));
  switch (ACell.Class) {
    case TShownClass::Currency: {
      // The symbol has to stand inside the "[$...]" token. The search starts two characters in,
      // because the token's own dollar sign would otherwise match a "$" symbol. In
      // "[$$-409]#,##0.00" it finds the symbol at 2 and the bracket at 7, which passes. A symbol
      // that is absent gives npos, which is never less than the bracket's position.
      const size_t open = first.find("[$");
      return open != std::string::npos && first.find(ACell.Symbol, open + 2) < first.find(']', open + 2);
    }
    case TShownClass::Percent:
      return !first.empty() && first.back() == '%';
    case TShownClass::Grouped:
      // Either spelling of a thousands separator counts: "#,##0" contains "#,#" and "0,000"
      // contains "0,0".
      return first.find("0,0") != std::string::npos || first.find("#,#") != std::string::npos;
    default:
      // With "General" the value's own digits decide: a source cell of two decimals holding 2.50
      // fails here, since only one decimal is shown.
      return ShownDecimals(first, ACell.Value) == ACell.Decimals;
  }
}

// What one source cell came back as in one workbook.
struct TCellOutcome {
  // FormatFits is set only together with Agree, so a right format on a wrong value counts as no
  // fit.
  bool Agree = false, FormatFits = false;
};

// Cells and Places run parallel to the source's tables. MergeKept does not: it has entries just
// for the tables with a spanning header, so a table index must not be used on it.
struct TBookOutcome {
  std::vector<std::vector<TCellOutcome>> Cells;  // per table, per cell
  std::vector<std::string> Differences;          // the source cells that did not come back
  std::vector<TPlacement> Places;
  std::vector<bool> MergeKept;  // per table with a header over two columns
};

// Each table is placed once by Align, and then each source cell is looked up at that place plus
// its own row and column. A table placed at row 4, column 2 expects its cell (1, 1) at row 5,
// column 3. The map holds pointers into ABook.Cells, so the book must stay unchanged while it is
// in use.
TBookOutcome Compare(const TTruthSource& ASource, const TWorkbookRead& ABook) {
  std::map<TCellKey, const TSheetCell*> at;
  for (const TSheetCell& cell : ABook.Cells) at[{cell.Sheet, cell.Row, cell.Col}] = &cell;
  TBookOutcome outcome;
  for (const TTruthTable& table : ASource.Tables) {
    const TPlacement place = Align(table, ABook);
    outcome.Places.push_back(place);
    outcome.Cells.emplace_back();
    for (const TTruthCell& cell : table.Cells) {
      // For a table that was not placed, each cell takes the end iterator and is recorded as a
      // miss, which keeps the outcome the same size as the source and lets the counters index both
      // alike.
      const auto found = place.Found ? at.find({place.Sheet, place.Row + cell.Row, place.Col + cell.Col}) : at.end();
      TCellOutcome result;
      if (found != at.end()) {
        result.Agree = Agrees(cell, *found->second);
        result.FormatFits = result.Agree && FormatFits(cell, found->second->Format);
      }
      // A cell whose value agrees but whose format does not fit is listed as well, so the list can
      // be longer than the count of wrong values.
      if (!result.FormatFits)
        outcome.Differences.push_back("'" + cell.Text + "' gave " +
                                      (found == at.end() ? std::string("nothing")
                                                         : "'" + found->second->Value + "' as " + found->second->Format));
      outcome.Cells.back().push_back(result);
    }
    if (table.HeaderSpanCol < 0) continue;
    bool kept = false;
    // The merge must match exactly: the table's first row alone and two columns. With the table at
    // column 2 and HeaderSpanCol 1 that is columns 3 to 4; a wider merge does not count.
    for (const TSheetMerge& merge : ABook.Merges)
      kept = kept || (place.Found && merge.Sheet == place.Sheet && merge.FirstRow == place.Row &&
                      merge.LastRow == place.Row && merge.FirstCol == place.Col + table.HeaderSpanCol &&
                      merge.LastCol == place.Col + table.HeaderSpanCol + 1);
    outcome.MergeKept.push_back(kept);
  }
  return outcome;
}

struct TWalkFigures {
  TTally Cells, Numbers, Formats, TextKept, Merges, Words, Order, UnruledWords, UnruledNumbers, Xls, Files;
  TTally GermanNumbers, GermanFormats, Properties;
};

// Sorts each cell's result into the tally of its kind of source. The early continues keep unruled
// and German sources out of the main cell, number and format figures, so their results cannot
// shift those ratios.
void CountBook(const TTruthSource& ASource, const char* AMode, const TBookOutcome& AOutcome, TWalkFigures& AFigures) {
  for (size_t t = 0; t < ASource.Tables.size(); ++t)
    for (size_t c = 0; c < ASource.Tables[t].Cells.size(); ++c) {
      const TTruthCell& cell = ASource.Tables[t].Cells[c];
      const TCellOutcome& result = AOutcome.Cells[t][c];
      // This stands before the branches so that text to be kept counts for unruled and German
      // sources too. Where an exact format is given, it has to match as well.
      if (cell.KeepText) AFigures.TextKept.Count(result.Agree && (cell.ExactFormat.empty() || result.FormatFits));
      if (!ASource.Ruled) {
        if (cell.Number() && std::string(AMode) == "page") AFigures.UnruledNumbers.Count(result.Agree);
        continue;
      }
      if (ASource.German) {
        if (cell.Number()) AFigures.GermanNumbers.Count(result.Agree);
        if (!cell.ExactFormat.empty() && cell.Col == 0) AFigures.GermanFormats.Count(result.FormatFits);
        continue;
      }
      (cell.Number() ? AFigures.Numbers : AFigures.Cells).Count(result.Agree);
      // Formats are counted only for numbers that came back, so a lost number lowers the Numbers
      // ratio and not this one too.
      if (cell.Number() && result.Agree) AFigures.Formats.Count(result.FormatFits);
    }
  if (ASource.Ruled)
    for (const bool kept : AOutcome.MergeKept) AFigures.Merges.Count(kept);
}

// Every cell that agrees in the .xlsx agrees in the .xls of the same source and mode, with the same
// class of format, and so do the merges.
void CountXls(const TBookOutcome& AXlsx, const TBookOutcome& AXls, TWalkFigures& AFigures) {
  // Both outcomes must come from the same source, since the indices of the .xlsx outcome are used
  // on the .xls one. Cells that failed in the .xlsx are passed over, and a format that fits in
  // neither book counts as agreement.
  for (size_t t = 0; t < AXlsx.Cells.size(); ++t)
    for (size_t c = 0; c < AXlsx.Cells[t].size(); ++c)
      if (AXlsx.Cells[t][c].Agree)
        AFigures.Xls.Count(AXls.Cells[t][c].Agree && AXls.Cells[t][c].FormatFits == AXlsx.Cells[t][c].FormatFits);
  EXPECT_EQ(AXls.MergeKept, AXlsx.MergeKept);
}

// Three pages give three sheets, each holding its table; one sheet holds the three tables one below the other.
void ExpectThreeSheets(const TWorkbookRead& ABook, const TBookOutcome& AOutcome, bool AOneSheet) {
  const std::vector<std::string> pages = {"Seite 1", "Seite 2", "Seite 3"};
  EXPECT_EQ(ABook.Sheets, AOneSheet ? std::vector<std::string>{"Seite 1"} : pages);
  // The table index doubles as the page index, so the source may have at most three tables, one
  // per page and in page order.
  for (size_t t = 0; t < AOutcome.Places.size(); ++t) {
    EXPECT_EQ(AOutcome.Places[t].Sheet, AOneSheet ? pages[0] : pages[t]);
    if (t > 0 && AOneSheet) {
      EXPECT_GT(AOutcome.Places[t].Row, AOutcome.Places[t - 1].Row);
    }
  }
}

// All figures are printed before the first check, so a failing run still shows them. Those
// compared with Total allow no miss; the ratios leave room for some. The unruled numbers are
// printed without a floor.
void PrintAndCheck(const TWalkFigures& AFigures) {
  AFigures.Cells.Print("cells");
  AFigures.Numbers.Print("numbers");
  AFigures.Formats.Print("formats");
  AFigures.TextKept.Print("text kept", "");
  AFigures.Merges.Print("merges", " kept");
  AFigures.Words.Print("words", " found");
  AFigures.Order.Print("order", " pairs agree");
  AFigures.UnruledWords.Print("unruled words", " found");
  AFigures.UnruledNumbers.Print("unruled numbers");
  AFigures.GermanNumbers.Print("german numbers");
  AFigures.GermanFormats.Print("german formats");
  AFigures.Properties.Print("properties");
  AFigures.Xls.Print("xls", " cells agree");
  AFigures.Files.Print("files", " open");
  EXPECT_GE(AFigures.Cells.Ratio(), 0.98);
  EXPECT_GE(AFigures.Numbers.Ratio(), 0.98);
  EXPECT_GE(AFigures.Formats.Ratio(), 0.95);
  EXPECT_EQ(AFigures.TextKept.Agree, AFigures.TextKept.Total);
  EXPECT_EQ(AFigures.Merges.Agree, AFigures.Merges.Total);
  EXPECT_GE(AFigures.Words.Ratio(), 0.98);
  EXPECT_GE(AFigures.Order.Ratio(), 0.95);
  EXPECT_GE(AFigures.UnruledWords.Ratio(), 0.98);
  // When the German locale could not be built, nothing is counted here and zero equals zero, so
  // the check still holds.
  EXPECT_EQ(AFigures.GermanNumbers.Agree, AFigures.GermanNumbers.Total);
  EXPECT_EQ(AFigures.GermanFormats.Agree, AFigures.GermanFormats.Total);
  EXPECT_EQ(AFigures.Properties.Agree, AFigures.Properties.Total);
  EXPECT_EQ(AFigures.Xls.Agree, AFigures.Xls.Total);
  EXPECT_EQ(AFigures.Files.Agree, AFigures.Files.Total);
}

using TBookCells = std::vector<std::tuple<std::string, int, int, bool, std::string, std::string>>;

// Flattens the cells into tuples that EXPECT_EQ can compare by value. The order counts, so two
// books are equal only if their readers list the cells alike.
TBookCells CellsOf(const TWorkbookRead& ABook) {
  TBookCells cells;
  for (const TSheetCell& cell : ABook.Cells)
    cells.emplace_back(cell.Sheet, cell.Row, cell.Col, cell.Number, cell.Value, cell.Format);
  return cells;
}

class ExcelGroundTruth : public ProgramFixture {
 protected:
  ExcelGroundTruth() : ProgramFixture("excel_truth_") {}

  std::vector<fs::path> SourcePdfs(const std::vector<TTruthSource>& ASources) { return TruthSourcePdfs(ASources, Dir); }

  void Convert(const std::vector<std::string>& AFlags, const std::vector<fs::path>& AFiles, const fs::path& AFolder,
               bool AGerman) {
    ConvertUnderLocale(AFlags, AFiles, AFolder, AGerman, Dir);
  }

  // Every source in every mode, the German one only where its locale could be built; the sources with
  // an .xls also as .xls.
  void ConvertAll(const std::vector<TTruthSource>& ASources, const std::vector<fs::path>& APdfs, bool AGerman) {
    for (const TMode& mode : kModes) {
      std::vector<fs::path> english, german, xls;
      for (size_t i = 0; i < ASources.size(); ++i) {
        (ASources[i].German ? german : english).push_back(APdfs[i]);
        if (ASources[i].Xls) xls.push_back(APdfs[i]);
      }
      std::vector<std::string> flags = mode.Flags;
      // The format goes in front of the mode's flags so that its value sits at index 1, where the
      // later assignment turns "xlsx" into "xls".
      flags.insert(flags.begin(), {"--format", "xlsx"});
      Convert(flags, english, Dir / mode.Name, false);
      if (AGerman) Convert(flags, german, Dir / mode.Name, true);
      flags[1] = "xls";
      Convert(flags, xls, Dir / mode.Name, false);
    }
  }

  // Reads one source's workbooks of one mode and counts what came back; the books go into the CSV
  // folder with the numbers of sheets their readers saw.
  void WalkBooks(const TTruthSource& ASource, const TMode& AMode, TWalkFigures& AFigures) {
    const fs::path book = Dir / AMode.Name / (ASource.Name + ".xlsx");
    const TWorkbookRead read = ReadWorkbook(book);
    EXPECT_TRUE(read.Opened) << book << read.Errors;
    const TBookOutcome outcome = Compare(ASource, read);
    CountBook(ASource, AMode.Name, outcome, AFigures);
    // The limit of 20 printed differences spans all the books of a test, because the counter is a
    // member; the tallies still take in the rest.
    for (const std::string& difference : outcome.Differences)
      if (FDifferences++ < 20) std::printf("%s %s: %s\n", AMode.Name, ASource.Name.c_str(), difference.c_str());
    AFigures.Properties.Count(read.Title == ASource.Title && read.Comment == "Exportiert mit vellicor " +
                                                                                 std::string(VELLICOR_VERSION).substr(0, 5) +
                                                                                 " . Datei: " + ASource.Name + ".pdf");
    const bool page = std::string(AMode.Name) == "page";
    if (ASource.Name == "s4") ExpectThreeSheets(read, outcome, std::string(AMode.Name) == "one-sheet");
    // This assigns where the other tallies add up, so the figures are those of the last source
    // walked that has prose words.
    if (page && !ASource.ProseWords.empty()) AFigures.Words = WordsFound(ASource, read);
    if (page && !ASource.Ruled) {
      AFigures.UnruledWords = WordsFound(ASource, read);
      AFigures.Order = OrderKept(ASource.Tables[0], read);
    }
    const bool sound = xls::fixture::CheckPackage(book, ReadFileBytes(book));
    // Mode, source and kind all go into the copy's name, because the same source gives equally
    // named books in each mode, and its .xlsx and .xls share a stem: "page-s4-xlsx.xlsx" stands
    // beside "page-s4-xls.xls". A book that did not open or failed the package check is handed
    // over with 0 sheets.
    FCsvs.Keep(book, Dir / "csv" / (std::string(AMode.Name) + "-" + ASource.Name + "-xlsx.xlsx"),
               read.Opened && sound ? read.Sheets.size() : 0);
    if (!ASource.Xls) return;
    const fs::path old = Dir / AMode.Name / (ASource.Name + ".xls");
    const TWorkbookRead oldRead = ReadWorkbook(old);
    EXPECT_TRUE(oldRead.Opened) << old << oldRead.Errors;
    CountXls(outcome, Compare(ASource, oldRead), AFigures);
    FCsvs.Keep(old, Dir / "csv" / (std::string(AMode.Name) + "-" + ASource.Name + "-xls.xls"),
               oldRead.Opened ? oldRead.Sheets.size() : 0);
  }

  TLibreOfficeSheetCheck FCsvs;

 private:
  int FDifferences = 0;
};

TEST_F(ExcelGroundTruth, KnownTablesComeBackAsCellsNumbersFormatsMergesAndSheets) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<TTruthSource> sources = Sources();
  const std::vector<fs::path> pdfs = SourcePdfs(sources);
  // This stops the test before the conversion, which takes the PDFs by the same index as the
  // sources.
  for (size_t i = 0; i < sources.size(); ++i) ASSERT_FALSE(pdfs[i].empty()) << sources[i].Name;
  const bool german = !GermanLocaleFolder().empty();
  ConvertAll(sources, pdfs, german);
  TWalkFigures figures;
  for (const TMode& mode : kModes)
    for (const TTruthSource& source : sources)
      if (!source.German || german) WalkBooks(source, mode, figures);
  // This has to come after all the walks, which hand over the books through Keep, and before
  // PrintAndCheck, which reads the Files tally.
  FCsvs.Count(Dir / "csv", figures.Files);
  PrintAndCheck(figures);
}

TEST_F(ExcelGroundTruth, AnEncryptedCopyGivesTheCellsOfItsSource) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path plain = SourcePdfs({Sources().front()}).front();
  ASSERT_FALSE(plain.empty());
  const fs::path locked = Dir / "locked.pdf";
  ASSERT_EQ(RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.string(), locked.string()}).ExitCode, 0);
  const fs::path password = Write("password.txt", "user\n");
  // Both runs use the same format and mode and differ only in the password file, so any difference
  // in the cells comes from the encrypted input. They can share a folder because the books are
  // named after their PDFs.
  Convert({"--format", "xlsx", "--mode", "tables"}, {plain}, Out, false);
  Convert({"--format", "xlsx", "--mode", "tables", "--password-file", password.string()}, {locked}, Out, false);
  const TBookCells cells = CellsOf(ReadWorkbook(Out / "s1.xlsx"));
  // Without this check, two books that gave no cells would compare as equal and the test would
  // pass.
  EXPECT_FALSE(cells.empty());
  EXPECT_EQ(CellsOf(ReadWorkbook(Out / "locked.xlsx")), cells);
}

}  // namespace
}  // namespace vl::test::excel_truth
