/*
 * Registers the resources a PDF page refers to (graphics states, colour spaces, patterns,
 * shadings, soft masks, functions, annotations, images) and hands out integer IDs for them. An Add
 * method first looks for an existing entry where its kind allows sharing, then parses the object,
 * and Register stores the object, gives the entry its ID and puts it in the list for its kind.
 * Parsing can come back into the manager through callbacks, so nested colour spaces and shadings
 * are registered as well. Decoded image XObjects are appended to one temporary file, while inline
 * images stay in memory in hash buckets. The entries own what they hold: pointers handed out by
 * the Add and Get methods end with Clear or the manager.
 */
#include "pdf/core/PDF.ResourceManager.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.GraphicStateBase.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TempFileManager.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_LowLevel.h"

namespace vl {

namespace {

constexpr TCTM kIdentityCTM{1, 0, 0, 1, 0, 0};
// The bound is inclusive, so after the plain name the numbers 0 to 100 are tried, 101 further
// names.
constexpr int kMaxNumberedCacheNames = 100;

// An object ID above 0 marks an object with its own number in the document. Null and direct
// objects give false, so callers need no null test of their own before reading the IDs.
bool IsIndirect(TPdfBaseObject* object) { return object && object->GetObjectID() > 0; }

// The text of a name object (references resolved), else empty.
UnicodeString NameText(TPdfBaseObject* object) {
  TPdfBaseObject* resolved = Resolved(object);
  if (!resolved || resolved->GetObjectType() != TPdfObjectType::otName) return {};
  return static_cast<TPdfName*>(resolved)->GetName();
}

// Checks the type tag before the static_cast, so a null entry or one of another kind becomes null
// instead of a wrongly typed pointer.
template <typename T>
T* EntryAs(TPdfResourceObject* entry, TPdfResourceType type) {
  return entry && entry->GetPdfResourceType() == type ? static_cast<T*>(entry) : nullptr;
}

TPdfBaseObject* ObjectOf(TPdfResourceObject* entry) { return entry ? entry->GetPdfResourceObject() : nullptr; }

}  // namespace

// --- Entries ------------------------------------------------------------------------------

TPdfResourceObject::~TPdfResourceObject() = default;

// The probe only borrows AObject: FObject is set and FOwnedObject stays empty. That keeps lookups
// free of cloning, but the probe must not outlive the object.
std::unique_ptr<TPdfResourceObject> TPdfResourceObject::CreateProbe(TPdfBaseObject* AObject) {
  auto probe = std::make_unique<TPdfResourceObject>();
  probe->FObject = AObject;
  return probe;
}

// Gives the entry an object of its own, so the caller's may go away. An indirect object is held as
// a new reference with the same numbers, a direct one as a clone. Null leaves the entry without an
// object and its ID fields unchanged. AObject must not be the object this entry already owns,
// because that one is released first.
void TPdfResourceObject::SetPdfResourceObject(TPdfBaseObject* AObject, TPdfObjectManager* AManager) {
  FOwnedObject.reset();
  if (IsIndirect(AObject)) {
    FObjectID = AObject->GetObjectID();
    FGenerationID = AObject->GetGenerationID();
    // A reference passed in is unwrapped to its target, so the new reference does not point at
    // another reference that the caller may own.
    TPdfBaseObject* target = AObject->GetObjectType() == TPdfObjectType::otReference
                                 ? static_cast<TPdfReference*>(AObject)->GetReference()
                                 : AObject;
    FOwnedObject = TPdfReference::CreateReference(FObjectID, target, AManager, FGenerationID);
  } else if (AObject) {
    FOwnedObject = AObject->Clone();
  }
  // FObject is the plain view that comparisons read; it has to follow each change of FOwnedObject
  // or it would dangle.
  FObject = FOwnedObject.get();
}

// Only two names with the same text are equal here. Two dictionaries or two references never are,
// even with the same contents, so such objects can be shared only through their object number.
bool TPdfResourceObject::IsEqual(TPdfResourceObject* Other) {
  if (!Other || Other->FPdfResourceType != FPdfResourceType || !FObject || !Other->FObject) return false;
  if (FObject->GetObjectType() != TPdfObjectType::otName || Other->FObject->GetObjectType() != TPdfObjectType::otName)
    return false;
  return static_cast<TPdfName*>(FObject)->GetName() == static_cast<TPdfName*>(Other->FObject)->GetName();
}

// The copy takes over the resource ID too, so it stands for the same resource and not for a new
// one.
void TPdfResourceObject::CopyBaseFrom(TPdfResourceObject& Source) {
  FPdfResourceType = Source.FPdfResourceType;
  FResourceID = Source.FResourceID;
  FObjectID = Source.FObjectID;
  FGenerationID = Source.FGenerationID;
  // Clones through FObject and not FOwnedObject, so that copying an entry that merely borrows its
  // object still yields one that owns its own.
  FOwnedObject = Source.FObject ? Source.FObject->Clone() : nullptr;
  FObject = FOwnedObject.get();
}

bool TPdfExtendedGraphicStateResource::IsEqual(TPdfResourceObject* Other) {
  auto* other = EntryAs<TPdfExtendedGraphicStateResource>(Other, TPdfResourceType::prtExtendedGraphicState);
  return other && FState.IsEqual(other->FState);
}

TPdfColorSpaceResource::~TPdfColorSpaceResource() = default;

// Tests for the same pointer before the fuller IsEqual comparison. An entry without a colour space
// matches nothing, not even a null argument.
bool TPdfColorSpaceResource::HoldsColorSpace(const TPsCustomColorSpace* AColorSpace) const {
  return FColorSpace && AColorSpace && (FColorSpace.get() == AColorSpace || FColorSpace->IsEqual(AColorSpace));
}

bool TPdfColorSpaceResource::IsEqual(TPdfResourceObject* Other) {
  auto* other = EntryAs<TPdfColorSpaceResource>(Other, TPdfResourceType::prtColorSpace);
  return other && HoldsColorSpace(other->GetColorSpace());
}

std::unique_ptr<TPdfResourceObject> TPdfColorSpaceResource::DoClone() {
  auto copy = std::make_unique<TPdfColorSpaceResource>();
  copy->Assign(this);
  return copy;
}

// A source of another kind, or the entry itself, is ignored without an error and the target stays
// as it was.
void TPdfColorSpaceResource::DoAssign(TPdfResourceObject* Source) {
  auto* source = EntryAs<TPdfColorSpaceResource>(Source, TPdfResourceType::prtColorSpace);
  if (!source || source == this) return;
  CopyBaseFrom(*source);
  FColorSpace = source->FColorSpace ? source->FColorSpace->Clone() : nullptr;
}

TPdfPatternResource::~TPdfPatternResource() = default;

// Patterns are equal only when they are the same instance; two patterns parsed from the same data
// count as different.
bool TPdfPatternResource::IsEqual(TPdfResourceObject* Other) {
  auto* other = EntryAs<TPdfPatternResource>(Other, TPdfResourceType::prtPattern);
  return other && FPattern && other->FPattern.get() == FPattern.get();
}

TPdfShadingResource::~TPdfShadingResource() = default;

// Compares instances as patterns do, and an entry with no shading equals nothing, itself included.
bool TPdfShadingResource::IsEqual(TPdfResourceObject* Other) {
  auto* other = EntryAs<TPdfShadingResource>(Other, TPdfResourceType::prtShading);
  return other && FShading && other->FShading.get() == FShading.get();
}

TPdfFunctionResource::~TPdfFunctionResource() = default;

TPdfInlineImageResource::TPdfInlineImageResource() = default;
TPdfInlineImageResource::~TPdfInlineImageResource() = default;

// --- Entry list ---------------------------------------------------------------------------

TPdfResourceObject* TPdfResourceObjectList::AddNewResource(std::unique_ptr<TPdfResourceObject> AEntry) {
  // The list takes ownership here, and the three indexes below store plain pointers to the entry.
  // Its object numbers, resource ID and equality key must be final by now, because changing them
  // later would not move it in the indexes.
  TPdfResourceObject* entry = FItems.emplace_back(std::move(AEntry)).get();
  // try_emplace keeps the entry already there, so when several share a key, such as direct objects
  // with the same numbers, a lookup finds the one added first.
  FFirstByObject.try_emplace(ObjectKey(entry->GetObjectID(), entry->GetGenerationID()), entry);
  FFirstByResourceID.try_emplace(entry->GetResourceID(), entry);
  // This index keeps all entries of a key in the order they were added, since different resources
  // may share a key.
  FByEqualityKey[entry->EqualityKey()].push_back(entry);
  return entry;
}

// The indexes point into FItems, so they must be emptied together with it; a key left behind would
// lead to a destroyed entry.
void TPdfResourceObjectList::Clear() {
  FItems.clear();
  FFirstByObject.clear();
  FFirstByResourceID.clear();
  FByEqualityKey.clear();
}

int32_t TPdfResourceObjectList::GetResourceID(TPdfResourceObject* AProbe) const {
  TPdfResourceObject* found = GetResourceObject(AProbe);
  return found ? found->GetResourceID() : -1;
}

TPdfResourceObject* TPdfResourceObjectList::GetResourceObject(int32_t AObjectID, int32_t AGenerationID) const {
  const auto found = FFirstByObject.find(ObjectKey(AObjectID, AGenerationID));
  return found == FFirstByObject.end() ? nullptr : found->second;
}

TPdfResourceObject* TPdfResourceObjectList::GetResourceObject(int32_t AResourceID) const {
  const auto found = FFirstByResourceID.find(AResourceID);
  return found == FFirstByResourceID.end() ? nullptr : found->second;
}

// The equality key only narrows the search to one bucket and IsEqual then decides. Entries that
// compare equal must therefore also give equal keys, or the match is missed. The earliest match
// wins.
TPdfResourceObject* TPdfResourceObjectList::GetResourceObject(TPdfResourceObject* AProbe) const {
  if (!AProbe) return nullptr;
  const auto bucket = FByEqualityKey.find(AProbe->EqualityKey());
  if (bucket == FByEqualityKey.end()) return nullptr;
  for (TPdfResourceObject* item : bucket->second)
    if (item->IsEqual(AProbe)) return item;
  return nullptr;
}

// An indirect object is found by its object and generation numbers alone, without looking at its
// contents. A direct one has no number of its own and is compared by value through a temporary
// probe.
TPdfResourceObject* TPdfResourceObjectList::GetResourceObject(TPdfBaseObject* AObject) const {
  if (IsIndirect(AObject)) return GetResourceObject(AObject->GetObjectID(), AObject->GetGenerationID());
  auto probe = TPdfResourceObject::CreateProbe(AObject);
  return GetResourceObject(probe.get());
}

// --- Manager ------------------------------------------------------------------------------

TPdfResourceManager::TPdfResourceManager()
    : FResourceList{&FColorSpaceResources, &FPatternResources,  &FShadingResources,
                    &FSoftmaskResources,   &FExtendedGraphicStateResources, &FFunctionResources,
                    &FAnnotationResources, &FOtherResources} {}

// Closing the stream also deletes the temporary image file, which would otherwise remain on disk.
TPdfResourceManager::~TPdfResourceManager() { CloseImageResStream(); }

// Returns the manager to its empty state. Numbering starts at 1 again, so an ID kept from before
// may later name a different resource, and pointers obtained earlier are no longer valid.
void TPdfResourceManager::Clear() {
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  FCurrentResourceID = 1;
  for (TPsColorSpaceType type : {TPsColorSpaceType::cstDeviceRgb, TPsColorSpaceType::cstDeviceCmyk,
                                 TPsColorSpaceType::cstDeviceGray, TPsColorSpaceType::cstPattern})
    SingletonSlot(type)->reset();
  for (TPdfResourceObjectList* list : FResourceList) list->Clear();
  // The image list is not part of FResourceList and needs its own call.
  FImageResources.Clear();
  for (TObjectNumbers* imported :
       {&FImportedColorSpaces, &FImportedFunctions, &FImportedImages, &FImportedPatterns, &FImportedShadings})
    imported->clear();
  ClearInlineImages();
  // The stored positions went with the image entries, so nothing can find the bitmaps in the file
  // any more. The next image to be cached opens a new file.
  CloseImageResStream();
}

TPdfResourceObject* TPdfResourceManager::Register(TPdfResourceObjectList& AList,
                                                  std::unique_ptr<TPdfResourceObject> AEntry,
                                                  TPdfBaseObject* AObject) {
  // The object and the ID are set before the entry goes into the list, because AddNewResource
  // builds its index keys from them.
  AEntry->SetPdfResourceObject(AObject, FPdfObjectManager);
  AEntry->SetResourceID(GetNewResourceID());
  return AList.AddNewResource(std::move(AEntry));
}

// Extended graphics states

int32_t TPdfResourceManager::AddExtendedGraphicStateResource(const TPsGraphicStateParams& GraphicsState) {
  // The state is first copied into a candidate entry, which serves as the search probe and, if
  // nothing equal is found, becomes the stored entry itself.
  TPSExtendedGraphicState state;
  state.Assign(GraphicsState);
  auto entry = std::make_unique<TPdfExtendedGraphicStateResource>(state);
  if (TPdfResourceObject* found = FExtendedGraphicStateResources.GetResourceObject(entry.get()))
    return found->GetResourceID();
  // A state that changes nothing from the defaults gets no entry, and the caller receives -1.
  if (state.IsDefault()) return -1;
  // A graphics state is kept by value and has no PDF object behind it, hence the null.
  return Register(FExtendedGraphicStateResources, std::move(entry), nullptr)->GetResourceID();
}

TPSExtendedGraphicState* TPdfResourceManager::GetExtendedGraphicState(int32_t ResourceID) const {
  auto* entry = EntryAs<TPdfExtendedGraphicStateResource>(
      FExtendedGraphicStateResources.GetResourceObject(ResourceID), TPdfResourceType::prtExtendedGraphicState);
  return entry ? entry->GetExtendedGraphicState() : nullptr;
}

int32_t TPdfResourceManager::GetResourceID(const TPSExtendedGraphicState& ExtendedGraphicState) const {
  TPdfExtendedGraphicStateResource probe(ExtendedGraphicState);
  return FExtendedGraphicStateResources.GetResourceID(&probe);
}

// Colour spaces

std::unique_ptr<TPsCustomColorSpace>* TPdfResourceManager::SingletonSlot(TPsColorSpaceType AType) {
  // The slot is returned by address so that GetColorSpaceByType can fill it and Clear can empty
  // it. Colour space types with parameters of their own have no slot and give null.
  switch (AType) {
    case TPsColorSpaceType::cstDeviceRgb:
      return &FColorSpaceDeviceRGB;
    case TPsColorSpaceType::cstDeviceCmyk:
      return &FColorSpaceDeviceCMYK;
    case TPsColorSpaceType::cstDeviceGray:
      return &FColorSpaceDevGray;
    case TPsColorSpaceType::cstPattern:
      return &FColorSpacePattern;
    default:
      return nullptr;
  }
}

// Accepts a name directly or behind a reference. CalCMYK shares the DeviceCMYK instance; other
// names and objects that are not names give null and go on to the parser.
TPsCustomColorSpace* TPdfResourceManager::SingletonForName(TPdfBaseObject* AObject) {
  const UnicodeString name = NameText(AObject);
  if (name == u"DeviceRGB") return GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb);
  if (name == u"DeviceCMYK" || name == u"CalCMYK") return GetColorSpaceByType(TPsColorSpaceType::cstDeviceCmyk);
  if (name == u"DeviceGray") return GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
  if (name == u"Pattern") return GetColorSpaceByType(TPsColorSpaceType::cstPattern);
  return nullptr;
}

