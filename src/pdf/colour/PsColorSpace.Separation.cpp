/*
 * Renders tint colours by running them through a PDF function and handing the outcome to an
 * alternate colour space. Single colours go through one function call each, while image rows are
 * tinted into a scratch row that the alternate then converts to RGBA, so the alternate must have
 * been set up for 8-bit rows first. A function that cannot be used does not stop parsing; the
 * pointer stays null, and the rendering methods test both function and alternate before using
 * them. Separation raises on a malformed array, whereas DeviceN reports zero components.
 */
#include "pdf/colour/PsColorSpace.Separation.h"

#include <algorithm>
#include <cmath>

#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/core/PDF.Collections.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_LowLevel.h"

namespace vl {

namespace {

// Byte of a float component for colour management.
uint8_t ComponentByte(float AValue) {
  // The range tests come before the cast because converting an out-of-range float to a byte is
  // undefined. NaN and both infinities give 0, so positive infinity does not become 255.
  if (!std::isfinite(AValue) || AValue <= 0) return 0;
  // Truncates instead of rounding: 0.5 gives 127.5 and so 127.
  return AValue >= 1 ? 255 : static_cast<uint8_t>(AValue * 255);
}

// Two absent functions are equal. If only the first is absent the answer is false; otherwise the
// first decides and is handed the second even when that is null.
bool SameFunctions(const TPdfCustomFunction* a, const TPdfCustomFunction* b) {
  return (a == nullptr && b == nullptr) || (a && a->IsEqual(b));
}

// Two absent spaces are equal, one absent space is not, and IsEqual runs only when both exist.
bool SameSpaces(TPsCustomColorSpace* a, TPsCustomColorSpace* b) {
  return (a == nullptr && b == nullptr) || (a && b && a->IsEqual(b));
}

// Tints through the byte path into the first components bytes of each sample of the row.
void TintRow(TPdfCustomFunction& AFunction, const uint8_t* ASrcRow, int32_t AWidth, int32_t AInputs,
             int32_t AOutputs, std::vector<uint8_t>& ARow) {
  // A negative width counts as zero. A width of 100 with 3 outputs needs 300 bytes.
  ARow.resize(static_cast<size_t>(std::max(AWidth, 0)) * static_cast<size_t>(AOutputs));
  // Both buffers have a fixed size, so AInputs and AOutputs must not exceed MaxFunctionValues.
  uint8_t input[MaxFunctionValues] = {}, output[MaxFunctionValues] = {};
  for (int32_t i = 0; i < AWidth; ++i) {
    // Pixels are packed without gaps on both sides. With 2 inputs and 4 outputs, pixel 3 reads
    // source bytes 6 and 7 and writes row bytes 12 to 15.
    std::copy_n(ASrcRow + static_cast<size_t>(i) * static_cast<size_t>(AInputs), AInputs, input);
    AFunction.Transform(input, output);
    std::copy_n(output, AOutputs, &ARow[static_cast<size_t>(i) * static_cast<size_t>(AOutputs)]);
  }
}

// Sets up the alternate for rows of 8-bit components and sizes the scratch row for them.
void PrepareAlternateRows(TPsCustomColorSpace& AAlternate, int32_t AWidth, uint8_t AAlpha, std::vector<uint8_t>& ARow) {
  // The depth is 8 whatever the depth of the tint samples, because the function delivers bytes. No
  // profiles are passed here, and ImageRowIntent turns riUnknown into the perceptual intent.
  AAlternate.InitializeImageRowColorRender(AWidth, 8, AAlpha, nullptr, nullptr, TPsRenderingIntent::riUnknown);
  ARow.assign(static_cast<size_t>(std::max(AWidth, 0)) * AAlternate.GetColorComponents(), 0);
}

}  // namespace

// Turns both a parse exception and a function that reports itself unusable into null, so a broken
// tint function does not abort parsing of the whole colour space. Callers must test the result.
std::unique_ptr<TPdfCustomFunction> UsableFunction(TPdfBaseObject* AObject) {
  std::unique_ptr<TPdfCustomFunction> function;
  try {
    function = ParseFunction(AObject);
  } catch (const std::exception&) {
    return nullptr;
  }
  // The explicit move is needed because the conditional builds a new unique_ptr, and function
  // cannot be copied into it.
  return function && function->FIsOK ? std::move(function) : nullptr;
}

// ---- Separation ------------------------------------------------------------------------------

TPsColorSpaceSeparation::TPsColorSpaceSeparation() : TPsSpecialColorSpace(TPsColorSpaceType::cstSeparation) {
  // A Separation has one tint per sample; DoParse returns the same count, which Parse stores
  // again.
  FColorComponents = 1;
}

TPsColorSpaceSeparation::~TPsColorSpaceSeparation() = default;

// Expects exactly four entries: family, colorant name, alternate space and tint function. A wrong
// count or a missing name raises, but an unusable function only leaves FFunction null. The return
// value becomes the component count.
int32_t TPsColorSpaceSeparation::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  if (AColorSpaceArray->GetCount() != 4) throw Exception(TranslateText(u"Ungültiger Separation Color Space"));
  auto* name = ObjectAs<TPdfName>(Resolved(AColorSpaceArray->GetList(1)), TPdfObjectType::otName);
  if (!name) throw Exception(TranslateText(u"Ungültiger Name für Separation Color Space"));
  FColorantName = name->GetName();
  // The comparison is case-sensitive. The flags are worked out once here so that the rendering
  // methods need not compare strings.
  FIsAll = FColorantName == u"All";
  FIsNone = FColorantName == u"None";
  FAlternate = NestedColorSpace(Resolved(AColorSpaceArray->GetList(2)), AddColorSpaceResourceCB, FOwnedAlternate);
  // True only if the alternate was parsed here. With a resource callback the space belongs to
  // someone else, and AssignTo relies on this flag to choose between copying and sharing.
  FOwnsColorSpace = FOwnedAlternate != nullptr;
  FFunction = UsableFunction(Resolved(AColorSpaceArray->GetList(3)));
  return 1;
}

