/*
 * Builds colour-space objects from PDF objects and supplies the default behaviour they inherit.
 * Parsing finds the family name, maps it to a type, creates an empty space and lets that space
 * read its array, which may come back here for nested spaces; a per-thread counter limits that
 * recursion. The base class renders floats by way of bytes and prepares image rows in two steps,
 * depth and alpha first and the colour-management transform second. The remaining functions
 * convert numbers, names and intents for the colour modules.
 */
#include "pdf/colour/PsColorSpace.h"

#include <array>
#include <cmath>
#include <limits>

#include "pdf/colour/PsColorSpace.Cie.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsColorSpace.Icc.h"
#include "pdf/colour/PsColorSpace.Indexed.h"
#include "pdf/colour/PsColorSpace.Separation.h"
#include "pdf/colour/PsLittleCms.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_LowLevel.h"

namespace vl {

namespace {

// The order must match TPsColorSpaceType, because GetColorSpaceType casts the position in the
// table to the type.
constexpr std::array<const char16_t*, 11> kColorFamilyNames = {
    u"CalRGB", u"CalGray", u"Lab", u"ICCBased", u"DeviceRGB", u"DeviceCMYK",
    u"DeviceGray", u"Separation", u"DeviceN", u"Indexed", u"Pattern"};
// Same order as the full names. Families without a short form repeat their name to keep the
// positions aligned: CMYK and DeviceCMYK are both at index 5.
constexpr std::array<const char16_t*, 11> kColorFamilyAbbreviations = {
    u"CalRGB", u"CalGray", u"Lab", u"ICCBased", u"RGB", u"CMYK", u"G", u"Separation", u"DeviceN", u"Indexed",
    u"Pattern"};

// Nested colour spaces (bases, alternates, underlying spaces) deeper than this are refused.
constexpr int kMaxColorSpaceNesting = 8;
// One counter per thread, so parsing on one thread does not use up the limit of another.
thread_local int tColorSpaceNesting = 0;

// Counts one nesting level for as long as it lives. The destructor also runs when parsing raises,
// so the counter returns to its old value. Copying is barred because a copy would count down
// without having counted up.
class TColorSpaceNestingGuard {
 public:
  TColorSpaceNestingGuard() { ++tColorSpaceNesting; }
  ~TColorSpaceNestingGuard() { --tColorSpaceNesting; }
  TColorSpaceNestingGuard(const TColorSpaceNestingGuard&) = delete;
  TColorSpaceNestingGuard& operator=(const TColorSpaceNestingGuard&) = delete;
  // The counter already includes this guard, so eight levels pass and the ninth is refused.
  bool TooDeep() const { return tColorSpaceNesting > kMaxColorSpaceNesting; }
};

// Accepts a name, an array that starts with a name, or a dictionary with a Colorspace entry.
// Anything else raises with the kind of the object in the message.
UnicodeString ColorFamilyName(TPdfBaseObject* object) {
  if (auto* name = ObjectAs<TPdfName>(object, TPdfObjectType::otName)) return name->GetName();
  UnicodeString family;
  if (auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray)) {
    // An empty array, or one whose first entry is not a name, falls through to the exception
    // below.
    if (array->GetCount() > 0) {
      if (auto* first = ObjectAs<TPdfName>(Resolved(array->GetList(0)), TPdfObjectType::otName))
        return first->GetName();
    }
    throw Exception(TranslateFormat(u"Ungültiges Color Space Array (%s)", {PdfClassName(object)}));
  }
  if (auto* dictionary = ObjectAs<TPdfDictionary>(object, TPdfObjectType::otDictionary)) {
    if (dictionary->LookupName(u"Colorspace", family)) return family;
    throw Exception(TranslateFormat(u"Ungültiges Color Space Array (%s)", {PdfClassName(object)}));
  }
  throw Exception(TranslateFormat(u"Ungültiger Color Space Typ (%s)", {PdfClassName(object)}));
}

}  // namespace

