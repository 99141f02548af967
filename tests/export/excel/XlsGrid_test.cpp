// The cell-grid spreadsheet device on page models with known positions: its writer read back through the
// workbook interface, the device's properties and saving, the line collection, edit mode, cell mode and
// multi-page mode, through a writer that records what it is handed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TestSupport.h"
#include "analysis/Graphic.Page.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelUtils.h"
#include "export/excel/xls/XlsOutputDevice.h"
#include "export/excel/xls/XlsWriter.DudiDur.h"
#include "graphic/Graphic.Path.h"
#include "graphic/GroupRegions.h"
#include "graphic/TextRegionTestSupport.h"
#include "platform/PdfGraphic.h"
#include "spreadsheet/WbFormat.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {
namespace {

namespace fs = std::filesystem;
using namespace xlswriter;

// One recorded SetCellText call. The recorder fills it by position, so the members must stay in
// the parameter order of SetCellText; a member added in between has to be added to that
// initializer too. Tests read these records instead of a workbook, which lets them check the
// rectangle, font and borders exactly as the device passed them.
struct TCellCall {
  TRect Rect;
  UnicodeString Text;
  double Rotation = 0;
  TXLSFont Font;
  TXlsHorzAlign Horz = TXlsHorzAlign::xhaNone;
  TXlsVertAlign Vert = TXlsVertAlign::xvaNone;
  TColor Background = 0;
  TXlsBorders Borders;
};

// Keeps what the device hands it.
class TRecordingAdapter : public xlswriter::TCustomExcelAdapter {
 public:
  void AddSheet(int32_t APageNumber, bool bIsFirstSheet) override { Sheets.push_back({APageNumber, bIsFirstSheet}); }
  void SaveAs(const UnicodeString& AFileName, const UnicodeString&) override {
    // Thrown before the stream is opened, so a failing save creates no file of its own and
    // whatever stands at the target is up to the device's SaveToFile.
    if (FailSave) throw std::runtime_error("save failed");
    std::ofstream(StringToUTF8(AFileName)) << "new";
  }
  // Each call is appended, even for a column set before. The size of Widths is therefore the
  // number of calls, which the tests take as the number of columns.
  void SetColWidth(int32_t ACol, double AWidth) override { Widths.push_back({ACol, AWidth}); }
  void SetRowHeight(int32_t ARow, double AHeight) override { Heights.push_back({ARow, AHeight}); }
  void SetCellText(const TRect& APosition, const UnicodeString& AText, double ARotation, const TXLSFont& AFont,
                   TXlsHorzAlign AHorzAlign, TXlsVertAlign AVertAlign, TColor ABackgroundColor,
                   const TXlsBorders& ABorders) override {
    Cells.push_back({APosition, AText, ARotation, AFont, AHorzAlign, AVertAlign, ABackgroundColor, ABorders});
  }
  // Gives the first recorded call whose text matches exactly, line breaks included, or null. The
  // pointer leads into Cells, so a further SetCellText may invalidate it; look texts up only after
  // the device has finished writing.
  const TCellCall* Find(const UnicodeString& AText) const {
    for (const TCellCall& call : Cells)
      if (call.Text == AText) return &call;
    return nullptr;
  }

  // Has to be set before the adapter is moved into a device, or through a raw pointer kept from
  // before the move.
  bool FailSave = false;
  std::vector<std::pair<int32_t, bool>> Sheets;
  std::vector<std::pair<int32_t, double>> Widths, Heights;
  std::vector<TCellCall> Cells;
};

// A device on an A4 page, writing to a recording adapter, with a text list it fills.
class XlsGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    Device.GetPage().FPageRect = {0, 0, 595, 842};
    Device.GetPage().FOutputPageNmb = 1;
    auto adapter = std::make_unique<TRecordingAdapter>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The device owns
    // the adapter from then on, so Writer is valid only while the device keeps this adapter.
    Writer = adapter.get();
    Device.SetExcelAdapter(std::move(adapter));
  }
  // Places a word by its left edge, width and baseline. Z grows with every text and line, so what
  // is added later lies above what was added earlier.
  TPdfText* Add(const UnicodeString& AText, double ALeft, double AWidth, double ABaseline, double ASize = 10) {
    TPdfText* text = Maker.Word(AText, ALeft, AWidth, ABaseline, Z++, ASize);
    // The maker owns the word it has just made and must let go of it, because the list takes it
    // over from here.
    Maker.Texts.back().release();
    Texts.Add(text);
    return text;
  }
  void Line(double ALeft, double ATop, double ARight, double ABottom, TColor AColor = 0) {
    // Only an exactly equal top and bottom makes a horizontal line; everything else counts as
    // vertical, so callers must not pass slanted lines.
    const TVisualForm form = ATop == ABottom ? TVisualForm::vfHorzLine : TVisualForm::vfVertLine;
    // Goes straight into the device's line collection, past WritePath and its sorting of shapes
    // into lines and backgrounds.
    Device.FLineInfos.push_back({form, 1, AColor, {ALeft, ATop, ARight, ABottom}, Z++});
  }
  // A table with rules around every cell, a text in each cell.
  void RuledTable(const std::vector<std::vector<UnicodeString>>& ARows, double ALeft, double ATop, TColor ARule = 0) {
    // Cells are 100 wide and 30 high, with the text 10 in from the left and its baseline 20 below
    // the cell's top. With the table at (100, 100), the text in row 1, column 2 starts at 100 +
    // 200 + 10 = 310 on baseline 100 + 30 + 20 = 150.
    const double width = 100, height = 30;
    // The first row sets the number of columns, so there must be at least one row, and no later
    // row should be longer than the first. An empty string leaves its cell without a text.
    const auto rows = static_cast<double>(ARows.size()), cols = static_cast<double>(ARows.front().size());
    for (size_t r = 0; r < ARows.size(); ++r)
      for (size_t c = 0; c < ARows[r].size(); ++c)
        if (!ARows[r][c].empty())
          Add(ARows[r][c], ALeft + c * width + 10, 40, ATop + r * height + 20);
    // The bound is inclusive because n columns need n + 1 rules: three columns from 100 give rules
    // at 100, 200, 300 and 400.
    for (int c = 0; c <= cols; ++c) Line(ALeft + c * width, ATop, ALeft + c * width, ATop + rows * height, ARule);
    for (int r = 0; r <= rows; ++r) Line(ALeft, ATop + r * height, ALeft + cols * width, ATop + r * height, ARule);
  }
  uint32_t& Point(int32_t X, int32_t Y) { return Device.FCellMatrix.At(X, Y); }
  // Width, Height and the point vector must be changed together, since a point is found through
  // the dimensions. The cast comes before the product so that it is not computed in 32 bits.
  void EmptyMatrix(int32_t AWidth, int32_t AHeight) {
    Device.FCellMatrix.Width = AWidth;
    Device.FCellMatrix.Height = AHeight;
    Device.FCellMatrix.Matrix.assign(static_cast<size_t>(AWidth) * AHeight, XlsMatrixEmpty);
  }
  // Both ends are included: from (10, 100) to (50, 102) is a bar of 41 by 3 points. The same call
  // therefore paints thick rules as well as thin ones.
  void PaintLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    for (int32_t x = X1; x <= X2; ++x)
      for (int32_t y = Y1; y <= Y2; ++y) Point(x, y) = XlsMatrixLine;
  }

  // Members are destroyed in reverse order, so the texts and the maker go before the device. Keep
  // that in mind when reordering them, because the device's collections refer to texts.
  TXlsOutputDevice Device;
  TRecordingAdapter* Writer = nullptr;
  test::TTextMaker Maker;
  TPdfTextList Texts;
  int32_t Z = 0;
};

