/*
 * Converts colours of ICCBased spaces through Little CMS, with a device colour space as the
 * fallback. Parsing stores the decoded profile bytes, the component count and the alternate, but
 * makes no transform. RenderColor and TransformColor get one on demand for the output profile and
 * intent of the TCmsProfile record, either newly made or taken from a process-wide table that lets
 * spaces with equal profile bytes share it. Image rows use a separate, unshared transform set up
 * by DoInitializeImageRowTransform. Where no transform can be had, the alternate does the work if
 * there is one.
 */
#include "pdf/colour/PsColorSpace.Icc.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsLittleCms.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// An intent without a case of its own, such as riUnknown, becomes relative colorimetric, which is
// also the default in PDF.
uint32_t IccIntent(TPsRenderingIntent AIntent) {
  switch (AIntent) {
    case TPsRenderingIntent::riAbsoluteColorimetric:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    case TPsRenderingIntent::riSaturation:
      return INTENT_SATURATION;
    case TPsRenderingIntent::riPerceptual:
      return INTENT_PERCEPTUAL;
    default:
      return INTENT_RELATIVE_COLORIMETRIC;
  }
}

// CreateTransform lets only 1, 3 and 4 components through, so the last branch means grey.
uint32_t IccInputFormat(uint8_t AComponents) {
  return AComponents == 4 ? TYPE_CMYK_8 : (AComponents == 3 ? TYPE_RGB_8 : TYPE_GRAY_8);
}

// The 8-bit format of a profile's colour space, with its channel count; false for other spaces.
bool IccFormatOf(cmsColorSpaceSignature ASpace, uint32_t& AFormat, uint8_t& AChannels) {
  switch (ASpace) {
    case cmsSigCmykData:
      AFormat = TYPE_CMYK_8, AChannels = 4;
      return true;
    case cmsSigGrayData:
      AFormat = TYPE_GRAY_8, AChannels = 1;
      return true;
    case cmsSigRgbData:
      AFormat = TYPE_RGB_8, AChannels = 3;
      return true;
    default:
      return false;
  }
}

// Documents often give one profile in several spaces, and making a transform is dear.
struct TSharedTransformKey {
  // The whole profile is part of the key, so two streams with the same bytes match even when they
  // are different objects in the document.
  std::string Profile;
  uint8_t Components = 0;
  // Compared by address only. Entries must therefore go before the profile is closed, as a later
  // profile could be given the same address.
  void* OutputProfile = nullptr;
  TPsRenderingIntent Intent = TPsRenderingIntent::riUnknown;
  auto operator<=>(const TSharedTransformKey&) const = default;
};

// Guards the table below, not the use of the transforms in it.
std::mutex gSharedTransformsMutex;
// Weak pointers keep the table from owning anything: a transform lives as long as some colour
// space holds it, and then its entry expires.
std::map<TSharedTransformKey, std::weak_ptr<void>> gSharedTransforms;

}  // namespace

void ForgetIccTransformsInto(void* AOutputProfile) {
  std::lock_guard<std::mutex> lock(gSharedTransformsMutex);
  // Spaces that already hold such a transform keep it; only the table entries go, so that no later
  // space can pick it up.
  std::erase_if(gSharedTransforms, [&](const auto& entry) { return entry.first.OutputProfile == AOutputProfile; });
}

TPsColorSpaceIccBased::TPsColorSpaceIccBased(TCmsProfile* ACmsOutputProfile)
    : TPsCustomCieBasedColorSpace(TPsColorSpaceType::cstIccBased), FCmsOutputProfile(ACmsOutputProfile) {
  FColorComponents = 1;
}

TPsColorSpaceIccBased::~TPsColorSpaceIccBased() { DeleteIccTransform(); }

void TPsColorSpaceIccBased::DeleteIccTransform() {
  // This frees the transform only if no other space holds it. FIccTransform is a bare copy of the
  // same pointer and has to be cleared along with it.
  FSharedIccTransform.reset();
  FIccTransform = nullptr;
}

bool TPsColorSpaceIccBased::TakeSharedTransform(void* AOutputProfile, TPsRenderingIntent AIntent) {
  std::lock_guard<std::mutex> lock(gSharedTransformsMutex);
  const auto found = gSharedTransforms.find({FStream, FN, AOutputProfile, AIntent});
  // lock() gives null when the last holder has gone, which then counts as a miss. With no entry at
  // all the member stays as it was, so the caller must have emptied it first, as CreateTransform
  // does.
  if (found != gSharedTransforms.end()) FSharedIccTransform = found->second.lock();
  FIccTransform = FSharedIccTransform.get();
  return FIccTransform != nullptr;
}

