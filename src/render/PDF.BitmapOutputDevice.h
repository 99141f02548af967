#pragma once
// What the renderer reaches of the page-image device, which draws into a 32-bit bitmap, and the
// two bitmap helpers it uses on the result. The page-image subsystem registers the real device
// under ofBitmap32; until then a device that draws nothing stands there, and every bitmap counts
// as wholly transparent.
#include "raster/RasterLib.h"
#include "render/PDF.OutputDevice.h"

namespace vl {

class TBitmap32OutputDeviceBase : public TPdfOutputDevice {
 public:
  TBitmap32OutputDeviceBase() { FOutputFormat = TPdfOutputFormat::ofBitmap32; }
  // The target bitmap, not owned.
  virtual void SetBitmap32(TBitmap32* ABitmap) = 0;
  // Prepares the device for the attached bitmap.
  virtual void Initialize() = 0;
  // Shifts everything drawn.
  virtual void SetPageOffset(double dx, double dy) = 0;
  TColor32 FBackdropColor = 0;
};

// 0: no fully transparent margin; 1: one, ARect then holds the rest; 2: every pixel transparent.
inline int32_t GetTransparentImageBorder(TBitmap32& /*ABitmap*/, TRect& /*ARect*/) { return 2; }
// Crops the bitmap to the rectangle in place.
inline void CutBitmap(TBitmap32& /*ABitmap*/, const TRect& /*ARect*/) {}

}  // namespace vl