// ---- the base class --------------------------------------------------------------------------

TPsCustomColorSpace::TPsCustomColorSpace(TPsColorSpaceType AType) : FColorSpaceType(AType) {}

TPsCustomColorSpace::~TPsCustomColorSpace() {
  // The transform belongs to the library, so it can be released only while LittleCms() returns
  // one.
  if (FTransform)
    if (const TLittleCms* cms = LittleCms()) cms->DeleteTransform(FTransform);
}

void TPsCustomColorSpace::Parse(TPdfBaseObject* AColorSpaceObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  // A space given by name alone has no parameters: DoParse is skipped and the component count
  // stays as it was.
  if (auto* array = ObjectAs<TPdfArray>(Resolved(AColorSpaceObj), TPdfObjectType::otArray))
    SetColorComponents(DoParse(array, AddColorSpaceResourceCB));
}

TPsColor TPsCustomColorSpace::GetDefaultColor() {
  TPsColor color;
  DoGetDefaultColor(color);
  return color;
}

TPsColor TPsCustomColorSpace::GetColor(std::span<const uint8_t> InputColor) {
  TPsColor color;
  DoDecodeColor(InputColor, color);
  return color;
}

// Default float rendering: scales the components to bytes, calls the virtual RenderColor and
// splits the result. Precision is therefore limited to 256 steps per component, and only the first
// three outputs are written.
void TPsCustomColorSpace::RenderColorF(const TColorValuesF& InputColor, TColorValuesF& OutputColors) {
  TPsColor color;
  for (int i = 0; i < FColorComponents && i < 8; ++i) {
    const float scaled = InputColor[i] * 255.0f;
    // The fraction is dropped, so 0.5 becomes 127. NaN fails every comparison and ends as 0.
    color.Values[i] = scaled >= 0 && scaled <= 255 ? static_cast<uint8_t>(scaled) : (scaled > 255 ? 255 : 0);
  }
  const TColor rendered = RenderColor(color);
  constexpr float kByteScale = 1.0f / 255.0f;
  // Red sits in the lowest byte of a TColor, so 0x0000FF gives 1, 0, 0.
  OutputColors[0] = static_cast<float>(rendered & 0xFF) * kByteScale;
  OutputColors[1] = static_cast<float>((rendered >> 8) & 0xFF) * kByteScale;
  OutputColors[2] = static_cast<float>((rendered >> 16) & 0xFF) * kByteScale;
}

int32_t TPsCustomColorSpace::TransformColorF(const TColorValuesF& InputColor, TColorValuesF& ColorValues) {
  RenderColorF(InputColor, ColorValues);
  return FColorComponents;
}

bool TPsCustomColorSpace::InitializeImageRowColorRender(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                        uint8_t AAlpha, void* AOutputIntentInProfile,
                                                        void* ADisplayProfile, TPsRenderingIntent ARenderingIntent) {
  // Must run before the transform step, which checks the bit depth stored here.
  if (!DoInitializeImageRowRendering(ARowSampleWidth, ABitsPerComponent, AAlpha)) return false;
  return DoInitializeImageRowTransform(AOutputIntentInProfile, ADisplayProfile, ImageRowIntent(ARenderingIntent));
}

// Copies type and component count only. FTransform is left out, so two objects never release the
// same handle.
void TPsCustomColorSpace::AssignTo(TPsCustomColorSpace* Target) {
  Target->FColorSpaceType = FColorSpaceType;
  Target->FColorComponents = FColorComponents;
}

// The shared first test of the derived comparisons. It accepts null and reports it as unequal.
bool TPsCustomColorSpace::DoIsEqualCommon(const TPsCustomColorSpace* Other) const {
  return Other && Other->FColorSpaceType == FColorSpaceType && Other->FColorComponents == FColorComponents;
}

