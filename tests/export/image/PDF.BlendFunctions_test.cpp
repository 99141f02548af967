/*
 * Feeds short spans of 32-bit pixels through TPdfBlendFunctions2 and checks the channels that come
 * back. The tests set the line length first, then a mode, opacity or isolation where one is
 * needed, and last make a composite or removal call, which changes the pixels in place. Colours
 * are packed as alpha, red, green and blue from the top byte down. Opacity, group alpha and shape
 * are fixed point with 65536 as one, so 32768 is a half.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "export/image/PDF.BlendFunctions.h"

namespace vl::test {
namespace {

// The casts come before the shifts because 255 << 24 does not fit a signed 32-bit int.
TColor32 Argb(int a, int r, int g, int b) { return TColor32(a) << 24 | TColor32(r) << 16 | TColor32(g) << 8 | TColor32(b); }
int R(TColor32 c) { return (c >> 16) & 0xFF; }
int G(TColor32 c) { return (c >> 8) & 0xFF; }
int B(TColor32 c) { return c & 0xFF; }
int A(TColor32 c) { return c >> 24; }

// One opaque source pixel composited in the mode onto one backdrop pixel at full opacity.
TColor32 Composite(TPdfBlendMode AMode, TColor32 ASource, TColor32 ABackdrop) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(4);
  blend.SetBlendMode(AMode);
  TColor32 pixel = ABackdrop;
  blend.CompositeBasic(&pixel, 1, ASource);
  return pixel;
}

void ExpectNear(TColor32 AGot, int r, int g, int b, int ATolerance, const char* AWhat) {
  EXPECT_LE(std::abs(R(AGot) - r), ATolerance) << AWhat << " red " << R(AGot);
  EXPECT_LE(std::abs(G(AGot) - g), ATolerance) << AWhat << " green " << G(AGot);
  EXPECT_LE(std::abs(B(AGot) - b), ATolerance) << AWhat << " blue " << B(AGot);
}

TEST(BlendModes, TableOfModeResults) {
  using M = TPdfBlendMode;
  const TColor32 white = Argb(255, 255, 255, 255), black = Argb(255, 0, 0, 0);
  const TColor32 backdrop = Argb(255, 200, 90, 30), grey = Argb(255, 128, 128, 128);
  // The expected channels follow from per-channel arithmetic where the mode is separable: darken
  // of 128,128,128 and 200,90,30 takes the smaller of each, 128,90,30. Colour dodge needs two
  // rows, since a backdrop channel of 0 stays 0 while one of 1 already goes to 255.
  struct Case {
    const char* What;
    M Mode;
    TColor32 Source, Backdrop;
    int R, G, B;
  } cases[] = {
      {"multiply with white keeps the backdrop", M::bmMultiply, white, backdrop, 200, 90, 30},
      {"screen with black keeps the backdrop", M::bmScreen, black, backdrop, 200, 90, 30},
      {"colour dodge with white over black", M::bmColorDodge, white, black, 0, 0, 0},
      {"colour dodge with white over dark grey", M::bmColorDodge, white, Argb(255, 1, 40, 200), 255, 255, 255},
      {"colour burn with black", M::bmColorBurn, black, backdrop, 0, 0, 0},
      {"difference of equal colours", M::bmDifference, backdrop, backdrop, 0, 0, 0},
      {"darken", M::bmDarken, grey, backdrop, 128, 90, 30},
      {"lighten", M::bmLighten, grey, backdrop, 200, 128, 128},
      {"hue, ISO formulas", M::bmHue, Argb(255, 179, 51, 153), Argb(255, 230, 153, 26), 255, 103, 225},
      {"saturation, ISO formulas", M::bmSaturation, Argb(255, 179, 51, 153), Argb(255, 230, 153, 26), 204, 156, 77},
  };
  // The tolerance of 1 absorbs rounding; the hue row, for example, works out at a blue of about
  // 224.2 against the 225 in the table.
  for (const Case& c : cases) ExpectNear(Composite(c.Mode, c.Source, c.Backdrop), c.R, c.G, c.B, 1, c.What);
}

TEST(BlendModes, LuminosityOfGreyKeepsTheBackdropHue) {
  const TColor32 got = Composite(TPdfBlendMode::bmLuminosity, Argb(255, 60, 60, 60), Argb(255, 255, 0, 0));
  // Red stays the only channel: the hue is kept, the luminosity becomes the grey's.
  EXPECT_GT(R(got), 150);
  EXPECT_LE(G(got), 1);
  EXPECT_LE(B(got), 1);
  // With only red left, a weighted sum of 60 means a red of about 200, since 0.3 * 200 = 60.
  EXPECT_NEAR(0.3 * R(got) + 0.59 * G(got) + 0.11 * B(got), 60, 2);
}

TEST(Compositing, OpaqueFillUsesAlmostOneAndKeepsTheBackground) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(2);
  // 255 * 256 is 65280, just short of 65536, which is why the alpha below ends at 254 and not 255.
  blend.SetConstantAlpha(255 * 256);
  TColor32 pixel = 0;  // transparent
  const uint32_t coverage[1] = {255};
  blend.SetRasterLibOpacityValues(coverage, 1);
  blend.CompositeBasic(&pixel, 1, Argb(255, 0, 0, 0));
  EXPECT_EQ(A(pixel), 254);
  blend.CompositeGroupWithBackground(&pixel, 1, Argb(255, 255, 255, 255));
  EXPECT_LE(R(pixel), 2);
  TColor32 opaqueBlack = Argb(255, 0, 0, 0);
  blend.CompositeGroupWithBackground(&opaqueBlack, 1, Argb(255, 255, 255, 255));
  // An exact comparison: over white, even an opaque black pixel comes back one level lighter in
  // each channel.
  EXPECT_EQ(opaqueBlack, Argb(255, 1, 1, 1));
}

TEST(Compositing, OpacityValuesMultiplyWithinASpanOnly) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(1);
  const TFixed half[1] = {32768};
  TColor32 pixel = Argb(255, 255, 255, 255);
  blend.SetOpacityValues(half, 1);
  // The second call multiplies into the first: 0.5 * 0.5 leaves a quarter, and 255 * 0.75 is about
  // 191.
  blend.SetOpacityValues(half, 1);
  blend.CompositeBasic(&pixel, 1, Argb(255, 0, 0, 0));
  EXPECT_NEAR(R(pixel), 191, 1);  // a quarter of black
  pixel = Argb(255, 255, 255, 255);
  blend.SetOpacityValues(half, 1);
  blend.CompositeBasic(&pixel, 1, Argb(255, 0, 0, 0));
  // Had the earlier quarter been carried over, an eighth of black would give about 223 here.
  EXPECT_NEAR(R(pixel), 128, 1);  // the next span starts afresh
}

TEST(Compositing, BackdropRemovalRaisesATinyGroupAlphaToThree) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(1);
  TColor32 pixel = Argb(255, 100, 100, 100);
  const TColor32 backdrop = Argb(0, 0, 0, 0);
  // The smallest alpha above zero. The array is both input and output, so the raised value is read
  // back from it.
  TFixed alpha[1] = {1};
  blend.BackDropRemoval(&pixel, 1, alpha, &backdrop);
  EXPECT_EQ(alpha[0], 3);
  TFixed none[1] = {0};
  blend.BackDropRemoval(&pixel, 1, none, &backdrop);
  EXPECT_EQ(A(pixel), 0);
}

TEST(Compositing, ShortArraysClampTheSpan) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(2);
  TColor32 row[4] = {0, 0, 0, 0};
  // Four pixels are asked for but the line length is 2, so the last two must stay untouched.
  blend.CompositeBasic(row, 4, Argb(255, 255, 0, 0));
  EXPECT_NE(row[1], 0u);
  EXPECT_EQ(row[2], 0u);
  EXPECT_EQ(row[3], 0u);
}

TEST(Compositing, GroupAlphaAndShapeAccumulate) {
  TPdfBlendFunctions2 blend;
  blend.SetMaxLineLength(1);
  blend.SetIsolated(true);
  TColor32 pixel = 0;
  TFixed alpha[1] = {0}, shape[1] = {0};
  const TColor32 backdrop = Argb(255, 255, 255, 255);
  blend.SetConstantAlpha(32768);
  blend.CompositeGroup(&pixel, 1, alpha, shape, &backdrop, Argb(255, 0, 0, 255));
  blend.SetConstantAlpha(32768);
  blend.CompositeGroup(&pixel, 1, alpha, shape, &backdrop, Argb(255, 0, 0, 255));
  EXPECT_NEAR(alpha[0], 49152, 2);  // 1 - (1 - 0.5)^2
  EXPECT_EQ(shape[0], 65536);
  // 0.75 * 255 is about 191, while blue stays at 255: the stored colour is not multiplied by its
  // alpha.
  EXPECT_NEAR(A(pixel), 192, 1);
  EXPECT_EQ(B(pixel), 255);
}

}  // namespace
}  // namespace vl::test
