#pragma once
// What the document uses of the colour subsystem's colour renderer. Until that subsystem exists
// the renderer opens no profile and converts nothing; its own class replaces this one.
#include <functional>

#include "pdf/core/PDF.ColorServices.h"
#include "platform/KV_Classes.h"

namespace vl {

class TColorRenderer {
 public:
  using TTextEvent = std::function<void(const UnicodeString& Text)>;

  // Answers whether an output profile could be opened. Without colour management every profile
  // with data is taken as it is, so that only empty ones are repaired.
  bool Initialize(const UnicodeString& /*ADisplayProfileFilename*/, TMemoryStream* AOutputIntentProfile) {
    return AOutputIntentProfile && AOutputIntentProfile->GetSize() > 0;
  }

  TTextEvent OnStatus;
  TTextEvent OnError;
  TCmsProfile FCmsOutputProfile;
};

}  // namespace vl
