/*
 * Checks how TGraphicPage turns the arguments of InitPage and NextPage into page size, rotation,
 * clip range and page counters, and when the contents of its object lists still look like a
 * scanned page. InitPage takes two rectangles, a flag telling whether the second is the media box,
 * the rotation and two scales. Results are read back through getters, and several tests call the
 * same page repeatedly to show what carries over.
 */
#include <gtest/gtest.h>

#include "analysis/Graphic.Page.h"
#include "render/PdfImageParams.h"

namespace vl {

TEST(GraphicPageGeometry, ZeroScalesBecomeOne) {
  TGraphicPage page;
  page.InitPage({0, 0, 100, 50}, {0, 0, 100, 50}, true, 0, 0, 2);
  EXPECT_EQ(page.GetScaleX(), 1.0);
  EXPECT_EQ(page.GetScaleY(), 1.0);
  // The size follows the second rectangle, 200 by 150, and is not multiplied by the scales 2 and
  // 3.
  page.InitPage({0, 0, 100, 50}, {0, 0, 200, 150}, true, 0, 2, 3);
  EXPECT_EQ(page.GetDimRect().Right, 200);
  EXPECT_EQ(page.GetDimRect().Bottom, 150);
}

TEST(GraphicPageGeometry, RotationSwapsThePageAndCountsAgainstRotate) {
  struct TCase {
    int32_t Rotate;
    double Width;
    int32_t Rotation;
  };
  // Width 792 means the sides are swapped. The stored rotation runs the other way, modulo 360: 90
  // gives 270 and -90 gives 90.
  const TCase cases[] = {{0, 612, 0}, {90, 792, 270}, {180, 612, 180}, {270, 792, 90}, {360, 792, 0}, {-90, 792, 90}};
  for (const TCase& c : cases) {
    TGraphicPage page;
    page.InitPage({0, 0, 612, 792}, {0, 0, 612, 792}, true, c.Rotate, 1, 1);
    EXPECT_EQ(page.GetDimRect().Right, c.Width) << c.Rotate;
    EXPECT_EQ(page.GetRotation(), c.Rotation) << c.Rotate;
  }
}

TEST(GraphicPageGeometry, AClipRangeIsInForceUnlessItIsTheMediaBoxItself) {
  struct TCase {
    TBounds Range;
    bool IsMediaBox;
    bool UseRange;
  };
  // A range 0.005 off the media box still equals it, while 0.02 is a real clip. Swapped corners,
  // as in the last row, make no difference.
  const TCase cases[] = {{{0.005, 0, 612, 791.995}, true, false},
                         {{0, 0, 612, 792}, false, true},
                         {{0.02, 0, 612, 792}, true, true},
                         {{612, 792, 0, 0}, true, false}};
  for (const TCase& c : cases) {
    TGraphicPage page;
    page.InitPage({0, 0, 612, 792}, c.Range, c.IsMediaBox, 0, 1, 1);
    EXPECT_EQ(page.GetUseRange(), c.UseRange) << c.Range.Left;
    if (c.UseRange) {
      ASSERT_EQ(page.GetPageClipRectShapes().size(), 1u);
      EXPECT_TRUE(page.GetPageClipRectShapes()[0].IsClosed);
      EXPECT_EQ(page.GetPageClipRectShapes()[0].Shapes.size(), 4u);
    } else {
      EXPECT_TRUE(page.GetPageClipRectShapes().empty());
    }
  }
}

TEST(GraphicPageGeometry, TheSamePageTwiceRaisesTheOutputPageOnce) {
  TGraphicPage page;
  page.NextPage(3, 5, false);
  page.NextPage(3, 5, false);
  EXPECT_EQ(page.GetOutputPageNmb(), 1);
  // The count rises because the document page changed from 3 to 4.
  page.NextPage(4, 5, true);
  EXPECT_EQ(page.GetOutputPageNmb(), 2);
  EXPECT_EQ(page.GetDocPageNmb(), 4);
  EXPECT_TRUE(page.GetIsSinglePage());
  page.ResetOutputPageNo();
  EXPECT_EQ(page.GetOutputPageNmb(), 0);
}

TEST(GraphicPageGeometry, AtMostOneImageAndNothingElseLooksScanned) {
  TGraphicPage page;
  EXPECT_TRUE(page.GetLooksScanned());
  TGraphicObjects& objects = *page.GetGraphicObjects();
  TPdfImageParams params;
  objects.FImageList->AddImage(nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}, 0, nullptr, nullptr, nullptr, params);
  EXPECT_TRUE(page.GetLooksScanned());
  objects.FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatSquare, TWidgetFieldType{}, {1, 1, 2, 2}, 1,
                                         nullptr, nullptr);
  EXPECT_FALSE(page.GetLooksScanned());
  // Without this the annotation would still be there, and the two images alone could not be shown
  // to fail the test.
  page.ClearContent();
  objects.FImageList->AddImage(nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}, 0, nullptr, nullptr, nullptr, params);
  objects.FImageList->AddImage(nullptr, {0, 0, 10, 10}, {0, 0, 10, 10}, 1, nullptr, nullptr, nullptr, params);
  EXPECT_FALSE(page.GetLooksScanned());
}

}  // namespace vl
