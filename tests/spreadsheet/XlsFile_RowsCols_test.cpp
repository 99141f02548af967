// Rows, columns and merged cells through the workbook object.
#include <gtest/gtest.h>

#include "PngFixture.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_rowscols_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Exercises row heights, column widths, hiding, cell lookups, formats, merges and comment boxes on
// in-memory workbooks and reads the results back through the getters. Tests build their own book
// with NewBook, so no state passes from one to the next; within a test the calls build on each
// other and their order matters. The workbook object numbers sheets, rows and columns from 1,
// while the lists reached through Workbook() count from 0. Calls with an extra leading number
// address a sheet explicitly, and the others work on the active sheet. Invalid arguments are
// checked by error code through ExpectRaised.
TEST(XlsFileRowsCols, RowHeightsAreClampedAndMadeManual) {
  EXPECT_EQ(NewBook()->GetRowHeight(7), 300);
  EXPECT_EQ(NewBook(1, TExcelFileFormat::v2003)->GetRowHeight(7), 255);
  auto book = NewBook();
  EXPECT_TRUE(book->GetAutoRowHeight(2));
  book->SetRowHeight(2, 10000);
  EXPECT_EQ(book->GetRowHeight(2), 8192);
  EXPECT_FALSE(book->GetAutoRowHeight(2));
  book->SetRowHeight(3, -1);
  EXPECT_EQ(book->GetRowHeight(3), 8192);
  book->SetAutoRowHeight(9, true);
  EXPECT_TRUE(book->IsEmptyRow(9));
  book->SetRowHidden(3, true);
  EXPECT_EQ(book->GetRowHeight(1, 3, true), 0);
  EXPECT_EQ(book->GetRowOptions(3) & 0x120, 0x120);
  EXPECT_EQ(book->GetRowOptions(9), 0);
  ExpectRaised([&] { book->SetRowHeight(0, 1); }, static_cast<int32_t>(WbErr::feInvalidRow));
}

TEST(XlsFileRowsCols, ColumnWidthsAndHiddenColumns) {
  auto book = NewBook();
  // The reference stays bound to the first sheet's column list, so later checks see entries appear
  // without fetching it again.
  TColInfoList& columns = *book->Workbook().Sheets().Get_Item(0)->ColInfo;
  const int32_t standard = book->GetColWidth(4);
  EXPECT_EQ(standard, book->Get_DefaultColWidth());
  // Setting the width a column already has by default must not create an entry, hence the empty
  // list.
  book->SetColWidth(4, standard);
  EXPECT_EQ(columns.Get_Count(), 0);
  book->SetColWidth(4, 5000);
  EXPECT_EQ(book->GetColWidth(4), 5000);
  // This overload takes first column, last column and width; column 7 is read because it lies
  // strictly between the ends.
  book->SetColWidth(6, 8, 3000);
  EXPECT_EQ(book->GetColWidth(7), 3000);
  book->SetColHidden(10, true);
  EXPECT_TRUE(book->GetColHidden(10));
  // The flag makes a hidden column report 0 instead of its stored width.
  EXPECT_EQ(book->GetColWidth(10, true), 0);
  book->SetColHidden(10, false);
  EXPECT_EQ(book->GetColWidth(10), standard);
  // The list counts from 0, so index 9 is column 10. Its entry outlives the unhiding although the
  // width is back to standard.
  EXPECT_TRUE(columns.HasCol(9));
  book->MarkColForAutofit(2, true, 1.0);
  EXPECT_TRUE(book->IsColMarkedForAutofit(2));
  EXPECT_FALSE(book->IsColMarkedForAutofit(3));
  // 16385 is one past the last column, 16384.
  ExpectRaised([&] { book->SetColWidth(16385, 1); }, static_cast<int32_t>(WbErr::feInvalidColumn));
}