// The writer over a workbook in German culture.
class XlsWriterBook : public ::testing::Test {
 protected:
  // With a decimal comma and a dot for thousands, "1.234,50" can be read as 1234.5. The separators
  // are state outside the fixture, so TearDown has to reset them for the tests that follow. If
  // Connect fails, the fatal assertion keeps the test body from running, while TearDown still
  // runs.
  void SetUp() override {
    SetSystemSeparators(u',', u'.', u"de_DE");
    ResetDocumentSeparators();
    ASSERT_TRUE(Writer.Connect());
    Writer.AddBook(u"a.xls");
    Writer.AddSheet(1, true);
  }
  void TearDown() override {
    ResetDocumentSeparators();
    GetSystemSeparators();
  }
  xls::TXlsFile& Book() { return *Writer.GetExcel(); }
  // Rows and columns count from 1 here, as in the workbook, and the row comes first. The
  // rectangles given to SetCellText count from 0 with the column first, so {1, 2, 3, 4} starts at
  // row 3, column 2. The format index the workbook also returns is dropped.
  xls::TCellValue Value(int32_t ARow, int32_t ACol) {
    int32_t xf = 0;
    return Book().GetCellValue(ARow, ACol, xf);
  }
  xls::TWbFormat Format(int32_t ARow, int32_t ACol) { return Book().GetFormat(Book().GetCellFormat(ARow, ACol)); }

  TNativeExcelAdapter Writer;
};

// Writes the same text twice, once with cell formatting on and once off, so that the first becomes
// a number and the second stays a string. The defaults for missing alignments are checked along
// the way.
TEST_F(XlsWriterBook, CellTextsCarryNumbersFontsAlignmentsAndBorders) {
  const TXLSFont font{u"Times New Roman", 10, 0x0000FF, {}};
  Writer.SetCellText({0, 0, 0, 0}, u"1.234,50", 0, font, TXlsHorzAlign::xhaRight, TXlsVertAlign::xvaNone, XlsNoColor,
                     XlsBordersEmpty());
  // An assertion rather than an expectation, because AsNumber below needs a numeric cell.
  ASSERT_TRUE(Value(1, 1).IsNumber());
  EXPECT_DOUBLE_EQ(Value(1, 1).AsNumber(), 1234.5);
  EXPECT_FALSE(Value(1, 2).HasValue());
  const xls::TWbFormat number = Format(1, 1);
  EXPECT_EQ(number.Font.Name, u"Times New Roman");
  // Workbooks count font heights in twentieths of a point, so 160 is 8 points: the font given as
  // 10 points comes out smaller here.
  EXPECT_EQ(number.Font.Size, 160);
  EXPECT_EQ(number.HAlignment, xls::THWbAlignment::Right);
  // No vertical alignment was given, and the writer turns that into centred, not into the bottom
  // alignment a spreadsheet uses by default.
  EXPECT_EQ(number.VAlignment, xls::TVWbAlignment::Center);
  for (const xls::TWbOneBorder* side : {&number.Borders.Left, &number.Borders.Top, &number.Borders.Right, &number.Borders.Bottom})
    EXPECT_EQ(side->Style, xls::TWbBorderStyle::None);

  Writer.FFormatCells = false;
  // Left 1, top 2, right 3 and bottom 4, counted from 0, become columns 2 to 4 and rows 3 to 5 of
  // the sheet, merged into one cell.
  Writer.SetCellText({1, 2, 3, 4}, u"1.234,50", 0, font, TXlsHorzAlign::xhaNone, TXlsVertAlign::xvaTop, 0x00FFFF,
                     XlsBorders(XlsBorderLine(), XlsBorderLine(), XlsBorderLine(), XlsBorderLine()));
  ASSERT_TRUE(Value(3, 2).IsString());
  EXPECT_EQ(Value(3, 2).AsString().Text(), u"1.234,50");
  EXPECT_EQ(Value(3, 2).AsString().RTFRunCount(), 1);
  // Asked for a cell inside the merged area, not its top left one, to show that the whole
  // rectangle belongs to it.
  const xls::TXlsCellRange merged = Book().CellMergedBounds(4, 4);
  EXPECT_EQ(merged.Top, 3);
  EXPECT_EQ(merged.Bottom, 5);
  EXPECT_EQ(merged.Left, 2);
  EXPECT_EQ(merged.Right, 4);
  const xls::TWbFormat text = Format(3, 2);
  // For a text, no horizontal alignment becomes left. The fill is solid because a real colour was
  // passed, where the first call passed XlsNoColor.
  EXPECT_EQ(text.HAlignment, xls::THWbAlignment::Left);
  EXPECT_EQ(text.FillPattern.Pattern, xls::TWbPatternStyle::Solid);
  EXPECT_EQ(text.Borders.Bottom.Style, xls::TWbBorderStyle::Thin);
}

TEST(XlsWriter, BordersFollowStyleAndWeight) {
  using B = xls::TWbBorderStyle;
  // The solid cases sit on the limits: weight 10 is still thin, 11 is medium and 21 is thick. An
  // inside frame stays a hair line even at 30, a dash at 15 takes its medium variant, and clear
  // and alternate pens give no border.
  const struct {
    TXLSPenStyle Style;
    int32_t Weight;
    B Expected;
  } cases[] = {{TXLSPenStyle::xpsSolid, 10, B::Thin},       {TXLSPenStyle::xpsSolid, 11, B::Medium},
               {TXLSPenStyle::xpsSolid, 21, B::Thick},      {TXLSPenStyle::xpsInsideFrame, 30, B::Hair},
               {TXLSPenStyle::xpsDash, 15, B::MediumDashed}, {TXLSPenStyle::xpsDashDot, 10, B::DashDot},
               {TXLSPenStyle::xpsClear, 10, B::None},       {TXLSPenStyle::xpsAlternate, 30, B::None}};
  for (const auto& c : cases)
    EXPECT_EQ(XlsBorderToWbBorder(XlsBorder(c.Style, 0xFF, c.Weight)).Style, c.Expected)
        << static_cast<int>(c.Style) << " " << c.Weight;
}

TEST_F(XlsWriterBook, AnEndedPageWithoutColumnsFitsOnlyItsRows) {
  // Row 2 counted from 0 is the third row of the sheet, hence the row count of 3 below. No column
  // is set, so EndPage has to cope with a column count of zero.
  Writer.SetRowHeight(2, 30);
  Writer.EndPage();
  Writer.AddSheet(2, false);
  // A second sheet has been added since, so the ended page must be made active again before its
  // counts are read.
  Book().Set_ActiveSheet(1);
  EXPECT_EQ(Book().Get_ColCount(), 0);
  EXPECT_EQ(Book().Get_RowCount(), 3);
}

