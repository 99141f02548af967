// The workbook adapter on page models with known positions: the grid, tables, texts, shapes and the
// workbook's sheets and properties, read back through the workbook interface.
#include <gtest/gtest.h>

#include <set>

#include "export/excel/Adapter.Spreadsheet.DudiDur.h"
#include "analysis/Graphic.Page.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelOutputDevice.h"
#include "export/excel/ExcelUtils.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegionTestSupport.h"
#include "platform/KV_SystemUtils.h"
#include "spreadsheet/DocumentProperties.h"
#include "spreadsheet/WbConsts.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {
namespace {

using test::AddLine;
using test::OutputBlock;

// Fixture that gives each test a fresh adapter with one workbook and a sheet for page 1. Its
// helpers turn a cell and a fraction into page coordinates, build text blocks there and read the
// cells back, so a test states where content lies in terms of the grid and not in fixed page
// numbers.
class ExcelAdapter : public ::testing::Test {
 protected:
  void SetUp() override { Open(TExcelOutputFormat::ffXLSX); }
  // Several tests replace the separators through free functions, so that state outlives the
  // fixture object. Both calls run after each test to keep, say, a German decimal comma from
  // reaching the number recognition of the next one.
  void TearDown() override {
    ResetDocumentSeparators();
    GetSystemSeparators();
  }
  // The format is set before the workbook is made, since the grid limits depend on it. A test may
  // call this again to start over, which destroys the former adapter and with it anything reached
  // through Book(). A failed ASSERT leaves this helper but not a test body that called it.
  void Open(TExcelOutputFormat AFormat) {
    Adapter = std::make_unique<TDudiDurAdapter>();
    Adapter->FExcelOutputFormat = AFormat;
    ASSERT_TRUE(Adapter->Connect());
    Adapter->AddWorkBook(u"");
    Adapter->AddWorkSheet(1, true);
  }
  xls::TXlsFile& Book() { return *Adapter->GetExcel(); }
  // The page coordinate of a fraction into a column or a row (from 1).
  double ColX(int32_t ACol, double AFraction = 0) {
    // Adds the widths of the columns before ACol and the fraction of ACol itself in sheet units,
    // then divides by the column factor to get page units. ColX(3, 0.5) is (w1 + w2 + 0.5 * w3) /
    // FFactorCol and ColX(1) is 0. The widths are read at the time of the call, so a position
    // taken after a table has resized columns differs from one taken before.
    int64_t units = 0;
    for (int32_t c = 1; c < ACol; ++c) units += Book().GetColWidth(c);
    return (units + AFraction * Book().GetColWidth(ACol)) / Adapter->FFactorCol;
  }
  double RowY(int32_t ARow, double AFraction = 0) {
    // Same sum as in ColX, over row heights and with the row factor. It also reads the current
    // heights, so positions belong before the write that changes them.
    int64_t units = 0;
    for (int32_t r = 1; r < ARow; ++r) units += Book().GetRowHeight(r);
    return (units + AFraction * Book().GetRowHeight(ARow)) / Adapter->FFactorRow;
  }
  // Gives an empty string for a number as well as for a cell without a value. A test that expects
  // a number therefore has to look at the cell value itself.
  UnicodeString Text(int32_t ARow, int32_t ACol) {
    int32_t xf = 0;
    const xls::TCellValue value = Book().GetCellValue(ARow, ACol, xf);
    return value.IsString() ? value.AsString().Text() : UnicodeString();
  }
  // A text block of one line per text, each a word at the given place.
  TPdfTextBlockRegion& Block(const std::vector<std::pair<UnicodeString, TPdfRect>>& AWords, double ASize = 10) {
    // Each pair becomes its own line holding one word. The rectangle's left edge, width and bottom
    // go into the word, while its top is not passed on; ASize is handed over separately. The
    // returned reference stays valid for the whole test because Blocks owns the block through a
    // pointer.
    auto& block = *Blocks.emplace_back(OutputBlock());
    for (const auto& word : AWords) {
      TPdfText* text = Maker.Word(word.first, word.second.Left, word.second.Right - word.second.Left, word.second.Bottom,
                                  NextZ++, ASize);
      AddLine(block, {text});
    }
    return block;
  }
  // Works in two passes: all blocks are placed on the grid before the first is written, so that
  // blocks competing for the same cells have been settled by then. The list gets plain pointers,
  // and the blocks stay owned by the fixture.
  void PlaceAndWrite(std::initializer_list<TPdfTextBlockRegion*> ABlocks) {
    TCustomGraphicList content;
    for (TPdfTextBlockRegion* block : ABlocks) content.Add(block);
    Adapter->FillObjectList(content);
    for (TPdfTextBlockRegion* block : ABlocks) Adapter->WriteTextBlock(*block);
  }

