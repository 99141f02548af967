/*
 * Lays out small pages in memory and checks what region building makes of them. Some tests run a
 * region builder over a segment, others put regions, groups or invisible items on the page by hand
 * and run TGraphicPageAnalyzer over them. The fixture's helpers share one page: Items writes texts
 * and paths into its graphic lists, Build passes the texts through Segment to the builder, and
 * Lines reads the result from the page's FRegionList. Merge mode, output format and sort order
 * must be set on the page before the builder or analyzer runs.
 */
#include "analysis/RegionBuilder.h"

#include <gtest/gtest.h>

#include "analysis/Graphic.Page.Analyzer.h"
#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/ColumnRegions.h"
#include "graphic/PageObjectsTestSupport.h"

namespace vl {

namespace {

// Walks the region tree depth first and stops at a text line, whose own items are not visited. An
// item that is neither a region nor inside a text line adds nothing, so a loose text does not show
// up in the result.
void BuilderTestLines(TCustomGraphicRegion& ARegion, std::vector<UnicodeString>& ALines) {
  if (ARegion.FRegionType == TRegionType::rtTextLine) {
    ALines.push_back(static_cast<TPdfTextLineRegion&>(ARegion).GetAsUnicodeText());
    return;
  }
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtRegion) BuilderTestLines(static_cast<TCustomGraphicRegion&>(*item), ALines);
}

class RegionBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    Page.InitPage({0, 0, 612, 792}, {0, 0, 612, 792}, true, 0, 1, 1);
    Page.SetOutputFormat(TPdfOutputFormat::ofTxt);
    Page.SetTextRegionMerge(TTextRegionMerge::trmBlocksTab);
    Page.SetOutputSort(TItemSort::isTopLeft);
  }

  // Hands over only the page's texts; a test that wants a path in the segment adds it before
  // calling. Segment is not cleared here, so a second call would add the same texts again. The
  // builder is gone on return, and only what it wrote to the page can be checked afterwards.
  void Build(TOutputType AType = TOutputType::otNone) {
    for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList) Segment.Add(item);
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(AType, Page);
    builder->Initialize(Segment, {}, false);
    builder->Execute();
  }

  std::vector<UnicodeString> Lines() {
    std::vector<UnicodeString> lines;
    TCustomGraphicRegionList& regions = *Page.GetGraphicObjects()->FRegionList;
    for (int32_t i = 0; i < regions.GetCount(); ++i) BuilderTestLines(*regions.GetList(i), lines);
    return lines;
  }

  TGraphicPage Page;
  // Bound to the graphic objects of Page while the fixture is constructed, so Page has to be
  // declared before it.
  test::TPageObjectsBuilder Items{*Page.GetGraphicObjects()};
  TPdfUntaggedSegment Segment;
};

}  // namespace

// The first two texts share the baseline 100 and join with a space; the third sits at 130. Besides
// the lines, each text must end up flagged as assigned.
TEST_F(RegionBuilding, WithBlocksTabALastWordOnANewLineIsALineOfItsOwn) {
  Items.Text(u"Hello", 72, 100, 0);
  Items.Text(u"World", 110, 100, 1);
  Items.Text(u"End", 72, 130, 2);
  Build();
  EXPECT_EQ(Lines(), (std::vector<UnicodeString>{u"Hello World", u"End"}));
  for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList) EXPECT_TRUE(item->FRegionAssigned);
}

// The 25 texts stand 20 apart on one baseline, from 72 to 552, so they form a single line on the
// 612 wide page. Text 10 gives 10 / 25 = 40 percent and text 20 gives 80; other values may be
// reported too.
TEST_F(RegionBuilding, EveryTenthTextWalkedIntoLinesReportsItsPlace) {
  for (int i = 0; i < 25; ++i) Items.Text(u"W" + std::u16string(1, u'a' + i), 72 + 20 * i, 100, i);
  std::vector<int32_t> reported;
  Page.GetProgress()->SetOnProgressDetail([&](TObject*, int32_t percent, bool&) { reported.push_back(percent); });
  Build();
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_NE(std::find(reported.begin(), reported.end(), 40), reported.end());  // text 10 of 25, inside the line
  EXPECT_NE(std::find(reported.begin(), reported.end(), 80), reported.end());
}

TEST_F(RegionBuilding, ASegmentWhoseItemsWereAllAssignedGivesNoRegion) {
  Items.Text(u"Hello", 72, 100, 0)->FRegionAssigned = true;
  Items.Rect({10, 10, 50, 50}, 1)->FRegionAssigned = true;
  // Build adds texts only, so the rectangle is put into the segment by hand. Both items already
  // carry FRegionAssigned, and a segment with nothing left to assign must not leave an empty
  // region behind.
  Segment.Add(Page.GetGraphicObjects()->FPathList->GetList(0));
  Build();
  EXPECT_EQ(Page.GetGraphicObjects()->FRegionList->GetCount(), 0);
}

