/*
 * Draws lines, frames, fills and stipples on small bitmaps cleared to 0 and checks which pixels
 * changed. Most tests reduce a bitmap to the set of its non-zero coordinates, so shapes can be
 * compared without regard to drawing order; colour values are checked where blending matters.
 * Clipped forms are compared with the unclipped drawing or with the bounds of the clip.
 * Area-change callbacks are counted to show that calls which draw nothing report nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "raster/RasterLib.h"
#include "raster/RasterLib_Blend.h"
#include "raster/RasterLib_DrawingEx.h"

namespace vl {
namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr TColor32 kInk = 0xFFFFFFFFu;

// The pixels that are no longer transparent black.
Pixels Drawn(TCustomBitmap32& bitmap) {
  Pixels drawn;
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      if (bitmap.GetPixel(x, y) != 0) drawn.insert({x, y});
  return drawn;
}

// Clearing to 0 is what lets Drawn recognise touched pixels, so a pixel drawn with the value 0
// counts as untouched.
struct Canvas : TCustomBitmap32 {
  explicit Canvas(int w = 12, int h = 12) {
    SetSize(w, h);
    Clear(0);
  }
};

TEST(Lines, IntegerLinesAndTheirClippedForms) {
  Canvas a;
  // The row is x / 2 with halves rounded up: 0, 0.5, 1 and 1.5 give rows 0, 1, 1 and 2. The end
  // point (4, 2) is left out by default.
  a.Line(0, 0, 4, 2, kInk);
  EXPECT_EQ(Drawn(a), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
  Canvas b;
  b.LineS(0, 0, 4, 2, kInk);
  EXPECT_EQ(Drawn(b), Drawn(a));

  Canvas run;
  // The last argument decides whether the end pixel is drawn: columns 0 to 2 without it, 0 to 3
  // with it.
  run.Line(0, 0, 3, 0, kInk, false);
  EXPECT_EQ(Drawn(run).size(), 3u);
  run.Line(0, 0, 3, 0, kInk, true);
  EXPECT_EQ(Drawn(run).size(), 4u);
  Canvas dot;
  dot.Line(0, 0, 0, 0, kInk, false);
  EXPECT_TRUE(Drawn(dot).empty());
  dot.Line(0, 0, 0, 0, kInk, true);
  EXPECT_EQ(Drawn(dot), (Pixels{{0, 0}}));

  // Steep, reversed and clipped lines draw exactly the unclipped pixels inside the clip.
  for (auto [x1, y1, x2, y2] : {std::array{-5, -3, 14, 9}, {11, -4, 1, 15}, {3, 13, 9, -2}, {-6, 6, 20, 6}}) {
    // Adding 10 to the coordinates puts the 12 by 12 clip in the middle of a 30 by 30 bitmap, so
    // the parts of the line outside the clip are really drawn in the reference.
    Canvas full(30, 30), clipped(30, 30);
    full.Line(x1 + 10, y1 + 10, x2 + 10, y2 + 10, kInk);
    clipped.SetClipRect({10, 10, 22, 22});
    clipped.LineS(x1 + 10, y1 + 10, x2 + 10, y2 + 10, kInk);
    Pixels expected;
    for (auto [x, y] : Drawn(full))
      if (x >= 10 && x < 22 && y >= 10 && y < 22) expected.insert({x, y});
    EXPECT_EQ(Drawn(clipped), expected) << x1 << "," << y1;
  }

  Canvas outside;
  int reports = 0;
  outside.SetOnAreaChanged([&](TObject*, const TRect&, uint32_t) { ++reports; });
  outside.SetClipRect({5, 5, 10, 10});
  // The line stays at x 3 or less while the clip starts at 5, so it is rejected as a whole.
  outside.LineS(0, 0, 3, 8, kInk);
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(Drawn(outside).empty());
}

TEST(Lines, AntialiasedLinesStayInsideTheClip) {
  Canvas full(20, 20), clipped(20, 20);
  full.LineA(1, 2, 17, 9, kInk);
  // The clip cuts the line part way along, so the clipped form has to enter at x 5 with the same
  // antialiasing weights the full line has there; the comparison is exact.
  clipped.SetClipRect({5, 0, 12, 20});
  clipped.LineAS(1, 2, 17, 9, kInk);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 12;
      EXPECT_EQ(clipped.GetPixel(x, y), inside ? full.GetPixel(x, y) : 0u) << x << "," << y;
    }
  EXPECT_FALSE(Drawn(full).empty());
}

TEST(Lines, FixedLinesAndRuns) {
  Canvas zero;
  // 0x20000 is 2.0 in 16.16 fixed point. A line without length leaves a mark only when its last
  // pixel is asked for.
  zero.LineX(0x20000, 0x20000, 0x20000, 0x20000, kInk, false);
  EXPECT_TRUE(Drawn(zero).empty());
  zero.LineX(0x20000, 0x20000, 0x20000, 0x20000, kInk, true);
  EXPECT_FALSE(Drawn(zero).empty());

  Canvas run;
  // The run goes from 2.25 to 2.75 on row 3, and columns 2 and 3 are both expected to be touched.
  run.HorzLineX(0x24000, 0x30000, 0x2C000, kInk);
  EXPECT_EQ(Drawn(run), (Pixels{{2, 3}, {3, 3}}));

  Canvas clipped;
  clipped.SetClipRect({2, 2, 8, 8});
  clipped.LineFS(-5.0f, 4.5f, 20.0f, 4.5f, kInk);
  for (auto [x, y] : Drawn(clipped)) {
    EXPECT_GE(x, 2);
    EXPECT_LT(x, 8);
  }
  EXPECT_FALSE(Drawn(clipped).empty());
}

TEST(Lines, RectanglesAndFrames) {
  Canvas frame;
  // Right and bottom are exclusive: 3 by 3 pixels less the centre make 8.
  frame.FrameRectS(0, 0, 3, 3, kInk);
  EXPECT_EQ(Drawn(frame).size(), 8u);
  EXPECT_EQ(frame.GetPixel(1, 1), 0u);
  Canvas single;
  single.FrameRectS(0, 0, 1, 1, kInk);
  EXPECT_EQ(Drawn(single), (Pixels{{0, 0}}));

  Canvas fill;
  int reports = 0;
  fill.SetOnAreaChanged([&](TObject*, const TRect&, uint32_t) { ++reports; });
  fill.FillRectT(0, 0, 4, 4, 0x00FFFFFFu);
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(Drawn(fill).empty());
  // Clipping leaves columns and rows 0 and 1, hence 4 pixels.
  fill.FillRectTS(-2, -2, 2, 2, kInk);
  EXPECT_EQ(Drawn(fill).size(), 4u);

  // Contrast 50: light edges with alpha 256 clamped to 255, dark ones with 127.
  Canvas raised;
  // Merging onto a transparent black pixel returns the source as it is, so the edge colours can be
  // read back directly.
  raised.SetCombineMode(TCombineMode::cmMerge);
  raised.RaiseRectTS(0, 0, 4, 4, 50);
  EXPECT_EQ(raised.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(raised.GetPixel(3, 3), 0x7F000000u);
}

TEST(Lines, StipplePattern) {
  const TColor32 a = 0xFF0000FFu, b = 0xFFFF0000u;
  TCustomBitmap32 bitmap;
  bitmap.SetStipple({a, b});
  // Each read returns the colour at the counter and then advances it by 0.5: the reads fall at 0,
  // 0.5 and 1, and leave 1.5.
  bitmap.SetStippleStep(0.5f);
  EXPECT_EQ(bitmap.GetStippleColor(), a);
  EXPECT_EQ(bitmap.GetStippleColor(), CombineReg(a, b, 127));
  EXPECT_EQ(bitmap.GetStippleColor(), CombineReg(a, b, 0));
  EXPECT_FLOAT_EQ(bitmap.GetStippleCounter(), 1.5f);

  Canvas dashed;
  dashed.SetStipple({kInk, 0x00000000u});
  dashed.HorzLineTSP(0, 0, 5);
  EXPECT_EQ(Drawn(dashed), (Pixels{{0, 0}, {2, 0}, {4, 0}}));
}

TEST(Lines, ClipLine) {
  // The bounds 0 to 9 are inclusive and the end points are rewritten in place.
  int32_t x1 = -10, y1 = 5, x2 = 10, y2 = 5;
  EXPECT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 9, 9));
  EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{0, 5, 9, 5}));
  x1 = -10, y1 = -10, x2 = -1, y2 = 20;
  EXPECT_FALSE(ClipLine(x1, y1, x2, y2, 0, 0, 9, 9));
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// End points far outside the bitmap cost no more than the visible part.
TEST(Lines, ClippedLinesWithExtremeEndPoints) {
  Canvas canvas(8, 8);
  canvas.LineS(INT32_MIN / 2, -3, INT32_MAX / 2, 5, kInk);
  // This span is 4000000000 and the vertical one below is 2^32 - 1; neither fits in int32_t, so
  // clipping has to work with wider numbers.
  canvas.LineTS(-2000000000, 2000000000, 2000000000, -2000000000, kInk);
  canvas.LineS(4, INT32_MIN, 4, INT32_MAX, kInk);
  canvas.LineAS(INT32_MIN / 2, -7, INT32_MAX / 2, 9, kInk);
  EXPECT_FALSE(Drawn(canvas).empty());
}

}  // namespace
}  // namespace vl