TColor TPsColorSpaceSeparation::RenderColor(const TPsColor& InputColor) {
  if (FIsNone) return clNone;
  // Full black is answered directly, before the test for function and alternate, so it stays black
  // even when either of them is absent.
  if (FColorantName == u"Black" && FColorComponents == 1 && InputColor.Values[0] == 255) return 0;
  if (!FFunction || !FAlternate) return clNone;
  TColorValuesF tints{}, values{}, rgb{};
  // Works in floats from the tint to the final RGB, so the values passed from the function to the
  // alternate are not first cut to bytes. A tint of 51 becomes 0.2.
  for (int i = 0; i < FColorComponents; ++i) tints[i] = InputColor.Values[i] / 255.0f;
  FFunction->TransformF(tints, values);
  FAlternate->RenderColorF(values, rgb);
  // Testing for greater than zero first sends negative values and NaN to 0, and the minimum keeps
  // the cast within a byte. The fraction is dropped.
  auto byte = [](float v) { return v > 0 ? static_cast<uint8_t>(std::min(v * 255.0f, 255.0f)) : uint8_t{0}; };
  return RGB(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
}

TColor TPsColorSpaceSeparation::RenderColorImage(const TPsColor& InputColor) {
  if (FIsAll) return 0xFFFFFF;
  if (FIsNone || !FFunction || !FAlternate) return clNone;
  TPsColor mapped;
  // Images use the byte form of the function, unlike RenderColor, which goes through floats.
  FFunction->Transform(InputColor.Values, mapped.Values);
  return FAlternate->RenderColor(mapped);
}

// Gives colour components instead of a rendered colour. Without a function or an alternate it
// returns 0 and leaves ColorValues untouched; otherwise it returns what the alternate reports.
int32_t TPsColorSpaceSeparation::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  if (!FFunction || !FAlternate) return 0;
  if (IsDeviceColorSpace(FAlternate)) {
    TPsColor mapped;
    // The span is limited to this space's own components, so the function does not see the unused
    // rest of the colour array.
    FFunction->Transform(std::span<const uint8_t>(InputColor.Values.data(), FColorComponents), mapped.Values);
    return FAlternate->TransformColor(mapped, ColorValues);
  }
  TColorValuesF tints{}, values{}, converted{};
  for (int i = 0; i < FColorComponents; ++i) tints[i] = InputColor.Values[i] / 255.0f;
  FFunction->TransformF(tints, values);
  const int32_t count = FAlternate->TransformColorF(values, converted);
  // All eight entries are written. Since converted starts at zero, entries that the alternate does
  // not set come out as 0.
  for (int i = 0; i < 8; ++i) ColorValues[i] = ComponentByte(converted[i]);
  return count;
}