// Lets the parser register a nested colour space, such as the base of an indexed one, with this
// manager. The lambda captures this, so it must not be kept beyond the manager's life.
TAddColorSpaceResourceCB TPdfResourceManager::ColorSpaceCallback() {
  return [this](TPdfBaseObject* object) { return AddColorSpaceResource(object); };
}

TAddShadingResourceCB TPdfResourceManager::ShadingCallback() {
  return [this](TPdfBaseObject* object) { return AddShadingResource(object); };
}

// Returns a colour space the manager keeps owning. ResourceID is -1 when the result is one of the
// shared device or pattern spaces, which have no entry in the list.
TPsCustomColorSpace* TPdfResourceManager::AddColorSpaceResource(TPdfBaseObject* ColorSpace, int32_t& ResourceID) {
  // The lock is held while parsing, and the parser can call this method again for a nested colour
  // space. The mutex has to be recursive, or that inner call would block on its own thread.
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  ResourceID = -1;
  if (IsIndirect(ColorSpace)) {
    if (auto* found = EntryAs<TPdfColorSpaceResource>(FColorSpaceResources.GetResourceObject(ColorSpace),
                                                      TPdfResourceType::prtColorSpace)) {
      ResourceID = found->GetResourceID();
      return found->GetColorSpace();
    }
  }
  if (TPsCustomColorSpace* singleton = SingletonForName(ColorSpace)) return singleton;
  auto entry = std::make_unique<TPdfColorSpaceResource>();
  // The entry is registered whatever the parser returns. Only indirect objects are found again
  // later; a direct colour space is parsed and gets a new entry each time.
  entry->SetColorSpace(ParseColorSpace(ColorSpace, &FCmsOutputProfile, ColorSpaceCallback()));
  auto* added = static_cast<TPdfColorSpaceResource*>(Register(FColorSpaceResources, std::move(entry), ColorSpace));
  ResourceID = added->GetResourceID();
  return added->GetColorSpace();
}

