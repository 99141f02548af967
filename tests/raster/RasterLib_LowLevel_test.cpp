/*
 * Pins down the rounding, overflow and range behaviour of the integer helpers, mostly at the
 * values where similar formulas disagree: halves, negative numbers, zero divisors and range ends.
 * It also checks which wrapping function is selected for a given range, and that a map keeps its
 * values when its shape changes.
 */
#include "raster/RasterLib_LowLevel.h"

#include <gtest/gtest.h>

#include "raster/RasterLib_Math.h"
#include "raster/RasterLib_OrdinalMaps.h"

namespace vl {
namespace {

TEST(FixedPoint, RoundingAndProducts) {
  // Halves go down, also below zero: 1.5 gives 1, 2.5 gives 2 and -1.5 gives -2.
  EXPECT_EQ(FixedRound(0x18000), 1);
  EXPECT_EQ(FixedRound(0x28000), 2);
  EXPECT_EQ(FixedRound(-0x18000), -2);
  EXPECT_EQ(FixedFloor(-1), -1);
  EXPECT_EQ(FixedCeil(1), 1);
  EXPECT_EQ(FixedMul(0x10000, 0x10000), 0x10000);
  // The product of the smallest steps is rounded down, to -1 and not to 0.
  EXPECT_EQ(FixedMul(-1, 1), -1);
  EXPECT_EQ(FixedDiv(0x30000, 0x20000), 0x18000);
  EXPECT_THROW(FixedDiv(1, 0), Exception);
  EXPECT_EQ(FixedSqrtHP(0x40000), 0x20000);
  EXPECT_EQ(FixedSqrtHP(0x20000), 92681);  // sqrt(2) in 16.16, truncated
  EXPECT_EQ(Fixed(0.5f), 0x8000);
  EXPECT_EQ(Fixed(int32_t{3}), 0x30000);
}

TEST(FixedPoint, ShiftsTruncateTowardZero) {
  // A plain arithmetic shift would give -1 here; these helpers behave like a division that drops
  // the fraction.
  EXPECT_EQ(SAR_8(-1), 0);
  EXPECT_EQ(SAR_8(-256), -1);
  EXPECT_EQ(SAR_16(-0x18000), -1);
  EXPECT_EQ(SAR_9(1023), 1);
}

TEST(FixedPoint, MulDivRoundsHalfAwayAndAnswersMinusOneOnOverflow) {
  EXPECT_EQ(MulDiv(7, 3, 2), 11);
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);
  // The answer -1 stands for a zero divisor and for overflow, as with 2^32 below, so it cannot be
  // told from a true result of -1.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
  EXPECT_EQ(MulDiv(10, 10, 3), 33);
  EXPECT_EQ(Hypot(3, 4), 5);
}

TEST(LowLevel, WrapMirrorAndClamp) {
  struct Case {
    TWrapProcEx proc;
    int32_t value, expected;
  };
  // Mirror repeats the edge: around 0 to 9, -1 gives 0 and 10 gives 9. In the range 0 to 7, 8
  // gives 7, 9 gives 6 and 10 gives 5.
  for (const Case& c : {Case{Wrap, -1, 9}, Case{Wrap, 10, 0}, Case{Mirror, -1, 0}, Case{Mirror, 10, 9},
                        Case{Mirror, -11, 9}, Case{Clamp, -3, 0}, Case{Clamp, 12, 9}, Case{WrapPow2, 13, 5},
                        Case{MirrorPow2, 10, 5}, Case{MirrorPow2, 5, 5}}) {
    // The power-of-two forms need an upper bound whose bits are all ones, so they are tried with
    // 7.
    const int32_t max = c.proc == WrapPow2 || c.proc == MirrorPow2 ? 7 : 9;
    EXPECT_EQ(c.proc(c.value, 0, max), c.expected) << c.value;
  }
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmRepeat, 0, 15), WrapPow2);
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmRepeat, 0, 14), Wrap);
  // The range -2 to 5 has 8 values but does not start at 0, so the general form is chosen.
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmMirror, -2, 5), Mirror);
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmMirror, 0, 3), MirrorPow2);
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmClamp, 0, 15), Clamp);
  EXPECT_EQ(GetWrapProcEx(TWrapMode::wmRepeat), Wrap);
}

TEST(LowLevel, TestClipAndFill) {
  int32_t a = 8, b = -3;
  // The pair is put in order and cut to the half-open range 0 to 5, so 8 and -3 become 0 and 4.
  EXPECT_TRUE(TestClip(a, b, 0, 5));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 4);
  a = 6, b = 9;
  EXPECT_FALSE(TestClip(a, b, 0, 5));
  EXPECT_EQ(SwapConstrain(7, 5, 2), 5);

  uint32_t words[4] = {1, 2, 3, 4};
  FillLongword(words, 0, 9);
  EXPECT_EQ(words[0], 1u);
  FillLongword(words + 1, 2, 9);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[2], 9u);
  EXPECT_EQ(words[3], 4u);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

TEST(OrdinalMaps, ResizeKeepsValuesInStorageOrder) {
  TIntegerMap map;
  map.SetSize(2, 2);
  for (int i = 0; i < 4; ++i) map.GetBits()[i] = i + 1;
  // Both shapes hold four elements and the values follow their index: what was at (0, 1) is now at
  // (2, 0).
  map.SetSize(4, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(map.GetValue(i, 0), i + 1);
  map.Clear(7);
  EXPECT_EQ(map.GetValue(3, 0), 7);
}

}  // namespace
}  // namespace vl
