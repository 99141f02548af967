// Data validations, hyperlinks, outlines and subtotal rows through the workbook object.
#include <gtest/gtest.h>

#include "KV_Classes.h"
#include "SheetGlobals.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_outline_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Item 0 is the first sheet: this list counts from 0, while rows, columns and the validation and
// hyperlink indexes in these tests count from 1.
TSheet& SheetOf(TXlsFile& book) { return *book.Workbook().Sheets().Get_Item(0); }

// levels[i] goes to row i + 1, so {0, 1, 0} puts row 2 at level 1. Each row also gets a value in
// column 1.
void SetLevels(TXlsFile& book, const std::vector<int32_t>& levels) {
  for (size_t i = 0; i < levels.size(); ++i) {
    book.SetCellValue(static_cast<int32_t>(i) + 1, 1, TCellValue::Create(1.0), -1);
    book.SetRowOutlineLevel(static_cast<int32_t>(i) + 1, static_cast<int32_t>(i) + 1, levels[i]);
  }
}

TEST(XlsFileOutline, NodesFollowTheSummarySide) {
  struct TCase {
    const char* Name;
    bool SummaryBelow;
    std::vector<int32_t> Levels;  // rows 1..n
    int32_t Row;
    bool Node;
  };
  const TCase cases[] = {
      {"row 2 below a deeper row 1", true, {2, 0, 0}, 2, false},
      {"row 3 at 0 under row 2 at 1", true, {0, 1, 0}, 3, true},
      {"row 3 at the same level", true, {0, 1, 1}, 3, false},
      {"row 1 with summaries above", false, {0, 1, 1}, 1, false},
      {"row 2 above deeper rows", false, {0, 0, 1}, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto book = NewBook();
    // The flag picks which neighbour the node test looks at. With summaries below, row 3 at 0 is a
    // node because row 2 above it is at 1; with summaries above, row 2 at 0 is a node because row
    // 3 beneath it is at 1.
    SheetOf(*book).SheetGlobals->WsBool.RowSumsBelow = c.SummaryBelow;
    SetLevels(*book, c.Levels);
    EXPECT_EQ(book->IsOutlineNodeRow(c.Row), c.Node);
  }
}

TEST(XlsFileOutline, LevelsAreCheckedAndClamped) {
  auto book = NewBook();
  // The first row, 5, lies after the last, 3. Such a reversed range is neither swapped nor
  // rejected: it changes nothing, so both ends still read 0.
  book->SetRowOutlineLevel(5, 3, 1);
  EXPECT_EQ(book->GetRowOutlineLevel(3), 0);
  EXPECT_EQ(book->GetRowOutlineLevel(5), 0);
  // Setting a level is strict: 8 is one past Excel's deepest level, 7, and raises. Collapsing,
  // further down, clamps its level instead.
  ExpectRaised([&] { book->SetRowOutlineLevel(1, 2, 8); }, static_cast<int32_t>(WbErr::feParamOutOfRange),
               {"OutlineLevel"});
  ExpectRaised([&] { book->SetColOutlineLevel(1, 2, -1); }, static_cast<int32_t>(WbErr::feParamOutOfRange),
               {"OutlineLevel"});
  ExpectRaised([&] { book->IsOutlineNodeRow(0); }, static_cast<int32_t>(WbErr::feInvalidRow));

  // Rows 1..3 at level 1 under the node row 4: level 0 acts as 1 and hides them; 9 acts as 8 and shows all.
  SetLevels(*book, {1, 1, 1, 0});
  book->CollapseOutlineRows(0, 1, 1, 4);
  for (int32_t row = 1; row <= 3; ++row) EXPECT_TRUE(book->GetRowHidden(row)) << row;
  // The node row is at level 0, outside the group it sums up, so it stays visible and carries the
  // collapsed state.
  EXPECT_FALSE(book->GetRowHidden(4));
  EXPECT_TRUE(book->IsOutlineNodeCollapsedRow(4));
  // The range may run past the last filled row, 4. Showing the rows must also reset the collapsed
  // state of the node.
  book->CollapseOutlineRows(9, 2, 1, 100);
  for (int32_t row = 1; row <= 4; ++row) EXPECT_FALSE(book->GetRowHidden(row)) << row;
  EXPECT_FALSE(book->IsOutlineNodeCollapsedRow(4));
}

TEST(XlsFileOutline, NodesCollapseAndExpandTheirNestedGroups) {
  auto book = NewBook();
  // Rows 2..3 at 2 under the node row 4 at 1; rows 1..4 at 1 under the node row 5.
  SetLevels(*book, {1, 2, 2, 1, 0});
  // Only the deeper rows 2 and 3 belong to node 4. Row 1 shares the node's own level 1 and is part
  // of the outer group, so it stays visible.
  book->CollapseOutlineNodeRow(4, true);
  EXPECT_TRUE(book->GetRowHidden(2));
  EXPECT_TRUE(book->GetRowHidden(3));
  EXPECT_FALSE(book->GetRowHidden(1));
  EXPECT_TRUE(book->IsOutlineNodeCollapsedRow(4));
  book->CollapseOutlineNodeRow(5, true);
  for (int32_t row = 1; row <= 4; ++row) EXPECT_TRUE(book->GetRowHidden(row)) << row;
  // Expanding the outer node keeps the collapsed inner group hidden.
  book->CollapseOutlineNodeRow(4, true);
  book->CollapseOutlineNodeRow(5, false);
  EXPECT_FALSE(book->GetRowHidden(1));
  EXPECT_FALSE(book->GetRowHidden(4));
  EXPECT_TRUE(book->GetRowHidden(2));
  book->CollapseOutlineNodeRow(4, false);
  EXPECT_FALSE(book->GetRowHidden(2));
  EXPECT_FALSE(book->GetRowHidden(3));
}

TEST(XlsFileOutline, SubtotalRowsGetFormulasCaptionsAndLevels) {
  auto book = NewBook();
  const char16_t* groups[] = {u"x", u"x", u"y", u"y"};
  // Data starts in row 2, giving x=1, x=2, y=3, y=4 in rows 2 to 5.
  for (int32_t i = 0; i < 4; ++i) {
    book->SetCellValue(i + 2, 1, TCellValue::Create(UnicodeString(groups[i])), -1);
    book->SetCellValue(i + 2, 2, TCellValue::Create(double(i + 1)), -1);
  }
  // Groups by column 1 and sums column 2 (9 is SUM in Excel's SUBTOTAL). Total rows are inserted,
  // so rows below move down: x keeps rows 2 and 3 with its total in 4, y moves to 5 and 6 with its
  // total in 7, and the grand total lands in 8.
  book->Subtotal(TXlsCellRange::Create(2, 1, 5, 2), 1, 9, {2}, nullptr, u"Grand Total");
  int32_t xf = 0;
  struct TRow {
    int32_t Row;
    UnicodeString Caption, Formula;
  };
  // The grand total range B2:B7 includes the group total in B4. Excel's SUBTOTAL skips nested
  // SUBTOTAL cells, so the result is 1+2+3+4 = 10, with nothing counted twice.
  const TRow rows[] = {{4, u"x Total", u"=Subtotal(9, B2:B3)"},
                       {7, u"y Total", u"=Subtotal(9, B5:B6)"},
                       {8, u"Grand Total", u"=Subtotal(9, B2:B7)"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Row);
    // This call also fills xf with the caption cell's format index, which the bold check reads
    // next, so the order matters.
    EXPECT_EQ(book->GetCellValue(r.Row, 1, xf).AsString().Text(), r.Caption);
    EXPECT_TRUE(book->GetFormat(xf).Font.Style.Contains(TWbFontStyle::Bold));
    EXPECT_EQ(book->GetCellValue(r.Row, 2, xf).AsFormula().Text, r.Formula);
  }
  EXPECT_EQ(book->GetCellValue(5, 1, xf).AsString().Text(), u"y");
  for (int32_t row : {2, 3, 5, 6}) EXPECT_EQ(book->GetRowOutlineLevel(row), 2) << row;
  for (int32_t row : {4, 7}) EXPECT_EQ(book->GetRowOutlineLevel(row), 1) << row;
  EXPECT_EQ(book->GetRowOutlineLevel(8), 0);
}

TEST(XlsFileOutline, SubtotalStopsAtTheFirstEmptyGroupCell) {
  auto book = NewBook();
  const char16_t* groups[] = {u"a", u"a", nullptr, u"b"};
  for (int32_t i = 0; i < 4; ++i) {
    // Row 3 gets no group cell but still gets a number in column 2, so the row itself is not
    // empty.
    if (groups[i]) book->SetCellValue(i + 1, 1, TCellValue::Create(UnicodeString(groups[i])), -1);
    book->SetCellValue(i + 1, 2, TCellValue::Create(1.0), -1);
  }
  // The callback supplies the whole caption, so group "a" becomes "a!" with no " Total" added.
  book->Subtotal(TXlsCellRange::Null(), 1, 9, {2}, [](const TCellValue& v) { return v.AsString().Text() + u"!"; },
                 u"");
  int32_t xf = 0;
  EXPECT_EQ(book->GetCellValue(3, 1, xf).AsString().Text(), u"a!");
  EXPECT_EQ(book->GetCellValue(3, 2, xf).AsFormula().Text, u"=Subtotal(9, B1:B2)");
  // One inserted total row moves "b" from row 4 to row 5. Row 6 stays empty because grouping ended
  // at the gap and "b" gets no total.
  EXPECT_EQ(book->GetCellValue(5, 1, xf).AsString().Text(), u"b");
  EXPECT_TRUE(book->GetCellValue(6, 1, xf).IsEmpty());
}

TEST(XlsFileOutline, TextFormulasCannotBeSavedAsXls) {
  auto book = NewBook(1, TExcelFileFormat::v2003);
  book->SetCellValue(1, 1, TCellValue::Create(UnicodeString(u"x")), -1);
  book->SetCellValue(1, 2, TCellValue::Create(2.0), -1);
  book->Subtotal(TXlsCellRange::Create(1, 1, 1, 2), 1, 9, {2}, nullptr, u"");
  TMemoryStream stream;
  // The error comes on saving, not when the subtotal is inserted, and the book can still be saved
  // as xlsx afterwards. That save uses its own stream, so leftovers of the failed one cannot
  // satisfy the size check.
  ExpectRaised([&] { book->Save(stream, TFileFormats::ffXls); }, static_cast<int32_t>(XlsErr::xeFormulaNotSupported));
  TMemoryStream xlsx;
  book->Save(xlsx, TFileFormats::ffXlsx);
  EXPECT_GT(xlsx.GetSize(), 0);
}

TEST(XlsFileValidations, RulesAreFoundClearedAndChecked) {
  auto book = NewBook();
  TDataValidationInfo list;
  list.ValidationType = 3;
  list.FirstFormula = u"\"Yes,No\"";
  book->AddDataValidation(TXlsCellRange::Create(2, 2, 5, 3), list);
  TDataValidationInfo info;
  TXlsCellRange range;
  // Any cell inside the rule finds it, and range returns the full block it covers, not just the
  // cell asked for.
  book->GetDataValidation(4, 3, info, range);
  EXPECT_EQ(info, list);
  EXPECT_EQ(range.Top, 2);
  EXPECT_EQ(range.Right, 3);
  // Both outputs still hold the previous hit, so this shows that a miss resets them.
  book->GetDataValidation(1, 1, info, range);
  EXPECT_TRUE(range.IsNull());
  EXPECT_EQ(info, TDataValidationInfo());

  // The cleared strip is wider than the rule. Cutting row 3 out of rows 2 to 5 leaves one rule
  // with two ranges, row 2 and rows 4 to 5.
  book->ClearDataValidation(TXlsCellRange::Create(3, 1, 3, 10));
  book->GetDataValidation(3, 2, info, range);
  EXPECT_TRUE(range.IsNull());
  ASSERT_EQ(book->Get_DataValidationCount(), 1);
  const std::vector<TXlsCellRange> ranges = book->GetDataValidationRanges(1);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].Bottom, 2);
  EXPECT_EQ(ranges[1].Top, 4);

  TDataValidationInfo too_long;
  too_long.FirstFormula = UnicodeString(256, u'1');
  ExpectRaised([&] { book->AddDataValidation(TXlsCellRange::Create(1, 1, 1, 1), too_long); },
               static_cast<int32_t>(XlsErr::xeDvFormula1TooLong));
  // The first formula now sits exactly at the 255 character limit and passes, so the error must
  // come from the second.
  too_long.FirstFormula = UnicodeString(255, u'1');
  too_long.SecondFormula = UnicodeString(256, u'1');
  ExpectRaised([&] { book->AddDataValidation(TXlsCellRange::Create(1, 1, 1, 1), too_long); },
               static_cast<int32_t>(XlsErr::xeDvFormula2TooLong));
  // Index 2 is out of range because the two rejected rules above were not added. An empty list
  // reports a different error, checked below.
  ExpectRaised([&] { book->GetDataValidationInfo(2); }, static_cast<int32_t>(WbErr::feParamOutOfRange),
               {"DataValidationIndex"});
  book->ClearDataValidation();
  ExpectRaised([&] { book->GetDataValidationInfo(1); }, static_cast<int32_t>(WbErr::feParamEmptyList),
               {"DataValidationIndex"});
}

