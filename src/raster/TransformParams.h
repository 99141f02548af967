#pragma once
// A PDF matrix taken apart into rotation, scales, flips and skews; the page-to-device mapping of
// an output page; and the placement of an object's unrotated box on the device page.
#include <cmath>
#include <cstdint>

#include "ExportTypes.h"
#include "KV_GraphicTypes.h"
#include "RasterLib_Transforms.h"

namespace vl {

enum class TTransformParamsType : uint8_t {
  ttSimpleTransform,   // rotation, scales, flips and skews reproduce the matrix
  ttComplexTransform,  // they only approximate it
  ttNoTransform
};

class TPdfTransformParams {
 public:
  void Assign(const TPdfTransformParams& source) { *this = source; }
  void FillTransformParams(const TCTM& matrix);

  // Appends to the transformation the steps that turn page space of a page with this rotation
  // (brought into 0..359) into top-down device space.
  static void GetPageTransformation(int32_t pageRotation, double width, double height,
                                    TAffineTransformation& transformation);

  double GetRotation() const { return FRotation; }  // degrees
  void SetRotation(double value) { FRotation = value; }
  double GetScaleX() const { return FScaleX; }
  void SetScaleX(double value) { FScaleX = value; }
  double GetScaleY() const { return FScaleY; }
  void SetScaleY(double value) { FScaleY = value; }
  bool GetFlipX() const { return FFlipX; }
  void SetFlipX(bool value) { FFlipX = value; }
  bool GetFlipY() const { return FFlipY; }
  void SetFlipY(bool value) { FFlipY = value; }
  double GetSkewX() const { return FSkewX; }  // skew factors, not angles
  void SetSkewX(double value) { FSkewX = value; }
  double GetSkewY() const { return FSkewY; }
  void SetSkewY(double value) { FSkewY = value; }
  TTransformParamsType GetTransformType() const { return FTransformType; }
  void SetTransformType(TTransformParamsType value) { FTransformType = value; }
  const TCTM& GetMatrix() const { return FMatrix; }  // the matrix last decomposed
  void SetMatrix(const TCTM& value) { FMatrix = value; }
  double GetTranslateX() const { return FMatrix[4]; }
  void SetTranslateX(double value) { FMatrix[4] = value; }
  double GetTranslateY() const { return FMatrix[5]; }
  void SetTranslateY(double value) { FMatrix[5] = value; }

  double GetSkewAngleX() const;  // degrees
  double GetSkewAngleY() const;
  bool GetIsSkewed() const { return std::fabs(FSkewX) > 1e-4 || std::fabs(FSkewY) > 1e-4; }
  double GetHorizontalScaling() const;

 private:
  bool DecomposeAxisAligned(int signCode, double a, double b, double c, double d);
  void DecomposeRotated(int signCode, double a, double b, double c, double d);
  bool TryRotatedSkew90(double a, double b, double c, double d);
  bool TryRotatedSkewX(double a, double b, double c, double d, double rotation);
  void DecomposeUnrotatedSkew(double a, double b, double c, double d);
  void Approximate(double a, double b, double c, double d, double rotation);
  void SetSimple(double rotation, double scaleX, double scaleY, bool flipX, bool flipY);

  double FRotation = 0;
  double FScaleX = 1;
  double FScaleY = 1;
  double FSkewX = 0;
  double FSkewY = 0;
  TCTM FMatrix{1, 0, 0, 1, 0, 0};
  // The bytes together, with no padding between them.
  bool FFlipX = false;
  bool FFlipY = false;
  TTransformParamsType FTransformType = TTransformParamsType::ttSimpleTransform;
};

class TPdfDeviceTransformParams {
 public:
  void FillTransformParams(const TPdfRect& pageRect, int32_t pageRotation, double pageScaleX,
                           double pageScaleY, const TPdfPoint& rangeOffset, const TCTM& userToDeviceCTM);
  void SetPageBounds(const TPdfRect& rect);

  double GetScaleX() const { return FScaleX; }
  double GetScaleY() const { return FScaleY; }
  int32_t GetRotation() const { return FRotation; }  // degrees, 0..359
  double GetPageHeight() const { return FPageHeight; }
  double GetPageWidth() const { return FPageWidth; }
  const TPdfRect& GetPageBounds() const { return FPageBounds; }
  const TPdfPoint& GetRangeOffset() const { return FRangeOffset; }
  const TCTM& GetUserToDeviceCTM() const { return FUserToDeviceCTM; }

 private:
  double FScaleX = 1;
  double FScaleY = 1;
  int32_t FRotation = 0;
  double FPageHeight = 0;
  double FPageWidth = 0;
  TPdfRect FPageBounds;
  TPdfPoint FRangeOffset;
  TCTM FUserToDeviceCTM{};
};

// The device rectangle of an object's unrotated box, centred where the object's centre lands on
// the device page; with swap its sides are exchanged. Without device parameters: rect unchanged.
TPdfRect AdjustBoundsForCenterRotation(const TPdfDeviceTransformParams* device, int32_t pageRotation,
                                       const TPdfTransformParams& object, const TPdfRect& rect, bool swap);

}  // namespace vl
