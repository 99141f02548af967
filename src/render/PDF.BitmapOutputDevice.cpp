/*
 * Registers, during static initialisation, a device for ofBitmap32 whose methods for attaching a
 * bitmap, initialising and offsetting the page do nothing.
 */
#include "render/PDF.BitmapOutputDevice.h"

namespace vl {

namespace {

class TNullBitmap32OutputDevice : public TBitmap32OutputDeviceBase {
 public:
  void SetBitmap32(TBitmap32*) override {}
  void Initialize() override {}
  void SetPageOffset(double, double) override {}
};

const bool NullBitmapDeviceRegistered = [] {
  RegisterOutputDevice(TPdfOutputFormat::ofBitmap32, CreateOutputDevice<TNullBitmap32OutputDevice>);
  return true;
}();

}  // namespace

}  // namespace vl
