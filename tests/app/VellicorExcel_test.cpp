// The Excel export as a user runs it: LibreOffice tables printed to PDF and converted back to .xlsx
// and .xls, read by openpyxl, xlrd and olefile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/pipeline/TextPdfs.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A price list with a header over two columns, grouped integers, decimals, percentages, dollar
// amounts and dates.
TSourceTable PriceTable(const std::string& AName) {
  TSourceTable table = {{{"Artikel"}, {"Menge und Preis", 2}, {"Anteil"}, {"Datum"}},
                        {{"Name"}, {"Menge"}, {"Preis"}, {"Prozent"}, {"Tag"}}};
  const char* amounts[][4] = {{"1,200", "$1,250.50", "12.5%", "05/12/2014"},
                              {"15,000", "-$3.25", "7%", "06/01/2015"},
                              {"420", "1,234.50", "0.5%", "12/24/2016"}};
  int n = 0;
  for (const auto& a : amounts)
    table.push_back({{AName + " " + std::to_string(++n)}, {a[0]}, {a[1]}, {a[2]}, {a[3]}});
  return table;
}

class VellicorExcel : public ProgramFixture {
 protected:
  VellicorExcel() : ProgramFixture("excel_") {}

  // The PDFs LibreOffice prints of the sources, made once for all tests.
  static const std::vector<fs::path>& Sources() {
    static const std::vector<fs::path> pdfs = LibreOfficeConvertAll({
        {FodsDocument("Preisliste", {PriceTable("Äpfel")}, true), "fods", "pdf"},
        {FodsDocument("Drei Blätter", {PriceTable("Eins"), PriceTable("Zwei"), PriceTable("Drei")}, true), "fods",
         "pdf"},
        {FodsDocument("Zahlen", {GermanTexts()}, true), "fods", "pdf"},
    });
    return pdfs;
  }
  fs::path Source(size_t AIndex, const std::string& AName) { return CopyIn(Sources().at(AIndex), AName); }
  TProgramResult Run(const std::vector<std::string>& AFlags, const std::vector<std::string>& AFiles) {
    std::vector<std::string> flags = {"--overwrite", "yes"};
    flags.insert(flags.end(), AFlags.begin(), AFlags.end());
    return RunExport(flags, AFiles);
  }
};

void ExpectPriceTable(const TWorkbookRead& ABook, const std::string& AMode) {
  ASSERT_TRUE(ABook.Opened) << ABook.Errors;
  const struct {
    const char* Value;
    const char* FormatPart;
  } numbers[] = {{"1200", ","}, {"15000", ","}, {"1250.5", "[$$]"}, {"-3.25", "[$$]"}, {"0.125", "%"},
                 {"0.07", "%"}, {"1234.5", ","}, {"420", ""}};
  for (const auto& n : numbers) {
    const TSheetCell* cell = ABook.Find(n.Value);
    ASSERT_NE(cell, nullptr) << AMode << ": " << n.Value;
    EXPECT_TRUE(cell->Number) << AMode << ": " << n.Value;
    EXPECT_NE(cell->Format.find(n.FormatPart), std::string::npos) << AMode << ": " << n.Value << " " << cell->Format;
  }
  for (const char* date : {"05/12/2014", "06/01/2015", "12/24/2016"}) {
    const TSheetCell* cell = ABook.Find(date);
    ASSERT_NE(cell, nullptr) << AMode << ": " << date;
    EXPECT_FALSE(cell->Number);
  }
  // The header over two columns is one merged range above "Menge" and "Preis".
  const TSheetCell* header = ABook.Find("Menge und Preis");
  const TSheetCell* quantity = ABook.Find("Menge");
  ASSERT_NE(header, nullptr) << AMode;
  ASSERT_NE(quantity, nullptr) << AMode;
  bool merged = false;
  for (const TSheetMerge& m : ABook.Merges)
    merged = merged || (m.FirstRow == header->Row && m.FirstCol == quantity->Col && m.LastCol == quantity->Col + 1);
  EXPECT_TRUE(merged) << AMode;
}