  std::unique_ptr<TDudiDurAdapter> Adapter;
  test::TTextMaker Maker;
  // Holds the blocks by pointer, so adding another one may move the vector's storage without
  // moving a block a test already refers to.
  std::vector<std::unique_ptr<TPdfTextBlockRegion>> Blocks;
  // Goes up with each word over the whole test, so a block made later has higher numbers than one
  // made earlier.
  int32_t NextZ = 1;
};

TEST_F(ExcelAdapter, CoordinatesMapToCellsWithOffsets) {
  const auto first = Adapter->GetColRange(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->First, 1);
  EXPECT_EQ(first->OffsetFirst, 0);
  // A coordinate exactly on the line between columns 1 and 2 belongs to column 2 with offset 0,
  // not to column 1 with offset 1.
  const auto edge = Adapter->GetColRange(ColX(2));
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->First, 2);
  EXPECT_EQ(edge->OffsetFirst, 0);
  const auto row = Adapter->GetRowRange(RowY(3, 0.5));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->First, 3);
  // The offset is the fraction into the row, here half of row 3. The tolerance leaves room for
  // rounding between page and sheet units.
  EXPECT_NEAR(row->OffsetFirst, 0.5, 0.02);
}

TEST_F(ExcelAdapter, MappingGrowsTheSheetWithDefaultSizesMarkedForAutofit) {
  // The rectangle is left, top, right, bottom, and runs from the middle of column 2 to the middle
  // of column 4 and from the top of row 1 into row 6.
  const TExcelRect cells = Adapter->DimRectToExcelRect({ColX(2, 0.5), RowY(1), ColX(4, 0.5), RowY(6, 0.5)});
  EXPECT_EQ(cells.Origin.Left, 2);
  EXPECT_EQ(cells.Origin.Right, 4);
  EXPECT_EQ(cells.Origin.Bottom, 6);
  // The sheet is grown one line past the last one touched: row 7 after row 6, and column 5 after
  // column 4. These extra lines keep the default size and carry the autofit mark.
  EXPECT_GE(Book().Get_RowCount(), 7);
  EXPECT_TRUE(Book().IsColMarkedForAutofit(5));
  EXPECT_TRUE(Book().IsRowMarkedForAutofit(7));
  EXPECT_EQ(Book().GetColWidth(5), Book().Get_DefaultColWidth());
}

// An .xls sheet has 256 columns, yet 255 is the last one that maps, in line with the mapping
// taking in one more line than it touches. The third case returns to .xlsx after two .xls books,
// which shows that the limit follows the workbook opened last and does not stick.
TEST_F(ExcelAdapter, TheGridLimitsFollowTheFileKindOfEachWorkbook) {
  const struct {
    TExcelOutputFormat Format;
    int32_t Column;
    bool Mapped;
  } cases[] = {{TExcelOutputFormat::ffXLS97, 255, true},
               {TExcelOutputFormat::ffXLS97, 256, false},
               {TExcelOutputFormat::ffXLSX, 300, true}};
  for (const auto& c : cases) {
    Open(c.Format);
    EXPECT_EQ(xls::GetExcelVersion() == xls::TExcelVersion::evExcel97, c.Format == TExcelOutputFormat::ffXLS97);
    // The middle of the column, counted in default widths: for column 255 that is 254.5 widths.
    // This holds because no column of the fresh sheet has been resized, and it avoids asking the
    // sheet for a column outside its grid.
    const double x = (c.Column - 0.5) * Book().Get_DefaultColWidth() / Adapter->FFactorCol;
    EXPECT_EQ(Adapter->GetColRange(x).has_value(), c.Mapped) << c.Column;
  }
}

// A table of the given column widths and row heights at (ALeft, ATop), its cells holding no content.
std::unique_ptr<TTableElement> Table(double ALeft, double ATop, const std::vector<float>& AWidths,
                                     const std::vector<float>& AHeights, int32_t AZOrder) {
  // Rows follow each other downwards and cells to the right, each starting where the one before
  // ends. Widths {40, 60} at left 10 give cells at 10 and 50. The caller gets ownership and
  // usually releases it into a TTableList.
  auto table = std::make_unique<TTableElement>();
  float top = static_cast<float>(ATop);
  for (float height : AHeights) {
    TTableRow* row = table->AddRow(nullptr, static_cast<int32_t>(AWidths.size()));
    row->FRowTop = top;
    row->FRowHeight = height;
    float left = static_cast<float>(ALeft);
    for (size_t j = 0; j < AWidths.size(); ++j) {
      row->FCellList[j]->FCellLeft = left;
      row->FCellList[j]->FCellWidth = AWidths[j];
      left += AWidths[j];
    }
    top += height;
  }
  // The order counts: the columns are worked out from the cells' positions, so the cells must be
  // laid out first, and the z-order is set after the reset so that AZOrder is the value that
  // stays. The tests later find the placed table by that number.
  table->FColumns->Initialize();
  table->ResetZOrderAndDimRect();
  table->FZOrder = AZOrder;
  return table;
}

