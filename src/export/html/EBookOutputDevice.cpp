/*
 * Makes the inherited HTML device write EPUB through two settings, and registers it for that
 * format.
 */
#include "EBookOutputDevice.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

TEBookOutputDevice::TEBookOutputDevice() {
  FOutputFormat = TPdfOutputFormat::ofEPUB;
  SetHTMLStandard(THTMLStandard::dtEPUB);
}

void RegisterEBookOutputDevice() {
  RegisterOutputDeviceOnce<TEBookOutputDevice>(TPdfOutputFormat::ofEPUB);
}

}  // namespace vl