TPsCustomColorSpace* TPdfResourceManager::AddColorSpaceResource(TPdfBaseObject* ColorSpace) {
  int32_t ignored;
  return AddColorSpaceResource(ColorSpace, ignored);
}

// Creates a shared space on first use and returns the same instance until Clear, so callers must
// not delete it. Types without a slot give null.
TPsCustomColorSpace* TPdfResourceManager::GetColorSpaceByType(TPsColorSpaceType ColorSpaceType) {
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  std::unique_ptr<TPsCustomColorSpace>* slot = SingletonSlot(ColorSpaceType);
  if (!slot) return nullptr;
  if (!*slot) *slot = CreateColorSpace(ColorSpaceType);
  return slot->get();
}

TPsCustomColorSpace* TPdfResourceManager::GetColorSpaceByID(int32_t ResourceID) const {
  auto* entry = EntryAs<TPdfColorSpaceResource>(FColorSpaceResources.GetResourceObject(ResourceID),
                                                TPdfResourceType::prtColorSpace);
  return entry ? entry->GetColorSpace() : nullptr;
}

TPdfBaseObject* TPdfResourceManager::GetPdfColorSpaceResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FColorSpaceResources.GetResourceObject(ResourceID));
}

// Scans in order of addition and returns the first entry holding the same or an equal colour
// space, else -1. The cast needs no tag check because only AddColorSpaceResource fills this list.
int32_t TPdfResourceManager::GetResourceID(const TPsCustomColorSpace* ColorSpace) const {
  for (int32_t i = 0; i < FColorSpaceResources.GetCount(); ++i) {
    auto* entry = static_cast<TPdfColorSpaceResource*>(FColorSpaceResources.GetItem(i));
    if (entry->HoldsColorSpace(ColorSpace)) return entry->GetResourceID();
  }
  return -1;
}

