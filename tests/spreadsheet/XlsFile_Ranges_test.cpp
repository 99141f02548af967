// Range copies, insertions, deletions and moves through the workbook object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "NoteList.h"
#include "PngFixture.h"
#include "UXlsEscher.h"
#include "XlsAdapter_UXlsClientData.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_ranges_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// The names describe an insertion. For DeleteRange the same values tell which way the gap closes,
// so kInsertRows removes whole rows and kShiftCellsDown pulls the cells below up.
constexpr int32_t kOverwriteRows = 0, kInsertRows = 2, kInsertCols = 3, kShiftCellsDown = 4;
// The value goes in the argument after the insert mode. The tests below also pass 3, 4 and 5 as
// plain numbers and say there what changes.
constexpr int32_t kCopyAll = 0, kOnlyInsert = 2;

// Gives -1 for a cell that is empty or holds text. No test here stores or expects -1, so a missing
// number fails the comparison.
double Number(const TXlsFile& book, int32_t row, int32_t col) {
  const TCellValue value = book.GetCellValue(row, col);
  return value.IsNumber() ? value.AsNumber() : -1;
}

// Rows 1 to 6 hold 10, 20, … in column 1; row 2 has a comment by Ann and a bold number in column 2.
std::unique_ptr<TXlsFile> Source() {
  auto book = NewBook();
  for (int32_t row = 1; row <= 6; ++row) book->SetCellValue(row, 1, TCellValue(10.0 * row));
  // GetFormat returns a copy to edit. AddFormat registers the result and gives the index that a
  // cell refers to.
  TWbFormat bold = book->GetFormat(0);
  bold.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  book->SetCellValue(2, 2, TCellValue(7.0), book->AddFormat(bold));
  book->SetComment(2, 1, u"note on 20", u"Ann", nullptr, true);
  return book;
}

TEST(XlsFileRanges, RowsFromAnotherWorkbookAreInsertedThenCopiedBlockByBlock) {
  auto source = Source();
  // The picture covers rows 2 to 3, exactly the rows copied below, so it lies wholly inside the
  // range and comes along with each of the three copies.
  const TClientAnchor inside = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 10, 1, 10, 3, 100, 2, 100);
  source->AddImage(fixture::SolidPng(4, 4, 9, 9, 9), TImageProperties(inside, u"", u"Copied"));
  auto book = NewBook();
  book->SetCellValue(4, 1, TCellValue(99.0));
  book->InsertAndCopyRange(TXlsCellRange::Create(2, 1, 3, 2), 4, 1, 3, kInsertRows, kCopyAll, source.get(), 1);
  EXPECT_EQ(Number(*book, 10, 1), 99);  // six rows inserted above it
  // Two rows copied three times take six rows from row 4, so the blocks start at 4, 6 and 8 and
  // the old value 99 moves from row 4 to row 10.
  for (const int32_t row : {4, 6, 8}) {
    EXPECT_EQ(Number(*book, row, 1), 20) << row;
    EXPECT_EQ(Number(*book, row + 1, 1), 30) << row;
    EXPECT_EQ(book->GetComment(row, 1).Text(), u"note on 20");
    EXPECT_TRUE(book->GetFormat(book->GetCellFormat(row, 2)).Font.Style.Contains(TWbFontStyle::Bold));
  }
  ASSERT_EQ(book->Get_ImageCount(), 3);
  EXPECT_EQ(book->GetImageProperties(3)->Anchor.Row1, 8);
  // Copied comments lose their author.
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->NoteList->Note(3, 0).Author(), u"");
  // Copy mode 2 only inserts.
  book->InsertAndCopyRange(TXlsCellRange::Create(2, 1, 3, 2), 1, 1, 1, kInsertRows, kOnlyInsert, source.get(), 1);
  // Two rows went in at the top without their contents: row 1 is empty although source row 2 holds
  // 20, and the first block has moved from row 4 to row 6.
  EXPECT_TRUE(book->GetCellValue(1, 1).IsEmpty());
  EXPECT_EQ(Number(*book, 6, 1), 20);
  // The source workbook has a single sheet, so sheet 2 is refused, and the error names the
  // argument.
  ExpectRaised([&] { book->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 2, 0, source.get(), 2); },
               static_cast<int32_t>(WbErr::feParamOutOfRange), {"SourceSheet"});
  // Two rows times 600000 make 1200000 rows, more than the 1048576 of a sheet. The product has to
  // be checked and not the count alone.
  ExpectRaised([&] { book->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 600000, 2, 0); },
               static_cast<int32_t>(WbErr::feParamOutOfRange), {"Count"});
}

