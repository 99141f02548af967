// Cell comments through the workbook object.
#include <gtest/gtest.h>

#include "NoteList.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_comments_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Checks cell comments through the workbook's calls, which count rows, columns and comments from
// 1, and through the first sheet's note list and drawing, which count from 0. The tests write with
// SetComment or SetCommentProperties and read back text, author, box and object count. The object
// count matters because a comment brings one box into the drawing, so replacing or removing a
// comment must not leave a box behind. Both helpers reach the sheet at index 0, whichever sheet is
// active.
TNoteList& Notes(TXlsFile& book) { return *book.Workbook().Sheets().Get_Item(0)->NoteList; }
int32_t Objects(TXlsFile& book) { return book.Workbook().Sheets().Get_Item(0)->ObjectDrawing().Get_ObjectCount(); }

// Each row and column is followed by a zero, so the box starts and ends exactly on cell borders.
// The trailing false reads back as Hidden.
TCommentProperties Box(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  return TCommentProperties(TClientAnchor::Create(TWbAnchorType::MoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0),
                            false);
}

TEST(XlsFileComments, CommentsAreKeptByRowInColumnOrder) {
  auto book = NewBook();
  // Column 5 is written before column 2 so that the order read back can't simply be the order of
  // the calls.
  book->SetComment(3, 5, u"later column", u"Ann", nullptr, true);
  book->SetComment(3, 2, u"first column", u"Bob", nullptr, true);
  book->SetComment(6, 1, u"other row", u"", nullptr, true);
  // The row count is the last row holding a comment, 6 here, not the number of rows that have one,
  // which is 2.
  EXPECT_EQ(book->Get_CommentRowCount(), 6);
  EXPECT_EQ(book->CommentCountRow(3), 2);
  // A valid row beyond the last comment counts as 0; only an invalid row such as 0 raises.
  EXPECT_EQ(book->CommentCountRow(100), 0);
  EXPECT_EQ(book->GetCommentRowCol(3, 1), 2);
  EXPECT_EQ(book->GetCommentRow(3, 2).Text(), u"later column");
  EXPECT_EQ(book->GetComment(6, 1).Text(), u"other row");
  // A cell without a comment reads as an empty text, just like a comment with no text. Only the
  // null properties tell the two apart.
  EXPECT_EQ(book->GetComment(6, 2).Text(), u"");
  EXPECT_EQ(book->GetCommentProperties(6, 2), nullptr);
  EXPECT_EQ(Objects(*book), 3);
  // Each note names the object of its box.
  const TNoteRecord& note = Notes(*book).Note(2, 1);
  EXPECT_EQ(note.Author(), u"Ann");
  // Object 0 belongs to Ann's comment because it was set first: the drawing keeps the order of
  // creation, while the note list sorts by column.
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().GetDwg(0)->Get_ObjId(), note.ObjectId());
  ExpectRaised([&] { book->CommentCountRow(0); }, static_cast<int32_t>(WbErr::feInvalidRow));
  // An index past the end of a filled row and any index into a row without comments raise
  // different codes.
  ExpectRaised([&] { book->GetCommentRow(3, 3); }, static_cast<int32_t>(WbErr::feParamOutOfRange), {"CommentIndex"});
  ExpectRaised([&] { book->GetCommentRow(4, 1); }, static_cast<int32_t>(WbErr::feParamEmptyList), {"CommentIndex"});
  ExpectRaised([&] { book->GetComment(1, 16385); }, static_cast<int32_t>(WbErr::feInvalidColumn));
  TXlsFile closed(true);
  // Row 0 and column 0 are invalid as well, so this also shows that the check for an open file
  // comes first.
  ExpectRaised([&] { closed.SetComment(0, 0, u"x", u"", nullptr, true); }, static_cast<int32_t>(WbErr::feNoOpenFile));

  // A plain text is written in Tahoma 9; a rich text keeps its runs.
  const TRichString plain = book->GetComment(3, 5);
  ASSERT_EQ(plain.RTFRunCount(), 1);
  EXPECT_EQ(plain.RTFRun(0).FirstChar, 0);
  EXPECT_EQ(plain.RTFRun(0).Font.Name, u"Tahoma");
  // Font sizes are in twentieths of a point: 180 / 20 = 9.
  EXPECT_EQ(plain.RTFRun(0).Font.Size, 180);
  // Passing a TRichString, even one without runs, adds no default font run, so the count stays 0.
  book->SetComment(7, 1, TRichString(u"rich"), u"", nullptr, true);
  EXPECT_EQ(book->GetComment(7, 1).RTFRunCount(), 0);
}

