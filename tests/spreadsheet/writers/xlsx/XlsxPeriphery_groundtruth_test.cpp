// Validations, conditional formats, a table, a sheet auto-filter and a macro project saved as .xlsx and
// .xlsm, read back by unzip, xmllint, the package check, openpyxl, zipfile and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxPeripheryDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

struct TPeripheryWorkbook {
  std::unique_ptr<TWorkbook> Workbook = Empty();
  TPeripherySourceDouble Source{*Workbook, nullptr};
  TConditionalFormatDouble CellIs, Scale, Bars, Icons;
  TDataValidationsDouble Validations;
};

std::shared_ptr<TCfRuleDouble> RuleOf(int32_t kind, int32_t priority) {
  auto rule = std::make_shared<TCfRuleDouble>();
  rule->kind = kind;
  rule->priority = priority;
  return rule;
}

void FillCells(TWorkbook& workbook) {
  TSheet& sales = *workbook.Sheets().Get_Item(0);
  const char16_t* headers[] = {u"Region", u"Units", u"Price"};
  for (int32_t col = 0; col < 3; ++col) sales.Cells->SetValue(0, col, UnicodeString(headers[col]), -1);
  const char16_t* regions[] = {u"North", u"South", u"East"};
  for (int32_t row = 1; row <= 3; ++row) {
    sales.Cells->SetValue(row, 0, UnicodeString(regions[row - 1]), -1);
    sales.Cells->SetValue(row, 1, 10.0 * row, -1);
    sales.Cells->SetValue(row, 2, 1.5 * row, -1);
  }
  sales.Cells->SetValue(4, 0, UnicodeString(u"Total"), -1);
  sales.Cells->SetValue(4, 1, 60.0, -1);
  TSheet& filtered = *workbook.Sheets().Get_Item(1);
  filtered.Cells->SetValue(0, 0, UnicodeString(u"Name"), -1);
  filtered.Cells->SetValue(0, 1, UnicodeString(u"Score"), -1);
  for (int32_t row = 1; row <= 4; ++row) {
    filtered.Cells->SetValue(row, 0, u"P" + IntToStr(row), -1);
    filtered.Cells->SetValue(row, 1, 5.0 * row, -1);
  }
  filtered.AutoFilterColumnCount = 2;
}

void FillPeriphery(TPeripheryWorkbook& book) {
  TXlsxSheetPeriphery& sheet = book.Source.sheets[0];
  auto cell_is = RuleOf(1, 1);
  cell_is->op = 5;
  cell_is->formula1 = std::make_shared<TFormulaDouble>(u"15");
  book.CellIs.ranges = {Range(u"B2:B4")};
  book.CellIs.rules = {cell_is};
  auto scale = RuleOf(2, 2);
  scale->color_scale =
      TXlsxColorScale{{{3, {}}, {2, {}}}, {TExcelColor::FromArgb(0xFFF8696B), TExcelColor::FromArgb(0xFF63BE7B)}};
  book.Scale.ranges = {Range(u"C2:C4")};
  book.Scale.rules = {scale};
  auto bar = RuleOf(3, 3);
  bar->in_2010 = true;
  bar->data_bar = TXlsxDataBar{.Values = {{3, {}}, {2, {}}}, .FillColor = TExcelColor::FromArgb(0xFF638EC6)};
  bar->data_bar->NegativeFillColor = TExcelColor::FromArgb(0xFFFF0000);
  bar->data_bar->AxisColor = TExcelColor::FromArgb(0xFF000000);
  book.Bars.ranges = {Range(u"B2:B4")};
  book.Bars.rules = {bar};
  auto icons = RuleOf(4, 4);
  icons->icon_set = TXlsxIconSet{.IconSet = 1, .Values = {{1, u"0"}, {1, u"33"}, {1, u"67"}}};
  book.Icons.ranges = {Range(u"A2:A4"), Range(u"C2:C4")};
  book.Icons.rules = {icons};
  sheet.ConditionalFormats = {&book.CellIs, &book.Scale, &book.Bars, &book.Icons};

  TXlsxDataValidationInfo list{.ValidationType = 3,
                               .FirstFormula = UnicodeString(u"=\"Yes\0No\"", 9),
                               .ExplicitList = true,
                               .ShowInputBox = true,
                               .ShowErrorBox = true,
                               .ErrorBoxCaption = u"Wrong answer",
                               .ErrorBoxText = u"Choose Yes or No",
                               .InputBoxCaption = u"Answer",
                               .InputBoxText = u"Yes or No"};
  TXlsxDataValidationInfo decimal{.ValidationType = 2,
                                  .FirstFormula = u"=0",
                                  .SecondFormula = u"=100",
                                  .ShowInputBox = true,
                                  .ShowErrorBox = true,
                                  .ErrorBoxCaption = u"Out of range",
                                  .ErrorBoxText = u"0 to 100",
                                  .InputBoxCaption = u"Percent",
                                  .InputBoxText = u"A share in percent"};
  book.Validations.entries = {{{Range(u"E2:E10")}, list}, {{Range(u"F2:F10"), Range(u"H2")}, decimal}};
  sheet.DataValidations = &book.Validations;

  TXlsxTable table{.Id = 1, .Name = u"Sales", .DisplayName = u"Sales", .Range = Range(u"A1:C5"), .TotalsRowCount = 1};
  table.AutoFilter = TXlsxTableAutoFilter{Range(u"A1:C4")};
  table.Columns = {{.Id = 1, .Name = u"Region", .TotalsRowLabel = u"Total"},
                   {.Id = 2, .Name = u"Units", .TotalsRowFunction = 1},
                   {.Id = 3, .Name = u"Price"}};
  table.StyleInfo = TXlsxTableStyleInfo{.Name = u"TableStyleMedium9", .ShowRowStripes = true};
  sheet.Tables = {table};

  book.Source.auto_filter_sheet = 1;
  book.Source.names = {{.Name = UnicodeString(1, u'\x0D'), .Options = 1, .LocalSheet = 1, .Formula = u"Sheet2!$A$1:$B$5"}};
}

