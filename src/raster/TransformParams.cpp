/*
 * Takes a PDF matrix apart into rotation, scales, flips and skews, maps page space to the device,
 * and places an object's box on the device page. TPdfTransformParams::FillTransformParams tries
 * table lookups by the signs of the four entries first, then skewed forms, and finally an
 * approximation. An attempt that succeeds goes through SetSimple, whose change of FTransformType
 * ends the search; one that fails leaves the type complex for the next.
 * AdjustBoundsForCenterRotation combines such a decomposition with the page bounds and scales held
 * by TPdfDeviceTransformParams.
 */
#include "TransformParams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vl {

namespace {

constexpr double kRadToDeg = 180 / std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

bool NegligibleScale(double v) { return std::fabs(v) < 1e-8; }
bool Near(double v, double target) { return std::fabs(v - target) < 1e-8; }
bool WithinHalfPi(double v) { return v > -kHalfPi && v < kHalfPi; }

// Two bits per entry, a in bits 7 and 6 down to d in bits 1 and 0: 0 near zero, 1 positive, 2 negative.
int SignCode(double a, double b, double c, double d) {
  // Entries below 1e-8 in size count as zero, so rounding noise still matches a table row. The
  // matrix 2, 0, 0, -3 has the codes 1, 0, 0, 2, which gives 64 + 2 = 66.
  auto code = [](double v) { return NegligibleScale(v) ? 0 : v > 0 ? 1 : 2; };
  return code(a) << 6 | code(b) << 4 | code(c) << 2 | code(d);
}

// Clamped so that a sine a little beyond 1 gives 90 degrees rather than NaN.
double ArcSinDegrees(double v) { return std::asin(std::clamp(v, -1.0, 1.0)) * kRadToDeg; }

// The remainder keeps the sign of the dividend, so -90 stays -90 and needs the added 360 to become
// 270.
int32_t RotationIn360(int32_t rotation) {
  const int32_t r = rotation % 360;
  return r < 0 ? r + 360 : r;
}

double AngleIn360(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  // A tiny negative remainder plus 360 can round to exactly 360, which would fall outside the
  // half-open range, so it becomes 0.
  return r >= 360 ? 0 : r;
}

// The angle in [0, 360) of the image of the unit vector (1, 0), in single precision.
double RotationValueFromMatrix(double a, double b) {
  const float x = static_cast<float>(a), y = static_cast<float>(b);
  // With x this close to zero the direction is taken as vertical. A zero vector also ends here and
  // gives 90.
  if (std::fabs(x) <= 1e-6f) return y >= 0 ? 90 : 270;
  return AngleIn360(std::atan2(double{y}, double{x}) * kRadToDeg);
}

// Quarter turns are matched first so that they come out as whole numbers. Otherwise the signs
// choose the quadrant and an arc sine gives the part within it: cosine -0.5 and sine 0.866 give 90
// + 30 = 120.
double RotationAngle(double cosine, double sine) {
  if (Near(sine, 0) && Near(cosine, 1)) return 0;
  if (Near(sine, 1) && Near(cosine, 0)) return 90;
  if (Near(sine, 0) && Near(cosine, -1)) return 180;
  if (Near(sine, -1) && Near(cosine, 0)) return 270;
  if (sine >= 0) return cosine >= 0 ? std::fabs(ArcSinDegrees(sine)) : 90 + std::fabs(ArcSinDegrees(cosine));
  return cosine < 0 ? 180 + std::fabs(ArcSinDegrees(sine)) : 270 + std::fabs(ArcSinDegrees(cosine));
}

// Matrices whose entries are zero but for the diagonal or the off-diagonal pair.
struct TAxisAlignedCase {
  int signCode;
  double rotation;
  bool offDiagonal;     // the scales come from b and c, else from a and d
  double signX, signY;  // applied to them
  bool flipX, flipY;
};

// In each row the signs turn the chosen entries into positive scales; mirroring is held in the
// flips instead. For 2, 0, 0, -3 row 66 gives scales 2 and 3 with a vertical flip.
constexpr TAxisAlignedCase kAxisAlignedCases[] = {
    {20, 90, true, 1, 1, false, true},        // 0, +, +, 0
    {24, 90, true, 1, -1, false, false},      // 0, +, -, 0
    {36, 270, true, -1, 1, false, false},     // 0, -, +, 0
    {40, 90, true, -1, -1, true, false},      // 0, -, -, 0
    {65, 0, false, 1, 1, false, false},       // +, 0, 0, +
    {66, 0, false, 1, -1, false, true},       // +, 0, 0, -
    {129, 0, false, -1, 1, true, false},      // -, 0, 0, +
    {130, 180, false, -1, -1, false, false},  // -, 0, 0, -
};

// Matrices with all four entries non-zero.
struct TRotatedCase {
  int signCode;
  bool fromCosine;  // the angle part is the arc sine of k, else of s
  double offset;
  bool flipX, flipY;  // when the decomposition is exact
};

// In each row a * d and b * c have opposite signs, which DecomposeRotated relies on. The offset is
// the start of the quadrant, and rows starting at 90 or 270 measure the rest from the cosine.
constexpr TRotatedCase kRotatedCases[] = {
    {89, false, 0, false, false},     // +, +, -, +
    {86, false, 0, false, true},      // +, +, +, -
    {169, false, 0, true, false},     // -, -, -, +
    {154, true, 90, false, false},    // -, +, -, -
    {106, true, 90, true, false},     // +, -, -, -
    {149, true, 90, false, true},     // -, +, +, +
    {166, false, 180, false, false},  // -, -, +, -
    {101, true, 270, false, false},   // +, -, +, +
};

template <typename TCase, size_t N>
const TCase* FindCase(const TCase (&cases)[N], int signCode) {
  for (const TCase& c : cases) {
    if (c.signCode == signCode) return &c;
  }
  return nullptr;
}

}  // namespace