void TPsColorSpaceIccBased::ShareTransform(const TLittleCms& ACms, void* AOutputProfile, TPsRenderingIntent AIntent) {
  // From here on the shared pointer owns the transform and deletes it through Little CMS;
  // FIccTransform stays as a borrowed copy.
  FSharedIccTransform.reset(FIccTransform, [&ACms](void* transform) { ACms.DeleteTransform(transform); });
  std::lock_guard<std::mutex> lock(gSharedTransformsMutex);
  // A dead entry still carries a full copy of its profile bytes, so such entries are cleared out
  // whenever a new transform is added.
  std::erase_if(gSharedTransforms, [](const auto& entry) { return entry.second.expired(); });
  gSharedTransforms[{FStream, FN, AOutputProfile, AIntent}] = FSharedIccTransform;
}

// Answers from the component count alone and does not look at FAlternate.
TPsColorSpaceType TPsColorSpaceIccBased::GetAlternate() const {
  return FN == 3 ? TPsColorSpaceType::cstDeviceRgb
                 : (FN == 4 ? TPsColorSpaceType::cstDeviceCmyk : TPsColorSpaceType::cstDeviceGray);
}

// Changes only the component count; FAlternate is not replaced, and a kind other than the three
// device spaces has no effect.
void TPsColorSpaceIccBased::SetAlternate(TPsColorSpaceType Value) {
  if (Value == TPsColorSpaceType::cstDeviceRgb) FN = 3;
  if (Value == TPsColorSpaceType::cstDeviceCmyk) FN = 4;
  if (Value == TPsColorSpaceType::cstDeviceGray) FN = 1;
}

void TPsColorSpaceIccBased::SetAlternateSpace(TPsCustomColorSpace* ASpace, std::unique_ptr<TPsCustomColorSpace> AOwned) {
  // AOwned is set only when this space must free the alternate. The move destroys a formerly owned
  // one, so FAlternate has to be replaced right after it.
  FOwnedAlternate = std::move(AOwned);
  FAlternate = ASpace;
  FOwnsAlternateCS = FOwnedAlternate != nullptr;
}

int32_t TPsColorSpaceIccBased::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  // A result cached for the previous profile must not answer for the new one.
  FCache.Valid = false;
  if (AColorSpaceArray->GetCount() <= 1) return 0;
  auto* stream = ObjectAs<TPdfStream>(Resolved(AColorSpaceArray->GetList(1)), TPdfObjectType::otStream);
  if (!stream) throw Exception(TranslateFormat(u"Ungültiger ICC-color space (%s)", {AColorSpaceArray->GetAsString()}));
  FStream = stream->GetDecodedStream()->Data();
  TPdfDictionary* dict = stream->GetDictionary();
  // If N is missing or not 1, 3 or 4, FN stays 1, which keeps the name lookup and the range loop
  // below in bounds, while the method returns 0 because no valid count was read.
  FN = 1;
  int32_t n = 0;
  const bool valid_n = dict->LookupInteger(u"N", n) && (n == 1 || n == 3 || n == 4);
  if (valid_n) FN = static_cast<uint8_t>(n);
  SetAlternateSpace(nullptr, nullptr);
  if (TPdfBaseObject* alternate = dict->LookupAndResolve(u"Alternate")) {
    std::unique_ptr<TPsCustomColorSpace> owned;
    TPsCustomColorSpace* space = NestedColorSpace(alternate, AddColorSpaceResourceCB, owned);
    // Only a device space is accepted here. Any other is dropped, freed by owned if it was made
    // for this call, and the device space chosen by FN takes its place.
    if (IsDeviceColorSpace(space)) SetAlternateSpace(space, std::move(owned));
  }
  if (!FAlternate) {
    static const char16_t* const kDeviceNames[5] = {u"", u"DeviceGray", u"", u"DeviceRGB", u"DeviceCMYK"};
    TPdfName name(kDeviceNames[FN]);
    std::unique_ptr<TPsCustomColorSpace> owned;
    TPsCustomColorSpace* space = NestedColorSpace(&name, AddColorSpaceResourceCB, owned);
    SetAlternateSpace(space, std::move(owned));
  }
  auto* range = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Range"), TPdfObjectType::otArray);
  // There is a minimum and a maximum per component, so three components need six numbers. An array
  // of another length is ignored and FRange keeps its values.
  if (range && range->GetCount() == 2 * FN)
    for (int32_t i = 0; i < 2 * FN; ++i) NumberAt(range, i, FRange[static_cast<size_t>(i)]);
  return valid_n ? n : 0;
}

