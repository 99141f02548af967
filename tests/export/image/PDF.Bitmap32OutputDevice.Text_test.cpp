// Strokes, glyph outlines and text on the bitmap device.
#include <gtest/gtest.h>

#include <cmath>

#include "export/image/BitmapTestSupport.h"

namespace vl::test {
namespace {

// Darkness summed down a column, in pixels of full ink.
double InkInColumn(TBitmap32& B, int32_t X) {
  double ink = 0;
  // Only the red channel is read, so this suits black ink on white: red 255 adds 0, red 0 adds 1,
  // and a half-covered edge pixel about 0.5, which lets fractional line widths add up.
  for (int32_t y = 0; y < B.GetHeight(); ++y) ink += (255 - Red(B.GetPixel(X, y))) / 255.0;
  return ink;
}

// The lengths of the painted and unpainted runs along a row, starting with a painted one.
std::vector<int> Runs(TBitmap32& B, int32_t Y, int32_t X0, int32_t X1) {
  std::vector<int> runs;
  bool painted = true;
  int length = 0;
  for (int32_t x = X0; x < X1; ++x) {
    const bool p = Red(B.GetPixel(x, Y)) < 128;
    // If the first pixel is unpainted, a run of length 0 is pushed first, so even indices stand
    // for painted runs whatever the row starts with.
    if (p != painted) {
      runs.push_back(length);
      painted = p;
      length = 0;
    }
    ++length;
  }
  runs.push_back(length);
  return runs;
}

const std::string Fonts =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
    "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >> >> >>";

class BitmapText : public TBitmapFixture {};

// ---------------------------------------------------------------- strokes

TEST_F(BitmapText, StrokeWidthsFollowTheThinLineRules) {
  struct {
    const char* name;
    std::string content;
    double ink;  // pixels of ink across the line
  } cases[] = {
      {"width 0.5 drawn 0.5 wide", "0.5 w 0 G 10 50.25 m 190 50.25 l S", 0.5},
      {"width 0 one pixel under any CTM", "10 0 0 10 0 0 cm 0 w 0 G 1 5.02 m 19 5.02 l S", 1},
      {"width 0.0005 one user unit", "10 0 0 10 0 0 cm 0.0005 w 0 G 1 5 m 19 5 l S", 10},
      {"width 3 unscaled", "3 w 0 G 10 50 m 190 50 l S", 3},
  };
  for (const auto& c : cases) {
    auto page = RenderContent(c.content);
    // Column 100 crosses each line far from its ends. The tolerance grows with the width, from
    // 0.125 pixels for the 0.5 line to 1.55 for the one 10 pixels wide.
    EXPECT_NEAR(InkInColumn(*page, 100), c.ink, 0.15 * c.ink + 0.05) << c.name;
  }
}

TEST_F(BitmapText, DashPatternsAreNormalised) {
  // At 5 pixels a unit, along a row from x = 0.
  struct {
    const char* dash;
    std::vector<int> runs;
  } cases[] = {
      {"[3 0] 0", {190}},
      {"[0 2] 0", {5, 10, 5, 10, 5}},
      {"[2] 0", {10, 10, 10, 10, 10}},
      {"[1 2 3] 0", {5, 10, 15, 15, 5}},
  };
  for (const auto& c : cases) {
    auto page = RenderContent(std::string("5 0 0 5 0 0 cm 2 w 0 G ") + c.dash + " d 0 10 m 38 10 l S");
    std::vector<int> runs = Runs(*page, 50, 0, 190);
    // Only the leading runs are compared; a result with too few runs stays short and fails. The
    // line is 38 * 5 = 190 pixels long, so [3 0] must give one unbroken run, while the zero dash
    // of [0 2] comes out one unit, 5 pixels, long.
    runs.resize(std::min(runs.size(), c.runs.size()));
    EXPECT_EQ(runs, c.runs) << c.dash;
  }
}

TEST_F(BitmapText, ClosedSubpathsGetClosedOutlines) {
  // A butt-capped open path leaves the start corner notched; a closed one joins it.
  auto open = RenderContent("10 w 0 G 0 j 20 20 m 80 20 l 80 80 l 20 80 l 20 20 l S");
  auto closed = RenderContent("10 w 0 G 0 j 20 20 m 80 20 l 80 80 l 20 80 l h S");
  // Row 82 lies about 17.5 units above the page bottom, so this pixel is in the square from 15 to
  // 20 that neither butt end at (20, 20) reaches. Only a join between the last and first segments
  // fills it.
  EXPECT_FALSE(Painted(open->GetPixel(17, 82)));
  EXPECT_TRUE(Painted(closed->GetPixel(17, 82)));
}

// ---------------------------------------------------------------- glyph cache

class TTestGlyphCache : public TCustomGlyphOutlineCache {
 public:
  using TCustomGlyphOutlineCache::Store;
};

TEST(GlyphOutlineCache, BucketsAndChains) {
  // The expected values fit font * 128 + character, wrapped: 1 * 128 + 65 = 193 and 3 * 128 + 65 =
  // 449. Both (0, 2048) and (16, 0) come to 2048 and share bucket 0, which the chain test below
  // relies on.
  EXPECT_EQ(TCustomGlyphOutlineCache::Bucket(1, 65), 193);
  EXPECT_EQ(TCustomGlyphOutlineCache::Bucket(3, 65), 449);
  EXPECT_EQ(TCustomGlyphOutlineCache::Bucket(0, 2048), 0);
  EXPECT_EQ(TCustomGlyphOutlineCache::Bucket(16, 0), 0);
  TTestGlyphCache cache;
  auto a = std::make_shared<TArrayOfArrayOfFloatPoint>(TArrayOfArrayOfFloatPoint{{{1, 1}}});
  auto b = std::make_shared<TArrayOfArrayOfFloatPoint>(TArrayOfArrayOfFloatPoint{{{2, 2}}});
  cache.Store(0, 2048, a);
  cache.Store(16, 0, b);
  EXPECT_EQ(cache.ChainLength(0), 2);
  EXPECT_EQ(cache.LookupOutline(0, 2048), a);
  EXPECT_EQ(cache.LookupOutline(16, 0), b);
  EXPECT_EQ(cache.LookupOutline(0, 0), nullptr);
}

TEST(GlyphOutlineCache, ACloseAfterACurveClosesThePolygon) {
  TPathDataHelper path;
  path.MoveTo({0, 0});
  path.CubicTo({0, 10}, {10, 10}, {10, 0});
  path.Close();
  ASSERT_EQ(path.FPolyPolygon.size(), 1u);
  const TArrayOfFloatPoint& p = path.FPolyPolygon[0];
  // More than three points show that the curve was flattened into the polygon; the last one must
  // then repeat the starting point exactly.
  ASSERT_GT(p.size(), 3u);
  EXPECT_EQ(p.back().X, 0);
  EXPECT_EQ(p.back().Y, 0);
}

TEST(GlyphOutlineCache, AFontNameOfBlanksGivesEmptyOutlines) {
  std::unique_ptr<TCustomGlyphOutlineCache> cache = CreateGlyphOutlineCache();
  cache->UpdateFont(u"   ", {});
  EXPECT_FALSE(cache->GetHasFont());
  const TGlyphOutline outline = cache->AddOutline(1, 65, u"   ", {});
  EXPECT_TRUE(!outline || outline->empty());
  cache->UpdateFont(u"Helvetica", {});
  // The key (1, 65) is the one already asked for under the blank name, so this also checks that an
  // empty result from then is not handed out for the new font.
  const TGlyphOutline a = cache->AddOutline(1, 65, u"Helvetica", {});
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->empty());
}

// ---------------------------------------------------------------- text

TEST_F(BitmapText, ControlCharactersNeverReachTheCache) {
  // The start value of -1 makes the test fail if the callback never runs. The count sums the
  // chains of all buckets; the spaces in the two strings are not among the five expected entries
  // either.
  int32_t entries = -1;
  onPageEnded = [&](TBitmap32OutputDevice& D) {
    entries = 0;
    for (int32_t b = 0; b < TCustomGlyphOutlineCache::BucketCount; ++b) entries += D.GetGlyphOutlineCache().ChainLength(b);
  };
  Render(BoxPagePdf("BT /F1 20 Tf 10 40 Td (A\\tB\\nC\\rD E\\b) Tj 7 Tr (\\t \\n) Tj ET", Fonts));
  EXPECT_EQ(entries, 5);  // A, B, C, D, E
}

TEST_F(BitmapText, DisabledNormalTextHidesModesZeroAndThreeOnly) {
  onDeviceReady = [](TBitmap32OutputDevice& D) { D.FDisableNormalText = true; };
  auto page = Render(BoxPagePdf(
      "BT /F1 30 Tf 0 Tr 5 60 Td (HH) Tj 1 Tr 100 0 Td (HH) Tj ET "
      "q BT /F1 30 Tf 7 Tr 5 10 Td (HH) Tj ET 0 0 1 rg 0 0 200 50 re f Q",
      Fonts));
  // Rows count from the top: the baseline at y = 60 is row 40 and the one at y = 10 is row 90. The
  // second Td is relative, so the mode 1 text starts at x = 105.
  EXPECT_EQ(PaintedIn(*page, {0, 0, 95, 45}), 0);      // mode 0 hidden
  EXPECT_GT(PaintedIn(*page, {100, 0, 200, 45}), 20);  // mode 1 drawn
  EXPECT_GT(PaintedIn(*page, {0, 55, 95, 95}), 100);   // mode 7 still clips the fill
  EXPECT_EQ(PaintedIn(*page, {100, 55, 200, 100}), 0);
}

TEST_F(BitmapText, ModeSevenClipsAfterEndText) {
  auto page = Render(BoxPagePdf(
      "q BT /F1 40 Tf 7 Tr 10 30 Td (I) Tj 0 Tr 0 g 100 0 Td (I) Tj ET 0 0 1 rg 0 0 200 100 re f Q", Fonts));
  // The second I is drawn in black, unclipped; the blue fill shows only inside the first.
  const TColor32 first = page->GetPixel(15, 55), second = page->GetPixel(115, 55);
  EXPECT_GT(Blue(first), 200);
  EXPECT_LT(Red(first), 60);
  EXPECT_LT(Blue(second), 60);
  EXPECT_TRUE(IsWhite(page->GetPixel(60, 55)));
}

TEST_F(BitmapText, DashedStrokedTextDashesEveryContour) {
  const std::string text = "BT /F1 90 Tf 1 Tr 3 w 0 G 40 15 Td (O) Tj ET";
  auto solid = Render(BoxPagePdf(text, Fonts));
  auto dashed = Render(BoxPagePdf("[4 4] 0 d " + text, Fonts));
  // The counter of the O is its inner contour.
  const TRect inner{55, 35, 95, 80};
  EXPECT_GT(PaintedIn(*solid, inner), 0);
  // Equal dashes and gaps should remove about half the ink; the limit of 80 percent leaves room
  // for antialiasing. Were only the outer contour dashed, the count inside the counter would
  // hardly drop.
  EXPECT_LT(PaintedIn(*dashed, inner), PaintedIn(*solid, inner) * 8 / 10);
  EXPECT_LT(PaintedIn(*dashed, {0, 0, 200, 100}), PaintedIn(*solid, {0, 0, 200, 100}) * 8 / 10);
}

TEST_F(BitmapText, TheSameFontIdDoesNotReloadTheFace) {
  // This stays at -1, and the test fails, if the cache is not the FreeType one.
  int32_t opened = -1;
  onPageEnded = [&](TBitmap32OutputDevice& D) {
    if (auto* cache = dynamic_cast<TGlyphOutlineCacheFreeType*>(&D.GetGlyphOutlineCache()))
      opened = cache->GetFacesOpened();
  };
  Render(BoxPagePdf("BT /F1 10 Tf 10 10 Td (A) Tj /F1 20 Tf (B) Tj /F1 30 Tf (C) Tj ET BT /F1 12 Tf (D) Tj ET", Fonts));
  EXPECT_EQ(opened, 1);
}

TEST_F(BitmapText, ThumbnailsDrawTinyTextAsRectanglesHalfAnEmTall) {
  onDeviceReady = [](TBitmap32OutputDevice& D) { D.FRenderQuality = TBitmap32OutputRenderQuality::rqThumbnail; };
  auto tiny = Render(BoxPagePdf("BT /F1 4 Tf 10 50 Td (gggggggggggg) Tj ET", Fonts), 72);
  // A rectangle from the baseline up to half an em: two rows, no descender below the baseline.
  EXPECT_GT(PaintedIn(*tiny, {10, 48, 30, 50}), 10);
  // Half of 4 units is 2 pixels at 72 dpi, giving rows 48 and 49. Rows 47 and 50 are left
  // unchecked as a margin for edge coverage.
  EXPECT_EQ(PaintedIn(*tiny, {0, 51, 200, 100}), 0);
  EXPECT_EQ(PaintedIn(*tiny, {0, 0, 200, 47}), 0);
  // The fixture's callback would otherwise set thumbnail quality for the second rendering too.
  onDeviceReady = nullptr;
  auto plain = Render(BoxPagePdf("BT /F1 4 Tf 10 50 Td (gggggggggggg) Tj ET", Fonts), 72);
  EXPECT_GT(PaintedIn(*plain, {0, 50, 200, 53}), 0);  // the descenders
}

}  // namespace
}  // namespace vl::test
