// Validations, a table, a sheet auto-filter with its filter mode and a macro project set through the
// workbook object, with conditional formats and their differential formats, external links and charts
// beside them, saved as .xlsx and .xlsm and read back by unzip, xmllint, the package check, openpyxl,
// zipfile and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OpenXmlWriter.h"
#include "TestSupport.h"
#include "XlsFile.h"
#include "XlsxRecordWriter.h"
#include "XlsxWorkbookSource.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxPeripheryDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// What the workbook object has no store for: conditional formats with their differential formats,
// external links, and charts with their writer.
struct TStores {
  // A format left without rules is not handed to the writers, so a test fills just those it needs.
  TConditionalFormatDouble CellIs, Scale, Bars, Icons, Extension;
  std::vector<TXlsxSupBook> Links;
  // A rule's dxf_id is an index into this list, so the order of the entries matters.
  std::vector<TDXFRecord> Dxfs;
  TChartWriterDouble Charts;
  // Keyed by the zero-based sheet index.
  std::map<int32_t, std::vector<std::shared_ptr<TDrawingObjectDouble>>> Frames;
  // Chart shapes refer to their drawing objects by plain pointer. This list owns those objects and
  // keeps them alive until the save.
  std::vector<std::shared_ptr<TDrawingObjectDouble>> Shapes;  // of the charts
};

// A workbook object whose .xlsx save adds those to what its own stores give.
class TStoresSource : public TXlsxWorkbookSource {
 public:
  // The formats are gathered once, here. A format that gets its first rule later would be missed,
  // which is why the source is built inside the save.
  TStoresSource(TWorkbook& workbook, TStores& stores) : TXlsxWorkbookSource(workbook, nullptr), stores_(stores) {
    for (TConditionalFormatDouble* format : {&stores.CellIs, &stores.Scale, &stores.Bars, &stores.Icons, &stores.Extension})
      if (format->RuleCount() > 0) formats_.push_back(format);
  }
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override {
    // The base's answer is copied into a member so that the formats can be added to it. The next
    // call overwrites that member, so a returned pointer holds one sheet's data until then.
    periphery_ = *TXlsxWorkbookSource::SheetPeriphery(sheet);
    if (sheet == 0) periphery_.ConditionalFormats = formats_;
    return &periphery_;
  }
  const std::vector<TXlsxSupBook>* ExternalReferences() const override {
    // No links are reported as null, not as an empty list.
    return stores_.Links.empty() ? nullptr : &stores_.Links;
  }
  const std::vector<TDXFRecord>* DifferentialFormats() const override { return &stores_.Dxfs; }
  IXlsxChartWriter* ChartWriter() const override { return &stores_.Charts; }
  std::vector<const IXlsxDrawingObject*> DrawingObjects(int32_t sheet) const override {
    std::vector<const IXlsxDrawingObject*> objects = TXlsxWorkbookSource::DrawingObjects(sheet);
    // Frames follow the objects of the workbook's own store. Indexing the map adds an empty entry
    // for a sheet that has none, which is harmless here.
    for (const auto& frame : stores_.Frames[sheet]) objects.push_back(frame.get());
    return objects;
  }

 private:
  TStores& stores_;
  std::vector<IXlsxConditionalFormat*> formats_;
  mutable TXlsxSheetPeriphery periphery_;
};

// Being both the file and the stores, the book can pass itself as the stores when it saves, and
// tests fill both through one object.
class TStoresBook : public TXlsFile, public TStores {
 public:
  TStoresBook() : TXlsFile(true) { NewFile(2, TExcelFileFormat::v2010); }

 protected:
  void SaveAsXlsx(TStream& stream, bool macros, bool is_template) override {
    TOpenXmlWriter writer(stream, false);
    TStoresSource source(Workbook(), *this);
    TFileProps props;
    // The macro bytes and the properties are locals of this function, so they live through the
    // Save below even if the source refers to them.
    const RawByteString macro_data = HasMacroXlsm() ? GetMacroData() : RawByteString();
    source.UseFileParts(props, OtherStreams(), macro_data);
    TXlsxRecordWriter parts(writer, source);
    // The flags change places here: this function receives macros first, while Save takes
    // is_template first. The writer is closed after all the parts have been written.
    parts.Save(is_template, macros);
    writer.Close();
  }
};