TEST_F(XlsGrid, PrecisionLevelsAndModes) {
  EXPECT_EQ(Device.GetMode(), TXlsMode::xmBestEdit);
  EXPECT_DOUBLE_EQ(Device.GetPrecisionValue(), 5.0);
  EXPECT_EQ(Device.GetPrecision(), 7);
  // Levels outside 1 to 11 are held at the nearest end: 0 reports 1, and 40 reports 11. Level 11
  // is also the switch to cell mode; the other levels tried here stay in edit mode.
  const struct {
    int32_t Level;
    double Value;
    int32_t Reported;
    TXlsMode Mode;
  } cases[] = {{0, 0.1, 1, TXlsMode::xmBestEdit},   {1, 0.1, 1, TXlsMode::xmBestEdit},
               {4, 0.75, 4, TXlsMode::xmBestEdit},  {10, 20.0, 10, TXlsMode::xmBestEdit},
               {11, 100.0, 11, TXlsMode::xmCell},   {40, 100.0, 11, TXlsMode::xmCell}};
  for (const auto& c : cases) {
    Device.SetPrecision(c.Level);
    EXPECT_DOUBLE_EQ(Device.GetPrecisionValue(), c.Value) << c.Level;
    EXPECT_EQ(Device.GetPrecision(), c.Reported) << c.Level;
    EXPECT_EQ(Device.GetMode(), c.Mode) << c.Level;
  }
  // The loop's last case has left the device in cell mode, and the next checks rely on that.
  // There, SetMultiPage(false) does not turn multi-page off again; going back to level 7 does.
  Device.SetMultiPage(true);
  EXPECT_TRUE(Device.GetMultiPage());
  Device.SetMultiPage(false);
  EXPECT_TRUE(Device.GetMultiPage());
  // Two passes are switched on here and not by the setters, so this call has to come before the
  // value is read.
  Device.DoUpdateRenderOptions();
  EXPECT_TRUE(Device.GetTwoPass());
  Device.SetPrecision(7);
  EXPECT_FALSE(Device.GetMultiPage());

  // A fresh device, free of the modes set above, shows the defaults: one pass, the .xls extension
  // and one file for the whole document. Choosing CSV turns on saving per page.
  TXlsOutputDevice single;
  single.DoUpdateRenderOptions();
  EXPECT_FALSE(single.GetTwoPass());
  EXPECT_EQ(single.GetOutputFileExtension(), u".xls");
  EXPECT_FALSE(single.SavePerPage());
  single.SetExcelOutputFormat(TExcelOutputFormat::ffXLSX);
  EXPECT_EQ(single.GetOutputFileExtension(), u".xlsx");
  single.SetExcelOutputFormat(TExcelOutputFormat::ffCSV);
  EXPECT_TRUE(single.SavePerPage());
}

TEST_F(XlsGrid, ThePublishedPropertiesAreSetByName) {
  std::vector<UnicodeString> names;
  for (const TPropInfo& info : Device.GetPropertyTable()->GetProperties()) names.push_back(info.Name);
  // The vectors are compared whole, so a property added, dropped or listed in another order fails
  // here as well.
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"ExcelOutputFormat", u"ExportImages", u"FormatCells", u"GrayScale",
                                               u"MultiPage", u"Native", u"Precision"}));
  for (const TPropInfo& info : Device.GetPropertyTable()->GetProperties()) {
    // Setting the ordinal has to have the effect of the setter, not just store a number: level 11
    // must change the mode too, which is checked below.
    if (info.Name == u"Precision") info.SetOrdinal(Device, 11);
    if (info.Name == u"ExcelOutputFormat") info.SetOrdinal(Device, static_cast<int64_t>(TExcelOutputFormat::ffXLSX));
  }
  EXPECT_EQ(Device.GetMode(), TXlsMode::xmCell);
  EXPECT_EQ(Device.GetOutputFileExtension(), u".xlsx");
}

TEST_F(XlsGrid, TheExcelTransferSetsOnlyNativeAndThePreprocessing) {
  ASSERT_TRUE(OptionsToDevice(TExcelOptionControls(), TExcelOutputFormat::ffXLSX, static_cast<TCustomOutputDevice&>(Device)));
  EXPECT_TRUE(Device.GetNative());
  // The transfer was called for ffXLSX, yet the device still reports ffXLS97, and the precision is
  // still level 7. A caller who wants another format has to set it on the device separately.
  EXPECT_EQ(Device.GetExcelOutputFormat(), TExcelOutputFormat::ffXLS97);
  EXPECT_TRUE(Device.GetFormatCells());
  EXPECT_EQ(Device.GetPrecision(), 7);
  EXPECT_FALSE(Device.GetExportImages());
  // The rest of the transfer lands on the page and its graphic objects: tagged structure, tables
  // without plain text output, no merging of text regions, and words built from the texts.
  const TGraphicPage& page = Device.GetPage();
  EXPECT_EQ(page.GetStructureAnalyze(), TStructureAnalyze::saTaggedPdf);
  EXPECT_TRUE(page.GetOutputTypes().Contains(TOutputType::otTable));
  EXPECT_FALSE(page.GetOutputTypes().Contains(TOutputType::otText));
  EXPECT_EQ(page.GetOutputFormat(), TPdfOutputFormat::ofXLS);
  EXPECT_EQ(page.GetTextRegionMerge(), TTextRegionMerge::trmNone);
  EXPECT_TRUE(page.GetGraphicObjects()->FListProcesses.Contains(TListProcess::lpTextBuildWords));
}

