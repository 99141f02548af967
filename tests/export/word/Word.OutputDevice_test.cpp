// The Word device: page scale and margins, region order and stacking order, text box bounds, and
// the transfer of the options.
#include <gtest/gtest.h>

#include "WordTestSupport.h"
#include "analysis/Graphic.Page.h"
#include "export/word/Word.OutputDevice.h"
#include "export/word/WordFormatOptions.h"
#include "graphic/TableRegion.h"

namespace vl::test {
namespace {

TEST(WordDevice, PagesAreScaledIntoWordsLargestPage) {
  TWordOutputDevice device;
  // The longer side decides: 1584 points, or 22 inches, over 2000 is 0.792. An A4 page fits and
  // must give exactly 1, so that its coordinates stay unscaled.
  EXPECT_NEAR(device.DoGetPageScaleFactor(2000, 1000), 0.792, 1e-12);
  EXPECT_EQ(device.DoGetPageScaleFactor(595.28, 841.89), 1.0);
}

TEST(WordDevice, MarginsStepDownUntilTheTextFits) {
  EXPECT_DOUBLE_EQ(WordMargin(14.173, 70.86, 80), 70.86);
  // One step of 14.173 down from 70.86 gives 56.687, the first value that fits into 60.
  EXPECT_NEAR(WordMargin(14.173, 70.86, 60), 56.687, 1e-9);
  // With room for 5 points only, the margin stops at the least value passed in rather than going
  // below it.
  EXPECT_DOUBLE_EQ(WordMargin(14.173, 70.86, 5), 14.173);
  // A negative room, as when text begins left of the page edge, still gives 0 and never a negative
  // margin.
  EXPECT_EQ(WordMargin(0, 70.86, 2 - 5), 0);
}

TEST(WordDevice, AFirstParagraphFiveToTwelvePointsDownGetsABlankParagraphOfThatHeight) {
  // Both limits are exclusive: exactly 5 and exactly 12 points leave the list as it is.
  for (const auto& [space, inserted] : std::vector<std::pair<double, bool>>{{8, true}, {5, false}, {12, false}}) {
    TWordParagraphList list;
    list.AddParagraph().FVSpaceBefore = space;
    InsertFirstSpaceParagraph(list);
    ASSERT_EQ(list.GetCount(), inserted ? 2 : 1) << space;
    if (!inserted) continue;
    // The exact rule holds the empty paragraph at 8 points whatever its font. The space before the
    // old first paragraph is cleared below, as the height would otherwise count twice.
    EXPECT_EQ(list.GetParagraph(0).FLineSpacing, TWordLineSpacingRule::word_linespacing_exact);
    EXPECT_EQ(list.GetParagraph(0).FLineHeight, 8);
    EXPECT_EQ(list.GetParagraph(0).GetCount(), 0);
    EXPECT_EQ(list.GetParagraph(1).FVSpaceBefore, 0);
  }
}

TEST(WordDevice, TextBoxesOfLeftAlignedBlocksAreWidened) {
  // The additions fit a tenth of each side held between 10 and 20 points: 300 would give 30 and
  // gets 20, 50 would give 5 and gets 10, and 150 gets its 15.
  const TPdfRect wide = GetAdjustedTextBoxBounds(TGraphicHorzAlign::ghaLeft, {0, 0, 300, 50});
  EXPECT_EQ(wide.Right, 320);
  EXPECT_EQ(wide.Bottom, 60);
  // Justified text is widened like left-aligned text; a centred box keeps its bounds.
  const TPdfRect square = GetAdjustedTextBoxBounds(TGraphicHorzAlign::ghaBlock, {0, 0, 150, 150});
  EXPECT_EQ(square.Right, 165);
  EXPECT_EQ(square.Bottom, 165);
  const TPdfRect centred = GetAdjustedTextBoxBounds(TGraphicHorzAlign::ghaCenter, {0, 0, 300, 50});
  EXPECT_EQ(centred.Right, 300);
  EXPECT_EQ(centred.Bottom, 50);
}

// A region of positioned objects and of text lines with the given z-orders laid over them.
struct TZOrderPage {
  std::vector<std::unique_ptr<TTestItem>> Items;  // outlive the regions, which read them when freed
  std::vector<std::unique_ptr<TCustomGraphicRegion>> Owned;
  // Declared last and so destroyed first: the region data point to the regions in Owned without
  // owning them.
  TWordRegionDataList Regions;

