#include "RasterLib_Transforms.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

void ExpectPoint(TFloatPoint got, float x, float y) {
  EXPECT_NEAR(got.X, x, 1e-5);
  EXPECT_NEAR(got.Y, y, 1e-5);
}

}  // namespace

TEST(AffineTransformation, NewOneIsTheIdentity) {
  TAffineTransformation t;
  EXPECT_EQ(t.Matrix, IdentityMatrix);
  ExpectPoint(t.Transform({3, -4}), 3, -4);
}

TEST(AffineTransformation, StepsApplyAfterThoseBefore) {
  TAffineTransformation t;
  t.Scale(2, 3);
  t.Translate(5, 0);
  ExpectPoint(t.Transform({1, 1}), 7, 3);

  TAffineTransformation reversed;
  reversed.Translate(5, 0);
  reversed.Scale(2, 3);
  ExpectPoint(reversed.Transform({1, 1}), 12, 3);
}

TEST(AffineTransformation, RotationTurnsWithYPointingDown) {
  TAffineTransformation t;
  t.Rotate(90);
  ExpectPoint(t.Transform({1, 0}), 0, -1);
  ExpectPoint(t.Transform({0, 1}), 1, 0);

  TAffineTransformation aboutOrigin;
  aboutOrigin.Rotate(0, 0, 90);
  EXPECT_EQ(aboutOrigin.Matrix, t.Matrix);  // no translation around it

  TAffineTransformation aboutCentre;
  aboutCentre.Rotate(10, 10, 90);
  ExpectPoint(aboutCentre.Transform({10, 10}), 10, 10);
  ExpectPoint(aboutCentre.Transform({11, 10}), 10, 9);
}

TEST(AffineTransformation, MultAppliesTheSecondMatrixFirst) {
  TFloatMatrix translate = IdentityMatrix, scale = IdentityMatrix;
  translate[2][0] = 5;
  scale[0][0] = scale[1][1] = 2;
  TAffineTransformation t;
  t.Matrix = Mult(translate, scale);
  ExpectPoint(t.Transform({1, 0}), 7, 0);
}