bool TPsCustomColorSpace::DoInitializeImageRowRendering(int32_t, int32_t ABitsPerComponent, uint8_t AAlpha) {
  FBitsPerComponent = ABitsPerComponent;
  FAlpha = AAlpha;
  return true;
}

bool TPsCustomColorSpace::DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) {
  const TLittleCms* cms = LittleCms();
  // Releases the transform of an earlier image first, so repeated initialisation does not leak one
  // and no old transform stays in use.
  if (FTransform && cms) cms->DeleteTransform(FTransform);
  FTransform = nullptr;
  // Lacking either profile is not an error; FTransform just stays null.
  if (!AInputProfile || !AOutputProfile) return true;
  // The transform below reads 8-bit samples, so any other depth is reported as a failure once
  // profiles are given.
  if (FBitsPerComponent != 8) return false;
  // An input profile that is not RGB, or an absent library, leaves FTransform null but still
  // returns true.
  if (cms && cms->GetColorSpace(AInputProfile) == cmsSigRgbData)
    FTransform = cms->CreateTransformTHR(nullptr, AInputProfile, TYPE_RGB_8, AOutputProfile, TYPE_BGRA_8, AIntent, 0);
  return true;
}

void TPsCustomColorSpace::TransformRow(void* ATransform, const uint8_t* ASrcRow, uint32_t* ADstRow,
                                       int32_t AWidth) const {
  // Alpha is written first because Little CMS leaves the extra channel alone unless told to copy
  // it. An alpha of 0x80 fills the row with 0x80000000, and the transform then sets the colour
  // bytes.
  FillLongword(ADstRow, AWidth, static_cast<uint32_t>(FAlpha) << 24);
  if (const TLittleCms* cms = LittleCms(); cms && AWidth > 0)
    RunLittleCmsTransform(*cms, ATransform, ASrcRow, ADstRow, static_cast<uint32_t>(AWidth));
}

// ---- CIE base --------------------------------------------------------------------------------

void XyzToRgb(const TXyz& AXyz, uint8_t& ARed, uint8_t& AGreen, uint8_t& ABlue) {
  auto channel = [](double value) {
    // Clamping must come before the power, since a negative base with a fractional exponent gives
    // NaN. A linear 0.5 becomes about 0.73 and ends as 186.
    return static_cast<uint8_t>(std::nearbyint(std::pow(RangeZeroOne(value), 1.0 / 2.2) * 255.0));
  };
  // The factors of each row add up to about 1, so equal X, Y and Z give a grey: 1, 1, 1 yields 255
  // in all three channels.
  ARed = channel(2.3647 * AXyz.X - 0.89658 * AXyz.Y - 0.468083 * AXyz.Z);
  AGreen = channel(-0.515155 * AXyz.X + 1.426409 * AXyz.Y + 0.088746 * AXyz.Z);
  ABlue = channel(0.005203 * AXyz.X - 0.014407 * AXyz.Y + 1.0092 * AXyz.Z);
}

TColor TPsCustomCieBasedColorSpace::RenderColor(const TPsColor& InputColor) {
  uint8_t red, green, blue;
  XyzToRgb(Xyz(InputColor.Values[0], InputColor.Values[1], InputColor.Values[2]), red, green, blue);
  return RGB(red, green, blue);
}

// ---- factory functions -----------------------------------------------------------------------

TPsColorSpaceType GetColorSpaceType(const UnicodeString& AName, bool& AFound) {
  // Callers must check AFound, because an unknown name also returns a valid type, DeviceGray.
  AFound = false;
  for (const auto& names : {kColorFamilyNames, kColorFamilyAbbreviations})
    for (size_t i = 0; i < names.size(); ++i)
      if (AName == names[i]) {
        AFound = true;
        // The position in either table is the enumerator's value.
        return static_cast<TPsColorSpaceType>(i);
      }
  return TPsColorSpaceType::cstDeviceGray;
}

