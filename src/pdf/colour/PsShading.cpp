/*
 * Builds shading objects from PDF shading dictionaries or streams and answers colour queries on
 * them. CreatePsShading picks the class by ShadingType and calls Parse, which runs the virtual
 * DoParse: the base step reads the entries common to the shading types, then the override reads
 * its own geometry and functions. For axial and radial shadings a colour query goes through
 * DoGetColor and reaches the function as one byte, while the function-based shading evaluates a
 * point in floats. Copy joins the fields made by each DoCopy with the common ones, and functions
 * and boxes are duplicated so that no two shadings own the same object.
 */
#include "pdf/colour/PsShading.h"

#include <cmath>

#include "pdf/colour/PsColorSpace.Separation.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/colour/PsShading.Mesh.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// The low 8 bits of a rounded value.
uint8_t LowByte(double AValue) { return static_cast<uint8_t>(static_cast<uint32_t>(SaturatedInt32(std::nearbyint(AValue)))); }

// The identity is set first, so an absent matrix or one without exactly six elements leaves the
// coordinates unchanged.
void ReadMatrix(TPdfDictionary* ADict, TCTM& AMatrix) {
  AMatrix = TCTM{1, 0, 0, 1, 0, 0};
  auto* matrix = ObjectAs<TPdfArray>(ADict->LookupAndResolve(u"Matrix"), TPdfObjectType::otArray);
  if (!matrix || matrix->GetCount() != 6) return;
  double values[6];
  for (int i = 0; i < 6; ++i) NumberAt(matrix, i, values[i]);
  AMatrix = TCTM{values[0], values[1], values[2], values[3], values[4], values[5]};
}

}  // namespace

// ---- common part -----------------------------------------------------------------------------

TPsCustomShading::TPsCustomShading(TPsShadingType AType) : FShadingType(AType) { FBackground.Values.fill(1); }

TPsCustomShading::~TPsCustomShading() = default;

// Validity is assumed before DoParse runs, so an override that finds its data unusable has to
// lower FIsValid itself, as the axial one does.
void TPsCustomShading::Parse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  FIsValid = true;
  DoParse(AShadingObj, AddColorSpaceResourceCB);
}

TPsColor TPsCustomShading::GetColor(double t) {
  TPsColor color;
  DoGetColor(color, static_cast<float>(t));
  return color;
}

// DoCopy makes an object of the right class with its own fields, and the common fields are added
// here. An override therefore need not copy them, and the shading type comes from the constructor
// of the new object.
std::unique_ptr<TPsCustomShading> TPsCustomShading::Copy() {
  std::unique_ptr<TPsCustomShading> copy = DoCopy();
  copy->FBackground = FBackground;
  copy->FHasBackground = FHasBackground;
  copy->FColorSpace = FColorSpace;
  copy->FBBox = FBBox ? std::unique_ptr<TPdfArray>(static_cast<TPdfArray*>(FBBox->Clone().release())) : nullptr;
  copy->FAntiAlias = FAntiAlias;
  copy->FIsValid = false;
  return copy;
}

void TPsCustomShading::Assign(const TPsCustomShading& Source) {
  FShadingType = Source.FShadingType;
  FBackground = Source.FBackground;
  FHasBackground = Source.FHasBackground;
  FAntiAlias = Source.FAntiAlias;
  // The box is cloned because each shading owns its array through a unique pointer, while the
  // colour space is simply assigned.
  FBBox = Source.FBBox ? std::unique_ptr<TPdfArray>(static_cast<TPdfArray*>(Source.FBBox->Clone().release())) : nullptr;
  FColorSpace = Source.FColorSpace;
}

