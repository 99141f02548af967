/*
 * Reads the parameters of CalGray, CalRGB and Lab from their PDF dictionaries and converts single
 * colours and image rows. CalGray and CalRGB hand single colours on as plain gray or RGB values,
 * while Lab computes RGB from its white point and ranges. DoParse comes first, since it fills the
 * fields that the other methods read. For image rows, CalRGB and Lab describe themselves to Little
 * CMS in a temporary profile and keep the resulting transform in FTransform, which the row method
 * then uses; Lab can also do a row without it.
 */
#include "pdf/colour/PsColorSpace.Cie.h"

#include <algorithm>
#include <cmath>

#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsLittleCms.h"
#include "pdf/core/PDF.Collections.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_LowLevel.h"

namespace vl {

namespace {

// The dictionary of [/Family dict], nothing for [/Family]; raises for anything else.
TPdfDictionary* CieDictionary(TPdfArray* AArray) {
  // A family name alone is valid: the caller gets null and its fields keep their defaults.
  if (AArray->GetCount() <= 1) return nullptr;
  auto* dict = ObjectAs<TPdfDictionary>(Resolved(AArray->GetList(1)), TPdfObjectType::otDictionary);
  if (!dict) throw Exception(TranslateFormat(u"Ungültiger Color Space (%s)", {AArray->GetAsString()}));
  return dict;
}

// Reads exactly three numbers; other lengths leave the value.
void ReadXyz(TPdfDictionary* ADict, const char16_t* AKey, TXyz& AValue) {
  auto* array = ObjectAs<TPdfArray>(ADict->LookupAndResolve(AKey), TPdfObjectType::otArray);
  if (!array || array->GetCount() != 3) return;
  // Starting from the current value lets an entry that is not a number keep its component: over 1,
  // 1, 1 an array with 0.95, a name and 1.09 gives 0.95, 1, 1.09.
  double values[3] = {AValue.X, AValue.Y, AValue.Z};
  for (int i = 0; i < 3; ++i)
    if (double v; NumberAt(array, i, v)) values[i] = v;
  AValue = Xyz(values[0], values[1], values[2]);
}

// An absolute tolerance, so gammas of 2.2 and 2.2005 make equal spaces.
bool SameCieValue(double a, double b) { return std::fabs(a - b) <= 0.001; }
bool SameXyz(const TXyz& a, const TXyz& b) {
  return SameCieValue(a.X, b.X) && SameCieValue(a.Y, b.Y) && SameCieValue(a.Z, b.Z);
}

constexpr float kLabEpsilon = 0.20689655172413793f;
// Turns a scaled Lab coordinate back into a share of the white point. The cube and the straight
// line meet at the threshold, where both give about 0.00886, so there is no step between dark and
// light tones; below it the line also carries negative input.
float LabF(float t) { return t >= kLabEpsilon ? t * t * t : (t - 0.13793103448275862f) * 0.12841854934601665f; }

// The upper bound comes first. A value strictly between 0 and 1 is a fraction of the range, and
// any other is taken as it is and clamped: for -100 to 100, 0.75 becomes 50, 1 stays 1 and 150
// becomes 100.
float ApplyRange(float AUpper, float ALower, float AValue) {
  if (AValue > 0 && AValue < 1) AValue = ALower + AValue * (AUpper - ALower);
  return std::clamp(AValue, ALower, AUpper);
}

uint32_t LabPixel(uint8_t AAlpha, float ARed, float AGreen, float ABlue) {
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (uint32_t{AAlpha} << 24) | (byte(ARed) << 16) | (byte(AGreen) << 8) | byte(ABlue);
}

}  // namespace

// ---- CalGray ---------------------------------------------------------------------------------

TPsColorSpaceCalGray::TPsColorSpaceCalGray() : TPsCustomCieBasedColorSpace(TPsColorSpaceType::cstCalGray) {
  FColorComponents = 1;
}

// The returned count is what the renderer compares with its transform's channels, so a calibrated
// gray uses the transform when the output intent is gray.
int32_t TPsColorSpaceCalGray::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  ColorValues[0] = InputColor.Values[0];
  return 1;
}