TEST(XlsFileRanges, WholeSheetCopiesCarryTheSheetAndPartialOnesClipMergedAreas) {
  auto source = Source();
  source->MergeCells(2, 3, 4, 5);
  source->Set_DefaultColWidth(3000);
  auto whole = NewBook();
  whole->MergeCells(10, 1, 11, 1);
  // The limits are the highest zero-based indexes, so 1 is added to get the last row and column. A
  // range over the whole sheet is what makes the copy carry sheet settings as well.
  const TXlsCellRange sheet = TXlsCellRange::Create(1, 1, TWbConsts::Get_Max_Rows() + 1, TWbConsts::Get_Max_Columns() + 1);
  whole->InsertAndCopyRange(sheet, 1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_EQ(whole->Get_DefaultColWidth(), 3000);
  // The merged area A10:A11 that the destination had is gone, and the one left is C2:E4 from the
  // source.
  ASSERT_EQ(whole->Get_CellMergedListCount(), 1);
  EXPECT_EQ(whole->CellMergedBounds(3, 4).Bottom, 4);
  EXPECT_EQ(Number(*whole, 6, 1), 60);
  auto part = NewBook();
  part->InsertAndCopyRange(TXlsCellRange::Create(3, 1, 6, 4), 20, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  // The source merges C2:E4 and the copy takes rows 3 to 6 and columns 1 to 4. What they share is
  // C3:D4, which lands as C20:D21.
  const TXlsCellRange clipped = part->CellMergedBounds(20, 3);
  EXPECT_EQ(clipped.Top, 20);
  EXPECT_EQ(clipped.Bottom, 21);
  EXPECT_EQ(clipped.Right, 4);
  // What would land beyond the last row is left out.
  const int32_t last = TWbConsts::Get_Max_Rows() + 1;
  // Three rows are copied to the last two of the sheet. Row 1 lands on the one before the last and
  // row 2, with the value 20 and the comment, on the last. The comment's box has to be kept within
  // the sheet too.
  part->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 3, 1), last - 1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_EQ(Number(*part, last, 1), 20);
  EXPECT_EQ(part->GetComment(last, 1).Text(), u"note on 20");
  EXPECT_LE(part->GetCommentProperties(last, 1)->Anchor.Row2, last);
  // Copying row 2 to row 1 moves the comment up, and its box must not start above the first row.
  part->InsertAndCopyRange(TXlsCellRange::Create(2, 1, 2, 1), 1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_GE(part->GetCommentProperties(1, 1)->Anchor.Row1, 1);
}

TEST(XlsFileRanges, CopiesFromAnotherWorkbookTakeLinksFiltersStylesAndPaletteColours) {
  auto source = Source();
  // Palette entry 10 is changed in the source alone, so the same index means another colour in the
  // destination. The font of B3 refers to it by index, and a plain copy of the format would change
  // the colour.
  source->SetColorPalette(10, TUIColor::FromArgb(0xFF102030));
  TWbFormat styled = source->GetFormat(0);
  styled.Font.Color = TExcelColor::FromIndex(10);
  source->SetStyle(u"Eigener", source->GetFormat(0));
  styled.ParentStyle = u"Eigener";
  source->SetCellValue(3, 2, TCellValue(1.0), source->AddFormat(styled));
  THyperLink link;
  link.Text = u"https://example.org/";
  source->AddHyperLink(TXlsCellRange::Create(3, 1, 3, 1), link);
  // Row 9 lies outside the rows copied below, so this link has to stay behind.
  source->AddHyperLink(TXlsCellRange::Create(9, 1, 9, 1), link);
  source->SetAutoFilter(2, 1, 2);
  source->KeepRowsTogether(3, 3, 2, true);
  TDataValidationInfo rule;
  rule.ValidationType = 1;
  rule.FirstFormula = u"0";
  // The rule sits on row 4, inside the range copied below. That it is still left out shows that
  // the size of the range decides and not its place.
  source->AddDataValidation(TXlsCellRange::Create(4, 1, 4, 1), rule);

  auto book = NewBook();
  book->InsertAndCopyRange(TXlsCellRange::Create(2, 1, 4, 3), 11, 1, 1, kInsertRows, kCopyAll, source.get(), 1);
  // Rows 2 to 4 go to row 11, so row 3 becomes 12. The same shift by 9 gives 12 for the link and
  // the kept rows, and 11 for the filter.
  const TWbFormat copied = book->GetFormat(book->GetCellFormat(12, 2));
  // The copied colour is resolved with the destination's palette, since this is what a reader of
  // the new workbook would see.
  EXPECT_EQ(copied.Font.Color.ToColor(&book->Workbook().Globals().WorkbookColors()).ToArgb(),
            TUIColor::FromArgb(0xFF102030).ToArgb())
      << "a palette colour of the source keeps its colour here";
  EXPECT_EQ(StringToUTF8(copied.ParentStyle), "Eigener");
  EXPECT_GE(book->Workbook().Globals().Styles().GetStyle(u"Eigener"), 0) << "the style came along";
  EXPECT_EQ(book->Get_HyperLinkCount(), 1) << "only the link inside the range";
  EXPECT_EQ(book->GetHyperLinkCellRange(1).Top, 12);
  EXPECT_TRUE(book->HasAutoFilter());
  EXPECT_EQ(book->GetAutoFilterRange().Top, 11);
  EXPECT_EQ(book->GetKeepRowsTogether(12), 2);
  EXPECT_EQ(book->Get_DataValidationCount(), 0) << "validations come only with the whole sheet";

  auto whole = NewBook();
  whole->InsertAndCopyRange(TXlsCellRange::Create(1, 1, TWbConsts::Get_Max_Rows() + 1, TWbConsts::Get_Max_Columns() + 1),
                            1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_EQ(whole->Get_DataValidationCount(), 1);
}

TXlsCellRange WholeSheet() {
  return TXlsCellRange::Create(1, 1, TWbConsts::Get_Max_Rows() + 1, TWbConsts::Get_Max_Columns() + 1);
}

// The table "Sales" over B3:C6, headed "Name" and "Amount".
std::unique_ptr<TXlsFile> TableBook(int32_t sheets = 1) {
  // The header cells are written before AddTable, so the names are already there when the table is
  // laid over them.
  auto book = NewBook(sheets);
  book->SetCellValue(3, 2, TCellValue(u"Name"), -1);
  book->SetCellValue(3, 3, TCellValue(u"Amount"), -1);
  book->AddTable({u"Sales", TXlsCellRange::Create(3, 2, 6, 3)});
  return book;
}

// Each name is followed by a space, the last one too, so the expected texts end in a space.
std::string ColumnNames(const TTableDefinition& table) {
  std::string names;
  for (const TTableColumnDefinition& column : table.Columns) names += StringToUTF8(column.Name) + " ";
  return names;
}

TEST(XlsFileRanges, TablesFollowInsertedDeletedAndMovedCells) {
  using R = TXlsCellRange;
  // The table covers rows 3 to 6. Rows added above move it and rows added inside stretch it, but a
  // row added directly below leaves it alone. Cells shifted under one of its two columns do not
  // change its range either. Losing the header or the last data row ends the table, as do cells
  // moved onto the header. For the rows moved to 10, the space opens at 10 to 13 and four rows
  // close behind them, which leaves 6 to 9.
  const struct {
    const char* Name;
    std::function<void(TXlsFile&)> Change;
    TXlsCellRange Expected;  // null: the table is gone
    const char* Columns;
  } cases[] = {
      {"rows inserted above", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(2, 1, 3, 1), 2, 1, 1, kInsertRows, kOnlyInsert); },
       R::Create(5, 2, 8, 3), "Name Amount "},
      {"rows inserted inside", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(5, 1, 6, 1), 5, 1, 1, kInsertRows, kOnlyInsert); },
       R::Create(3, 2, 8, 3), "Name Amount "},
      {"a row inserted below", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(7, 1, 7, 1), 7, 1, 1, kInsertRows, kOnlyInsert); },
       R::Create(3, 2, 6, 3), "Name Amount "},
      {"cells shifted down across it", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(4, 2, 4, 3), 4, 2, 1, kShiftCellsDown, kOnlyInsert); },
       R::Create(3, 2, 7, 3), "Name Amount "},
      {"cells shifted down under part of it", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(4, 2, 4, 2), 4, 2, 1, kShiftCellsDown, kOnlyInsert); },
       R::Create(3, 2, 6, 3), "Name Amount "},
      {"a column inserted inside", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(1, 3, 1, 3), 1, 3, 1, kInsertCols, kOnlyInsert); },
       R::Create(3, 2, 6, 4), "Name Column1 Amount "},
      {"a data row deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(4, 1, 4, 1), kInsertRows); }, R::Create(3, 2, 5, 3),
       "Name Amount "},
      {"its header row deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(3, 1, 3, 1), kInsertRows); }, R::Null(), ""},
      {"all its data deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(4, 1, 6, 1), kInsertRows); }, R::Null(), ""},
      {"its first column deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(1, 2, 1, 2), kInsertCols); },
       R::Create(3, 2, 6, 2), "Amount "},
      {"moved with its cells", [](TXlsFile& b) { b.MoveRange(R::Create(3, 2, 6, 3), 10, 5, kOverwriteRows); },
       R::Create(10, 5, 13, 6), "Name Amount "},
      {"cells moved onto it", [](TXlsFile& b) { b.MoveRange(R::Create(1, 6, 2, 7), 2, 2, kOverwriteRows); }, R::Null(), ""},
      {"its rows moved down", [](TXlsFile& b) { b.MoveRange(R::Create(3, 1, 6, 1), 10, 1, kInsertRows); },
       R::Create(6, 2, 9, 3), "Name Amount "},
  };
  for (const auto& c : cases) {
    auto book = TableBook();
    c.Change(*book);
    // The table is looked up by name after the change, so these cases also check that its name
    // still leads to it.
    const std::optional<TTableDefinition> table = book->GetTable(u"Sales");
    // ASSERT ends the test here, so the code below reads the table only when it exists and was
    // expected.
    ASSERT_EQ(table.has_value(), !c.Expected.IsNull()) << c.Name;
    // A table that is gone has to leave the workbook's count as well as the lookup by name.
    EXPECT_EQ(book->Get_TableCountInWorkbook(), table ? 1 : 0) << c.Name;
    if (!table) continue;
    EXPECT_TRUE(table->Range == c.Expected) << c.Name;
    EXPECT_EQ(ColumnNames(*table), c.Columns) << c.Name;
  }
}

