#pragma once
// The document's colour renderer: display and output intent profiles and the transform between
// them, transfer functions and the gray switch.
#include "pdf/core/PDF.ColorRendererInterface.h"

namespace vl {

struct TColorCache {
  bool Valid = false;
  TPsCustomColorSpace* ColorSpace = nullptr;
  TPsColor InputColor;
  TColor Color = 0;
};

class TColorRenderer : public TCustomColorRenderer {
 public:
  TColorRenderer() = default;
  ~TColorRenderer() override;
  TColorRenderer(const TColorRenderer&) = delete;
  TColorRenderer& operator=(const TColorRenderer&) = delete;

  bool Initialize(const UnicodeString& ADisplayProfileName, TMemoryStream* AOutputIntentStream) override;
  void Finalize() override;
  TColor RenderColor(TPsCustomColorSpace* AColorSpace, const TPsColor& AInputColor) override;
  void SetTransferFunctions(const TPdfTransferFunctions& ATransferFuncs) override { FTransferFuncs = ATransferFuncs; }
  bool GetICCInfo(TMemoryStream* AStream, TICCInfo& Info) override;
  const TCmsProfile& GetCmsOutputProfile() const override { return FCmsOutputProfile; }
  bool GetBlackPointCompensation() const override { return FBlackPointCompensation; }
  void SetBlackPointCompensation(bool Value) override { FBlackPointCompensation = Value; }
  bool GetGrayScale() const override { return FGrayScale; }
  void SetGrayScale(bool Value) override { FGrayScale = Value; }
  int32_t GetNumChannels() { return Transform() ? FNumChannels : 0; }
  const UnicodeString& GetDisplayProfileName() const { return FDisplayProfileName; }

  void* FDisplayProfileHandle = nullptr;
  UnicodeString FDisplayProfileName;
  void* FOutputIntentProfileHandle = nullptr;
  // Without an output intent the profile is sRGB, made when first asked for.
  bool FSRGBOutputIntentPending = false;
  void* FTransformHandle = nullptr;
  int32_t FNumChannels = 0;
  TCmsProfile FCmsOutputProfile{[this] { return OutputIntentProfile(); }};
  bool FGrayScale = false;
  bool FBlackPointCompensation = true;
  TPdfTransferFunctions FTransferFuncs{};
  bool FIsDeviceRGB = false;
  TColorCache FCache;
  bool FTransformPending = false;
  bool FTransformCompensatesBlackPoint = false;
  // Output intent and display are both the library's sRGB: the transform keeps every value.
  bool FTransformIsIdentity = false;

 private:
  // The transform, made on first use with the settings of Initialize: a text export never needs it.
  void* Transform();
  void* OutputIntentProfile();
  void CreateRendererTransform();
  // The components the transform takes, from the output intent profile; 0 when none is made.
  int32_t TransformChannels() const;
  TColor ApplyTransferAndGray(TColor AColor) const;
};

}  // namespace vl