// Patterns and shadings

TPSCustomPattern* TPdfResourceManager::AddPatternResource(TPdfBaseObject* PdfPatternResource, int32_t& ResourceID) {
  // Set before the lookup, so the caller never reads a stale ID from an earlier call.
  ResourceID = -1;
  if (IsIndirect(PdfPatternResource)) {
    if (auto* found = static_cast<TPdfPatternResource*>(FPatternResources.GetResourceObject(PdfPatternResource))) {
      ResourceID = found->GetResourceID();
      return found->GetPattern();
    }
  }
  auto entry = std::make_unique<TPdfPatternResource>();
  // A pattern may name colour spaces and contain a shading, so both callbacks are passed and those
  // nested resources get entries of their own before the pattern does.
  entry->SetPattern(CreatePattern(PdfPatternResource, ColorSpaceCallback(), ShadingCallback()));
  auto* added = static_cast<TPdfPatternResource*>(Register(FPatternResources, std::move(entry), PdfPatternResource));
  ResourceID = added->GetResourceID();
  return added->GetPattern();
}

TPSCustomPattern* TPdfResourceManager::AddPatternResource(TPdfBaseObject* PdfPatternResource) {
  int32_t ignored;
  return AddPatternResource(PdfPatternResource, ignored);
}

TPsCustomShading* TPdfResourceManager::AddShadingResource(TPdfBaseObject* PdfShadingResource, int32_t& ResourceID) {
  ResourceID = -1;
  // As with patterns, only an indirect shading is shared; a direct one is built again and gets a
  // new ID on each call.
  if (IsIndirect(PdfShadingResource)) {
    if (auto* found = static_cast<TPdfShadingResource*>(FShadingResources.GetResourceObject(PdfShadingResource))) {
      ResourceID = found->GetResourceID();
      return found->GetShading();
    }
  }
  auto entry = std::make_unique<TPdfShadingResource>();
  entry->SetShading(CreateShading(PdfShadingResource, ColorSpaceCallback()));
  auto* added = static_cast<TPdfShadingResource*>(Register(FShadingResources, std::move(entry), PdfShadingResource));
  ResourceID = added->GetResourceID();
  return added->GetShading();
}

TPsCustomShading* TPdfResourceManager::AddShadingResource(TPdfBaseObject* PdfShadingResource) {
  int32_t ignored;
  return AddShadingResource(PdfShadingResource, ignored);
}

// Finds the entry by instance, so only a pointer obtained from this manager can match. The null
// test matters because an entry may itself hold no pattern.
int32_t TPdfResourceManager::GetResourceID(const TPSCustomPattern* PsPattern) const {
  for (int32_t i = 0; i < FPatternResources.GetCount(); ++i) {
    auto* entry = static_cast<TPdfPatternResource*>(FPatternResources.GetItem(i));
    if (PsPattern && entry->GetPattern() == PsPattern) return entry->GetResourceID();
  }
  return -1;
}