TEST(XlsFileRanges, TablesInsideACopiedRangeAreCopiedUnderFreeNames) {
  auto book = TableBook();
  // The range has four rows and is copied twice at row 10, giving tables at rows 10 to 13 and 14
  // to 17. Names are unique in a workbook, so the copies count up from Sales to Sales2 and Sales3.
  book->InsertAndCopyRange(TXlsCellRange::Create(3, 1, 6, 3), 10, 1, 2, kInsertRows, kCopyAll);
  ASSERT_EQ(book->Get_TableCountInSheet(), 3);
  EXPECT_TRUE(book->GetTable(u"Sales")->Range == TXlsCellRange::Create(3, 2, 6, 3));
  EXPECT_TRUE(book->GetTable(u"Sales2")->Range == TXlsCellRange::Create(10, 2, 13, 3));
  EXPECT_TRUE(book->GetTable(u"Sales3")->Range == TXlsCellRange::Create(14, 2, 17, 3));
  EXPECT_EQ(book->GetCellValue(14, 3).AsString().Text(), u"Amount");
  // Overwriting copies: the copy onto free cells comes along, one onto the table itself would overlap it.
  book->InsertAndCopyRange(TXlsCellRange::Create(3, 2, 6, 3), 20, 5, 1, kOverwriteRows, kCopyAll);
  // This copy would cover B4:C7 and overlap the table at B3:C6. The cells are copied without a
  // table, and the count stays at four.
  book->InsertAndCopyRange(TXlsCellRange::Create(3, 2, 6, 3), 4, 2, 1, kOverwriteRows, kCopyAll);
  // Row 21, column 6 lies in E20:F23, the copy made onto free cells.
  EXPECT_EQ(book->GetTableName(1, 21, 6), u"Sales4");
  EXPECT_EQ(book->Get_TableCountInWorkbook(), 4);
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->Tables.Item(3).Id, 4);
  // Copies from another sheet bring tables only with the whole sheet.
  auto other = NewBook(2);
  // The range holds the first tables completely and still brings none, since it comes from another
  // workbook and is not the whole sheet.
  other->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 20, 10), 1, 1, 1, kOverwriteRows, kCopyAll, book.get(), 1);
  EXPECT_EQ(other->Get_TableCountInWorkbook(), 0);
}