void TPsCustomShading::DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPdfDictionary* dict = ShadingDictionary(AShadingObj);
  if (!dict) return;
  // The colour space has to be settled before the background, whose length is checked against the
  // number of colour components. Without a callback FColorSpace keeps its earlier value.
  if (TPdfBaseObject* space = dict->LookupAndResolve(u"ColorSpace"); space && AddColorSpaceResourceCB)
    FColorSpace = AddColorSpaceResourceCB(space);
  FHasBackground = false;
  auto* background = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Background"), TPdfObjectType::otArray);
  if (FColorSpace && background && background->GetCount() == FColorSpace->GetColorComponents()) {
    // Components are scaled from 0..1 to bytes: 1 gives 255, and 0.5 gives 127.5, which rounds to
    // 128. An element that is not a number keeps the value already in its slot, and the limit of 8
    // keeps the index inside the colour array.
    for (int32_t i = 0; i < background->GetCount() && i < 8; ++i)
      if (double v; NumberAt(background, i, v)) FBackground.Values[static_cast<size_t>(i)] = LowByte(v * 255);
    FHasBackground = true;
  }
  // The shading keeps its own clone, so the box does not depend on the lifetime of the parsed
  // dictionary.
  if (auto* box = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"BBox"), TPdfObjectType::otArray))
    FBBox.reset(static_cast<TPdfArray*>(box->Clone().release()));
  bool anti_alias = false;
  if (dict->LookupBoolean(u"AntiAlias", anti_alias)) FAntiAlias = anti_alias;
}

// Mesh shadings are streams and the others plain dictionaries, so both forms are accepted. Any
// other object gives null, which callers must test.
TPdfDictionary* ShadingDictionary(TPdfBaseObject* AShadingObj) {
  TPdfBaseObject* object = Resolved(AShadingObj);
  if (auto* stream = ObjectAs<TPdfStream>(object, TPdfObjectType::otStream)) return stream->GetDictionary();
  return ObjectAs<TPdfDictionary>(object, TPdfObjectType::otDictionary);
}

// Elements that give no usable function are skipped, so the result may be shorter than the array
// and its positions need not match those in the file. A missing entry gives an empty list.
std::vector<std::unique_ptr<TPdfCustomFunction>> UsableFunctions(TPdfBaseObject* AFunctionObj) {
  std::vector<std::unique_ptr<TPdfCustomFunction>> functions;
  TPdfBaseObject* object = Resolved(AFunctionObj);
  if (!object) return functions;
  if (auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray)) {
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (auto function = UsableFunction(Resolved(array->GetList(i)))) functions.push_back(std::move(function));
  } else if (auto function = UsableFunction(object)) {
    functions.push_back(std::move(function));
  }
  return functions;
}

// Edges are compared, not sizes: boxes (0, 0, 10, 10) and (5, -5, 20, 10), given as left, top,
// width and height, have the outer edges 0, -5, 25 and 10, hence (0, -5, 25, 15). The edges are
// computed before the result is written, so AResult may be one of the inputs.
void GetMaximumBounds(const TBounds& A, const TBounds& B, TBounds& AResult) {
  const double left = std::min(A.Left, B.Left), top = std::min(A.Top, B.Top);
  const double right = std::max(A.Left + A.Width, B.Left + B.Width);
  const double bottom = std::max(A.Top + A.Height, B.Top + B.Height);
  AResult = TBounds(left, top, right - left, bottom - top);
}

// ---- axial and radial ------------------------------------------------------------------------

TPSAxialShading::~TPSAxialShading() = default;

