/*
 * Turns PDF pattern objects into tiling or shading patterns and implements the Pattern colour
 * space on top of another colour space. CreatePsPattern reads the pattern type, makes the matching
 * object and fills it through Parse, which takes callbacks for shared shadings and colour spaces.
 * Parsed patterns mostly hold plain pointers to objects that others own; a copied shading pattern
 * is the exception and owns its shading. The colour space has no colour rules of its own: it
 * passes colour work on to the underlying space and has a fixed answer for when there is none.
 */
#include "pdf/colour/PsPattern.h"

#include "pdf/colour/PsShading.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The identity, then the numbers of a six-element "Matrix" up to the first that is not one.
TCTM PatternMatrix(TPdfDictionary* ADict) {
  TCTM matrix{1, 0, 0, 1, 0, 0};
  auto* array = ObjectAs<TPdfArray>(ADict->LookupAndResolve(u"Matrix"), TPdfObjectType::otArray);
  if (!array || array->GetCount() != 6) return matrix;
  // Stops at the first element that is not a number and puts that element back to its identity
  // value, as NumberAt may have touched it. The elements after it are not read: [2 0 /X 2 5 5]
  // gives {2, 0, 0, 1, 0, 0}.
  for (int32_t i = 0; i < 6; ++i)
    if (!NumberAt(array, i, matrix[static_cast<size_t>(i)])) {
      matrix[static_cast<size_t>(i)] = TCTM{1, 0, 0, 1, 0, 0}[static_cast<size_t>(i)];
      break;
    }
  return matrix;
}

}  // namespace

// ---- tiling ----------------------------------------------------------------------------------

void TPSTilingPattern::DoParse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB&, const TAddColorSpaceResourceCB&) {
  auto* stream = ObjectAs<TPdfStream>(Resolved(APatternObj), TPdfObjectType::otStream);
  if (!stream) return;
  FContentStream = stream;
  TPdfDictionary* dict = stream->GetDictionary();
  // A missing PaintType, or a value other than 2, counts as coloured.
  FPaintType = dict->LookupIntegerDef(u"PaintType", 1) == 2 ? TPsPaintType::PtUncoloredPattern
                                                           : TPsPaintType::ptColoredPattern;
  FTilingType = dict->LookupIntegerDef(u"TilingType", 0);
  // FBBoxArray is set by the condition itself, so it keeps an array of the wrong length too, while
  // FBBox is filled only from exactly four elements.
  if ((FBBoxArray = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"BBox"), TPdfObjectType::otArray)) &&
      FBBoxArray->GetCount() == 4) {
    double values[4];
    for (int32_t i = 0; i < 4; ++i) NumberAt(FBBoxArray, i, values[i]);
    FBBox = TBounds(values[0], values[1], values[2], values[3]);
  }
  // One variable serves both lookups, so each field is assigned only after its own lookup
  // succeeds; a missing entry leaves the field as it was.
  int32_t step = 0;
  if (dict->LookupInteger(u"XStep", step)) FXStep = step;
  if (dict->LookupInteger(u"YStep", step)) FYStep = step;
  FResources = ObjectAs<TPdfDictionary>(dict->LookupAndResolve(u"Resources"), TPdfObjectType::otDictionary);
  FMatrix = PatternMatrix(dict);
}

// The copy shares the content stream, the resources and the BBox array with the source by pointer,
// so those objects must outlive both patterns.
std::unique_ptr<TPSCustomPattern> TPSTilingPattern::DoCopy() const {
  auto copy = std::make_unique<TPSTilingPattern>();
  copy->FPaintType = FPaintType;
  copy->FTilingType = FTilingType;
  copy->FBBox = FBBox;
  copy->FBBoxArray = FBBoxArray;
  copy->FXStep = FXStep;
  copy->FYStep = FYStep;
  copy->FResources = FResources;
  copy->FMatrix = FMatrix;
  copy->FContentStream = FContentStream;
  return copy;
}

// ---- shading ---------------------------------------------------------------------------------

void TPSShadingPattern::DoParse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB& AddShadingResourceCB,
                                const TAddColorSpaceResourceCB&) {
  auto* dict = ObjectAs<TPdfDictionary>(Resolved(APatternObj), TPdfObjectType::otDictionary);
  if (!dict) return;
  // The callback returns a shading that this pattern only points to. Without a callback or a
  // "Shading" entry FShading stays as it was, and the matrix is still read.
  if (TPdfBaseObject* shading = dict->LookupAndResolve(u"Shading"); shading && AddShadingResourceCB)
    FShading = AddShadingResourceCB(shading);
  FMatrix = PatternMatrix(dict);
}