TEST_F(ExcelAdapter, ATableFarIntoAColumnNarrowsItAndStartsInTheNext) {
  // The two fractions lie on either side of the rule. A table starting 0.3 into column 3 cuts that
  // column down to 30 % of its width and begins in column 4, while one starting 0.2 into it still
  // begins in column 3.
  for (const double fraction : {0.3, 0.2}) {
    Open(TExcelOutputFormat::ffXLSX);
    // Read before the table is put on the sheet, because that step changes the width the
    // expectation is based on.
    const int32_t width = Book().GetColWidth(3);
    TTableList tables;
    tables.Add(Table(ColX(3, fraction), RowY(2), {40, 60}, {20, 20}, 7).release());
    Adapter->TableGridToSheet(tables);
    const TExcelGraphic* placed = Adapter->GetExcelGraphicList()->GetItemByZOrder(7);
    ASSERT_NE(placed, nullptr);
    if (fraction > 0.2) {
      EXPECT_EQ(Book().GetColWidth(3), RoundHalfEven(width * 0.3)) << fraction;
      EXPECT_EQ(placed->GetExcelRect().ColRange.First, 4);
    } else {
      EXPECT_EQ(placed->GetExcelRect().ColRange.First, 3);
    }
    const int32_t first = placed->GetExcelRect().ColRange.First;
    // The table's second column is 60 page units wide and must get that width wherever the table
    // begins, hence the index relative to the first placed column.
    EXPECT_EQ(Book().GetColWidth(first + 1), RoundHalfEven(60 * Adapter->FFactorCol));
    EXPECT_EQ(Book().GetRowHeight(2), RoundHalfEven(20 * Adapter->FFactorRow));
  }
}

TEST_F(ExcelAdapter, TableCellsShiftBySpansAndCarryBordersBackgroundsAndValues) {
  SetSystemSeparators(u'.', u',', u"en_US");
  auto table = Table(0, 0, {50, 50, 50, 50}, {20, 20}, 3);
  // The first row: one cell over three columns, then one more.
  TTableRow& head = *table->FRowList[0];
  // The head row now has two cells, 0 to 150 and 150 to 200, while the second row keeps its four
  // cells of 50. That lower row is what keeps the table at four columns, so the first head cell
  // spans three of them.
  head.FCellList[0]->FCellWidth = 150;
  head.FCellList[1]->FCellLeft = 150;
  head.FCellList[1]->FCellWidth = 50;
  head.FCellList.erase(head.FCellList.begin() + 2, head.FCellList.end());
  TTableCell& spanning = *head.FCellList[0];
  spanning.GetCellBorder(TBorderAnchor::baTop) = TCellBorder(TBorderAnchor::baTop);
  spanning.GetCellBorder(TBorderAnchor::baTop).FStyle = TTableBorderStyle::tbsSingle;
  spanning.GetCellBorder(TBorderAnchor::baTop).FWidth = 2.5f;
  // Colour 0 is expected to come out as the standard automatic colour, in contrast to the left
  // border's colour, which must differ from the standard.
  spanning.GetCellBorder(TBorderAnchor::baTop).FColor = 0;
  spanning.GetCellBorder(TBorderAnchor::baLeft).FStyle = TTableBorderStyle::tbsDot;
  spanning.GetCellBorder(TBorderAnchor::baLeft).FWidth = 3;
  spanning.GetCellBorder(TBorderAnchor::baLeft).FColor = 0x0000FF;
  spanning.FBackgroundColor = 0x00FF00;
  // The cell's content takes over the released pointer, so it gets a clone; the block itself still
  // belongs to the fixture.
  head.FCellList[1]->FContent->Add(Block({{u"1,234.50", {155, 2, 190, 12}}}).Clone().release());
  // Cell positions and widths have changed since Table() worked out the columns, so they are
  // worked out again before the grid is made.
  table->FColumns->Initialize();
  table->FZOrder = 3;
  // The list takes ownership on the next lines, and this plain pointer is kept for WriteTable. It
  // is valid as long as the list lives.
  TTableElement* written = table.get();
  TTableList tables;
  tables.Add(table.release());
  Adapter->TableGridToSheet(tables);
  Adapter->WriteTable(written);

  const TExcelGraphic* placed = Adapter->GetExcelGraphicList()->GetItemByZOrder(3);
  ASSERT_NE(placed, nullptr);
  const int32_t row = placed->GetExcelRect().RowRange.First, col = placed->GetExcelRect().ColRange.First;
  int32_t xf = 0;
  // The amount is the second cell of its row but lands in the fourth column, shifted by the two
  // additional columns the first cell spans.
  const xls::TCellValue amount = Book().GetCellValue(row, col + 3, xf);
  ASSERT_TRUE(amount.IsNumber());
  EXPECT_DOUBLE_EQ(amount.AsNumber(), 1234.5);
  EXPECT_EQ(StringToUTF8(Book().GetFormat(xf).Format), "0,0.00");
  // The workbook keeps an empty text as no value.
  EXPECT_EQ(Text(row, col), u"");
  // Taken from the last of the three merged cells, not the first, to show that borders and
  // background are applied across the whole span. The width of 2.5 gives the thick top line.
  const xls::TWbFormat format = Book().GetFormat(Book().GetCellFormat(row, col + 2));
  const xls::TWbFormat standard = Book().Get_GetDefaultFormat();
  EXPECT_EQ(format.Borders.Top.Style, xls::TWbBorderStyle::Thick);
  EXPECT_TRUE(format.Borders.Top.Color.EqualsAutomaticIsSame(standard.Borders.Top.Color));
  EXPECT_EQ(format.Borders.Left.Style, xls::TWbBorderStyle::Dotted);
  EXPECT_FALSE(format.Borders.Left.Color.EqualsAutomaticIsSame(standard.Borders.Left.Color));
  EXPECT_EQ(format.FillPattern.Pattern, xls::TWbPatternStyle::Solid);
  EXPECT_TRUE(format.Font == standard.Font);
  const xls::TXlsCellRange merged = Book().CellMergedBounds(row, col);
  // The bounds include both ends, so a difference of 2 means three merged columns.
  EXPECT_EQ(merged.Right - merged.Left, 2);
}

