/*
 * Checks how the region builder turns the items of a page segment into tables with rows, columns,
 * cells, texts and borders. Two fixtures draw items on a test page and add them to a segment, one
 * with structure elements that tell the cells, one with ruling paths; Build() then creates the
 * builder, initializes it and runs it, and the results are read from the page's region list.
 * Drawing therefore comes before Build(). The last tests skip the page items or the segment and
 * call TPdfTableRegionBuilder directly, on lines laid out by hand or on single texts.
 */
#include "analysis/TableRegionBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.PageStructTree.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"
#include "graphic/TableRegion.h"

namespace vl {

namespace {

// Walks down the region tree and appends to AFound without clearing it. A region of the wanted
// type is taken but not entered, so a table inside a table is not counted; regions of other types
// are searched, as tables can lie inside the region of their segment.
void TableTestCollect(TCustomGraphicList& AList, TRegionType AType, std::vector<TCustomGraphicRegion*>& AFound) {
  for (TCustomGraphic* item : AList.FList) {
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    auto* region = static_cast<TCustomGraphicRegion*>(item);
    if (region->FRegionType == AType)
      AFound.push_back(region);
    else
      TableTestCollect(*region, AType, AFound);
  }
}

}  // namespace

// A tagged table segment: texts drawn in marked contents, cells tagged with their ids.
class TaggedTableBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    Page.Page.FOutputTypes = TOutputTypes{TOutputType::otText, TOutputType::otTable, TOutputType::otGroup};
    Page.Page.FStructureAnalyze = TStructureAnalyze::saTaggedPdf;
    // The table element hangs below the page's structure tree, which owns it. The segment only
    // points to it, and that pointer is the link from the segment to the rows and cells that the
    // tests add.
    Table = Element(Page.Page.FPageStructTree.get(), TStructElementType::setTable, -1);
    Segment.FStructElement = Table;
  }

  TPdfText* Text(const std::u16string& text, int32_t id, double left, double baseLine, double width = -1) {
    TPdfText* item = Page.Text(text, left, baseLine, Z++, 10, width);
    // The text only points to its marked content, so Contents keeps it alive. The vector holds
    // pointers, so a content stays at its address when the vector grows.
    Contents.push_back(std::make_unique<TMarkedContent>(nullptr, TMarkedContentType::mcSequence));
    // For id 5 this gives "/MCID 5" and a line end. The number has to equal the FMarkedContentID
    // of an element for the text to land in that cell.
    Contents.back()->Properties = u"/MCID " + BytesToWide(std::to_string(id)) + u"\n";
    item->FMarkedContent = Contents.back().get();
    Segment.Add(item);
    return item;
  }

  TPageStructElement* Element(TCustomPageStructElement* parent, TStructElementType type, int32_t id = -1) {
    auto element = std::make_unique<TPageStructElement>(parent);
    element->FStructureType = type;
    element->FMarkedContentID = id;
    // The pointer is taken before the move, after which the local variable is empty. The parent
    // owns the element from then on, and the result stays valid as long as the parent keeps it.
    TPageStructElement* result = element.get();
    parent->Add(std::move(element));
    return result;
  }

  void Build() {
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(TOutputType::otTable, Page.Page);
    builder->Initialize(Segment, {}, false);
    builder->Execute();
  }

  std::vector<TCustomGraphicRegion*> Found(TRegionType AType) {
    std::vector<TCustomGraphicRegion*> found;
    TableTestCollect(*Page.Objects().FRegionList, AType, found);
    return found;
  }

  test::TAnalysisPage Page;
  TPdfTaggedSegment Segment;
  TPageStructElement* Table = nullptr;
  std::vector<std::unique_ptr<TMarkedContent>> Contents;
  int32_t Z = 0;
};

