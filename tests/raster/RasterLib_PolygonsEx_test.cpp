/*
 * Fills polygons and checks the resulting pixels against hand-worked rows, an exact clipped area
 * and cairo's own fill. Two routes lead to the numbers: a span callback that yields fractional
 * coverage, and a recording filler that keeps the integer masks. Colour fills are instead read
 * back from a bitmap and compared with a direct blend. The gamma table and the floating-point
 * rounding mode are shared across the process, so the tests that change them also put them back.
 */
#include "raster/RasterLib_PolygonsEx.h"

#include "raster/RasterLib_Blend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace vl {
namespace {

// Absolute coverage per pixel of a w x h grid, as RenderPolyPolygon hands it over.
std::vector<float> Coverage(const TArrayOfArrayOfFloatPoint& polys, int w, int h) {
  // Starts at zero because spans need not reach every pixel: whatever no span touches counts as
  // uncovered.
  std::vector<float> grid(static_cast<size_t>(w * h), 0.0f);
  RenderPolyPolygon(polys, FloatRect(0, 0, w, h), [&](const TCoverageSpan& span, int32_t y) {
    // X2 is inclusive and Values starts at X1, not at column 0. The absolute value drops the sign,
    // so both directions of an outline compare equal.
    for (int32_t x = span.X1; x <= span.X2; ++x) grid[static_cast<size_t>(y * w + x)] = std::fabs(span.Values[x - span.X1]);
  });
  return grid;
}

// The masks a filler receives, per pixel.
class TRecordingFiller : public TCustomPolygonFiller {
 public:
  // The width must be that of the bitmap being filled, since masks are stored at y * Width + x
  // with no bounds check.
  TRecordingFiller(int w, int h) : Width(w), Mask(static_cast<size_t>(w * h), 0) {}
  TFillLineEvent GetFillLine() override {
    // The lambda holds a pointer to this filler, so the filler must outlive the fill. It ignores
    // the destination pixels and leaves the bitmap as it was.
    return [this](PColor32, int32_t x, int32_t y, int32_t length, const uint32_t* alpha) {
      for (int32_t i = 0; i < length; ++i) Mask[static_cast<size_t>(y * Width + x + i)] = alpha[i];
    };
  }
  int Width;
  std::vector<uint32_t> Mask;
};

// Gamma 1 while a test runs, so masks are plain coverage.
class LinearGamma : public ::testing::Test {
 protected:
  void SetUp() override { SetGamma(1.0f); }
  // The table is global, and the tests without this fixture count on 0.7: there 255 * (128 /
  // 255)^0.7 is about 157.4, the 157 expected for GammaTable[128].
  void TearDown() override { SetGamma(0.7f); }
};

TArrayOfFloatPoint Rect(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }
TArrayOfFloatPoint Reversed(TArrayOfFloatPoint p) { return {p.rbegin(), p.rend()}; }

TEST(VectorRasteriser, RectangleCoverageInEitherDirection) {
  for (const TArrayOfFloatPoint& rect : {Rect(2.5f, 0, 5.5f, 1), Reversed(Rect(2.5f, 0, 5.5f, 1))}) {
    const std::vector<float> grid = Coverage({rect}, 8, 3);
    const std::vector<float> row0(grid.begin(), grid.begin() + 8);
    // From 2.5 to 5.5 the outline covers half of pixel 2, all of 3 and 4, and half of 5.
    EXPECT_EQ(row0, (std::vector<float>{0, 0, 0.5f, 1, 1, 0.5f, 0, 0}));
    for (size_t i = 8; i < grid.size(); ++i) EXPECT_EQ(grid[i], 0) << i;
  }
  const std::vector<float> half = Coverage({Rect(1, 0.5f, 3, 1)}, 4, 2);
  EXPECT_EQ(std::vector<float>(half.begin(), half.begin() + 4), (std::vector<float>{0, 0.5f, 0.5f, 0}));
}

TEST(VectorRasteriser, NothingForEmptyOutsideTwoPointOrNotFinitePolygons) {
  for (const TArrayOfArrayOfFloatPoint& polys :
       {TArrayOfArrayOfFloatPoint{}, TArrayOfArrayOfFloatPoint{Rect(20, 20, 30, 30)},
        TArrayOfArrayOfFloatPoint{{{1, 1}, {3, 3}}},
        TArrayOfArrayOfFloatPoint{{{1, 1}, {std::nanf(""), 5}, {6, 7}}, {{0, 0}, {INFINITY, 0}, {4, 4}}}}) {
    TBitmap32 bitmap;
    bitmap.SetSize(8, 8);
    bitmap.Clear(0xFF000000u);
    PolyPolygonFS(bitmap, polys, 0xFFFFFFFFu, TPolyFillMode::pfWinding);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bitmap.GetBits()[i], 0xFF000000u);
  }
}