std::unique_ptr<TPSCustomPattern> TPSShadingPattern::DoCopy() const {
  auto copy = std::make_unique<TPSShadingPattern>();
  copy->FMatrix = FMatrix;
  copy->FColorSpace = FColorSpace;
  copy->FBackgroundColor = FBackgroundColor;
  // A copy gets its own shading, so it does not depend on the owner of the source's shading.
  // FShading then points into FOwnedShading, or is null when the source had none.
  if (FShading) copy->FOwnedShading = FShading->Copy();
  copy->FShading = copy->FOwnedShading.get();
  return copy;
}

std::unique_ptr<TPSCustomPattern> CreatePsPattern(TPdfBaseObject* AObject, const TAddShadingResourceCB& AddShadingResourceCB,
                                                  const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPdfDictionary* dict = ShadingDictionary(AObject);
  int32_t type = 0;
  // A missing PatternType ends here as nullptr, just like an unknown type below, so callers must
  // test the result.
  if (!dict || !dict->LookupInteger(u"PatternType", type)) return nullptr;
  std::unique_ptr<TPSCustomPattern> pattern;
  if (type == 1)
    pattern = std::make_unique<TPSTilingPattern>();
  else if (type == 2)
    pattern = std::make_unique<TPSShadingPattern>();
  else
    return nullptr;
  // Parse runs on a finished object because it reaches the type's own DoParse through a virtual
  // call. If it throws, the unique_ptr frees the pattern.
  pattern->Parse(AObject, AddShadingResourceCB, AddColorSpaceResourceCB);
  return pattern;
}

// ---- the Pattern colour space ----------------------------------------------------------------

void TPsColorSpacePattern::SetUnderlyingColorSpace(TPsCustomColorSpace* Value) {
  // Stores the pointer without taking ownership and keeps the component count in step with it;
  // null gives 0 components.
  FUnderlyingColorSpace = Value;
  SetColorComponents(Value ? Value->GetColorComponents() : 0);
}

int32_t TPsColorSpacePattern::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  const int32_t count = AColorSpaceArray->GetCount();
  if (count != 1 && count != 2)
    throw Exception(TranslateFormat(u"Ungültiges Color Space Array (%s)", {AColorSpaceArray->GetAsString()}));
  // Two elements name the underlying space directly. With one element a space set earlier is kept,
  // and only when there is none does the callback supply DeviceGray.
  if (count == 2) {
    FUnderlyingColorSpace = NestedColorSpace(Resolved(AColorSpaceArray->GetList(1)), AddColorSpaceResourceCB,
                                             FOwnedUnderlying);
  } else if (!FUnderlyingColorSpace && AddColorSpaceResourceCB) {
    // This name lives on the stack, so the callback may use it only during the call.
    TPdfName gray(u"DeviceGray");
    FUnderlyingColorSpace = AddColorSpaceResourceCB(&gray);
  }
  return FUnderlyingColorSpace ? FUnderlyingColorSpace->GetColorComponents() : 0;
}

TColor TPsColorSpacePattern::RenderColor(const TPsColor& InputColor) {
  return FUnderlyingColorSpace ? FUnderlyingColorSpace->RenderColor(InputColor) : 0;
}

int32_t TPsColorSpacePattern::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  // -1 tells the caller that there was no underlying space to do the conversion.
  return FUnderlyingColorSpace ? FUnderlyingColorSpace->TransformColor(InputColor, ColorValues) : -1;
}

void TPsColorSpacePattern::AssignTo(TPsCustomColorSpace* Target) {
  TPsSpecialColorSpace::AssignTo(Target);
  // Only the pointer is handed over. The target does not own the space, so whoever does must
  // outlive the target.
  static_cast<TPsColorSpacePattern*>(Target)->FUnderlyingColorSpace = FUnderlyingColorSpace;
}

bool TPsColorSpacePattern::DoIsEqual(const TPsCustomColorSpace* Other) {
  // The common check has to come first, because the cast below relies on Other being a Pattern
  // colour space.
  if (!DoIsEqualCommon(Other)) return false;
  TPsCustomColorSpace* other = static_cast<const TPsColorSpacePattern*>(Other)->FUnderlyingColorSpace;
  // Two spaces without an underlying space are equal; one with and one without are not.
  if (!FUnderlyingColorSpace || !other) return !FUnderlyingColorSpace && !other;
  return FUnderlyingColorSpace->IsEqual(other);
}

void TPsColorSpacePattern::DoGetDefaultColor(TPsColor& AColor) {
  AColor = TPsColor{};
  if (FUnderlyingColorSpace) FUnderlyingColorSpace->GetDefaultColor(AColor);
}

void TPsColorSpacePattern::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  // Clears the result first, so that without an underlying space the caller gets the default
  // colour and not old values.
  AColor = TPsColor{};
  if (FUnderlyingColorSpace) FUnderlyingColorSpace->GetColor(InputColor, AColor);
}

}  // namespace vl