// A macro project as a compound file: a "VBA" storage with two streams beside a "PROJECT" stream.
std::string MacroProject() {
  TCfbBuilder builder;
  return builder
      .Build({{u"VBA", "", 0, true},
              {u"dir", std::string(300, '\x01'), 1},
              {u"Module1", std::string(5000, 'm'), 1},
              {u"PROJECT", "ID=\"{00000000-0000-0000-0000-000000000000}\"\r\nModule=Module1\r\n", 0}})
      .File;
}

// A rule of every kind in both lists, a validation of the 2010 list, an OLE link and a book link. No DDE
// link: openpyxl expects relationships of every external link, and a DDE link has none.
void FillEveryKind(TPeripheryWorkbook& book) {
  for (int32_t kind = 0; kind <= 17; ++kind) {
    auto rule = RuleOf(kind, kind + 1);
    rule->in_2010 = true;
    rule->formula1 = std::make_shared<TFormulaDouble>(u"\"x\"", u"x");
    rule->rank = 3;
    rule->time_period = kind % 10;
    if (kind == 2)
      rule->color_scale =
          TXlsxColorScale{{{3, {}}, {2, {}}}, {TExcelColor::FromArgb(0xFFF8696B), TExcelColor::FromArgb(0xFF63BE7B)}};
    if (kind == 3) rule->data_bar = TXlsxDataBar{.Border = true, .Direction = 2, .AxisPosition = 1, .Values = {{6, {}}, {7, {}}}};
    if (kind == 4)
      rule->icon_set = TXlsxIconSet{.IconSet = 17, .Values = {{4, u"1"}, {0, u"2"}, {5, u"50"}, {1, u"75"}, {1, u"90"}}};
    book.CellIs.rules.push_back(rule);
  }
  // Boxes and custom icons need the 2010 list.
  auto boxes = RuleOf(4, 19);
  boxes->in_main = false;
  boxes->in_2010 = true;
  boxes->icon_set =
      TXlsxIconSet{.IconSet = 20, .Values = {{4, u"1"}, {0, u"2"}, {5, u"50"}, {1, u"75"}, {1, u"90"}}, .CustomIcons = {{3, 1}}};
  book.CellIs.rules.push_back(boxes);
  book.CellIs.ranges = {Range(u"B2:B4")};
  book.Source.sheets[0].ConditionalFormats = {&book.CellIs};
  TXlsxDataValidationInfo other{.ValidationType = 7, .ErrorIcon = 2, .ImeMode = 10, .FirstFormula = u"=Sheet2!A1>0"};
  book.Validations.entries = {{{Range(u"D2")}, other, true}};
  book.Source.sheets[0].DataValidations = &book.Validations;
  TXlsxSupBook ole{.NeedsSavingXlsx = true,
                   .LinkText =
                       u"Word.Document.8\x0003"
                       u"C:\\d.doc",
                   .ExternalNames = {{.Name = u"'", .Options = 0x8002}}};
  TXlsxSupBook other_book{
      .NeedsSavingXlsx = true, .BookName = u"data\\a b.xlsx", .SheetNames = {u"S1"}, .ExternalNames = {{.Name = u"Rate"}}};
  book.Source.external_references = {ole, other_book};
}

}  // namespace

TEST(XlsxPeripheryReferences, groundtruth_validations_formats_tables_filters_and_macros_agree) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_periphery");
  TPeripheryWorkbook book;
  book.Workbook->InsertSheets(-1, nullptr, 1, 1);
  FillCells(*book.Workbook);
  FillPeriphery(book);
  const std::string package = SavePackage(book.Source);
  const fs::path file = dir / "periphery.xlsx";
  std::ofstream(file, std::ios::binary) << package;
  CheckPackage(file, package);

  book.Source.macros = MacroProject();
  const std::string macro_package = SavePackage(book.Source, false, true);
  const fs::path macro_file = dir / "periphery.xlsm";
  std::ofstream(macro_file, std::ios::binary) << macro_package;
  std::ofstream(dir / "vbaProject.bin", std::ios::binary) << book.Source.macros;
  CheckPackage(macro_file, macro_package);

  TPeripheryWorkbook every;
  every.Workbook->InsertSheets(-1, nullptr, 1, 1);
  FillEveryKind(every);
  const std::string every_package = SavePackage(every.Source);
  const fs::path every_file = dir / "every_kind.xlsx";
  std::ofstream(every_file, std::ios::binary) << every_package;
  CheckPackage(every_file, every_package);

  std::string ods = "-", csv = "-";
  if (test::HaveLibreOffice()) {
    ods = test::LibreOfficeConvert(package, "xlsx", "ods").string();
    csv = test::LibreOfficeConvert(macro_package, "xlsm", "csv").string();
  }
  const fs::path check = fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "writers" / "xlsx" / "xlsx_periphery_check.py";
  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", check.string(), file.string(), macro_file.string(),
                                                      (dir / "vbaProject.bin").string(), ods, csv, every_file.string()},
                                                     true);
  std::cout << read.Output;
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  int total = 0;
  const int agree = CountOf(read.Output, "periphery", total);
  EXPECT_GT(total, 0);
  EXPECT_EQ(agree, total) << read.Output;
}