TEST_F(RegionBuilding, OtherItemsJoinTheRegionAndHeadersComeOutAsHeaderRegions) {
  Items.Text(u"Title", 72, 40, 0);
  Items.Rect({10, 10, 50, 50}, 1);
  Segment.Add(Page.GetGraphicObjects()->FPathList->GetList(0));
  // The header type is given in three places: on the segment, among the page's output types and to
  // the builder factory.
  Segment.SetExplicitOutputType(TOutputType::otHeader);
  Page.SetOutputTypes({TOutputType::otHeader});
  Build(TOutputType::otHeader);
  ASSERT_EQ(Page.GetGraphicObjects()->FRegionList->GetCount(), 1);
  TCustomGraphicRegion& region = *Page.GetGraphicObjects()->FRegionList->GetList(0);
  EXPECT_EQ(region.FRegionType, TRegionType::rtHeader);
  // The rectangle counts as a member of the header beside what was made of the title.
  EXPECT_EQ(region.GetCount(), 2);
}

TEST_F(RegionBuilding, WithoutTextMergeTextsStayOutsideTheRegion) {
  Page.SetTextRegionMerge(TTextRegionMerge::trmNone);
  Items.Text(u"Hello", 72, 100, 0);
  Build();
  EXPECT_EQ(Page.GetGraphicObjects()->FRegionList->GetCount(), 0);
}

TEST(RegionBuilderColumns, BuilderColumnsGoIntoSortedPlaces) {
  // Created straight from a page instead of through CreateRegionBuilder, because the test fills
  // the builder's column fields itself and never calls Execute.
  struct TProbe : TPdfNormalRegionBuilder {
    using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
  };
  TGraphicPage page;
  TProbe builder(page);
  auto column = [](double pos, double top) {
    TPageColumn c;
    c.Pos = pos;
    c.Top = top;
    c.Bottom = top + 100;
    return c;
  };
  TPageColumns pageColumns{column(100.0, 0), column(100.0, 200), column(300, 0)};
  builder.FColumnsCalculated = true;
  builder.FRegionColumns = {column(100.05, 100), column(100.2, 0)};
  // The expected order is 100.0, 100.05, 100.0, 100.2, 300. A difference of 0.05 counts as the
  // same position, so Top decides and the column with top 100 goes between those with tops 0 and
  // 200. A difference of 0.2 is a position of its own, so 100.2 follows both despite its top of 0.
  builder.AppendRegionColumns(pageColumns);
  ASSERT_EQ(pageColumns.size(), 5u);
  EXPECT_EQ(pageColumns[1].Pos, 100.05);
  EXPECT_EQ(pageColumns[3].Pos, 100.2);
  EXPECT_TRUE(builder.FRegionColumns.empty());

  TPageColumns empty;
  // The first hand-over emptied the builder's columns, so they are filled again to try a target
  // list that has none.
  builder.FRegionColumns = {column(5, 0)};
  builder.AppendRegionColumns(empty);
  EXPECT_EQ(empty.size(), 1u);
}

// B at 200 is nested before A at 100. Under the fixture's isTopLeft order the header dissolves,
// its two plain regions become entries of the page list, and A comes first. The release calls pass
// each region on to its new parent.
TEST_F(RegionBuilding, AHeaderHoldingOnlyRegionsMovesThemUpWhenSortedByPosition) {
  auto header = std::make_unique<TPdfHeaderRegion>();
  for (int i = 0; i < 2; ++i) {
    auto nested = std::make_unique<TCustomGraphicRegion>();
    nested->Add(Items.Text(i == 0 ? u"B" : u"A", 72, i == 0 ? 200 : 100, i));
    header->Add(nested.release());
  }
  Page.GetGraphicObjects()->FRegionList->Add(header.release());
  TGraphicPageAnalyzer analyzer;
  analyzer.SetPage(Page);
  analyzer.FinalizeOutput();
  TCustomGraphicRegionList& regions = *Page.GetGraphicObjects()->FRegionList;
  ASSERT_EQ(regions.GetCount(), 2);
  EXPECT_EQ(regions.GetList(0)->FRegionType, TRegionType::rtNone);
  EXPECT_EQ(static_cast<TPdfText*>(regions.GetList(0)->GetList(0))->FText, u"A");
}