TEST(XlsGridSave, TheFileKindFollowsTheTargetAndAFailedSaveLeavesTheOldFile) {
  const fs::path dir = test::ScratchDir("xls_grid_save");
  // An .xlsx file is a ZIP archive and so begins with "PK". As many bytes are read as Magic holds,
  // so a value with a zero byte in the literal would be cut short there.
  const struct {
    TExcelOutputFormat Kind;
    const char* Name;
    std::string Magic;
  } cases[] = {{TExcelOutputFormat::ffXLS97, "a.xls", "\xD0\xCF\x11\xE0"},
               {TExcelOutputFormat::ffXLSX, "a.xlsx", "PK"}};
  for (const auto& c : cases) {
    TXlsOutputDevice device;
    device.SetExcelOutputFormat(c.Kind);
    // No adapter is set here, so the device works with its own, which is fetched after
    // DoBeginDocument. The save therefore goes through a real writer and not through the recorder.
    device.DoBeginDocument();
    device.GetExcelAdapter()->AddSheet(1, true);
    device.SaveToFile(UTF8ToString((dir / c.Name).string()));
    // Binary mode keeps the platform from translating line ends, which could change the bytes
    // being compared.
    std::ifstream file(dir / c.Name, std::ios::binary);
    std::string head(c.Magic.size(), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.Magic) << c.Name;
  }
  TXlsOutputDevice csv;
  csv.SetExcelOutputFormat(TExcelOutputFormat::ffCSV);
  csv.DoBeginDocument();
  csv.GetExcelAdapter()->AddSheet(1, true);
  // With this target, saving has to raise an error and leave nothing behind at the target path.
  EXPECT_ANY_THROW(csv.SaveToFile(UTF8ToString((dir / "a.csv").string())));
  EXPECT_FALSE(fs::exists(dir / "a.csv"));

  const fs::path old = dir / "old.xls";
  // The stream is a temporary that closes at the end of the statement, so the old content is on
  // disk before the save runs.
  std::ofstream(old) << "old content";
  TXlsOutputDevice failing;
  auto adapter = std::make_unique<TRecordingAdapter>();
  adapter->FailSave = true;
  failing.SetExcelAdapter(std::move(adapter));
  EXPECT_ANY_THROW(failing.SaveToFile(UTF8ToString(old.string())));
  std::string kept;
  std::getline(std::ifstream(old), kept);
  EXPECT_EQ(kept, "old content");
  // Looks through the whole directory, so it covers the successful saves and the CSV attempt above
  // as well as the failed one: none may leave a partial file.
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST_F(XlsGrid, LinesAndBackgroundsAreWhatAGridCanShow) {
  // A bar 3 points high, which the page model sees as a horizontal line.
  auto path = [](TPathType AType, const TPdfShapes& AShapes) {
    auto item = std::make_unique<TPdfPath>(AType);
    item->UpdateShapesList({{AShapes, true}});
    item->FOutline.LineWidth = 1;
    // The form is set by hand, and only for shapes exactly 3 high. The whole-number coordinates
    // make the exact comparison work: 103 - 100 is 3, while the large rectangle is 50 high and
    // keeps its default form.
    if (GetShapesBounds(AShapes).Bottom - GetShapesBounds(AShapes).Top == 3) item->FVisualForm = TVisualForm::vfHorzLine;
    return item;
  };
  TPdfShapes rect, bar, slant, curve;
  PdfRectToShapes({10, 10, 110, 60}, rect);
  PdfRectToShapes({10, 100, 210, 103}, bar);
  // A straight line uses just its first and last points; the two in between are the control points
  // that the curve below needs.
  slant.push_back({TPdfLineType::ltLine, {0, 0}, {}, {}, {50, 40}});
  curve.push_back({TPdfLineType::ltBezier, {0, 0}, {10, 30}, {40, 30}, {50, 0}});
  // A filled and stroked rectangle gives its four sides and one background. The thin filled bar
  // becomes a single line and no background. A slanted line and a curve fit no grid and are left
  // out.
  const struct {
    TPathType Type;
    TPdfShapes Shapes;
    size_t Lines, Backgrounds;
  } cases[] = {{TPathType::ptFillStroke, rect, 4, 1}, {TPathType::ptFill, bar, 1, 0},
               {TPathType::ptStroke, slant, 0, 0}, {TPathType::ptStroke, curve, 0, 0}};
  for (const auto& c : cases) {
    Device.FLineInfos.clear();
    Device.FBackgrounds.clear();
    Device.FWrittenPaths.clear();
    auto item = path(c.Type, c.Shapes);
    Device.WritePath(*item);
    EXPECT_EQ(Device.FLineInfos.size(), c.Lines);
    EXPECT_EQ(Device.FBackgrounds.size(), c.Backgrounds);
  }
  // The paths written are known by address, which a new path may take over from a freed one.
  Device.FLineInfos.clear();
  Device.FWrittenPaths.clear();
  auto filledBar = path(TPathType::ptFill, bar);
  Device.WritePath(*filledBar);
  ASSERT_EQ(Device.FLineInfos.size(), 1u);
  EXPECT_DOUBLE_EQ(Device.FLineInfos[0].LineWidth, 3);
  EXPECT_DOUBLE_EQ(Device.FLineInfos[0].SourceRect.Top, 101.5);
  EXPECT_DOUBLE_EQ(Device.FLineInfos[0].SourceRect.Bottom, 101.5);

  // A rectangle seen as a horizontal line is stroked as one.
  Device.FLineInfos.clear();
  auto thin = path(TPathType::ptStroke, rect);
  // The shape is still the rectangle that gave four lines above. Its visual form alone decides
  // that only one line comes out.
  thin->FGeometricForm = TGeometricForm::gfRect;
  thin->FVisualForm = TVisualForm::vfHorzLine;
  Device.WritePath(*thin);
  ASSERT_EQ(Device.FLineInfos.size(), 1u);
  EXPECT_EQ(Device.FLineInfos[0].LineForm, TVisualForm::vfHorzLine);

  // Items of a soft mask are not visited.
  Device.FLineInfos.clear();
  TTransparencyGroupRegion outer, mask;
  mask.FGroupType = TPdfGroupType::grtSoftmask;
  auto hidden = path(TPathType::ptStroke, rect), shown = path(TPathType::ptStroke, rect);
  mask.FList.push_back(hidden.get());
  outer.FList = {&mask, shown.get()};
  Device.WriteElements(outer);
  // Four lines are the sides of the shown rectangle alone; visiting the mask too would give eight.
  EXPECT_EQ(Device.FLineInfos.size(), 4u);
  // The lists point at objects owned by this function, and the two paths are destroyed before the
  // groups. Emptying the lists keeps the groups from holding dangling pointers when they are
  // destroyed.
  mask.FList.clear();
  outer.FList.clear();
}

TEST_F(XlsGrid, EditModeSingleTextGetsOnlyItsRowAndAColumnOfItsOwn) {
  Add(u"alone", 100, 30, 100);
  Device.WritePageGrid(Texts);
  ASSERT_EQ(Writer->Cells.size(), 1u);
  EXPECT_EQ(Writer->Cells[0].Text, u"alone");
  EXPECT_EQ(Writer->Widths.size(), 1u);
  ASSERT_EQ(Writer->Heights.size(), 1u);
  EXPECT_DOUBLE_EQ(Writer->Heights[0].second, 15);

  // Two texts on one left edge form a column when they make half the rows; without one, the texts
  // share a column of their own, and every text is written either way.
  for (const int rows : {4, 5}) {
    TXlsOutputDevice device;
    auto adapter = std::make_unique<TRecordingAdapter>();
    TRecordingAdapter* writer = adapter.get();
    device.SetExcelAdapter(std::move(adapter));
    TPdfTextList texts;
    for (int r = 0; r < rows; ++r) {
      // The two words called "pair" share the left edge 50, while the others start at 240, 310 and
      // 380 and match nothing. Two of four rows are half, so a column of 2 texts forms; two of
      // five are not, and a single column takes all 5.
      TPdfText* text = Maker.Word(r < 2 ? u"pair" : u"other", r < 2 ? 50 : 100 + 70 * r, 30, 100 + 20 * r, Z++);
      Maker.Texts.back().release();
      texts.Add(text);
    }
    device.WritePageGrid(texts);
    ASSERT_EQ(writer->Widths.size(), 1u) << rows;
    EXPECT_EQ(device.FEditColInfos[0].Count, rows == 4 ? 2 : rows) << rows;
    EXPECT_EQ(writer->Cells.size(), static_cast<size_t>(rows)) << rows;
  }
}

TEST_F(XlsGrid, EditModeRowsMergeAndKeepTheirOrder) {
  // The character counts double as labels. The two rows from 30 to 40 are equal to the sort, so
  // finding 1 before 2 afterwards shows that it keeps the order of equal rows.
  Device.FEditRowInfos = {{10, 20, TXlsVertAlign::xvaNone, 3}, {10.5, 20.8, TXlsVertAlign::xvaNone, 4},
                          {30, 40, TXlsVertAlign::xvaNone, 1}, {30, 40, TXlsVertAlign::xvaNone, 2}};
  Device.EditSortRows();
  EXPECT_EQ(Device.FEditRowInfos[2].CharCount, 1);
  EXPECT_EQ(Device.FEditRowInfos[3].CharCount, 2);
  Device.EditReduceRows();
  ASSERT_EQ(Device.FEditRowInfos.size(), 2u);
  // Merged rows add up their characters: 10 to 20 and 10.5 to 20.8 give 3 + 4 = 7, and the equal
  // pair gives 1 + 2 = 3.
  EXPECT_EQ(Device.FEditRowInfos[0].CharCount, 7);
  EXPECT_EQ(Device.FEditRowInfos[1].CharCount, 3);
}

TEST_F(XlsGrid, EditModeWordsJoinWithABlankOnlyFromTheGap) {
  // 0.13 × scaling 1 × size 10 = 1.3 points.
  for (const auto& [gap, expected] : std::vector<std::pair<double, UnicodeString>>{{1.2, u"abcd"}, {1.4, u"ab cd"}}) {
    TXlsOutputDevice device;
    // The words are not released this time: the maker stays their owner, and the device's infos
    // only point at them.
    TPdfText* first = Maker.Word(u"ab", 100, 20, 100, 1);
    // The first word ends at 120, so the gap is exactly the value under test: 1.2 stays below the
    // limit of 1.3 and joins the words, while 1.4 puts a blank between them.
    TPdfText* second = Maker.Word(u"cd", 120 + gap, 20, 100, 2);
    // Texts, columns and rows are filled in by hand, so EditOccupyCells runs without the steps
    // that normally find them. Both words fall into the only cell there is.
    device.FEditTextInfos = {{first, TXlsHorzAlign::xhaLeft, TXlsVertAlign::xvaNone, {}}, {second, TXlsHorzAlign::xhaLeft, TXlsVertAlign::xvaNone, {}}};
    device.FEditColInfos = {{100, 200, TXlsHorzAlign::xhaLeft, 2}};
    device.FEditRowInfos = {{first->FBounds.Top, first->FBounds.Top + 10, TXlsVertAlign::xvaNone, 4}};
    device.EditOccupyCells();
    EXPECT_EQ(device.FEditOccupyInfosArray[0][0].Text, expected) << gap;
  }
}

TEST_F(XlsGrid, EditModeRightAlignedNumberWidensLeftAndTheLastColumnIsWide) {
  // The number reaches from 160 to 300. Being right-aligned it belongs to the third column, which
  // ends at 300, and it must spread left into the second, which starts at 150.
  TPdfText* number = Add(u"1.234.567,89", 160, 140, 100);
  Device.FEditTextInfos = {{number, TXlsHorzAlign::xhaRight, TXlsVertAlign::xvaNone, {}}};
  Device.FEditColInfos = {{50, 100, TXlsHorzAlign::xhaLeft, 3},
                          {150, 200, TXlsHorzAlign::xhaLeft, 3},
                          {250, 300, TXlsHorzAlign::xhaRight, 3}};
  Device.FEditRowInfos = {{number->FBounds.Top, number->FBounds.Top + 10, TXlsVertAlign::xvaNone, 12}};
  // The order matters: cells are occupied first, then widened over their neighbours, and texts are
  // written from the result. Without EditBlurCells the number would not be shown to spread over
  // columns 1 and 2.
  Device.EditOccupyCells();
  Device.EditBlurCells();
  Device.EditSetColumnWidths();
  Device.EditSetTexts();
  ASSERT_EQ(Writer->Cells.size(), 1u);
  EXPECT_EQ(Writer->Cells[0].Rect.Left, 1);
  EXPECT_EQ(Writer->Cells[0].Rect.Right, 2);
  EXPECT_EQ(Writer->Cells[0].Text, u"1.234.567,89");
  EXPECT_EQ(Writer->Cells[0].Horz, TXlsHorzAlign::xhaRight);
  ASSERT_EQ(Writer->Widths.size(), 3u);
  EXPECT_DOUBLE_EQ(Writer->Widths[0].second, 20);  // 100 apart × 0.2
  // The last column has no next left edge to measure its width from, so it gets a fixed wide
  // value.
  EXPECT_DOUBLE_EQ(Writer->Widths[2].second, 80);
}

TEST_F(XlsGrid, EditModeTooManyColumnsRaiseThePrecisionForTheNextPagesAndKeepTheirTexts) {
  // 300 columns of three texts each, 10 points apart: too many at 5.0, none at 7.5, so the page keeps
  // the 300, which the sheet folds.
  for (int c = 0; c < 300; ++c)
    for (int r = 0; r < 3; ++r) Add(u"x", 10 + 10 * c, 8, 100 + 20 * r);
  Device.WritePageGrid(Texts);
  // The value and the reported level move together, from 5.0 at level 7 to 7.5 at level 8. The
  // device keeps them after the page, so they hold for the next one.
  EXPECT_DOUBLE_EQ(Device.GetPrecisionValue(), 7.5);
  EXPECT_EQ(Device.GetPrecision(), 8);
  EXPECT_EQ(Writer->Widths.size(), 300u);
  EXPECT_EQ(Writer->Cells.size(), 900u);
}

TEST_F(XlsGrid, EditModeBoundsAPageOfManyTexts) {
  // The words lie on 50 baselines from 20 to 608, with every left edge different, which makes it a
  // heavy page for the search for columns.
  for (int i = 0; i < 50000; ++i) Add(u"w", 6.0 * i, 4, 20 + 12 * (i % 50));
  Device.WritePageGrid(Texts);
  EXPECT_EQ(Device.FEditTextInfos.size(), static_cast<size_t>(EditMaxTexts));
  // However many texts are dropped, there is one message for the page. Its number comes from
  // FOutputPageNmb, which SetUp sets to 1.
  ASSERT_EQ(Device.GetDeviceMessages().size(), 1u);
  EXPECT_NE(Device.GetDeviceMessages()[0].find(u"Seite 1"), UnicodeString::npos);
}

TEST_F(XlsGrid, CellMatrixThinsLinesAndRemovesOverhangs) {
  EmptyMatrix(120, 120);
  // The rule covers rows 100 to 102; thinning must remove the outer two and keep the middle row,
  // 101, so that the rule stays in place.
  PaintLine(10, 100, 50, 102);  // three points thick
  Device.CellSkeleton();
  for (int32_t y : {100, 102}) EXPECT_EQ(Point(30, y), XlsMatrixEmpty);
  EXPECT_EQ(Point(30, 101), XlsMatrixLine);

  EmptyMatrix(120, 120);
  PaintLine(10, 20, 40, 20);  // a corner with one point of overhang at the left
  // The vertical rule stands at 11 while the horizontal one starts at 10, so the point (10, 20)
  // sticks out past the corner and is removed. At the junction below, the points on both sides of
  // 25 belong to real lines and must survive.
  PaintLine(11, 20, 11, 50);
  PaintLine(10, 60, 40, 60);  // a T-junction
  PaintLine(25, 60, 25, 90);
  Device.CellSmoothEdges();
  EXPECT_EQ(Point(10, 20), XlsMatrixEmpty);
  EXPECT_EQ(Point(12, 20), XlsMatrixLine);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{24, 60}, {26, 60}, {25, 61}, {25, 62}})
    EXPECT_EQ(Point(x, y), XlsMatrixLine) << x << "," << y;
}