void TPsColorSpaceCalGray::AssignTo(TPsCustomColorSpace* Target) {
  TPsCustomCieBasedColorSpace::AssignTo(Target);
  // The cast is unchecked: Target has to be a space of this same class.
  auto* target = static_cast<TPsColorSpaceCalGray*>(Target);
  target->FWhitePoint = FWhitePoint;
  target->FBlackPoint = FBlackPoint;
  target->FGamma = FGamma;
}

int32_t TPsColorSpaceCalGray::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB&) {
  if (TPdfDictionary* dict = CieDictionary(AColorSpaceArray)) {
    ReadXyz(dict, u"WhitePoint", FWhitePoint);
    ReadXyz(dict, u"BlackPoint", FBlackPoint);
    // One number here, unlike the three of CalRGB; anything else leaves the gamma as it was.
    if (double gamma; NumberValue(dict->LookupAndResolve(u"Gamma"), gamma)) FGamma = gamma;
  }
  return 1;
}

bool TPsColorSpaceCalGray::DoIsEqual(const TPsCustomColorSpace* Other) {
  // Must stay ahead of the cast, which relies on the common check to turn down spaces of another
  // type.
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceCalGray*>(Other);
  return SameXyz(FWhitePoint, other->FWhitePoint) && SameXyz(FBlackPoint, other->FBlackPoint) &&
         SameCieValue(FGamma, other->FGamma);
}

void TPsColorSpaceCalGray::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 1, AColor);
}

// ---- CalRGB ----------------------------------------------------------------------------------

TPsColorSpaceCalRgb::TPsColorSpaceCalRgb() : TPsCustomCieBasedColorSpace(TPsColorSpaceType::cstCalRgb) {
  FColorComponents = 3;
}

// Matrix and gammas play no part for a single colour; they enter through the profile made for
// image rows.
TColor TPsColorSpaceCalRgb::RenderColor(const TPsColor& InputColor) {
  return RGB(InputColor.Values[0], InputColor.Values[1], InputColor.Values[2]);
}

int32_t TPsColorSpaceCalRgb::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  std::copy_n(InputColor.Values.begin(), 3, ColorValues.begin());
  return 3;
}

void TPsColorSpaceCalRgb::AssignTo(TPsCustomColorSpace* Target) {
  TPsCustomCieBasedColorSpace::AssignTo(Target);
  auto* target = static_cast<TPsColorSpaceCalRgb*>(Target);
  target->FWhitePoint = FWhitePoint;
  target->FBlackPoint = FBlackPoint;
  target->FGamma = FGamma;
  target->FMatrix = FMatrix;
}

int32_t TPsColorSpaceCalRgb::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB&) {
  if (TPdfDictionary* dict = CieDictionary(AColorSpaceArray)) {
    ReadXyz(dict, u"WhitePoint", FWhitePoint);
    ReadXyz(dict, u"BlackPoint", FBlackPoint);
    // The three exponents travel in an XYZ triple: X is red's, Y green's and Z blue's.
    ReadXyz(dict, u"Gamma", FGamma);
    auto* matrix = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Matrix"), TPdfObjectType::otArray);
    // Taken only with nine entries; one that is not a number keeps the value already in its place,
    // by default that of the identity matrix.
    if (matrix && matrix->GetCount() == 9)
      for (int i = 0; i < 9; ++i)
        if (double v; NumberAt(matrix, i, v)) FMatrix[static_cast<size_t>(i)] = v;
  }
  return 3;
}

bool TPsColorSpaceCalRgb::DoIsEqual(const TPsCustomColorSpace* Other) {
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceCalRgb*>(Other);
  for (size_t i = 0; i < 9; ++i)
    if (!SameCieValue(static_cast<double>(FMatrix[i]), static_cast<double>(other->FMatrix[i]))) return false;
  return SameXyz(FWhitePoint, other->FWhitePoint) && SameXyz(FBlackPoint, other->FBlackPoint) &&
         SameXyz(FGamma, other->FGamma);
}

void TPsColorSpaceCalRgb::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 3, AColor);
}

