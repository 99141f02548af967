/*
 * Copies, stretches and samples small bitmaps whose right answers can be worked out by hand. The
 * transfer tests go from plain block copies through stretching to the mapping tables and weights
 * behind kernel resampling, and to the events that replace its source and destination pixels. The
 * remaining tests check kernel values, clamped settings and what samplers answer at and beyond the
 * bitmap edge, where preparing a sampler comes before reading from it.
 */
#include "raster/RasterLib_Resamplers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace vl {
namespace {

void Fill(TCustomBitmap32& bitmap, int w, int h) {
  bitmap.SetSize(w, h);
  // The multiplier is odd, so the low 24 bits differ for each index used here and a misplaced
  // pixel shows by its colour.
  for (int i = 0; i < w * h; ++i) bitmap.GetBits()[i] = 0xFF000000u | static_cast<TColor32>(i * 0x010203);
}

TEST(Transfer, BlockTransferClipsAndBlends) {
  TCustomBitmap32 src, dst;
  Fill(src, 4, 4);
  dst.SetSize(3, 3);
  dst.Clear(0);
  int reports = 0;
  dst.SetOnAreaChanged([&](TObject*, const TRect&, uint32_t) { ++reports; });
  // The 4 x 4 source placed at (1, 1) is cut to the 2 x 2 pixels that fit into the 3 x 3
  // destination, and the whole copy is reported once.
  BlockTransfer(&dst, 1, 1, dst.BoundsRect(), &src, src.BoundsRect(), TDrawMode::dmOpaque);
  EXPECT_EQ(dst.GetPixel(1, 1), src.GetPixel(0, 0));
  EXPECT_EQ(dst.GetPixel(2, 2), src.GetPixel(1, 1));
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  EXPECT_EQ(reports, 1);
  BlockTransfer(&dst, 10, 10, dst.BoundsRect(), &src, src.BoundsRect(), TDrawMode::dmOpaque);
  EXPECT_EQ(reports, 1);  // nothing inside, nothing reported

  // The outer colour serves as the transparent key: the source pixel at (1, 0) equals it and is
  // skipped, while its neighbour is copied.
  src.SetOuterColor(src.GetPixel(1, 0));
  dst.Clear(0);
  BlockTransfer(&dst, 0, 0, dst.BoundsRect(), &src, src.BoundsRect(), TDrawMode::dmTransparent);
  EXPECT_EQ(dst.GetPixel(1, 0), 0u);
  EXPECT_EQ(dst.GetPixel(2, 0), src.GetPixel(2, 0));

  // A null bitmap on either side, or a null resampler along with it, raises instead of being
  // ignored.
  EXPECT_THROW(BlockTransfer(nullptr, 0, 0, {}, &src, {}, TDrawMode::dmOpaque), EBitmapException);
  EXPECT_THROW(StretchTransfer(&dst, {}, {}, nullptr, {}, nullptr, TDrawMode::dmOpaque), EBitmapException);
}

TEST(Transfer, StretchMovesTheDestinationForASourceOverhang) {
  TCustomBitmap32 src, dst;
  Fill(src, 100, 100);
  dst.SetSize(200, 200);
  dst.Clear(0);
  TRect reported;
  dst.SetOnAreaChanged([&](TObject*, const TRect& area, uint32_t) { reported = area; });
  // The source is 100 wide and the target 200, so each source column covers two. Ten columns lie
  // left of the bitmap, which moves the start of the drawn area to 10 * 2 = 20 and leaves columns
  // 0 to 19 untouched.
  StretchTransfer(&dst, {0, 0, 200, 200}, dst.BoundsRect(), &src, {-10, 0, 90, 100}, src.GetResampler(),
                  TDrawMode::dmOpaque);
  EXPECT_EQ(reported.Left, 20);
  EXPECT_EQ(dst.GetPixel(19, 50), 0u);
  EXPECT_EQ(dst.GetPixel(20, 0), src.GetPixel(0, 0));
}

// Box averaging divides by a truncated reciprocal, so it may lose one unit.
TEST(Transfer, EveryResamplerScalesAFlatColour) {
  TCustomBitmap32 src;
  src.SetSize(16, 12);
  src.Clear(0xFF336699u);
  for (const UnicodeString name : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler", u"TKernelResampler"}) {
    // The first target enlarges the 16 x 12 source and the second shrinks it, so each resampler is
    // tried in both directions.
    for (const TRect target : {TRect{0, 0, 40, 30}, TRect{0, 0, 5, 4}}) {
      src.SetResamplerClassName(name);
      TCustomBitmap32 dst;
      dst.SetSize(target.Right, target.Bottom);
      dst.Clear(0);
      src.DrawTo(dst, target);
      // Only the draft resampler when shrinking differs. Each byte is one lower, alpha included:
      // FF to FE, 33 to 32, 66 to 65, 99 to 98.
      const TColor32 expected = name == u"TDraftResampler" && target.Right < 16 ? 0xFE326598u : 0xFF336699u;
      for (int i = 0; i < target.Right * target.Bottom; ++i)
        ASSERT_EQ(dst.GetBits()[i], expected) << std::string(name.begin(), name.end()) << " " << target.Right;
    }
  }
}

TEST(Transfer, MappingTableAndBlockAverage) {
  TBoxKernel box;
  // Two source pixels spread over four destination pixels. The first destination pixel depends on
  // source pixel 0 alone, with weight 256, which stands for 1.
  const TMappingTable table = BuildMappingTable(0, 4, 0, 4, 0, 2, box);
  ASSERT_EQ(table.size(), 4u);
  ASSERT_EQ(table[0].size(), 1u);
  EXPECT_EQ(table[0][0].Pos, 0);
  EXPECT_EQ(table[0][0].Weight, 256);
  TLanczosKernel lanczos;
  // The rounded weights must add up to exactly 256 for each destination pixel, or a flat colour
  // would change brightness. The other two tables shrink 23 pixels to 7, and enlarge 9 to 31 with
  // only columns 3 to 19 kept.
  for (const TMappingTable& t : {table, BuildMappingTable(0, 7, 0, 7, 0, 23, lanczos), BuildMappingTable(0, 31, 3, 20, 0, 9, lanczos)})
    for (const TCluster& cluster : t)
      EXPECT_EQ(std::accumulate(cluster.begin(), cluster.end(), 0, [](int s, const TPointRec& p) { return s + p.Weight; }), 256);
  // An empty source range gives an empty table, so callers must not index it by destination pixel.
  EXPECT_TRUE(BuildMappingTable(0, 4, 0, 4, 3, 3, box).empty());

  const TColor32 block[4] = {0x10, 0x20, 0x30, 0x40};
  // (0x10 + 0x20 + 0x30 + 0x40) / 4 = 0xA0 / 4 = 0x28. The 8 is the distance between rows in
  // bytes, two pixels of four.
  EXPECT_EQ(BlockAverage(2, 2, block, 8), 0x28u);
}

TEST(Transfer, KernelResamplingEvents) {
  TCustomBitmap32 src, dst;
  Fill(src, 8, 8);
  auto resampler = std::make_unique<TKernelResampler>();
  resampler->SetKernel(std::make_unique<TLanczosKernel>());
  src.SetResampler(std::move(resampler));
  dst.SetSize(5, 5);
  dst.Clear(0x12345678u);
  // A handler that answers false drops the source pixel. With every pixel dropped, the destination
  // must keep its old colour and not turn to 0.
  src.SetOnGetSrcPixel([](int32_t, int32_t, uint32_t&) { return false; });
  src.DrawTo(dst, dst.BoundsRect());
  for (int i = 0; i < 25; ++i) EXPECT_EQ(dst.GetBits()[i], 0x12345678u);

  // Rows read from elsewhere and handed back row by row.
  src.SetOnGetSrcPixel([](int32_t, int32_t, uint32_t& sample) {
    sample = 0xFF00FF00u;
    return true;
  });
  std::vector<TColor32> elsewhere(5 * 5, 0);
  std::vector<int32_t> written;
  // The handler supplies the memory for a destination row, so it has to hold the full width of
  // five pixels and stay valid during the draw.
  dst.SetOnReadDstRow([&](int32_t y) { return elsewhere.data() + y * 5; });
  dst.SetOnWriteDstRow([&](int32_t y, const PColor32Array) { written.push_back(y); });
  src.DrawTo(dst, dst.BoundsRect());
  // Each row is handed back once, from top to bottom.
  EXPECT_EQ(written, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // Index 12 is row 2, column 2 of the 5 x 5 buffer, the same place that the next check finds
  // unchanged in the bitmap itself.
  EXPECT_EQ(elsewhere[12], 0xFF00FF00u);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x12345678u);
}

TEST(Kernels, FilterValuesAndClampedSettings) {
  // The box includes both of its ends at 0.5; the next float or so beyond already counts as
  // outside.
  EXPECT_EQ(TBoxKernel().Filter(0.5f), 1);
  EXPECT_EQ(TBoxKernel().Filter(-0.5f), 1);
  EXPECT_EQ(TBoxKernel().Filter(0.5000001f), 0);
  EXPECT_EQ(TLinearKernel().Filter(1), 0);
  EXPECT_EQ(TLinearKernel().Filter(-1), 0);
  EXPECT_EQ(TCubicKernel().Filter(0), 1);
  EXPECT_EQ(TCubicKernel().Filter(1), 0);
  // With a coefficient of -0.5 the outer piece gives -0.5 * (3.375 - 11.25 + 12 - 4) = -0.0625, a
  // negative lobe.
  EXPECT_FLOAT_EQ(TCubicKernel().Filter(1.5f), -0.0625f);
  // At whole positions the weights are 16/18 in the middle and 1/18 on either side, which add up
  // to 1.
  EXPECT_FLOAT_EQ(TMitchellKernel().Filter(0), 16.0f / 18);
  EXPECT_FLOAT_EQ(TMitchellKernel().Filter(1), 1.0f / 18);
  TLanczosKernel lanczos;
  EXPECT_EQ(lanczos.Filter(0), 1);
  EXPECT_EQ(lanczos.Filter(3), 0);
  // The sine of a rounded pi is not exactly 0, hence the tolerance here, while the end of the
  // window at 3 is an exact 0.
  EXPECT_LT(std::fabs(lanczos.Filter(1)), 1e-6f);
  EXPECT_EQ(TGaussianKernel().Window(0), 1);
  EXPECT_FLOAT_EQ(TAlbrechtKernel().Window(0), 1);
  EXPECT_FLOAT_EQ(THermiteKernel().Filter(0), 1);
  EXPECT_FLOAT_EQ(TSplineKernel().Filter(0), 2.0f / 3);

  TAlbrechtKernel albrecht;
  // Settings out of range are clamped without an error: terms to 2 to 11, widths to at most 16,
  // and the table size to at least 2.
  albrecht.SetTerms(1);
  EXPECT_EQ(albrecht.GetTerms(), 2);
  albrecht.SetTerms(20);
  EXPECT_EQ(albrecht.GetTerms(), 11);
  TSinshKernel sinsh;
  sinsh.SetWidth(20);
  EXPECT_EQ(sinsh.GetWidth(), 16);
  lanczos.SetWidth(40);
  EXPECT_EQ(lanczos.GetWidth(), 16);
  TKernelResampler resampler;
  resampler.SetTableSize(1);
  EXPECT_EQ(resampler.GetTableSize(), 2);
  // An unknown name leaves the current kernel in place, here the default box.
  resampler.SetKernelClassName(u"TNoSuchKernel");
  EXPECT_EQ(resampler.GetKernelClassName(), u"TBoxKernel");
  // Registering a further kernel changes this count. The lookup below must fail because names are
  // matched by case.
  EXPECT_EQ(KernelList().Count(), 14);
  EXPECT_EQ(KernelList().Find(u"tlanczoskernel"), nullptr);
}

TEST(Kernels, PointSamplingByMode) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(6, 6);
  bitmap.Clear(0x00FF0000u);  // fully transparent red
  bitmap.SetOuterColor(0x80112233u);
  auto owned = std::make_unique<TKernelResampler>();
  // Moving the pointer into the bitmap leaves the object where it is, so this reference stays
  // valid while the bitmap keeps that resampler.
  TKernelResampler& resampler = *owned;
  resampler.SetKernel(std::make_unique<TSinshKernel>());
  bitmap.SetResampler(std::move(owned));
  for (TKernelMode mode : {TKernelMode::kmDynamic, TKernelMode::kmTableNearest, TKernelMode::kmTableLinear}) {
    resampler.SetKernelMode(mode);
    resampler.PrepareSampling();
    // Where the blended alpha is 0 the sample is a plain 0, and the red of the source does not
    // come through.
    EXPECT_EQ(resampler.GetSampleFloat(2.3f, 2.6f), 0u);
    EXPECT_EQ(resampler.GetSampleFloat(-3, 2), 0x80112233u);  // outside: the outer colour
    resampler.FinalizeSampling();
  }
  // With every tap inside, the weights sum to 256 in each mode; a cut one takes the outer colour.
  bitmap.SetSize(10, 10);
  // A Lanczos kernel of width 3 at 4.5 reaches from 1.5 to 7.5, inside the 10 pixels but outside
  // the former 6.
  bitmap.Clear(0xFF204060u);
  resampler.SetKernel(std::make_unique<TLanczosKernel>());
  for (TKernelMode mode : {TKernelMode::kmDynamic, TKernelMode::kmTableNearest, TKernelMode::kmTableLinear}) {
    resampler.SetKernelMode(mode);
    resampler.PrepareSampling();
    EXPECT_EQ(resampler.GetSampleFloat(4.5f, 4.25f), 0xFF204060u);
    resampler.FinalizeSampling();
  }
  resampler.SetKernel(std::make_unique<TLinearKernel>());
  resampler.PrepareSampling();
  // Halfway between column -1 and column 0 the alpha is the mean of the outer colour's 128 and the
  // bitmap's 255, 383 / 2 = 191.
  EXPECT_EQ(resampler.GetSampleFloat(-0.5f, 4.25f) >> 24, (255u + 128) / 2);
  resampler.FinalizeSampling();
}