// Target must really be a TPsColorSpaceSeparation, because the cast below is unchecked. FTempRow
// is not copied, so a copy needs its own row set-up before it renders images.
void TPsColorSpaceSeparation::AssignTo(TPsCustomColorSpace* Target) {
  TPsSpecialColorSpace::AssignTo(Target);
  auto* target = static_cast<TPsColorSpaceSeparation*>(Target);
  target->FColorantName = FColorantName;
  target->FIsAll = FIsAll;
  target->FIsNone = FIsNone;
  // An owned alternate is duplicated, so each object frees its own. An alternate that is not owned
  // is shared by both objects and must outlive them.
  target->FOwnedAlternate = FOwnsColorSpace ? DuplicateColorSpace(FAlternate) : nullptr;
  target->FAlternate = FOwnsColorSpace ? target->FOwnedAlternate.get() : FAlternate;
  // Worked out from the result and not copied from this object, because DuplicateColorSpace can
  // return null; FAlternate is then null as well.
  target->FOwnsColorSpace = target->FOwnedAlternate != nullptr;
  target->FFunction = FFunction ? FFunction->Copy() : nullptr;
}

std::unique_ptr<TPsCustomColorSpace> TPsColorSpaceSeparation::DoClone() {
  auto copy = std::make_unique<TPsColorSpaceSeparation>();
  AssignTo(copy.get());
  return copy;
}

bool TPsColorSpaceSeparation::DoIsEqual(const TPsCustomColorSpace* Other) {
  // Must come first: it rejects null and any other space type, which makes the cast below valid.
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceSeparation*>(Other);
  return FColorantName == other->FColorantName && SameSpaces(FAlternate, other->FAlternate) &&
         SameFunctions(FFunction.get(), other->FFunction.get());
}

void TPsColorSpaceSeparation::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, FColorComponents, AColor);
}

bool TPsColorSpaceSeparation::DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                            uint8_t AAlpha) {
  // Nothing to prepare without an alternate; the row renderer makes the same test and skips its
  // work.
  if (!FAlternate) return true;
  // The alternate is prepared for 8-bit rows, while the call after it records this space's own
  // depth and alpha.
  PrepareAlternateRows(*FAlternate, ARowSampleWidth, AAlpha, FTempRow);
  return TPsSpecialColorSpace::DoInitializeImageRowRendering(ARowSampleWidth, ABitsPerComponent, AAlpha);
}

bool TPsColorSpaceSeparation::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FIsNone) {
    // Zero in all four bytes includes the alpha, so the None colorant yields fully transparent
    // pixels and not black ones.
    FillLongword(ADstRow, AWidth, 0);
    return true;
  }
  if (FFunction && FAlternate) {
    // Reads one byte per pixel, so the source row needs at least AWidth bytes. The alternate's
    // component count sets the width of each tinted pixel.
    TintRow(*FFunction, ASrcRow, AWidth, 1, FAlternate->GetColorComponents(), FTempRow);
    FAlternate->RenderColorRowToRGBA(FTempRow.data(), ADstRow, AWidth);
  }
  return true;
}

// ---- DeviceN ---------------------------------------------------------------------------------

TPsColorSpaceDeviceN::TPsColorSpaceDeviceN() : TPsSpecialColorSpace(TPsColorSpaceType::cstDeviceN) {}

TPsColorSpaceDeviceN::~TPsColorSpaceDeviceN() = default;

// Returns the component count, or 0 for a malformed array, instead of raising as Separation does.
// Names and function are cleared first so that an early return leaves none from a previous parse.
int32_t TPsColorSpaceDeviceN::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  FNames.clear();
  FTintTransform.reset();
  const int32_t count = AColorSpaceArray->GetCount();
  // The fifth entry, an attributes dictionary, is optional.
  if (count != 4 && count != 5) return 0;
  UnicodeString family;
  if (!AColorSpaceArray->GetNameValue(0, family) || family != u"DeviceN") return 0;
  auto* names = ObjectAs<TPdfArray>(Resolved(AColorSpaceArray->GetList(1)), TPdfObjectType::otArray);
  if (!names) return 0;
  // Collected in a local list so that FNames is filled only once every entry has proved to be a
  // name; one bad entry leaves it empty.
  std::vector<UnicodeString> colorants;
  for (int32_t i = 0; i < names->GetCount(); ++i) {
    auto* name = ObjectAs<TPdfName>(Resolved(names->GetList(i)), TPdfObjectType::otName);
    if (!name) return 0;
    colorants.push_back(name->GetName());
  }
  FNames = std::move(colorants);
  TPdfBaseObject* alternate = Resolved(AColorSpaceArray->GetList(2));
  // Only a name or an array is parsed as the alternate. Other kinds are skipped without an
  // exception, and the rendering methods then take their fallback.
  if (alternate && (alternate->GetObjectType() == TPdfObjectType::otName ||
                    alternate->GetObjectType() == TPdfObjectType::otArray)) {
    FAlternate = NestedColorSpace(alternate, AddColorSpaceResourceCB, FOwnedAlternate);
    FOwnsAlternateCS = FOwnedAlternate != nullptr;
  }
  FTintTransform = UsableFunction(Resolved(AColorSpaceArray->GetList(3)));
  // The dictionary is cloned, so FColorants does not depend on how long the parsed array lives.
  if (count == 5)
    if (auto* attributes = ObjectAs<TPdfDictionary>(Resolved(AColorSpaceArray->GetList(4)), TPdfObjectType::otDictionary))
      FColorants.reset(static_cast<TPdfDictionary*>(attributes->Clone().release()));
  // FNames keeps the full list even when the count is capped, so its size can exceed the component
  // count.
  return std::min<int32_t>(static_cast<int32_t>(FNames.size()), MaxColorComponents);
}

