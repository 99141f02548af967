#pragma once
// ICCBased colour spaces: converted by Little CMS into the document's output profile, else by
// their device alternate.
#include <string>

#include "pdf/colour/PsColorSpace.h"

namespace vl {

struct TLittleCms;

// Transforms into an output profile are shared while it is open; call before closing it.
void ForgetIccTransformsInto(void* AOutputProfile);

struct TICCCache {
  bool Valid = false;
  TPsColor InputColor;
  TColorValues ColorValues{};
};

class TPsColorSpaceIccBased : public TPsCustomCieBasedColorSpace {
 public:
  explicit TPsColorSpaceIccBased(TCmsProfile* ACmsOutputProfile = nullptr);
  ~TPsColorSpaceIccBased() override;

  TColor RenderColor(const TPsColor& InputColor) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;
  TPsColorSpaceType GetAlternate() const;
  void SetAlternate(TPsColorSpaceType Value);
  bool GetColorProfileValid() const { return FIccTransform != nullptr; }
  // Builds the transform from the embedded profile into the given one.
  void CreateTransform(void* AOutputProfile, TPsRenderingIntent AIntent);

  uint8_t FN = 1;
  uint8_t FOutComps = 1;
  TCmsProfile* FCmsOutputProfile;
  void* FIccTransform = nullptr;
  TPsCustomColorSpace* FAlternate = nullptr;
  bool FOwnsAlternateCS = false;
  std::array<double, 16> FRange{};
  // The embedded profile's bytes.
  std::string FStream;
  TPsRenderingIntent FRenderingIntent = TPsRenderingIntent::riUnknown;
  TICCCache FCache;

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoGetDefaultColor(TPsColor& AColor) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  TPsCustomColorSpace* DoGetBaseColorSpace() override { return FAlternate ? FAlternate : this; }
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  void SetAlternateSpace(TPsCustomColorSpace* ASpace, std::unique_ptr<TPsCustomColorSpace> AOwned);
  void DeleteIccTransform();
  // Takes the transform another space made for the same profile, components, output and intent.
  bool TakeSharedTransform(void* AOutputProfile, TPsRenderingIntent AIntent);
  void ShareTransform(const TLittleCms& ACms, void* AOutputProfile, TPsRenderingIntent AIntent);
  // Makes or renews the transform for the shared record; false without one.
  bool EnsureTransform();
  std::unique_ptr<TPsCustomColorSpace> FOwnedAlternate;
  std::shared_ptr<void> FSharedIccTransform;
  // The profile and intent the last attempt was made for, so that a failing profile is tried once.
  void* FTriedProfile = nullptr;
  TPsRenderingIntent FTriedIntent = TPsRenderingIntent::riUnknown;
};

}  // namespace vl
