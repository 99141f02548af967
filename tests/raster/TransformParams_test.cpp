/*
 * Feeds known matrices to the transform classes and compares the rotation, scales, flips and skews
 * read back with expected values. A matrix is listed as a, b, c, d, e, f and maps a point to (a x
 * + c y + e, b x + d y + f). The tests go from one object's matrix to the page's turn into
 * top-down coordinates and the device settings, then to the helper that combines object and device
 * to place an upright box, and last to plain rectangles.
 */
#include "TransformParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TransformUtils.h"

using namespace vl;

namespace {

TCTM Rotation(double degrees, double scale) {
  const double r = degrees * std::numbers::pi / 180;
  // The x axis lands on (a, b) and the y axis on (c, d), so Rotation(90, 1) gives about {0, 1, -1,
  // 0, 0, 0}.
  return {scale * std::cos(r), scale * std::sin(r), -scale * std::sin(r), scale * std::cos(r), 0, 0};
}

// A rotation with a skew in x: a = scale (cos - sin t), b = scale (sin + cos t), c = -sin, d = cos.
TCTM SkewedRotation(double degrees, double scale, double t) {
  const double r = degrees * std::numbers::pi / 180, cs = std::cos(r), sn = std::sin(r);
  // With t = 0.01 the x axis leans atan(0.01), about 0.57 degrees, past the rotation while the y
  // axis stays exact, so the 30 degrees expected within 1e-3 cannot be the direction of (a, b).
  return {scale * (cs - sn * t), scale * (sn + cs * t), -sn, cs, 0, 0};
}

constexpr auto kSimple = TTransformParamsType::ttSimpleTransform;
constexpr auto kComplex = TTransformParamsType::ttComplexTransform;

}  // namespace

// Signs tell turns from flips: a and d both negative read as 180 degrees, one negative as a flip,
// and {0, 1, 1, 0} as 90 degrees with y flipped, since a plain quarter turn has c = -1. With two
// skews at 90 degrees the scales are the entries 2 and 3, the skews -0.5 / 2 and 0.3 / 3. The
// approximated row takes the axis lengths instead, sqrt(1 + 4) and sqrt(9 + 16) = 5.
TEST(TransformParams, DecomposesMatrices) {
  struct Case {
    const char* name;
    TCTM matrix;
    double rotation, scaleX, scaleY;
    bool flipX, flipY;
    double skewX, skewY;
    TTransformParamsType type;
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, 0, 1, 1, false, false, 0, 0, kSimple},
      {"90", {0, 2, -3, 0, 0, 0}, 90, 2, 3, false, false, 0, 0, kSimple},
      {"180", {-2, 0, 0, -3, 0, 0}, 180, 2, 3, false, false, 0, 0, kSimple},
      {"270", {0, -2, 3, 0, 0, 0}, 270, 2, 3, false, false, 0, 0, kSimple},
      {"flip y", {1, 0, 0, -1, 0, 0}, 0, 1, 1, false, true, 0, 0, kSimple},
      {"flip x", {-1, 0, 0, 1, 0, 0}, 0, 1, 1, true, false, 0, 0, kSimple},
      {"90 flip y", {0, 1, 1, 0, 0, 0}, 90, 1, 1, false, true, 0, 0, kSimple},
      {"30 scaled by 2", Rotation(30, 2), 30, 2, 2, false, false, 0, 0, kSimple},
      {"120", Rotation(120, 1), 120, 1, 1, false, false, 0, 0, kSimple},
      {"210", Rotation(210, 2), 210, 2, 2, false, false, 0, 0, kSimple},
      {"300", Rotation(300, 0.5), 300, 0.5, 0.5, false, false, 0, 0, kSimple},
      {"shear", {1, 0, 0.5, 1, 0, 0}, 0, 1, 1, false, false, 0, 0.5, kSimple},
      {"90 with skews", {0.5, 2, -3, 0.3, 0, 0}, 90, 2, 3, false, false, -0.25, 0.1, kSimple},
      {"30 with a skew in x", SkewedRotation(30, 2, 0.01), 30, 2, 1, false, false, 0.01, 0, kSimple},
      {"approximated",
       {1, 2, 3, 4, 0, 0},
       std::atan2(2, 1) * 180 / std::numbers::pi,
       std::sqrt(5.0),
       5,
       false,
       false,
       0,
       0,
       kComplex},
  };
  for (const Case& c : cases) {
    TPdfTransformParams p;
    p.FillTransformParams(c.matrix);
    EXPECT_NEAR(p.GetRotation(), c.rotation, 1e-3) << c.name;
    // The tolerance also admits a scale measured along the skewed axis: 2 * sqrt(1 + 0.01 * 0.01)
    // is about 2.0001.
    EXPECT_NEAR(p.GetScaleX(), c.scaleX, 1e-3) << c.name;
    EXPECT_NEAR(p.GetScaleY(), c.scaleY, 1e-3) << c.name;
    EXPECT_EQ(p.GetFlipX(), c.flipX) << c.name;
    EXPECT_EQ(p.GetFlipY(), c.flipY) << c.name;
    EXPECT_NEAR(p.GetSkewX(), c.skewX, 1e-9) << c.name;
    EXPECT_NEAR(p.GetSkewY(), c.skewY, 1e-9) << c.name;
    EXPECT_EQ(p.GetTransformType(), c.type) << c.name;
    // Exact equality: the matrix is kept as given, even where the parts only approximate it.
    EXPECT_EQ(p.GetMatrix(), c.matrix) << c.name;
  }
}