TEST(XlsFileRanges, WholeSheetCopiesReplaceTheTablesAndSheetsTakeTheirTablesAlong) {
  auto source = TableBook();
  auto book = TableBook(2);
  book->SetCellValue(1, 8, TCellValue(u"Old"), -1);
  book->AddTable({u"Old", TXlsCellRange::Create(1, 8, 2, 8)});
  // Sheet 2 becomes the destination while sheet 1 still has its own Sales table, so the copy needs
  // another name although sheet 2 has no table.
  book->Set_ActiveSheet(2);
  book->InsertAndCopyRange(WholeSheet(), 1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_EQ(book->GetTableSheet(u"Sales"), 1);
  EXPECT_EQ(book->GetTableSheet(u"Sales2"), 2) << "the name was taken in this workbook";
  book->Set_ActiveSheet(1);
  // The old tables of the sheet must go before the new one is named. In the other order Sales
  // would still be taken and the copy would get a further number.
  book->InsertAndCopyRange(WholeSheet(), 1, 1, 1, kOverwriteRows, kCopyAll, source.get(), 1);
  EXPECT_FALSE(book->HasTable(u"Old")) << "the destination's tables are replaced";
  EXPECT_EQ(book->GetTableSheet(u"Sales"), 1) << "its own name is free again";
  EXPECT_EQ(book->Get_TableCountInWorkbook(), 2);
  // The sheet goes in at position 3. Sales and Sales2 are both in use by then, so its table
  // becomes Sales3.
  book->InsertAndCopySheets(1, 3, 1, source.get());
  EXPECT_EQ(book->GetTableSheet(u"Sales3"), 3) << "a sheet copied from another workbook";
  // A deleted or cleared sheet takes its tables out of the workbook.
  book->DeleteSheet(1);
  EXPECT_FALSE(book->GetTable(u"Sales").has_value());
  // With sheet 1 gone the second sheet is now the first, and the lookup has to follow.
  EXPECT_EQ(book->GetTableSheet(u"Sales2"), 1);
  book->ClearSheet();
  EXPECT_FALSE(book->HasTable(u"Sales2"));
  // Sales3 on the sheet copied last is the one that remains.
  EXPECT_EQ(book->Get_TableCountInWorkbook(), 1);
}

// Ranges sorted by their top-left cell.
std::vector<TXlsCellRange> Sorted(std::vector<TXlsCellRange> ranges) {
  // The pair compares the top row first and then the left column. Sorting makes the checks
  // independent of the order in which ranges and links are stored.
  std::sort(ranges.begin(), ranges.end(), [](const TXlsCellRange& a, const TXlsCellRange& b) {
    return std::pair(a.Top, a.Left) < std::pair(b.Top, b.Left);
  });
  return ranges;
}

TEST(XlsFileRanges, ValidationsAndLinksFollowTheCellsOfTheirSheet) {
  using R = TXlsCellRange;
  // The rule starts on B2:B4 and the link on B3. Replacing B3 cuts the rule into B2 and B4 and
  // drops the link. Copying B3:B4 twice to D20 takes just that part of the rule, as D20:D21 and
  // D22:D23, with a link at the top of each. An empty cell copied over B3 clears it just as a
  // filled one would.
  const struct {
    const char* Name;
    std::function<void(TXlsFile&)> Change;
    std::vector<TXlsCellRange> Rule;  // the rule's ranges; none: the rule is gone
    std::vector<TXlsCellRange> Links;
  } cases[] = {
      {"rows inserted above", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(1, 1, 2, 1), 1, 1, 1, kInsertRows, kOnlyInsert); },
       {R::Create(4, 2, 6, 2)}, {R::Create(5, 2, 5, 2)}},
      {"a row inserted inside", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(3, 1, 3, 1), 3, 1, 1, kInsertRows, kOnlyInsert); },
       {R::Create(2, 2, 5, 2)}, {R::Create(4, 2, 4, 2)}},
      {"a row deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(3, 1, 3, 1), kInsertRows); }, {R::Create(2, 2, 3, 2)}, {}},
      {"all its rows deleted", [](TXlsFile& b) { b.DeleteRange(R::Create(2, 1, 4, 1), kInsertRows); }, {}, {}},
      {"a column inserted before", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(1, 1, 1, 1), 1, 1, 1, kInsertCols, kOnlyInsert); },
       {R::Create(2, 3, 4, 3)}, {R::Create(3, 3, 3, 3)}},
      {"moved with its cells", [](TXlsFile& b) { b.MoveRange(R::Create(2, 2, 4, 2), 10, 4, kOverwriteRows); },
       {R::Create(10, 4, 12, 4)}, {R::Create(11, 4, 11, 4)}},
      {"cells moved onto the link", [](TXlsFile& b) { b.MoveRange(R::Create(3, 8, 3, 8), 3, 2, kOverwriteRows); },
       {R::Create(2, 2, 2, 2), R::Create(4, 2, 4, 2)}, {}},
      {"rows copied below", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(2, 1, 4, 3), 10, 1, 1, kInsertRows, kCopyAll); },
       {R::Create(2, 2, 4, 2), R::Create(10, 2, 12, 2)}, {R::Create(3, 2, 3, 2), R::Create(11, 2, 11, 2)}},
      {"copied over other cells", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(3, 2, 4, 2), 20, 4, 2, kOverwriteRows, kCopyAll); },
       {R::Create(2, 2, 4, 2), R::Create(20, 4, 21, 4), R::Create(22, 4, 23, 4)},
       {R::Create(3, 2, 3, 2), R::Create(20, 4, 20, 4), R::Create(22, 4, 22, 4)}},
      {"empty cells copied over them", [](TXlsFile& b) { b.InsertAndCopyRange(R::Create(3, 5, 3, 5), 3, 2, 1, kOverwriteRows, kCopyAll); },
       {R::Create(2, 2, 2, 2), R::Create(4, 2, 4, 2)}, {}},
  };
  TDataValidationInfo rule;
  rule.ValidationType = 1;
  rule.FirstFormula = u"0";
  THyperLink link;
  link.Text = u"https://example.org/";
  for (const auto& c : cases) {
    auto book = NewBook();
    book->AddDataValidation(TXlsCellRange::Create(2, 2, 4, 2), rule);
    book->AddHyperLink(TXlsCellRange::Create(3, 2, 3, 2), link);
    c.Change(*book);
    std::vector<TXlsCellRange> links;
    for (int32_t i = 1; i <= book->Get_HyperLinkCount(); ++i) links.push_back(book->GetHyperLinkCellRange(i));
    EXPECT_TRUE(Sorted(links) == c.Links) << c.Name;
    // Copies add ranges to the existing rule and not a second rule, so the count stays at 1 even
    // where three ranges are expected.
    ASSERT_EQ(book->Get_DataValidationCount(), c.Rule.empty() ? 0 : 1) << c.Name;
    if (c.Rule.empty()) continue;
    EXPECT_TRUE(Sorted(book->GetDataValidationRanges(1)) == c.Rule) << c.Name;
    EXPECT_EQ(book->GetDataValidationInfo(1), rule) << c.Name;
  }
}