// The rows of a header or body group stay rows; a group of cells without rows is one row, and cells
// of a row that start at one place are one cell.
TEST_F(TaggedTableBuilding, RowGroupsKeepTheirRowsAndEmptyCellsDoNotCount) {
  TPageStructElement* head = Element(Table, TStructElementType::setTableHeaderRowGroup);
  TPageStructElement* headRow = Element(head, TStructElementType::setTableRow);
  Element(headRow, TStructElementType::setTableHeaderCell, 0);
  Element(headRow, TStructElementType::setTableHeaderCell, 1);
  TPageStructElement* body = Element(Table, TStructElementType::setTableBodyRowGroup);
  for (int32_t r = 0; r < 2; ++r) {
    TPageStructElement* row = Element(body, TStructElementType::setTableRow);
    // The rows take the ids 2 and 3, then 4 and 5, following on from 0 and 1 in the header.
    Element(row, TStructElementType::setTableDataCell, 2 + 2 * r);
    Element(row, TStructElementType::setTableDataCell, 3 + 2 * r);
  }
  TPageStructElement* plainRow = Element(Table, TStructElementType::setTableRow);
  TPageStructElement* wrapper = Element(plainRow, TStructElementType::setTableDataCell);
  Element(wrapper, TStructElementType::setParagraph, 6);  // content through a child element
  Element(plainRow, TStructElementType::setTableDataCell, 9);  // nothing drawn with this id
  TPageStructElement* foot = Element(Table, TStructElementType::setTableFooterRowGroup);
  // These cells have no row between them and the group, so they form one row. The contents of 8
  // and 10 start at 200 and 200.05, close enough to be one cell.
  for (int32_t id : {7, 8, 10}) Element(foot, TStructElementType::setTableDataCell, id);
  Text(u"Name", 0, 50, 100);
  Text(u"Value", 1, 200, 100);
  Text(u"alpha", 2, 50, 120);
  Text(u"1", 3, 200, 120);
  Text(u"beta", 4, 50, 140);
  Text(u"2", 5, 200, 140);
  Text(u"total", 6, 50, 160);
  Text(u"sum", 7, 50, 180);
  Text(u"3", 8, 200, 180);
  Text(u"net", 10, 200.05, 192);
  Build();
  const std::vector<TCustomGraphicRegion*> tables = Found(TRegionType::rtTable);
  ASSERT_EQ(tables.size(), 1u);
  auto& table = static_cast<TTableElement&>(*tables[0]);
  // The five rows are the header row, two body rows, the plain row and the footer group as a
  // single row.
  ASSERT_EQ(table.FRows->GetCount(), 5);
  for (int32_t r : {0, 1, 2, 4}) EXPECT_EQ(table.FRows->GetRow(r)->GetCellCount(), 2) << r;
  // The cell with id 9 has no content on the page and is left out, so only the one with "total"
  // remains.
  EXPECT_EQ(table.FRows->GetRow(3)->GetCellCount(), 1);
  // GetCell takes the column first and the row second, both from 0.
  EXPECT_EQ(table.GetCell(1, 0)->FContent->GetAsText(), u"Value");
  EXPECT_EQ(table.GetCell(1, 2)->FContent->GetAsText(), u"2");
  EXPECT_EQ(table.GetCell(0, 3)->FContent->GetAsText(), u"total");
  EXPECT_EQ(table.GetCell(1, 4)->FContent->GetAsText(), u"3\nnet");
  // The first cell starts at the table's left edge, the next ones where their content starts.
  EXPECT_FLOAT_EQ(table.GetCell(1, 0)->FCellLeft, static_cast<float>(200));
  // Row 1 holds the texts with baseline 120; their top lies 7.5 above it, at 112.5.
  EXPECT_FLOAT_EQ(table.FRows->GetRow(1)->FRowTop, static_cast<float>(120 - 7.5));
  // The left edges 50 and 200 make two columns; the 200.05 of "net" does not open a third.
  EXPECT_EQ(table.FColumns->GetCount(), 2);
  for (TCustomGraphic* item : Segment.FList) EXPECT_TRUE(item->FRegionAssigned);
}

TEST_F(TaggedTableBuilding, DiscardedTableLeavesItsWordsToTheText) {
  TPageStructElement* row = Element(Table, TStructElementType::setTableRow);
  Element(row, TStructElementType::setTableDataCell, 0);
  Text(u"lonely", 0, 50, 100, 0);  // no width: the table gets no column
  Build();
  EXPECT_TRUE(Found(TRegionType::rtTable).empty());
  // The word must not be lost with the table: the same Build() has to place it in a text block.
  const std::vector<TCustomGraphicRegion*> blocks = Found(TRegionType::rtTextBlock);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(static_cast<TPdfTextBlockRegion*>(blocks[0])->GetAsText(), u"lonely");
}

