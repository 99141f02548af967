#pragma once
// What the renderer reaches of the bitmap device, which draws into a 32-bit bitmap; the device
// itself is registered under ofBitmap32 by the page-image subsystem.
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
  // Text in the fill and the invisible render modes is not drawn.
  bool FDisableNormalText = false;
};

}  // namespace vl