// A row of cells stacked at one place holds more cells than the table has columns: the cells past the
// columns share the last sheet cell of the row, which keeps every text.
TEST_F(ExcelAdapter, CellsARowHoldsPastTheColumnsShareItsLastSheetCell) {
  auto table = Table(0, 0, {60, 60}, {20}, 5);
  TTableRow& row = *table->FRowList[0];
  // Together with the cells from Table() the row now has four, at 0, 60, 60 and 60. The columns
  // are not worked out again, so the table still has two.
  for (int k = 0; k < 2; ++k) row.AddCell()->FCellLeft = 60;
  const char16_t* words[] = {u"left", u"right", u"more", u"most"};
  for (size_t j = 0; j < row.FCellList.size(); ++j) {
    // The words are staggered by 4 units, from 3 to 7 up to 15 to 19, so all four fit without
    // overlap into the row of height 20.
    const double x = row.FCellList[j]->FCellLeft + 5, y = 3 + 4.0 * static_cast<double>(j);
    row.FCellList[j]->FContent->Add(Block({{words[j], {x, y, x + 30, y + 4}}}).Clone().release());
  }
  table->FZOrder = 5;
  TTableElement* written = table.get();
  TTableList tables;
  tables.Add(table.release());
  Adapter->TableGridToSheet(tables);
  Adapter->WriteTable(written);
  const TExcelGraphic* placed = Adapter->GetExcelGraphicList()->GetItemByZOrder(5);
  ASSERT_NE(placed, nullptr);
  const int32_t r = placed->GetExcelRect().RowRange.First, c = placed->GetExcelRect().ColRange.First;
  EXPECT_EQ(placed->GetExcelRect().ColRange.Last, c + 1);
  EXPECT_EQ(Text(r, c), u"left");
  // Cells two to four end up in the second sheet column, joined by line breaks in the order of the
  // row's cells.
  EXPECT_EQ(Text(r, c + 1), u"right\nmore\nmost");
}

TEST(ExcelBorders, StylesFollowTheWidth) {
  using B = xls::TWbBorderStyle;
  // A single line goes from thin at 1 through medium at 1.5 to thick at 2.5, and both kinds of
  // dashes change to their medium form when wider. The style comes first: no border stays none at
  // width 3, and a dotted one stays dotted.
  const struct {
    TTableBorderStyle Style;
    float Width;
    B Expected;
  } cases[] = {{TTableBorderStyle::tbsSingle, 2.5f, B::Thick},   {TTableBorderStyle::tbsSingle, 1.5f, B::Medium},
               {TTableBorderStyle::tbsSingle, 1, B::Thin},       {TTableBorderStyle::tbsDot, 3, B::Dotted},
               {TTableBorderStyle::tbsDouble, 1, B::Double},     {TTableBorderStyle::tbsDash, 1, B::Dashed},
               {TTableBorderStyle::tbsDash, 2, B::MediumDashed}, {TTableBorderStyle::tbsSmallDash, 1, B::DashDot},
               {TTableBorderStyle::tbsSmallDash, 3, B::MediumDashDot}, {TTableBorderStyle::tbsNone, 3, B::None}};
  for (const auto& c : cases) EXPECT_EQ(GetBorderStyle(c.Style, c.Width), c.Expected) << c.Width;
}