  // Builds one region whose text bounds, paragraph, line and items share one rectangle, so that a
  // test controls overlap through that rectangle alone. Objects get {90, 90, 210, 130}, which
  // encloses the default text rectangle. The returned reference stays valid when more regions are
  // added, since the list holds pointers and not the data itself.
  TWordRegionData& Region(const std::vector<std::pair<int32_t, TGraphicType>>& AObjects, const std::vector<int32_t>& ATexts,
                          TPdfRect ATextRect = {100, 100, 200, 120}) {
    auto& region = *Owned.emplace_back(std::make_unique<TCustomGraphicRegion>());
    for (const auto& [z, type] : AObjects)
      region.Add(Items.emplace_back(std::make_unique<TTestItem>(TPdfRect{90, 90, 210, 130}, z, type)).get());
    auto& data = *Regions.emplace_back(std::make_unique<TWordRegionData>(nullptr, false));
    data.FRegion = &region;
    data.FContainsText = true;
    data.FTextBounds = ATextRect;
    data.FCharCount = 10;
    TWordParagraph& paragraph = data.GetParagraphList().AddParagraph();
    paragraph.FBounds = data.GetParagraphList().FBounds = ATextRect;
    TWordTextLine& line = paragraph.AddBaseline();
    line.FBounds = ATextRect;
    for (int32_t z : ATexts) {
      TWordTextItem* item = line.Add<TWordTextItem>();
      item->FBounds = ATextRect;
      item->SetZOrder(z);
    }
    return data;
  }
  // Runs the steps in the order they depend on: count the objects of all regions, size the array
  // to the sum, sort the regions, let each write its entries, then rank them. The array is
  // assigned afresh, so a test can pass the same one again.
  bool Compute(worddev::TWordGraphicItemArray& AArray) {
    int32_t total = 0;
    for (const auto& data : Regions) total += data->ComputeGraphicItemCount();
    AArray.assign(static_cast<size_t>(total), {});
    SortRegionsByTopLeft(Regions, nullptr);
    // The index runs on across the regions: nothing changes it here, so each fill has to move it
    // past the entries it wrote, or the next region would overwrite them.
    int32_t index = 0;
    for (const auto& data : Regions) data->FillGraphicItemsToArray(index, AArray);
    return ComputeZOrder(Regions, AArray);
  }
};

TEST(WordDeviceZOrder, ObjectsUnderTheTextGoBehindIt) {
  TZOrderPage page;
  page.Region({{5, TGraphicType::gtImage}}, {7, 9});
  worddev::TWordGraphicItemArray items;
  ASSERT_TRUE(page.Compute(items));
  ASSERT_EQ(items.size(), 1u);
  // A negative rank means behind the text; the object at 5 is below both texts, at 7 and 9.
  EXPECT_LT(items[0].NewZOrder, 0);

  TZOrderPage between;
  // Text at 3 lies below the image and text at 9 above it, so neither before nor behind the text
  // is right for it and the computation reports failure.
  between.Region({{5, TGraphicType::gtImage}}, {3, 9});
  EXPECT_FALSE(between.Compute(items));

  // The path lies under no text, but under an image that goes behind the text.
  TZOrderPage below;
  below.Region({{2, TGraphicType::gtPath}, {4, TGraphicType::gtImage}}, {7});
  // Moved to the right of the text, which ends at 200, so that no text forces the path back. It
  // still has to follow the image, as its z-order of 2 is below the image's 4: the ranks run
  // downwards from the text, -1 for the image and -2 for the path.
  below.Items[0]->Rect = {400, 90, 450, 130};
  ASSERT_TRUE(below.Compute(items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].GraphicItem->GetZOrder(), 2);
  EXPECT_EQ(items[0].NewZOrder, -2);
  EXPECT_EQ(items[1].NewZOrder, -1);
}

TEST(WordDeviceZOrder, TextTouchingAnObjectsEdgeDoesNotCount) {
  TZOrderPage page;
  // The text starts at 209.6 and the image ends at 210, an overlap of 0.4 points. With texts at 3
  // and 9 around the image's 5, a counted overlap would fail as in the test above.
  page.Region({{5, TGraphicType::gtImage}}, {3, 9}, {209.6, 100, 260, 120});
  worddev::TWordGraphicItemArray items;
  EXPECT_TRUE(page.Compute(items));
}

TEST(WordDeviceZOrder, APictureInACellTakesTheRankTheComputationGaveIt) {
  TTableElement table;  // outlives the page's region data
  TZOrderPage page;
  TTableCell& cell = *table.AddRow()->AddCell();
  cell.FContent = std::make_unique<TCellContent>();
  auto* picture = new TTestItem({90, 90, 210, 130}, 5, TGraphicType::gtImage);
  cell.FContent->Add(picture);  // the cell frees it
  // The table gets region data without paragraphs of its own; the text that covers the picture
  // comes from a second region, so the ranking has to work across regions.
  auto& data = *page.Regions.emplace_back(std::make_unique<TWordRegionData>(nullptr, false));
  data.FRegion = &table;
  page.Region({}, {7});  // text drawn over the picture
  worddev::TWordGraphicItemArray items;
  ASSERT_TRUE(page.Compute(items));
  worddev::TWordGraphicItemArray tableItems;
  // Entries that come from a table's cells carry a pointer to that table, which is how its
  // pictures are picked out of the common array.
  for (const auto& entry : items)
    if (entry.BelongsToTable == &table) tableItems.push_back(entry);
  ASSERT_EQ(tableItems.size(), 1u);
  EXPECT_EQ(TableItemRank(*picture, tableItems), -1);  // behind the text, not its own 5
  TTestItem unranked({90, 90, 210, 130}, 4, TGraphicType::gtImage);
  // An object that is not in the array keeps its own z-order.
  EXPECT_EQ(TableItemRank(unranked, tableItems), 4);
}

TEST(WordDeviceOrder, RegionsWithoutTextComeFirstThenByWeightOrLeftEdge) {
  TZOrderPage page;
  // The weight is characters times the area of the text bounds: 10 * 100 * 10 = 10000 here, 10 *
  // 100 * 30 = 30000 for the next one.
  TWordRegionData& light = page.Region({}, {1}, {100, 100, 200, 110});
  TWordRegionData& heavy = page.Region({}, {1}, {300, 100, 400, 130});
  TWordRegionData& empty = page.Region({}, {}, {500, 300, 510, 310});
  // Without text the region goes first, although it lies lowest and furthest right of the three.
  empty.FContainsText = false;
  SortRegionsByTopLeft(page.Regions, nullptr);
  EXPECT_EQ(page.Regions[0].get(), &empty);
  EXPECT_EQ(page.Regions[1].get(), &heavy);  // three times the weight, though further right
  EXPECT_EQ(page.Regions[2].get(), &light);
  // At 1.5 times the other's weight the difference is too small to decide, so the left edge does;
  // at three times, above, the weight did.
  light.FCharCount = 15;  // weights 15000 and 10000: the left one first
  heavy.FTextBounds = {300, 100, 400, 120};
  heavy.FCharCount = 5;
  SortRegionsByTopLeft(page.Regions, nullptr);
  EXPECT_EQ(page.Regions[1].get(), &light);
  // Sorting also writes each region's new place into its data.
  EXPECT_EQ(light.FRegionIndex, 1);
}

// A footer whose margin text reaches up beside the last lines of a page of columns, which weigh nothing.
TEST(WordDeviceOrder, ARegionBeginningInTheLowerHalfOfAnotherFollowsIt) {
  TZOrderPage page;
  TWordRegionData& footer = page.Region({}, {1}, {17, 667, 450, 774});
  TWordRegionData& columns = page.Region({}, {1}, {45, 121, 567, 740});
  // No characters means no weight, so weight and left edge would both put the footer first. The
  // vertical rule has to win: the footer begins at 667, below the middle of the columns at (121 +
  // 740) / 2 = 430.5.
  columns.FCharCount = 0;
  SortRegionsByTopLeft(page.Regions, nullptr);
  EXPECT_EQ(page.Regions[0].get(), &columns);
  EXPECT_EQ(page.Regions[1].get(), &footer);
}

TEST(WordDeviceOptions, TheTransferFollowsTheModeAndTheSettings) {
  TWordFormatOptions options;
  options.FOutputFormat = TWordOutputFormat::wofWord2003XML;
  options.FDocumentType = TWordDocumentType::wdtTextFlow;
  options.FTextFlowCrLf = options.FDeHyphenate = true;
  options.FScannedPageOCR = true;
  TWordOutputDevice flow;
  ASSERT_TRUE(OptionsToDevice(options, false, true, flow));
  // In the text flow mode images, lists, tables and drawings are all off, whatever the other
  // settings say.
  EXPECT_FALSE(flow.FExportImages);
  EXPECT_FALSE(flow.FBuildLists);
  EXPECT_FALSE(flow.FBuildTables);
  EXPECT_FALSE(flow.FProcessDrawings);
  EXPECT_TRUE(flow.FTextFlowCrLf && flow.FDeHyphenate);
  EXPECT_FALSE(flow.GetEmbeddFonts());
  EXPECT_TRUE(flow.FScannedPageOCR);
  EXPECT_EQ(flow.GetOutputFileExtension(), u".xml");
  EXPECT_EQ(flow.GetPage().GetStructureAnalyze(), TStructureAnalyze::saTaggedPdf);
  // The exact set matters here: a type too many would have the page analysis deliver regions that
  // the running text has no use for.
  TOutputTypes expected{TOutputType::otColumn, TOutputType::otHeader, TOutputType::otFooter, TOutputType::otText,
                        TOutputType::otGroup};
  EXPECT_EQ(flow.GetPage().GetOutputTypes(), expected);

  // The options are carried on from the flow case, so FTextFlowCrLf and FDeHyphenate are still
  // set; outside the flow they must not reach the device.
  for (TWordDocumentType type : {TWordDocumentType::wdtParagraph, TWordDocumentType::wdtTextBox}) {
    options.FDocumentType = type;
    options.FOutputFormat = TWordOutputFormat::wofWord2007DocX;
    TWordOutputDevice device;
    ASSERT_TRUE(OptionsToDevice(options, true, false, device));
    EXPECT_FALSE(device.FTextFlowCrLf || device.FDeHyphenate);
    EXPECT_TRUE(device.FExportImages && device.FProcessDrawings && device.GetEmbeddFonts());
    EXPECT_EQ(device.GetPage().GetStructureAnalyze(), TStructureAnalyze::saAnalyzePP);
    EXPECT_FALSE(device.GetPage().GetOutputTypes().Contains(TOutputType::otBackground));
    EXPECT_EQ(device.GetOutputFileExtension(), u".docx");
  }
  TWordOutputDevice drawings;
  TBackgroundImageRenderOptions background;
  float scale = 0;
  options.FDocumentType = TWordDocumentType::wdtParagraph;
  options.FDrawingsAsImage = true;
  OptionsToDevice(options, true, false, drawings);
  // Drawings as an image make the device ask for a background picture at scale 1 with no render
  // options set; the flow device from above declines it.
  EXPECT_TRUE(static_cast<TCustomOutputDevice&>(drawings).DoPaintBackgroundImage(background, scale));
  EXPECT_EQ(scale, 1.0f);
  EXPECT_TRUE(background.Empty());
  EXPECT_FALSE(static_cast<TCustomOutputDevice&>(flow).DoPaintBackgroundImage(background, scale));
}

// The OCR switch and its language reach the device; recognising every image asks about no scanned page.
TEST(WordDeviceOptions, TheTransferHandsOverTheOcrChoices) {
  TWordFormatOptions options;
  options.FOCRLanguage = 7;
  options.FScannedPageOCR = true;
  TWordOutputDevice scanned;
  OptionsToDevice(options, true, false, scanned);
  EXPECT_FALSE(scanned.GetUseOCR());
  EXPECT_TRUE(scanned.GetScannedPageOCR());
  EXPECT_EQ(scanned.GetOCRLanguage(), 7);
  // FScannedPageOCR stays set, yet the wider switch overrides it, so the device gets one of the
  // two choices and not both.
  options.FOCRActive = true;
  TWordOutputDevice every;
  OptionsToDevice(options, true, false, every);
  EXPECT_TRUE(every.GetUseOCR());
  EXPECT_FALSE(every.GetScannedPageOCR());
}


// Lists in every mode but the text flow, tables only when asked for and never in the flow, columns
// wherever the text flows in paragraphs: not among the text boxes.
TEST(WordDeviceOptions, TheTransferAsksForListsTablesAndColumnsByMode) {
  struct TCase {
    TWordDocumentType Type;
    bool BuildTables;
    bool List, Table, Column;
  };
  using T = TWordDocumentType;
  const TCase cases[] = {
      {T::wdtParagraph, false, true, false, true},  {T::wdtParagraph, true, true, true, true},
      {T::wdtTextColumn, false, true, false, true}, {T::wdtTextColumn, true, true, true, true},
      {T::wdtTextBox, false, true, false, false},   {T::wdtTextBox, true, true, true, false},
      {T::wdtTextFlow, false, false, false, true},  {T::wdtTextFlow, true, false, false, true},
  };
  // Fresh options and a fresh device for each row, so that no setting carries over from the row
  // before.
  for (const TCase& c : cases) {
    TWordFormatOptions options;
    options.FDocumentType = c.Type;
    options.FBuildTables = c.BuildTables;
    TWordOutputDevice device;
    ASSERT_TRUE(OptionsToDevice(options, true, false, device));
    const TOutputTypes types = device.GetPage().GetOutputTypes();
    // Doubling the type and adding the flag gives each row its own number, which names the failing
    // row in the output.
    SCOPED_TRACE(static_cast<int>(c.Type) * 2 + c.BuildTables);
    EXPECT_EQ(types.Contains(TOutputType::otList), c.List);
    EXPECT_EQ(types.Contains(TOutputType::otTable), c.Table);
    EXPECT_EQ(types.Contains(TOutputType::otColumn), c.Column);
    // The device's own switch has to agree with the output types: in the text flow both stay off
    // even when tables are asked for.
    EXPECT_EQ(device.FBuildTables, c.Table);
  }
}

}  // namespace
}  // namespace vl::test