TPsColorSpaceType GetBaseColorSpaceType(TPdfBaseObject* AObject, bool& AFound,
                                        const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  AFound = false;
  if (!AObject) return TPsColorSpaceType::cstDeviceRgb;
  // A plain name is settled by the tables without parsing. An unknown name gives DeviceGray with
  // AFound false, whereas the other failures here give DeviceRgb.
  if (auto* name = ObjectAs<TPdfName>(Resolved(AObject), TPdfObjectType::otName))
    return GetColorSpaceType(name->GetName(), AFound);
  try {
    std::unique_ptr<TPsCustomColorSpace> space = ParseColorSpace(AObject, nullptr, AddColorSpaceResourceCB);
    // The base may be owned by the temporary space, so its type is read before that space is
    // destroyed on return.
    if (TPsCustomColorSpace* base = space ? space->GetBaseColorSpace() : nullptr) {
      AFound = true;
      return base->GetColorSpaceType();
    }
  } catch (const std::exception&) {
    AFound = false;
  }
  return TPsColorSpaceType::cstDeviceRgb;
}

std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType, TCmsProfile* AOutputProfile) {
  // The remainder drops the top bit of the type byte, so 133 creates the same space as 5, a
  // DeviceCMYK.
  switch (static_cast<TPsColorSpaceType>(static_cast<uint8_t>(AType) % 128)) {
    case TPsColorSpaceType::cstCalRgb:
      return std::make_unique<TPsColorSpaceCalRgb>();
    case TPsColorSpaceType::cstCalGray:
      return std::make_unique<TPsColorSpaceCalGray>();
    case TPsColorSpaceType::cstLab:
      return std::make_unique<TPsColorSpaceLab>();
    case TPsColorSpaceType::cstIccBased:
      return std::make_unique<TPsColorSpaceIccBased>(AOutputProfile);
    case TPsColorSpaceType::cstDeviceRgb:
      return std::make_unique<TPsColorSpaceDevRgb>();
    case TPsColorSpaceType::cstDeviceCmyk:
      return std::make_unique<TPsColorSpaceDevCmyk>();
    case TPsColorSpaceType::cstDeviceGray:
      return std::make_unique<TPsColorSpaceDevGray>();
    case TPsColorSpaceType::cstSeparation:
      return std::make_unique<TPsColorSpaceSeparation>();
    case TPsColorSpaceType::cstDeviceN:
      return std::make_unique<TPsColorSpaceDeviceN>();
    case TPsColorSpaceType::cstIndexed:
      return std::make_unique<TPsColorSpaceIndexed>();
    case TPsColorSpaceType::cstPattern:
      return std::make_unique<TPsColorSpacePattern>();
  }
  // Reached for values that match no enumerator, so a caller with an unchecked type must expect
  // null.
  return nullptr;
}

std::unique_ptr<TPsCustomColorSpace> ParsePsColorSpace(TPdfBaseObject* AObject, TCmsProfile* AOutputProfile,
                                                       const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPdfBaseObject* object = Resolved(AObject);
  const UnicodeString family = ColorFamilyName(object);
  bool found = false;
  const TPsColorSpaceType type = GetColorSpaceType(family, found);
  // Lives until the function returns, so spaces parsed inside Parse below count as deeper levels.
  TColorSpaceNestingGuard nesting;
  if (!found || nesting.TooDeep()) throw Exception(TranslateFormat(u"Ungültiger Color Space (%s)", {family}));
  std::unique_ptr<TPsCustomColorSpace> space = CreateColorSpace(type, AOutputProfile);
  // The type came from the name tables, so CreateColorSpace has a case for it and the pointer is
  // not null.
  space->Parse(object, AddColorSpaceResourceCB);
  return space;
}