TEST(XlsFileRowsCols, CellPositionsInARow) {
  auto book = NewBook();
  book->SetCellValue(2, 5, TCellValue(1.0));
  // The count covers the cells present, not the distance to the last one: a lone cell in column 5
  // gives 1.
  EXPECT_EQ(book->ColCountInRow(2), 1);
  EXPECT_EQ(book->ColFromIndex(2, 1), 5);
  // Row 2 has one cell, so index 2 is past the end and yields 0, which is no valid column. A row
  // without cells answers the same way.
  EXPECT_EQ(book->ColFromIndex(2, 2), 0);
  EXPECT_EQ(book->ColFromIndex(3, 1), 0);
  // ColToIndex gives the position of the first cell at or after the column. Asking for 3 finds the
  // cell in column 5 at position 1; asking for 6 finds none and gives 2, one past the last. Row 3
  // has no cells and gives 0.
  EXPECT_EQ(book->ColToIndex(2, 3), 1);
  EXPECT_EQ(book->ColToIndex(2, 6), 2);
  EXPECT_EQ(book->ColToIndex(3, 6), 0);
  // Row 4 does not exist, so the mark is dropped without creating the row; row 2 exists through
  // its cell and keeps it.
  book->MarkRowForAutofit(4, true, 1.0);
  EXPECT_FALSE(book->IsRowMarkedForAutofit(4));
  book->MarkRowForAutofit(2, true, 1.0);
  EXPECT_TRUE(book->IsRowMarkedForAutofit(2));
}

TEST(XlsFileRowsCols, RowFormatsShowInEmptyCells) {
  auto book = NewBook();
  // The format is a copy; changing it affects nothing until AddFormat stores it and returns an
  // index.
  TWbFormat bold = book->Get_GetDefaultFormat();
  bold.Font.Style.Include(TWbFontStyle::Bold);
  const int32_t xf = book->AddFormat(bold);
  // Column 2 is given a format explicitly so that the empty cell where it meets row 3 has two
  // candidates; the row's format must win.
  book->SetColFormat(2, 0);
  book->SetRowFormat(3, xf);
  EXPECT_EQ(book->GetRowFormat(3), xf);
  EXPECT_EQ(book->GetCellVisibleFormat(3, 2), xf);
}

TEST(XlsFileRowsCols, MergedCells) {
  auto book = NewBook();
  book->MergeCells(2, 2, 3, 3);
  // The cell asked for is the lower left corner, so the lookup must work from anywhere in the
  // range and not just from its first cell.
  const TXlsCellRange inside = book->CellMergedBounds(3, 2);
  EXPECT_EQ(std::vector<int32_t>({inside.Top, inside.Left, inside.Bottom, inside.Right}), std::vector<int32_t>({2, 2, 3, 3}));
  // A cell outside any merge answers with a range of itself, so callers need no special case.
  const TXlsCellRange single = book->CellMergedBounds(5, 5);
  EXPECT_EQ(std::vector<int32_t>({single.Top, single.Left, single.Bottom, single.Right}), std::vector<int32_t>({5, 5, 5, 5}));
  EXPECT_EQ(book->Get_CellMergedListCount(), 1);
  EXPECT_EQ(book->CellMergedList(1).Bottom, 3);
  // The merged list counts from 1, which makes 0 the nearest invalid index.
  ExpectRaised([&] { book->CellMergedList(0); }, static_cast<int32_t>(WbErr::feParamOutOfRange), {"CellMergedIndex"});
  book->UnMergeCells(2, 2, 3, 3);
  EXPECT_EQ(book->Get_CellMergedListCount(), 0);
  // 1048577 is one past the last row, 1048576; the bottom edge is checked as well as the top.
  ExpectRaised([&] { book->MergeCells(1, 1, 1048577, 2); }, static_cast<int32_t>(WbErr::feInvalidRow));
}

TWbFormat Italic(const TXlsFile& book) {
  TWbFormat format = book.Get_GetDefaultFormat();
  format.Font.Style.Include(TWbFontStyle::Italic);
  return format;
}

