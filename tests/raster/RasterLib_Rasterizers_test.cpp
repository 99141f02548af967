#include "raster/RasterLib_Rasterizers.h"

#include <gtest/gtest.h>

#include "raster/RasterLib_Resamplers.h"

namespace vl {
namespace {

// Answers its position as a colour, with optional bounds.
struct TPositionSampler : TCustomSampler {
  TColor32 GetSampleInt(int32_t X, int32_t Y) override { return 0xFF000000u | static_cast<TColor32>(Y * 256 + X); }
  bool HasBounds() override { return Bounded; }
  TFloatRect GetSampleBounds() override { return {100, 100, 120, 120}; }
  bool Bounded = false;
};

TEST(Rasterizers, RowNotificationsAndDrawModes) {
  TCustomBitmap32 dst;
  dst.SetSize(4, 25);
  dst.Clear(0);
  std::vector<std::pair<int32_t, int32_t>> rows;
  dst.SetOnAreaChanged([&](TObject*, const TRect& area, uint32_t) { rows.push_back({area.Top, area.Bottom}); });
  TPositionSampler sampler;
  TRegularRasterizer rasterizer;
  rasterizer.Rasterize(dst);
  EXPECT_TRUE(rows.empty());  // without a sampler nothing happens
  rasterizer.SetSampler(&sampler);
  rasterizer.SetUpdateRowCount(10);
  rasterizer.Rasterize(dst);
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {10, 20}, {20, 25}}));
  EXPECT_EQ(dst.GetPixel(3, 2), 0xFF000203u);

  // Transparent mode skips exactly the samples equal to the source's outer colour.
  TCustomBitmap32 source;
  source.SetDrawMode(TDrawMode::dmTransparent);
  source.SetOuterColor(0xFF000102u);
  dst.Clear(0);
  rasterizer.Rasterize(dst, dst.BoundsRect(), source);
  EXPECT_EQ(dst.GetPixel(2, 1), 0u);
  EXPECT_EQ(dst.GetPixel(1, 1), 0xFF000101u);

  source.SetDrawMode(TDrawMode::dmCustom);  // without a combine event: opaque
  EXPECT_EQ(CombineInfo(source).DrawMode, TDrawMode::dmOpaque);

  rows.clear();
  sampler.Bounded = true;
  rasterizer.SetUpdateRowCount(0);
  dst.Clear(0);
  rows.clear();
  rasterizer.Rasterize(dst);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].first, rows[0].second);  // an empty area
}

}  // namespace
}  // namespace vl