TEST(XlsFileRanges, SameSheetCopiesTakeEitherCornerFirstAndMoveComments) {
  auto book = Source();
  // Given bottom-up, the range is rows 2 to 5.
  book->InsertAndCopyRange(TXlsCellRange::Create(5, 1, 2, 1), 10, 1, 1, kInsertRows, kCopyAll);
  // Source rows 2 to 5 hold 20 to 50 and land in rows 10 to 13.
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(Number(*book, 10 + k, 1), 20 + 10 * k);
  EXPECT_EQ(book->GetComment(10, 1).Text(), u"note on 20");
  // Shifting cells down moves the comment with its cell.
  book->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, kShiftCellsDown, kOnlyInsert);
  EXPECT_EQ(Number(*book, 3, 1), 20);
  // Just column A shifts, so the 7 in B2 stays where it is while the 20 beside it moves to row 3.
  EXPECT_EQ(Number(*book, 2, 2), 7);
  EXPECT_EQ(book->GetComment(3, 1).Text(), u"note on 20");
  EXPECT_EQ(book->GetComment(2, 1).Text(), u"");
  // There are two comments by now, the first and the one copied to row 10. Shifting must move
  // their boxes and not add new ones.
  EXPECT_EQ(book->Get_ObjectCount(), 2);
}

