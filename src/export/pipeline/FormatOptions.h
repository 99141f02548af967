#pragma once
// The option set of an output format as plain data: the options frame edits it, the command line
// fills it, the settings store it, and the format's options-to-device function hands it to a device.
#include <cstdint>

namespace vl {

class TCustomFormatOptions {
 public:
  virtual ~TCustomFormatOptions() = default;
  // Back to the defaults of a new option set.
  void Initialize() { DoInitialize(); }

 protected:
  virtual void DoInitialize() = 0;
};

// The option sets of the formats whose pages may be recognised by OCR.
class TCustomOCRFormatOptions : public TCustomFormatOptions {
 public:
  bool FOCRActive = false;
  int32_t FOCRLanguage = 9;
  bool FScannedPageOCR = false;
};

}  // namespace vl