TEST_F(XlsGrid, CellMatrixWhiteErasesAndWhiteTextShowsOnlyOnColour) {
  Device.FBackgrounds = {{{10, 10, 60, 60}, 0x0000FF, 0}, {{20, 20, 50, 50}, 0xFFFFFF, 1}};
  // The two backgrounds use levels 0 and 1, so the texts added next have to start at 2 to lie
  // above both.
  Z = 2;
  TPdfText* onColour = Add(u"on", 12, 40, 58);
  TPdfText* onWhite = Add(u"off", 100, 40, 58);
  onColour->FFontInfo.FColor.RGB = onWhite->FFontInfo.FColor.RGB = 0xFFFFFF;
  // The cell mode steps build on each other: the texts are taken over, the matrix is sized, and
  // only then is it filled. The tests below that fill the matrix themselves follow the same order.
  Device.CellTakeOverTexts(Texts);
  ASSERT_TRUE(Device.CellGetMatrixDimensions());
  Device.CellFillMatrix(false, false);
  // The white rectangle clears the red inside itself, so (35, 35) is empty, while (15, 15) in the
  // red margin and (20, 20) on the white one's corner still count as background.
  EXPECT_TRUE(CellIsBackground(Point(15, 15)));
  EXPECT_TRUE(CellIsBackground(Point(20, 20)));
  EXPECT_EQ(Point(35, 35), XlsMatrixEmpty);
  // The point at 14 lies left of the white rectangle, so the white word stands on red there and is
  // visible. The second white word stands on the bare page and leaves no trace in the matrix.
  EXPECT_TRUE(CellIsText(Point(14, 54)));
  EXPECT_EQ(Point(110, 54), XlsMatrixEmpty);
}