void TPSAxialShading::DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPsCustomShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  // The old function and coordinates are dropped first, so that a second parse cannot pass the
  // final check with data from an earlier one.
  FFunction.reset();
  FCoords.clear();
  TPdfDictionary* dict = ShadingDictionary(AShadingObj);
  if (!dict) {
    FIsValid = false;
    return;
  }
  auto* coords = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Coords"), TPdfObjectType::otArray);
  // Four numbers are two points, six are two circles as x, y and radius. The vector starts at
  // zero, so an element that is not a number counts as 0.
  if (coords && (coords->GetCount() == 4 || coords->GetCount() == 6)) {
    FCoords.assign(static_cast<size_t>(coords->GetCount()), 0.0f);
    for (int32_t i = 0; i < coords->GetCount(); ++i)
      if (double v; NumberAt(coords, i, v)) FCoords[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  auto* domain = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Domain"), TPdfObjectType::otArray);
  if (domain && domain->GetCount() == 2) {
    NumberAt(domain, 0, FDomain0);
    NumberAt(domain, 1, FDomain1);
  }
  auto* extend = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Extend"), TPdfObjectType::otArray);
  if (extend && extend->GetCount() == 2) {
    extend->GetBooleanValue(0, FExtend0);
    extend->GetBooleanValue(1, FExtend1);
  }
  // The unresolved entry is enough here, since UsableFunctions resolves both the entry and its
  // array elements.
  std::vector<std::unique_ptr<TPdfCustomFunction>> functions = UsableFunctions(dict->Lookup(u"Function"));
  if (!functions.empty()) FFunction = std::move(functions.back());
  // A function and a coordinate list of an accepted length are both required; a missing domain,
  // extend or background does not make the shading invalid.
  FIsValid = FFunction && (FCoords.size() == 4 || FCoords.size() == 6);
}

// The colour is reset before the checks, so without a working function the caller gets a default
// colour and not leftovers.
void TPSAxialShading::ColorOfByte(TPsColor& AColor, uint8_t AInput) {
  AColor = TPsColor{};
  if (!FFunction || !FFunction->FIsOK) return;
  const uint8_t input[1] = {AInput};
  FFunction->Transform(input, AColor.Values);
}

// A value in 0..1 is scaled to a byte, so 0.25 gives 63.75 and then 64, and 1 gives 255. A value
// above 1 is taken as a byte already: 200 stays 200.
void TPSAxialShading::DoGetColor(TPsColor& AColor, float t) {
  ColorOfByte(AColor, t >= 0 && t <= 1 ? LowByte(t * 255.0) : LowByte(t));
}

// Shared by the axial and radial DoCopy. The function is duplicated because each shading owns its
// own; the common fields are left to Copy.
void TPSAxialShading::CopyAxialInto(TPSAxialShading& ATarget) const {
  ATarget.FCoords = FCoords;
  ATarget.FDomain0 = FDomain0;
  ATarget.FDomain1 = FDomain1;
  ATarget.FExtend0 = FExtend0;
  ATarget.FExtend1 = FExtend1;
  ATarget.FFunction = FFunction ? FFunction->Copy() : nullptr;
}

std::unique_ptr<TPsCustomShading> TPSAxialShading::DoCopy() {
  auto copy = std::make_unique<TPSAxialShading>();
  CopyAxialInto(*copy);
  return copy;
}

void TPSRadialShading::DoGetColor(TPsColor& AColor, float t) { ColorOfByte(AColor, LowByte(t * 255.0)); }

// The override is needed so that the copy is a radial object, with the radial colour scaling and
// bounding box.
std::unique_ptr<TPsCustomShading> TPSRadialShading::DoCopy() {
  auto copy = std::make_unique<TPSRadialShading>();
  CopyAxialInto(*copy);
  return copy;
}

// A box exists only when neither end is extended, because an extended end may paint beyond its
// circle. Six coordinates are required since parsing also accepts four. A circle at (50, 50) with
// radius 10 gives a box at (40, 40) of size 20 by 20, and the union of both boxes encloses
// everything between the circles.
bool TPSRadialShading::DoGetShadingGeometryBBox(TBounds& ABounds) {
  if (FExtend0 || FExtend1 || FCoords.size() < 6) return false;
  auto circle = [](float x, float y, float r) { return TBounds(x - r, y - r, 2.0 * r, 2.0 * r); };
  GetMaximumBounds(circle(FCoords[0], FCoords[1], FCoords[2]), circle(FCoords[3], FCoords[4], FCoords[5]), ABounds);
  return true;
}

// ---- function-based --------------------------------------------------------------------------

TPSFunctionShading::~TPSFunctionShading() = default;

void TPSFunctionShading::DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPsCustomShading::DoParse(AShadingObj, AddColorSpaceResourceCB);
  TPdfDictionary* dict = ShadingDictionary(AShadingObj);
  if (!dict) return;
  // The domain runs in the order x minimum, x maximum, y minimum, y maximum, and is the unit
  // square unless the entry has exactly four elements.
  FDomain = {0, 1, 0, 1};
  auto* domain = ObjectAs<TPdfArray>(dict->LookupAndResolve(u"Domain"), TPdfObjectType::otArray);
  if (domain && domain->GetCount() == 4)
    for (int32_t i = 0; i < 4; ++i) NumberAt(domain, i, FDomain[static_cast<size_t>(i)]);
  ReadMatrix(dict, FMatrix);
  TPdfBaseObject* function = dict->LookupAndResolve(u"Function");
  // The count is checked on the array as written, before unusable functions are dropped. The
  // exception passes through CreatePsShading, so a caller must expect it as well as a null result.
  if (auto* array = ObjectAs<TPdfArray>(function, TPdfObjectType::otArray))
    if (array->GetCount() < 1 || array->GetCount() > 8)
      throw Exception(Format(u"Bad number of functions for shading (%d)", {array->GetCount()}));
  FFunctionList = UsableFunctions(function);
}