TEST_F(VellicorExcel, RuledTablesComeBackAsCellsWithNumbersFormatsAndMerges) {
  const fs::path pdf = Source(0, "preise.pdf");
  if (pdf.empty()) GTEST_SKIP() << "LibreOffice did not print the table";
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--mode", "page"}, {"--mode", "tables"}, {"--mode", "tables", "--one-sheet", "yes"}}) {
    std::vector<std::string> flags = {"--format", "xlsx"};
    flags.insert(flags.end(), mode.begin(), mode.end());
    const TProgramResult run = Run(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const TWorkbookRead book = ReadWorkbook(Out / "preise.xlsx");
    ExpectPriceTable(book, mode.back());
    EXPECT_EQ(book.Sheets, std::vector<std::string>{"Seite 1"});
    EXPECT_EQ(book.Title, "Preisliste");
    EXPECT_EQ(book.Comment, "Exportiert mit vellicor " + std::string(VELLICOR_VERSION).substr(0, 5) +
                                " . Datei: preise.pdf");
  }
  const TProgramResult xls = Run({"--format", "xls", "--mode", "tables"}, {pdf.string()});
  ASSERT_EQ(xls.ExitCode, 0) << xls.Output;
  EXPECT_EQ(ReadFileBytes(Out / "preise.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
  ExpectPriceTable(ReadWorkbook(Out / "preise.xls"), "xls");
}

TEST_F(VellicorExcel, PagesBecomeSheetsAndOneSheetHoldsEveryTable) {
  const fs::path pdf = Source(1, "drei.pdf");
  if (pdf.empty()) GTEST_SKIP() << "LibreOffice did not print the tables";
  for (const char* mode : {"page", "tables"}) {
    ASSERT_EQ(Run({"--format", "xlsx", "--mode", mode}, {pdf.string()}).ExitCode, 0);
    const TWorkbookRead book = ReadWorkbook(Out / "drei.xlsx");
    EXPECT_EQ(book.Sheets, (std::vector<std::string>{"Seite 1", "Seite 2", "Seite 3"})) << mode;
    EXPECT_EQ(book.Active, "Seite 1");
  }
  ASSERT_EQ(Run({"--format", "xlsx", "--mode", "tables", "--one-sheet", "yes"}, {pdf.string()}).ExitCode, 0);
  const TWorkbookRead one = ReadWorkbook(Out / "drei.xlsx");
  EXPECT_EQ(one.Sheets, std::vector<std::string>{"Seite 1"});
  const TSheetCell* first = one.Find("Eins 1");
  const TSheetCell* second = one.Find("Zwei 1");
  const TSheetCell* third = one.Find("Drei 1");
  ASSERT_TRUE(first && second && third);
  EXPECT_LT(first->Row, second->Row);
  EXPECT_LT(second->Row, third->Row);
  EXPECT_EQ(one.Count("Menge und Preis"), 3);
}

TEST_F(VellicorExcel, UnderAGermanLocaleGermanNumbersBecomeNumbersAndTheRestStaysText) {
  const fs::path pdf = Source(2, "zahlen.pdf");
  if (pdf.empty()) GTEST_SKIP() << "no PDF";
  {
    const ScopedGermanLocale german(Dir);
    if (!german.Active()) GTEST_SKIP() << "no German locale";
    ASSERT_EQ(Run({"--format", "xlsx", "--mode", "tables"}, {pdf.string()}).ExitCode, 0);
  }
  const TWorkbookRead book = ReadWorkbook(Out / "zahlen.xlsx");
  ASSERT_TRUE(book.Opened) << book.Errors;
  const TSheetCell* header = book.Find("Text");
  ASSERT_NE(header, nullptr);
  const auto& expected = kGermanTextsRead;
  int agree = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TSheetCell* cell = nullptr;
    for (const TSheetCell& c : book.Cells)
      if (c.Row == header->Row + 1 + static_cast<int>(i) && c.Col == header->Col) cell = &c;
    ASSERT_NE(cell, nullptr) << i;
    const bool same = cell->Number == expected[i].Number && cell->Value == expected[i].Value &&
                      cell->Format == expected[i].Format;
    agree += same;
    EXPECT_TRUE(same) << i << ": " << cell->Value << " " << cell->Format;
  }
  std::printf("formats: %d of %zu agree\n", agree, std::size(expected));
  for (const char* text : {"12345678901", "1.2.3", "ab12"}) {
    const TSheetCell* cell = book.Find(text);
    ASSERT_NE(cell, nullptr) << text;
    EXPECT_FALSE(cell->Number);
    EXPECT_EQ(cell->Format, "@");
  }
}

TEST_F(VellicorExcel, EveryDocumentGetsItsWorkbookAndADocumentWithoutTablesSaysSo) {
  const fs::path a = Write("a.pdf", NumberedPdf(1)), b = Write("b.pdf", NumberedPdf(2));
  const TProgramResult run = Run({"--format", "xlsx", "--verbose"}, {a.string(), b.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("Excel wird gestartet..."), std::string::npos);
  const size_t message = run.Output.find("vellicor: Datei 'a.pdf':");
  ASSERT_NE(message, std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("Es wurden keine Tabellen erkannt.", message), run.Output.find("\n", message) + 1);
  EXPECT_EQ(ReadFileBytes(Out / "a.xlsx").substr(0, 2), "PK");
  const TWorkbookRead book = ReadWorkbook(Out / "b.xlsx");
  ASSERT_TRUE(book.Opened) << book.Errors;
  EXPECT_EQ(book.Sheets, (std::vector<std::string>{"Seite 1", "Seite 2"}));
  // A text block is one cell over its merged rows.
  EXPECT_NE(book.Find("Seite 2 Zeile 1\\nSeite 2 Zeile 2"), nullptr);
  EXPECT_EQ(Run({"--format", "xls"}, {a.string()}).ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(Out / "a.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
  for (const auto& entry : fs::directory_iterator(Out))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(VellicorExcel, AnExistingWorkbookStaysWhenTheConversionFailsOrMayNotReplaceIt) {
  const fs::path a = Write("a.pdf", "this is no PDF file");
  fs::create_directories(Out);
  std::ofstream(Out / "a.xlsx") << "theirs";
  EXPECT_EQ(Run({"--format", "xlsx"}, {a.string()}).ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(Out / "a.xlsx"), "theirs");
  const fs::path b = Write("b.pdf", NumberedPdf(1));
  std::ofstream(Out / "b.xlsx") << "theirs";
  EXPECT_EQ(RunExport({"--format", "xlsx", "--overwrite", "no"}, {b.string()}).ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(Out / "b.xlsx"), "theirs");
}

// One page of known drawing: a picture with a transparent margin of 4 of its 20 pixels, a stroked
// rectangle, a filled circle of Béziers, a dashed line, a free path of two subpaths and a line of text.
std::string SheetDrawingPdf() {
  std::string rgb, alpha;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      rgb += std::string("\xC8\x20\x20", 3);
      alpha += (x >= 4 && x < 16 && y >= 4 && y < 16) ? '\xFF' : '\x00';
    }
  const std::string content =
      "q 80 0 0 80 100 700 cm /Im1 Do Q\n"
      "0 0 0 RG 1 w 100 550 120 60 re S\n"
      "0 0 1 rg 440 580 m 440 602.09 422.09 620 400 620 c 377.91 620 360 602.09 360 580 c "
      "360 557.91 377.91 540 400 540 c 422.09 540 440 557.91 440 580 c f\n"
      "[3 3] 0 d 100 450 m 400 450 l S\n"
      "[] 0 d 100 350 m 150 400 200 300 250 350 c 300 350 m 350 400 400 300 450 350 c S\n"
      "BT /F1 12 Tf 100 250 Td (Hallo Welt) Tj ET";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font "
                   "/Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
                   StreamObject("", content),
                   StreamObject("/Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceRGB "
                                "/BitsPerComponent 8 /SMask 6 0 R",
                                rgb),
                   StreamObject("/Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceGray "
                                "/BitsPerComponent 8",
                                alpha)});
}

int Occurrences(const std::string& AText, const std::string& APart) {
  int count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

TEST_F(VellicorExcel, PathsBecomeShapesWithTheirGeometryAndPicturesAreCroppedToWhatShows) {
  const fs::path pdf = Write("drawing.pdf", SheetDrawingPdf());
  ASSERT_EQ(Run({"--format", "xlsx"}, {pdf.string()}).ExitCode, 0);
  const fs::path book = Out / "drawing.xlsx";
  const std::string drawing = RunProgram({"unzip", "-p", book.string(), "xl/drawings/drawing1.xml"}).Output;
  // The page model keeps each subpath of a stroked path as a path of its own: the free path is two shapes.
  EXPECT_EQ(Occurrences(drawing, "<xdr:pic>"), 1) << drawing;
  EXPECT_EQ(Occurrences(drawing, "<xdr:sp>"), 5);
  EXPECT_EQ(Occurrences(drawing, "<a:custGeom>"), 5);
  for (const char* name : {"Rectangle", "Ellipse", "Line", "NotPrimitive"}) EXPECT_NE(drawing.find(name), std::string::npos);
  EXPECT_EQ(Occurrences(drawing, "<a:prstDash val=\"sysDash\" />"), 1);
  EXPECT_EQ(Occurrences(drawing, "<a:moveTo>"), 5);
  EXPECT_EQ(Occurrences(drawing, "<a:cubicBezTo>"), 6);
  EXPECT_EQ(Occurrences(drawing, "<a:close />"), 2);  // the rectangle and the circle
  // The picture holds its visible 12 x 12 pixels (the PNG header's width and height).
  const std::string png = RunProgram({"unzip", "-p", book.string(), "xl/media/image1.png"}).Output;
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x0C\0\0\0\x0C", 8));
  const TWorkbookRead read = ReadWorkbook(book);
  ASSERT_TRUE(read.Opened) << read.Errors;
  EXPECT_NE(read.Find("Hallo Welt"), nullptr);
  // LibreOffice reads the picture as an image frame and every custom geometry as a custom shape.
  if (HaveLibreOffice()) {
    const fs::path fods = LibreOfficeConvert(ReadFileBytes(book), "xlsx", "fods");
    ASSERT_FALSE(fods.empty());
    const std::string sheet = ReadFileBytes(fods);
    EXPECT_EQ(Occurrences(sheet, "<draw:image "), 1);
    EXPECT_EQ(Occurrences(sheet, "<draw:custom-shape "), 5);
  }

  ASSERT_EQ(Run({"--format", "xlsx", "--draw-images", "no", "--draw-shapes", "no"}, {pdf.string()}).ExitCode, 0);
  const std::string none = RunProgram({"unzip", "-l", book.string()}).Output;
  EXPECT_EQ(none.find("xl/drawings/"), std::string::npos) << none;
}

// A shaded band under a line of text, as a table's rows are shaded, and a box with no text on it: the
// band becomes the fill of the cells its text stands in (a shape would hide the text in every reader),
// the box stays a shape, and so does a band drawn over its text.
TEST_F(VellicorExcel, AShadedBandUnderTextFillsItsCellsAndABoxWithoutTextStaysAShape) {
  const std::string content =
      "0.8 0.8 0.8 rg 60 690 400 24 re f\n"
      "BT /F1 12 Tf 70 697 Td (Shaded words) Tj ET\n"
      "0 0 1 rg 100 400 120 60 re f\n"
      "BT /F1 12 Tf 70 297 Td (Covered words) Tj ET\n"
      "0 1 0 rg 60 290 400 24 re f";
  const fs::path pdf = Write("shaded.pdf", HelveticaPdf({content}));
  ASSERT_EQ(Run({"--format", "xlsx"}, {pdf.string()}).ExitCode, 0);
  const fs::path book = Out / "shaded.xlsx";
  const std::string drawing = RunProgram({"unzip", "-p", book.string(), "xl/drawings/drawing1.xml"}).Output;
  EXPECT_EQ(Occurrences(drawing, "<xdr:sp>"), 2) << drawing;
  EXPECT_EQ(drawing.find("CCCCCC"), std::string::npos);
  const TProgramResult fills = RunProgram(
      {"/usr/bin/python3", "-c",
       "import openpyxl,sys\n"
       "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
       " for c in row:\n"
       "  if c.value: print(c.value, c.fill.fill_type, c.fill.fgColor.rgb[-6:])",
       book.string()});
  ASSERT_EQ(fills.ExitCode, 0) << fills.Output;
  EXPECT_NE(fills.Output.find("Shaded words solid CCCCCC"), std::string::npos) << fills.Output;
  EXPECT_NE(fills.Output.find("Covered words None"), std::string::npos) << fills.Output;
}

// A bulleted list between two paragraphs: its items reach the sheet as the paragraphs do, in both
// workbook kinds (the list's text was lost).
TEST_F(VellicorExcel, TheItemsOfAListReachTheSheet) {
  std::string content = "BT /F1 11 Tf 72 770 Td (Fruit we grow in the garden behind the house:) Tj ET\n";
  int y = 740;
  for (const char* item : {"Apples from the old tree", "Pears along the south wall", "Plums by the gate"}) {
    const std::string at = std::to_string(y);
    content += "BT /F1 11 Tf 76 " + at + " Td (\\225) Tj ET\nBT /F1 11 Tf 90 " + at + " Td (" + item + ") Tj ET\n";
    y -= 16;
  }
  content += "BT /F1 11 Tf 72 678 Td (Every one of them is picked by hand in the autumn.) Tj ET\n";
  const fs::path pdf = Write("list.pdf", HelveticaPdf({content}));
  for (const char* format : {"xlsx", "xls"}) {
    ASSERT_EQ(Run({"--format", format}, {pdf.string()}).ExitCode, 0) << format;
    const TWorkbookRead book = ReadWorkbook(Out / (std::string("list.") + format));
    ASSERT_TRUE(book.Opened) << book.Errors;
    std::string texts;
    for (const TSheetCell& cell : book.Cells) texts += cell.Value + "|";
    for (const char* text : {"Fruit we grow", "Apples from the old tree", "Pears along the south wall",
                             "Plums by the gate", "picked by hand"})
      EXPECT_NE(texts.find(text), std::string::npos) << format << ": " << text << " in " << texts;
  }
}

// The figure in row ARow and column AColumn (from 1) of the dense table below.
int DenseFigure(int ARow, int AColumn) { return (ARow * 20 + AColumn) * 37 % 99991; }

std::string GroupedDigits(int AValue) {
  std::string digits = std::to_string(AValue);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// Sixty rows of a label and 19 right-aligned figures in 6 pt, ruled between the columns and below
// every fifth row, as statistics offices print them: over a thousand words on the page.
std::string DenseFiguresPdf() {
  constexpr int rows = 60, columns = 20, left = 17, top = 760, width = 28, height = 8;
  std::string content = "BT /F1 6 Tf\n";
  for (int r = 0; r < rows; ++r) {
    const std::string y = std::to_string(top - (r + 1) * height + 2);
    content += "1 0 0 1 " + std::to_string(left + 2) + " " + y + " Tm (Row " + std::to_string(r + 1) + ") Tj\n";
    for (int c = 1; c < columns; ++c) {
      const std::string figure = GroupedDigits(DenseFigure(r, c));
      const double x = left + (c + 1) * width - 2 - 3.34 * static_cast<double>(figure.size());
      content += "1 0 0 1 " + std::to_string(x) + " " + y + " Tm (" + figure + ") Tj\n";
    }
  }
  content += "ET 0.5 w\n";
  const int bottom = top - rows * height;
  for (int c = 0; c <= columns; ++c)
    content += std::to_string(left + c * width) + " " + std::to_string(top) + " m " + std::to_string(left + c * width) +
               " " + std::to_string(bottom) + " l S\n";
  for (int r = 0; r <= rows; r += 5)
    content += std::to_string(left) + " " + std::to_string(top - r * height) + " m " +
               std::to_string(left + columns * width) + " " + std::to_string(top - r * height) + " l S\n";
  return HelveticaPdf({content});
}

// Such a table was taken for running text, and its figures came into cells of five rows each; the
// figures of a table showed in the workbook's 11 pt, running over their cells.
TEST_F(VellicorExcel, ADenseTableOfFiguresKeepsAFigureACellInThePagesSizeOfType) {
  const fs::path pdf = Write("dense.pdf", DenseFiguresPdf());
  for (const char* format : {"xlsx", "xls"})
    for (const char* mode : {"page", "tables"}) {
      const std::string what = std::string(format) + " " + mode;
      ASSERT_EQ(Run({"--format", format, "--mode", mode}, {pdf.string()}).ExitCode, 0) << what;
      const TWorkbookRead book = ReadWorkbook(Out / (std::string("dense.") + format));
      ASSERT_TRUE(book.Opened) << book.Errors;
      std::map<int, std::vector<const TSheetCell*>> figures;  // by sheet row, from the left
      for (const TSheetCell& cell : book.Cells)
        if (cell.Number) figures[cell.Row].push_back(&cell);
      for (int r = 0; r < 60; ++r) {
        const TSheetCell* label = book.Find("Row " + std::to_string(r + 1));
        ASSERT_NE(label, nullptr) << what << ": row " << r + 1;
        const std::vector<const TSheetCell*>& row = figures[label->Row];
        ASSERT_EQ(row.size(), 19u) << what << ": row " << r + 1;
        for (int c = 1; c < 20; ++c) {
          EXPECT_EQ(row[static_cast<size_t>(c - 1)]->Value, std::to_string(DenseFigure(r, c))) << what;
          EXPECT_EQ(row[static_cast<size_t>(c - 1)]->FontSize, 6) << what;
        }
      }
    }
}

// A table of years by sector: labels at the left, each year's figures set from its left edge.
std::string YearsBySectorPdf() {
  std::string content;
  for (int r = 0; r <= 12; ++r) {
    const std::string y = std::to_string(670 - r * 16);
    content += "BT /F1 10 Tf 72 " + y + " Td (" + (r == 0 ? std::string("Industry") : "Sector " + std::to_string(r)) +
               ") Tj ET\n";
    for (int k = 0; k < 5; ++k)
      content += "BT /F1 10 Tf " + std::to_string(260 + k * 60) + " " + y + " Td (" +
                 std::to_string(r == 0 ? 2019 + k : 1000 + r * 37 + k * 11) + ") Tj ET\n";
  }
  return HelveticaPdf({content});
}

// Figures in 16 pt set at 60 % of their width: a reader's font is far wider than the page's.
std::string CondensedFiguresPdf() {
  std::string content;
  for (int r = 0; r < 8; ++r) {
    const std::string y = std::to_string(700 - r * 24);
    for (int k = 0; k < 3; ++k)
      content += "BT /F1 16 Tf 60 Tz " + std::to_string(200 + k * 110) + " " + y + " Td (" +
                 std::to_string(1234567 + r * 1111 + k) + ") Tj ET\n";
  }
  return HelveticaPdf({content});
}

// Two ruled tables, one below the other, the lower one's labels further right.
std::string StackedTablesPdf() {
  std::string content;
  const auto table = [&content](int ATop, int ALeft, const std::vector<std::string>& ALabels) {
    for (size_t r = 0; r < ALabels.size(); ++r) {
      const std::string y = std::to_string(ATop - static_cast<int>(r) * 16);
      content += "BT /F1 10 Tf " + std::to_string(ALeft) + " " + y + " Td (" + ALabels[r] + ") Tj ET\n";
      for (int k = 0; k < 3; ++k)
        content += "BT /F1 10 Tf " + std::to_string(300 + k * 70) + " " + y + " Td (" +
                   (r == 0 ? std::string("Column") : std::to_string(100 + r * 7 + k)) + ") Tj ET\n";
      content += "0.5 w " + std::to_string(ALeft) + " " + std::to_string(ATop - static_cast<int>(r) * 16 - 4) +
                 " m 500 " + std::to_string(ATop - static_cast<int>(r) * 16 - 4) + " l S\n";
    }
  };
  table(700, 72, {"Symptom", "Neck and shoulder pain", "Feeling low and down", "Sleep problems"});
  table(560, 170, {"Symptom", "Headache", "Back-ache", "Nervousness"});
  return HelveticaPdf({content});
}

// Rows of a label and three figures of different widths in 8 pt, each column set flush right.
std::string FlushRightFiguresPdf() {
  const char* const figures[] = {"100", "1 000", "10 000", "5", "250", "100 000", "20", "7 500"};
  std::string content;
  for (int r = 0; r < 8; ++r) {
    const std::string y = std::to_string(700 - r * 12);
    content += "BT /F1 8 Tf 80 " + y + " Td (Substance " + std::to_string(r + 1) + ") Tj ET\n";
    for (int k = 0; k < 3; ++k) {
      const std::string figure = figures[(r + k) % 8];
      const double x = 220 + k * 50 - 4.448 * static_cast<double>(figure.size());
      content += "BT /F1 8 Tf " + std::to_string(x) + " " + y + " Td (" + figure + ") Tj ET\n";
    }
  }
  return HelveticaPdf({content});
}

// LibreOffice showed "###" for figures their cells could not hold: the first column of figures of a
// table took only their own width, figures set narrower than a reader's font had no room, a table
// below another cut the columns the upper one had sized, wrapping its labels, and the word grid gave
// figures cells of their own width on the page.
TEST_F(VellicorExcel, EveryFigureAndLabelOfATableShowsOnItsLine) {
  std::vector<std::string> years, condensed;
  for (int r = 1; r <= 12; ++r) years.push_back(std::to_string(1000 + r * 37));
  for (int r = 0; r < 8; ++r) condensed.push_back(std::to_string(1234567 + r * 1111));
  const std::vector<std::string> workbooks = {"xlsx", "xls"};
  const struct {
    const char* Name;
    std::string Pdf;
    std::vector<std::string> Formats, Texts;
  } cases[] = {{"years", YearsBySectorPdf(), workbooks, years},
               {"condensed", CondensedFiguresPdf(), workbooks, condensed},
               {"stacked", StackedTablesPdf(), workbooks, {"Neck and shoulder pain 107", "Feeling low and down 114"}},
               {"flush", FlushRightFiguresPdf(), {"xls-grid"}, {"Substance 1 100 1 000 10 000"}}};
  for (const auto& c : cases) {
    const fs::path pdf = Write(std::string(c.Name) + ".pdf", c.Pdf);
    for (const std::string& format : c.Formats) {
      const std::string what = std::string(c.Name) + " " + format, extension = format == "xlsx" ? "xlsx" : "xls";
      ASSERT_EQ(Run({"--format", format}, {pdf.string()}).ExitCode, 0) << what;
      const fs::path book = Out / (std::string(c.Name) + "." + extension);
      const std::string text = LibreOfficePrintedText(ReadFileBytes(book), extension);
      ASSERT_FALSE(text.empty()) << what;
      EXPECT_EQ(text.find("###"), std::string::npos) << what << "\n" << text;
      for (const std::string& expected : c.Texts)
        EXPECT_NE(text.find(expected), std::string::npos) << what << ": " << expected << "\n" << text;
    }
  }
}

// Every workbook kind holds the letters the text export reads of words set with a ligature glyph
// (it held the ligature's own character).
TEST_F(VellicorExcel, WordsSetWithLigaturesKeepTheirLetters) {
  const fs::path pdf = Write("ligatures.pdf", LigaturesPdf());
  for (const std::string format : {"xlsx", "xls", "xls-grid"}) {
    ASSERT_EQ(Run({"--format", format}, {pdf.string()}).ExitCode, 0) << format;
    const TWorkbookRead book = ReadWorkbook(Out / (format == "xlsx" ? "ligatures.xlsx" : "ligatures.xls"));
    ASSERT_TRUE(book.Opened) << book.Errors;
    std::string texts;
    for (const TSheetCell& cell : book.Cells) texts += cell.Value + "|";
    EXPECT_NE(texts.find("efficient specific"), std::string::npos) << format << ": " << texts;
  }
}

}  // namespace
}  // namespace vl::test