// A font style and colour with a solid fill.
TDXFRecord Differential(TWbFontStyle style, uint32_t font_color, uint32_t fill_color) {
  TDXFRecord dxf;
  dxf.Font = TWbFont::Create();
  dxf.Font.Style = TWbFontStyles::Of({style});
  dxf.Font.Color = TExcelColor::FromArgb(font_color);
  dxf.FontMask = TWbApplyFont::Create();
  // The mask says which style bits the format sets. It equals the style here, so one bit is set
  // and none is switched off.
  dxf.FontMask.StyleMembers = TWbFontStyles::Of({style});
  dxf.FontMask.Color = true;
  dxf.Fill = TWbFillPattern::Create(TWbPatternStyle::Solid);
  // In a differential format the colour of a solid fill is carried by the background colour, so
  // that is the field set and masked.
  dxf.Fill.BgColor = TExcelColor::FromArgb(fill_color);
  dxf.FillMask = {.Pattern = true, .BgColor = true};
  return dxf;
}

// Two charts beside the table, the second with a shape of its own, and one on the second sheet.
void AddCharts(TStoresBook& book) {
  auto plain = std::make_shared<TChartDouble>(), shaped = std::make_shared<TChartDouble>();
  auto note = std::make_shared<TDrawingObjectDouble>();
  note->Kind = 2;
  note->Id = 1100;
  note->FillStyle = TSolidFill_Create(TDrawingColor::FromRgb(0xFF, 0xEB, 0x9C));
  // The corners are fractions of the chart: the shape spans 10% to 40% of its width and 10% to 30%
  // of its height.
  shaped->shapes = {{.OptRec = note.get(), .FromX = 0.1, .FromY = 0.1, .ToX = 0.4, .ToY = 0.3}};
  const std::pair<std::shared_ptr<TChartDouble>, int32_t> placed[] = {{plain, 0}, {shaped, 0}, {plain, 1}};
  // The frames get ids 1025, 1026 and 1027, clear of the note's 1100.
  int64_t id = 1025;
  int32_t top = 7;
  for (const auto& [chart, sheet] : placed) {
    auto frame = ChartFrame(id++, chart);
    frame->Place = TClientAnchor::Create(TWbAnchorType::MoveAndResize, top, 0, 4, 0, top + 12, 0, 10, 0);
    // The charts start at rows 7, 21 and 35 and are 12 rows high, which leaves two rows between
    // those on the first sheet.
    top += 14;
    book.Frames[sheet].push_back(frame);
  }
  // Without this owner the note would be destroyed on return and the shape would point to freed
  // memory.
  book.Shapes = {note};
}

std::shared_ptr<TCfRuleDouble> RuleOf(int32_t kind, int32_t priority) {
  auto rule = std::make_shared<TCfRuleDouble>();
  rule->kind = kind;
  rule->priority = priority;
  return rule;
}

// Leaves the coordinates counted from 1, as the workbook object's methods take them; Range gives
// the zero-based form for the stores.
TXlsCellRange OneBased(std::u16string_view text) { return TXlsCellRange::Create(text); }

void FillCells(TXlsFile& book) {
  const char16_t* headers[] = {u"Region", u"Units", u"Price"};
  for (int32_t col = 1; col <= 3; ++col) book.SetCellValue(1, col, TCellValue(UnicodeString(headers[col - 1])), -1);
  const char16_t* regions[] = {u"North", u"South", u"East"};
  for (int32_t row = 2; row <= 4; ++row) {
    book.SetCellValue(row, 1, TCellValue(UnicodeString(regions[row - 2])), -1);
    // Units are 10, 20 and 30 in rows 2 to 4, so the 60 typed into the total row below is their
    // sum.
    book.SetCellValue(row, 2, TCellValue(10.0 * (row - 1)), -1);
    book.SetCellValue(row, 3, TCellValue(1.5 * (row - 1)), -1);
  }
  book.SetCellValue(5, 1, TCellValue(UnicodeString(u"Total")), -1);
  book.SetCellValue(5, 2, TCellValue(60.0), -1);
  book.Set_ActiveSheet(2);
  book.SetCellValue(1, 1, TCellValue(UnicodeString(u"Name")), -1);
  book.SetCellValue(1, 2, TCellValue(UnicodeString(u"Score")), -1);
  for (int32_t row = 2; row <= 5; ++row) {
    book.SetCellValue(row, 1, TCellValue(u"P" + IntToStr(row - 1)), -1);
    book.SetCellValue(row, 2, TCellValue(5.0 * (row - 1)), -1);
  }
  book.SetAutoFilter(1, 1, 2);
  // Sheets are counted from 0 here but from 1 in Set_ActiveSheet, so this is the same second sheet
  // that has just received the filter.
  book.Workbook().Sheets().Get_Item(1)->FilterMode = true;
  // The validations and the table added later go to the active sheet, so the first sheet must be
  // active again.
  book.Set_ActiveSheet(1);
}

