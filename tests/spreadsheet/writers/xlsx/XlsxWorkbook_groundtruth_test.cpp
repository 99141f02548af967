// Whole workbooks built in the model and saved as .xlsx, read back by unzip, xmllint, the package check,
// openpyxl, LibreOffice (CSV, flat ODF and PDF) and poppler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <regex>

#include "ExcelGradient.h"
#include "KV_SysUtils.h"
#include "TestSupport.h"
#include "XlsxCellWriter.h"
#include "spreadsheet/WorkbookSamples.h"
#include "spreadsheet/writers/xlsx/XlsxPackageCheck.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// Builds two workbooks in the model, saves them and compares what other programs read from the
// files with what was put in. CellsWorkbook stores each cell and adds a JSON line with the
// expected type, value and format beside it; the Python checker gets the saved file and these
// lines and prints counts and mismatches. PagesWorkbook is laid out for printing and is checked
// through a PDF from LibreOffice. The test adds its own LibreOffice checks to the checker's two
// pairs of counters, agreed and total, and ends by requiring each pair to be equal.
std::string Json(const UnicodeString& text) {
  std::string out = "\"";
  // Works on UTF-8 bytes. Where char is signed, bytes from 0x80 up are negative; the cast in the
  // control character test keeps them out of that branch, so multi-byte characters are copied
  // unchanged.
  for (const char c : StringToUTF8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// 17 significant digits bring any finite double back exactly when the text is parsed, so the JSON
// text adds no rounding of its own.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// One format and the fields openpyxl is to read from a cell of it.
struct TFormatCase {
  TWbFormat Format;
  std::vector<std::pair<std::string, std::string>> Fields;
};

// The common base of the format cases. Font sizes are in twentieths of a point, so 200 is 10
// points.
TWbFormat Plain() {
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Font = TWbFont::Create(u"Arial", 200, TExcelColor::FromAutomatic(TAutomaticColor::Font), {}, TWbUnderline::None, 2, 0,
                                TFontScheme::None);
  return format;
}

std::vector<TFormatCase> FormatCases() {
  std::vector<TFormatCase> cases;
  // Each change is applied to a fresh copy of the base, so no case inherits from the one before.
  // The fields name only what is to be compared for that case, not the whole format.
  auto add = [&](const std::function<void(TWbFormat&)>& change, std::vector<std::pair<std::string, std::string>> fields) {
    TWbFormat format = Plain();
    change(format);
    cases.push_back({format, std::move(fields)});
  };
  add([](TWbFormat& f) { f.Font.Style.Include(TWbFontStyle::Bold); }, {{"b", "True"}, {"name", "Arial"}});
  add([](TWbFormat& f) { f.Font.Style.Include(TWbFontStyle::Italic); }, {{"i", "True"}});
  const std::pair<TWbUnderline, const char*> underlines[] = {{TWbUnderline::Single, "single"}, {TWbUnderline::Double, "double"},
                                                             {TWbUnderline::SingleAccounting, "singleAccounting"},
                                                             {TWbUnderline::DoubleAccounting, "doubleAccounting"}};
  // The init-capture copies the structured binding into a variable of its own, because a lambda
  // cannot capture a structured binding directly before C++20.
  for (const auto& [underline, name] : underlines) add([u = underline](TWbFormat& f) { f.Font.Underline = u; }, {{"u", name}});
  // Eight sizes from 8 to 36 points. 8 points are stored as 160 and expected back as the text 8.0.
  for (int32_t points = 8; points <= 36; points += 4)
    add([points](TWbFormat& f) { f.Font.Size = points * 20; }, {{"sz", std::to_string(points) + ".0"}});
  add([](TWbFormat& f) { f.Font.Color = TExcelColor::FromArgb(0xFFFF0000u); }, {{"color", "rgb:FFFF0000"}});
  add([](TWbFormat& f) { f.Font.Color = TExcelColor::FromTheme(TThemeColor::Accent1); }, {{"color", "theme:4"}});
  // The model's index 10 is expected as 17 in the file, so the two numberings must not be mixed
  // up.
  add([](TWbFormat& f) { f.Font.Color = TExcelColor::FromIndex(10); }, {{"color", "indexed:17"}});
  // One case for each pattern style from 2 to 19. Both colours are set, but only the foreground is
  // compared.
  for (int32_t style = 2; style <= 19; ++style)
    add(
        [style](TWbFormat& f) {
          f.FillPattern = TWbFillPattern::Create(static_cast<TWbPatternStyle>(style));
          f.FillPattern.FgColor = TExcelColor::FromArgb(0xFF00FF00u);
          f.FillPattern.BgColor = TExcelColor::FromArgb(0xFF0000FFu);
        },
        {{"fg", "rgb:FF00FF00"}});
  add(
      [](TWbFormat& f) {
        f.FillPattern.Set_Gradient(TExcelLinearGradient_Create({TGradientStop::Create(TExcelColor::FromArgb(0xFFFFFFFFu), 0),
                                                                TGradientStop::Create(TExcelColor::FromArgb(0xFF4F81BDu), 1)},
                                                               45));
      },
      {{"fill", "linear"}});
  for (int32_t style = 1; style <= 13; ++style)
    add(
        [style](TWbFormat& f) {
          // The left side alone is compared, with its colour. The expected style name comes from
          // the border writer's GetBorderString, so this list holds no names of its own.
          f.Borders = TWbBorders::Create();
          f.Borders.SetAllBorders(static_cast<TWbBorderStyle>(style), TExcelColor::FromArgb(0xFF0000FFu));
        },
        {{"left", StringToUTF8(TXlsxBorderReaderWriter::GetBorderString(static_cast<TWbBorderStyle>(style)))},
         {"leftcolor", "rgb:FF0000FF"}});
  for (const char16_t* code : {u"#,##0.00", u"0.0%", u"[$\u20AC-407] #,##0.00", u"@", u"0.000\" km\""})
    add([code](TWbFormat& f) { f.Format = code; }, {{"fmt", StringToUTF8(code)}});
  add(
      [](TWbFormat& f) {
        f.HAlignment = THWbAlignment::Center;
        f.VAlignment = TVWbAlignment::Top;
        f.WrapText = true;
      },
      {{"h", "center"}, {"v", "top"}, {"wrap", "True"}});
  add([](TWbFormat& f) { f.Rotation = 45; }, {{"rot", "45"}});
  add([](TWbFormat& f) { f.Rotation = 255; }, {{"rot", "255"}});
  add(
      [](TWbFormat& f) {
        f.HAlignment = THWbAlignment::Left;
        f.Indent = 2;
      },
      {{"h", "left"}, {"indent", "2.0"}});
  return cases;
}

// Texts that are easily damaged on the way through XML: characters outside ASCII and beyond 16
// bits, spaces at either end, a CR LF pair, a control character that XML 1.0 cannot hold, and a
// text that already looks like an _xHHHH_ escape and must not be decoded to a letter.
const char16_t* const kTexts[] = {u"\u00E4\u00F6\u00FC \u00DF", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
                                  u"\u6F22\u5B57\u30C6\u30AD\u30B9\u30C8", u"emoji \U0001F600", u"  leading", u"trailing  ",
                                  u"CR\r\nLF", u"control\u0001char", u"_x0041_"};

TRichString ThreeRuns(int32_t row) {
  const TWbFont red = TWbFont::Create(u"Arial", 280, TExcelColor::FromArgb(0xFFFF0000u), TWbFontStyles::Of({TWbFontStyle::Bold}),
                                      TWbUnderline::None, 2, 0, TFontScheme::None);
  const TWbFont blue = TWbFont::Create(u"Arial", 200, TExcelColor::FromArgb(0xFF0000FFu),
                                       TWbFontStyles::Of({TWbFontStyle::Italic}), TWbUnderline::None, 2, 0, TFontScheme::None);
  // Runs start at character offsets: 0 covers "Red", 3 covers " and " in a default font, and 8
  // covers "blue " with the row number. The LibreOffice check below looks for spans by these
  // beginnings, so text and offsets have to change together.
  return TRichString(u"Red and blue " + IntToStr(row), {TRTFRun::Create(0, red), TRTFRun::Create(3, TWbFont::Create()),
                                                        TRTFRun::Create(8, blue)});
}

struct TBuilt {
  std::unique_ptr<TWorkbook> Workbook;
  std::string Expected;  // JSON lines for xlsx_check.py
};

// Three sheets of 20,000 cells, the second hidden, the third very hidden.
TBuilt CellsWorkbook() {
  TBuilt built{TWorkbook::CreateEmpty(TExcelFileFormat::v2010), {}};
  TWorkbook& workbook = *built.Workbook;
  workbook.InsertSheets(-1, nullptr, 2, 1);
  TWorkbookGlobals& globals = workbook.Globals();
  globals.SetSheetVisible(1, TXlsSheetVisible::svHidden);
  globals.SetSheetVisible(2, TXlsSheetVisible::svVeryHidden);
  const std::vector<TFormatCase> formats = FormatCases();
  // Registers each format once. xfs and formats share their index, which lets a cell take its
  // format from one and its expected fields from the other.
  std::vector<int32_t> xfs;
  for (const TFormatCase& item : formats) xfs.push_back(CellFormatOf(globals, item.Format));
  std::string& out = built.Expected;
  for (int32_t s = 0; s < 3; ++s) {
    TSheet& sheet = *workbook.Sheets().Get_Item(s);
    const std::string name = StringToUTF8(globals.GetSheetName(s));
    // Records the expectation only; the caller stores the cell itself. Row and column are
    // zero-based here and one-based in CellReference, so (0, 0) becomes A1. An empty value or a
    // negative format leaves the key out of the line.
    auto cell = [&](int32_t row, int32_t col, const std::string& type, const std::string& value, int32_t format) {
      out += "{\"kind\":\"cell\",\"sheet\":" + Json(UTF8ToString(name)) + ",\"cell\":\"" +
             StringToUTF8(TXlsxCellWriter::CellReference(row + 1, col + 1)) + "\",\"type\":\"" + type + "\"";
      if (!value.empty()) out += ",\"value\":" + value;
      if (format >= 0) {
        out += ",\"fmt\":{";
        for (size_t k = 0; k < formats[format].Fields.size(); ++k)
          out += (k ? "," : "") + Json(UTF8ToString(formats[format].Fields[k].first)) + ":" +
                 Json(UTF8ToString(formats[format].Fields[k].second));
        out += "}";
      }
      out += "}\n";
    };
    for (int32_t row = 0; row < 2000; ++row)
      for (int32_t col = 0; col < 10; ++col) {
        // k counts the cells along the rows, so the pattern of 20 kinds repeats every two rows:
        // even rows take cases 0 to 9, odd rows 10 to 19. The format goes by row over the 58
        // cases. As 58 is even, the blank cells of case 8 get the even-numbered formats and the
        // numbers of cases 17 to 19 the odd-numbered ones.
        const int32_t k = row * 10 + col, format = row % static_cast<int32_t>(formats.size());
        TCellList& cells = *sheet.Cells;
        switch (k % 20) {
          // Here and in the other number cases the expectation repeats the stored expression, so
          // both sides start from the same double.
          case 0: cells.SetValue(row, col, static_cast<double>(k), -1); cell(row, col, "n", Number(k), -1); break;
          case 1: cells.SetValue(row, col, 1234567.89012345 + row, -1); cell(row, col, "n", Number(1234567.89012345 + row), -1); break;
          case 2: cells.SetValue(row, col, (row + 1) / 3.0, -1); cell(row, col, "n", Number((row + 1) / 3.0), -1); break;
          case 3: cells.SetValue(row, col, -(row * 0.25 + col), -1); cell(row, col, "n", Number(-(row * 0.25 + col)), -1); break;
          case 4: case 5:
            cells.SetValue(row, col, TCellValue(k % 20 == 4), -1);
            cell(row, col, "b", k % 20 == 4 ? "1" : "0", -1);
            break;
          case 6: cells.SetValue(row, col, TCellValue(TWbFormulaErrorValue::ErrDiv0), -1); cell(row, col, "e", "\"#DIV/0!\"", -1); break;
          case 7: cells.SetValue(row, col, TCellValue(TWbFormulaErrorValue::ErrNA), -1); cell(row, col, "e", "\"#N/A\"", -1); break;
          // A cell with a format and no value: it has to survive as a blank cell that carries its
          // style.
          case 8: cells.SetFormat(row, col, xfs[format]); cell(row, col, "blank", "", format); break;
          case 16: {
            const TRichString rich = ThreeRuns(row);
            cells.SetValue(row, col, rich, -1);
            cell(row, col, "s", Json(rich.Text()), -1);
            break;
          }
          case 17: case 18: case 19:
            cells.SetValue(row, col, 0.5 + row, xfs[format]);
            cell(row, col, "n", Number(0.5 + row), format);
            break;
          default: {
            // Case 15 gives a text that is unique within its sheet, while 9 to 14 repeat the nine
            // entries of kTexts, so the shared strings get both new and repeated texts. The 9 has
            // to follow the length of that array.
            const UnicodeString text = k % 20 == 15 ? u"text " + IntToStr(k) : UnicodeString(kTexts[(row + col) % 9]);
            cells.SetValue(row, col, text, -1);
            cell(row, col, "s", Json(text), -1);
          }
        }
      }
    // Indexes are zero-based: column 1 is B with a width of 5000 / 256 = 19.53125 characters, 3 is
    // D, and 4 and 5 are E and F. Row 2 is the third row, and its height of 600 twentieths is the
    // expected 30 points.
    sheet.SetColWidth(1, 1, 5000);
    sheet.SetColHidden(3, 3, true);
    sheet.SetColOutlineLevel(4, 5, 1);
    sheet.SetRowHeight(2, 600);
    sheet.SetRowHidden(4, true);
    for (int32_t row = 5; row <= 7; ++row) sheet.SetRowOutlineLevel(row, 2);
    // Rows 0 to 1 and columns 12 to 13 give M1:N2, to the right of the ten filled columns, so the
    // merge covers no test value.
    sheet.MergeCells(0, 12, 1, 13);
    // The expected freeze cell is the first one that still scrolls: one row and one column give
    // B2, the row alone gives A2.
    sheet.FreezePanes(1, s == 1 ? 0 : 1);  // the second sheet freezes its first row only
    sheet.Set_Zoom(80);
    sheet.Set_PrintLandscape(s == 0);
    sheet.PageSetup->HeaderAndFooter.DefaultHeader = u"&CKopf";
    sheet.PageSetup->HeaderAndFooter.DefaultFooter = u"&CSeite &P";
    TXlsMargins margins = sheet.Get_Margins();
    // The left margin is 0.5, 0.75 and 1.0 on the three sheets, so margins taken from the wrong
    // sheet are noticed.
    margins.Left = 0.5 + s * 0.25;
    margins.Right = 0.6;
    margins.Top = 1.25;
    margins.Bottom = 0.8;
    margins.Header = 0.4;
    margins.Footer = 0.35;
    sheet.Set_Margins(margins);
    static constexpr const char* kStates[] = {"visible", "hidden", "veryHidden"};
    // One line for the sheet's own settings. The expected widths of D and E are asked of the
    // sheet, because no width was set for them. Row 7 is index 6, from the middle of the grouped
    // rows. The &C code only selects the centre section and is missing from the expected texts,
    // while &P stays.
    out += std::string("{\"kind\":\"sheet\",\"sheet\":") + Json(UTF8ToString(name)) + ",\"state\":\"" + kStates[s] +
           "\",\"merged\":[\"M1:N2\"],\"cols\":{\"B\":[" + Number(5000 / 256.0) + ",false,0],\"D\":[" +
           Number(sheet.GetColWidth(3, false) / 256.0) + ",true,0],\"E\":[" + Number(sheet.GetColWidth(4, false) / 256.0) +
           ",false,1]},\"rows\":{\"3\":[30,false,0],\"5\":[0,true,0],\"7\":[0,false,2]},\"freeze\":\"" + (s == 1 ? "A2" : "B2") + "\",\"zoom\":80," +
           "\"orientation\":\"" + (s == 0 ? "landscape" : "portrait") + "\",\"margins\":[" + Number(margins.Left) + "," +
           Number(margins.Right) + "," + Number(margins.Top) + "," + Number(margins.Bottom) + "," + Number(margins.Header) +
           "," + Number(margins.Footer) + "],\"fit\":[1,1],\"header\":\"Kopf\",\"footer\":\"Seite &P\"}\n";
  }
  // 32,767 characters is the most an Excel cell can hold. L1 is free, as the loop above fills
  // columns A to J only.
  const UnicodeString longest(32767, u'x');
  workbook.Sheets().Get_Item(0)->Cells->SetValue(0, 11, longest, -1);
  built.Expected += "{\"kind\":\"cell\",\"sheet\":\"Sheet1\",\"cell\":\"L1\",\"type\":\"s\",\"value\":" + Json(longest) + "}\n";
  return built;
}

// Two visible sheets for the printed pages: landscape Letter with a row break, and A4 portrait fitted to
// 1 x 2 pages over 300 rows; both with the footer "Seite n".
std::unique_ptr<TWorkbook> PagesWorkbook() {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  globals.SetSheetName(0, u"Letter");
  globals.SetSheetName(1, u"A4");
  for (int32_t s = 0; s < 2; ++s) {
    TSheet& sheet = *workbook->Sheets().Get_Item(s);
    // The row number in each text is one-based, and column A alone is filled, so the number of
    // pages depends on the rows and not on the width.
    for (int32_t row = 0; row < (s == 0 ? 60 : 300); ++row) sheet.Cells->SetValue(row, 0, u"Zeile " + IntToStr(row + 1), -1);
    sheet.PageSetup->HeaderAndFooter.DefaultFooter = u"&CSeite &P";
    TXlsMargins margins = sheet.Get_Margins();
    margins.Left = margins.Right = 0.5;
    sheet.Set_Margins(margins);
  }
  TSheet& letter = *workbook->Sheets().Get_Item(0);
  letter.PageSetup->Setup->Set_PaperSize(1);
  letter.Set_PrintLandscape(true);
  // The break at row 30 spans all 16,384 columns and divides the 60 rows into two halves, one for
  // each expected Letter page.
  letter.SheetGlobals->HPageBreaks.AddBreak(30, 0, 16383);
  TSheet& a4 = *workbook->Sheets().Get_Item(1);
  a4.PageSetup->Setup->Set_PaperSize(9);
  a4.Set_PrintLandscape(false);
  // The fit width and height take effect only with this flag on; otherwise the sheet would print
  // at its scale and 300 rows would need more than two pages.
  a4.SheetGlobals->WsBool.FitToPage = true;
  a4.PageSetup->Setup->Set_FitWidth(1);
  a4.PageSetup->Setup->Set_FitHeight(2);
  return workbook;
}

// From a line such as "values: 5 of 7" it returns 5 and sets total to 7. The label becomes part of
// the regular expression as it is, so it must not contain special characters.
int CountOf(const std::string& output, const std::string& label, int& total) {
  std::smatch match;
  if (!std::regex_search(output, match, std::regex(label + ": (\\d+) of (\\d+)"))) return total = -1;
  total = std::stoi(match[2]);
  return std::stoi(match[1]);
}

}  // namespace

TEST(XlsxWorkbookReferences, groundtruth_saved_workbooks_agree_with_openpyxl_libreoffice_and_poppler) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_workbooks");
  TBuilt cells = CellsWorkbook();
  TXlsxModelSourceDouble cells_source(*cells.Workbook, nullptr);
  const std::string cells_package = SavePackage(cells_source);
  // Saving must leave the model and the source unchanged; anything a save alters or numbers anew
  // would show up as different bytes here.
  EXPECT_EQ(SavePackage(cells_source), cells_package) << "a second save differs";
  const fs::path cells_file = dir / "cells.xlsx";
  std::ofstream(cells_file, std::ios::binary) << cells_package;
  std::ofstream(dir / "cells.jsonl", std::ios::binary) << cells.Expected;
  CheckPackage(cells_file, cells_package);

  auto pages = PagesWorkbook();
  TXlsxModelSourceDouble pages_source(*pages, nullptr);
  const std::string pages_package = SavePackage(pages_source);
  const fs::path pages_file = dir / "pages.xlsx";
  std::ofstream(pages_file, std::ios::binary) << pages_package;
  CheckPackage(pages_file, pages_package);

  // The dash takes the place of the folder when no CSV files were made.
  std::string csv_dir = "-";
  if (test::HaveLibreOffice()) {
    // The last filter option, -1, asks for one CSV file per sheet, named after the workbook and
    // the sheet; the hidden sheets are expected as well. A profile inside the scratch folder keeps
    // the run apart from a LibreOffice that is already open.
    test::RunProgram({"soffice", "--headless", "-env:UserInstallation=file://" + fs::absolute(dir / "profile").string(),
                      "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                      "--outdir", dir.string(), cells_file.string()});
    for (const char* sheet : {"Sheet1", "Sheet2", "Sheet3"})
      EXPECT_TRUE(fs::exists(dir / (std::string("cells-") + sheet + ".csv"))) << sheet;
    csv_dir = dir.string();
  }
  const test::TProgramResult read = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "writers" / "xlsx" / "xlsx_check.py").string(),
       cells_file.string(), (dir / "cells.jsonl").string(), csv_dir},
      true);
  // Stops when the script itself fails, since everything below is parsed from its output.
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  int value_total = 0, format_total = 0;
  int values = CountOf(read.Output, "values", value_total), formats = CountOf(read.Output, "formats", format_total);
  std::istringstream lines(read.Output);
  int shown = 0;
  // Only mismatch lines raise the counter, and the first 20 are reported one by one. The totals at
  // the end still cover the rest.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("mismatch:", 0) == 0 && shown++ < 20) ADD_FAILURE() << line;

  if (test::HaveLibreOffice()) {
    // The rich texts' runs as text:span elements carrying the run fonts.
    const fs::path fods = test::LibreOfficeConvert(cells_package, "xlsx", "fods");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(fods.c_str()));
    // A span only names its style, so the properties are looked up by style name. The stored nodes
    // are handles into the document, which has to stay alive while the map is used.
    std::map<std::string, pugi::xml_node> text_styles;
    for (const pugi::xpath_node& style : document.select_nodes("//style:style[@style:family='text']"))
      text_styles[style.node().attribute("style:name").value()] = style.node().child("style:text-properties");
    // These values mirror the fonts in ThreeRuns: the red size of 280 twentieths is 14 points.
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> runs[] = {
        {"Red", {{"fo:color", "#ff0000"}, {"fo:font-weight", "bold"}, {"fo:font-size", "14pt"}}},
        {"blue ", {{"fo:color", "#0000ff"}, {"fo:font-style", "italic"}}}};
    for (const auto& [text, properties] : runs) {
      const pugi::xpath_node span = document.select_node((std::string("//text:span[starts-with(text(),'") + text + "')]").c_str());
      for (const auto& [name, value] : properties) {
        ++format_total;
        // Without a matching span the node is empty and its attributes read as empty strings, so
        // each property counts as a disagreement instead of stopping the test.
        const pugi::xml_node found = span ? text_styles[span.node().attribute("text:style-name").value()] : pugi::xml_node();
        if (std::string(found.attribute(name).value()) == value)
          ++formats;
        else
          ADD_FAILURE() << "run " << text << ": " << name << " is not " << value;
      }
    }
    // The printed pages: visible sheets only, their paper, the fitted page count and the footers.
    const fs::path pdf = test::LibreOfficeConvert(pages_package, "xlsx", "pdf");
    ASSERT_FALSE(pdf.empty());
    // With a page range pdfinfo prints a size line for each page instead of a single one. The
    // limit of 100 is far above the four pages expected, so surplus pages show up too.
    const std::string info = test::RunProgram({"pdfinfo", "-f", "1", "-l", "100", pdf.string()}).Output;
    std::vector<std::string> sizes;
    const std::regex page_size("Page +\\d+ size: +([\\d.]+) x ([\\d.]+)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), page_size); it != std::sregex_iterator(); ++it)
      sizes.push_back(std::to_string(std::lround(std::stod((*it)[1]))) + " x " + std::to_string(std::lround(std::stod((*it)[2]))));
    ++value_total;
    // Sizes in points, rounded to whole numbers: landscape Letter is 11 x 8.5 inches, or 792 x
    // 612, and A4 is about 595.3 x 841.9. An additional page, such as one from a wrong fit, makes
    // the lists differ.
    const std::vector<std::string> expected_sizes{"792 x 612", "792 x 612", "595 x 842", "595 x 842"};
    if (sizes == expected_sizes)
      ++values;
    else
      ADD_FAILURE() << info;
    for (size_t page = 1; page <= sizes.size(); ++page) {
      const std::string text = test::RunProgram({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page),
                                                 pdf.string(), "-"}).Output;
      ++value_total;
      // The page number runs on through both sheets, so the first A4 page, the third in the PDF,
      // has to say "Seite 3".
      const std::string footer = "Seite " + std::to_string(page);
      if (text.find(footer) != std::string::npos)
        ++values;
      else
        ADD_FAILURE() << "page " << page << " lacks " << footer;
    }
  }
  // Printed before the final checks, so the counts appear in the log whether or not they agree.
  std::printf("xlsx values: %d of %d agree\n", values, value_total);
  std::printf("xlsx formats: %d of %d agree\n", formats, format_total);
  EXPECT_EQ(values, value_total);
  EXPECT_EQ(formats, format_total);
}