TEST_F(XlsGrid, CellMatrixUnderlinesBecomeAStyleAndDotLeadersLines) {
  TPdfText* word = Add(u"Word", 100, 40, 200);
  // The rule runs along the word's baseline over its full width, from 100 to 140, which makes it
  // an underline. It must then leave the line collection, or it would also count as a rule of the
  // grid.
  Line(100, 200, 140, 200);
  Device.CellTakeOverTexts(Texts);
  ASSERT_TRUE(Device.CellGetMatrixDimensions());
  Device.CellFillMatrix(false, false);
  Device.CellSearchUnderlinedText();
  EXPECT_TRUE(word->FFontInfo.FFontStyles.Contains(TFontStyle::fsUnderline));
  EXPECT_TRUE(Device.FLineInfos.empty());

  for (const int dots : {5, 4}) {
    TXlsOutputDevice device;
    // The fixture has set the page size for its own device only; a new device needs one before its
    // matrix is sized.
    device.GetPage().FPageRect = {0, 0, 595, 842};
    TPdfTextList texts;
    for (int k = 0; k < dots; ++k) {
      // Each dot is 3 wide and starts 3 after the last, so they form an unbroken row. Five become
      // one line and leave only "12" as text; four stay texts, which makes 5 with the "12".
      texts.Add(Maker.Word(u".", 100 + 3 * k, 3, 300, Z++));
      Maker.Texts.back().release();
    }
    texts.Add(Maker.Word(u"12", 200, 12, 300, Z++));
    Maker.Texts.back().release();
    device.CellTakeOverTexts(texts);
    ASSERT_TRUE(device.CellGetMatrixDimensions());
    device.CellFillMatrix(false, false);
    device.CellSearchTextLines();
    EXPECT_EQ(device.FLineInfos.size(), dots == 5 ? 1u : 0u) << dots;
    EXPECT_EQ(device.FCellTextInfos.size(), dots == 5 ? 1u : 5u) << dots;
  }
}

TEST_F(XlsGrid, CellModePagesWithoutTextOrLinesAndTooLargePagesGetEmptySheets) {
  Device.SetPrecision(11);
  Device.WritePageGrid(Texts);
  ASSERT_EQ(Device.GetDeviceMessages().size(), 1u);
  EXPECT_NE(Device.GetDeviceMessages()[0].find(
                u"Weder Text noch Linien auf der Seite gefunden. Evtl. leere Seite oder Graphic."),
            UnicodeString::npos);

  TXlsOutputDevice large;
  large.SetExcelAdapter(std::make_unique<TRecordingAdapter>());
  large.SetPrecision(11);
  large.GetPage().FPageRect = {0, 0, 14400, 14400};
  large.GetPage().FOutputPageNmb = 1;
  TPdfTextList texts;
  // Placed near the far corner, so the text itself calls for a matrix almost as large as the page.
  texts.Add(Maker.Word(u"far", 14000, 30, 14000, 1));
  Maker.Texts.back().release();
  large.WritePageGrid(texts);
  ASSERT_EQ(large.GetDeviceMessages().size(), 1u);
  EXPECT_NE(large.GetDeviceMessages()[0].find(u"Seite 1 ist für den Zellenmodus zu groß."), UnicodeString::npos);

  // A text far off an A4 page does not grow the matrix beyond the page and a margin.
  Add(u"off", 1000000, 30, 100);
  Device.CellTakeOverTexts(Texts);
  ASSERT_TRUE(Device.CellGetMatrixDimensions());
  // The page's 595 points plus a margin of 100 and 3 more is the limit, although the text starts
  // at 1,000,000.
  EXPECT_LE(Device.FCellMatrix.Width, 595 + 100 + 3);
}

TEST_F(XlsGrid, CellModeRuledTableIsOneBorderedSectionOfCells) {
  Device.SetPrecision(11);
  RuledTable({{u"Name", u"Menge", u"Preis"}, {u"Apfel", u"", u"1,50"}, {u"Birne", u"7", u"2,25"}}, 100, 100, 0x0000FF);
  // The cell of "Apfel" coloured below its text.
  Device.FBackgrounds.push_back({{101, 131, 199, 159}, 0x00FFFF, -1});
  Device.CellTakeOverTexts(Texts);
  Device.CellSearchCells();
  // The rows between the rules are one section; the closing rule alone has no columns.
  ASSERT_FALSE(Device.FCellSectionDefs.empty());
  const TXlsCellSectionDef& table = Device.FCellSectionDefs[0];
  EXPECT_EQ(table.SourceTop, 100);
  // The last table row begins at 160, so a bottom beyond 170 shows that the section was not cut at
  // one of the inner rules.
  EXPECT_GT(table.SourceBottom, 170);
  for (size_t s = 1; s < Device.FCellSectionDefs.size(); ++s) EXPECT_EQ(Device.FCellSectionDefs[s].ColCount(), 0);
  ASSERT_EQ(table.ColCount(), 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(table.ColumnDefs[c].SourceLeft, 100 + 100 * c);
    // A column starts on its left rule and ends one point before the next: 100 to 199, 200 to 299
    // and 300 to 399. The columns meet without sharing a point.
    EXPECT_EQ(table.ColumnDefs[c].SourceRight, 199 + 100 * c);
    EXPECT_TRUE(table.ColumnDefs[c].IsBorderedLeft && table.ColumnDefs[c].IsBorderedRight);
  }
  Device.CellSetTexts(-1, -1, 0);
  ASSERT_FALSE(Writer->Cells.empty());
  // The empty cell first, as a blank in Arial 8.
  EXPECT_EQ(Writer->Cells[0].Text, u" ");
  EXPECT_EQ(Writer->Cells[0].Font.Name, u"Arial");
  EXPECT_EQ(Writer->Cells[0].Font.Size, 8);
  const TXlsBorders line = XlsBorders(XlsBorderLine(), XlsBorderLine(), XlsBorderLine(), XlsBorderLine());
  for (const UnicodeString text : {u"Name", u"Menge", u"Preis", u"Apfel", u"1,50", u"Birne", u"7", u"2,25"}) {
    const TCellCall* call = Writer->Find(text);
    ASSERT_NE(call, nullptr) << StringToUTF8(text);
    EXPECT_EQ(call->Borders, line) << StringToUTF8(text);
  }
  EXPECT_EQ(Writer->Find(u"Apfel")->Background, 0x00FFFFu);
  // A cell without a background of its own is written as white, not as XlsNoColor.
  EXPECT_EQ(Writer->Find(u"Birne")->Background, 0xFFFFFFu);
  // Only the order of the grid positions is checked, since the grid may hold more rows or columns
  // than the table shows.
  EXPECT_LT(Writer->Find(u"Name")->Rect.Left, Writer->Find(u"Menge")->Rect.Left);
  EXPECT_LT(Writer->Find(u"Name")->Rect.Top, Writer->Find(u"Apfel")->Rect.Top);
}

