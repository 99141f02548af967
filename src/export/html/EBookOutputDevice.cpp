#include "EBookOutputDevice.h"

namespace vl {

TEBookOutputDevice::TEBookOutputDevice() {
  FOutputFormat = TPdfOutputFormat::ofEPUB;
  SetHTMLStandard(THTMLStandard::dtEPUB);
}

void RegisterEBookOutputDevice() {
  static const bool registered = [] {
    RegisterOutputDevice(TPdfOutputFormat::ofEPUB, CreateOutputDevice<TEBookOutputDevice>);
    return true;
  }();
  (void)registered;
}

}  // namespace vl