// Contours apart from each other share one set of rows; a contour of two points among them adds nothing.
TEST(VectorRasteriser, ContoursWithRowsBetweenThemAndADegenerateOne) {
  // The last rectangle starts at x 1.5 in row 3, so with a width of 4 its half pixel lands at
  // index 3 * 4 + 1 = 13 and its full one at 14.
  const std::vector<float> grid = Coverage({Rect(0, 0, 2, 1), {{1, 1}, {3, 3}}, Rect(1.5f, 3, 3, 4)}, 4, 5);
  const std::vector<float> expected{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(grid, expected);
}

// A fill started from inside another one's span callback leaves the outer fill's rows alone.
TEST(VectorRasteriser, FillInsideAFillKeepsBothCoverages) {
  const TArrayOfArrayOfFloatPoint outer{Rect(0.5f, 0, 3.5f, 3)}, inner{Rect(1, 1, 2, 2), Rect(0, 0, 4, 0.5f)};
  std::vector<float> nested, outerRows;
  RenderPolyPolygon(outer, FloatRect(0, 0, 4, 3), [&](const TCoverageSpan& span, int32_t) {
    // Runs on the first outer span only, as nested is filled afterwards. The outer span's values
    // are read after the inner fill, so shared storage would show up as wrong numbers in
    // outerRows.
    if (nested.empty()) nested = Coverage(inner, 4, 3);
    for (int32_t x = span.X1; x <= span.X2; ++x) outerRows.push_back(std::fabs(span.Values[x - span.X1]));
  });
  EXPECT_EQ(nested, Coverage(inner, 4, 3));
  EXPECT_EQ(outerRows, (std::vector<float>{0.5f, 1, 1, 0.5f, 0.5f, 1, 1, 0.5f, 0.5f, 1, 1, 0.5f}));
}

TEST(VectorRasteriser, FillRulesAndColourAlpha) {
  const TArrayOfArrayOfFloatPoint overlap{Rect(0, 0, 6, 6), Rect(3, 3, 9, 9)};
  // Pixel (4, 4) lies in both squares and has winding 2: even-odd leaves it out (alpha 0), nonzero
  // fills it (alpha 255).
  for (auto [mode, alpha] : {std::pair{TPolyFillMode::pfAlternate, 0u}, std::pair{TPolyFillMode::pfWinding, 255u}}) {
    TBitmap32 bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Clear(0xFF000000u);
    PolyPolygonFS(bitmap, overlap, 0xFFFFFFFFu, mode);
    EXPECT_EQ(bitmap.GetPixel(4, 4), BlendReg(alpha << 24 | 0xFFFFFFu, 0xFF000000u));  // the overlap
    EXPECT_EQ(bitmap.GetPixel(1, 1), BlendReg(0xFFFFFFFFu, 0xFF000000u));
    EXPECT_EQ(bitmap.GetPixel(9, 1), 0xFF000000u);
  }
  // A colour of alpha 128 fully covering a pixel blends with GammaTable[128] = 157.
  TBitmap32 bitmap;
  bitmap.SetSize(4, 4);
  bitmap.Clear(0xFF000000u);
  PolygonFS(bitmap, Rect(0, 0, 4, 4), 0x80FFFFFFu, TPolyFillMode::pfWinding);
  EXPECT_EQ(GammaTable[128], 157);
  EXPECT_EQ(bitmap.GetPixel(1, 1) & 0xFFFFFF, BlendReg(0x9DFFFFFFu, 0xFF000000u) & 0xFFFFFF);
}

TEST(VectorRasteriser, SpanReachesLastColumnAndSkipsRowsBelow) {
  TBitmap32 bitmap;
  bitmap.SetSize(5, 3);
  bitmap.Clear(0xFF000000u);
  // Rows 1 to 8 and columns 3 to 6 are asked for, but a 5 x 3 bitmap has only rows 1 and 2 and
  // columns 3 and 4 of them.
  PolygonFS(bitmap, Rect(3, 1, 7, 9), 0xFFFFFFFFu, TPolyFillMode::pfWinding);
  EXPECT_EQ(bitmap.GetPixel(4, 2), BlendReg(0xFFFFFFFFu, 0xFF000000u));
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0xFF000000u);
  TRecordingFiller filler(5, 3);
  PolygonFS(bitmap, Rect(3, 1, 7, 9), filler, TPolyFillMode::pfWinding);
  // Index 14 is the last of the 15 masks, so a span one column too long here would write past the
  // end.
  EXPECT_EQ(filler.Mask[2 * 5 + 4], GammaTable[255]);
}