// An untagged table segment: ruling paths and words, the words also drawn as the page's characters.
class UntaggedTableBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    Page.Page.FOutputTypes = TOutputTypes{TOutputType::otText, TOutputType::otTable, TOutputType::otGroup};
  }

  TPdfText* Text(const std::u16string& text, double left, double baseLine) {
    TPdfText* item = Page.Text(text, left, baseLine, Z++, 10);
    // The character list gets a clone of its own, released to it, while the segment refers to the
    // page's item. The two are separate objects.
    Page.Objects().FCharList->Add(item->Clone().release());
    Segment.Add(item);
    return item;
  }
  template <typename T>
  T* Add(T* item) {
    // Drawing on the page does not put an item into the segment, so what the builder is to see has
    // to pass through here. The pointer comes back with its own type for further use.
    Segment.Add(item);
    return item;
  }
  // Rules of width 1 at the given x and y positions, drawn around the whole grid.
  void Grid(const std::vector<double>& xs, const std::vector<double>& ys) {
    // Both lists need at least one value and have to be in ascending order, since their first and
    // last values are the ends of the crossing rules.
    for (double y : ys) Add(Page.Line(xs.front(), y, xs.back(), y, Z++));
    for (double x : xs) Add(Page.Line(x, ys.front(), x, ys.back(), Z++));
  }
  // A grid of two columns (50, 150, 250) and two rows (100, 130, 160) with a word in each cell.
  void TwoByTwo(double top = 100, double dx = 0) {
    Grid({50 + dx, 150 + dx, 250 + dx}, {top, top + 30, top + 60});
    // The letter tells the column and the digit the row: with the defaults, c = 1 and r = 0 write
    // "b1" at x 160 on baseline 120, which is 10 right of the rule at 150 and 20 below the one at
    // 100.
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c)
        Text(std::u16string(1, char16_t(u'a' + c)) + char16_t(u'1' + r), 60 + dx + 100 * c, top + 20 + 30 * r);
  }

  void Build(TPdfOutputFormat format = TPdfOutputFormat::ofWord) {
    // The format is set on the page before the builder is created from that page. It decides what
    // comes out: the tests below expect a table for Word and Excel and a group for PDF.
    Page.Page.SetOutputFormat(format);
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(TOutputType::otTable, Page.Page);
    builder->Initialize(Segment, {}, false);
    builder->Execute();
  }

  std::vector<TTableElement*> Tables() {
    std::vector<TCustomGraphicRegion*> found;
    TableTestCollect(*Page.Objects().FRegionList, TRegionType::rtTable, found);
    std::vector<TTableElement*> tables;
    for (TCustomGraphicRegion* r : found) tables.push_back(static_cast<TTableElement*>(r));
    return tables;
  }

  test::TAnalysisPage Page;
  TPdfUntaggedSegment Segment;
  int32_t Z = 0;
};

TEST_F(UntaggedTableBuilding, RuledGridBecomesTableWithBordersAndCellTexts) {
  TwoByTwo();
  Add(Page.Rect({200, 105, 202, 107}, Z++));  // a speck inside a cell
  Build();
  const std::vector<TTableElement*> tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  TTableElement& t = *tables[0];
  // Three rules in each direction bound two rows and two columns; the speck of 2 by 2 adds none.
  ASSERT_EQ(t.FRows->GetCount(), 2);
  ASSERT_EQ(t.FColumns->GetCount(), 2);
  EXPECT_EQ(t.GetCell(0, 0)->FContent->GetAsText(), u"a1");
  EXPECT_EQ(t.GetCell(1, 1)->FContent->GetAsText(), u"b2");
  // An outer rule gives its full width, an inner one half to each neighbour.
  EXPECT_FLOAT_EQ(t.GetCell(0, 0)->GetCellBorder(TBorderAnchor::baLeft).FWidth, 1.0f);
  EXPECT_FLOAT_EQ(t.GetCell(0, 0)->GetCellBorder(TBorderAnchor::baRight).FWidth, 0.5f);
  EXPECT_FLOAT_EQ(t.GetCell(1, 0)->GetCellBorder(TBorderAnchor::baLeft).FWidth, 0.5f);
  EXPECT_FLOAT_EQ(t.GetCell(0, 0)->GetCellBorder(TBorderAnchor::baBottom).FWidth, 0.5f);
  // With the Word format the outer border is also found on the table itself, which is not so for
  // Excel.
  EXPECT_EQ(t.GetTableBorder(TBorderAnchor::baTop).FStyle, TTableBorderStyle::tbsSingle);
  // The rules and the speck are consumed; no cell holds a path.
  for (auto& row : t.FRowList)
    for (auto& cell : row->FCellList)
      for (TCustomGraphic* item : cell->FContent->FList) EXPECT_NE(item->FGraphicType, TGraphicType::gtPath);
}

