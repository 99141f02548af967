#pragma once
// The colour-space model: the intermediate bases of the three families, the factory functions and
// the small helpers the colour modules share.
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDF.ColorServices.h"

namespace vl {

class TPdfArray;

struct TXyz {
  double X = 0, Y = 0, Z = 0;
};
inline TXyz Xyz(double X, double Y, double Z) { return TXyz{X, Y, Z}; }

// Lab's RGB-from-XYZ rows, shared by the CIE spaces.
void XyzToRgb(const TXyz& AXyz, uint8_t& ARed, uint8_t& AGreen, uint8_t& ABlue);

// CalRGB, CalGray, Lab and ICCBased.
class TPsCustomCieBasedColorSpace : public TPsCustomColorSpace {
 public:
  using TPsCustomColorSpace::TPsCustomColorSpace;
  // Bytes 0 to 2 as X, Y and Z.
  TColor RenderColor(const TPsColor& InputColor) override;
  TColor RenderColorImage(const TPsColor& InputColor) override { return RenderColor(InputColor); }
};

// DeviceGray, DeviceRGB and DeviceCMYK.
class TPsCustomDeviceColorSpace : public TPsCustomColorSpace {
 public:
  using TPsCustomColorSpace::TPsCustomColorSpace;
  TColor RenderColorImage(const TPsColor& InputColor) override { return RenderColor(InputColor); }

 protected:
  // The row set-up of the kinds that build an R, G, B row first.
  bool InitializeWithRgbRow(std::vector<uint8_t>& ARgbRow, int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                            uint8_t AAlpha) {
    ARgbRow.assign(static_cast<size_t>(ARowSampleWidth > 0 ? ARowSampleWidth : 0) * 3, 0);
    return TPsCustomColorSpace::DoInitializeImageRowRendering(ARowSampleWidth, ABitsPerComponent, AAlpha);
  }
};

// Separation, DeviceN, Indexed and Pattern.
class TPsSpecialColorSpace : public TPsCustomColorSpace {
 public:
  using TPsCustomColorSpace::TPsCustomColorSpace;
};

// found tells whether the name is a family name or one of its abbreviations.
TPsColorSpaceType GetColorSpaceType(const UnicodeString& AName, bool& AFound);
// The type of the space's base (an Indexed space's base, a Separation's alternate); never raises.
TPsColorSpaceType GetBaseColorSpaceType(TPdfBaseObject* AObject, bool& AFound,
                                        const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
// A new, unparsed space; an ICC-based one converts into the profile record.
std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType, TCmsProfile* AOutputProfile);
// The parser behind ParseColorSpace; nesting deeper than a few levels raises.
std::unique_ptr<TPsCustomColorSpace> ParsePsColorSpace(TPdfBaseObject* AObject, TCmsProfile* AOutputProfile,
                                                       const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
// A nested space: from the callback (not owned) or parsed here (owned).
TPsCustomColorSpace* NestedColorSpace(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB,
                                      std::unique_ptr<TPsCustomColorSpace>& AOwned);

bool IsDeviceColorSpace(const TPsCustomColorSpace* ASpace);
// An owned copy: the clone, or a new space of a device type (whose Clone gives none).
std::unique_ptr<TPsCustomColorSpace> DuplicateColorSpace(TPsCustomColorSpace* ASpace);

// Helpers of the colour modules.
// A resolved number, else false.
bool NumberValue(TPdfBaseObject* AObject, double& AValue);
bool NumberAt(TPdfArray* AArray, int32_t AIndex, double& AValue);
// The class name of the object's kind, as the messages name it.
UnicodeString PdfClassName(TPdfBaseObject* AObject);
// A double as a 32-bit integer, saturated at the ends, 0 for not a number.
int32_t SaturatedInt32(double AValue);
// Round half to even into a byte, clamped to 0..255.
uint8_t RoundedByte(double AValue);
inline double RangeZeroOne(double AValue) { return AValue < 0 ? 0 : (AValue > 1 ? 1 : AValue); }
inline TColor RGB(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  return ARed + (static_cast<uint32_t>(AGreen) << 8) + (static_cast<uint32_t>(ABlue) << 16);
}
// The colour-management number of an intent for image rows.
uint32_t ImageRowIntent(TPsRenderingIntent AIntent);

}  // namespace vl