void FillPeriphery(TStoresBook& book) {
  auto cell_is = RuleOf(1, 1);
  // Operator 5 is greaterThan. With 10, 20 and 30 in B2:B4 the rule holds for the last two.
  cell_is->op = 5;
  cell_is->formula1 = std::make_shared<TFormulaDouble>(u"15");
  cell_is->dxf_id = 0;
  book.CellIs.ranges = {Range(u"B2:B4")};
  book.CellIs.rules = {cell_is};
  auto other_sheet = RuleOf(0, 5);
  other_sheet->in_main = false;
  other_sheet->in_2010 = true;
  // The reference is relative to the top left cell, C2. C3 therefore looks at Sheet2!B3 and C4 at
  // B4; the scores there are 5, 10 and 15, so the rule holds for C4 alone.
  other_sheet->formula1 = std::make_shared<TFormulaDouble>(u"Sheet2!B2>10");
  other_sheet->dxf_id = 1;
  book.Extension.ranges = {Range(u"C2:C4")};
  book.Extension.rules = {other_sheet};
  // The order must follow the dxf_id values above: 0 for the cell value rule, 1 for the rule
  // naming the other sheet.
  book.Dxfs = {Differential(TWbFontStyle::Bold, 0xFFFF0000, 0xFFFFC7CE),
               Differential(TWbFontStyle::Italic, 0xFF0000FF, 0xFFC6EFCE)};
  auto scale = RuleOf(2, 2);
  scale->color_scale =
      TXlsxColorScale{{{3, {}}, {2, {}}}, {TExcelColor::FromArgb(0xFFF8696B), TExcelColor::FromArgb(0xFF63BE7B)}};
  book.Scale.ranges = {Range(u"C2:C4")};
  book.Scale.rules = {scale};
  auto bar = RuleOf(3, 3);
  // in_main stays true, so the bar is written in both lists, with the negative fill and axis
  // colours set below for the newer one.
  bar->in_2010 = true;
  bar->data_bar = TXlsxDataBar{.Values = {{3, {}}, {2, {}}}, .FillColor = TExcelColor::FromArgb(0xFF638EC6)};
  bar->data_bar->NegativeFillColor = TExcelColor::FromArgb(0xFFFF0000);
  bar->data_bar->AxisColor = TExcelColor::FromArgb(0xFF000000);
  book.Bars.ranges = {Range(u"B2:B4")};
  book.Bars.rules = {bar};
  auto icons = RuleOf(4, 4);
  // Three percent thresholds, at 0, 33 and 67, one for each icon of the set.
  icons->icon_set = TXlsxIconSet{.IconSet = 1, .Values = {{1, u"0"}, {1, u"33"}, {1, u"67"}}};
  book.Icons.ranges = {Range(u"A2:A4"), Range(u"C2:C4")};
  book.Icons.rules = {icons};

  TDataValidationInfo list;
  list.ValidationType = 3;
  list.FirstFormula = u"=\"Yes,No\"";
  list.ShowInputBox = list.ShowErrorBox = true;
  list.ErrorBoxCaption = u"Wrong answer";
  list.ErrorBoxText = u"Choose Yes or No";
  list.InputBoxCaption = u"Answer";
  list.InputBoxText = u"Yes or No";
  book.AddDataValidation(OneBased(u"E2:E10"), list);
  TDataValidationInfo decimal;
  decimal.ValidationType = 2;
  decimal.FirstFormula = u"=0";
  decimal.SecondFormula = u"=100";
  decimal.ShowInputBox = decimal.ShowErrorBox = true;
  decimal.ErrorBoxCaption = u"Out of range";
  decimal.ErrorBoxText = u"0 to 100";
  decimal.InputBoxCaption = u"Percent";
  decimal.InputBoxText = u"A share in percent";
  // One rule over two ranges, cut out of one.
  book.AddDataValidation(OneBased(u"F2:H10"), decimal);
  // The two cuts leave F2:F10 and H2: the first takes column G out, the second takes H3:H10 and
  // keeps the top cell of H.
  book.ClearDataValidation(OneBased(u"G2:G10"));
  book.ClearDataValidation(OneBased(u"H3:H10"));

  // Row 5 of A1:C5 is the totals row. The first column puts the label Total there and the second
  // uses function 1, a sum, in agreement with the Total and 60 that FillCells typed into those
  // cells.
  book.AddTable({u"Sales", OneBased(u"A1:C5"), true, 1, u"TableStyleMedium9", {{{}, 0, u"Total"}, {{}, 1, {}}, {}}});
  AddCharts(book);
}