TEST(XlsFileHyperlinks, RangesGrowToMergedCornersAndKindsAreChecked) {
  auto book = NewBook();
  book->MergeCells(1, 1, 2, 3);
  book->MergeCells(5, 5, 6, 6);
  THyperLink link;
  link.Text = u"https://example.org/";
  struct TCase {
    TXlsCellRange Given, Covered;
  };
  // Only the two corners are looked up in merged areas. For (2,2)-(4,4), the top left corner lies
  // in the merge (1,1)-(2,3) and moves to (1,1), while (4,4) is not merged and stays.
  const TCase cases[] = {
      {TXlsCellRange::Create(1, 1, 1, 1), TXlsCellRange::Create(1, 1, 2, 3)},
      {TXlsCellRange::Create(2, 2, 4, 4), TXlsCellRange::Create(1, 1, 4, 4)},
      {TXlsCellRange::Create(4, 4, 5, 5), TXlsCellRange::Create(4, 4, 6, 6)},
      // A merged area in the middle does not widen the range.
      {TXlsCellRange::Create(4, 4, 7, 7), TXlsCellRange::Create(4, 4, 7, 7)},
  };
  for (const TCase& c : cases) {
    book->AddHyperLink(c.Given, link);
    // New links go to the end, so the count is also the index of the latest one. Four links exist
    // after the loop.
    const TXlsCellRange covered = book->GetHyperLinkCellRange(book->Get_HyperLinkCount());
    EXPECT_EQ(covered.Top, c.Covered.Top);
    EXPECT_EQ(covered.Left, c.Covered.Left);
    EXPECT_EQ(covered.Bottom, c.Covered.Bottom);
    EXPECT_EQ(covered.Right, c.Covered.Right);
  }
  THyperLink bad = link;
  bad.LinkType = static_cast<THyperLinkType>(7);
  ExpectRaised([&] { book->AddHyperLink(TXlsCellRange::Create(9, 1, 9, 1), bad); },
               static_cast<int32_t>(XlsErr::xeInvalidHyperlinkType));
  ExpectRaised([&] { book->SetHyperLink(1, bad); }, static_cast<int32_t>(XlsErr::xeInvalidHyperlinkType));
  link.Hint = u"Go there";
  book->SetHyperLink(2, link);
  EXPECT_EQ(book->GetHyperLink(2).Hint, u"Go there");
  // Later links move down by one, so the hint set on link 2 is now found at index 1, and index 4,
  // valid before, raises.
  book->DeleteHyperLink(1);
  EXPECT_EQ(book->Get_HyperLinkCount(), 3);
  EXPECT_EQ(book->GetHyperLink(1).Hint, u"Go there");
  ExpectRaised([&] { book->GetHyperLink(4); }, static_cast<int32_t>(WbErr::feParamOutOfRange), {"HyperLinkIndex"});
}

}  // namespace
}  // namespace vl::xls::xlsfile_outline_test
