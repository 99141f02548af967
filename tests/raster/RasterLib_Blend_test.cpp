/*
 * Checks the pixel arithmetic channel by channel against worked values, then the registry that
 * chooses which implementation a function pointer gets. The blend tests cover the register, memory
 * and line forms, whose rounding differs slightly, so expected values belong to one form and
 * cannot be moved to another. The registry tests add several candidates for one slot, rebind, and
 * look at the pointer that results.
 */
#include "raster/RasterLib_Blend.h"

#include <gtest/gtest.h>

#include "raster/RasterLib_Bindings.h"

namespace vl {
namespace {

TColor32 Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

TEST(Blend, BoundFormsComputeTheVectorArithmetic) {
  // Over 0, an opaque white source gives 254 per channel in the register form, while the memory
  // form below stores the full 255.
  EXPECT_EQ(BlendReg(0xFFFFFFFFu, 0), Argb(254, 254, 254, 254));
  TColor32 b = 0;
  BlendMem(0xFFFFFFFFu, b);
  EXPECT_EQ(b, 0xFFFFFFFFu);
  b = 0x12345678u;
  BlendMem(0x00FFFFFFu, b);
  EXPECT_EQ(b, 0x12345678u);  // alpha 0 leaves even the alpha
  EXPECT_EQ(BlendReg(Argb(128, 255, 255, 255), Argb(255, 0, 0, 0)) >> 24, 192u);
  EXPECT_EQ(CombineReg(0xFF0000FFu, 0xFF00FF00u, 128), 0xFF008080u);
  EXPECT_EQ(CombineReg(0x11223344u, 0x55667788u, 0), 0x55667788u);
  // Two half-transparent layers give alpha 128 + 128 - 64 = 192, and red becomes 255 * 128 / 192 =
  // 170.
  EXPECT_EQ(MergeReg(Argb(128, 255, 0, 0), Argb(128, 0, 0, 0)), Argb(192, 170, 0, 0));
  EXPECT_EQ(MergeReg(0x80FF0000u, 0), 0x80FF0000u);
  EXPECT_EQ(MergeReg(Argb(128, 255, 0, 0), 0xFF000000u), BlendReg(Argb(128, 255, 0, 0), 0xFF000000u) | 0xFF000000u);
  EXPECT_EQ(BlendRegEx(0xFFFFFFFFu, 0x11223344u, 0), 0x11223344u);
}

TEST(Blend, LineFormsAndMasterAlpha) {
  // With Sa 3 and M 252 the line form weighs by ((3 + 1) * 252) >> 8 = 3, BlendMemEx by (3 * 253) >> 8 = 2.
  const TColor32 src[1] = {Argb(3, 255, 255, 255)};
  TColor32 line[1] = {0xFF000000u}, mem = 0xFF000000u;
  BlendLineEx(src, line, 1, 252);
  BlendMemEx(src[0], mem, 252);
  EXPECT_EQ(line[0] & 0xFF, 3u);  // (255 * 3 + 128) >> 8
  EXPECT_EQ(mem & 0xFF, 2u);

  TColor32 dst[2] = {0x80402010u, 0xFF102030u};
  const TColor32 transparent[2] = {0x00FFFFFFu, 0xFFAABBCCu};
  BlendLine(transparent, dst, 2);
  EXPECT_EQ(dst[0], 0x80402010u);
  EXPECT_EQ(dst[1] >> 24, 255u);
  // A count of zero or less must return without touching a pixel.
  for (int32_t count : {0, -1}) {
    BlendLine(transparent, dst, count);
    BlendLineEx(transparent, dst, count, 255);
    MergeLine(transparent, dst, count);
    CombineLine(transparent, dst, count, 100);
  }
  EXPECT_EQ(dst[0], 0x80402010u);
}

TEST(Blend, ColourArithmeticAndTables) {
  EXPECT_EQ(ColorDiv(0, 0x12345678u), 0xFFFFFFFFu);
  // The first argument is the divisor: 1 * 256 / 2 = 128. A zero divisor, as above, gives 255.
  EXPECT_EQ(ColorDiv(0x02020202u, 0x01010101u), 0x80808080u);
  // 255 + 255 less twice 254, the truncated product 255 * 255 / 256, leaves 2.
  EXPECT_EQ(ColorExclusion(0xFFFFFFFFu, 0xFFFFFFFFu), 0x02020202u);
  EXPECT_EQ(ColorAverage(0x01010101u, 0x02020202u), 0x01010101u);
  // Sums stop at 255 and differences at 0, alpha included; LightenReg clamps too but keeps the
  // alpha.
  EXPECT_EQ(ColorAdd(0x80F00010u, 0x80200020u), 0xFFFF0030u);
  EXPECT_EQ(ColorSub(0x10203040u, 0x20101010u), 0x00102030u);
  EXPECT_EQ(LightenReg(0x80FF1000u, -32), 0x80DF0000u);
  EXPECT_EQ(QuotientTable[2][1], 128);
  EXPECT_EQ(QuotientTable[1][255], 1);
  EXPECT_EQ(ProductTable[128][255], 128);
  EXPECT_EQ(BlendMemOf(TCombineMode::cmMerge), MergeMem);
}

TEST(Bindings, LastAddedUsableFormWins) {
  using Proc = int (*)();
  Proc bound = nullptr;
  TFunctionRegistry registry;
  registry.RegisterBinding(0, &bound);
  // The third form needs 3DNow and must be passed over, which leaves the second as the last usable
  // one.
  registry.Add(0, +[] { return 1; });
  registry.Add(0, +[] { return 2; });
  registry.Add(0, +[] { return 3; }, TCPUFeatures{TCPUInstructionSet::ci3DNow});
  registry.RebindAll();
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound(), 2);

  // A form that needs SSE2 is never bound where the processor lacks it.
  const auto withoutSse2 = [](const TFunctionInfo& info) {
    return info.CPUFeatures.Contains(TCPUInstructionSet::ciSSE2) ? kUnusablePriority : 0;
  };
  TFunctionRegistry vector;
  vector.RegisterBinding(0, &bound);
  vector.Add(0, +[] { return 7; }, TCPUFeatures{TCPUInstructionSet::ciSSE2});
  vector.RebindAll(withoutSse2);
  // The pointer still held a form from the first registry, so rebinding without a usable candidate
  // has to reset it to null.
  EXPECT_EQ(bound, nullptr);
}

}  // namespace
}  // namespace vl