TEST(XlsGridBackground, TheLargestSummedAreaWinsAndTheFirstOnEqualAreas) {
  const TColor red = 0x0000FF, blue = 0xFF0000;
  // Areas are summed per colour: red 10 + 10 beats blue 15. In the case of blue 8, red 10, blue 2
  // both reach 10, and blue wins because it was seen first, although red got to 10 earlier. An
  // empty list gives white.
  const struct {
    std::vector<std::pair<TColor, double>> Cells;
    TColor Expected;
  } cases[] = {{{{red, 10}, {blue, 10}}, red},
               {{{blue, 10}, {red, 10}}, blue},
               {{{red, 10}, {blue, 15}}, blue},
               {{{red, 10}, {blue, 15}, {red, 10}}, red},
               {{{blue, 8}, {red, 10}, {blue, 2}}, blue},
               {{}, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(LargestAreaColor(c.Cells), c.Expected) << c.Cells.size();
}

TEST_F(XlsGrid, CellModeLinesOfOneFontJoinAndAnotherFontStartsARange) {
  Device.SetPrecision(11);
  // Four rules make one cell from (100, 100) to (300, 200), which holds three of the texts. "ab"
  // and "cd" lie above it, on baseline 60.
  Line(100, 100, 100, 200);
  Line(300, 100, 300, 200);
  Line(100, 100, 300, 100);
  Line(100, 200, 300, 200);
  Add(u"alpha", 110, 40, 120);
  Add(u"beta", 110, 30, 132);
  // Same font as "alpha" and 12 points below it, so the two become one text with a line break.
  // "gamma" is set in 16 points and has to stay a text of its own.
  Add(u"gamma", 110, 60, 185, 16);
  TPdfText* left = Add(u"ab", 110, 20, 60);
  TPdfText* right = Add(u"cd", 131, 20, 60);
  // The gap between the words is 131 - 130 = 1, well under the blank width of 3 set here, so they
  // join without a blank.
  left->FFontInfo.FMaxSpaceWidth = right->FFontInfo.FMaxSpaceWidth = 3;
  Device.CellTakeOverTexts(Texts);
  Device.CellSearchCells();
  Device.CellSetTexts(-1, -1, 0);
  EXPECT_NE(Writer->Find(u"alpha\nbeta"), nullptr);
  EXPECT_NE(Writer->Find(u"gamma"), nullptr);
  EXPECT_NE(Writer->Find(u"abcd"), nullptr);
}

TEST_F(XlsGrid, CellSectionsSplitWhereColumnsStraddleAndADoubleRuleCountsOnce) {
  Device.SetPrecision(11);
  for (int r = 0; r < 3; ++r) {
    Add(u"links", 100, 40, 100 + 12 * r);
    Add(u"rechts", 300, 40, 100 + 12 * r);
  }
  // This text covers 100 to 380 and so bridges the gap between 140 and 300 that separates the
  // columns above. No column edge fits both, and a new section with a single column begins.
  Add(u"breit über beide Spalten", 100, 280, 200);
  Device.CellTakeOverTexts(Texts);
  ASSERT_TRUE(Device.CellGetMatrixDimensions());
  Device.CellFillMatrix(true, true);
  Device.CellGetSections();
  ASSERT_EQ(Device.FCellSectionDefs.size(), 2u);
  EXPECT_EQ(Device.FCellSectionDefs[0].ColCount(), 2);
  EXPECT_EQ(Device.FCellSectionDefs[1].ColCount(), 1);

  // Two rule rows next to each other, then text: one section.
  Device.FCellSectionDefs.clear();
  EmptyMatrix(100, 60);
  PaintLine(5, 10, 90, 11);
  // These points hold a number that is neither empty nor a line, which the matrix reads as text.
  // The section must reach from the first rule row at 10 to the last text row at 19, without a
  // second section starting at row 11.
  for (int32_t x = 20; x < 40; ++x)
    for (int32_t y = 14; y < 20; ++y) Point(x, y) = 7;
  Device.CellGetSections();
  ASSERT_EQ(Device.FCellSectionDefs.size(), 1u);
  EXPECT_EQ(Device.FCellSectionDefs[0].SourceTop, 10);
  EXPECT_EQ(Device.FCellSectionDefs[0].SourceBottom, 19);
}

TEST_F(XlsGrid, CellAlignmentsFromEdgesAndRuledColumnsWithoutText) {
  // Each pair is a row's first and last point. In the first case all rows end at 50, in the last
  // all begin at 10. In the middle case the centres are 30, 30 and 30.5, so half a point off still
  // counts as centred.
  const struct {
    int32_t Rows[3][2];
    TXlsHorzAlign Expected;
  } cases[] = {{{{10, 50}, {30, 50}, {20, 50}}, TXlsHorzAlign::xhaRight},
               {{{10, 50}, {20, 40}, {15, 46}}, TXlsHorzAlign::xhaCenter},
               {{{10, 50}, {10, 30}, {10, 44}}, TXlsHorzAlign::xhaLeft}};
  for (const auto& c : cases) {
    EmptyMatrix(80, 40);
    // Each row gets a value of its own, 7, 8 or 9, so that the rows count as different texts.
    for (int r = 0; r < 3; ++r)
      for (int32_t x = c.Rows[r][0]; x <= c.Rows[r][1]; ++x) Point(x, 10 + 10 * r) = 7 + r;
    EXPECT_EQ(Device.CellGetHorzAlign({0, 0, 79, 39}, false, 0, 0), c.Expected) << c.Rows[1][0];
  }
  EmptyMatrix(80, 40);
  // The rows lie at 8, 20 and 32: 8 points are free above and 7 below within 0 to 39, hence
  // centred. With the bottom moved to 70, 38 points are free below, and the same texts count as
  // top-aligned.
  for (int32_t y = 8; y <= 32; y += 12)
    for (int32_t x = 30; x <= 40; ++x) Point(x, y) = 9;
  EXPECT_EQ(Device.CellGetVertAlign({0, 0, 79, 39}), TXlsVertAlign::xvaCenter);
  EXPECT_EQ(Device.CellGetVertAlign({0, 0, 79, 70}), TXlsVertAlign::xvaTop);

  // A band without text: only the column between the rules.
  EmptyMatrix(300, 20);
  PaintLine(100, 0, 100, 19);
  PaintLine(200, 0, 200, 19);
  const auto columns = Device.CellColumnDefs(0, 19);
  // The areas left of the first rule and right of the last one are open on one side and hold no
  // text, so they give no column.
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].SourceLeft, 100);
  EXPECT_EQ(columns[0].SourceRight, 199);
  EXPECT_TRUE(columns[0].IsBorderedLeft && columns[0].IsBorderedRight);
}