TEST(VectorRasteriser, RestoresTheRoundingModeAlsoAfterAnException) {
  ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
  TBitmap32 bitmap;
  bitmap.SetSize(4, 4);
  PolygonFS(bitmap, Rect(0.3f, 0.3f, 3.7f, 3.7f), 0xFFFFFFFFu);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  // A mode other than the usual one shows that the caller's mode comes back, not merely
  // round-to-nearest.
  std::fesetround(FE_UPWARD);
  EXPECT_THROW(RenderPolygon(Rect(0, 0, 2, 2), FloatRect(0, 0, 4, 4),
                             [](const TCoverageSpan&, int32_t) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // Later tests in the same process would otherwise compute with upward rounding.
  std::fesetround(FE_TONEAREST);
}

// The area of a polygon clipped to the unit square at (x, y).
double PixelArea(const TArrayOfFloatPoint& poly, int x, int y) {
  // Clips against the four sides of the pixel in turn, each pass replacing pts with its result,
  // then takes the shoelace area. Self-crossing outlines would partly cancel, so it suits the
  // rectangles and triangles used below.
  std::vector<std::pair<double, double>> pts;
  for (const TFloatPoint& p : poly) pts.emplace_back(p.X, p.Y);
  const auto clip = [&](auto inside, auto cut) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      if (inside(a)) out.push_back(a);
      // A cut is made only when the ends lie on different sides of the bound, so the divisors in
      // cutX and cutY are never zero.
      if (inside(a) != inside(b)) out.push_back(cut(a, b));
    }
    pts = out;
  };
  const auto cutX = [](double bound) {
    return [bound](auto a, auto b) {
      const double t = (bound - a.first) / (b.first - a.first);
      return std::pair{bound, a.second + t * (b.second - a.second)};
    };
  };
  const auto cutY = [](double bound) {
    return [bound](auto a, auto b) {
      const double t = (bound - a.second) / (b.second - a.second);
      return std::pair{a.first + t * (b.first - a.first), bound};
    };
  };
  clip([&](auto p) { return p.first >= x; }, cutX(x));
  clip([&](auto p) { return p.first <= x + 1; }, cutX(x + 1));
  clip([&](auto p) { return p.second >= y; }, cutY(y));
  clip([&](auto p) { return p.second <= y + 1; }, cutY(y + 1));
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    area += a.first * b.second - b.first * a.second;
  }
  // The sign depends on direction and is dropped. With no points left the sum stays 0. For the
  // first rectangle below, pixel (1, 2) gives 0.75 * 0.25 = 0.1875, or about 47.8 of 255.
  return std::fabs(area) / 2;
}