// A table that reaches past the last column or row of an .xls sheet is folded onto the lines there
// are: every cell's text is in a cell within the sheet, and the sheet's page is told once.
TEST_F(ExcelAdapter, ATableBeyondTheGridIsFoldedOntoTheSheetWithEveryText) {
  // Both tables cross one limit each: 12 columns from column 250 would end at 261 of 256, and 100
  // rows from row 65500 at 65599 of 65536. Told is the part of the German message that names the
  // limit.
  const struct {
    const char* Name;
    int32_t FirstCol, FirstRow, Columns, Rows;
    const char16_t* Told;
  } cases[] = {{"columns", 250, 1, 12, 2, u" Spalten, ein Arbeitsblatt dieses Formats hat 256;"},
               {"rows", 1, 65500, 2, 100, u" Zeilen, ein Arbeitsblatt dieses Formats hat 65536;"}};
  for (const auto& c : cases) {
    Open(TExcelOutputFormat::ffXLS97);
    std::vector<UnicodeString> told;
    Adapter->FWarnings.OnWarning = [&told](const UnicodeString& AText) { told.push_back(AText); };
    // Open has already started a sheet before the handler was set, so the sheet is started again
    // with the handler in place.
    Adapter->AddWorkSheet(1, true);
    const double left = ColX(c.FirstCol), top = RowY(c.FirstRow);
    auto table = Table(left, top, std::vector<float>(static_cast<size_t>(c.Columns), 80),
                       std::vector<float>(static_cast<size_t>(c.Rows), 20), 4);
    // Each cell gets a text of its own, such as r1c11, which makes 24 texts for the wide table and
    // 200 for the tall one. Whatever is found on the sheet is struck off, and a text left over was
    // lost.
    std::set<UnicodeString> words;
    for (int32_t i = 0; i < c.Rows; ++i)
      for (int32_t j = 0; j < c.Columns; ++j) {
        const UnicodeString word = u"r" + IntToStr(i) + u"c" + IntToStr(j);
        const double x = left + 80 * j, y = top + 20 * i;
        table->FRowList[static_cast<size_t>(i)]->FCellList[static_cast<size_t>(j)]->FContent->Add(
            Block({{word, {x + 5, y + 4, x + 40, y + 16}}}).Clone().release());
        words.insert(word);
      }
    TTableElement* written = table.get();
    TTableList tables;
    tables.Add(table.release());
    Adapter->TableGridToSheet(tables);
    Adapter->WriteTable(written);
    const TExcelGraphic* placed = Adapter->GetExcelGraphicList()->GetItemByZOrder(4);
    ASSERT_NE(placed, nullptr) << c.Name;
    EXPECT_LE(placed->GetExcelRect().ColRange.Last, 255) << c.Name;
    EXPECT_LE(placed->GetExcelRect().RowRange.Last, 65535) << c.Name;
    for (int32_t r = placed->GetExcelRect().RowRange.First; r <= placed->GetExcelRect().RowRange.Last; ++r)
      for (int32_t col = placed->GetExcelRect().ColRange.First; col <= placed->GetExcelRect().ColRange.Last; ++col)
        for (UnicodeString text = Text(r, col), word; !text.empty(); text.erase(0, word.size() + 1)) {
          // Folded cells hold several texts, one per line. For "r0c5\nr0c6" the first pass takes
          // r0c5 and erases five characters with the break; the second finds no further break,
          // takes the rest, and the erase stops at the end of the string.
          word = text.substr(0, text.find(u'\n'));
          words.erase(word);
        }
    EXPECT_TRUE(words.empty()) << c.Name << ": " << words.size() << " texts missing";
    // One message per sheet, however many cells were folded.
    ASSERT_EQ(told.size(), 1u) << c.Name;
    EXPECT_EQ(told[0].rfind(u"Seite 1: die Seite braucht ", 0), 0u) << c.Name << ": " << StringToUTF8(told[0]);
    EXPECT_NE(told[0].find(c.Told), UnicodeString::npos) << c.Name << ": " << StringToUTF8(told[0]);
  }
}