TEST(XlsFileRowsCols, PartialFormatsOfRowsAndColumnsReachTheirCellsWhenAsked) {
  auto book = NewBook();
  TWbFormat red_fill = book->Get_GetDefaultFormat();
  red_fill.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  red_fill.FillPattern.FgColor = TExcelColor::FromArgb(0xFFFF0000);
  // The filled cell carries a property the later row format lacks, so an overwrite of the whole
  // format would show as a lost fill.
  const int32_t filled = book->AddFormat(red_fill);
  book->SetCellValue(2, 1, TCellValue(1.0), filled);
  book->SetCellValue(2, 3, TCellValue(2.0));
  // The mask names the parts of a format that may change; here that is the italic style and
  // nothing else.
  TWbApplyFormat only_font;
  only_font.Font = TWbApplyFont::Create();
  only_font.Font.StyleMembers = TWbFontStyles::Of({TWbFontStyle::Italic});
  // With true, the masked change is merged into the existing cells of row 2 as well as into the
  // row's own format.
  book->SetRowFormat(2, Italic(*book), true, only_font);
  const TWbFormat kept = book->GetFormat(book->GetCellFormat(2, 1));
  EXPECT_TRUE(kept.Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_EQ(kept.FillPattern.Pattern, TWbPatternStyle::Solid) << "the fill was not flagged";
  EXPECT_TRUE(book->GetFormat(book->GetCellFormat(2, 3)).Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_TRUE(book->GetFormat(book->GetRowFormat(2)).Font.Style.Contains(TWbFontStyle::Italic));

  book->SetCellValue(5, 4, TCellValue(3.0));
  // With false, the column's format changes but the existing cell in row 5 keeps its own; the
  // repeat with true below then reaches that cell.
  book->SetColFormat(4, Italic(*book), false, only_font);
  EXPECT_TRUE(book->GetFormat(book->GetColFormat(4)).Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_FALSE(book->GetFormat(book->GetCellFormat(5, 4)).Font.Style.Contains(TWbFontStyle::Italic))
      << "cells untouched without the flag";
  book->SetColFormat(4, Italic(*book), true, only_font);
  EXPECT_TRUE(book->GetFormat(book->GetCellFormat(5, 4)).Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_FALSE(book->IsNotFormattedCol(4));
  EXPECT_TRUE(book->IsNotFormattedCol(5));
  // This overload takes a column range and a format index; sheet 1, column 7 is read back from the
  // middle of 6 to 8.
  book->SetColFormat(6, 8, filled, false);
  EXPECT_EQ(book->GetColFormat(1, 7), filled);
}

TEST(XlsFileRowsCols, ColumnSettingsOfAnotherWorkbookAndColumnBlocks) {
  auto source = NewBook(1, TExcelFileFormat::v2003);
  const int32_t italic = source->AddFormat(Italic(*source));
  source->SetColWidth(2, 3, 4000);
  source->SetColFormat(3, italic);
  // Option bit 1 hides the column, which the copy shows both through GetColHidden and in the
  // options.
  source->SetColOptions(3, 1);
  auto book = NewBook();
  // Columns 2 and 3 of the source's sheet 1 land in columns 5 and 6. Format indexes belong to one
  // workbook, so the checks below compare the italic style and not the index.
  book->CopyColFormats(*source, 1, 2, 3, 5);
  EXPECT_EQ(book->GetColWidth(5), 4000);
  EXPECT_EQ(book->GetColWidth(6), 4000);
  EXPECT_TRUE(book->GetColHidden(6));
  EXPECT_TRUE(book->GetFormat(book->GetColFormat(6)).Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_EQ(book->GetColOptions(6) & 1, 1);
  const std::vector<TColumnBlock> blocks = book->GetColumnBlocks(1, 1, 10);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front().FirstColumn, 5);
  // Without the flag, columns that have only settings do not count; with it, the last formatted
  // column, 6, sets the count.
  EXPECT_EQ(book->GetColCount(1, false), 0);
  EXPECT_EQ(book->GetColCount(1, true), 6);
  EXPECT_EQ(book->GetRowCount(1), 0);
}

TEST(XlsFileRowsCols, SizeChangesKeepFixedObjectsInPlaceAndMergedRangesAreWalked) {
  auto book = NewBook();
  // Both pictures start from the same anchor and differ only in type, so any later difference
  // comes from how that type reacts to resizing.
  for (const TWbAnchorType type : {TWbAnchorType::MoveAndResize, TWbAnchorType::DontMoveAndDontResize})
    book->AddImage(fixture::SolidPng(8, 6, 200, 30, 30),
                   TImageProperties(TClientAnchor::Create(type, 5, 0, 3, 0, 7, 0, 4, 0), u"", u"Bild"));
  // Rows are 300 high, so row 5 starts at 4 * 300 = 1200. With row 2 at 1500, that distance ends
  // inside row 2: the fixed picture needs a smaller Row1, while the moving one keeps row 5 and
  // shifts down.
  book->SetRowHeight(2, 1500);
  EXPECT_EQ(book->GetImageProperties(1)->Anchor.Row1, 5);
  EXPECT_LT(book->GetImageProperties(2)->Anchor.Row1, 5) << "the fixed picture keeps its place on the page";
  book->SetColHidden(1, 2, true);
  EXPECT_TRUE(book->GetColHidden(2));
  // Hiding the columns leaves the row height alone, and hiding the row below keeps it stored while
  // the flagged getter reports 0.
  EXPECT_EQ(book->GetRowHeight(2, false), 1500);
  book->SetRowHidden(2, true);
  EXPECT_EQ(book->GetRowHeight(2, true), 0);
  EXPECT_TRUE(book->GetRowHidden(1, 2));

  book->MergeCells(2, 2, 3, 3);
  book->MergeCells(6, 1, 6, 4);
  // CellMergedNext advances this variable, so the same one must be passed on each call, starting
  // at 0; a null range ends the walk.
  int32_t position = 0;
  std::vector<TXlsCellRange> walked;
  for (TXlsCellRange range = book->CellMergedNext(position); !range.IsNull(); range = book->CellMergedNext(position))
    walked.push_back(range);
  EXPECT_EQ(walked.size(), 2u);
  book->UnMergeAllCellsInRange(1, 1, true, 4, 4);
  EXPECT_EQ(book->Get_CellMergedListCount(), 1) << "only the range wholly inside";
  // With false, touching the area is enough: the range in row 6 reaches column 4, beyond the
  // area's column 2, and is still removed.
  book->UnMergeAllCellsInRange(1, 1, false, 6, 2);
  EXPECT_EQ(book->Get_CellMergedListCount(), 0);
}

TEST(XlsFileRowsCols, CommentBoxesAreFittedToTheirText) {
  auto book = NewBook();
  book->SetComment(3, 2, TRichString(UnicodeString(u"Ein Kommentar, lang genug für mehrere Zeilen in seinem Kasten, "
                                                   u"und dann noch etwas mehr Text dazu.")),
                   u"", nullptr, true);
  const TClientAnchor before = book->GetCommentProperties(3, 2)->Anchor;
  book->AutofitComment(3, 2, false, 0);
  const TClientAnchor fitted = book->GetCommentProperties(3, 2)->Anchor;
  EXPECT_EQ(fitted.Row1, before.Row1);
  EXPECT_EQ(fitted.Col1, before.Col1);
  // Puts the right edge into a single number of columns, counting the offset in 1/1024 of a
  // column, so that edges in different columns compare directly.
  const auto right = [](const TClientAnchor& anchor) { return anchor.Col2 + anchor.Get_Dx2() / 1024.0; };
  EXPECT_NEAR(right(fitted), right(before), 0.05) << "the width stays without a ratio";
  // Row and offset are joined so that a bottom edge moving only within its row also counts as a
  // change.
  EXPECT_NE(fitted.Row2 * 1024 + fitted.Get_Dy2(), before.Row2 * 1024 + before.Get_Dy2());
  // A ratio lets the fit change the width too, so the long text gives a box more than half a
  // column wider.
  book->AutofitComment(3, 2, false, 4);
  const TClientAnchor wide = book->GetCommentProperties(3, 2)->Anchor;
  EXPECT_GT(right(wide), right(fitted) + 0.5);
  book->AutofitComment(9, 9, false, 0);  // no comment there
  ExpectRaised([&] { book->AutofitComment(0, 1, false, 0); }, static_cast<int32_t>(WbErr::feInvalidRow));
}

}  // namespace
}  // namespace vl::xls::xlsfile_rowscols_test
