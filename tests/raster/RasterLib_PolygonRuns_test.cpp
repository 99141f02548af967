// A long outline indexed in runs of edges answers as the whole outline does: how it winds around a
// point, whether it reaches into a box, and how it fills a box once its far runs become chords.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "raster/RasterLib_PolygonRuns.h"
#include "raster/RasterLib_VPR.h"

namespace vl {
namespace {

// A wavy ring of APoints points around (50, 50), and, with ALoops 2, the same ring wound twice.
TArrayOfFloatPoint WavyRing(int APoints, double ARadius, int ALoops = 1) {
  TArrayOfFloatPoint ring;
  for (int i = 0; i < APoints * ALoops; ++i) {
    const double a = 2 * M_PI * i / APoints, r = ARadius * (1 + 0.1 * std::sin(9 * a));
    ring.push_back({static_cast<float>(50 + r * std::cos(a)), static_cast<float>(50 + r * std::sin(a))});
  }
  return ring;
}

// The winding number by the angle the outline sweeps around the point.
int SweptWinding(const TArrayOfFloatPoint& APolygon, double AX, double AY) {
  double swept = 0;
  for (size_t i = 0; i < APolygon.size(); ++i) {
    const TFloatPoint &a = APolygon[i], &b = APolygon[(i + 1) % APolygon.size()];
    double d = std::atan2(b.Y - AY, b.X - AX) - std::atan2(a.Y - AY, a.X - AX);
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    swept += d;
  }
  return static_cast<int>(std::lround(swept / (2 * M_PI)));
}

// Coverage of the pixels of the box by the polygon, by pixel.
std::map<std::pair<int, int>, float> Coverage(const TArrayOfFloatPoint& APolygon, const TFloatRect& ABox) {
  std::map<std::pair<int, int>, float> coverage;
  RenderPolygon(APolygon, ABox, [&](const TCoverageSpan& span, int32_t y) {
    for (int32_t x = span.X1; x <= span.X2; ++x) coverage[{x, y}] = std::fabs(span.Values[x - span.X1]);
  });
  return coverage;
}

TEST(PolygonRuns, WindingAgreesWithTheSweptAngle) {
  for (int loops : {1, 2}) {
    const TArrayOfFloatPoint ring = WavyRing(1000, 40, loops);
    const TPolygonRuns<TFloatPoint> runs(ring);
    for (double x = 3.3; x < 100; x += 7.1)
      for (double y = 2.7; y < 100; y += 6.3) EXPECT_EQ(runs.WindingAt(ring, x, y), SweptWinding(ring, x, y)) << x << " " << y;
  }
}

TEST(PolygonRuns, BoxesAgainstTheOutline) {
  const TArrayOfFloatPoint ring = WavyRing(1000, 40);
  const std::vector<TArrayOfFloatPoint> one = {ring};
  const std::vector<TPolygonRuns<TFloatPoint>> runs = {TPolygonRuns<TFloatPoint>(ring)};
  const struct {
    TRunBox Box;
    TBoxCover Cover;
  } cases[] = {
      {{45, 45, 55, 55}, TBoxCover::bcInside},     {{0, 0, 3, 3}, TBoxCover::bcOutside},
      {{86, 45, 96, 55}, TBoxCover::bcCrossed},    {{-10, -10, 110, 110}, TBoxCover::bcCrossed},
  };
  for (const auto& c : cases) EXPECT_EQ(CoverOfBox(one, runs, false, c.Box), c.Cover) << c.Box.Left;
  // Twice around: inside by the nonzero rule, outside by the even-odd one.
  const TArrayOfFloatPoint twice = WavyRing(1000, 40, 2);
  const std::vector<TArrayOfFloatPoint> wound = {twice};
  const std::vector<TPolygonRuns<TFloatPoint>> woundRuns = {TPolygonRuns<TFloatPoint>(twice)};
  EXPECT_EQ(CoverOfBox(wound, woundRuns, false, {45, 45, 55, 55}), TBoxCover::bcInside);
  EXPECT_EQ(CoverOfBox(wound, woundRuns, true, {45, 45, 55, 55}), TBoxCover::bcOutside);
  // A point that is not finite leaves the polygon unindexed: nothing is decided without drawing it.
  TArrayOfFloatPoint broken = ring;
  broken[10].X = NAN;
  const std::vector<TArrayOfFloatPoint> brokenOne = {broken};
  EXPECT_EQ(CoverOfBox(brokenOne, {TPolygonRuns<TFloatPoint>(broken)}, false, {45, 45, 55, 55}), TBoxCover::bcCrossed);
}

TEST(PolygonRuns, ReducedOutlineFillsTheBoxAlike) {
  const TArrayOfFloatPoint ring = WavyRing(4000, 40, 2);
  const TPolygonRuns<TFloatPoint> runs(ring);
  for (const TFloatRect box : {TFloatRect{84, 44, 96, 56}, TFloatRect{40, 5, 60, 15}, TFloatRect{0, 0, 100, 100}}) {
    const TArrayOfFloatPoint reduced = runs.ReducedAround(ring, {box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1});
    const auto full = Coverage(ring, box), near = Coverage(reduced, box);
    ASSERT_EQ(full.size(), near.size()) << box.Left;
    for (const auto& [pixel, value] : full) EXPECT_NEAR(near.at(pixel), value, 1e-3) << pixel.first << " " << pixel.second;
    if (box.Right - box.Left < 50) EXPECT_LT(reduced.size(), ring.size() / 5);
  }
}

}  // namespace
}  // namespace vl
