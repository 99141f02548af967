// Rows, columns and merged cells through the workbook object.
#include <gtest/gtest.h>

#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_rowscols_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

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
  TColInfoList& columns = *book->Workbook().Sheets().Get_Item(0)->ColInfo;
  const int32_t standard = book->GetColWidth(4);
  EXPECT_EQ(standard, book->Get_DefaultColWidth());
  book->SetColWidth(4, standard);
  EXPECT_EQ(columns.Get_Count(), 0);
  book->SetColWidth(4, 5000);
  EXPECT_EQ(book->GetColWidth(4), 5000);
  book->SetColWidth(6, 8, 3000);
  EXPECT_EQ(book->GetColWidth(7), 3000);
  book->SetColHidden(10, true);
  EXPECT_TRUE(book->GetColHidden(10));
  EXPECT_EQ(book->GetColWidth(10, true), 0);
  book->SetColHidden(10, false);
  EXPECT_EQ(book->GetColWidth(10), standard);
  EXPECT_TRUE(columns.HasCol(9));
  book->MarkColForAutofit(2, true, 1.0);
  EXPECT_TRUE(book->IsColMarkedForAutofit(2));
  EXPECT_FALSE(book->IsColMarkedForAutofit(3));
  ExpectRaised([&] { book->SetColWidth(16385, 1); }, static_cast<int32_t>(WbErr::feInvalidColumn));
}

TEST(XlsFileRowsCols, CellPositionsInARow) {
  auto book = NewBook();
  book->SetCellValue(2, 5, TCellValue(1.0));
  EXPECT_EQ(book->ColCountInRow(2), 1);
  EXPECT_EQ(book->ColFromIndex(2, 1), 5);
  EXPECT_EQ(book->ColFromIndex(2, 2), 0);
  EXPECT_EQ(book->ColFromIndex(3, 1), 0);
  EXPECT_EQ(book->ColToIndex(2, 3), 1);
  EXPECT_EQ(book->ColToIndex(2, 6), 2);
  EXPECT_EQ(book->ColToIndex(3, 6), 0);
  book->MarkRowForAutofit(4, true, 1.0);
  EXPECT_FALSE(book->IsRowMarkedForAutofit(4));
  book->MarkRowForAutofit(2, true, 1.0);
  EXPECT_TRUE(book->IsRowMarkedForAutofit(2));
}

TEST(XlsFileRowsCols, RowFormatsShowInEmptyCells) {
  auto book = NewBook();
  TWbFormat bold = book->Get_GetDefaultFormat();
  bold.Font.Style.Include(TWbFontStyle::Bold);
  const int32_t xf = book->AddFormat(bold);
  book->SetColFormat(2, 0);
  book->SetRowFormat(3, xf);
  EXPECT_EQ(book->GetRowFormat(3), xf);
  EXPECT_EQ(book->GetCellVisibleFormat(3, 2), xf);
}

TEST(XlsFileRowsCols, MergedCells) {
  auto book = NewBook();
  book->MergeCells(2, 2, 3, 3);
  const TXlsCellRange inside = book->CellMergedBounds(3, 2);
  EXPECT_EQ(std::vector<int32_t>({inside.Top, inside.Left, inside.Bottom, inside.Right}), std::vector<int32_t>({2, 2, 3, 3}));
  const TXlsCellRange single = book->CellMergedBounds(5, 5);
  EXPECT_EQ(std::vector<int32_t>({single.Top, single.Left, single.Bottom, single.Right}), std::vector<int32_t>({5, 5, 5, 5}));
  EXPECT_EQ(book->Get_CellMergedListCount(), 1);
  EXPECT_EQ(book->CellMergedList(1).Bottom, 3);
  ExpectRaised([&] { book->CellMergedList(0); }, static_cast<int32_t>(WbErr::feParamOutOfRange), {"CellMergedIndex"});
  book->UnMergeCells(2, 2, 3, 3);
  EXPECT_EQ(book->Get_CellMergedListCount(), 0);
  ExpectRaised([&] { book->MergeCells(1, 1, 1048577, 2); }, static_cast<int32_t>(WbErr::feInvalidRow));
}

}  // namespace
}  // namespace vl::xls::xlsfile_rowscols_test