void TPsColorSpaceIccBased::CreateTransform(void* AOutputProfile, TPsRenderingIntent AIntent) {
  DeleteIccTransform();
  // Noted before any check can return, so that EnsureTransform recognises a failed attempt and
  // does not repeat it for each colour.
  FTriedProfile = AOutputProfile;
  FTriedIntent = AIntent;
  const TLittleCms* cms = LittleCms();
  if (!AOutputProfile || FStream.empty() || !cms || (FN != 1 && FN != 3 && FN != 4)) return;
  FCache.Valid = false;
  uint32_t output_format = 0;
  // On a hit the embedded profile need not be opened. FOutComps belongs to each space, though, so
  // it still has to be worked out from the output profile.
  if (TakeSharedTransform(AOutputProfile, AIntent)) {
    FRenderingIntent = AIntent;
    IccFormatOf(cms->GetColorSpace(AOutputProfile), output_format, FOutComps);
    return;
  }
  cmsHPROFILE embedded = cms->OpenProfileFromMem(FStream.data(), static_cast<cmsUInt32Number>(FStream.size()));
  if (!embedded) return;
  FRenderingIntent = AIntent;
  // Converts one colour at a time: optimising the pipeline would cost more than all conversions.
  if (IccFormatOf(cms->GetColorSpace(AOutputProfile), output_format, FOutComps))
    FIccTransform = cms->CreateTransform(embedded, IccInputFormat(FN), AOutputProfile, output_format,
                                         IccIntent(AIntent), cmsFLAGS_NOOPTIMIZE);
  // A Little CMS transform does not need its profiles once it is made, so the embedded one is
  // closed whether or not creation succeeded.
  cms->CloseProfile(embedded);
  if (FIccTransform) ShareTransform(*cms, AOutputProfile, AIntent);
}

bool TPsColorSpaceIccBased::EnsureTransform() {
  if (!FCmsOutputProfile) return false;
  const TPsRenderingIntent intent = FCmsOutputProfile->IccRenderingIntent;
  // Work is needed only when there is no transform or the record's intent has changed. The FTried
  // pair then prevents a second attempt with the same profile and intent.
  if (!FIccTransform || FRenderingIntent != intent) {
    void* profile = FCmsOutputProfile->IccOutputProfile();
    if (FTriedProfile != profile || FTriedIntent != intent) CreateTransform(profile, intent);
  }
  return FIccTransform != nullptr && FRenderingIntent == intent;
}

TColor TPsColorSpaceIccBased::RenderColor(const TPsColor& InputColor) {
  const TLittleCms* cms = LittleCms();
  if (!EnsureTransform() || !cms) return FAlternate ? FAlternate->RenderColor(InputColor) : 0x800080;
  TPsColor output;
  RunLittleCmsTransform(*cms, FIccTransform, InputColor.Values.data(), output.Values.data(), 1);
  const auto& v = output.Values;
  if (FOutComps == 1) return RGB(v[0], v[0], v[0]);
  if (FOutComps == 3) return RGB(v[0], v[1], v[2]);
  return FAlternate ? FAlternate->RenderColor(output) : 0x800080;
}

int32_t TPsColorSpaceIccBased::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  // Only the first FN bytes decide a match, because the transform reads no more than that per
  // colour; whatever the input holds beyond them is ignored.
  if (FCache.Valid && std::equal(InputColor.Values.begin(), InputColor.Values.begin() + FN,
                                 FCache.InputColor.Values.begin())) {
    ColorValues = FCache.ColorValues;
    return FOutComps;
  }
  const TLittleCms* cms = LittleCms();
  if (!EnsureTransform() || !cms) return FAlternate ? FAlternate->TransformColor(InputColor, ColorValues) : 0;
  TColorValues output{};
  RunLittleCmsTransform(*cms, FIccTransform, InputColor.Values.data(), output.data(), 1);
  ColorValues = output;
  // Only results of the transform are cached. Answers from the alternate have already returned
  // above and are worked out anew each time.
  FCache.Valid = true;
  FCache.InputColor = TPsColor{};
  std::copy_n(InputColor.Values.begin(), FN, FCache.InputColor.Values.begin());
  FCache.ColorValues = TColorValues{};
  std::copy_n(output.begin(), FOutComps, FCache.ColorValues.begin());
  return FOutComps;
}