TEST_F(UntaggedTableBuilding, ThinFillIsABorderAndAThickOneABackground) {
  // The strokes give only the outer columns at 50 and 250. The middle one has to come from the
  // filled bar, 2 wide, or there would be one column instead of two.
  Grid({50, 250}, {100, 130, 160});
  Add(Page.Rect({149, 100, 151, 160}, Z++, TPathType::ptFill, 0x0000FF));  // the middle rule, filled
  Add(Page.Rect({151, 131, 249, 159}, Z++, TPathType::ptFill, 0x00FF00));  // fills the lower right cell
  for (int32_t r = 0; r < 2; ++r) {
    Text(u"left", 60, 120 + 30 * r);
    Text(u"right", 160, 120 + 30 * r);
  }
  Build();
  const std::vector<TTableElement*> tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  TTableElement& t = *tables[0];
  ASSERT_EQ(t.FColumns->GetCount(), 2);
  EXPECT_EQ(t.GetCell(0, 0)->GetCellBorder(TBorderAnchor::baRight).FColor, 0x0000FFu);
  // The bar lies between two cells, so its colour has to appear on the right border of one and on
  // the left border of the other.
  EXPECT_EQ(t.GetCell(1, 0)->GetCellBorder(TBorderAnchor::baLeft).FColor, 0x0000FFu);
  TTableCell& filled = *t.GetCell(1, 1);
  EXPECT_EQ(filled.FBackgroundColor, 0x00FF00u);
  // The green fill starts at 131, below the rule at 130, so the cell above it keeps no background.
  EXPECT_EQ(t.GetCell(1, 0)->FBackgroundColor, TableNoColor);
  // The fill ends at 159, just before the rule at 160. Its colour belongs to the background and
  // must not be taken over by the bottom border.
  EXPECT_NE(filled.GetCellBorder(TBorderAnchor::baBottom).FColor, 0x00FF00u);
}

TEST_F(UntaggedTableBuilding, TooFewLinesGiveNoTable) {
  Grid({50, 250}, {100, 130, 160});  // three row lines but one column
  Text(u"one", 60, 120);
  Text(u"two", 60, 150);
  Build();
  EXPECT_TRUE(Tables().empty());
  // Without a table the two words still have to come out, as text blocks.
  std::vector<TCustomGraphicRegion*> blocks;
  TableTestCollect(*Page.Objects().FRegionList, TRegionType::rtTextBlock, blocks);
  EXPECT_FALSE(blocks.empty());
}

TEST_F(UntaggedTableBuilding, ItemsOutsideTheGridOrACurveAcrossARowPreventTheTable) {
  TwoByTwo();
  // The images stand at x 400 to 420, well to the right of the grid's edge at 250, and go down to
  // y 450. There are 12 of them against the 6 rules and 4 words of the grid, and the area is then
  // no table.
  for (int32_t i = 0; i < 12; ++i) Add(Page.Image({400, 100 + 30.0 * i, 420, 120 + 30.0 * i}, Z++));
  Build();
  EXPECT_TRUE(Tables().empty());
}

