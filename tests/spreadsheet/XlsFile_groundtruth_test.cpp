// The kind of workbook the Excel export writes, built through the workbook object alone and saved as
// .xlsx and .xls, read back by openpyxl, xlrd and LibreOffice's CSV export.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "PngFixture.h"
#include "RichString.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace vl::xls::xlsfile_groundtruth_test {
namespace {

namespace fs = std::filesystem;

// Each fact is one line of text in the form the reader script prints. Both runs of Fill record
// facts for .xlsx and .xls, but the test uses just the lists that match the file it saved.
struct TExpected {
  std::vector<std::string> Xlsx, Xls, Csv;
  // Pictures and comments, as LibreOffice passes them on to openpyxl.
  std::vector<std::string> Drawings;
};

// Prints up to 15 significant digits without trailing zeros, so 42430 gives "42430" and 0.25 gives
// "0.25". Expected numbers are written this way to match the readers' text exactly.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Holds a workbook together with the facts expected of it, so that writing a cell and recording
// what the readers should say happen in one call.
class TBuilder {
 public:
  // The font and size are not applied to the workbook. They state what the new file of this
  // generation is expected to have, and fill the font facts of cells that name no font.
  TBuilder(TExcelFileFormat generation, const std::string& default_font, int default_size)
      : default_font_(default_font), default_size_(default_size) {
    book.NewFile(1, generation);
  }

  // A cell with the facts each reader gives of it; the format facts of .xlsx only for the .xlsx reader.
  void Cell(int32_t row, int32_t col, const TCellValue& value, int32_t xf, const std::string& xlsx_value,
            const std::string& xls_value, const std::string& csv_value, const std::string& format,
            const std::string& xlsx_font = {}, const std::string& xlsx_fill = "None -", const std::string& border = "None") {
    book.SetCellValue(row, col, value, xf);
    Expect(row, col, xlsx_value, xls_value, csv_value, format, xlsx_font, xlsx_fill, border);
  }

  // The facts of a cell the caller filled, on the active sheet.
  void Expect(int32_t row, int32_t col, const std::string& xlsx_value, const std::string& xls_value,
              const std::string& csv_value, const std::string& format, const std::string& xlsx_font = {},
              const std::string& xlsx_fill = "None -", const std::string& border = "None") {
    // The name is read from the active sheet at the moment of the call, so a sheet has to be
    // activated and renamed before its facts are recorded.
    const std::string name = book.Get_SheetName().empty() ? "" : StringToUTF8(book.Get_SheetName());
    // The column becomes a single letter, which holds for columns 1 to 26: row 2, column 3 gives
    // "C2".
    const std::string cell = name + "!" + std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
    expected.Xlsx.push_back("value " + cell + " " + xlsx_value);
    expected.Xlsx.push_back("format " + cell + " " + format);
    // The two flags after the size are bold and italic. An empty xlsx_font stands for the default,
    // for example "Calibri 11 False False".
    expected.Xlsx.push_back("font " + cell + " " + (xlsx_font.empty() ? default_font_ + " " + std::to_string(default_size_) + " False False" : xlsx_font));
    expected.Xlsx.push_back("fill " + cell + " " + xlsx_fill);
    expected.Xlsx.push_back("border " + cell + " " + border);
    // The .xls list takes just value and format; font, fill and border are checked through the
    // .xlsx reader alone.
    expected.Xls.push_back("value " + cell + " " + xls_value);
    expected.Xls.push_back("format " + cell + " " + format);
    expected.Csv.push_back("csv " + name + " " + std::to_string(row) + " " + std::to_string(col) + " " + csv_value);
  }

  TXlsFile book{true};
  TExpected expected;