void TPsColorSpaceIccBased::AssignTo(TPsCustomColorSpace* Target) {
  TPsCustomCieBasedColorSpace::AssignTo(Target);
  auto* target = static_cast<TPsColorSpaceIccBased*>(Target);
  target->FN = FN;
  if (FOwnsAlternateCS && FAlternate) {
    std::unique_ptr<TPsCustomColorSpace> copy = DuplicateColorSpace(FAlternate);
    target->SetAlternateSpace(copy.get(), std::move(copy));
  } else {
    // A borrowed alternate is passed on as a bare pointer, so its owner has to outlive the target
    // as well.
    target->SetAlternateSpace(FAlternate, nullptr);
  }
  target->FRange = FRange;
  target->FCache = FCache;
  target->FRenderingIntent = FRenderingIntent;
}

bool TPsColorSpaceIccBased::DoIsEqual(const TPsCustomColorSpace* Other) {
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceIccBased*>(Other);
  if (other->FN != FN || (FAlternate == nullptr) != (other->FAlternate == nullptr)) return false;
  if (FAlternate && !FAlternate->IsEqual(other->FAlternate)) return false;
  // Only the limits in use are compared: with FN 3, the first six values.
  for (size_t i = 0; i < 2 * static_cast<size_t>(FN); ++i)
    if (std::fabs(FRange[i] - other->FRange[i]) > 0.001) return false;
  return true;
}

void TPsColorSpaceIccBased::DoGetDefaultColor(TPsColor& AColor) {
  AColor = TPsColor{};
  // Components start at zero unless the range begins above it: a minimum of 0.2 gives 0.2 * 255 =
  // 51, while a zero or negative minimum leaves 0.
  for (size_t i = 0; i < FN; ++i)
    if (FRange[2 * i] > 0) AColor.Values[i] = RoundedByte(FRange[2 * i] * 255);
}

void TPsColorSpaceIccBased::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  if (FAlternate)
    FAlternate->GetColor(InputColor, AColor);
  else
    CopyColorBytes(InputColor, 8, AColor);
}

bool TPsColorSpaceIccBased::DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                          uint8_t AAlpha) {
  // The alternate is prepared as well, its result ignored, since DoRenderColorRowToRGBA turns to
  // it when there is no row transform.
  if (FAlternate) FAlternate->InitializeImageRowColorRender(ARowSampleWidth, ABitsPerComponent, AAlpha, nullptr,
                                                            nullptr, TPsRenderingIntent::riUnknown);
  return TPsCustomCieBasedColorSpace::DoInitializeImageRowRendering(ARowSampleWidth, ABitsPerComponent, AAlpha);
}

bool TPsColorSpaceIccBased::DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) {
  const TLittleCms* cms = LittleCms();
  if (FTransform && cms) cms->DeleteTransform(FTransform);
  // Cleared at once, so that after each early return below the rows go to the alternate instead of
  // a deleted transform.
  FTransform = nullptr;
  // Having no output profile is not a failure: the rows are then drawn by the alternate.
  if (!AOutputProfile) return true;
  if (FStream.empty() || !cms || (FN != 1 && FN != 3 && FN != 4)) return false;
  cmsHPROFILE embedded = cms->OpenProfileFromMem(FStream.data(), static_cast<cmsUInt32Number>(FStream.size()));
  if (!embedded) return false;
  uint32_t input_format = 0;
  uint8_t channels = 0;
  if (!IccFormatOf(cms->GetColorSpace(embedded), input_format, channels)) {
    cms->CloseProfile(embedded);
    return false;
  }
  FOutComps = 3;
  // AInputProfile serves as the target here. If it is an RGB profile the rows are converted into
  // it, otherwise into a built-in sRGB profile, because TYPE_BGRA_8 output needs an RGB target.
  const bool rgb_input = AInputProfile && cms->GetColorSpace(AInputProfile) == cmsSigRgbData;
  cmsHPROFILE destination = rgb_input ? AInputProfile : cms->Create_sRGBProfileTHR(nullptr);
  FTransform = cms->CreateTransformTHR(nullptr, embedded, input_format, destination, TYPE_BGRA_8, AIntent, 0);
  // Only the sRGB profile was made here; AInputProfile came from the caller and stays open.
  if (!rgb_input && destination) cms->CloseProfile(destination);
  cms->CloseProfile(embedded);
  return FTransform != nullptr;
}

bool TPsColorSpaceIccBased::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FTransform) {
    TransformRow(FTransform, ASrcRow, ADstRow, AWidth);
    return true;
  }
  return FAlternate && FAlternate->RenderColorRowToRGBA(ASrcRow, ADstRow, AWidth);
}

}  // namespace vl