TEST(TransformParams, DerivedValues) {
  TPdfTransformParams p;
  p.FillTransformParams({1, 0, 1, 1, 7, 8});
  EXPECT_TRUE(p.GetIsSkewed());
  // The skew is c / d = 1, whose arc tangent is 45 degrees.
  EXPECT_NEAR(p.GetSkewAngleY(), 45, 1e-9);
  EXPECT_EQ(p.GetSkewAngleX(), 0);
  EXPECT_EQ(p.GetTranslateX(), 7);
  p.SetTranslateY(9);
  // The setter writes through to the matrix, where index 5 is f.
  EXPECT_EQ(p.GetMatrix()[5], 9);

  p.SetSkewY(2);  // beyond pi/2: no angle
  EXPECT_EQ(p.GetSkewAngleY(), 0);
  p.SetScaleX(0.0005);
  p.SetScaleY(2);
  // The quotient would be 0.0005 / 2 = 0.00025, but so small a horizontal scale yields 1. ScaleY
  // stays 2 for the next check, 4 / 2 = 2.
  EXPECT_EQ(p.GetHorizontalScaling(), 1);
  p.SetScaleX(4);
  EXPECT_EQ(p.GetHorizontalScaling(), 2);

  TPdfTransformParams copy;
  // The copy has to carry values set one at a time as well as the matrix.
  copy.Assign(p);
  EXPECT_EQ(copy.GetMatrix(), p.GetMatrix());
  EXPECT_EQ(copy.GetScaleX(), 4);
  EXPECT_EQ(copy.GetSkewY(), 2);

  TPdfTransformParams fresh;
  EXPECT_FALSE(fresh.GetIsSkewed());
  EXPECT_EQ(fresh.GetMatrix(), (TCTM{1, 0, 0, 1, 0, 0}));
}

// With width w and height h, 0 degrees gives (x, h - y), 90 gives (h - y, w - x), 180 gives (w -
// x, y) and 270 gives (y, x). Whole turns drop out, so -270 acts as 90; 45 is no quarter turn and
// leaves the point as it is, without even the vertical flip.
TEST(TransformParams, PageTransformationTurnsPagesTopDown) {
  struct Case {
    int32_t rotation;
    TFloatPoint expected;  // of the page point (10, 20) on a 100 x 200 page
  } cases[] = {{0, {10, 180}},  {360, {10, 180}}, {90, {180, 90}}, {-270, {180, 90}},
               {180, {90, 20}}, {270, {20, 10}},  {45, {10, 20}}};
  for (const Case& c : cases) {
    TAffineTransformation t;
    TPdfTransformParams::GetPageTransformation(c.rotation, 100, 200, t);
    const TFloatPoint p = t.Transform({10, 20});
    EXPECT_NEAR(p.X, c.expected.X, 1e-4) << c.rotation;
    EXPECT_NEAR(p.Y, c.expected.Y, 1e-4) << c.rotation;
  }
}