TEST_F(UntaggedTableBuilding, CurveCrossingAnInnerRowPreventsTheTable) {
  TwoByTwo();
  // The curve runs from y 110 to 150 and so crosses the inner rule at 130, while in x it stays
  // within the first column, 70 to 130.
  Add(Page.Shape({test::BezierShape({70, 110}, {90, 120}, {110, 140}, {130, 150})}, Z++));
  Build();
  EXPECT_TRUE(Tables().empty());
}

TEST_F(UntaggedTableBuilding, UnbridgedBandEndsOneTableAndStartsTheNext) {
  // The first grid ends at 160 and the second starts at 200; no column rule crosses the 40 units
  // between them.
  TwoByTwo(100);
  TwoByTwo(200, 15);  // rules at one position would join across the gap
  Build();
  const std::vector<TTableElement*> tables = Tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->FRows->GetCount(), 2);
  EXPECT_EQ(tables[1]->FRows->GetCount(), 2);
  std::u16string second;
  for (auto& cell : tables[1]->FRowList[0]->FCellList) second += cell->FContent->GetAsText();
  // The second table starts afresh with its own first row: its texts are a1 and b1 again, not a
  // continuation of the first table.
  EXPECT_EQ(second, u"a1b1");
  EXPECT_EQ(Page.Objects().FRegionList->GetCount(), 1);  // both in the segment's region
}

TEST_F(UntaggedTableBuilding, ExcelOutputKeepsBordersOnTheCells) {
  TwoByTwo();
  Build(TPdfOutputFormat::ofExcel);
  const std::vector<TTableElement*> tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  // For Excel the table itself has no border; the same outer rule is found on the top border of
  // the cell instead.
  EXPECT_EQ(tables[0]->GetTableBorder(TBorderAnchor::baTop).FStyle, TTableBorderStyle::tbsNone);
  EXPECT_EQ(tables[0]->GetCell(0, 0)->GetCellBorder(TBorderAnchor::baTop).FStyle, TTableBorderStyle::tbsSingle);
}

TEST_F(UntaggedTableBuilding, PdfOutputGathersTheAreaIntoATableGroup) {
  TwoByTwo();
  Build(TPdfOutputFormat::ofPdf);
  EXPECT_TRUE(Tables().empty());
  TPdfGroupList& groups = *Page.Objects().FGroupList;
  ASSERT_EQ(groups.GetCount(), 1);
  EXPECT_EQ(groups.GetList(0)->FGroupType, TPdfGroupType::grtTable);
  std::vector<TCustomGraphicRegion*> found;
  TableTestCollect(*Page.Objects().FRegionList, TRegionType::rtGroup, found);
  bool filled = false;
  // One group region with content is enough. If no group region was found, the flag stays false
  // and the check fails as well.
  for (TCustomGraphicRegion* region : found) filled = filled || region->GetCount() > 0;
  EXPECT_TRUE(filled);
}