TEST_F(ExcelAdapter, CellTextsAreNumbersWhenRecognisedAndWrappedTextOverLines) {
  // With the comma as decimal separator "12,5" reads as 12.5. The document's own separators are
  // reset as well, so that the system's apply.
  SetSystemSeparators(u',', u'.', u"de_DE");
  ResetDocumentSeparators();
  TPdfTextBlockRegion& number = Block({{u"12,5", {ColX(2, 0.1), RowY(2, 0.2), ColX(2, 0.6), RowY(2, 0.8)}}});
  // Two lines within the same row, so the block stays in one cell. Its first line alone would be a
  // number, but with a second line the cell is kept as text with a break, and that break needs
  // wrapping to show.
  TPdfTextBlockRegion& lines = Block({{u"12,5", {ColX(5, 0.1), RowY(2, 0.1), ColX(5, 0.6), RowY(2, 0.45)}},
                                      {u"Stück", {ColX(5, 0.1), RowY(2, 0.5), ColX(5, 0.6), RowY(2, 0.9)}}},
                                     5);
  PlaceAndWrite({&number, &lines});
  int32_t xf = 0;
  const xls::TCellValue value = Book().GetCellValue(2, 2, xf);
  ASSERT_TRUE(value.IsNumber());
  EXPECT_DOUBLE_EQ(value.AsNumber(), 12.5);
  EXPECT_EQ(Text(2, 5), u"12,5\nStück");
  EXPECT_TRUE(Book().GetFormat(Book().GetCellFormat(2, 5)).WrapText);
}

TEST_F(ExcelAdapter, TextsSharingTheirCellsGoIntoOneCellAndARowOfDefaultHeightGrows) {
  const TPdfRect first{ColX(2, 0.1), RowY(3, 0.1), ColX(4, 0.5), RowY(3, 0.9)};
  TPdfTextBlockRegion& a = Block({{u"first", first}});
  TPdfTextBlockRegion& b = Block({{u"second", {ColX(2, 0.2), RowY(3, 0.15), ColX(4, 0.6), RowY(3, 0.95)}}});
  const int32_t height = Book().GetRowHeight(3);
  // Growing is tied to a row that still has the default height, so this must hold before the texts
  // are placed.
  ASSERT_EQ(height, Book().Get_DefaultRowHeight());
  PlaceAndWrite({&a, &b});
  // The blocks cover nearly the same area in columns 2 to 4, so the second joins the first one's
  // cell on a new line. Two texts in the row raise it to one and a half times its height.
  EXPECT_EQ(Text(3, 2), u"first\nsecond");
  EXPECT_EQ(Book().GetRowHeight(3), RoundHalfEven(height * 1.5));
}

TEST_F(ExcelAdapter, LongTextsBecomeParagraphsOverTheirRowsAndStayOneCellOverOneRow) {
  const UnicodeString line(48, u'x');  // six lines of 49 counted characters each
  std::vector<std::pair<UnicodeString, TPdfRect>> words;
  // Lines are 8 high and 9 apart, so the six take up 53 page units and reach over several rows.
  // Without at least two rows there would be nothing to spread the paragraphs over.
  for (int32_t i = 0; i < 6; ++i)
    words.push_back({line, {ColX(2, 0.1), RowY(2, 0.1) + i * 9.0, ColX(6, 0.5), RowY(2, 0.1) + i * 9.0 + 8}});
  TPdfTextBlockRegion& tall = Block(words, 8);
  PlaceAndWrite({&tall});
  const TExcelGraphic* placed = Adapter->GetExcelGraphicList()->GetItem(0);
  ASSERT_NE(placed, nullptr);
  const int32_t top = placed->GetExcelRect().RowRange.First;
  ASSERT_GE(placed->GetExcelRect().RowRange.Last - top + 1, 2);
  const UnicodeString firstParagraph = Text(top, 2);
  EXPECT_FALSE(firstParagraph.empty());
  // Five lines with their four breaks come to 5 * 48 + 4 = 244 characters and six to 293, so a
  // paragraph of at most 250 cannot hold the whole text.
  EXPECT_LE(firstParagraph.size(), 250u);
  EXPECT_LT(firstParagraph.size(), 6 * 49u);
  // The rest of the text follows in a lower row.
  UnicodeString rest;
  for (int32_t r = top + 1; r <= top + 8; ++r) rest += Text(r, 2);
  // The full text has 293 characters, the last line having no break after it. The 1 stands for the
  // break between the two paragraphs, which is dropped because the second begins in its own row;
  // all other characters must still be there.
  EXPECT_EQ(firstParagraph.size() + 1 + rest.size(), 6 * 49u - 1);
}