TEST(XlsFileComments, EmptyTextsRemoveOrCreateByTheFlag) {
  auto book = NewBook();
  // With the last argument true an empty text means "no comment", so nothing is created on a cell
  // that has none.
  book->SetComment(2, 2, u"", u"", nullptr, true);
  EXPECT_EQ(book->CommentCountRow(2), 0);
  book->SetComment(2, 2, u"", u"Ann", nullptr, false);
  ASSERT_EQ(book->CommentCountRow(2), 1);
  EXPECT_EQ(book->GetComment(2, 2).Text(), u"");
  // The standard box: hidden, right of the cell from the row above.
  const ICommentPropertiesPtr standard = book->GetCommentProperties(2, 2);
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(standard->Hidden);
  // For the cell in row 2, column 2 the box starts at row 2 - 1 = 1 and column 2 + 1 = 3.
  EXPECT_EQ(standard->Anchor.Row1, 1);
  EXPECT_EQ(standard->Anchor.Col1, 3);
  book->SetComment(2, 2, u"", u"", nullptr, true);
  EXPECT_EQ(book->CommentCountRow(2), 0);
  EXPECT_EQ(Objects(*book), 0);
  // Replacing the text keeps the box and the author.
  book->SetComment(4, 4, u"one", u"Ann", nullptr, true);
  book->SetComment(4, 4, u"two", u"Bob", nullptr, true);
  EXPECT_EQ(book->GetComment(4, 4).Text(), u"two");
  // The author passed with the second text, Bob, is ignored because the comment already exists.
  EXPECT_EQ(Notes(*book).Note(3, 0).Author(), u"Ann");
  EXPECT_EQ(Objects(*book), 1);
}

TEST(XlsFileComments, NewPropertiesKeepTheTextAndDropTheAuthor) {
  auto book = NewBook();
  book->SetComment(5, 3, u"kept text", u"Ann", nullptr, true);
  book->SetCommentProperties(5, 3, Box(8, 6, 12, 9));
  EXPECT_EQ(book->GetComment(5, 3).Text(), u"kept text");
  EXPECT_EQ(Notes(*book).Note(4, 0).Author(), u"");
  const ICommentPropertiesPtr box = book->GetCommentPropertiesRow(5, 1);
  EXPECT_EQ(box->Anchor.Row1, 8);
  EXPECT_EQ(box->Anchor.Col2, 9);
  EXPECT_FALSE(box->Hidden);
  // The new box takes the place of the old one instead of being added to it.
  EXPECT_EQ(Objects(*book), 1);
  // A cell without a comment gets one with an empty text and the box.
  book->SetCommentProperties(7, 7, Box(2, 2, 4, 4));
  EXPECT_EQ(book->GetComment(7, 7).Text(), u"");
  EXPECT_EQ(book->GetCommentProperties(7, 7)->Anchor.Row2, 4);
  // Properties of an empty comment by its place remove it.
  book->SetCommentPropertiesRow(7, 1, Box(2, 2, 4, 4));
  EXPECT_EQ(book->CommentCountRow(7), 0);
  EXPECT_EQ(Objects(*book), 1);
}

TEST(XlsFileComments, SheetCopiesKeepEachCommentWithItsBox) {
  auto book = NewBook();
  book->SetComment(3, 3, u"copied", u"Ann", nullptr, true);
  // The copy of sheet 1 becomes sheet 2, so the checks below read the copy first.
  book->InsertAndCopySheets(1, 2, 1);
  book->Set_ActiveSheet(2);
  EXPECT_EQ(book->GetComment(3, 3).Text(), u"copied");
  ASSERT_NE(book->GetCommentProperties(3, 3), nullptr);
  EXPECT_EQ(book->GetCommentProperties(3, 3)->Anchor.Row1, 2);
  // Removing the comment on the copy must delete the copy's own box; the last check shows that the
  // box on sheet 1 is still there.
  book->SetComment(3, 3, u"", u"", nullptr, true);
  EXPECT_EQ(book->Get_ObjectCount(), 0);
  book->Set_ActiveSheet(1);
  EXPECT_EQ(book->Get_ObjectCount(), 1);
}

}  // namespace
}  // namespace vl::xls::xlsfile_comments_test
