#pragma once
// The document's colour renderer as the document and the output devices call it; the colour
// subsystem supplies the implementation (CreateColorRenderer).
#include <array>
#include <functional>

#include "pdf/core/PDF.ColorServices.h"
#include "platform/KV_Classes.h"

namespace vl {

enum class TDeviceColorSpace : uint8_t { dcsUnknown, dcsGray, dcsRGB, dcsCMYK };

struct TICCInfo {
  double Version = 0;
  TDeviceColorSpace ColorSpace = TDeviceColorSpace::dcsUnknown;
};

// Red, green, blue and gray; the renderer does not own them.
using TPdfTransferFunctions = std::array<TPdfCustomFunction*, 4>;

class TCustomColorRenderer {
 public:
  using TTextEvent = std::function<void(const UnicodeString& Text)>;

  virtual ~TCustomColorRenderer() = default;

  // An empty display profile name means the device rules; false when no output profile opens.
  virtual bool Initialize(const UnicodeString& ADisplayProfileName, TMemoryStream* AOutputIntentStream) = 0;
  virtual void Finalize() = 0;
  virtual TColor RenderColor(TPsCustomColorSpace* AColorSpace, const TPsColor& AInputColor) = 0;
  virtual void SetTransferFunctions(const TPdfTransferFunctions& ATransferFuncs) = 0;
  virtual bool GetICCInfo(TMemoryStream* AStream, TICCInfo& Info) = 0;
  virtual const TCmsProfile& GetCmsOutputProfile() const = 0;
  virtual bool GetBlackPointCompensation() const = 0;
  virtual void SetBlackPointCompensation(bool Value) = 0;
  virtual bool GetGrayScale() const = 0;
  virtual void SetGrayScale(bool Value) = 0;

  TTextEvent OnStatus;
  TTextEvent OnError;
};

}  // namespace vl