TEST_F(ExcelAdapter, ABlockWhoseNextLineStartsRightOfTheFirstOneRowLowerMakesTwoRowBlocks) {
  // The second line lies one row lower and starts in column 4, right of where the first one ends,
  // so each line becomes a block of its own. In the second example both lines start in column 1
  // and stay together.
  TPdfTextBlockRegion& block = Block({{u"left", {ColX(1, 0.1), RowY(2, 0.2), ColX(2, 0.5), RowY(2, 0.8)}},
                                      {u"right", {ColX(4, 0.1), RowY(3, 0.2), ColX(5, 0.5), RowY(3, 0.8)}}});
  EXPECT_EQ(Adapter->SplitTextBlock(block).Blocks.size(), 2u);
  TPdfTextBlockRegion& below = Block({{u"one", {ColX(1, 0.1), RowY(2, 0.2), ColX(3, 0.5), RowY(2, 0.8)}},
                                      {u"two", {ColX(1, 0.1), RowY(3, 0.2), ColX(2, 0.5), RowY(3, 0.8)}}});
  EXPECT_EQ(Adapter->SplitTextBlock(below).Blocks.size(), 1u);
}

TEST_F(ExcelAdapter, ALineLongerThanACellHoldsGoesOnInTheCellsBelowAndIsTold) {
  std::vector<UnicodeString> told;
  Adapter->FWarnings.OnWarning = [&told](const UnicodeString& AText) { told.push_back(AText); };
  Adapter->FWarnings.BeginSheet(u"Seite 1");
  UnicodeString words;
  // Numbered words make a single line of 43,889 characters in which a lost or repeated piece would
  // show.
  for (int i = 0; i < 5000; ++i) words += (i ? u" wort" : u"wort") + IntToStr(i);
  TPdfTextBlockRegion& block = Block({{words, {ColX(1, 0.1), RowY(1, 0.1), ColX(3), RowY(1, 0.9)}}});
  PlaceAndWrite({&block});
  EXPECT_LE(Text(1, 1).size(), MaxCellTextLength);
  // Plain joining gives back the exact input: cutting the line adds no break and drops no space,
  // and three cells are enough to hold it.
  EXPECT_EQ(Text(1, 1) + Text(2, 1) + Text(3, 1), words);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind(u"Seite 1: ein Text von " + IntToStr(static_cast<int>(words.size())), 0), 0u);
}

