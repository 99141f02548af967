// Rows and columns of the workbook object fitted to the text of their cells: wrapped text grows its row,
// long text widens its column, manual heights and marks are respected, every sheet can be fitted, and
// the active sheet stays as it was.
#include <gtest/gtest.h>

#include "PngFixture.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_autofit_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

const UnicodeString kLongText = u"A sentence long enough to need several lines in a narrow column";

// The text in a wrapping cell at the row and column.
void PutWrapped(TXlsFile& book, int32_t row, int32_t col) {
  TWbFormat wrapped = book.Get_GetDefaultFormat();
  wrapped.WrapText = true;
  book.SetCellValue(row, col, TCellValue(kLongText), book.AddFormat(wrapped));
}

}  // namespace

TEST(XlsFileAutofit, WrappedTextGrowsItsRowUnlessTheHeightIsManual) {
  auto book = NewBook();
  PutWrapped(*book, 2, 1);
  PutWrapped(*book, 3, 1);
  book->SetCellValue(4, 1, TCellValue(UnicodeString(u"short")));
  book->SetRowHeight(3, 400);
  const int32_t plain = book->GetRowHeight(4);
  book->AutofitRow(1, 4, false, {});
  EXPECT_GT(book->GetRowHeight(2), 3 * plain);  // several lines
  EXPECT_EQ(book->GetRowHeight(3), 400);
  EXPECT_LE(book->GetRowHeight(4), 300);
  book->AutofitRow(3, 3, true, {});
  EXPECT_EQ(book->GetRowHeight(3), book->GetRowHeight(2));
  ExpectRaised([&] { book->AutofitRow(0, 2, false, {}); }, static_cast<int32_t>(WbErr::feInvalidRow));
}

TEST(XlsFileAutofit, LongTextWidensItsColumnAndStringsCanBeLeftOut) {
  auto book = NewBook();
  book->SetCellValue(2, 3, TCellValue(kLongText));
  book->SetCellValue(3, 4, TCellValue(kLongText));
  const int32_t standard = book->GetColWidth(3);
  book->AutofitCol(4, 4, true, {});
  EXPECT_EQ(book->GetColWidth(4), standard);
  book->AutofitCol(3, 4, false, {});
  EXPECT_GT(book->GetColWidth(3), 4 * standard);
  EXPECT_EQ(book->GetColWidth(4), book->GetColWidth(3));
}

TEST(XlsFileAutofit, OnlyMarkedRowsAndColumnsAreFitted) {
  auto book = NewBook();
  PutWrapped(*book, 2, 1);
  PutWrapped(*book, 3, 1);
  book->SetCellValue(5, 2, TCellValue(kLongText));
  book->SetCellValue(5, 3, TCellValue(kLongText));
  const int32_t height = book->GetRowHeight(3), width = book->GetColWidth(3);
  book->MarkRowForAutofit(2, true, 1.0);
  book->MarkColForAutofit(2, true, 1.0);
  book->AutofitMarkedRowsAndCols(false, false, {});
  EXPECT_GT(book->GetRowHeight(2), height);
  EXPECT_EQ(book->GetRowHeight(3), height);
  EXPECT_GT(book->GetColWidth(2), width);
  EXPECT_EQ(book->GetColWidth(3), width);
}

TEST(XlsFileAutofit, EverySheetOfTheWorkbookAndTheActiveSheetKept) {
  auto book = NewBook(2);
  PutWrapped(*book, 2, 1);
  book->Set_ActiveSheet(2);
  PutWrapped(*book, 2, 1);
  const int32_t height = book->GetRowHeight(3);
  book->AutofitRowsOnWorkbook(false, {});
  EXPECT_EQ(book->Get_ActiveSheet(), 2);
  EXPECT_GT(book->GetRowHeight(2), height);
  book->Set_ActiveSheet(1);
  EXPECT_GT(book->GetRowHeight(2), height);
}

TEST(XlsFileAutofit, ObjectsThatNeitherMoveNorSizeKeepTheirPlace) {
  auto book = NewBook();
  PutWrapped(*book, 2, 1);
  for (const TWbAnchorType type : {TWbAnchorType::MoveAndResize, TWbAnchorType::DontMoveAndDontResize})
    book->AddImage(fixture::SolidPng(8, 6, 200, 30, 30),
                   TImageProperties(TClientAnchor::Create(type, 5, 0, 3, 0, 7, 0, 4, 0), u"", u"Bild"));
  book->AutofitRow(2, 2, false, {});
  EXPECT_EQ(book->GetImageProperties(1)->Anchor.Row1, 5);  // moves with its cells
  EXPECT_LT(book->GetImageProperties(2)->Anchor.Row1, 5);  // stays where it was on the page
}

}  // namespace vl::xls::xlsfile_autofit_test