int32_t TPdfResourceManager::GetResourceID(const TPsCustomShading* PsShading) const {
  for (int32_t i = 0; i < FShadingResources.GetCount(); ++i) {
    auto* entry = static_cast<TPdfShadingResource*>(FShadingResources.GetItem(i));
    if (PsShading && entry->GetShading() == PsShading) return entry->GetResourceID();
  }
  return -1;
}

TPdfBaseObject* TPdfResourceManager::GetPdfPatternResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FPatternResources.GetResourceObject(ResourceID));
}

TPdfBaseObject* TPdfResourceManager::GetPdfShadingResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FShadingResources.GetResourceObject(ResourceID));
}

// Soft masks

int32_t TPdfResourceManager::AddSoftmaskResource(TPdfBaseObject* APdfSoftmaskResource, const TCTM& ASoftmaskCTM) {
  // There is no search for an existing entry: the matrix belongs to the use of the mask, so the
  // same mask object added under two matrices needs two IDs.
  return Register(FSoftmaskResources, std::make_unique<TPdfSoftmaskResource>(ASoftmaskCTM), APdfSoftmaskResource)
      ->GetResourceID();
}

TPdfBaseObject* TPdfResourceManager::GetPdfSofmaskResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FSoftmaskResources.GetResourceObject(ResourceID));
}

// An unknown ID gives the identity matrix, which a caller can apply without a special case.
TCTM TPdfResourceManager::GetPdfSofmaskCTMByID(int32_t ResourceID) const {
  auto* entry = EntryAs<TPdfSoftmaskResource>(FSoftmaskResources.GetResourceObject(ResourceID),
                                              TPdfResourceType::prtSoftmask);
  return entry ? entry->GetSoftmaskCTM() : kIdentityCTM;
}

// Functions

TPdfCustomFunction* TPdfResourceManager::AddFunctionResource(TPdfBaseObject* PdfFunctionResource,
                                                             int32_t& ResourceID) {
  ResourceID = -1;
  if (IsIndirect(PdfFunctionResource)) {
    if (auto* found = static_cast<TPdfFunctionResource*>(FFunctionResources.GetResourceObject(PdfFunctionResource))) {
      ResourceID = found->GetResourceID();
      return found->GetPdfFunction();
    }
  }
  const UnicodeString name = NameText(PdfFunctionResource);
  // These two names stand in the place of a function without being one. Null with the ID -1 is the
  // normal answer for them, the same as for a function that cannot be parsed.
  if (name == u"Default" || name == u"Identity") return nullptr;
  std::unique_ptr<TPdfCustomFunction> function = ParseFunction(PdfFunctionResource);
  // A failed function is dropped before Register, so it takes no ID and a later call for the same
  // object parses it again.
  if (!function || !function->FIsOK) return nullptr;
  auto entry = std::make_unique<TPdfFunctionResource>();
  entry->SetPdfFunction(std::move(function));
  auto* added =
      static_cast<TPdfFunctionResource*>(Register(FFunctionResources, std::move(entry), PdfFunctionResource));
  ResourceID = added->GetResourceID();
  return added->GetPdfFunction();
}

TPdfCustomFunction* TPdfResourceManager::AddFunctionResource(TPdfBaseObject* PdfFunctionResource) {
  int32_t ignored;
  return AddFunctionResource(PdfFunctionResource, ignored);
}

TPdfCustomFunction* TPdfResourceManager::GetPdfFunctionByID(int32_t ResourceID) const {
  auto* entry = EntryAs<TPdfFunctionResource>(FFunctionResources.GetResourceObject(ResourceID),
                                              TPdfResourceType::prtFunction);
  return entry ? entry->GetPdfFunction() : nullptr;
}

TPdfBaseObject* TPdfResourceManager::GetPdfFunctionResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FFunctionResources.GetResourceObject(ResourceID));
}

int32_t TPdfResourceManager::GetResourceID(const TPdfCustomFunction*) const { return -1; }

// Annotations and other objects

int32_t TPdfResourceManager::AddAnnotationResource(TPdfBaseObject* PdfAnnotationResource) {
  // Only indirect annotations are shared. A direct one is cloned into a new entry on every call.
  if (IsIndirect(PdfAnnotationResource))
    if (TPdfResourceObject* found = FAnnotationResources.GetResourceObject(PdfAnnotationResource))
      return found->GetResourceID();
  return Register(FAnnotationResources, std::make_unique<TPdfResourceObject>(), PdfAnnotationResource)
      ->GetResourceID();
}

TPdfBaseObject* TPdfResourceManager::GetPdfAnnotationResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FAnnotationResources.GetResourceObject(ResourceID));
}

// An indirect annotation is stored as a reference, so it has to be resolved before its type is
// tested. An unknown ID or an object that is not a dictionary gives null.
TPdfDictionary* TPdfResourceManager::GetPdfAnnotationDictionaryByID(int32_t ResourceID) const {
  TPdfBaseObject* object = Resolved(GetPdfAnnotationResourceObjectByID(ResourceID));
  return object && object->GetObjectType() == TPdfObjectType::otDictionary ? static_cast<TPdfDictionary*>(object)
                                                                            : nullptr;
}

int32_t TPdfResourceManager::AddOtherResource(TPdfBaseObject* PdfResource) {
  // Unlike the annotation lookup, this one also tries direct objects, so a direct name can match
  // an equal name added earlier. Other direct objects get a new entry each time.
  if (TPdfResourceObject* found = FOtherResources.GetResourceObject(PdfResource)) return found->GetResourceID();
  return Register(FOtherResources, std::make_unique<TPdfResourceObject>(), PdfResource)->GetResourceID();
}

