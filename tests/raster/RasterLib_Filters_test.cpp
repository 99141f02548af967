/*
 * Runs whole-bitmap filters on tiny bitmaps and compares single pixels with values worked out by
 * hand. It covers separate source and destination, the same bitmap in both roles, and destinations
 * that have to be resized or are clipped. Change callbacks are counted to tell whether a call
 * reported its work.
 */
#include "raster/RasterLib_Filters.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(Filters, IntensityToAlpha) {
  TCustomBitmap32 src, dst;
  src.SetSize(4, 1);
  const TColor32 colours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  std::copy(colours, colours + 4, src.GetBits());
  dst.SetSize(1, 1);
  IntensityToAlpha(&dst, &src);
  // The destination began as one pixel; the loop below reads four, so a failed resize must stop
  // the test here.
  ASSERT_EQ(dst.GetWidth(), 4);
  const uint32_t alphas[4] = {255, 60, 173, 20};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.GetBits()[i], (alphas[i] << 24) | 0u) << i;  // colour bytes stay black
  IntensityToAlpha(&src, &src);
  // In place, only the alpha is replaced: red has intensity 60, which is 0x3C, and the colour
  // bytes stay.
  EXPECT_EQ(src.GetPixel(1, 0), 0x3CFF0000u);
  try {
    IntensityToAlpha(nullptr, nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"The source is nil");
  }
}

TEST(Filters, InvertAndBitmasks) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(4, 2);
  bitmap.Clear(0x12345678u);
  int notifications = 0;
  bitmap.SetOnChange([&](TObject*) { ++notifications; });
  Invert(&bitmap, &bitmap, {});
  // With no channel selected nothing changes, so no change is reported.
  EXPECT_EQ(notifications, 0);
  Invert(&bitmap, &bitmap, {TColor32Channel::chAlpha, TColor32Channel::chRed, TColor32Channel::chGreen, TColor32Channel::chBlue});
  EXPECT_EQ(bitmap.GetPixel(3, 1), ~0x12345678u);

  TCustomBitmap32 copy;
  Invert(&copy, &bitmap, {TColor32Channel::chBlue});
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_EQ(copy.GetPixel(0, 0), ~0x12345678u ^ 0xFFu);

  // The rectangle's right and bottom are exclusive, so pixels 1 and 2 of the first row are masked:
  // 0xEDCBA987 and 0xFF give 0x87.
  ApplyBitmask(&bitmap, {1, 0, 3, 1}, 0xFF, TBitmaskOperator::boAnd);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0x87u);
  EXPECT_EQ(bitmap.GetPixel(3, 0), ~0x12345678u);
  EXPECT_EQ(bitmap.GetPixel(1, 1), ~0x12345678u);
}

// A destination cut on its left and top takes the source pixels that land there.
TEST(Filters, ClippedBitmaskKeepsTheSourceAligned) {
  TCustomBitmap32 src, dst;
  src.SetSize(4, 4);
  // Each pixel holds its own index, so a shifted copy shows at once: (2, 1) must receive 6, not
  // the 0 of the source's corner.
  for (int i = 0; i < 16; ++i) src.GetBits()[i] = static_cast<TColor32>(i);
  dst.SetSize(4, 4);
  dst.Clear(0);
  dst.SetClipRect({2, 1, 4, 4});
  ApplyBitmask(&dst, 0, 0, &src, src.BoundsRect(), 0, TBitmaskOperator::boOr);
  EXPECT_EQ(dst.GetPixel(2, 1), src.GetPixel(2, 1));
  EXPECT_EQ(dst.GetPixel(3, 3), src.GetPixel(3, 3));
  EXPECT_EQ(dst.GetPixel(1, 1), 0u);

  int reports = 0;
  dst.SetOnAreaChanged([&](TObject*, const TRect&, uint32_t) { ++reports; });
  ApplyBitmask(&dst, 9, 0, &src, src.BoundsRect(), 0, TBitmaskOperator::boOr);
  EXPECT_EQ(reports, 1);  // clamped to the width: an empty rectangle
}

}  // namespace
}  // namespace vl