// Leaves the skews alone: they are zero from the reset in FillTransformParams, and callers that
// find a skew store it after this call.
void TPdfTransformParams::SetSimple(double rotation, double scaleX, double scaleY, bool flipX, bool flipY) {
  FRotation = rotation;
  FScaleX = scaleX;
  FScaleY = scaleY;
  FFlipX = flipX;
  FFlipY = flipY;
  FTransformType = TTransformParamsType::ttSimpleTransform;
}

void TPdfTransformParams::FillTransformParams(const TCTM& matrix) {
  const double a = matrix[0], b = matrix[1], c = matrix[2], d = matrix[3];
  const int signCode = SignCode(a, b, c, d);
  // Everything is reset first because the object can be filled repeatedly and a failed attempt
  // does not write all the fields.
  FFlipX = FFlipY = false;
  FScaleX = FScaleY = 1;
  FSkewX = FSkewY = 0;
  FTransformType = TTransformParamsType::ttComplexTransform;
  FRotation = 0;
  if (!DecomposeAxisAligned(signCode, a, b, c, d)) DecomposeRotated(signCode, a, b, c, d);
  if (FTransformType == TTransformParamsType::ttComplexTransform) {
    // Computed afresh from a and b, because DecomposeRotated may have stored an angle and scales
    // that did not reproduce the matrix. Whichever step follows overwrites those leftovers.
    const double rotation = RotationValueFromMatrix(a, b);
    if (std::fabs(rotation) >= 1) {
      if (!TryRotatedSkew90(a, b, c, d)) TryRotatedSkewX(a, b, c, d, rotation);
    } else {
      DecomposeUnrotatedSkew(a, b, c, d);
    }
    if (FTransformType == TTransformParamsType::ttComplexTransform) Approximate(a, b, c, d, rotation);
  }
  // The whole matrix is kept, since the translation in entries 4 and 5 takes no part in the
  // decomposition and is read from here.
  FMatrix = matrix;
}

bool TPdfTransformParams::DecomposeAxisAligned(int signCode, double a, double b, double c, double d) {
  const TAxisAlignedCase* axis = FindCase(kAxisAlignedCases, signCode);
  if (!axis) return false;
  SetSimple(axis->rotation, axis->signX * (axis->offDiagonal ? b : a),
            axis->signY * (axis->offDiagonal ? c : d), axis->flipX, axis->flipY);
  return true;
}

// Handles a rotation with two scales and perhaps a flip. For 1.732, 1, -1, 1.732 the products are
// 3 and -1, so s squared is (1 - 2 / 4) / 2 = 0.25. That makes s 0.5, k 0.866, the angle 30 and
// both scales 2.
void TPdfTransformParams::DecomposeRotated(int signCode, double a, double b, double c, double d) {
  const TRotatedCase* rotated = FindCase(kRotatedCases, signCode);
  if (!rotated) return;
  // s and k: sine and cosine of the rotation, without sign.
  const double p = a * d, q = b * c;
  double s = 0, k = 1;
  // The opposite signs of p and q keep the quotient between -1 and 1, so s squared lies between 0
  // and 1. A nearly singular matrix skips the division, keeps s at 0 and stays complex.
  if (std::fabs(p - q) > 1e-6) s = (1 - (p + q) / (p - q)) / 2;
  if (s > 0) s = std::sqrt(s);
  if (s * s <= 1) k = std::sqrt(1 - s * s);
  double angle = std::fabs(ArcSinDegrees(rotated->fromCosine ? k : s));
  if (angle < 0.001) angle = 0;
  FRotation = angle + rotated->offset;
  // Both values are divisors below.
  if (NegligibleScale(s) || NegligibleScale(k)) return;
  FScaleX = std::fabs(a / k);
  FScaleY = std::fabs(d / k);
  // The scales derived from the diagonal must agree with those from b and c. If they differ, the
  // axes are not perpendicular and the matrix is left to the skew attempts.
  if (std::fabs(FScaleX - std::fabs(b / s)) < 0.001 && std::fabs(FScaleY - std::fabs(c / s)) < 0.001)
    SetSimple(FRotation, FScaleX, FScaleY, rotated->flipX, rotated->flipY);
}

