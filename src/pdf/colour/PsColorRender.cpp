/*
 * Turns document colours into display RGB, either through a Little CMS transform from the output
 * intent profile to the display profile or through the colour space's own conversion. Initialize
 * opens the profiles and sets the flags, but the transform itself is made at first need.
 * RenderColor picks the path for a colour by comparing component counts, then applies the transfer
 * functions and the gray switch. The profile and transform handles belong to the renderer;
 * Finalize releases them, and runs at the start of Initialize and in the destructor.
 */
#include "pdf/colour/PsColorRender.h"

#include <cmath>
#include <filesystem>

#include "pdf/colour/PsColorSpace.Icc.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/colour/PsLittleCms.h"

namespace vl {

namespace {

// One pixel through the renderer's transform into display RGB.
TColor RenderThroughTransform(void* ATransform, const TColorValues& AValues) {
  uint8_t rgb[3] = {0, 0, 0};
  if (const TLittleCms* cms = LittleCms()) RunLittleCmsTransform(*cms, ATransform, AValues.data(), rgb, 1);
  return RGB(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

TColorRenderer::~TColorRenderer() { Finalize(); }

// Drops the transfer functions along with the handles, so SetTransferFunctions has to come after
// Initialize, which starts with this call. The cleared handles let a second call pass with nothing
// to close.
void TColorRenderer::Finalize() {
  if (const TLittleCms* cms = LittleCms()) {
    if (FTransformHandle) cms->DeleteTransform(FTransformHandle);
    if (FDisplayProfileHandle) cms->CloseProfile(FDisplayProfileHandle);
    if (FOutputIntentProfileHandle) {
      // Called while the profile is still open: once it is closed, the library may give the same
      // address to another profile.
      ForgetIccTransformsInto(FOutputIntentProfileHandle);
      cms->CloseProfile(FOutputIntentProfileHandle);
    }
  }
  FTransformHandle = FDisplayProfileHandle = FOutputIntentProfileHandle = nullptr;
  FTransformPending = false;
  FSRGBOutputIntentPending = false;
  FNumChannels = 0;
  FTransferFuncs = {};
}

// An empty profile name succeeds with no transform, and colours then take their colour space's own
// conversion. The result is false when the library is missing or the output intent does not open;
// a display profile that is absent or not RGB is no failure, as sRGB stands in for it.
bool TColorRenderer::Initialize(const UnicodeString& ADisplayProfileName, TMemoryStream* AOutputIntentStream) {
  Finalize();
  FCache.Valid = false;
  FIsDeviceRGB = false;
  FTransformIsIdentity = false;
  FDisplayProfileName.clear();
  if (ADisplayProfileName.empty()) return true;
  const TLittleCms* cms = LittleCms();
  if (!cms) return false;
  const std::string path = StringToUTF8(ADisplayProfileName);
  std::error_code error;
  // The error_code overload reports a bad path as no regular file instead of throwing.
  if (std::filesystem::is_regular_file(path, error)) {
    FDisplayProfileHandle = cms->OpenProfileFromFileTHR(nullptr, path.c_str(), "r");
    if (FDisplayProfileHandle) FDisplayProfileName = ADisplayProfileName;
  }
  // The transform writes RGB bytes, so a profile for CMYK, say, cannot be its destination.
  if (FDisplayProfileHandle && cms->GetColorSpace(FDisplayProfileHandle) != cmsSigRgbData) {
    cms->CloseProfile(FDisplayProfileHandle);
    FDisplayProfileHandle = nullptr;
  }
  // Without a display profile of its own the transform goes to sRGB, which is made with it.
  if (!FDisplayProfileHandle) FDisplayProfileName.clear();
  if (AOutputIntentStream && AOutputIntentStream->GetSize() > 0) {
    const std::string& data = AOutputIntentStream->Data();
    FOutputIntentProfileHandle =
        cms->OpenProfileFromMemTHR(nullptr, data.data(), static_cast<cmsUInt32Number>(data.size()));
  } else {
    FIsDeviceRGB = true;
    FSRGBOutputIntentPending = true;
  }
  if (!FOutputIntentProfileHandle && !FSRGBOutputIntentPending) return false;
  // With sRGB at both ends RenderColor copies three-component values straight across and needs no
  // transform.
  FTransformIsIdentity = FIsDeviceRGB && !FDisplayProfileHandle;
  FTransformPending = true;
  // Fixed at this point: a later SetBlackPointCompensation counts from the next Initialize.
  FTransformCompensatesBlackPoint = FBlackPointCompensation;
  return true;
}

void* TColorRenderer::Transform() {
  // The flag goes down before the attempt, so a transform that cannot be made is tried once and
  // then stays null until the next Initialize.
  if (FTransformPending) {
    FTransformPending = false;
    CreateRendererTransform();
  }
  return FTransformHandle;
}

void* TColorRenderer::OutputIntentProfile() {
  if (FSRGBOutputIntentPending) {
    FSRGBOutputIntentPending = false;
    if (const TLittleCms* cms = LittleCms()) FOutputIntentProfileHandle = cms->Create_sRGBProfile();
  }
  return FOutputIntentProfileHandle;
}

int32_t TColorRenderer::TransformChannels() const {
  const TLittleCms* cms = LittleCms();
  if (!cms) return 0;
  // Answers for the pending sRGB profile without making it.
  if (FSRGBOutputIntentPending) return 3;
  if (!FOutputIntentProfileHandle) return 0;
  switch (cms->GetColorSpace(FOutputIntentProfileHandle)) {
    case cmsSigCmykData:
      return 4;
    case cmsSigGrayData:
      return 1;
    case cmsSigRgbData:
      return 3;
    default:
      return 0;
  }
}

void TColorRenderer::CreateRendererTransform() {
  const TLittleCms* cms = LittleCms();
  const cmsUInt32Number flags = FTransformCompensatesBlackPoint ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
  cmsUInt32Number input_format = 0;
  // Has to precede the count: if the sRGB profile cannot be made, the null handle gives 0 channels
  // and the method leaves without a transform.
  OutputIntentProfile();
  switch (TransformChannels()) {
    case 4:
      input_format = TYPE_CMYK_8, FNumChannels = 4;
      break;
    case 1:
      input_format = TYPE_GRAY_8, FNumChannels = 1;
      break;
    case 3:
      input_format = TYPE_RGB_8, FNumChannels = 3;
      break;
    default:
      return;
  }
  if (!FDisplayProfileHandle) FDisplayProfileHandle = cms->Create_sRGBProfile();
  FTransformHandle = cms->CreateTransformTHR(nullptr, FOutputIntentProfileHandle, input_format, FDisplayProfileHandle,
                                             TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, flags);
}

TColor TColorRenderer::RenderColor(TPsCustomColorSpace* AColorSpace, const TPsColor& AInputColor) {
  if (!AColorSpace) return clNone;
  TColor color;
  // Without an output intent, device RGB is taken as final even if a display profile is open.
  if (FIsDeviceRGB && AColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstDeviceRgb) {
    color = AColorSpace->RenderColor(AInputColor);
  } else if (const int32_t channels = FTransformPending ? TransformChannels() : (FTransformHandle ? FNumChannels : 0);
             channels > 0) {
    // Colours of another number of components go past the transform: it is made for the first that fits.
    TColorValues values{};
    // With an RGB output intent, a DeviceCMYK colour returns 4 against 3 channels and falls to its
    // own RenderColor; a CalRGB colour returns 3 and goes through the transform.
    const int32_t count = AColorSpace->TransformColor(AInputColor, values);
    if (count == channels && FTransformIsIdentity)
      color = RGB(values[0], values[1], values[2]);
    else if (void* transform = count == channels ? Transform() : nullptr)
      color = RenderThroughTransform(transform, values);
    else
      color = AColorSpace->RenderColor(AInputColor);
  } else {
    color = AColorSpace->RenderColor(AInputColor);
  }
  // clNone marks the absence of a colour, so its bits are kept from the transfer functions.
  return color == clNone ? color : ApplyTransferAndGray(color);
}

// TColor keeps red in the low byte, then green and blue. A function that is set changes its own
// channel, and the gray weights work on the changed values: pure green 255 gives 0.59 * 255 =
// 150.45, so gray 150.
TColor TColorRenderer::ApplyTransferAndGray(TColor AColor) const {
  uint8_t channels[3] = {static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
                         static_cast<uint8_t>((AColor >> 16) & 0xFF)};
  if (FTransferFuncs[0] || FTransferFuncs[1] || FTransferFuncs[2]) {
    for (size_t i = 0; i < 3; ++i)
      if (TPdfCustomFunction* function = FTransferFuncs[i]) {
        const uint8_t input[1] = {channels[i]};
        // Room for several results, of which the first is used. It starts as the input, so a
        // function that writes nothing leaves the channel as it was.
        uint8_t output[8] = {channels[i]};
        function->Transform(input, output);
        channels[i] = output[0];
      }
    AColor = RGB(channels[0], channels[1], channels[2]);
  }
  if (!FGrayScale) return AColor;
  const auto gray = static_cast<uint8_t>(std::nearbyint(0.3 * channels[0] + 0.59 * channels[1] + 0.11 * channels[2]));
  return RGB(gray, gray, gray);
}

// Opens a profile of its own just to read version and colour space, and leaves the renderer's
// handles alone. On false Info is untouched; a readable profile of another space, such as Lab,
// gives true with dcsUnknown.
bool TColorRenderer::GetICCInfo(TMemoryStream* AStream, TICCInfo& Info) {
  const TLittleCms* cms = LittleCms();
  if (!AStream || AStream->GetSize() <= 9 || !cms) return false;
  const std::string& data = AStream->Data();
  cmsHPROFILE profile = cms->OpenProfileFromMemTHR(nullptr, data.data(), static_cast<cmsUInt32Number>(data.size()));
  if (!profile) return false;
  Info.Version = cms->GetProfileVersion(profile);
  switch (cms->GetColorSpace(profile)) {
    case cmsSigCmykData:
      Info.ColorSpace = TDeviceColorSpace::dcsCMYK;
      break;
    case cmsSigGrayData:
      Info.ColorSpace = TDeviceColorSpace::dcsGray;
      break;
    case cmsSigRgbData:
      Info.ColorSpace = TDeviceColorSpace::dcsRGB;
      break;
    default:
      Info.ColorSpace = TDeviceColorSpace::dcsUnknown;
  }
  cms->CloseProfile(profile);
  return true;
}

}  // namespace vl
