/*
 * Fills small hand-sized shapes and checks the outcome as spans, caught by a callback that takes
 * the place of a colour, or as pixels of a small bitmap. The fixed-point outlines mostly come from
 * one helper, and a recorder turns the callback's rows into maps looked up by row or by pixel.
 * Plain and supersampled filling, both fill rules, a polygon object and a repeating bitmap fill
 * are covered.
 */
#include "raster/RasterLib_Polygons.h"

#include <gtest/gtest.h>

#include <map>

namespace vl {
namespace {

// One pixel in 16.16 fixed point, so a step of 1 is 1/65536 pixel.
constexpr TFixed kFixedOne = 0x10000;

TArrayOfFixedPoint Square(int l, int t, int r, int b) {
  return {{l * kFixedOne, t * kFixedOne}, {r * kFixedOne, t * kFixedOne}, {r * kFixedOne, b * kFixedOne}, {l * kFixedOne, b * kFixedOne}};
}

// Per row: first pixel, pixel count and coverage values of every span the callback receives.
struct TSpanRecord {
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> Spans;
  std::map<std::pair<int32_t, int32_t>, uint32_t> Alpha;
  // The callback captures this, so the record must stay alive and in place until the fill has
  // returned.
  TFillLineEvent Event() {
    return [this](PColor32, int32_t x, int32_t y, int32_t length, const uint32_t* alpha) {
      Spans[y].emplace_back(x, length);
      // A null coverage pointer means a fully covered span and is recorded as 255.
      for (int32_t i = 0; i < length; ++i) Alpha[{x + i, y}] = alpha ? alpha[i] : 255;
    };
  }
};

TEST(ScanlineFiller, UnantialiasedRectangleRoundsItsSpanEnds) {
  TBitmap32 bitmap;
  bitmap.SetSize(10, 10);
  TSpanRecord record;
  PolyPolygonTS(bitmap, {Square(2, 2, 5, 5)}, TPolyFillMode::pfAlternate, nullptr, record.Event());
  ASSERT_EQ(record.Spans.size(), 3u);
  // The square runs from 2 to 5, yet each span holds four pixels, 2 to 5, because the right end is
  // included. Rows stop at 4, so the bottom edge is not.
  for (int y = 2; y <= 4; ++y) EXPECT_EQ(record.Spans[y], (std::vector<std::pair<int32_t, int32_t>>{{2, 4}})) << y;
  bitmap.Clear(0xFF000000u);
  PolyPolygonTS(bitmap, {Square(2, 2, 5, 5)}, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(5, 4), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(5, 5), 0xFF000000u);
  TSpanRecord single;
  // A sliver 1/65536 pixel wide must still give one pixel, at column 3, and not vanish.
  PolyPolygonTS(bitmap, {{{3 * kFixedOne, 1 * kFixedOne}, {3 * kFixedOne + 1, 1 * kFixedOne}, {3 * kFixedOne + 1, 2 * kFixedOne}, {3 * kFixedOne, 2 * kFixedOne}}},
                TPolyFillMode::pfWinding, nullptr, single.Event());
  EXPECT_EQ(single.Spans[1], (std::vector<std::pair<int32_t, int32_t>>{{3, 1}}));
}

TEST(ScanlineFiller, SupersampledInnerAlpha) {
  for (auto [mode, inner] : {std::pair{TAntialiasMode::am8times, 255u}, std::pair{TAntialiasMode::am16times, 255u},
                             std::pair{TAntialiasMode::am32times, 251u}, std::pair{TAntialiasMode::am2times, 255u}}) {
    TBitmap32 bitmap;
    bitmap.SetSize(10, 10);
    TSpanRecord record;
    PolyPolygonXS(bitmap, {Square(1, 1, 9, 10)}, TPolyFillMode::pfWinding, nullptr, mode, record.Event());
    EXPECT_EQ((record.Alpha[{4, 4}]), inner) << static_cast<int>(mode);
    // A lookup of an unrecorded pixel would also answer 0. The span end checked below shows that
    // column 9 really was delivered, with coverage 0.
    EXPECT_EQ((record.Alpha[{9, 4}]), 0u);
    // The right edge of the bitmap ends the span.
    const auto& spans = record.Spans[4];
    EXPECT_EQ(spans.front().first + spans.front().second, 10);
  }
}

TEST(ScanlineFiller, FillRulesWithNestedSquares) {
  // Both squares run in the same direction. A point at (6, 6) lies inside two outlines: an even
  // count, hence a hole for pfAlternate, but a winding of 2, hence filled for pfWinding.
  for (auto [rule, hole] : {std::pair{TPolyFillMode::pfAlternate, true}, std::pair{TPolyFillMode::pfWinding, false}}) {
    for (TAntialiasMode mode : {TAntialiasMode::amNone, TAntialiasMode::am4times}) {
      TBitmap32 bitmap;
      bitmap.SetSize(12, 12);
      bitmap.Clear(0xFF000000u);
      PolyPolygonXS(bitmap, {Square(1, 1, 11, 11), Square(4, 4, 8, 8)}, 0xFFFFFFFFu, nullptr, mode, rule);
      if (mode == TAntialiasMode::amNone)
        PolyPolygonTS(bitmap, {Square(1, 1, 11, 11), Square(4, 4, 8, 8)}, 0xFFFFFFFFu, nullptr, rule);
      EXPECT_EQ(bitmap.GetPixel(6, 6) == 0xFF000000u, hole) << static_cast<int>(rule);
      EXPECT_NE(bitmap.GetPixel(2, 2), 0xFF000000u);
    }
  }
}

TEST(ScanlineFiller, PolygonObject) {
  TPolygon32 polygon;
  // A new polygon already has one empty outline, which is where Add puts the points below.
  EXPECT_EQ(polygon.GetPoints().size(), 1u);
  for (const TFixedPoint& p : Square(0, 0, 4, 4)) polygon.Add(p);
  polygon.SetAntialiased(true);
  TBitmap32 bitmap;
  bitmap.SetSize(6, 6);
  bitmap.Clear(0xFF000000u);
  polygon.Draw(bitmap, 0x00FFFFFFu, 0x00FFFFFFu);  // alpha 0 draws nothing
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFF000000u);
  EXPECT_TRUE(polygon.ContainsPoint({kFixedOne, kFixedOne}));
  const auto copy = polygon.Grow(0);
  EXPECT_EQ(copy->GetPoints()[0].size(), 4u);
  // A second argument of 1.5 yields as many points as 0.99.
  const auto sharp = polygon.Grow(kFixedOne, 1.5f), capped = polygon.Grow(kFixedOne, 0.99f);
  ASSERT_EQ(sharp->GetPoints()[0].size(), capped->GetPoints()[0].size());
  // A square grown by one pixel: miter corners one pixel out on both axes.
  EXPECT_EQ(sharp->GetPoints()[0][0].X, -kFixedOne);
  EXPECT_EQ(sharp->GetPoints()[0][0].Y, -kFixedOne);
  EXPECT_EQ(polygon.Outline()->GetPoints().size(), 2u);
  // Bounds of no points come back inverted, and Right minus Left would overflow 32 bits.
  const TFixedRect empty = PolyPolygonBounds({});
  EXPECT_EQ(empty.Left, 0x7FFFFFFF);
  EXPECT_EQ(empty.Right, -0x7FFFFFFF);
  // A single point has no area to fill, but its edge still marks one pixel.
  TPolygon32 dot;
  dot.Add({2 * kFixedOne, 2 * kFixedOne});
  dot.DrawFill(bitmap, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0xFF000000u);
  dot.DrawEdge(bitmap, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0xFFFFFFFFu);
}

TEST(ScanlineFiller, PatternFillerTilesItsPattern) {
  TBitmap32 pattern;
  pattern.SetSize(2, 1);
  pattern.GetBits()[0] = 0xFFFF0000u;
  pattern.GetBits()[1] = 0xFF0000FFu;
  TBitmapPolygonFiller filler;
  // The filler keeps a pointer, as the draw mode change below shows, so the pattern must outlive
  // it.
  filler.SetPattern(&pattern);
  TBitmap32 bitmap;
  bitmap.SetSize(6, 3);
  bitmap.Clear(0xFF000000u);
  PolyPolygonTS(bitmap, {Square(0, 0, 6, 3)}, TPolyFillMode::pfWinding, nullptr, filler.FillLine());
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFF0000FFu);
  // Column 4 modulo the pattern width 2 is 0, the red pixel; the one pattern row repeats
  // downwards.
  EXPECT_EQ(bitmap.GetPixel(4, 2), 0xFFFF0000u);
  pattern.SetDrawMode(TDrawMode::dmTransparent);
  EXPECT_FALSE(filler.FillLine());
}

}  // namespace
}  // namespace vl