// Describes the space as an RGB input profile with a matrix and three gamma curves, and makes a
// transform from it to the output profile. The result says whether the tags were written;
// FTransform says whether rows can be converted, and stays null when there is no output profile.
bool TPsColorSpaceCalRgb::DoInitializeImageRowTransform(void*, void* AOutputProfile, uint32_t AIntent) {
  const TLittleCms* cms = LittleCms();
  if (!cms) return false;
  // A repeated call replaces the earlier transform. Clearing the field at once means that an early
  // return leaves no deleted handle behind.
  if (FTransform) cms->DeleteTransform(FTransform);
  FTransform = nullptr;
  cmsHPROFILE profile = cms->CreateProfilePlaceholder(nullptr);
  if (!profile) return false;
  cms->SetColorSpace(profile, cmsSigRgbData);
  // The matrix columns are XYZ values, so the profile has to connect through XYZ.
  cms->SetPCS(profile, cmsSigXYZData);
  cms->SetDeviceClass(profile, cmsSigInputClass);
  bool written = true;
  const cmsTagSignature columns[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  const double gammas[3] = {FGamma.X, FGamma.Y, FGamma.Z};
  for (size_t i = 0; i < 3; ++i) {
    // The matrix lists the XYZ of red, then of green, then of blue: for i = 1 the green column is
    // entries 3, 4 and 5.
    cmsCIEXYZ column{static_cast<double>(FMatrix[3 * i]), static_cast<double>(FMatrix[3 * i + 1]),
                     static_cast<double>(FMatrix[3 * i + 2])};
    written = written && cms->WriteTag(profile, columns[i], &column);
    cmsToneCurve* curve = cms->BuildGamma(nullptr, gammas[i]);
    // WriteTag stores its own copy, so the curve is still ours to free. After a first failure no
    // further tag is written, but each curve built is still released.
    written = written && curve && cms->WriteTag(profile, curves[i], curve);
    if (curve) cms->FreeToneCurve(curve);
  }
  cmsCIEXYZ white{FWhitePoint.X, FWhitePoint.Y, FWhitePoint.Z};
  written = written && cms->WriteTag(profile, cmsSigMediaWhitePointTag, &white);
  if (written && AOutputProfile)
    FTransform = cms->CreateTransformTHR(nullptr, profile, TYPE_RGB_8, AOutputProfile, TYPE_BGRA_8, AIntent, 0);
  // A finished transform no longer needs the profiles it was made from.
  cms->CloseProfile(profile);
  return written;
}

bool TPsColorSpaceCalRgb::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  // With no transform the row is filled with one fixed opaque colour, so the destination holds
  // defined pixels, and false tells the caller that nothing was converted.
  if (!FTransform) {
    FillLongword(ADstRow, AWidth, 0xFF0000FF);
    return false;
  }
  TransformRow(FTransform, ASrcRow, ADstRow, AWidth);
  return true;
}

// ---- Lab -------------------------------------------------------------------------------------

TPsColorSpaceLab::TPsColorSpaceLab() : TPsCustomCieBasedColorSpace(TPsColorSpaceType::cstLab) {
  FColorComponents = 3;
}

void TPsColorSpaceLab::AssignTo(TPsCustomColorSpace* Target) {
  TPsCustomCieBasedColorSpace::AssignTo(Target);
  auto* target = static_cast<TPsColorSpaceLab*>(Target);
  target->FWhitePoint = FWhitePoint;
  target->FBlackPoint = FBlackPoint;
  target->FRangeFromA = FRangeFromA;
  target->FRangeToA = FRangeToA;
  target->FRangeFromB = FRangeFromB;
  target->FRangeToB = FRangeToB;
  // The derived factors are copied too, because DoParse alone computes them; a copy left with
  // zeros would render every colour black.
  target->FKR = FKR;
  target->FKG = FKG;
  target->FKB = FKB;
  target->FInterpolateA = FInterpolateA;
  target->FInterpolateB = FInterpolateB;
  target->FInterpolateL = FInterpolateL;
}