TPsCustomColorSpace* NestedColorSpace(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB,
                                      std::unique_ptr<TPsCustomColorSpace>& AOwned) {
  // Emptied first so that after a callback AOwned is null. Callers read ownership from exactly
  // that.
  AOwned.reset();
  if (AddColorSpaceResourceCB) return AddColorSpaceResourceCB(AObject);
  AOwned = ParseColorSpace(AObject, nullptr, AddColorSpaceResourceCB);
  return AOwned.get();
}

bool IsDeviceColorSpace(const TPsCustomColorSpace* ASpace) {
  if (!ASpace) return false;
  const TPsColorSpaceType type = ASpace->GetColorSpaceType();
  return type == TPsColorSpaceType::cstDeviceGray || type == TPsColorSpaceType::cstDeviceRgb ||
         type == TPsColorSpaceType::cstDeviceCmyk;
}

// Returns null for a null space, and also when a space that is not a device space yields no clone,
// so callers must test the result.
std::unique_ptr<TPsCustomColorSpace> DuplicateColorSpace(TPsCustomColorSpace* ASpace) {
  if (!ASpace) return nullptr;
  if (std::unique_ptr<TPsCustomColorSpace> copy = ASpace->Clone()) return copy;
  if (!IsDeviceColorSpace(ASpace)) return nullptr;
  // A device space can be rebuilt from its type alone; other types would lose their parsed
  // parameters.
  return CreateColorSpace(ASpace->GetColorSpaceType(), nullptr);
}

// ---- helpers ---------------------------------------------------------------------------------

bool NumberValue(TPdfBaseObject* AObject, double& AValue) {
  auto* number = ObjectAs<TPdfNumber>(Resolved(AObject), TPdfObjectType::otNumber);
  // AValue is set to 0 on failure, and the number is read in single precision before it is
  // widened.
  AValue = number ? number->GetAsSingle() : 0;
  return number != nullptr;
}

bool NumberAt(TPdfArray* AArray, int32_t AIndex, double& AValue) {
  AValue = 0;
  // The index is checked before GetList is called, so a null array or an index outside it returns
  // false with AValue at 0.
  return AArray && AIndex >= 0 && AIndex < AArray->GetCount() && NumberValue(AArray->GetList(AIndex), AValue);
}

UnicodeString PdfClassName(TPdfBaseObject* AObject) {
  // Ordered by the values of TPdfObjectType, which serve as the index below.
  static constexpr std::array<const char16_t*, 10> kClassNames = {
      u"TPdfBaseObject", u"TPdfBoolean",    u"TPdfNumber", u"TPdfString", u"TPdfName",
      u"TPdfArray",      u"TPdfDictionary", u"TPdfStream", u"TPdfNull",   u"TPdfReference"};
  if (!AObject) return u"nil";
  const auto index = static_cast<size_t>(AObject->GetObjectType());
  return index < kClassNames.size() ? kClassNames[index] : u"TPdfBaseObject";
}

int32_t SaturatedInt32(double AValue) {
  // NaN would fail both range tests and reach the cast, which is undefined for it.
  if (std::isnan(AValue)) return 0;
  if (AValue >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (AValue <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // The fraction is cut towards zero, so -2.7 gives -2.
  return static_cast<int32_t>(AValue);
}

uint8_t RoundedByte(double AValue) {
  // Written as a negated comparison so that NaN gives 0 as well.
  if (!(AValue > 0)) return 0;
  if (AValue >= 255) return 255;
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<uint8_t>(std::nearbyint(AValue));
}

uint32_t ImageRowIntent(TPsRenderingIntent AIntent) {
  switch (AIntent) {
    case TPsRenderingIntent::riAbsoluteColorimetric:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    case TPsRenderingIntent::riRelativeColorimetric:
      return INTENT_RELATIVE_COLORIMETRIC;
    case TPsRenderingIntent::riSaturation:
      return INTENT_SATURATION;
    // Takes in riUnknown too, the value passed when an alternate space is prepared for tinted
    // rows.
    default:
      return INTENT_PERCEPTUAL;
  }
}

}  // namespace vl