// Reads the matrix as a quarter turn whose diagonal entries are skews. For 1, 2, -4, 0 this gives
// rotation 90, scales 2 and 4, and skews -0.5 and 0.
bool TPdfTransformParams::TryRotatedSkew90(double a, double b, double c, double d) {
  if (std::fabs(b) <= 1e-6 || std::fabs(c) <= 1e-6) return false;
  const double u = -a / b, w = -d / c;
  if (!WithinHalfPi(u) || !WithinHalfPi(w) || !(b > 0) || !(c < 0)) return false;
  SetSimple(90, std::fabs(b), std::fabs(c), false, false);
  FSkewX = u;
  FSkewY = w;
  return true;
}

// Reads c and d as minus the sine and the cosine of the rotation, which fixes the vertical scale
// at 1, and solves a and b for one scale and one skew factor t. With c = -0.5, d = 0.866, a =
// 1.722 and b = 1.017 the angle is 30, the scale 2 and t about 0.01.
bool TPdfTransformParams::TryRotatedSkewX(double a, double b, double c, double d, double rotation) {
  const double sn = -c, cs = d, delta = b * c - a * d;
  // A NaN fails these negated comparisons as well and is rejected with the rest.
  if (!(std::fabs(delta) > 0.001) || !(std::fabs(sn) <= 1) || !(std::fabs(cs) <= 1)) return false;
  if (!(std::fabs(std::asin(sn)) - std::fabs(std::acos(cs)) < 0.001)) return false;
  const double t = (sn * a - cs * b) / delta;
  if (!WithinHalfPi(t)) return false;
  const double z = cs - sn * t;
  if (!(std::fabs(z) > 0.001)) return false;
  const double scale = a / z;
  // Multiplies the parts back together and accepts them only if a and b are reproduced.
  if (!(std::fabs(cs * scale - sn * scale * t - a) < 0.001) ||
      !(std::fabs(sn * scale + cs * scale * t - b) < 0.001))
    return false;
  const double angle = RotationAngle(cs, sn);
  // The skew turns the image of (1, 0) away from the true angle, so only a skew that moves it by
  // at most one degree passes.
  if (!(std::fabs(angle - rotation) <= 1)) return false;
  SetSimple(angle, scale, 1, false, false);
  FSkewX = t;
  FSkewY = 0;
  return true;
}

// Skews are stored as ratios within a row: 2, 0, 1, 4 gives scales 2 and 4 and skews 0 and 0.25.
// The early returns leave the type complex, so Approximate takes over.
void TPdfTransformParams::DecomposeUnrotatedSkew(double a, double b, double c, double d) {
  FRotation = 0;
  FFlipX = FFlipY = false;
  if (std::fabs(a) <= 1e-6 || std::fabs(d) <= 1e-6) return;
  const double u = b / a, w = c / d;
  if (!WithinHalfPi(u) || !WithinHalfPi(w)) return;
  SetSimple(0, std::fabs(a), std::fabs(d), false, false);
  FSkewX = u;
  FSkewY = w;
}

// Takes the length of each matrix row as its scale, so a row 3, 4 gives 5, and drops flips and
// skews. The type stays complex to tell callers that the matrix is not reproduced.
void TPdfTransformParams::Approximate(double a, double b, double c, double d, double rotation) {
  const double fa = static_cast<float>(a), fb = static_cast<float>(b);
  const double fc = static_cast<float>(c), fd = static_cast<float>(d);
  FRotation = rotation;
  FScaleX = std::sqrt(fa * fa + fb * fb);
  FScaleY = std::sqrt(fc * fc + fd * fd);
  FSkewX = FSkewY = 0;
  FFlipX = FFlipY = false;
}