int32_t TPsColorSpaceLab::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB&) {
  if (TPdfDictionary* dict = CieDictionary(AColorSpaceArray)) {
    ReadXyz(dict, u"WhitePoint", FWhitePoint);
    ReadXyz(dict, u"BlackPoint", FBlackPoint);
    auto* range = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Range"), TPdfObjectType::otArray);
    if (range && range->GetCount() == 4) {
      // The array's order: lowest and highest a, then lowest and highest b.
      int16_t* bounds[4] = {&FRangeFromA, &FRangeToA, &FRangeFromB, &FRangeToB};
      // Bounds become whole numbers within 16 bits: 99.6 is stored as 100, and 40000 as 32767.
      // Saturating to 32 bits first keeps huge reals from overflowing the conversion.
      for (int i = 0; i < 4; ++i)
        if (double v; NumberAt(range, i, v))
          *bounds[i] = static_cast<int16_t>(std::clamp(SaturatedInt32(std::nearbyint(v)), -32768, 32767));
    }
  }
  // Runs without a dictionary as well, so the factors are set after every parse that returns. Each
  // is the reciprocal of what the matrix gives for the white point, which makes L = 100 with a = b
  // = 0 come out as 1 in all three channels. For a white point of 1, 1, 1 red's sum is 1.204782
  // and FKR about 0.83.
  const TXyz& w = FWhitePoint;
  FKR = 1 / (3.240449 * w.X - 1.537136 * w.Y - 0.498531 * w.Z);
  FKG = 1 / (-0.969265 * w.X + 1.876011 * w.Y + 0.041556 * w.Z);
  FKB = 1 / (0.055643 * w.X - 0.204026 * w.Y + 1.057229 * w.Z);
  // The step in a or b for one step of an image byte: -100 to 100 gives 200 / 255, about 0.784.
  FInterpolateA = static_cast<float>(FRangeToA - FRangeFromA) / 255;
  FInterpolateB = static_cast<float>(FRangeToB - FRangeFromB) / 255;
  FInterpolateL = 100.0f / 255;
  return 3;
}

// The factors are left out of the comparison, as they follow from the white point and ranges.
bool TPsColorSpaceLab::DoIsEqual(const TPsCustomColorSpace* Other) {
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceLab*>(Other);
  return SameXyz(FWhitePoint, other->FWhitePoint) && SameXyz(FBlackPoint, other->FBlackPoint) &&
         FRangeFromA == other->FRangeFromA && FRangeToA == other->FRangeToA && FRangeFromB == other->FRangeFromB &&
         FRangeToB == other->FRangeToB;
}

void TPsColorSpaceLab::DoGetDefaultColor(TPsColor& AColor) {
  AColor = TPsColor{};
  // Zero where the range contains it, else the bound nearest to zero. A range of 10 to 50 gives
  // 10; one of -50 to -10 stores -10 as the byte 246, which ApplyRange clamps back to -10.
  auto bound = [](int16_t from, int16_t to) -> uint8_t {
    if (from > 0) return static_cast<uint8_t>(from);
    if (to < 0) return static_cast<uint8_t>(to & 0xFF);
    return 0;
  };
  AColor.Values[1] = bound(FRangeFromA, FRangeToA);
  AColor.Values[2] = bound(FRangeFromB, FRangeToB);
}

void TPsColorSpaceLab::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 3, AColor);
}

void TPsColorSpaceLab::LabToRgb(float L, float a, float b, float& ARed, float& AGreen, float& ABlue) const {
  // L = 100 gives l = 1, so with a = b = 0 the three coordinates are exactly the white point.
  const float l = (L + 16) / 116;
  const float X = static_cast<float>(FWhitePoint.X) * LabF(l + a / 500);
  const float Y = static_cast<float>(FWhitePoint.Y) * LabF(l);
  const float Z = static_cast<float>(FWhitePoint.Z) * LabF(l - b / 200);
  // Scales by the white point factor, then takes the square root as gamma: a linear 0.25 becomes
  // 0.5. The clamp has to come first, because colours outside RGB give negative sums, whose root
  // is not a number.
  auto channel = [](float value, double factor) {
    const float scaled = std::clamp(static_cast<float>(value * factor), 0.0f, 1.0f);
    return std::clamp(std::sqrt(scaled), 0.0f, 1.0f);
  };
  ARed = channel(3.240449f * X - 1.537136f * Y - 0.498531f * Z, FKR);
  AGreen = channel(-0.969265f * X + 1.876011f * Y + 0.041556f * Z, FKG);
  ABlue = channel(0.055643f * X - 0.204026f * Y + 1.057229f * Z, FKB);
}