// A macro project as a compound file: a "VBA" storage with two streams beside a "PROJECT" stream.
std::string MacroProject() {
  // The number after a stream's bytes is its parent entry: 0 is the root and 1 the VBA storage.
  // Compound files keep streams under 4096 bytes in the mini stream, so 300 and 5000 bytes cover
  // both ways of storing.
  TCfbBuilder builder;
  return builder
      .Build({{u"VBA", "", 0, true},
              {u"dir", std::string(300, '\x01'), 1},
              {u"Module1", std::string(5000, 'm'), 1},
              {u"PROJECT", "ID=\"{00000000-0000-0000-0000-000000000000}\"\r\nModule=Module1\r\n", 0}})
      .File;
}

// A rule of every kind in both lists, a custom validation naming another sheet, an OLE link and a book
// link. No DDE link: openpyxl expects relationships of every external link, and a DDE link has none.
void FillEveryKind(TStoresBook& book) {
  // Kinds 0 to 17 are those the writer accepts; 18 makes a save fail. Priorities run from 1 to 18,
  // and the extra icon rule below takes 19.
  for (int32_t kind = 0; kind <= 17; ++kind) {
    auto rule = RuleOf(kind, kind + 1);
    rule->in_2010 = true;
    rule->formula1 = std::make_shared<TFormulaDouble>(u"\"x\"", u"x");
    rule->rank = 3;
    // Periods run from 0 to 9, so the remainder keeps the value in range. The time period rule,
    // kind 16, gets 6.
    rule->time_period = kind % 10;
    // Kinds 2, 3 and 4 draw from a structure of their own, which must be present for them.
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
  TDataValidationInfo other;
  other.ValidationType = 7;
  other.ErrorIcon = 2;
  other.ImeMode = 10;
  other.FirstFormula = u"=Sheet2!A1>0";
  book.AddDataValidation(OneBased(u"D2"), other);
  // The character 3 separates the program from the document. The literal is split after it because
  // C is a hex digit and would otherwise be read as part of the escape.
  TXlsxSupBook ole{.NeedsSavingXlsx = true,
                   .LinkText =
                       u"Word.Document.8\x0003"
                       u"C:\\d.doc",
                   .ExternalNames = {{.Name = u"'", .Options = 0x8002}}};
  TXlsxSupBook other_book{
      .NeedsSavingXlsx = true, .BookName = u"data\\a b.xlsx", .SheetNames = {u"S1"}, .ExternalNames = {{.Name = u"Rate"}}};
  book.Links = {ole, other_book};
}

// Returns the bytes of the file just saved and leaves the file on disk for the outside programs. A
// file that cannot be opened gives an empty string.
std::string Saved(TXlsFile& book, const fs::path& file) {
  book.Save(UTF8ToString(file.string()));
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(XlsxPeripheryReferences, groundtruth_validations_formats_tables_filters_and_macros_agree) {
  // A missing openpyxl skips the test, since the check script cannot read the files without it.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  const fs::path dir = test::ScratchDir("xlsx_periphery");
  TStoresBook book;
  FillCells(book);
  FillPeriphery(book);
  const fs::path file = dir / "periphery.xlsx";
  const std::string package = Saved(book, file);
  CheckPackage(file, package);

  const RawByteString macros = MacroProject();
  // The same book is saved again with macros, so the first file has to be written before this line
  // to stay free of them.
  book.SetMacrodata(macros);
  const fs::path macro_file = dir / "periphery.xlsm";
  const std::string macro_package = Saved(book, macro_file);
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before
  // the script compares them.
  std::ofstream(dir / "vbaProject.bin", std::ios::binary) << macros;
  CheckPackage(macro_file, macro_package);

  TStoresBook every;
  FillEveryKind(every);
  const fs::path every_file = dir / "every_kind.xlsx";
  const std::string every_package = Saved(every, every_file);
  CheckPackage(every_file, every_package);

  // The dashes keep the script's arguments in their places when LibreOffice is not installed.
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
  // CountOf returns the checks that agree and puts their number into total. The test that total is
  // above 0 matters: a report without any checks would otherwise pass as 0 equal to 0.
  const int agree = CountOf(read.Output, "periphery", total);
  EXPECT_GT(total, 0);
  EXPECT_EQ(agree, total) << read.Output;
}