TEST_F(ExcelAdapter, SheetsAreNamedByPageAndTheDocumentInformationIsSet) {
  // Page 1 has its sheet from SetUp, so two more make three, and the one added last is active.
  Adapter->AddWorkSheet(2, false);
  Adapter->AddWorkSheet(3, false);
  ASSERT_EQ(Book().Get_SheetCount(), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(Book().GetSheetName(i), u"Seite " + IntToStr(i));
  EXPECT_EQ(Book().Get_ActiveSheet(), 3);
  // Without document information the title is left empty, but the comment is still written and
  // names the file without its folder.
  Adapter->SetDocumentInfo(nullptr, u"/some/where/a.pdf");
  EXPECT_EQ(Book().GetStandardProperty(xls::pidComments),
            u"Exportiert mit " + ProgramName() + u" " + GetBuildInfo(UnicodeString()) + u" . Datei: a.pdf");
  EXPECT_EQ(Book().GetStandardProperty(xls::pidTitle), u"");
}

TEST_F(ExcelAdapter, TheTableListIsWrittenOnlyForOneSheetAndNotWhenEmpty) {
  TTableList tables;
  tables.Add(Table(0, 0, {50}, {20}, 5).release());
  // With one sheet per page the list is ignored. The same list is passed again below, after
  // FOneSheet is set, and then places its single table.
  Adapter->WriteTableList(tables);
  EXPECT_EQ(Adapter->GetExcelGraphicList()->Count(), 0);
  Adapter->FOneSheet = true;
  TTableList none;
  Adapter->WriteTableList(none);
  EXPECT_EQ(Adapter->GetExcelGraphicList()->Count(), 0);
  Adapter->WriteTableList(tables);
  EXPECT_EQ(Adapter->GetExcelGraphicList()->Count(), 1);
}

TEST(ExcelTransfer, TheModeFollowsTheDrawOptionsAndTheDeviceGetsTheFileKindAndTablePreprocessing) {
  TExcelFormatOptions stored;
  // With all three drawing options off, the controls come up in tables mode, where ExportPage is
  // false.
  stored.FDrawShapes = stored.FDrawTextboxes = stored.FDrawImages = false;
  TExcelOptionControls controls = DoSetFormatData(stored);
  EXPECT_FALSE(controls.ExportPage);
  controls.OneSheet = true;
  controls.DrawImages = true;  // hidden in tables mode
  TExcelOutputDevice device;
  ASSERT_TRUE(OptionsToDevice(controls, TExcelOutputFormat::ffXLS97, device));
  EXPECT_EQ(device.FExcelOutputFormat, TExcelOutputFormat::ffXLS97);
  EXPECT_TRUE(device.FOneSheet);
  EXPECT_FALSE(device.FDrawImages);
  EXPECT_EQ(device.GetOutputFileExtension(), u".xls");
  const TOutputTypes types = device.GetPage().GetOutputTypes();
  for (TOutputType type : {TOutputType::otTable, TOutputType::otText, TOutputType::otHeader, TOutputType::otBackground})
    EXPECT_TRUE(types.Contains(type));
  // The same controls in page mode: OneSheet is still ticked but no longer counts, while
  // DrawImages, without effect before, now does. Each mode thus ignores the settings of the other.
  controls.ExportPage = true;
  DoGetFormatData(controls, stored);
  EXPECT_FALSE(stored.FOneSheet);
  EXPECT_TRUE(stored.FDrawImages);
}

TEST(ExcelDevice, TheExtensionFollowsTheFileKind) {
  const std::pair<TExcelOutputFormat, const char16_t*> cases[] = {
      {TExcelOutputFormat::ffXLS97, u".xls"}, {TExcelOutputFormat::ffXLS2000, u".xls"},
      {TExcelOutputFormat::ffCSV, u".csv"},   {TExcelOutputFormat::ffHTM, u".html"},
      {TExcelOutputFormat::ffDBF, u".dbf"},   {TExcelOutputFormat::ffXLSX, u".xlsx"}};
  // One device serves all cases, so the extension has to be worked out from the current format on
  // each call.
  TExcelOutputDevice device;
  for (const auto& c : cases) {
    device.FExcelOutputFormat = c.first;
    EXPECT_EQ(device.GetOutputFileExtension(), c.second);
  }
}

TEST(ExcelShapes, DashesFollowTheFirstValueAndTheCount) {
  using D = xls::TLineDashing;
  // The first value picks the length: 2 gives dots, 3 to 5 the short forms, 8 and 9 the long ones.
  // The count picks the dots between: up to two values none, four values one dot, three or six
  // values two dots. An empty pattern is a solid line.
  const struct {
    std::vector<float> Pattern;
    D Expected;
  } cases[] = {{{}, D::Solid},           {{2, 2}, D::DotSys},          {{9, 3}, D::LongDashGEL},
               {{4}, D::DashSys},        {{5, 2, 1, 2}, D::DashDotSys}, {{9, 2, 1, 2}, D::LongDashDotGEL},
               {{3, 1, 1}, D::DashDotDotSys}, {{8, 1, 1, 1, 1, 1}, D::LongDashDotDotGEL}};
  for (const auto& c : cases) EXPECT_EQ(GetLineDash({c.Pattern, 0}, 1), c.Expected) << c.Pattern.size();
  // With 2 as the last argument the pattern 2, 2 is no longer dotted but gives short dashes, the
  // same result as a first value of 4 above.
  EXPECT_EQ(GetLineDash({{2, 2}, 0}, 2), D::DashSys);
}

TEST(ExcelShapes, LinesFillsAndGeometryFollowThePath) {
  TPdfPath path(TPathType::ptStroke);
  path.FOutline.LineWidth = 1;
  EXPECT_EQ(GetPathFillProperties(path), nullptr);
  const xls::IShapeLinePtr line = GetPathLineProperties(path, 1);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->Get_LineStyle(), nullptr);
  EXPECT_EQ(line->Get_LineStyle()->Get_Width(), 9525);
  // A negative width is drawn like a width of 1 and does not make the line disappear.
  path.FOutline.LineWidth = -1;
  EXPECT_EQ(GetPathLineProperties(path, 1)->Get_LineStyle()->Get_Width(), 9525);
  // Stroke and fill exclude each other here: a stroked path has a line and no fill, a filled one a
  // fill and no line, and a null pointer means that the part is absent.
  path.FPathType = TPathType::ptFill;
  EXPECT_EQ(GetPathLineProperties(path, 1), nullptr);
  EXPECT_NE(GetPathFillProperties(path), nullptr);

  TPdfShapes first, second;
  PdfRectToShapes({0, 0, 10, 10}, first);
  PdfRectToShapes({20, 0, 30, 10}, second);
  path.UpdateShapesList({{first, true}, {second, true}});
  path.FClosed = true;
  const auto geometry = CreateShapePath(path, {0, 0, 30, 10}, 1, 1);
  int32_t moves = 0, closes = 0;
  for (const auto& action : geometry->Actions) {
    moves += action->Kind() == xls::TShapeActionKind::MoveTo;
    closes += action->Kind() == xls::TShapeActionKind::Close;
  }
  // Each of the two rectangles starts with its own move, but the closed path is ended by a single
  // close as the very last action.
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(geometry->Actions.back()->Kind(), xls::TShapeActionKind::Close);
}

}  // namespace
}  // namespace vl::excel