TEST_F(RegionBuilding, InvisibleItemsOnAPageWithoutRegionsAreSplitIntoAPlainRegion) {
  TGraphicObjects& objects = *Page.GetGraphicObjects();
  TPdfText* hidden = Items.Text(u"Hidden", 72, 100, 0);
  // Items.Text puts the text into FCharList, so it is taken out again to stand in the invisible
  // list alone. FList is changed directly here, hence the reset of the list's properties.
  objects.FCharList->FList.pop_back();
  objects.FCharList->ResetListProperties();
  objects.FInvisibleObjectsList->Add(hidden);
  Page.SetOutputSort(TItemSort::isZOrder);  // sorting by position would lift the nested regions out again
  TGraphicPageAnalyzer analyzer;
  analyzer.SetPage(Page);
  analyzer.FinalizeOutput();
  TCustomGraphicRegionList& regions = *objects.FRegionList;
  ASSERT_EQ(regions.GetCount(), 1);
  EXPECT_EQ(regions.GetList(0)->FRegionType, TRegionType::rtNone);
  EXPECT_EQ(Lines(), std::vector<UnicodeString>{u"Hidden"});
}

// The group lies at z-order 0, beneath the texts at 1 to 3. The three separate regions must become
// children of a single transparency group region.
TEST_F(RegionBuilding, APageThatIsOneTransparencyGroupEndsWithOneRegionWrappingAll) {
  auto group = std::make_unique<TTransparencyGroupRegion>();
  group->FIsPageTransparencyGroup = true;
  group->SetGroupZOrder(0);
  Page.GetGraphicObjects()->FGroupList->Add(group.release());
  for (int i = 0; i < 3; ++i) {
    auto region = std::make_unique<TCustomGraphicRegion>();
    region->Add(Items.Text(u"T", 72, 100 + 30 * i, i + 1));
    Page.GetGraphicObjects()->FRegionList->Add(region.release());
  }
  TGraphicPageAnalyzer analyzer;
  analyzer.SetPage(Page);
  analyzer.FinalizeOutput();
  TCustomGraphicRegionList& regions = *Page.GetGraphicObjects()->FRegionList;
  ASSERT_EQ(regions.GetCount(), 1);
  EXPECT_EQ(regions.GetList(0)->FRegionType, TRegionType::rtGroup);
  EXPECT_EQ(static_cast<TPdfCustomGroupRegion*>(regions.GetList(0))->FGroupType, TPdfGroupType::grtTransparency);
  EXPECT_EQ(regions.GetList(0)->GetCount(), 3);
}

}  // namespace vl

namespace vl {

// Both passes use the same fixture, so regions, texts and segment are cleared first. The same two
// columns, at 72 and 300, are joined row by row as text but kept apart as a table.
TEST_F(RegionBuilding, ATableSegmentKeepsItsOwnColumnsApartAndHandsThemOn) {
  for (TOutputType type : {TOutputType::otText, TOutputType::otTable}) {
    SCOPED_TRACE(type == TOutputType::otTable ? "table" : "text");
    Page.GetGraphicObjects()->FRegionList->Clear();
    Page.GetGraphicObjects()->FCharList->Clear();
    Segment.Clear();
    Page.SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
    // Drawn column by column, as table cells often are.
    for (int row = 0; row < 6; ++row) Items.Text(u"Alphabetical" + std::u16string(1, u'0' + row), 72, 100 + 14 * row, row);
    for (int row = 0; row < 6; ++row)
      Items.Text(u"Bibliography" + std::u16string(1, u'0' + row), 300, 100 + 14 * row, 6 + row);
    for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList) Segment.Add(item);
    Segment.SetExplicitOutputType(type);
    // Build is not used because the builder has to outlive Execute: its columns are fetched from
    // it afterwards with AppendRegionColumns.
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(type, Page);
    builder->Initialize(Segment, {}, false);
    builder->Execute();
    TPageColumns pageColumns;
    builder->AppendRegionColumns(pageColumns);
    const std::vector<UnicodeString> lines = Lines();
    const bool joined = std::find(lines.begin(), lines.end(), u"Alphabetical0 Bibliography0") != lines.end();
    EXPECT_EQ(joined, type == TOutputType::otText);
    EXPECT_EQ(pageColumns.empty(), type == TOutputType::otText);
  }
}