TEST_F(XlsGrid, CellGridColumnsFromRulesAndTextColumns) {
  const auto lineColumns = [](std::initializer_list<int32_t> AXs) {
    std::vector<TXlsCellColInfo> lines;
    for (int32_t x : AXs) lines.push_back({x, x, 0, TXlsCellColType::cctLine});
    return lines;
  };
  // Rules 3 points apart give one boundary.
  Device.FCellColInfos = lineColumns({100, 103, 200});
  Device.CellCalcColumns();
  // 103 is folded into 100, which leaves the boundaries 100 and 200. Two boundaries enclose one
  // column, just as the four rules below enclose three.
  ASSERT_EQ(Device.FCellColInfos.size(), 1u);
  EXPECT_EQ(Device.FCellColInfos[0].SourceLeft, 100);

  // Four rules around three text columns: each grid column from one rule to just before the next.
  Device.FCellSectionDefs = {{0, 50, 0, 0, {{100, 199}, {200, 299}, {300, 399}}}};
  // The main sections are indexes into FCellSectionDefs, so 0 stays valid for the single section
  // that replaces this one further down.
  Device.FCellMainSections = {0};
  Device.FCellColInfos = lineColumns({100, 200, 300, 400});
  Device.CellCalcColumns();
  ASSERT_EQ(Device.FCellColInfos.size(), 3u);
  EXPECT_EQ(Device.FCellColInfos[0].SourceRight, 199);
  EXPECT_EQ(Device.FCellColInfos[1].SourceLeft, 200);

  // A right-aligned text column ends right after its last point.
  TXlsCellColumnDef right{100, 150}, next{200, 260};
  // No rules are left to set the boundary, so the alignment does: the first column ends at 150,
  // its text's right edge, and the next starts at 151 although its own text begins at 200.
  right.HorzAlign = TXlsHorzAlign::xhaRight;
  Device.FCellSectionDefs = {{0, 50, 0, 0, {right, next}}};
  Device.FCellColInfos.clear();
  Device.CellCalcColumns();
  ASSERT_EQ(Device.FCellColInfos.size(), 2u);
  EXPECT_EQ(Device.FCellColInfos[0].SourceRight, 150);
  EXPECT_EQ(Device.FCellColInfos[1].SourceLeft, 151);
}

TEST_F(XlsGrid, CellGridSectionsShorterThan17RowsMayShareABoundary) {
  for (int32_t c = 0; c < 4; ++c) Device.FCellColInfos.push_back({10 * c, 10 * c + 9, 9, TXlsCellColType::cctTextColLeft});
  for (int32_t r = 0; r < 30; ++r) Device.FCellRowInfos.push_back({10 * r, 10 * r + 9, 9, TXlsCellRowType::crtTextRow});
  // The second section's texts overlap, 0 to 14 and 12 to 26, so both touch grid column 1, which
  // covers 10 to 19. Down to 99 the section has 10 rows and both may use that column; down to 299
  // it has 30, and the second text column must start at 2.
  for (const auto& [bottom, left] : std::vector<std::pair<int32_t, int32_t>>{{99, 1}, {299, 2}}) {
    Device.FCellSectionDefs = {{0, 299, 0, 0, {{0, 9}, {10, 19}, {20, 29}}}, {0, bottom, 0, 0, {{0, 14}, {12, 26}}}};
    Device.FCellMainSections = {0};
    Device.CellGetDestSections();
    const TXlsCellColumnDef& second = Device.FCellSectionDefs[1].ColumnDefs[1];
    EXPECT_EQ(Device.FCellSectionDefs[1].ColumnDefs[0].DestRight, 1);
    EXPECT_EQ(second.DestLeft, left) << bottom;
    EXPECT_EQ(second.DestRight, 2) << bottom;
  }
}

TEST_F(XlsGrid, CellGridRowsMergeCloseTextRowsAndFoldRowsThatSeparateNothing) {
  // The first two rows overlap between 104 and 110 and become one. Its bottom is stretched to 139,
  // right before the next row at 140, so that the grid has no gaps.
  Device.FCellRowInfos = {{100, 110, 0, TXlsCellRowType::crtTextRow}, {104, 112, 0, TXlsCellRowType::crtTextRow},
                          {140, 150, 0, TXlsCellRowType::crtTextRow}};
  Device.CellCalcRows();
  ASSERT_EQ(Device.FCellRowInfos.size(), 2u);
  EXPECT_EQ(Device.FCellRowInfos[0].SourceTop, 100);
  EXPECT_EQ(Device.FCellRowInfos[0].SourceBottom, 139);

  Device.FCellRowInfos = {{0, 9, 9}, {10, 19, 9}, {20, 29, 9}, {30, 39, 9}};
  Device.FCellInfos.resize(2);
  // The first cell spans rows 0 to 2, and no cell begins or ends between them, so those three fold
  // into one that reaches down to 29. The cells must be renumbered along with the rows: row 3
  // becomes row 1.
  Device.FCellInfos[0].CellRectDest = {0, 0, 0, 2};
  Device.FCellInfos[1].CellRectDest = {0, 3, 0, 3};
  Device.CellReduceRows();
  ASSERT_EQ(Device.FCellRowInfos.size(), 2u);
  EXPECT_EQ(Device.FCellRowInfos[0].SourceBottom, 29);
  EXPECT_EQ(Device.FCellInfos[0].CellRectDest.Bottom, 0);
  EXPECT_EQ(Device.FCellInfos[1].CellRectDest.Top, 1);
}

TEST_F(XlsGrid, MultiPageWritesEveryPageBelowTheLastOnOneSheet) {
  Device.SetMultiPage(true);
  // A page's texts end as the device base ends a page.
  auto page = [this](const std::vector<UnicodeString>& AWords, double ATop) {
    TPdfTextList& texts = *Device.GetPage().GetGraphicObjects()->FTextList;
    for (size_t i = 0; i < AWords.size(); ++i) {
      texts.Add(Maker.Word(AWords[i], 100 + 200 * (i % 2), 60, ATop + 14 * (i / 2), Z++));
      Maker.Texts.back().release();
    }
    Device.DoEndPage(1);
    texts.Clear();
  };
  const std::vector<std::vector<UnicodeString>> pages = {{u"a1", u"b1", u"a2", u"b2"}, {}, {u"c1", u"d1"}};
  // The first pass goes over all pages to collect their sections. The columns are there as soon as
  // the second pass begins, before any of its pages, so every page is written into the same two.
  // Both passes must see the same pages in the same order.
  Device.BeginPass(TRenderPass::rpFirstPass);
  for (const auto& words : pages) page(words, 100);
  Device.EndPass();
  EXPECT_FALSE(Device.FCellSectionDefs.empty());
  Device.BeginPass(TRenderPass::rpSecondPass);
  EXPECT_EQ(Device.FCellColInfos.size(), 2u);
  for (const auto& words : pages) page(words, 100);
  Device.EndPass();
  ASSERT_EQ(Writer->Sheets.size(), 1u);
  EXPECT_EQ(Writer->Sheets[0], std::make_pair(1, true));
  const TCellCall* a2 = Writer->Find(u"a2");
  const TCellCall* c1 = Writer->Find(u"c1");
  ASSERT_TRUE(a2 && c1);
  // The empty page between the two adds no row: the third page starts right below the last row of
  // the first.
  EXPECT_EQ(c1->Rect.Top, a2->Rect.Bottom + 1);
  EXPECT_EQ(Writer->Find(u"d1")->Rect.Left, Writer->Find(u"b1")->Rect.Left);
}

}  // namespace
}  // namespace vl::excel