TEST_F(LinearGamma, CoverageIsTheExactArea) {
  // A fixed seed repeats the same shapes on each run with the same standard library.
  std::mt19937 random(15);
  std::uniform_real_distribution<float> coord(0.0f, 16.0f);
  std::vector<TArrayOfFloatPoint> shapes{Rect(1.25f, 2.75f, 9.5f, 3.1f), Rect(0.1f, 0.9f, 15.9f, 14.3f)};
  for (int i = 0; i < 40; ++i) shapes.push_back({{coord(random), coord(random)}, {coord(random), coord(random)}, {coord(random), coord(random)}});
  double worst = 0;
  for (const TArrayOfFloatPoint& shape : shapes) {
    TRecordingFiller filler(16, 16);
    TBitmap32 bitmap;
    bitmap.SetSize(16, 16);
    PolygonFS(bitmap, shape, filler, TPolyFillMode::pfWinding);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        worst = std::max(worst, std::fabs(PixelArea(shape, x, y) * 255 - filler.Mask[static_cast<size_t>(y * 16 + x)]));
  }
  // Masks are whole numbers while the exact area is not, so one step of difference is allowed.
  EXPECT_LE(worst, 1.0) << "largest difference from the exact area, in 1/255";
}

// cairo's A8 fill of the same polygons, as a black-box reference.
std::vector<uint8_t> CairoFill(const TArrayOfArrayOfFloatPoint& polys, int w, int h, TPolyFillMode mode) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, mode == TPolyFillMode::pfWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  for (const TArrayOfFloatPoint& poly : polys) {
    cairo_move_to(cr, poly[0].X, poly[0].Y);
    for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].X, poly[i].Y);
    cairo_close_path(cr);
  }
  // All contours go into one path before this single fill, so the rule applies to them together,
  // as in PolyPolygonFS.
  cairo_fill(cr);
  cairo_surface_flush(surface);
  std::vector<uint8_t> result(static_cast<size_t>(w * h));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows in cairo's buffer may be padded, so they are stepped by stride, not by w. The copy must
  // finish before the surface is destroyed, because the surface owns the data.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) result[static_cast<size_t>(y * w + x)] = data[y * stride + x];
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return result;
}

TEST_F(LinearGamma, RandomPolygonsAgreeWithCairo) {
  constexpr int kSize = 48, kPolygons = 120;
  std::mt19937 random(1500);
  // Corners may fall up to 4 pixels outside the bitmap, which brings clipping at all four borders
  // into the comparison.
  std::uniform_real_distribution<float> coord(-4.0f, kSize + 4.0f);
  std::uniform_int_distribution<int> corners(3, 9);
  double sum = 0;
  int worst = 0;
  for (int n = 0; n < kPolygons; ++n) {
    TArrayOfArrayOfFloatPoint polys(1 + n % 2);
    for (TArrayOfFloatPoint& poly : polys)
      for (int k = corners(random); k > 0; --k) poly.push_back({coord(random), coord(random)});
    // Every third case is even-odd while the contour count alternates between one and two, so both
    // rules meet both counts.
    const TPolyFillMode mode = n % 3 == 0 ? TPolyFillMode::pfAlternate : TPolyFillMode::pfWinding;
    TRecordingFiller filler(kSize, kSize);
    TBitmap32 bitmap;
    bitmap.SetSize(kSize, kSize);
    PolyPolygonFS(bitmap, polys, filler, mode);
    const std::vector<uint8_t> reference = CairoFill(polys, kSize, kSize, mode);
    double polygonSum = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      // The mask is unsigned; without the cast, a value below the reference would wrap round
      // instead of going negative.
      const int difference = std::abs(static_cast<int>(filler.Mask[i]) - reference[i]);
      polygonSum += difference;
      worst = std::max(worst, difference);
    }
    sum += polygonSum / reference.size();
  }
  // Pixels where edges cross each other differ most: their signed areas partly cancel.
  const double mean = sum / kPolygons;
  std::printf("mean difference %.3f/255 over %d polygons, largest %d/255\n", mean, kPolygons, worst);
  // Only the mean is bounded. The largest difference is printed for information, since a few
  // crossing pixels can differ widely.
  EXPECT_LE(mean, 2.0);
}

}  // namespace
}  // namespace vl