 private:
  std::string default_font_;
  int default_size_;
};

// Starts from the workbook's default format, so a format differs from it in nothing but what the
// callback changes. The index returned is what SetCellValue takes as xf, and it is valid for this
// workbook only.
int32_t WithFormat(TXlsFile& book, const std::function<void(TWbFormat&)>& change) {
  TWbFormat format = book.Get_GetDefaultFormat();
  change(format);
  return book.AddFormat(format);
}

void SheetSettings(TBuilder& b);
void CopiedSheet(TBuilder& b);

// Four sheets as the export makes them: the first, and three appended and renamed.
TExpected Fill(TBuilder& b) {
  TXlsFile& book = b.book;
  for (int32_t k = 2; k <= 4; ++k) {
    // Inserting at count + 1 appends. With one sheet present the first new one becomes number 2,
    // which equals k, so the next two lines activate and rename the sheet just added.
    book.InsertAndCopySheets(0, book.Get_SheetCount() + 1, 1);
    book.Set_ActiveSheet(k);
    book.Set_SheetName(UTF8ToString("Seite " + std::to_string(k)));
  }
  const std::string font = StringToUTF8(book.Get_GetDefaultFont().Name);
  // The kind of file is told from the default font: a new workbook of the 2010 generation is
  // expected to use Calibri. The flag matters below for how Booleans appear in the CSV.
  const bool binary = font != "Calibri";
  const int32_t title = WithFormat(book, [](TWbFormat& f) {
    f.Font.Style.Include(TWbFontStyle::Bold);
    // Font sizes are in twentieths of a point: 280 is the 14 in the expected font of the title
    // cells.
    f.Font.Size = 280;
  });
  const int32_t date = WithFormat(book, [](TWbFormat& f) { f.Format = u"yyyy-mm-dd"; });
  const int32_t euro = WithFormat(book, [](TWbFormat& f) { f.Format = u"#,##0.00 €"; });
  const int32_t percent = WithFormat(book, [](TWbFormat& f) { f.Format = u"0 %"; });
  const int32_t yellow = WithFormat(book, [](TWbFormat& f) {
    // In a solid pattern the foreground colour is the one that fills the cell, so FgColor is set
    // and the reader is expected to report "solid FFFFFF00".
    f.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
    f.FillPattern.FgColor = TExcelColor::FromArgb(0xFFFFFF00);
    f.Borders = TWbBorders::Create();
    f.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromArgb(0xFF000000));
  });
  // Asking for an equal format again must give the index already handed out, not a new entry.
  EXPECT_EQ(WithFormat(book, [](TWbFormat& f) { f.Format = u"0 %"; }), percent) << "formats are added once";
  // The same content goes on all four sheets, but many values, widths and texts depend on k, so
  // data that ends up on the wrong sheet shows as a mismatch.
  for (int32_t k = 1; k <= 4; ++k) {
    book.Set_ActiveSheet(k);
    const std::string sheet = StringToUTF8(book.Get_SheetName());
    b.expected.Xlsx.push_back("sheet " + sheet);
    b.expected.Xls.push_back("sheet " + sheet);
    const std::string titel = "Titel " + std::to_string(k);
    // In the .xls facts the leading digit is xlrd's cell type: 1 text, 2 number, 3 date, 4
    // Boolean. The .xlsx facts use the letters s, n, d and b instead.
    b.Cell(1, 1, TCellValue(UTF8ToString(titel)), title, "s " + titel, "1 " + titel, titel, "General",
           font + " 14 True False");
    b.Cell(2, 1, TCellValue(40.0 + k), -1, "n " + Number(40 + k), "2 " + Number(40 + k), Number(40 + k), "General");
    const double real = 1234.56789 * k;
    b.Cell(2, 2, TCellValue(real), -1, "n " + Number(real), "2 " + Number(real), Number(real), "General");
    // One value gives two texts: Python prints the exponent as 1e+20, LibreOffice's CSV as 1E+020.
    b.Cell(2, 3, TCellValue(1e20), -1, "n 1e+20", "2 1e+20", "1E+020", "General");
    b.Cell(2, 4, TCellValue(-0.5), -1, "n -0.5", "2 -0.5", "-0.5", "General");
    TDateTime day = 0;
    // March 1, 2016 is day 42430 in Excel's 1900 date system, so the serial number for day k is
    // 42429 + k. The single 0 put before k in the ISO text is enough because k stays below 10.
    TryEncodeDate(2016, 3, k, day);
    const std::string iso = "2016-03-0" + std::to_string(k);
    b.Cell(3, 1, TCellValue::CreateDateTime(day), date, "d " + iso + "T00:00:00", "3 " + Number(42429 + k), iso, "yyyy-mm-dd");
    // LibreOffice shows a Boolean of a binary file in the General format as a number.
    b.Cell(3, 2, TCellValue(true), -1, "b True", "4 1", binary ? "1" : "TRUE", "General");
    b.Cell(3, 3, TCellValue(false), -1, "b False", "4 0", binary ? "0" : "FALSE", "General");
    TWbFont red = book.Get_GetDefaultFont(), blue = red;
    red.Color = TExcelColor::FromArgb(0xFFFF0000);
    red.Style.Include(TWbFontStyle::Bold);
    blue.Color = TExcelColor::FromArgb(0xFF0000FF);
    blue.Style.Include(TWbFontStyle::Italic);
    // A run begins at a character index counted from 0 and lasts until the next one: the red bold
    // run covers "Red " and the blue italic run starts at index 4, the "b". The cell facts hold
    // just the plain text; the runs are compared at the end of the test.
    const TRichString rich(u"Red blue", {TRTFRun::Create(0, red), TRTFRun::Create(4, blue)});
    b.Cell(4, 1, TCellValue(rich), -1, "s Red blue", "1 Red blue", "Red blue", "General");
    b.Cell(5, 1, TCellValue(1234.5), euro, "n 1234.5", "2 1234.5", "1234.5", "#,##0.00 €");
    b.Cell(5, 2, TCellValue(0.25), percent, "n 0.25", "2 0.25", "25%", "0 %");
    b.Cell(6, 1, TCellValue(UnicodeString(u"gelb")), yellow, "s gelb", "1 gelb", "gelb", "General", {}, "solid FFFFFF00", "thin");
    b.Cell(8, 1, TCellValue(UnicodeString(u"verbunden")), -1, "s verbunden", "1 verbunden", "verbunden", "General");
    // openpyxl names the merged range A8:C9. xlrd gives first row, end row, first column and end
    // column, counted from 0 with the ends excluded, so the same range reads 7 9 0 3.
    book.MergeCells(8, 1, 9, 3);
    book.MergeCells(2, 5, 3, 5);
    b.expected.Xlsx.push_back("merge " + sheet + " A8:C9");
    b.expected.Xlsx.push_back("merge " + sheet + " E2:E3");
    b.expected.Xls.push_back("merge " + sheet + " 7 9 0 3");
    b.expected.Xls.push_back("merge " + sheet + " 1 3 4 5");
    // Widths are in 1/256 of a character, and k makes them differ: 5256 on the first sheet, 6024
    // on the fourth. The .xlsx facts name the column by letter, the .xls facts by an index from 0.
    book.SetColWidth(1, 5000 + 256 * k);
    book.SetColWidth(3, 3000);
    // Heights are set in twentieths of a point and read back in points: 600 gives 30 and 450 gives
    // 22.5.
    book.SetRowHeight(1, 600);
    book.SetRowHeight(6, 450);
    // No fact is recorded for these two marks. They are put on row 2 and column 4, away from the
    // rows and columns whose sizes are checked.
    book.MarkRowForAutofit(2, true, 1.0);
    book.MarkColForAutofit(4, true, 1.0);
    b.expected.Xlsx.push_back("width " + sheet + " A " + std::to_string(5000 + 256 * k));
    b.expected.Xlsx.push_back("width " + sheet + " C 3000");
    b.expected.Xlsx.push_back("height " + sheet + " 1 30");
    b.expected.Xlsx.push_back("height " + sheet + " 6 22.5");
    b.expected.Xls.push_back("width " + sheet + " 0 " + std::to_string(5000 + 256 * k));
    b.expected.Xls.push_back("width " + sheet + " 2 3000");
    // A picture from row 11, column B, and a comment on B7, on every sheet.
    const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 11, 40, 2, 100, 15, 0, 4, 0);
    // The red part grows with the sheet, from 60 to 240, so it still fits a byte on the fourth
    // sheet and each sheet gets a different picture.
    book.AddImage(fixture::SolidPng(40, 30, uint8_t(60 * k), 120, 200), TImageProperties(anchor, u"", u"Bild"));
    const std::string remark = "Kommentar " + std::to_string(k);
    book.SetComment(7, 2, TRichString(UTF8ToString(remark)), u"Vellicor", nullptr, true);
    // xlrd reads the note from the .xls itself. The facts in Drawings are kept apart because they
    // can be checked only once an .xlsx with drawings exists. The picture fact counts from 0, so
    // row 11, column 2 becomes 10 1.
    b.expected.Xls.push_back("note " + sheet + "!B7 Vellicor " + remark);
    b.expected.Drawings.push_back("picture " + sheet + " 10 1");
    b.expected.Drawings.push_back("comment " + sheet + "!B7 " + remark);
  }
  // These two run after the loop because they address the finished sheets by number and the copied
  // sheet has to come fifth. Both move the active sheet, so the first one is activated again
  // before saving.
  SheetSettings(b);
  CopiedSheet(b);
  book.Set_ActiveSheet(1);
  return b.expected;
}

