/*
 * Tests how a polyline becomes a stroke outline, how it is cut into dashes, and how both are
 * drawn. Points are written in pixels, converted to 16.16 fixed point for the library and
 * converted back for comparison. Geometry tests compare outline points or their number; drawing
 * tests render onto opaque black and compare whole bitmaps or count coloured pixels. Where two
 * drawing routes should agree, one serves as the reference for the other.
 */
#include "raster/RasterLib_Lines.h"

#include <gtest/gtest.h>

#include "raster/RasterLib_Misc.h"
#include "raster/RasterLib_PolygonsEx.h"

namespace vl {
namespace {

constexpr TFixed kStrokeOne = 0x10000;

TArrayOfFixedPoint StrokePoints(std::initializer_list<std::pair<float, float>> points) {
  TArrayOfFixedPoint result;
  for (auto [x, y] : points) result.push_back({Fixed(x), Fixed(y)});
  return result;
}

// Dividing by 65536 is exact for the small coordinates used here, which is why results can be
// compared with == and no tolerance.
std::vector<std::pair<float, float>> InPixels(const TArrayOfFixedPoint& points) {
  std::vector<std::pair<float, float>> result;
  for (const TFixedPoint& p : points) result.emplace_back(p.X / 65536.0f, p.Y / 65536.0f);
  return result;
}

TEST(LineStroking, ButtAndSquaredCaps) {
  TLine32 line;
  line.SetPoints(StrokePoints({{0, 0}, {10, 0}}));
  line.SetEndStyle(TEndStyle::esButt);
  using P = std::vector<std::pair<float, float>>;
  // Width 4 puts 2 pixels on each side. The outline runs along one side and returns along the
  // other, ending flush with the line at 0 and 10.
  EXPECT_EQ(InPixels(line.GetOutline(4)), (P{{0, -2}, {10, -2}, {10, 2}, {0, 2}}));
  line.SetEndStyle(TEndStyle::esSquared);
  // Squared caps add half the width beyond each end, so the stroke reaches from -2 to 12.
  EXPECT_EQ(InPixels(line.GetOutline(4)), (P{{-2, 2}, {-2, -2}, {0, -2}, {10, -2}, {12, -2}, {12, 2}, {10, 2}, {0, 2}}));
  // A stroke of width 0.5 yields no outline at all.
  EXPECT_TRUE(line.GetOutline(0.5f).empty());
  // The outline filled non-zero covers the stroke's area.
  line.SetEndStyle(TEndStyle::esButt);
  // The move puts the stroke on x 1 to 11 and y 1 to 5, on whole pixel borders, so no pixel is
  // partly covered and the count is exactly 10 * 4 = 40.
  line.Translate(1, 3);
  TBitmap32 bitmap;
  bitmap.SetSize(14, 8);
  bitmap.Clear(0xFF000000u);
  PolygonFS(bitmap, AFixedToAFloat(line.GetOutline(4)), 0xFFFFFFFFu, TPolyFillMode::pfWinding);
  int lit = 0;
  for (int i = 0; i < 14 * 8; ++i) lit += bitmap.GetBits()[i] != 0xFF000000u;
  EXPECT_EQ(lit, 40);
}

TEST(LineStroking, JoinsAndMiterLimit) {
  TLine32 line;
  line.SetPoints(StrokePoints({{0, 0}, {10, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(line.Points().size(), 3u);  // repeated points are kept once
  line.SetJoinStyle(TJoinStyle::jsMitered);
  line.SetWidth(4);
  // For this right angle the miter is about 1.41 times the width. A limit of 2 admits it, giving
  // the point (12, -2); a limit of 1.2 does not, and the corner becomes two bevel points.
  line.SetMiterLimit(2);
  EXPECT_EQ(line.GetLeftPoints().size(), 3u);  // one miter point at the outer corner
  EXPECT_EQ(InPixels(line.GetLeftPoints())[1], (std::pair<float, float>{12, -2}));
  line.SetMiterLimit(1.2f);
  EXPECT_EQ(line.GetLeftPoints().size(), 4u);  // bevelled
  // The limit is clamped to the range 0 to 40 when it is set.
  line.SetMiterLimit(100);
  EXPECT_EQ(line.GetMiterLimit(), 40);
  line.SetMiterLimit(-1);
  EXPECT_EQ(line.GetMiterLimit(), 0);
  line.SetJoinStyle(TJoinStyle::jsRounded);
  line.SetWidth(8);
  EXPECT_EQ(line.GetLeftPoints().size(), 8u);  // the two ends and 6 arc points
  EXPECT_EQ(line.GetRightPoints().size(), 3u);  // the inner side has one point
}

TEST(LineStroking, ClosedTriangleRingsAndArrows) {
  TLine32 line;
  line.SetPoints(StrokePoints({{0, 0}, {20, 0}, {10, 15}}));
  line.SetEndStyle(TEndStyle::esClosed);
  line.SetWidth(2);
  // A closed line gives two separate rings, each repeating its first point at the end. The size is
  // asserted before front and back are read.
  const TArrayOfFixedPoint& left = line.GetLeftPoints();
  ASSERT_GT(left.size(), 3u);
  EXPECT_EQ(left.front().X, left.back().X);
  EXPECT_EQ(left.front().Y, left.back().Y);
  EXPECT_EQ(line.GetRightPoints().front().X, line.GetRightPoints().back().X);
  TLine32 arrowed;
  arrowed.SetPoints(StrokePoints({{0, 0}, {40, 0}}));
  arrowed.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
  const TArrayOfFixedPoint truncated = arrowed.GetArrowTruncatedPoints();
  EXPECT_EQ(InPixels(truncated).back(), (std::pair<float, float>{27, 0}));  // size 12 plus pen width 1
  // The arrow takes up the part from 27 to 40, so x 38 hits the arrow and x 10 the line. The last
  // probe is 9 pixels off the line, beyond the tolerance of 3.
  EXPECT_EQ(arrowed.DoHitTest({Fixed(38.0f), 0}, 3), THitTestResult::htEndArrow);
  EXPECT_EQ(arrowed.DoHitTest({Fixed(10.0f), 0}, 3), THitTestResult::htLine);
  EXPECT_EQ(arrowed.DoHitTest({Fixed(10.0f), Fixed(9.0f)}, 3), THitTestResult::htNone);
  // An arrow below size 4 is never drawn.
  arrowed.ArrowEnd().SetSize(3);
  TBitmap32 bitmap;
  bitmap.SetSize(50, 10);
  bitmap.Clear(0xFF000000u);
  arrowed.DrawArrows(bitmap);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(bitmap.GetBits()[i], 0xFF000000u);
}

std::vector<std::vector<std::pair<float, float>>> Dashed(const TArrayOfFixedPoint& pts, const TArrayOfFloat& dashes,
                                                         bool closed) {
  TArrayOfArrayOfFixedPoint result;
  BuildDashedLine(pts, dashes, closed, result, 1, 0);
  std::vector<std::vector<std::pair<float, float>>> pixels;
  for (const auto& line : result) pixels.push_back(InPixels(line));
  return pixels;
}

TEST(LineDrawing, DashPatterns) {
  using L = std::vector<std::vector<std::pair<float, float>>>;
  const TArrayOfFixedPoint segment = StrokePoints({{0, 0}, {10, 0}});
  // A zero entry turns dashing off: the whole line comes back as one piece.
  EXPECT_EQ(Dashed(segment, {3, 0, 2}, false), (L{{{0, 0}, {10, 0}}}));
  // A pattern with an odd number of entries is repeated, so its single 3 serves as dash and gap
  // alike.
  EXPECT_EQ(Dashed(segment, {3}, false), Dashed(segment, {3, 3}, false));
  // The second gap would run from 9 to 12, so the line ends inside it and no third dash appears.
  EXPECT_EQ(Dashed(segment, {3, 3}, false), (L{{{0, 0}, {3, 0}}, {{6, 0}, {9, 0}}}));
  // A closed square of perimeter 40 with dashes of 7 and gaps of 4: the last dash (33 to 40) ends at
  // the first point and is joined in front of the first.
  const TArrayOfFixedPoint square = StrokePoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // The period is 11, so dashes start at 0, 11, 22 and 33. Joining the fourth to the first leaves
  // three, and the joined one runs from (0, 7) through the corner to (7, 0).
  const L ring = Dashed(square, {7, 4}, true);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring.front().front(), (std::pair<float, float>{0, 7}));
  EXPECT_EQ(ring.front().back(), (std::pair<float, float>{7, 0}));
  // A dash longer than the perimeter of 40 gives the complete ring, closed by repeating its first
  // point.
  EXPECT_EQ(Dashed(square, {50, 2}, true), (L{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}));
}

TEST(LineDrawing, DashedAndSolidDrawsAgree) {
  const TArrayOfFixedPoint points = StrokePoints({{2, 5}, {40, 5}, {40, 30}});
  // Every variant starts from the same size, background and points, so a difference between
  // bitmaps can come only from the drawing call passed in.
  const auto draw = [&](const std::function<void(TLine32&, TBitmap32&)>& how, TBitmap32& bitmap) {
    bitmap.SetSize(48, 36);
    bitmap.Clear(0xFF000000u);
    TLine32 line;
    line.SetPoints(points);
    how(line, bitmap);
  };
  TBitmap32 zeroDash, thin, reference;
  draw([](TLine32& l, TBitmap32& b) { l.Draw(b, 3, TArrayOfFloat{4, 0}, 0xFFFFFFFFu, 0); }, zeroDash);
  // A dash pattern with a zero entry draws the whole line.
  for (int x = 3; x < 40; ++x) EXPECT_NE(zeroDash.GetPixel(x, 5), 0xFF000000u) << x;
  for (int y = 6; y < 30; ++y) EXPECT_NE(zeroDash.GetPixel(40, y), 0xFF000000u) << y;
  // At width 1 the dashed draw must match, pixel for pixel, the dashes built separately and drawn
  // as simple lines.
  draw([](TLine32& l, TBitmap32& b) { l.Draw(b, 1, TArrayOfFloat{5, 3}, 0xFFFFFFFFu, 0); }, thin);
  draw([&](TLine32&, TBitmap32& b) {
    TArrayOfArrayOfFixedPoint dashes;
    BuildDashedLine(points, {5, 3}, false, dashes, 1, 0);
    SimpleLine(b, dashes, false, 0xFFFFFFFFu);
  }, reference);
  EXPECT_TRUE(thin.Equal(reference));
}

TEST(LineDrawing, GradientsNearTheAxesUseTheAxisRamps) {
  const TArrayOfColor32 colors{0xFFFF0000u, 0xFF0000FFu};
  const auto draw = [&](int angle, bool reversed, bool horizontal, TBitmap32& bitmap) {
    bitmap.SetSize(40, 20);
    bitmap.Clear(0xFF000000u);
    TLine32 line;
    line.SetPoints(StrokePoints({{4, 10}, {36, 10}}));
    if (horizontal)
      line.DrawGradientHorz(bitmap, 6, reversed ? TArrayOfColor32{colors.rbegin(), colors.rend()} : colors);
    else
      line.DrawGradient(bitmap, 6, colors, angle);
  };
  TBitmap32 at2, horizontal, at178, reversed, at45;
  // An angle of 2 degrees is treated as 0 and gives exactly the horizontal ramp; 178 is treated as
  // 180 and gives the ramp with its colours reversed. The draw at 45 degrees shows that other
  // angles colour the line too.
  draw(2, false, false, at2);
  draw(0, false, true, horizontal);
  draw(178, false, false, at178);
  draw(0, true, true, reversed);
  EXPECT_TRUE(at2.Equal(horizontal));
  EXPECT_TRUE(at178.Equal(reversed));
  EXPECT_FALSE(at2.Equal(at178));
  EXPECT_NE(horizontal.GetPixel(6, 10) & 0xFF0000, 0u);  // red at the left end
  draw(45, false, false, at45);
  EXPECT_NE(at45.GetPixel(20, 10), 0xFF000000u);
}

TEST(LineDrawing, StippledLineKeepsTheBitmapsStep) {
  TBitmap32 bitmap;
  bitmap.SetSize(40, 20);
  bitmap.Clear(0xFF000000u);
  bitmap.SetStippleStep(0.5f);
  TLine32 line;
  line.SetPoints(StrokePoints({{4, 10}, {20, 10}, {30, 4}}));
  line.SetEndStyle(TEndStyle::esRounded);
  // The call passes a stipple step of its own, 1.0, yet the bitmap must have its 0.5 back
  // afterwards.
  line.Draw(bitmap, 7, TArrayOfColor32{0xFFFF0000u, 0xFF00FF00u}, 1.0f);
  EXPECT_EQ(bitmap.GetStippleStep(), 0.5f);
  int red = 0, green = 0;
  for (int i = 0; i < 800; ++i) {
    // The mask leaves the channel in its place, so the threshold is shifted likewise: 0x800000
    // means red above 128.
    red += (bitmap.GetBits()[i] & 0xFF0000u) > 0x800000u;
    green += (bitmap.GetBits()[i] & 0xFF00u) > 0x8000u;
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(green, 10);
}

TEST(LineDrawing, GrowingDashesAndIntersections) {
  TArrayOfArrayOfFixedPoint polygons;
  // A dash of a single point has no direction to widen along. It gives an empty polygon, which
  // keeps results and input dashes at the same index.
  GrowDashedLine({StrokePoints({{0, 0}, {10, 0}}), StrokePoints({{5, 5}})}, polygons, 2);
  ASSERT_EQ(polygons.size(), 2u);
  using P = std::vector<std::pair<float, float>>;
  EXPECT_EQ(InPixels(polygons[0]), (P{{0, -1}, {10, -1}, {10, 1}, {0, 1}}));
  EXPECT_TRUE(polygons[1].empty());
  GrowDashedLine({StrokePoints({{0, 0}, {10, 0}, {10, 10}})}, polygons, 2);
  // The path turns from right to down at (10, 0). With 1 pixel on each side, the outer offset of
  // the second leg starts at (11, 0), while both inner offsets meet at (9, 1).
  EXPECT_EQ(InPixels(polygons[0])[2], (std::pair<float, float>{11, 0}));  // the outer side is not cut
  EXPECT_EQ(InPixels(polygons[0])[5], (std::pair<float, float>{9, 1}));    // inner side cut at the corner
  TFixedPoint i{};
  // Parallel segments have no intersection; the diagonals of a 2 by 2 square below meet at (1, 1).
  EXPECT_FALSE(SegmentIntersect({0, 0}, {kStrokeOne, 0}, {0, kStrokeOne}, {kStrokeOne, kStrokeOne}, i));
  EXPECT_TRUE(SegmentIntersect({0, 0}, {2 * kStrokeOne, 2 * kStrokeOne}, {0, 2 * kStrokeOne}, {2 * kStrokeOne, 0}, i));
  EXPECT_EQ(i.X, kStrokeOne);
  EXPECT_EQ(GetAngleType({0, -1}, {1, 0}), 1);
}

}  // namespace
}  // namespace vl