TEST(XlsFileRanges, OverwritingCopiesClearTheDestinationFirst) {
  auto book = Source();
  TWbFormat filled = book->GetFormat(0);
  filled.FillPattern.Pattern = TWbPatternStyle::Solid;
  const int32_t filled_xf = book->AddFormat(filled);
  // These cells lie where the second and third copies will land, in rows 21 and 22, and hold a
  // value and a fill that have to disappear.
  book->SetCellValue(21, 1, TCellValue(5.0), filled_xf);
  book->SetCellValue(22, 3, TCellValue(6.0), filled_xf);
  book->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 1, 3), 20, 1, 3, kOverwriteRows, kCopyAll);
  EXPECT_EQ(Number(*book, 21, 1), 10);
  EXPECT_EQ(book->GetCellFormat(21, 1), book->GetCellFormat(1, 1));
  // C1 of the source is empty, so nothing is written over C22. It is empty because the destination
  // was cleared first.
  EXPECT_TRUE(book->GetCellValue(22, 3).IsEmpty());
  EXPECT_NE(book->GetCellFormat(22, 3), filled_xf);
  // Copy mode 5 clears only the formats of the destination.
  book->SetCellValue(31, 4, TCellValue(8.0), filled_xf);
  book->InsertAndCopyRange(TXlsCellRange::Create(1, 1, 1, 4), 31, 1, 1, kOverwriteRows, 5);
  // The source cell D1 is empty, so the 8 survives while the fill is gone.
  EXPECT_EQ(Number(*book, 31, 4), 8);
  EXPECT_NE(book->GetCellFormat(31, 4), filled_xf);
  // Links inside the range come along, also onto the range itself.
  THyperLink link;
  link.Text = u"https://example.org/";
  book->AddHyperLink(TXlsCellRange::Create(40, 1, 40, 1), link);
  book->InsertAndCopyRange(TXlsCellRange::Create(40, 1, 41, 1), 41, 1, 1, kOverwriteRows, kCopyAll);
  // Rows 40 and 41 are copied onto 41 and 42, so source and destination share row 41. The link
  // copied to row 41 must not be copied again to row 42.
  ASSERT_EQ(book->Get_HyperLinkCount(), 2);
  EXPECT_EQ(book->GetHyperLinkCellRange(2).Top, 41);
}

// A picture in rows 2..3, one crossing the bottom of rows 2..4, a fixed one in row 2 and a comment whose box
// lies in rows 2..4, all in columns 1..3.
std::unique_ptr<TXlsFile> BookWithObjects() {
  auto book = NewBook();
  // Pictures made with this anchor span columns 1 to 2 and move with their cells, so their rows
  // alone decide whether they lie inside a range.
  const auto anchor = [](int32_t row1, int32_t row2) {
    return TClientAnchor::Create(TWbAnchorType::MoveAndResize, row1, 10, 1, 10, row2, 100, 2, 100);
  };
  book->AddImage(fixture::SolidPng(4, 4, 9, 9, 9), TImageProperties(anchor(2, 3), u"", u"Inside"));
  book->AddImage(fixture::SolidPng(4, 4, 9, 9, 9), TImageProperties(anchor(3, 6), u"", u"Across"));
  // The fixed picture lies within row 2 and so inside the copied range. If it is left out, its
  // anchor type is the reason and not its place.
  const TClientAnchor fixed = TClientAnchor::Create(TWbAnchorType::DontMoveAndDontResize, 2, 10, 3, 10, 2, 100, 3, 100);
  book->AddImage(fixture::SolidPng(4, 4, 9, 9, 9), TImageProperties(fixed, u"", u"Fixed"));
  const TCommentProperties box(TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 2, 0, 4, 0, 3, 0), false);
  book->SetComment(2, 1, u"boxed", u"Ann", &box, true);
  return book;
}

