/*
 * Checks affine matrices by sending single points through them, then through inverses, bounds and
 * fixed-point forms, and finally on whole bitmaps. Each transformation builds up its matrix step
 * by step, so the order of calls matters, and the points are chosen so that a swapped order gives
 * another result.
 */
#include "raster/RasterLib_Transforms.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// The sine and cosine of a right angle are rounded, so results are compared with a tolerance.
void ExpectPoint(TFloatPoint got, float x, float y) {
  EXPECT_NEAR(got.X, x, 1e-5);
  EXPECT_NEAR(got.Y, y, 1e-5);
}

}  // namespace

TEST(AffineTransformation, NewOneIsTheIdentity) {
  TAffineTransformation t;
  EXPECT_EQ(t.Matrix, IdentityMatrix);
  ExpectPoint(t.Transform(TFloatPoint{3, -4}), 3, -4);
}

TEST(AffineTransformation, StepsApplyAfterThoseBefore) {
  TAffineTransformation t;
  t.Scale(2, 3);
  t.Translate(5, 0);
  // Scaling first gives 1 * 2 + 5 = 7; the reversed order below gives (1 + 5) * 2 = 12.
  ExpectPoint(t.Transform(TFloatPoint{1, 1}), 7, 3);

  TAffineTransformation reversed;
  reversed.Translate(5, 0);
  reversed.Scale(2, 3);
  ExpectPoint(reversed.Transform(TFloatPoint{1, 1}), 12, 3);
}

TEST(AffineTransformation, RotationTurnsWithYPointingDown) {
  TAffineTransformation t;
  t.Rotate(90);
  // With y pointing down, a positive angle turns a point on the right upwards, which looks
  // counterclockwise on screen.
  ExpectPoint(t.Transform(TFloatPoint{1, 0}), 0, -1);
  ExpectPoint(t.Transform(TFloatPoint{0, 1}), 1, 0);

  TAffineTransformation aboutOrigin;
  aboutOrigin.Rotate(0, 0, 90);
  EXPECT_EQ(aboutOrigin.Matrix, t.Matrix);  // no translation around it

  TAffineTransformation aboutCentre;
  aboutCentre.Rotate(10, 10, 90);
  ExpectPoint(aboutCentre.Transform(TFloatPoint{10, 10}), 10, 10);
  // The offset (1, 0) from the centre turns into (0, -1), so the point lands at (10, 9).
  ExpectPoint(aboutCentre.Transform(TFloatPoint{11, 10}), 10, 9);
}

TEST(AffineTransformation, MultAppliesTheSecondMatrixFirst) {
  TFloatMatrix translate = IdentityMatrix, scale = IdentityMatrix;
  // The first index is the column: [2][0] holds the shift in x and [2][1] the shift in y.
  translate[2][0] = 5;
  scale[0][0] = scale[1][1] = 2;
  TAffineTransformation t;
  t.Matrix = Mult(translate, scale);
  ExpectPoint(t.Transform(TFloatPoint{1, 0}), 7, 0);
}

namespace {

TEST(AffineTransformation, BoundsInverseAndFixedForms) {
  TAffineTransformation t;
  t.Rotate(90);
  // The corners (10, 0) and (0, 20) go to (0, -10) and (20, 0), so width and height change places
  // and the top becomes negative.
  const TFloatRect bounds = t.GetTransformedBounds({0, 0, 10, 20});
  EXPECT_NEAR(bounds.Left, 0, 1e-5);
  EXPECT_NEAR(bounds.Top, -10, 1e-5);
  EXPECT_NEAR(bounds.Right, 20, 1e-5);
  EXPECT_NEAR(bounds.Bottom, 0, 1e-5);
  ExpectPoint(t.ReverseTransform(TFloatPoint{0, -1}), 1, 0);

  TAffineTransformation identity;
  const TPoint p = identity.Transform(TPoint{3, 4});
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, 4);
  // These are 1.5 and -0.5 in 16.16 fixed point, and the identity must return them bit for bit.
  const TFixedPoint f = identity.ReverseTransform(TFixedPoint{0x18000, -0x8000});
  EXPECT_EQ(f.X, 0x18000);
  EXPECT_EQ(f.Y, -0x8000);

  TFloatMatrix singular = IdentityMatrix;
  // The determinant is only 0.000001, which Invert treats as singular: it sets the identity and
  // raises nothing.
  singular[0][0] = 0.000001f;
  Invert(singular);
  EXPECT_EQ(singular, IdentityMatrix);
  TFloatMatrix m = IdentityMatrix;
  m[0][0] = 2;
  m[2][1] = 4;
  Invert(m);
  EXPECT_FLOAT_EQ(m[0][0], 0.5f);
  EXPECT_FLOAT_EQ(m[2][1], -4);
}

TEST(AffineTransformation, PointArraysAndSkew) {
  EXPECT_TRUE(TransformPoints({}, *std::make_unique<TAffineTransformation>()).empty());
  TAffineTransformation t;
  t.Skew(1, 0);
  // The skew adds y to x, 1 + 2 = 3, and an empty outline keeps its place in the result.
  const auto moved = TransformPoints({{{0x10000, 0x20000}}, {}}, t);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_TRUE(moved[1].empty());
  EXPECT_EQ(moved[0][0].X, 0x30000);
  EXPECT_EQ(moved[0][0].Y, 0x20000);
}

TEST(BitmapTransform, IdentityCopiesAndRotationTurns) {
  TCustomBitmap32 src, dst;
  src.SetSize(5, 4);
  for (int i = 0; i < 20; ++i) src.GetBits()[i] = 0xFF000000u | static_cast<TColor32>(i * 7919);
  dst.SetSize(5, 4);
  dst.Clear(0);
  TAffineTransformation identity;
  Transform(dst, src, identity);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(dst.GetBits()[i], src.GetBits()[i]) << i;

  // A quarter turn about the centre of a square maps the top-left corner to the bottom-left.
  TCustomBitmap32 square, turned;
  square.SetSize(4, 4);
  square.Clear(0xFF0000FFu);
  square.SetPixel(0, 0, 0xFFFF0000u);
  turned.SetSize(4, 4);
  turned.Clear(0);
  TAffineTransformation quarter;
  // The centre of pixel (0, 0) is (-1.5, -1.5) away from (2, 2). It turns to (-1.5, 1.5), which is
  // the centre of pixel (0, 3).
  quarter.Rotate(2, 2, 90);
  Transform(turned, square, quarter);
  EXPECT_EQ(turned.GetPixel(0, 3), 0xFFFF0000u);
  EXPECT_EQ(turned.GetPixel(0, 0), 0xFF0000FFu);
}

}  // namespace
