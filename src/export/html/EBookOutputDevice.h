#pragma once
// The e-book exporter: the HTML device in its e-book standard, saving one EPUB book per document.
#include "HTMLOutputDevice.h"

namespace vl {

class TEBookOutputDevice : public THTMLOutputDevice {
 public:
  TEBookOutputDevice();
};

// Makes the e-book device the one of the EPUB format; the program calls it once at its start.
void RegisterEBookOutputDevice();

}  // namespace vl
