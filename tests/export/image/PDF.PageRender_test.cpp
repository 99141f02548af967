#include <gtest/gtest.h>

#include "export/image/BitmapTestSupport.h"

namespace vl::test {
namespace {

class PageRender : public TBitmapFixture {};

TEST_F(PageRender, AnOpaqueBlackRectangleOnWhite) {
  std::unique_ptr<TBitmap32> page = RenderContent("0 g 50 20 100 60 re f");
  ASSERT_EQ(page->GetWidth(), 200);
  ASSERT_EQ(page->GetHeight(), 100);
  const TColor32 inside = page->GetPixel(100, 50), outside = page->GetPixel(10, 10);
  EXPECT_LE(Red(inside), 2);
  EXPECT_EQ(Alpha(inside), 255);
  EXPECT_EQ(outside, 0xFFFFFFFFu);
  // y up: the rectangle spans rows 20 to 80 from the top.
  EXPECT_EQ(page->GetPixel(100, 15), 0xFFFFFFFFu);
  EXPECT_LE(Red(page->GetPixel(100, 75)), 2);
}

}  // namespace
}  // namespace vl::test