TEST(XlsFileRanges, SameSheetOverwritingCopiesCopyTheObjectsInside) {
  using R = TXlsCellRange;
  struct TCase {
    const char* Name;
    R Range;
    int32_t Row, Col, Count, Mode, CopyMode;
    std::vector<std::pair<int32_t, int32_t>> Pictures;  // (first row, first column) of every picture
  };
  // The three pictures of the book start at 2,1 and 2,3 and 3,1, and these stay in each expected
  // list. The range is three rows by three columns, so repeated copies start at rows 10, 13 and
  // 16, or at columns 5 and 8 when they go to the right with insert mode 1.
  const R rows_2_to_4 = R::Create(2, 1, 4, 3);
  const TCase cases[] = {
      {"one copy below", rows_2_to_4, 10, 1, 1, kOverwriteRows, kCopyAll, {{2, 1}, {2, 3}, {3, 1}, {10, 1}}},
      {"three copies below", rows_2_to_4, 10, 1, 3, kOverwriteRows, kCopyAll,
       {{2, 1}, {2, 3}, {3, 1}, {10, 1}, {13, 1}, {16, 1}}},
      {"two copies to the right", rows_2_to_4, 2, 5, 2, 1, kCopyAll, {{2, 1}, {2, 3}, {2, 5}, {2, 8}, {3, 1}}},
      // The copy lands inside the range it came from and is not copied again.
      {"onto the range's own rows", rows_2_to_4, 3, 1, 1, kOverwriteRows, kCopyAll, {{2, 1}, {2, 3}, {3, 1}, {3, 1}}},
      {"nothing wholly inside", R::Create(2, 1, 2, 3), 10, 1, 1, kOverwriteRows, kCopyAll, {{2, 1}, {2, 3}, {3, 1}}},
      {"copy mode 3 copies no object", rows_2_to_4, 10, 1, 1, kOverwriteRows, 3, {{2, 1}, {2, 3}, {3, 1}}},
      // A fixed object's copy keeps its place on the sheet.
      {"copy mode 4 copies fixed objects too", rows_2_to_4, 10, 1, 1, kOverwriteRows, 4,
       {{2, 1}, {2, 3}, {2, 3}, {3, 1}, {10, 1}}},
  };
  for (const TCase& c : cases) {
    auto book = BookWithObjects();
    book->InsertAndCopyRange(c.Range, c.Row, c.Col, c.Count, c.Mode, c.CopyMode);
    std::vector<std::pair<int32_t, int32_t>> pictures;
    for (int32_t i = 1; i <= book->Get_ImageCount(); ++i) {
      const TClientAnchor anchor = book->GetImageProperties(i)->Anchor;
      pictures.emplace_back(anchor.Row1, anchor.Col1);
    }
    // Sorted, since the order of the images is not part of what is checked. The expected lists are
    // written in the same order.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, c.Pictures) << c.Name;
    // Each copied comment brings one box, none comes as an object of its own.
    int32_t comments = 0;
    // A comment's box counts as an object of the sheet. If it were copied both with its comment
    // and as an object, the total would exceed images plus comments.
    for (int32_t row = 1; row <= book->Get_CommentRowCount(); ++row) comments += book->CommentCountRow(row);
    EXPECT_EQ(book->Get_ObjectCount(), book->Get_ImageCount() + comments) << c.Name;
    const TDrawing& drawing = book->Workbook().Sheets().Get_Item(0)->ObjectDrawing();
    std::vector<int64_t> shapes;
    std::vector<int32_t> objs;
    for (int32_t i = 1; i <= book->Get_ObjectCount(); ++i) {
      shapes.push_back(book->GetObjectShapeId(i));
      // GetDwg counts from 0 and GetObjectShapeId from 1, hence the i - 1 for the same object.
      objs.push_back(drawing.GetDwg(i - 1)->Get_ObjId());
    }
    std::sort(shapes.begin(), shapes.end());
    std::sort(objs.begin(), objs.end());
    // Sorting puts equal numbers side by side, so adjacent_find reaches the end only if there are
    // no duplicates. A copied object must get a new shape number and a new object number and not
    // keep those of its source.
    EXPECT_EQ(std::adjacent_find(shapes.begin(), shapes.end()), shapes.end()) << c.Name;
    EXPECT_EQ(std::adjacent_find(objs.begin(), objs.end()), objs.end()) << c.Name;
  }
}