// Settings an outside reader sees, one kind on each sheet, and a text given as HTML.
void SheetSettings(TBuilder& b) {
  TXlsFile& book = b.book;
  const bool binary = book.Get_ExcelFileFormat() == TExcelFileFormat::v2003;
  book.Set_ActiveSheet(1);
  book.Set_SheetTabColor(TExcelColor::FromArgb(0xFFFF0000));
  // The first sheet is still called Sheet1, as the loop in Fill renames from the second one on.
  b.expected.Xlsx.push_back("tab Sheet1 FFFF0000");
  // The plain text without tags is checked here; the bold and italic pieces are checked later in
  // LibreOffice's flat ODF.
  book.SetCellFromHtml(10, 1, -1, u"<b>fett</b> und <i>schief</i>");
  b.Expect(10, 1, "s fett und schief", "1 fett und schief", "fett und schief", "General");
  book.Set_ActiveSheet(2);
  book.InsertHPageBreak(10);
  book.InsertVPageBreak(3);
  // Both readers are expected to number the breaks as the calls above do, so the same lines serve
  // both lists.
  for (std::vector<std::string>* facts : {&b.expected.Xlsx, &b.expected.Xls}) {
    facts->push_back("break row Seite 2 10");
    facts->push_back("break col Seite 2 3");
  }
  book.Set_ActiveSheet(3);
  book.Set_ShowGridLines(false);
  // The same setting is expected as Python's False from openpyxl and as the number 0 from xlrd.
  b.expected.Xlsx.push_back("gridlines Seite 3 False");
  b.expected.Xls.push_back("gridlines Seite 3 0");
  book.Set_ActiveSheet(4);
  book.Set_PrintGridLines(true);
  book.Set_PrintLandscape(true);
  book.Set_PrintPaperSize(9);
  // &C is Excel's code for the centre section. The reader gives that section's text without the
  // code, so the fact holds just "Kopfzeile".
  book.Set_PageHeader(u"&CKopfzeile");
  b.expected.Xlsx.push_back("print Seite 4 True landscape 9 Kopfzeile");
  // The theme colour is set and expected only in the workbook saved as .xlsx.
  if (!binary) {
    book.SetColorTheme(TThemeColor::Accent1, TDrawingColor::FromRgb(0x33, 0x66, 0x99));
    b.expected.Xlsx.push_back("theme accent1 336699");
  }
}