TColor TPsColorSpaceLab::RenderColor(const TPsColor& InputColor) {
  const float L = ApplyRange(100, 0, InputColor.Values[0]);
  const float a = ApplyRange(FRangeToA, FRangeFromA, InputColor.Values[1]);
  const float b = ApplyRange(FRangeToB, FRangeFromB, InputColor.Values[2]);
  float red, green, blue;
  LabToRgb(L, a, b, red, green, blue);
  auto byte = [](float v) { return static_cast<uint8_t>(std::nearbyint(v * 255)); };
  return RGB(byte(red), byte(green), byte(blue));
}

void TPsColorSpaceLab::RenderColorF(const TColorValuesF& InputColor, TColorValuesF& OutputColors) {
  const float L = std::clamp(InputColor[0], 0.0f, 100.0f);
  const float a = std::clamp(InputColor[1], static_cast<float>(FRangeFromA), static_cast<float>(FRangeToA));
  const float b = std::clamp(InputColor[2], static_cast<float>(FRangeFromB), static_cast<float>(FRangeToB));
  LabToRgb(L, a, b, OutputColors[0], OutputColors[1], OutputColors[2]);
}

// Hands over finished RGB bytes, not Lab ones, so the renderer can pass them to a transform that
// takes three channels.
int32_t TPsColorSpaceLab::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  const TColor color = RenderColor(InputColor);
  ColorValues[0] = color & 0xFF;
  ColorValues[1] = (color >> 8) & 0xFF;
  ColorValues[2] = (color >> 16) & 0xFF;
  return 3;
}

bool TPsColorSpaceLab::DoInitializeImageRowTransform(void*, void* AOutputProfile, uint32_t AIntent) {
  const TLittleCms* cms = LittleCms();
  // Leaves before the old transform is touched, so a call without an output profile changes
  // nothing.
  if (!cms || !AOutputProfile) return false;
  if (FTransform) cms->DeleteTransform(FTransform);
  FTransform = nullptr;
  cmsCIEXYZ white{FWhitePoint.X, FWhitePoint.Y, FWhitePoint.Z};
  cmsCIExyY white_xyy;
  // The Lab profile takes its white point as chromaticity and luminance, not as XYZ.
  cms->XYZ2xyY(&white_xyy, &white);
  cmsHPROFILE profile = cms->CreateLab4Profile(&white_xyy);
  if (!profile) return false;
  cms->WriteTag(profile, cmsSigMediaWhitePointTag, &white);
  FTransform = cms->CreateTransformTHR(nullptr, profile, TYPE_Lab_8, AOutputProfile, TYPE_BGRA_8, AIntent, 0);
  cms->CloseProfile(profile);
  return FTransform != nullptr;
}

bool TPsColorSpaceLab::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FTransform) {
    TransformRow(FTransform, ASrcRow, ADstRow, AWidth);
    return true;
  }
  // Without a transform the pixels are computed one by one, so this method succeeds either way.
  for (int32_t i = 0; i < AWidth; ++i, ASrcRow += 3) {
    // Spreads the bytes over the real ranges: with -100 to 100, an a byte of 0 is -100, 255 is 100
    // and 128 is about 0.39.
    const TColorValuesF lab{ASrcRow[0] * 100.0f / 255, ASrcRow[1] * FInterpolateA + FRangeFromA,
                            ASrcRow[2] * FInterpolateB + FRangeFromB};
    TColorValuesF rgb{};
    RenderColorF(lab, rgb);
    ADstRow[i] = LabPixel(FAlpha, rgb[0], rgb[1], rgb[2]);
  }
  return true;
}

}  // namespace vl
