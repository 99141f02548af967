/*
 * Checks the table model on small tables built by hand: columns found from cell edges, spans,
 * alignment, margins, borders, appending, cloning and the placing of groups in cells. Most tests
 * start from GridTable, which turns lists of x and y edges into rows and cells and then sets up
 * the columns. Cells take over the items put into them, so words are cloned and released into
 * them. GetCell takes the column first and the row second.
 */
#include "graphic/TableRegion.h"

#include <gtest/gtest.h>

#include "graphic/GroupRegions.h"
#include "graphic/TextRegionTestSupport.h"

namespace vl {

namespace {

// Rows at the given tops with cells between neighbouring x edges.
std::unique_ptr<TTableElement> GridTable(const std::vector<float>& xs, const std::vector<float>& ys) {
  auto table = std::make_unique<TTableElement>();
  // Neighbouring edges bound one row or cell: x edges 0, 50, 100 and y edges 0, 20, 40 give two
  // rows of two cells, each 50 by 20. Fewer than two edges give none.
  for (size_t r = 0; r + 1 < ys.size(); ++r) {
    TTableRow* row = table->AddRow();
    row->FRowTop = ys[r];
    row->FRowHeight = ys[r + 1] - ys[r];
    for (size_t c = 0; c + 1 < xs.size(); ++c) {
      TTableCell* cell = row->AddCell();
      cell->FCellLeft = xs[c];
      cell->FCellWidth = xs[c + 1] - xs[c];
    }
  }
  // The columns come from the cells' edges, so this has to follow the filling of all rows.
  table->FColumns->Initialize();
  return table;
}

}  // namespace

// The widths grow with the index, 1000 for the first cell and 3000 for the third, and an index
// past the end throws.
TEST(TableModel, NewRowCellsAreThousandsWide) {
  TTableElement table;
  TTableRow* row = table.AddRow(nullptr, 3);
  ASSERT_EQ(row->GetCellCount(), 3);
  EXPECT_EQ(row->GetCell(0)->FCellWidth, 1000.0f);
  EXPECT_EQ(row->GetCell(1)->FCellWidth, 2000.0f);
  EXPECT_EQ(row->GetCell(2)->FCellWidth, 3000.0f);
  EXPECT_EQ(row->GetCell(2)->FCellIndex, 2);
  EXPECT_THROW(row->GetCell(3), std::out_of_range);
}

// A word from 30 to 70 leaves 30 on both sides and is centred; one from 1 to 99 leaves just 1 on
// each side and counts as justified. For the left-aligned words a gap of 0.5 is raised to the
// minimum of 1, while a gap of 10 is kept.
TEST(TableModel, SingleLineAlignmentAndMinimumMargin) {
  struct Case {
    const char* name;
    double left, width;
    THorizontalAlign align;
    float marginLeft;
  };
  // The cell runs from 0 to 100.
  for (const Case& c : {Case{"centred", 30, 40, THorizontalAlign::haCenter, 1},
                        Case{"fills the cell", 1, 98, THorizontalAlign::haJustify, 1},
                        Case{"left", 0.5, 30, THorizontalAlign::haLeft, 1},
                        Case{"left at 10", 10, 30, THorizontalAlign::haLeft, 10}}) {
    test::TTextMaker maker;
    auto table = GridTable({0, 100}, {0, 20});
    TTableCell* cell = table->GetCell(0, 0);
    cell->AddGraphic(maker.Word(u"word", c.left, c.width, 14, 1)->Clone().release());
    // The texts are joined first, as the alignment is judged on the cell's content, and the
    // margins are normalised last.
    table->ConcatCellTexts(0, 1);
    table->SetAlignment();
    table->NormalizeMargin();
    EXPECT_EQ(cell->FAlignment.HorzAlign, c.align) << c.name;
    // For the other alignments the left margin is not checked, so the value in their rows has no
    // effect.
    if (c.align == THorizontalAlign::haLeft) {
      EXPECT_FLOAT_EQ(cell->FMargin.Left, c.marginLeft) << c.name;
    }
    EXPECT_EQ(cell->FContent->GetAsText(), u"word") << c.name;
  }
}

TEST(TableModel, ContentInOneHalfOfTheRowAlignsVertically) {
  // The row runs from 0 to 40, so its middle is at 20: text on baseline 8 lies in the upper half
  // and text on 38 in the lower.
  for (const auto& [baseLine, align] : {std::pair{8.0, TVerticalAlign::vaTop}, std::pair{38.0, TVerticalAlign::vaBottom}}) {
    test::TTextMaker maker;
    auto table = GridTable({0, 100}, {0, 40});
    TTableCell* cell = table->GetCell(0, 0);
    cell->AddGraphic(maker.Word(u"a", 0, 30, baseLine, 1, 8)->Clone().release());
    cell->AddGraphic(maker.Word(u"b", 0, 20, baseLine - 0.0, 2, 8)->Clone().release());
    table->ConcatCellTexts(0, 1);
    cell->SetAlignment();
    EXPECT_EQ(cell->FAlignment.VertAlign, align) << baseLine;
  }
}

TEST(TableModel, ColumnsFromDistinctEdgesAndSpans) {
  struct Case {
    std::vector<float> edges;
    int32_t columns;
  };
  // Edges 0.05 apart count as one and give a single column; edges 0.1 apart stay distinct and give
  // two.
  for (const Case& c : {Case{{10.0f, 10.05f, 20}, 1}, Case{{10.0f, 10.1f, 20}, 2}}) {
    TTableElement table;
    TTableRow* row = table.AddRow();
    for (size_t i = 0; i + 1 < c.edges.size(); ++i) {
      TTableCell* cell = row->AddCell();
      cell->FCellLeft = c.edges[i];
      // Each cell reaches to the last edge, so the cells differ in their left edges only.
      cell->FCellWidth = c.edges.back() - c.edges[i];
    }
    table.FColumns->Initialize();
    EXPECT_EQ(table.FColumns->GetCount(), c.columns) << c.edges[1];
  }
  // The wide cell ends at 30.4, just past the edge at 30, and still spans three columns and not
  // four. Its row is added after GridTable has set up the columns, and they are not set up again
  // here.
  auto table = GridTable({0, 10, 20, 30, 40}, {0, 10});
  TTableRow* wide = table->AddRow();
  TTableCell* cell = wide->AddCell();
  cell->FCellLeft = 0;
  cell->FCellWidth = 30.4f;
  EXPECT_EQ(cell->GetColSpan(), 3);
  EXPECT_EQ(table->GetCell(1, 0)->GetColIndex(), 1);
}

TEST(TableModel, BoundsAndEmptyZOrders) {
  auto table = GridTable({0, 50, 100}, {0, 20, 40});
  const TPdfRect r = table->GetDimRect();
  EXPECT_DOUBLE_EQ(r.Left, 0);
  EXPECT_DOUBLE_EQ(r.Top, 0);
  EXPECT_DOUBLE_EQ(r.Right, 100);
  EXPECT_DOUBLE_EQ(r.Bottom, 40);
  EXPECT_EQ(table->FColumns->GetCount(), 2);
  // Without content the lowest z-order is the largest int32_t and the highest is -1, so the
  // z-order of a first item, from 0 up, replaces both in a minimum or maximum.
  EXPECT_EQ(table->GetZOrder(), 2147483647);
  EXPECT_EQ(table->GetMaxZOrder(), -1);
  TTableElement empty;
  EXPECT_TRUE(IsZeroRect(empty.GetDimRect()));
  empty.NormalizeMargin();
  EXPECT_EQ(empty.FMargin.Left, 1.0f);
  EXPECT_EQ(empty.FMargin.Right, 0.0f);
}

TEST(TableModel, AppendedColumnsSnapToTheTableAbove) {
  struct Case {
    float boundary;
    float expectedLeft;
  };
  // A boundary at 51 is moved to the 50 of the table above, while one at 50.4 stays where it is.
  // Both cells at the boundary must agree, and the right cell must still end at 100, so its width
  // changes with its left edge.
  for (const Case c : {Case{51, 50}, Case{50.4f, 50.4f}}) {
    auto table = GridTable({0, 50, 100}, {0, 20});
    auto other = GridTable({0, c.boundary, 100}, {0, 20});
    other->GetCell(0, 0)->FContent->Add(std::make_unique<TPdfText>().release());
    table->AppendTable(*other);
    ASSERT_EQ(table->FRows->GetCount(), 2);
    EXPECT_FLOAT_EQ(table->GetCell(1, 1)->FCellLeft, c.expectedLeft) << c.boundary;
    EXPECT_FLOAT_EQ(table->GetCell(0, 1)->FCellLeft + table->GetCell(0, 1)->FCellWidth, c.expectedLeft) << c.boundary;
    EXPECT_FLOAT_EQ(table->GetCell(1, 1)->FCellLeft + table->GetCell(1, 1)->FCellWidth, 100) << c.boundary;
    EXPECT_EQ(table->FRows->GetRow(1)->FRowIndex, 0);  // keeps its index from the other table
    // The appended table still has its item, so appending copies the content and does not take it
    // away.
    EXPECT_EQ(other->GetCell(0, 0)->FContent->GetCount(), 1);
  }
  auto table = GridTable({0, 50, 100}, {0, 20});
  // The last column ends at 98, 2 short of the table above. It is widened to end at 100, which
  // makes its width 50 instead of 48.
  auto narrower = GridTable({0, 50, 98}, {0, 20});
  table->AppendTable(*narrower);
  EXPECT_FLOAT_EQ(table->GetCell(1, 1)->FCellWidth, 50);
}

TEST(TableModel, CloneSurvivesItsSource) {
  test::TTextMaker maker;
  auto table = GridTable({0, 50, 100}, {0, 20});
  table->GetCell(1, 0)->AddGraphic(maker.Word(u"kept", 55, 30, 15, 7)->Clone().release());
  table->GetCell(0, 0)->FBackgroundColor = 0x00FF00;
  std::unique_ptr<TCustomGraphic> copy = table->Clone();
  // The source is destroyed before the checks, so a clone that shared its rows or words would be
  // left with dangling pointers.
  table.reset();
  auto& clone = static_cast<TTableElement&>(*copy);
  ASSERT_EQ(clone.GetCell(1, 0)->FContent->GetCount(), 1);
  EXPECT_EQ(clone.GetCell(1, 0)->FContent->GetAsText(), u"kept");
  EXPECT_EQ(clone.GetCell(0, 0)->FBackgroundColor, 0x00FF00u);
  // The table's z-order is that of its only word.
  EXPECT_EQ(clone.GetZOrder(), 7);
}

TEST(TableModel, BorderNormalisationNeedsExactEquality) {
  auto table = GridTable({0, 50, 100}, {0, 20, 40});
  for (int32_t r = 0; r < 2; ++r) {
    TCellBorder& left = table->GetCell(0, r)->GetCellBorder(TBorderAnchor::baLeft);
    left.FStyle = TTableBorderStyle::tbsSingle;
    left.FWidth = 1;
    left.FColor = 0;
    // The two left borders differ in opacity alone. That is enough to keep the table border at
    // none, while each row can still take over the border of its cells.
    left.FOpacity = r == 0 ? 1.0f : 0.5f;
  }
  table->NormalizeBorders();
  EXPECT_EQ(table->GetTableBorder(TBorderAnchor::baLeft).FStyle, TTableBorderStyle::tbsNone);
  EXPECT_EQ(table->FRows->GetRow(1)->GetRowBorder(TBorderAnchor::baLeft).FOpacity, 0.5f);
  EXPECT_TRUE(table->GetCell(0, 1)->IsBorderedOverRow(TBorderAnchor::baLeft));
}

TEST(TableModel, PlaceholderInACellIsReplacedByItsGroup) {
  // Holds the plain items for the whole test. Through unique_ptr their addresses stay the same
  // when the vector grows.
  std::vector<std::unique_ptr<test::TTestItem>> items;
  auto item = [&items](int32_t z) {
    items.push_back(std::make_unique<test::TTestItem>(TPdfRect{0, 0, 10, 10}, z));
    return items.back().get();
  };
  TCustomGraphicRegionList list;
  auto* group = new TPdfSegmentGroupRegion();
  group->SetGroupZOrder(3);
  group->SetGroupMaxZOrder(5);
  group->Add(item(3));
  list.Add(group);
  auto table = GridTable({0, 100}, {0, 20});
  TCellContent& content = *table->GetCell(0, 0)->FContent;
  content.FFreeObjects = false;  // the test keeps the plain items
  content.Add(item(7));
  auto* placeholder = new TPdfSegmentGroupRegion();
  placeholder->SetGroupZOrder(3);
  placeholder->SetGroupMaxZOrder(5);
  content.Add(placeholder);
  content.Add(item(1));
  auto* region = new TCustomGraphicRegion();  // the table builder's region holds its tables
  // The table changes owner but is not destroyed, so the content reference taken above stays
  // valid.
  region->Add(table.release());
  list.Add(region);
  // The content was filled in the order 7, placeholder, 1. Afterwards it starts with item 1,
  // followed by the real group in place of the placeholder, so it is in z-order. The group has
  // left the outer list, where only the table's region remains.
  list.ShiftRegionsToParent(1);
  ASSERT_EQ(content.GetCount(), 3);
  EXPECT_EQ(content.GetList(1), group);
  EXPECT_EQ(content.GetList(0)->GetZOrder(), 1);
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace vl