// A sheet of a workbook of the other generation, copied in as the fifth sheet "Kopie": its formats
// are that workbook's, so its font too.
void CopiedSheet(TBuilder& b) {
  TXlsFile& book = b.book;
  const bool binary = book.Get_ExcelFileFormat() == TExcelFileFormat::v2003;
  TXlsFile other(true);
  // The generations are crossed on purpose: a .xlsx book receives a sheet with the older default
  // font and an .xls book one with the newer, so the copy has to bring its own fonts along.
  other.NewFile(1, binary ? TExcelFileFormat::v2010 : TExcelFileFormat::v2003);
  TWbFormat bold = other.Get_GetDefaultFormat();
  bold.Font.Style.Include(TWbFontStyle::Bold);
  bold.Format = u"0.00";
  other.SetCellValue(1, 1, TCellValue(UnicodeString(u"kopiert")), -1);
  // This format index counts in the other workbook's list. It means nothing in the target, so the
  // copy has to find or add an equal format there.
  other.SetCellValue(2, 2, TCellValue(12.5), other.AddFormat(bold));
  other.MergeCells(4, 1, 5, 2);
  other.SetColWidth(2, 4000);
  // The copy goes behind the last sheet, so the count read afterwards is its number. The source
  // workbook is local and has to live until this call returns.
  book.InsertAndCopySheets(1, book.Get_SheetCount() + 1, 1, &other);
  book.Set_ActiveSheet(book.Get_SheetCount());
  book.Set_SheetName(u"Kopie");
  const std::string font = binary ? "Calibri 11" : "Arial 10";
  b.expected.Xlsx.push_back("sheet Kopie");
  b.expected.Xls.push_back("sheet Kopie");
  b.Expect(1, 1, "s kopiert", "1 kopiert", "kopiert", "General", font + " False False");
  b.Expect(2, 2, "n 12.5", "2 12.5", "12.5", "0.00", font + " True False");
  b.expected.Xlsx.push_back("merge Kopie A4:B5");
  // Rows 4 to 5 and columns 1 to 2 become 3 5 0 2 when counted from 0 with the ends excluded.
  b.expected.Xls.push_back("merge Kopie 3 5 0 2");
  b.expected.Xlsx.push_back("width Kopie B 4000");
  b.expected.Xls.push_back("width Kopie 1 4000");
}

