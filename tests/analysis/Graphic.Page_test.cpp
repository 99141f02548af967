/*
 * Pins the state of a newly constructed TGraphicPage before InitPage or any content.
 */
#include "analysis/Graphic.Page.h"

#include <gtest/gtest.h>

namespace vl {

TEST(GraphicPage, StartsWithItsDefaultsAndSharesItsProgressWithTheLists) {
  TGraphicPage page;
  EXPECT_EQ(page.GetDocPageNmb(), -1);
  EXPECT_EQ(page.GetOutputFormat(), TPdfOutputFormat::ofWord);
  EXPECT_EQ(page.GetStructureAnalyze(), TStructureAnalyze::saAnalyzePP);
  EXPECT_EQ(page.GetTextRegionMerge(), TTextRegionMerge::trmBlocksColumn);
  EXPECT_EQ(page.GetOutputSort(), TItemSort::isZOrder);
  EXPECT_EQ(page.GetScaleX(), 1.0);
  ASSERT_NE(page.GetGraphicObjects(), nullptr);
  // Pointers are compared: the object lists and the character list must report to the page's own
  // progress object, not to an equal one.
  EXPECT_EQ(page.GetGraphicObjects()->FProgress, page.GetProgress());
  EXPECT_EQ(page.GetGraphicObjects()->FCharList->GetProgress(), page.GetProgress());
  EXPECT_EQ(page.GetPageStructTree()->GetCount(), 0);
}

}  // namespace vl