// Row lines at 0, 20, 40 and 60 across 0..100, and column lines at 0 and 100 down to AColumnsTo.
void TableRowsGrid(TPdfTableRegionBuilder& ABuilder, float AColumnsTo) {
  for (float y : {0.0f, 20.0f, 40.0f, 60.0f})
    ABuilder.FRowLines.push_back(TTableLine{y, y, -1, -1, 0, 100, TBorderSide::bsTop, TTableLineSource::tsStroke, 1});
  for (float x : {0.0f, 100.0f})
    ABuilder.FColLines.push_back(
        TTableLine{x, x, -1, -1, 0, AColumnsTo, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  // A line's size is its distance to the next line, so this needs the complete list in order and
  // has to run before CreateTable.
  TPdfTableRegionBuilder::CalcVirtualPositions(ABuilder.FRowLines);
  TPdfTableRegionBuilder::CalcVirtualPositions(ABuilder.FColLines);
}

TEST(TableRows, ItemInTheLastFifthOfARowReachingBeyondGoesToTheNext) {
  test::TAnalysisPage page;
  TPdfTableRegionBuilder builder(page.Page);
  TableRowsGrid(builder, 60);
  int32_t stop = 0;
  ASSERT_TRUE(builder.CreateTable(stop));
  // The stop value is the index of the row line where the table ends: 3 is the last of the four
  // lines, at 60.
  EXPECT_EQ(stop, 3);
  // The rows are 20 high, so the last fifth of row 1 runs from 36 to 40. A top at 37 lies in it
  // and the bottom at 45 passes 40, so the item goes to row 2. With a top at 30 it stays in row 1
  // although it reaches just as far.
  EXPECT_EQ(builder.QuickFindTableRow({10, 37, 50, 45}), 2);
  EXPECT_EQ(builder.QuickFindTableRow({10, 30, 50, 45}), 1);
  EXPECT_EQ(builder.QuickFindTableRow({10, 25, 50, 35}), 1);
  EXPECT_EQ(builder.QuickFindTableRow({10, -5, 50, 10}), -1);  // above the table
  // Through the index of the row lines the answers stay the same.
  builder.FRowIndex.Build(builder.FRowLines);
  EXPECT_EQ(builder.QuickFindTableRow({10, 37, 50, 45}), 2);
  EXPECT_EQ(builder.QuickFindTableRow({10, 30, 50, 45}), 1);
  EXPECT_EQ(builder.QuickFindTableRow({10, -5, 50, 10}), -1);
}

TEST(TableRows, LineIndexFindsTheFirstLineAtAPositionAndWalksLinesItWasNotBuiltFrom) {
  TTableLines lines;
  for (float y : {0.0f, 20.0f, 20.0f, 40.0f})
    lines.push_back(TTableLine{y, y, -1, -1, 0, 100, TBorderSide::bsTop, TTableLineSource::tsStroke, 1});
  TPdfTableRegionBuilder::CalcVirtualPositions(lines);  // the first line at 20 gets size 0, the second 20
  TTableLineIndex index;
  index.Build(lines);
  // Two lines share position 20. Without a size the first of them, index 1, is found; with size 20
  // it is the second, index 2. A position without a line gives -1.
  EXPECT_EQ(index.Find(lines, 20), 1);
  const float size = 20;
  EXPECT_EQ(index.Find(lines, 20, &size), 2);
  EXPECT_EQ(index.Find(lines, 30), -1);
  // Lines of another count are walked, not looked up.
  lines.erase(lines.begin());
  EXPECT_EQ(index.Find(lines, 20), 0);
  EXPECT_EQ(index.Find(lines, 0), -1);
}

TEST(TableRows, BandWithoutColumnsEndsTheTableAndOneRowIsNoTable) {
  test::TAnalysisPage page;
  TPdfTableRegionBuilder builder(page.Page);
  TableRowsGrid(builder, 40);
  int32_t stop = 0;
  ASSERT_TRUE(builder.CreateTable(stop));
  EXPECT_EQ(stop, 2);
  EXPECT_EQ(builder.FTable->FRows->GetCount(), 2);
  // Now only the band from 0 to 20 has columns. One row is not enough, so the call answers false,
  // and the table of the first call is no longer in FTable either.
  builder.FColLines[0].ValueTo = builder.FColLines[1].ValueTo = 20;
  EXPECT_FALSE(builder.CreateTable(stop));
  EXPECT_EQ(builder.FTable, nullptr);
}

TEST(TableTexts, CharactersCountInsideByOneCharacterWidthAndEmptyTextsNever) {
  test::TAnalysisPage page;
  const TPdfRect segment{100, 50, 200, 150};
  TPdfText* inside = page.Text(u"ab", 95, 100, 0, 10, 20);  // 5 of 10 units a character outside
  // Starting at 85, the text has 15 units outside the left edge at 100, more than the 10 of one
  // character, so it does not count as inside.
  TPdfText* outside = page.Text(u"ab", 85, 100, 1, 10, 20);
  // This one lies fully inside the rectangle and is refused only because it has no characters.
  TPdfText* empty = page.Text(u"", 120, 100, 2, 10, 20);
  EXPECT_TRUE(TPdfTableRegionBuilder::TextInRect(inside, segment));
  EXPECT_FALSE(TPdfTableRegionBuilder::TextInRect(outside, segment));
  EXPECT_FALSE(TPdfTableRegionBuilder::TextInRect(empty, segment));
  EXPECT_FALSE(TPdfTableRegionBuilder::TextInRect(nullptr, segment));
}

}  // namespace vl