TColor TPsColorSpaceDeviceN::RenderColor(const TPsColor& InputColor) {
  // The fallback here is pure green, since green is the middle byte of a TColor; RenderColorValues
  // returns clNone in the same case.
  if (!FAlternate || !FTintTransform) return 0x00FF00;
  TPsColor mapped;
  FTintTransform->Transform(InputColor.Values, mapped.Values);
  return FAlternate->RenderColor(mapped);
}

// Takes a span of the caller's length instead of a TPsColor. The results pass through the member
// buffer FTransformedValues, so two threads must not call this on one object at the same time.
TColor TPsColorSpaceDeviceN::RenderColorValues(std::span<const uint8_t> InputValues) {
  if (!FAlternate || !FTintTransform) return clNone;
  // PrepareRender may have sized the buffer for just the alternate's components, for example 3, so
  // it is widened to what a function may write. It does not shrink here.
  FTransformedValues.resize(std::max<size_t>(FTransformedValues.size(), MaxFunctionValues));
  FTintTransform->Transform(InputValues, FTransformedValues);
  TPsColor color;
  // Only the first four outputs reach the alternate, enough for a CMYK colour.
  std::copy_n(FTransformedValues.begin(), 4, color.Values.begin());
  return FAlternate->RenderColor(color);
}

int32_t TPsColorSpaceDeviceN::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  // ColorValues is left untouched in this case, and the returned number is not a component count.
  if (!FAlternate || !FTintTransform) return 0x1FFFFFFF;
  TPsColor mapped;
  FTintTransform->Transform(InputColor.Values, mapped.Values);
  return FAlternate->TransformColor(mapped, ColorValues);
}

void TPsColorSpaceDeviceN::PrepareRender() {
  FTransformedValues.assign(FAlternate ? FAlternate->GetColorComponents() : 0, 0);
}

bool TPsColorSpaceDeviceN::DoIsEqual(const TPsCustomColorSpace* Other) {
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceDeviceN*>(Other);
  if (FNames != other->FNames || !SameSpaces(FAlternate, other->FAlternate) ||
      !SameFunctions(FTintTransform.get(), other->FTintTransform.get()))
    return false;
  // Reached when at least one dictionary is absent, and true only if both are. The call below can
  // therefore rely on two valid pointers.
  if (!FColorants || !other->FColorants) return !FColorants && !other->FColorants;
  return FColorants->IsEqual(other->FColorants.get());
}

void TPsColorSpaceDeviceN::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, MaxColorComponents, AColor);
}

bool TPsColorSpaceDeviceN::DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                         uint8_t AAlpha) {
  if (!FAlternate) return true;
  PrepareAlternateRows(*FAlternate, ARowSampleWidth, AAlpha, FTempRow);
  return TPsSpecialColorSpace::DoInitializeImageRowRendering(ARowSampleWidth, ABitsPerComponent, AAlpha);
}

bool TPsColorSpaceDeviceN::DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) {
  // The alternate produces the final pixels, so the profiles go to it. This step runs after
  // DoInitializeImageRowRendering, which has already set up the alternate without profiles.
  return !FAlternate || FAlternate->InitializeImageRowTransform(AInputProfile, AOutputProfile, AIntent);
}

bool TPsColorSpaceDeviceN::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FTintTransform && FAlternate) {
    // Each pixel takes FColorComponents bytes, so the source row must hold at least AWidth times
    // that many.
    TintRow(*FTintTransform, ASrcRow, AWidth, FColorComponents, FAlternate->GetColorComponents(), FTempRow);
    FAlternate->RenderColorRowToRGBA(FTempRow.data(), ADstRow, AWidth);
  }
  return true;
}

}  // namespace vl