TEST(DeviceTransformParams, PageBoundsAndRotation) {
  TPdfDeviceTransformParams d;
  EXPECT_EQ(d.GetScaleX(), 1);
  EXPECT_EQ(d.GetUserToDeviceCTM(), (TCTM{}));
  d.FillTransformParams({10, 20, 110, 220}, 90, 2, 3, {4, 5}, {1, 0, 0, 1, 0, 0});
  // The stored rotation is the negated argument brought into one turn: 90 becomes 360 - 90 = 270,
  // and -450 becomes 450 - 360 = 90.
  EXPECT_EQ(d.GetRotation(), 270);
  EXPECT_EQ(d.GetPageWidth(), 100);
  EXPECT_EQ(d.GetPageHeight(), 200);
  EXPECT_EQ(d.GetScaleY(), 3);
  EXPECT_EQ(d.GetRangeOffset().Y, 5);
  d.FillTransformParams({0, 0, 1, 1}, -450, 1, 1, {}, {});
  EXPECT_EQ(d.GetRotation(), 90);
  d.FillTransformParams({0, 0, 1, 1}, 0, 1, 1, {}, {});
  EXPECT_EQ(d.GetRotation(), 0);
}

TEST(AdjustBoundsForCenterRotation, CentresTheUnrotatedBox) {
  TPdfTransformParams object;
  object.FillTransformParams({10, 0, 0, 20, 30, 40});
  const TPdfRect rect{1, 2, 3, 4};
  // Without a device the rectangle comes back as given.
  const TPdfRect unchanged = AdjustBoundsForCenterRotation(nullptr, 0, object, rect, false);
  EXPECT_EQ(unchanged.Left, 1);
  EXPECT_EQ(unchanged.Bottom, 4);

  TPdfDeviceTransformParams device;
  device.FillTransformParams({0, 0, 100, 200}, 0, 1, 1, {}, {1, 0, 0, 1, 0, 0});
  // The centre (5, 10) of the 10 x 20 box lands at (35, 50), top-down (35, 150).
  const TPdfRect r = AdjustBoundsForCenterRotation(&device, 0, object, rect, false);
  // Half the box to each side of the centre: 35 -/+ 5 and 150 -/+ 10. The numbers in rect do not
  // enter.
  EXPECT_NEAR(r.Left, 30, 1e-4);
  EXPECT_NEAR(r.Top, 140, 1e-4);
  EXPECT_NEAR(r.Right, 40, 1e-4);
  EXPECT_NEAR(r.Bottom, 160, 1e-4);
  const TPdfRect swapped = AdjustBoundsForCenterRotation(&device, 0, object, rect, true);
  // Swapping exchanges the sides but keeps the centre: 35 -/+ 10 and 150 -/+ 5.
  EXPECT_NEAR(swapped.Left, 25, 1e-4);
  EXPECT_NEAR(swapped.Top, 145, 1e-4);
  EXPECT_NEAR(swapped.Right, 45, 1e-4);
  EXPECT_NEAR(swapped.Bottom, 155, 1e-4);

  // Rotated by 90 degrees the centre lies on the other side of the origin.
  TPdfTransformParams rotated;
  rotated.FillTransformParams({0, 10, -20, 0, 30, 40});
  const TPdfRect turned = AdjustBoundsForCenterRotation(&device, 0, rotated, rect, true);
  // The half box (5, 10) turns into (-10, 5), so the centre is (30 - 10, 40 + 5) = (20, 45), and
  // top-down 200 - 45 = 155.
  EXPECT_NEAR((turned.Left + turned.Right) / 2, 20, 1e-4);
  EXPECT_NEAR((turned.Top + turned.Bottom) / 2, 155, 1e-4);
  EXPECT_NEAR(turned.Right - turned.Left, 20, 1e-4);
}

TEST(TransformUtils, TransformedRectanglesAreNormalised) {
  const TCTM turn{0, 1, -1, 0, 5, 0};
  const TPdfRect r = TransformPdfRect({0, 0, 10, 20}, turn);
  // The corner (0, 0) maps to (5, 0) and (10, 20) to (-15, 10), so left and right must be
  // exchanged after mapping.
  EXPECT_EQ(r.Left, -15);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, 5);
  EXPECT_EQ(r.Bottom, 10);

  const TBounds tb = TransformBounds(TBounds(0, 0, 10, 20), turn);
  EXPECT_EQ(tb.Left, -15);
  EXPECT_EQ(tb.Bottom, 10);

  const TPdfRect swapped = NormalizeRect({10, 20, 0, 5});
  EXPECT_EQ(swapped.Left, 0);
  EXPECT_EQ(swapped.Right, 10);
  EXPECT_EQ(swapped.Top, 5);
  EXPECT_EQ(swapped.Bottom, 20);
}