void TPdfTransformParams::GetPageTransformation(int32_t pageRotation, double width, double height,
                                                TAffineTransformation& transformation) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  switch (RotationIn360(pageRotation)) {
    case 0:
      transformation.Translate(0, -h);
      break;
    case 90:
      transformation.Translate(-w, -h);
      transformation.Rotate(0, 0, -90);
      break;
    case 180:
      transformation.Translate(-w, 0);
      transformation.Rotate(0, 0, -180);
      break;
    case 270:
      transformation.Rotate(0, 0, -270);
      break;
    default:
      // A rotation that is not a quarter turn appends nothing, not even the flip below.
      return;
  }
  // Turns the upward y axis downward. On an unrotated page 800 high, y = 800 has been moved to 0
  // and stays there, while y = 0 has been moved to -800 and becomes 800.
  transformation.Scale(1, -1);
}

double TPdfTransformParams::GetSkewAngleX() const {
  // The factor is a tangent, so 1 gives 45 degrees. Factors outside the range are not produced by
  // the decomposition and give 0.
  return WithinHalfPi(FSkewX) ? std::atan(FSkewX) * kRadToDeg : 0;
}

double TPdfTransformParams::GetSkewAngleY() const {
  return WithinHalfPi(FSkewY) ? std::atan(FSkewY) * kRadToDeg : 0;
}

double TPdfTransformParams::GetHorizontalScaling() const {
  // A scale near zero gives the neutral ratio 1 instead of a division by almost nothing.
  if (std::fabs(FScaleX) <= 0.001 || std::fabs(FScaleY) <= 0.001) return 1;
  return FScaleX / FScaleY;
}

void TPdfDeviceTransformParams::FillTransformParams(const TPdfRect& pageRect, int32_t pageRotation,
                                                    double pageScaleX, double pageScaleY,
                                                    const TPdfPoint& rangeOffset,
                                                    const TCTM& userToDeviceCTM) {
  SetPageBounds(pageRect);
  // Stores the opposite turn: 90 becomes 270. The outer call is needed for an unrotated page,
  // where 360 - 0 has to become 0.
  FRotation = RotationIn360(360 - RotationIn360(pageRotation));
  FScaleX = pageScaleX;
  FScaleY = pageScaleY;
  FRangeOffset = rangeOffset;
  FUserToDeviceCTM = userToDeviceCTM;
}

void TPdfDeviceTransformParams::SetPageBounds(const TPdfRect& rect) {
  FPageBounds = rect;
  FPageHeight = rect.Bottom - rect.Top;
  FPageWidth = rect.Right - rect.Left;
}

TPdfRect AdjustBoundsForCenterRotation(const TPdfDeviceTransformParams* device, int32_t pageRotation,
                                       const TPdfTransformParams& object, const TPdfRect& rect, bool swap) {
  if (!device) return rect;
  const double w = object.GetScaleX(), h = object.GetScaleY();
  TAffineTransformation transformation;
  // The flips come before the rotation because they act along the object's own axes.
  if (object.GetFlipY()) transformation.Scale(1, -1);
  if (object.GetFlipX()) transformation.Scale(-1, 1);
  const double rotation = AngleIn360(-object.GetRotation());
  if (rotation != 0) transformation.Rotate(0, 0, static_cast<float>(rotation));
  transformation.Translate(static_cast<float>(object.GetTranslateX() - device->GetPageBounds().Left),
                           static_cast<float>(object.GetTranslateY() - device->GetPageBounds().Top));
  // The box starts at the origin with the object's scales as its sides, so its centre is half of
  // each.
  TFloatPoint centre = transformation.Transform({static_cast<float>(w / 2), static_cast<float>(h / 2)});

  // The same object is reused; without clearing it the page steps would be appended to the
  // object's steps and applied to the centre twice.
  transformation.Clear();
  transformation.Scale(static_cast<float>(device->GetScaleX()), static_cast<float>(device->GetScaleY()));
  TPdfTransformParams::GetPageTransformation(pageRotation, device->GetPageWidth(), device->GetPageHeight(),
                                             transformation);
  centre = transformation.Transform(centre);

  // Each side keeps its own device scale when exchanged. With w = 100, h = 20, both scales 2 and
  // the centre at (300, 400), a swap gives a box 40 wide and 200 high starting at (280, 300).
  const double width = swap ? h * device->GetScaleY() : w * device->GetScaleX();
  const double height = swap ? w * device->GetScaleX() : h * device->GetScaleY();
  TPdfRect result;
  result.Left = centre.X - width / 2;
  result.Top = centre.Y - height / 2;
  result.Right = result.Left + width;
  result.Bottom = result.Top + height;
  return result;
}

}  // namespace vl