TPdfBaseObject* TPdfResourceManager::GetPdfOtherResourceObjectByID(int32_t ResourceID) const {
  return ObjectOf(FOtherResources.GetResourceObject(ResourceID));
}

// Searches the lists in FResourceList in turn. Image XObjects and inline images are kept outside
// it and are not found here.
TPdfResourceObject* TPdfResourceManager::GetResourceObjByID(int32_t ResourceID) const {
  for (TPdfResourceObjectList* list : FResourceList)
    if (TPdfResourceObject* found = list->GetResourceObject(ResourceID)) return found;
  return nullptr;
}

int32_t TPdfResourceManager::ImportResource(TPdfResourceManager*, int32_t) { return -1; }

// Image XObjects and the decoded-image cache

namespace {

// A cached bitmap: its width, height and run count, then its runs of equal pixels as (length, pixel)
// pairs, or with a run count of 0 its pixels row by row. Decoded scans are mostly runs.
struct TCachedBitmapHeader {
  // Runs counts pairs, so 2 * Runs 32-bit words follow the header. A white page of 100 by 50
  // pixels is one pair (5000, white): 12 bytes of header and 8 of data instead of 20000 bytes of
  // pixels.
  uint32_t Width = 0, Height = 0, Runs = 0;
};

using TPixelQuad = uint32_t __attribute__((vector_size(16)));

// The bits in which the four pixels at APixels differ from ASame.
TPixelQuad QuadDifference(const TColor32* APixels, TPixelQuad ASame) {
  // Copied with memcpy because a run can start at any pixel, so the address need not be aligned to
  // the 16 bytes of the vector type.
  TPixelQuad quad;
  std::memcpy(&quad, APixels, sizeof quad);
  return quad ^ ASame;
}

bool QuadIsZero(TPixelQuad AQuad) {
  uint64_t halves[2];
  std::memcpy(halves, &AQuad, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// The end of the run of APixel that starts at AFrom: sixteen, then four pixels at a time while they all match.
size_t RunEnd(const TColor32* APixels, size_t AFrom, size_t ACount, TColor32 APixel) {
  // With 21 equal pixels out of 30, the first loop moves i from 0 to 16, the second to 20, and the
  // last finds one more and stops at 21. Each loop checks that its whole block lies before ACount,
  // so nothing past the end is read.
  const TPixelQuad same = {APixel, APixel, APixel, APixel};
  size_t i = AFrom;
  for (; i + 16 <= ACount; i += 16) {
    const TColor32* at = APixels + i;
    if (!QuadIsZero(QuadDifference(at, same) | QuadDifference(at + 4, same) | QuadDifference(at + 8, same) |
                    QuadDifference(at + 12, same)))
      break;
  }
  while (i + 4 <= ACount && QuadIsZero(QuadDifference(APixels + i, same))) i += 4;
  while (i < ACount && APixels[i] == APixel) ++i;
  return i;
}

// Appends a run, or lengthens the last one when it has the same pixel.
void AddRun(std::vector<uint32_t>& ARuns, size_t ALength, TColor32 APixel) {
  // Pairs are stored as (length, pixel), so back() is the pixel of the last run and the word
  // before it its length. This also joins runs across rows: two white rows of 100 pixels become
  // one pair (200, white).
  if (!ARuns.empty() && ARuns.back() == APixel)
    ARuns[ARuns.size() - 2] += static_cast<uint32_t>(ALength);
  else
    ARuns.insert(ARuns.end(), {static_cast<uint32_t>(ALength), APixel});
}

// The C library compares the row with itself one pixel on faster than pixel by pixel.
bool RowOfOnePixel(const TColor32* ARow, size_t AWidth) {
  // If each pixel equals its right neighbour, all are equal. A width of 1 compares zero bytes and
  // gives true. The width must not be 0, since AWidth - 1 would wrap round; PixelRuns skips such
  // bitmaps.
  return std::memcmp(ARow, ARow + 1, (AWidth - 1) * sizeof(TColor32)) == 0;
}

// The (length, pixel) pairs of the bitmap's pixels; empty as soon as the runs average fewer than eight
// pixels after the first 64, which a photograph shows within a row. Most rows of a scan are one run.
std::vector<uint32_t> PixelRuns(const TCustomBitmap32& ABitmap) {
  const auto width = static_cast<size_t>(ABitmap.GetWidth());
  std::vector<uint32_t> runs;
  for (int32_t y = 0; y < ABitmap.GetHeight() && width > 0; ++y) {
    const TColor32* row = ABitmap.GetBits() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width;) {
      // A run takes two words, so size() * 4 is eight times the number of runs, set against the
      // pixels done so far. With 65 runs (130 words) the product is 520: at pixel 500 the attempt
      // is given up, at pixel 600 it goes on.
      if (runs.size() > 128 && runs.size() * 4 > static_cast<size_t>(y) * width + x) return {};
      // The whole-row test is made only at the start of a row. When it fails, RunEnd finds where
      // the first run stops.
      const size_t end = x == 0 && RowOfOnePixel(row, width) ? width : RunEnd(row, x, width, row[x]);
      AddRun(runs, end - x, row[x]);
      x = end;
    }
  }
  return runs;
}

void WriteCachedBitmap(TStream& AStream, const TCustomBitmap32& ABitmap) {
  const size_t count = static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(ABitmap.GetHeight());
  const std::vector<uint32_t> runs = PixelRuns(ABitmap);
  const TCachedBitmapHeader header{static_cast<uint32_t>(ABitmap.GetWidth()), static_cast<uint32_t>(ABitmap.GetHeight()),
                                   static_cast<uint32_t>(runs.size() / 2)};
  AStream.WriteBuffer(&header, sizeof header);
  // No runs means either that PixelRuns gave up or that the bitmap has no pixels. In the second
  // case count is 0 and the header stands alone.
  if (runs.empty())
    AStream.WriteBuffer(ABitmap.GetBits(), static_cast<int64_t>(count * sizeof(TColor32)));
  else
    AStream.WriteBuffer(runs.data(), static_cast<int64_t>(runs.size() * sizeof(uint32_t)));
}

// Adds in 64 bits, so that large lengths from a damaged file cannot wrap round to the expected
// pixel count.
uint64_t RunsLength(const std::vector<uint32_t>& ARuns) {
  uint64_t length = 0;
  for (size_t i = 0; i < ARuns.size(); i += 2) length += ARuns[i];
  return length;
}

void FillFromRuns(TCustomBitmap32& ABitmap, const std::vector<uint32_t>& ARuns) {
  TColor32* pixels = ABitmap.GetBits();
  // Writes without bounds checks, so the lengths must already add up to the bitmap's pixel count.
  // In the loop header the pointer moves on by the current run's length before i goes to the next
  // pair; the other way round it would use the wrong length.
  for (size_t i = 0; i < ARuns.size(); pixels += ARuns[i], i += 2)
    FillLongword(pixels, static_cast<int32_t>(ARuns[i]), ARuns[i + 1]);
}

// False when the stored bitmap is cut short or its runs do not cover it.
bool ReadCachedBitmap(TStream& AStream, TCustomBitmap32& ABitmap) {
  TCachedBitmapHeader header;
  AStream.ReadBuffer(&header, sizeof header);
  // Multiplied in 64 bits: 70000 by 70000 pixels is 4.9 billion, more than 32 bits can hold.
  const uint64_t count = uint64_t{header.Width} * header.Height;
  const uint64_t bytes = header.Runs ? uint64_t{header.Runs} * 2 * sizeof(uint32_t) : count * sizeof(TColor32);
  // The sizes come from the file, so they are checked before anything is allocated from them. The
  // data must fit in what is left of the stream, which also bounds the vector of runs below.
  if (header.Width > INT32_MAX || header.Height > INT32_MAX ||
      bytes > static_cast<uint64_t>(AStream.GetSize() - AStream.GetPosition()))
    return false;
  std::vector<uint32_t> runs(size_t{header.Runs} * 2);
  if (header.Runs) {
    AStream.ReadBuffer(runs.data(), static_cast<int64_t>(bytes));
    // The runs must cover the bitmap exactly: a longer total would write past its end, a shorter
    // one would leave pixels unset.
    if (RunsLength(runs) != count) return false;
  }
  // The caller's bitmap is touched only from here on, so each false returned above leaves it
  // unchanged.
  const TNotifiedUpdate update(ABitmap);
  ABitmap.SetSize(static_cast<int32_t>(header.Width), static_cast<int32_t>(header.Height));
  if (header.Runs)
    FillFromRuns(ABitmap, runs);
  else
    AStream.ReadBuffer(ABitmap.GetBits(), static_cast<int64_t>(bytes));
  return true;
}

}  // namespace

int32_t TPdfResourceManager::AddImageResource(TPdfStream* APdfImageObj) {
  // The cache finds images by object number, so a stream without one cannot be registered and
  // gives -1.
  if (!IsIndirect(APdfImageObj)) return -1;
  if (TPdfResourceObject* found = FImageResources.GetResourceObject(APdfImageObj)) return found->GetResourceID();
  return Register(FImageResources, std::make_unique<TPdfImageResource>(), APdfImageObj)->GetResourceID();
}

TPdfImageResource* TPdfResourceManager::FindImageEntry(TPdfStream* APdfImageObj) const {
  if (!IsIndirect(APdfImageObj)) return nullptr;
  return static_cast<TPdfImageResource*>(FImageResources.GetResourceObject(APdfImageObj));
}

// Stores the pixels at the end of the cache file and notes their position in the image's entry,
// which is created if the image was not registered yet. False means only that nothing was cached.
bool TPdfResourceManager::AddDecodedImage(TPdfStream* APdfImageObj, const TCustomBitmap32& ABitmap) {
  if (!CreateImageResStream()) return false;
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  TPdfImageResource* entry = FindImageEntry(APdfImageObj);
  if (!entry) {
    if (AddImageResource(APdfImageObj) == -1) return false;
    entry = FindImageEntry(APdfImageObj);
  }
  try {
    // Always appends. An image stored a second time leaves its older data in the file, and the
    // entry moves to the newer copy.
    const int64_t position = FImageResStream->Seek(0, TSeekOrigin::soEnd);
    WriteCachedBitmap(*FImageResStream, ABitmap);
    // Set only after the whole bitmap is written. If the write throws, the entry keeps its
    // previous position and never points at a partial bitmap.
    entry->SetStreamPos(position);
  } catch (const EStreamError&) {
    return false;  // a full disk: the renderer decodes the image again
  }
  return true;
}

bool TPdfResourceManager::GetDecodedImage(TPdfStream* APdfImageObj, TCustomBitmap32& ABitmap) {
  if (!CreateImageResStream()) return false;
  // The stream has a single position shared by all calls, so the lock must cover both setting it
  // and the read that follows.
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  TPdfImageResource* entry = FindImageEntry(APdfImageObj);
  // A position of -1 marks an image that is registered but has no stored pixels.
  if (!entry || entry->GetStreamPos() == -1) return false;
  try {
    FImageResStream->SetPosition(entry->GetStreamPos());
    return ReadCachedBitmap(*FImageResStream, ABitmap);
  } catch (const EStreamError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;  // a damaged file claiming a size beyond any bitmap: decoded again
  }
}

// The file is created exclusively in the document's own folder of the temporary file manager, so
// two documents open at the same time never share one.
bool TPdfResourceManager::CreateImageResStream() {
  // Opens the cache file on first use and returns true at once while it is open. Both image
  // methods call this first, and the recursive mutex lets it lock again if the caller already
  // holds it.
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  if (FImageResStream) return true;
  // The folder object survives CloseImageResStream, so a file opened after Clear goes into the
  // same folder.
  if (!FImageResFolder) {
    FImageResFolder = std::make_unique<TTempFileManager>();
    if (const UnicodeString folder = ProgramFolderName(); !folder.empty()) FImageResFolder->CreateSubpath(folder);
  }
  // An empty result means the name could not be created, for instance because it is taken. Then
  // ImageResources0.tmp to ImageResources100.tmp are tried in turn, and the cache stays off for
  // this call if all fail.
  UnicodeString file_name = FImageResFolder->CreateNamedTempFile(u"ImageResources.tmp");
  for (int i = 0; file_name.empty() && i <= kMaxNumberedCacheNames; ++i)
    file_name = FImageResFolder->CreateNamedTempFile(Format(u"ImageResources%d.tmp", {i}));
  if (file_name.empty()) return false;
  try {
    FImageResStream = std::make_unique<TFileStream>(file_name, TFileMode::fmOpenReadWrite);
    // Recorded only once the stream is open, so CloseImageResStream never deletes a file twice: if
    // opening fails, the handler below removes it at once.
    FImageResFileName = file_name;
  } catch (const EStreamError&) {
    FImageResFolder->DeleteTempFile(file_name);
  }
  return FImageResStream != nullptr;
}

// Empty while no cache file is open. It returns a copy made under the lock.
UnicodeString TPdfResourceManager::GetImageResFileName() const {
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  return FImageResFileName;
}

void TPdfResourceManager::CloseImageResStream() {
  std::lock_guard<std::recursive_mutex> guard(FCriticalSection);
  // The stream is closed before its file is deleted, because Windows normally refuses to delete a
  // file that is still open.
  FImageResStream.reset();
  if (FImageResFolder && !FImageResFileName.empty()) FImageResFolder->DeleteTempFile(FImageResFileName);
  FImageResFileName.clear();
}

// Inline images

int32_t TPdfResourceManager::GetInlineImageResourceHashKey(TPdfStream* AStream) const {
  // The mask picks a bucket from the low bits of the decoded size, which equals a remainder only
  // for a power of two: with 16 buckets, a size of 35 would give 35 & 15 = 3.
  return static_cast<int32_t>(AStream->GetDecodedStream()->GetSize() & (InlineImageBucketCount - 1));
}

// Streams with equal decoded bytes have equal sizes and so fall in the same bucket; searching that
// one is enough. Returns -1 when there is no match.
int32_t TPdfResourceManager::HasInlineImageResource(TPdfStream* APdfImageObj) const {
  const auto& bucket = FInlineImageResourceHashTable[static_cast<size_t>(GetInlineImageResourceHashKey(APdfImageObj))];
  if (!bucket) return -1;
  for (const auto& entry : *bucket)
    if (EqualStreams(*entry->PdfImageStream->GetDecodedStream(), *APdfImageObj->GetDecodedStream()))
      return entry->ResourceID;
  return -1;
}

int32_t TPdfResourceManager::AddInlineImageResource(TPdfStream* APdfImageObj, const TCustomBitmap32& ABitmap) {
  if (const int32_t existing = HasInlineImageResource(APdfImageObj); existing != -1) return existing;
  auto entry = std::make_unique<TPdfInlineImageResource>();
  entry->ResourceID = GetNewResourceID();
  // The entry keeps its own clone for later comparisons, so the caller may free the stream. Clone
  // returns the base type, which is why the pointer is released and cast.
  entry->PdfImageStream.reset(static_cast<TPdfStream*>(APdfImageObj->Clone().release()));
  entry->Bitmap = std::make_unique<TBitmap32>();
  entry->Bitmap->Assign(ABitmap);
  auto& bucket = FInlineImageResourceHashTable[static_cast<size_t>(GetInlineImageResourceHashKey(APdfImageObj))];
  if (!bucket) bucket = std::make_unique<TInlineImageBucket>();
  // The map gets a plain pointer for lookup by ID, while the bucket owns the entry. This must come
  // before the move below, which leaves the local pointer empty.
  FInlineImageResources[entry->ResourceID] = entry.get();
  bucket->push_back(std::move(entry));
  return bucket->back()->ResourceID;
}

// Copies the stored pixels into the caller's bitmap, which is left alone when the ID is unknown.
bool TPdfResourceManager::GetInlineImageBitmap(int32_t AResourceID, TCustomBitmap32& ABitmap) const {
  const auto found = FInlineImageResources.find(AResourceID);
  if (found == FInlineImageResources.end()) return false;
  ABitmap.Assign(*found->second->Bitmap);
  return true;
}

void TPdfResourceManager::ClearInlineImages() {
  // The map only points at entries that the buckets own, so it is emptied before they are
  // destroyed.
  FInlineImageResources.clear();
  for (auto& bucket : FInlineImageResourceHashTable) bucket.reset();
}

}  // namespace vl