TEST(XlsFileRanges, DeletionsShiftOrOnlyClear) {
  auto book = Source();
  TWbFormat filled = book->GetFormat(0);
  filled.FillPattern.Pattern = TWbPatternStyle::Solid;
  const int32_t filled_xf = book->AddFormat(filled);
  book->SetCellValue(6, 3, TCellValue(1.0), filled_xf);
  // With false as the last argument the value goes and the cell's format stays, and in this mode
  // nothing shifts.
  book->DeleteRange(1, 1, TXlsCellRange::Create(6, 3, 6, 3), kOverwriteRows, false);
  EXPECT_TRUE(book->GetCellValue(6, 3).IsEmpty());
  EXPECT_EQ(book->GetCellFormat(6, 3), filled_xf);
  // Removing row 1 brings the 20 and its comment up from row 2 to row 1.
  book->DeleteRange(TXlsCellRange::Create(1, 1, 1, 1), kInsertRows);
  EXPECT_EQ(Number(*book, 1, 1), 20);
  EXPECT_EQ(book->GetComment(1, 1).Text(), u"note on 20");
  // This removes A1 alone, together with its comment and the comment's box. Column A moves up, so
  // 30 follows, while the 7 in column B stays in row 1.
  book->DeleteRange(TXlsCellRange::Create(1, 1, 1, 1), kShiftCellsDown);
  EXPECT_EQ(book->CommentCountRow(1), 0);
  EXPECT_EQ(book->Get_ObjectCount(), 0);
  EXPECT_EQ(Number(*book, 1, 1), 30);
  EXPECT_EQ(Number(*book, 1, 2), 7);
}

TEST(XlsFileRanges, MovesStayInsideTheSheet) {
  auto book = Source();
  // A move onto its own place must change nothing. Clearing the old cells after writing the new
  // ones would lose the values here.
  book->MoveRange(TXlsCellRange::Create(2, 1, 3, 2), 2, 1, kOverwriteRows);
  EXPECT_EQ(Number(*book, 2, 1), 20);
  // A2:B3 goes to D12, ten rows down and three columns to the right, and the comment on A2 goes
  // with its cell.
  book->MoveRange(TXlsCellRange::Create(2, 1, 3, 2), 12, 4, kOverwriteRows);
  EXPECT_TRUE(book->GetCellValue(2, 1).IsEmpty());
  EXPECT_EQ(Number(*book, 12, 4), 20);
  EXPECT_EQ(Number(*book, 12, 5), 7);
  EXPECT_EQ(book->GetComment(12, 4).Text(), u"note on 20");
  EXPECT_EQ(book->GetComment(2, 1).Text(), u"");
  // Three rows from 1048575 would end at 1048577, one beyond the last row.
  ExpectRaised([&] { book->MoveRange(TXlsCellRange::Create(1, 1, 3, 1), 1048575, 1, kOverwriteRows); },
               static_cast<int32_t>(XlsErr::xeMoveOutsideSheet));
  // Row 3 lies within rows 1 to 4. No space can be opened inside the cells that are to be moved,
  // so the call is refused.
  ExpectRaised([&] { book->MoveRange(TXlsCellRange::Create(1, 1, 4, 1), 3, 1, kShiftCellsDown); },
               static_cast<int32_t>(XlsErr::xeInsertModeDestInside));
  // The destination lies inside the range here too, but row 0 is reported, so the range itself is
  // checked before the insertion.
  ExpectRaised([&] { book->MoveRange(TXlsCellRange::Create(0, 1, 4, 1), 3, 1, kShiftCellsDown); },
               static_cast<int32_t>(WbErr::feInvalidRow));
  // Whole rows moved down: the space opens at the destination and closes behind them.
  book->MoveRange(TXlsCellRange::Create(4, 1, 5, 1), 9, 1, kInsertRows);
  // The space opens at rows 9 and 10, and rows 4 and 5 then close up behind the move, so 40 and 50
  // end in rows 7 and 8 and the old row 6 becomes row 4.
  EXPECT_EQ(Number(*book, 7, 1), 40);
  EXPECT_EQ(Number(*book, 8, 1), 50);
  EXPECT_EQ(Number(*book, 4, 1), 60);
}

TEST(XlsFileRanges, AMoveAcrossTheShiftedCellsTakesTwoParts) {
  auto book = NewBook();
  // Each value is ten times the row plus the column, so it tells where a cell came from: 32 was in
  // B3.
  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 2; col <= 4; ++col) book->SetCellValue(row, col, TCellValue(10.0 * row + col));
  // B2:C3 to C1, shifting cells down: the space opens in columns C and D, where C2:C3 of the range lie.
  book->MoveRange(TXlsCellRange::Create(2, 2, 3, 3), 1, 3, kShiftCellsDown);
  // Opening two rows in columns C and D pushes C2:C3 of the range down to C4:C5, while B2:B3 stay.
  // The two parts have to be fetched from different rows, or 23 and 33 would be missing in column
  // D.
  EXPECT_EQ(Number(*book, 1, 3), 22);
  EXPECT_EQ(Number(*book, 2, 3), 32);
  EXPECT_EQ(Number(*book, 1, 4), 23);
  EXPECT_EQ(Number(*book, 2, 4), 33);
  // The old C1 was pushed down by the two rows opened above it.
  EXPECT_EQ(Number(*book, 3, 3), 13);
  EXPECT_TRUE(book->GetCellValue(2, 2).IsEmpty());
  // B1 lies above the moved cells and outside the columns that were shifted, so it keeps its
  // value.
  EXPECT_EQ(Number(*book, 1, 2), 12);
}

}  // namespace
}  // namespace vl::xls::xlsfile_ranges_test