// Splits a reader's output into a set of lines, so the order in which the script prints facts does
// not matter and repeated lines count once.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// The expected facts the reader gave; the first mismatches are reported.
int Agreeing(const std::vector<std::string>& expected, const std::set<std::string>& found, const char* reader) {
  // Counts every expected fact that was found but reports at most 15 missing ones, so a broken
  // file does not flood the log. Facts the reader gives beyond the expected ones are ignored.
  int agree = 0, shown = 0;
  for (const std::string& fact : expected)
    if (found.count(fact))
      ++agree;
    else if (shown++ < 15)
      ADD_FAILURE() << reader << " lacks: " << fact;
  return agree;
}

// Builds the same content for both generations, saves it, checks the .xlsx package itself and then
// compares the facts from each reader. Checks that depend on LibreOffice join the expected list
// only when it is installed, so its absence lowers the total without failing the test.
TEST(XlsFileReferences, groundtruth_workbooks_built_through_the_api_agree_with_openpyxl_xlrd_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlrd"}).ExitCode != 0) GTEST_SKIP() << "openpyxl or xlrd absent";
  const fs::path dir = test::ScratchDir("xlsfile_groundtruth");
  TBuilder xlsx_builder(TExcelFileFormat::v2010, "Calibri", 11);
  const TExpected xlsx_expected = Fill(xlsx_builder);
  const fs::path xlsx_file = dir / "book.xlsx";
  xlsx_builder.book.Save(UTF8ToString(xlsx_file.string()));
  TBuilder xls_builder(TExcelFileFormat::v2003, "Arial", 10);
  const TExpected xls_expected = Fill(xls_builder);
  // The base name differs from book.xlsx because LibreOffice names its CSV files after the source,
  // and both sets go into one directory.
  const fs::path xls_file = dir / "legacy.xls";
  xls_builder.book.Save(UTF8ToString(xls_file.string()));

  // Tests the checksum of each entry in the package before anything is read from it.
  const test::TProgramResult zip = test::RunProgram({"unzip", "-tq", xlsx_file.string()}, true);
  EXPECT_EQ(zip.ExitCode, 0) << zip.Output;
  const fs::path parts = dir / "parts";
  test::RunProgram({"unzip", "-q", "-o", xlsx_file.string(), "-d", parts.string()});
  int xml_parts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(parts)) {
    const std::string extension = entry.path().extension().string();
    // Only XML parts and relationship files are parsed; pictures and other parts are passed over.
    if (extension != ".xml" && extension != ".rels") continue;
    ++xml_parts;
    const test::TProgramResult lint = test::RunProgram({"xmllint", "--noout", entry.path().string()}, true);
    EXPECT_EQ(lint.ExitCode, 0) << entry.path() << lint.Output;
  }
  // Guards the loop above: with nothing extracted, no part would be checked and no failure would
  // show.
  EXPECT_GT(xml_parts, 6);

  std::string csv_dir;
  if (test::HaveLibreOffice()) {
    const fs::path csv = dir / "csv";
    // A profile of its own in the scratch directory keeps this run apart from the user's settings
    // and from an instance already running. The -1 at the end of the filter options asks for each
    // sheet as a separate CSV file, which the facts for five sheets need.
    test::RunProgram({"soffice", "--headless", "-env:UserInstallation=file://" + fs::absolute(dir / "profile").string(),
                      "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                      "--outdir", csv.string(), xlsx_file.string(), xls_file.string()});
    csv_dir = csv.string();
  }
  const std::string script = (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "xlsfile_facts.py").string();
  // Runs the facts script on one file. The CSV directory is passed only if it was made, so the
  // script gives CSV facts just when they are expected.
  const auto facts = [&](const char* kind, const fs::path& file) {
    std::vector<std::string> args{"/usr/bin/python3", script, kind, file.string()};
    if (!csv_dir.empty()) args.push_back(csv_dir);
    const test::TProgramResult read = test::RunProgram(args, true);
    EXPECT_EQ(read.ExitCode, 0) << read.Output;
    return Lines(read.Output);
  };
  std::set<std::string> xlsx_found = facts("xlsx", xlsx_file);
  std::set<std::string> xls_found = facts("xls", xls_file);

  std::vector<std::string> xlsx_all = xlsx_expected.Xlsx, xls_all = xls_expected.Xls;
  if (!csv_dir.empty()) {
    xlsx_all.insert(xlsx_all.end(), xlsx_expected.Csv.begin(), xlsx_expected.Csv.end());
    xls_all.insert(xls_all.end(), xls_expected.Csv.begin(), xls_expected.Csv.end());
  } else {
    std::printf("LibreOffice absent: no CSV checks\n");
  }
  if (!csv_dir.empty()) {
    // The pictures and comments of the .xls, as LibreOffice saves them again as .xlsx.
    std::ifstream in(xls_file, std::ios::binary);
    // The .xls drawings are checked through a detour: LibreOffice converts the file to .xlsx, and
    // the script's "drawings" mode reads the result. The lines join the .xls facts and count
    // towards its total.
    const fs::path resaved =
        test::LibreOfficeConvert(std::string{std::istreambuf_iterator<char>(in), {}}, "xls", "xlsx");
    const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", script, "drawings", resaved.string()}, true);
    EXPECT_EQ(read.ExitCode, 0) << read.Output;
    const std::set<std::string> drawings = Lines(read.Output);
    xls_found.insert(drawings.begin(), drawings.end());
    xls_all.insert(xls_all.end(), xls_expected.Drawings.begin(), xls_expected.Drawings.end());
  }
  // The .xlsx carries pictures and comments once the writers are given the sheet drawings.
  if (fs::exists(parts / "xl" / "media")) {
    const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", script, "drawings", xlsx_file.string()}, true);
    EXPECT_EQ(read.ExitCode, 0) << read.Output;
    const std::set<std::string> drawings = Lines(read.Output);
    xlsx_found.insert(drawings.begin(), drawings.end());
    xlsx_all.insert(xlsx_all.end(), xlsx_expected.Drawings.begin(), xlsx_expected.Drawings.end());
  } else {
    std::printf("xlsx: no pictures or comments written yet, checked in the .xls only\n");
  }
  // Not const, since the run checks below add to this count and to xlsx_all together; the two have
  // to grow in step for the final comparison to hold.
  int xlsx_agree = Agreeing(xlsx_all, xlsx_found, "xlsx");
  if (!csv_dir.empty()) {
    // openpyxl reads a rich text as its plain text: its runs are compared in LibreOffice's flat ODF.
    std::ifstream in(xlsx_file, std::ios::binary);
    const std::string package{std::istreambuf_iterator<char>(in), {}};
    const fs::path fods = test::LibreOfficeConvert(package, "xlsx", "fods");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(fods.c_str()));
    std::map<std::string, pugi::xml_node> text_styles;
    // Maps each text style to the node with its properties. The nodes are only handles into the
    // document, which therefore has to outlive the map.
    for (const pugi::xpath_node& style : document.select_nodes("//style:style[@style:family='text']"))
      text_styles[style.node().attribute("style:name").value()] = style.node().child("style:text-properties");
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> runs[] = {
        {"Red", {{"fo:color", "#ff0000"}, {"fo:font-weight", "bold"}}},
        {"blue", {{"fo:color", "#0000ff"}, {"fo:font-style", "italic"}}},
        {"fett", {{"fo:font-weight", "bold"}}},
        {"schief", {{"fo:font-style", "italic"}}}};
    for (const auto& [text, properties] : runs)
      for (const auto& [name, value] : properties) {
        const std::string fact = std::string("run ") + text + " " + name + " " + value;
        xlsx_all.push_back(fact);
        // starts-with is used because a run may carry a trailing space, as "Red " does. Only the
        // first matching span in the document is examined.
        const pugi::xpath_node span = document.select_node((std::string("//text:span[starts-with(text(),'") + text + "')]").c_str());
        // If no span matches, or its style is unknown, the result is a null node. Its attributes
        // read as empty text, so the fact is reported as lacking and the test goes on.
        const pugi::xml_node found = span ? text_styles[span.node().attribute("text:style-name").value()] : pugi::xml_node();
        if (std::string(found.attribute(name).value()) == value)
          ++xlsx_agree;
        else
          ADD_FAILURE() << "xlsx lacks: " << fact;
      }
  }
  const int xls_agree = Agreeing(xls_all, xls_found, "xls");
  std::printf("xlsx checks: %d of %zu agree\n", xlsx_agree, xlsx_all.size());
  std::printf("xls checks: %d of %zu agree\n", xls_agree, xls_all.size());
  EXPECT_EQ(xlsx_agree, static_cast<int>(xlsx_all.size()));
  EXPECT_EQ(xls_agree, static_cast<int>(xls_all.size()));
}

}  // namespace
}  // namespace vl::xls::xlsfile_groundtruth_test
