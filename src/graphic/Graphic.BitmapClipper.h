#pragma once
// Clipping of an image's bitmap to the clip state it is drawn under: pixels outside the clip become
// fully transparent, and the image's device rectangle narrows to what the clip's bounds leave.
#include <array>
#include <cstdint>
#include <memory>

#include "graphic/Graphic.ClipPath.h"
#include "platform/KV_GraphicTypes.h"
#include "raster/TransformParams.h"
#include "raster/RasterLib.h"

namespace vl {

enum class TBitmapClipResult : uint8_t { bcrNotClipped, bcrClipped, bcrFullTransparent };

// a, b, c, d, tx, ty: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
using TClipMatrix = std::array<double, 6>;

class TCustomDeviceClipper {
 public:
  virtual ~TCustomDeviceClipper() = default;

  // DeviceBounds is read as Left, Top, Right, Bottom. ATransformParams may be null.
  virtual TBitmapClipResult ClipBitmap(TBitmap32& ABitmap, const TPdfTransformParams* ATransformParams,
                                       TPdfObjectClipPath* APdfObjectClipPath, bool DoClip, TBounds& DeviceBounds) = 0;

  // From device coordinates to the bitmap's pixels in a context whose y axis points up (without AFlip).
  void ComputeClipPathCTM(const TBitmap32& ABitmap, const TPdfRect& ABounds, TClipMatrix& AMatrix, bool AFlip,
                          const TPdfTransformParams* ATransformParams) const;

  const TPdfDeviceTransformParams* GetDeviceTransformParams() const { return FDeviceTransformParams; }
  void SetDeviceTransformParams(const TPdfDeviceTransformParams* Value) { FDeviceTransformParams = Value; }
  const TPdfRect& GetPageClipRect() const { return FPageRect; }
  void SetPageClipRect(const TPdfRect& Value) { FPageRect = Value; }
  bool GetApplySelectionRect() const { return FApplySelectionRect; }
  void SetApplySelectionRect(bool Value) { FApplySelectionRect = Value; }

 protected:
  const TPdfDeviceTransformParams* FDeviceTransformParams = nullptr;  // owned by the device
  TPdfRect FPageRect;
  bool FApplySelectionRect = false;
};

// The clip rasterised into a coverage mask of the bitmap's size by the system's polygon filler.
class TBitmapClipperRaster : public TCustomDeviceClipper {
 public:
  TBitmapClipResult ClipBitmap(TBitmap32& ABitmap, const TPdfTransformParams* ATransformParams,
                               TPdfObjectClipPath* APdfObjectClipPath, bool DoClip, TBounds& DeviceBounds) override;
};

std::unique_ptr<TCustomDeviceClipper> GetBitmapClipper();

}  // namespace vl