TEST(Samplers, AccessModesAtTheEdge) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(10, 10);
  bitmap.Clear(0xFF123456u);
  TCustomResampler& nearest = *bitmap.GetResampler();
  nearest.SetPixelAccessMode(TPixelAccessMode::pamTransparentEdge);
  nearest.PrepareSampling();
  // Just outside, the sampler answers the nearest edge colour with alpha 0, so that interpolation
  // fades out without a dark fringe.
  EXPECT_EQ(nearest.GetSampleInt(-1, 0), 0x00123456u);
  EXPECT_EQ(nearest.GetSampleInt(3, 3), 0xFF123456u);
  const TFloatRect bounds = nearest.GetSampleBounds();
  // The transparent border widens the area of 10 x 10 pixels by one on each side.
  EXPECT_EQ((std::array{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom}), (std::array{-1.0f, -1.0f, 11.0f, 11.0f}));

  bitmap.SetResampler(std::make_unique<TLinearResampler>());
  TCustomResampler& linear = *bitmap.GetResampler();
  linear.SetPixelAccessMode(TPixelAccessMode::pamTransparentEdge);
  linear.PrepareSampling();
  // Beyond the border the answer is 0, well inside it is the unchanged colour, and half a pixel
  // outside the alpha is partly faded.
  EXPECT_EQ(linear.GetSampleFloat(-2.5f, 4), 0u);
  EXPECT_EQ(linear.GetSampleFloat(4.5f, 4.5f), 0xFF123456u);
  EXPECT_LT(linear.GetSampleFloat(-0.5f, 4) >> 24, 255u);

  // A nested sampler with nothing to read from refuses at preparation, before a sample can be
  // asked for.
  TNestedSampler nested;
  EXPECT_THROW(nested.PrepareSampling(), ENestedException);
}

}  // namespace
}  // namespace vl