TPsColor TPSFunctionShading::GetColor(double X, double Y) {
  std::array<float, 8> values{static_cast<float>(X), static_cast<float>(Y)}, next{};
  for (const auto& function : FFunctionList) {
    next.fill(0);
    function->TransformF(values, next);
    values = next;
  }
  TPsColor color;
  for (size_t i = 0; i < 8; ++i) color.Values[i] = LowByte(values[i] * 255.0);
  return color;
}

// The functions are held by unique pointers, so they are copied one by one in the same order.
std::unique_ptr<TPsCustomShading> TPSFunctionShading::DoCopy() {
  auto copy = std::make_unique<TPSFunctionShading>();
  copy->Assign(*this);
  copy->FMatrix = FMatrix;
  copy->FDomain = FDomain;
  for (const auto& function : FFunctionList) copy->FFunctionList.push_back(function->Copy());
  return copy;
}

// ---- the factory -----------------------------------------------------------------------------

std::unique_ptr<TPsCustomShading> CreatePsShading(TPdfBaseObject* AObject,
                                                  const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  TPdfDictionary* dict = ShadingDictionary(AObject);
  double type = 0;
  // Null means no dictionary, no numeric type or, further down, a type outside 1 to 7.
  if (!dict || !NumberValue(dict->Lookup(u"ShadingType"), type)) return nullptr;
  std::unique_ptr<TPsCustomShading> shading;
  switch (SaturatedInt32(type)) {
    case 1:
      shading = std::make_unique<TPSFunctionShading>();
      break;
    case 2:
      shading = std::make_unique<TPSAxialShading>();
      break;
    case 3:
      shading = std::make_unique<TPSRadialShading>();
      break;
    case 4:
      shading = std::make_unique<TPsFreeFormTriangleShading>();
      break;
    case 5:
      shading = std::make_unique<TPsLatticeFormTriangleShading>();
      break;
    case 6:
      shading = std::make_unique<TPsCoonsPatchShading>();
      break;
    case 7:
      shading = std::make_unique<TPsTensorProductShading>();
      break;
    default:
      return nullptr;
  }
  // Parsing is a separate step after construction because DoParse is virtual. The shading is
  // returned even when parsing left it invalid, so the caller has to look at FIsValid.
  shading->Parse(AObject, AddColorSpaceResourceCB);
  return shading;
}

}  // namespace vl
