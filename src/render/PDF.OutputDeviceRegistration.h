#pragma once
// Registering a device class once, however often its format's registration is asked for.
#include "render/PDF.OutputDevice.h"

namespace vl {

// Registers the device class for the format on the first call; later calls do nothing.
template <class TDevice>
void RegisterOutputDeviceOnce(TPdfOutputFormat AOutputFormat) {
  static const bool registered = (RegisterOutputDevice(AOutputFormat, CreateOutputDevice<TDevice>), true);
  (void)registered;
}

}  // namespace vl
