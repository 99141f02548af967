#include <gtest/gtest.h>

#include "KV_GraphicTypes.h"
#include "PdfTypes.h"

using namespace vl;

TEST(GraphicTypes, BoundsSharesWidthHeightWithRightBottom) {
  TBounds b;
  EXPECT_EQ(b.Left + b.Top + b.Width + b.Height, 0);
  b.Right = 7;
  b.Bottom = 9;
  EXPECT_EQ(b.Width, 7);
  EXPECT_EQ(b.Height, 9);
  const TBounds c(1, 2, 3, 4);
  EXPECT_EQ(c.Right, 3);
  EXPECT_EQ(c.Bottom, 4);
}

TEST(PdfTypes, FilterNumbersAreFixed) {
  // Image codecs register under these numbers.
  EXPECT_EQ(static_cast<int>(TStreamFilter::sfFlate), 7);
  EXPECT_EQ(static_cast<int>(TStreamFilter::sfCrypt), 10);
  EXPECT_EQ(static_cast<int>(TPdfObjectType::otReference), 9);
}
