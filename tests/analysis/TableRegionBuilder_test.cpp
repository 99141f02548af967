#include "analysis/TableRegionBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.PageStructTree.h"
#include "graphic/TableRegion.h"

namespace vl {

namespace {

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
    Table = Element(Page.Page.FPageStructTree.get(), TStructElementType::setTable, -1);
    Segment.FStructElement = Table;
  }

  TPdfText* Text(const std::u16string& text, int32_t id, double left, double baseLine, double width = -1) {
    TPdfText* item = Page.Text(text, left, baseLine, Z++, 10, width);
    Contents.push_back(std::make_unique<TMarkedContent>(nullptr, TMarkedContentType::mcSequence));
    Contents.back()->Properties = u"/MCID " + BytesToWide(std::to_string(id)) + u"\n";
    item->FMarkedContent = Contents.back().get();
    Segment.Add(item);
    return item;
  }

  TPageStructElement* Element(TCustomPageStructElement* parent, TStructElementType type, int32_t id = -1) {
    auto element = std::make_unique<TPageStructElement>(parent);
    element->FStructureType = type;
    element->FMarkedContentID = id;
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

TEST_F(TaggedTableBuilding, RowGroupsGiveOneRowEachAndEmptyCellsDoNotCount) {
  TPageStructElement* head = Element(Table, TStructElementType::setTableHeaderRowGroup);
  TPageStructElement* headRow = Element(head, TStructElementType::setTableRow);
  Element(headRow, TStructElementType::setTableHeaderCell, 0);
  Element(headRow, TStructElementType::setTableHeaderCell, 1);
  TPageStructElement* body = Element(Table, TStructElementType::setTableBodyRowGroup);
  for (int32_t r = 0; r < 2; ++r) {
    TPageStructElement* row = Element(body, TStructElementType::setTableRow);
    Element(row, TStructElementType::setTableDataCell, 2 + 2 * r);
    Element(row, TStructElementType::setTableDataCell, 3 + 2 * r);
  }
  TPageStructElement* plainRow = Element(Table, TStructElementType::setTableRow);
  TPageStructElement* wrapper = Element(plainRow, TStructElementType::setTableDataCell);
  Element(wrapper, TStructElementType::setParagraph, 6);  // content through a child element
  Element(plainRow, TStructElementType::setTableDataCell, 9);  // nothing drawn with this id
  Text(u"Name", 0, 50, 100);
  Text(u"Value", 1, 200, 100);
  Text(u"alpha", 2, 50, 120);
  Text(u"1", 3, 200, 120);
  Text(u"beta", 4, 50, 140);
  Text(u"2", 5, 200, 140);
  Text(u"total", 6, 50, 160);
  Build();
  const std::vector<TCustomGraphicRegion*> tables = Found(TRegionType::rtTable);
  ASSERT_EQ(tables.size(), 1u);
  auto& table = static_cast<TTableElement&>(*tables[0]);
  ASSERT_EQ(table.FRows->GetCount(), 3);
  EXPECT_EQ(table.FRows->GetRow(0)->GetCellCount(), 2);
  EXPECT_EQ(table.FRows->GetRow(1)->GetCellCount(), 4);
  EXPECT_EQ(table.FRows->GetRow(2)->GetCellCount(), 1);
  EXPECT_EQ(table.GetCell(1, 0)->FContent->GetAsText(), u"Value");
  EXPECT_EQ(table.GetCell(0, 2)->FContent->GetAsText(), u"total");
  // The first cell starts at the table's left edge, the next ones where their content starts.
  EXPECT_FLOAT_EQ(table.GetCell(1, 0)->FCellLeft, static_cast<float>(200));
  EXPECT_FLOAT_EQ(table.FRows->GetRow(1)->FRowTop, static_cast<float>(120 - 7.5));
  for (TCustomGraphic* item : Segment.FList) EXPECT_TRUE(item->FRegionAssigned);
}

TEST_F(TaggedTableBuilding, DiscardedTableLeavesItsWordsToTheText) {
  TPageStructElement* row = Element(Table, TStructElementType::setTableRow);
  Element(row, TStructElementType::setTableDataCell, 0);
  Text(u"lonely", 0, 50, 100, 0);  // no width: the table gets no column
  Build();
  EXPECT_TRUE(Found(TRegionType::rtTable).empty());
  const std::vector<TCustomGraphicRegion*> blocks = Found(TRegionType::rtTextBlock);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(static_cast<TPdfTextBlockRegion*>(blocks[0])->GetAsText(), u"lonely");
}

}  // namespace vl