// The group covers z-orders 5 and 6, the two cells of the first segment, while the second segment
// holds a clone of it as placeholder. As a table the first segment loses its group, and the group
// and the clone disappear. As text everything stays.
TEST_F(RegionBuilding, ATableSegmentStopsBeingAGroupAndThePlaceholderOfItsGroupGoesAway) {
  const struct {
    TOutputType Type;
    bool WithText;  // the placeholder's segment holds a text besides
  } cases[] = {{TOutputType::otTable, true}, {TOutputType::otTable, false}, {TOutputType::otText, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Type == TOutputType::otTable ? "table" : "text") + (c.WithText ? " with text" : ""));
    TGraphicPage page;
    page.InitPage({0, 0, 612, 792}, {0, 0, 612, 792}, true, 0, 1, 1);
    test::TPageObjectsBuilder items{*page.GetGraphicObjects()};
    TGraphicPageAnalyzer analyzer;
    analyzer.SetPage(page);
    auto* group = new TPdfSegmentGroupRegion();
    group->SetGroupZOrder(5);
    group->SetGroupMaxZOrder(6);
    page.GetGraphicObjects()->FGroupList->Add(group);
    auto table = std::make_unique<TPdfUntaggedSegment>();
    table->Add(items.Text(u"Cell", 72, 400, 5));
    table->Add(items.Text(u"Cell", 172, 400, 6));
    table->AssignGroupRegion(group);
    table->SetExplicitOutputType(c.Type);
    // Plain pointers are kept because the segment list takes over both segments below.
    TPdfCustomSegment* owner = table.get();
    auto holder = std::make_unique<TPdfUntaggedSegment>();
    if (c.WithText) holder->Add(items.Text(u"Text", 72, 100, 1));
    holder->Add(group->Clone().release());
    TPdfCustomSegment* placeholders = holder.get();
    TPdfSegmentList& segments = analyzer.GetSegments();
    segments.Add(std::move(table));
    segments.Add(std::move(holder));
    analyzer.CalcRegions();
    const bool removed = c.Type == TOutputType::otTable;
    const auto& groups = page.GetGraphicObjects()->FGroupList->FList;
    // Only the address of the group is compared, since the group may no longer exist after
    // CalcRegions.
    EXPECT_EQ(std::find(groups.begin(), groups.end(), group) == groups.end(), removed);
    EXPECT_EQ(owner->FGroupRegion == nullptr, removed);
    // A segment that held nothing but the placeholder is dropped with it, leaving one; with a text
    // besides, it stays and keeps that text.
    EXPECT_EQ(segments.GetCount(), removed && !c.WithText ? 1 : 2);
    if (c.WithText) {
      EXPECT_EQ(placeholders->GetCount(), removed ? 1 : 2);
    }
  }
}

TEST_F(RegionBuilding, AThumbnailPageListsItsRegionsWithAndWithoutTheColumnsDissolved) {
  for (TPdfOutputFormat format : {TPdfOutputFormat::ofThumb, TPdfOutputFormat::ofTxt}) {
    SCOPED_TRACE(static_cast<int>(format));
    Page.GetGraphicObjects()->FRegionList->Clear();
    Page.SetOutputFormat(format);
    auto* plain = new TCustomGraphicRegion();
    plain->Add(Items.Text(u"Plain", 300, 500, 10));
    auto* columns = new TPdfColumnRegion();
    TPdfText* own = Items.Text(u"Own", 72, 100, 2);
    columns->Add(own);
    auto column = std::make_unique<TColumnItem>();
    TPdfText* inColumn = Items.Text(u"Column", 72, 130, 0);
    column->FContent->Add(inColumn);
    columns->FColumnItems.FColList.push_back(std::move(column));
    TCustomGraphicRegionList& regions = *Page.GetGraphicObjects()->FRegionList;
    // The plain region goes in first although its text has the highest z-order, so the expected
    // lists cannot come from insertion order.
    regions.Add(plain);
    regions.Add(columns);
    TGraphicPageAnalyzer analyzer;
    analyzer.SetPage(Page);
    analyzer.FinalizeOutput();
    const std::vector<TCustomGraphic*> dissolved = analyzer.GetPreviewRegionList().FList;
    const std::vector<TCustomGraphic*> whole = analyzer.GetPreviewOutputList().FList;
    if (format != TPdfOutputFormat::ofThumb) {
      EXPECT_TRUE(dissolved.empty());
      EXPECT_TRUE(whole.empty());
      continue;
    }
    // Dissolved, the column region is replaced by its texts and the list runs by z-order 0, 2, 10,
    // even though the text at 130 lies below the one at 100. The other list keeps the column
    // region whole.
    EXPECT_EQ(dissolved, (std::vector<TCustomGraphic*>{inColumn, own, plain}));
    EXPECT_EQ(whole, (std::vector<TCustomGraphic*>{columns, plain}));
  }
}

}  // namespace vl
