/*
 * Checks geometry helpers on points, polygons and rectangles, and with them dashes, curves, colour
 * ramps and clipping. Inputs are small figures whose results can be worked out by hand, given
 * either in whole pixels turned into fixed point or directly as floats. Orientation, rounding
 * direction and the treatment of degenerate input are what most of the cases settle.
 */
#include "raster/RasterLib_Misc.h"

#include <gtest/gtest.h>

#include "raster/RasterLib_Transforms.h"
#include "raster/RasterLib_VectorUtils.h"

namespace vl {
namespace {

constexpr TFixed kOne = 0x10000;

// Whole pixels are scaled to 16.16, so coordinates must stay below 32768 in size to fit.
TArrayOfFixedPoint Px(std::initializer_list<std::pair<int, int>> points) {
  TArrayOfFixedPoint result;
  for (auto [x, y] : points) result.push_back({x * kOne, y * kOne});
  return result;
}

TEST(VectorGeometry, ConversionsAndComparisons) {
  const TArrayOfFixedPoint fixed = AFloatToAFixed({{0.5f / 65536, 1.5f / 65536}});
  EXPECT_EQ(fixed[0].X, 0);  // halves go to the even neighbour
  EXPECT_EQ(fixed[0].Y, 2);
  EXPECT_EQ(AFixedToAFloat(Px({{3, -2}}))[0].Y, -2.0f);
  // The tolerance lies between the two cases: 0.0009 still counts as equal, 0.001 does not.
  EXPECT_TRUE(IsDuplicateRect({0, 0, 1, 1}, {0.0009f, 0, 1, 1}));
  EXPECT_FALSE(IsDuplicateRect({0, 0, 1, 1}, {0, 0, 1.001f, 1}));
  EXPECT_FLOAT_EQ(DistBetweenPoints(Px({{0, 0}})[0], Px({{3, 4}})[0]), 5);
  // With y growing downwards, a point straight above lies at +90 degrees.
  EXPECT_FLOAT_EQ(GetAngleOfPt2FromPt1(Px({{0, 0}})[0], Px({{0, -1}})[0]), 1.5707964f);
  EXPECT_TRUE(PtInPolygon(Px({{1, 1}})[0], Px({{0, 0}, {4, 0}, {4, 4}, {0, 4}})));
  EXPECT_FALSE(PtInPolygon(Px({{5, 1}})[0], Px({{0, 0}, {4, 0}, {4, 4}, {0, 4}})));
  // This fixes only that reversing the order of the points reverses the answer, not which order is
  // called clockwise.
  EXPECT_NE(IsClockwise(Px({{0, 0}, {4, 0}, {4, 4}})), IsClockwise(Px({{0, 0}, {4, 4}, {4, 0}})));
  // The bounds grow outwards to whole pixels: 0.5 and -0.5 go down to 0 and -1, and 3 plus 1/65536
  // goes up to 4.
  const TRect bounds = GetBoundsRect({{kOne / 2, -kOne / 2}, {3 * kOne + 1, kOne}});
  EXPECT_TRUE(EqualRect(bounds, {0, -1, 4, 1}));
}

TEST(VectorGeometry, DashedLines) {
  const TArrayOfFixedPoint segment = Px({{0, 0}, {10, 0}});
  const auto xs = [](const TArrayOfArrayOfFixedPoint& lines) {
    std::vector<std::vector<int>> result;
    for (const auto& line : lines) {
      result.emplace_back();
      for (const TFixedPoint& p : line) result.back().push_back(p.X / kOne);
    }
    return result;
  };
  using Lines = std::vector<std::vector<int>>;
  EXPECT_EQ(xs(BuildDashedLine(segment, {2, 3}, 0)), (Lines{{0, 2}, {5, 7}}));
  // An offset of 3 starts inside the gap from 2 to 5. Two pixels of gap remain, so dashes follow
  // at 2 and 7.
  EXPECT_EQ(xs(BuildDashedLine(segment, {2, 3}, 3)), (Lines{{2, 4}, {7, 9}}));
  // An offset of 2 falls exactly on the end of the dash, which leaves a dash of no length at 0
  // before the gap.
  EXPECT_EQ(xs(BuildDashedLine(segment, {2, 3}, 2)), (Lines{{0, 0}, {3, 5}, {8, 10}}));
  // A pattern without length cannot be walked: the line stays whole.
  for (const std::vector<float>& pattern : {std::vector<float>{}, {0, 0}, {-1, 1}})
    EXPECT_EQ(xs(BuildDashedLine(segment, pattern, 0)), (Lines{{0, 10}}));
}

TEST(VectorGeometry, CurvesAndColours) {
  // Control points on one line need no subdivision, so the two ends are enough.
  const TArrayOfFixedPoint straight = GetCBezierPoints(Px({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  ASSERT_EQ(straight.size(), 2u);
  EXPECT_EQ(straight[1].X, 3 * kOne);
  // A cubic segment takes four points; three give nothing.
  EXPECT_TRUE(GetCBezierPoints(Px({{0, 0}, {1, 0}, {2, 0}})).empty());
  const TArrayOfFixedPoint curve = GetCBezierPoints(Px({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_GT(curve.size(), 4u);
  EXPECT_EQ(curve.back().X, 10 * kOne);
  // An ellipse smaller than a pixel shrinks to one point, while a larger one is closed by
  // repeating its first point.
  EXPECT_EQ(GetEllipsePoints({0, 0, 0.4f, 0.3f}).size(), 1u);
  const TArrayOfFixedPoint ellipse = GetEllipsePoints({0, 0, 10, 6});
  EXPECT_EQ(ellipse.front().X, ellipse.back().X);
  // Half of 255 is 127.5, cut to 0x7F.
  EXPECT_EQ(GradientColor(0xFF000000u, 0xFF0000FFu, 0.5f), 0xFF00007Fu);
  EXPECT_EQ(GetColor({0xFF000000u, 0xFFFF0000u, 0xFFFFFFFFu}, 1), 0xFFFFFFFFu);
}

TEST(VectorGeometry, PolygonClipping) {
  const TFloatRect clip{0, 0, 10, 10};
  const TArrayOfFloatPoint across{{-5, 2}, {5, 2}, {5, 8}, {-5, 8}};
  const TArrayOfFloatPoint clipped = ClipPolygon(across, clip);
  ASSERT_EQ(clipped.size(), 4u);
  int onEdge = 0;
  for (const TFloatPoint& p : clipped) {
    EXPECT_GE(p.X, 0);
    onEdge += p.X == 0 ? 1 : 0;
  }
  // The left side of the rectangle is replaced by two new points on the clip's edge.
  EXPECT_EQ(onEdge, 2);
  const TArrayOfFloatPoint inside{{1, 1}, {2, 1}, {2, 2}};
  EXPECT_EQ(ClipPolygon(inside, clip).size(), 3u);
  EXPECT_TRUE(ClipPolygon({{-5, 1}, {-4, 1}, {-4, 2}}, clip).empty());
  // The square is cut on two sides; what remains, from 0 to 5 both ways, again has four corners.
  const TArrayOfFloatPoint corner = ClipPolygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, clip);
  EXPECT_EQ(corner.size(), 4u);

  // The first point is appended only where the last one differs from it.
  EXPECT_EQ(ClosePolygon({{0, 0}, {1, 0}, {0, 0}}).size(), 3u);
  EXPECT_EQ(ClosePolygon({{0, 0}, {1, 0}, {1, 1}}).size(), 4u);
  TAffineTransformation t;
  t.Scale(2, 3);
  const auto transformed = TransformPolyPolygon({{{1, 1}}}, t);
  EXPECT_EQ(transformed[0][0].X, 2);
  EXPECT_EQ(transformed[0][0].Y, 3);
  EXPECT_EQ(ScalePolyPolygon({{{1, 2}}}, 2, 2)[0][0].Y, 4);
  EXPECT_EQ(Round(2.5f), 2);
}

}  // namespace
}  // namespace vl
