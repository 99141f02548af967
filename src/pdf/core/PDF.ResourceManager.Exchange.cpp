// Images, shading patterns and shadings handed to another document through its first page, and taken
// back. A copy is rebuilt from the keys its kind needs, each checked for its type and shape, so that it
// never refers back into the document it came from.
#include <algorithm>

#include "PDF.Collections.h"
#include "PDF.ColorServices.h"
#include "PDF.Document.h"
#include "PDF.ObjectManager.h"
#include "PDF.Objects.h"
#include "PDF.Page.h"
#include "PDF.PageTree.h"
#include "PDF.ResourceDictionary.h"
#include "PDF.ResourceManager.h"
#include "PDF.ResourceShapes.h"
#include "PDF.Stream.h"

namespace vl {
namespace {

// A new array of the elements that read as the kind, in order; nothing for a missing array.
template <class TAccept>
std::unique_ptr<TPdfArray> CopyElements(TPdfBaseObject* AArray, TAccept AAccept) {
  // Resolving before the type test lets a direct array and a reference to one be handled alike;
  // anything that is not an array counts as missing.
  TPdfArray* source = ArrayOf(Resolved(AArray));
  if (!source) return nullptr;
  auto copy = std::make_unique<TPdfArray>();
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    TPdfBaseObject* element = Resolved(source->GetItem(i));
    // A rejected element is dropped without leaving a gap, so the copy can be shorter than the
    // source: [0 /X 1] copied as numbers becomes [0 1]. The clone is made from the resolved
    // element, so a number held through a reference is stored directly in the new array.
    if (element && AAccept(element)) copy->Add(element->Clone());
  }
  return copy;
}

std::unique_ptr<TPdfArray> CopyNumberArray(TPdfBaseObject* AArray) {
  return CopyElements(AArray, [](TPdfBaseObject* e) { return NumberOf(e) != nullptr; });
}
// Stricter than the number copy: a real is dropped too, so [10 0.5 20] becomes [10 20]. It serves
// colour key masks, whose entries are integer sample values.
std::unique_ptr<TPdfArray> CopyIntegerArray(TPdfBaseObject* AArray) {
  return CopyElements(AArray, [](TPdfBaseObject* e) { return NumberOf(e) && NumberOf(e)->GetIsInteger(); });
}
std::unique_ptr<TPdfArray> CopyNameArray(TPdfBaseObject* AArray) {
  return CopyElements(AArray, [](TPdfBaseObject* e) { return NameObjectOf(e) != nullptr; });
}
// CopyElements calls the test with non-null elements only, so the lambda may dereference its
// argument without checking it.
std::unique_ptr<TPdfArray> CopyBoolArray(TPdfBaseObject* AArray) {
  return CopyElements(AArray, [](TPdfBaseObject* e) { return e->GetObjectType() == TPdfObjectType::otBoolean; });
}

// The count of an array, or -1 for anything else. The -1 keeps "not an array" apart from an empty
// array, which gives 0, and makes a comparison with an expected count such as 3 or 6 fail for
// both.
int32_t ArrayCount(TPdfBaseObject* AObject) {
  TPdfArray* array = ArrayOf(Resolved(AObject));
  return array ? array->GetCount() : -1;
}

// Stores the number-array copy of the source's entry, when it has one with the given count (any count for 0).
void PutNumbers(TPdfDictionary& ATarget, TPdfDictionary* ASource, std::u16string_view AKey, int32_t ACount = 0) {
  TPdfBaseObject* entry = ASource->LookupAndResolve(AKey);
  // The count is taken from the source array, before elements are filtered. An entry with another
  // count is skipped quietly and the key is left out of the target: a BlackPoint of two numbers,
  // asked for with ACount 3, is not written.
  if (!entry || (ACount && ArrayCount(entry) != ACount)) return;
  if (auto copy = CopyNumberArray(entry)) ATarget.Add(AKey, std::move(copy));
}

void PutName(TPdfDictionary& ATarget, std::u16string_view AKey, const UnicodeString& AName) {
  ATarget.Add(AKey, std::make_unique<TPdfName>(AName));
}

// Predictor 1, the default, means no prediction, and the other three values matter only to a
// predictor, so in that case nothing is returned. Otherwise all four are written out with defaults
// filled in: Predictor 15 with Columns 4 gives Colors 1 and BitsPerComponent 8 as well.
std::unique_ptr<TPdfDictionary> FlateParameters(TPdfDictionary* ASource) {
  if (ASource->LookupIntegerDef(u"Predictor", 1) <= 1) return nullptr;
  auto parms = std::make_unique<TPdfDictionary>();
  parms->AddInteger(u"Predictor", ASource->LookupIntegerDef(u"Predictor", 1));
  parms->AddInteger(u"Colors", ASource->LookupIntegerDef(u"Colors", 1));
  parms->AddInteger(u"BitsPerComponent", ASource->LookupIntegerDef(u"BitsPerComponent", 8));
  parms->AddInteger(u"Columns", ASource->LookupIntegerDef(u"Columns", 1));
  return parms;
}

// LZW data takes the same predictor entries as Flate data, plus EarlyChange. That one defaults to
// 1, so it is written only when the source says 0, and the dictionary is created here if no
// predictor has already called for it.
std::unique_ptr<TPdfDictionary> LzwParameters(TPdfDictionary* ASource) {
  std::unique_ptr<TPdfDictionary> parms = FlateParameters(ASource);
  int32_t early_change = 1;
  if (ASource->LookupInteger(u"EarlyChange", early_change) && early_change == 0) {
    if (!parms) parms = std::make_unique<TPdfDictionary>();
    parms->AddInteger(u"EarlyChange", 0);
  }
  return parms;
}

// Writes the defaults out explicitly, so the result is never empty: a source holding just K -1
// also gets Columns 1728, Rows 0 and EndOfBlock true. DamagedRowsBeforeError is the exception and
// appears only when it is not 0.
std::unique_ptr<TPdfDictionary> CcittParameters(TPdfDictionary* ASource) {
  auto parms = std::make_unique<TPdfDictionary>();
  parms->AddInteger(u"K", ASource->LookupIntegerDef(u"K", 0));
  parms->AddBoolean(u"EndOfLine", ASource->LookupBooleanDef(u"EndOfLine", false));
  parms->AddBoolean(u"EncodedByteAlign", ASource->LookupBooleanDef(u"EncodedByteAlign", false));
  parms->AddInteger(u"Columns", ASource->LookupIntegerDef(u"Columns", 1728));
  parms->AddInteger(u"Rows", ASource->LookupIntegerDef(u"Rows", 0));
  parms->AddBoolean(u"EndOfBlock", ASource->LookupBooleanDef(u"EndOfBlock", true));
  parms->AddBoolean(u"BlackIs1", ASource->LookupBooleanDef(u"BlackIs1", false));
  if (const int32_t damaged = ASource->LookupIntegerDef(u"DamagedRowsBeforeError", 0))
    parms->AddInteger(u"DamagedRowsBeforeError", damaged);
  return parms;
}

// Only direct numbers, names and Booleans are kept: a reference would lead back into the source.
std::unique_ptr<TPdfDictionary> DctParameters(TPdfDictionary* ASource) {
  auto parms = std::make_unique<TPdfDictionary>();
  for (const auto& [key, value] : ASource->GetDictionary()) {
    const TPdfObjectType type = value->GetObjectType();
    if (type == TPdfObjectType::otNumber || type == TPdfObjectType::otName || type == TPdfObjectType::otBoolean)
      parms->Add(key, value->Clone());
  }
  // An empty result is turned into nothing, so that the caller does not count this filter as one
  // with parameters. The move is needed because the conditional expression would otherwise have to
  // copy a unique_ptr.
  return parms->GetCount() ? std::move(parms) : nullptr;
}

// Filter may be a single name or an array of names, and both come back as a list in decoding
// order. A missing filter, or one of another type, gives an empty list, which CopyFilters takes as
// unfiltered data.
std::vector<UnicodeString> CopiedFilterNames(TPdfDictionary* ASource) {
  TPdfBaseObject* filter = ASource->LookupAndResolve(u"Filter");
  if (TPdfName* name = NameObjectOf(filter)) return {name->GetName()};
  std::vector<UnicodeString> names;
  if (TPdfArray* array = ArrayOf(filter))
    for (int32_t i = 0; i < array->GetCount(); ++i) {
      TPdfName* name = NameObjectOf(Resolved(array->GetItem(i)));
      // An element that is not a name still takes up a slot. Skipping it would shift the later
      // filters against their entries in DecodeParms, which are matched by position.
      names.push_back(name ? name->GetName() : UnicodeString(u"???"));
    }
  return names;
}

// Returns one slot for each filter, null where the source has no dictionary for it. A lone
// dictionary belongs to the first filter, surplus array entries are ignored, and the pointers stay
// owned by the source document.
std::vector<TPdfDictionary*> SourceParameters(TPdfDictionary* ASource, size_t AFilterCount) {
  std::vector<TPdfDictionary*> parms(AFilterCount, nullptr);
  TPdfBaseObject* entry = ASource->LookupAndResolve(u"DecodeParms");
  if (TPdfDictionary* single = AsDictionary(entry)) {
    if (AFilterCount) parms[0] = single;
  } else if (TPdfArray* array = ArrayOf(entry)) {
    for (int32_t i = 0; i < array->GetCount() && static_cast<size_t>(i) < AFilterCount; ++i)
      parms[static_cast<size_t>(i)] = AsDictionary(Resolved(array->GetItem(i)));
  }
  return parms;
}

// A new stream with the source's data, filters and rebuilt decode parameters; no other entry.
std::unique_ptr<TPdfStream> CopyStream(TPdfStream* ASource, TPdfObjectManager* AManager);

// Rebuilds the parameters of one filter from the keys that filter understands. A filter not listed
// here gets none, even if the source had some, and a null result means that no dictionary is
// needed.
std::unique_ptr<TPdfDictionary> RebuiltParameters(const UnicodeString& AFilter, TPdfDictionary* ASource,
                                                  TPdfObjectManager* AManager) {
  if (!ASource) return nullptr;
  if (AFilter == u"FlateDecode") return FlateParameters(ASource);
  if (AFilter == u"LZWDecode") return ASource->GetCount() ? LzwParameters(ASource) : nullptr;
  // The test for an empty dictionary matters here, because CcittParameters would turn it into a
  // full set of written-out defaults.
  if (AFilter == u"CCITTFaxDecode") return ASource->GetCount() ? CcittParameters(ASource) : nullptr;
  if (AFilter == u"DCTDecode") return DctParameters(ASource);
  if (AFilter == u"JBIG2Decode") {
    TPdfStream* globals = StreamOf(ASource->LookupAndResolve(u"JBIG2Globals"));
    if (!globals) return nullptr;
    auto parms = std::make_unique<TPdfDictionary>();
    // The globals are a stream of their own and must be an indirect object, so they are copied and
    // added to the target document first. The release hands the new stream over to the manager,
    // and the parameters keep just the reference.
    parms->Add(u"JBIG2Globals", AManager->AddObjectRef(CopyStream(globals, AManager).release()));
    return parms;
  }
  return nullptr;
}

// Writes Filter and, when at least one filter needs it, DecodeParms. One filter is written in the
// short form, a plain name with a plain dictionary; several are written as two arrays of equal
// length. AManager is needed because JBIG2 globals become an object in the target.
void CopyFilters(TPdfStream* ASource, TPdfDictionary& ATarget, TPdfObjectManager* AManager) {
  const std::vector<UnicodeString> names = CopiedFilterNames(ASource->GetDictionary());
  if (names.empty()) return;
  if (names.size() == 1) {
    PutName(ATarget, u"Filter", names[0]);
  } else {
    auto filters = std::make_unique<TPdfArray>();
    for (const UnicodeString& name : names) filters->AddName(name);
    ATarget.Add(u"Filter", std::move(filters));
  }
  const std::vector<TPdfDictionary*> sources = SourceParameters(ASource->GetDictionary(), names.size());
  std::vector<std::unique_ptr<TPdfDictionary>> rebuilt;
  bool any = false;
  for (size_t i = 0; i < names.size(); ++i) {
    rebuilt.push_back(RebuiltParameters(names[i], sources[i], AManager));
    any = any || rebuilt.back();
  }
  // With no parameters at all the key is left out, which means the same as a list of nulls.
  if (!any) return;
  if (names.size() == 1) {
    ATarget.Add(u"DecodeParms", std::move(rebuilt[0]));
    return;
  }
  auto parms = std::make_unique<TPdfArray>();
  for (auto& entry : rebuilt) {
    // Nulls hold the place of filters without parameters. For ASCII85Decode followed by
    // FlateDecode with Predictor 12 the array is [null, dictionary]; without the null the
    // dictionary would be applied to the wrong filter.
    if (entry) parms->Add(std::move(entry));
    else parms->Add(std::make_unique<TPdfNull>());
  }
  ATarget.Add(u"DecodeParms", std::move(parms));
}

// When the source has encoded bytes they are taken over as they are, which is why the filters and
// parameters must describe them exactly. Otherwise the decoded bytes are copied, marked as decoded
// and encoded by the copy itself; the filter entries are put in place before that call. Callers
// add the keys of their own kind afterwards.
std::unique_ptr<TPdfStream> CopyStream(TPdfStream* ASource, TPdfObjectManager* AManager) {
  auto copy = std::make_unique<TPdfStream>();
  CopyFilters(ASource, *copy->GetDictionary(), AManager);
  if (ASource->GetLength() > 0) {
    copy->GetPdfStream()->Data() = ASource->GetPdfStream()->Data();
  } else {
    copy->GetDecodedStream()->Data() = ASource->GetDecodedStream()->Data();
    copy->SetDecoded();
    copy->EncodeStream();
  }
  return copy;
}

// The source's entry when it is a function the colour services can use; their exceptions pass through.
bool IsUsableTintTransform(TPdfBaseObject* ATint) {
  // The parsed function is just a probe and is destroyed on return. Parsing must give an object
  // and that object must report itself as usable; what goes into the target is copied separately,
  // from the source object.
  std::unique_ptr<TPdfCustomFunction> function = ParseFunction(ATint);
  return function && function->FIsOK;
}

// Decides whether a space can stand behind a Separation or DeviceN space. An empty family means
// the space was not recognised, and the special families are refused because an alternate has to
// be a device or CIE-based space.
bool IsAcceptedAlternate(TPdfBaseObject* ASpace) {
  const UnicodeString family = TPdfResourceManager::GetColorspaceFamily(ASpace);
  return !family.empty() && family != u"Pattern" && family != u"Indexed" && family != u"Separation" &&
         family != u"DeviceN";
}

// Declared ahead because copying a stitching function calls this dispatcher again for each of its
// parts.
std::unique_ptr<TPdfBaseObject> CopyPdfFunctionResource(TPdfBaseObject* ASource, TPdfObjectManager* AManager);

// All required entries are checked before CopyStream runs, so a function refused here adds nothing
// to the target document. The samples travel as stream data; the dictionary entries that describe
// them are put back one by one.
std::unique_ptr<TPdfBaseObject> CopySampledFunction(TPdfStream* ASource, TPdfObjectManager* AManager) {
  TPdfDictionary* source = ASource->GetDictionary();
  int32_t bits = 0;
  if (!ArrayOf(source->LookupAndResolve(u"Domain")) || !ArrayOf(source->LookupAndResolve(u"Range")) ||
      !ArrayOf(source->LookupAndResolve(u"Size")) || !source->LookupInteger(u"BitsPerSample", bits))
    return nullptr;
  std::unique_ptr<TPdfStream> copy = CopyStream(ASource, AManager);
  TPdfDictionary& target = *copy->GetDictionary();
  target.AddInteger(u"FunctionType", 0);
  for (const char16_t* key : {u"Domain", u"Range", u"Size"}) PutNumbers(target, source, key);
  target.AddInteger(u"BitsPerSample", bits);
  // Order defaults to 1 (linear interpolation), so it is written only when it differs, for example
  // 3 for cubic.
  if (const int32_t order = source->LookupIntegerDef(u"Order", 1); order != 1) target.AddInteger(u"Order", order);
  for (const char16_t* key : {u"Encode", u"Decode"}) PutNumbers(target, source, key);
  return copy;
}

std::unique_ptr<TPdfBaseObject> CopyExponentialFunction(TPdfDictionary* ASource) {
  double n = 0;
  if (!ArrayOf(ASource->LookupAndResolve(u"Domain")) || !ASource->LookupReal(u"N", n)) return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  copy->AddInteger(u"FunctionType", 2);
  // The parsed value of N serves only as a check that it reads as a number. Cloning the resolved
  // object instead of writing the double back keeps the exponent in the form the source had.
  copy->Add(u"N", ASource->LookupAndResolve(u"N")->Clone());
  for (const char16_t* key : {u"Domain", u"Range", u"C0", u"C1"}) PutNumbers(*copy, ASource, key);
  return copy;
}

// The parts are copied first, each through the dispatcher and each as an object of its own in the
// target; the new dictionary holds references to them. Functions, Domain, Bounds and Encode must
// all be arrays, while Range is optional.
std::unique_ptr<TPdfBaseObject> CopyStitchingFunction(TPdfDictionary* ASource, TPdfObjectManager* AManager) {
  TPdfArray* functions = ArrayOf(ASource->LookupAndResolve(u"Functions"));
  if (!functions || !ArrayOf(ASource->LookupAndResolve(u"Domain")) || !ArrayOf(ASource->LookupAndResolve(u"Bounds")) ||
      !ArrayOf(ASource->LookupAndResolve(u"Encode")))
    return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  copy->AddInteger(u"FunctionType", 3);
  auto copied = std::make_unique<TPdfArray>();
  // A function that cannot be copied is left out of the new array.
  for (int32_t i = 0; i < functions->GetCount(); ++i)
    if (auto function = CopyPdfFunctionResource(Resolved(functions->GetItem(i)), AManager))
      copied->Add(AManager->AddObjectRef(function.release()));
  copy->Add(u"Functions", std::move(copied));
  for (const char16_t* key : {u"Domain", u"Bounds", u"Encode", u"Range"}) PutNumbers(*copy, ASource, key);
  return copy;
}

// The program text is the stream data and goes over unread through CopyStream. Range is required
// here, unlike for the exponential and stitching kinds, because it tells how many results the
// program leaves.
std::unique_ptr<TPdfBaseObject> CopyPostScriptFunction(TPdfStream* ASource, TPdfObjectManager* AManager) {
  TPdfDictionary* source = ASource->GetDictionary();
  if (!ArrayOf(source->LookupAndResolve(u"Domain")) || !ArrayOf(source->LookupAndResolve(u"Range"))) return nullptr;
  std::unique_ptr<TPdfStream> copy = CopyStream(ASource, AManager);
  copy->GetDictionary()->AddInteger(u"FunctionType", 4);
  for (const char16_t* key : {u"Domain", u"Range"}) PutNumbers(*copy->GetDictionary(), source, key);
  return copy;
}

std::unique_ptr<TPdfBaseObject> CopyPdfFunctionResource(TPdfBaseObject* ASource, TPdfObjectManager* AManager) {
  TNestingGuard nesting;  // stitching functions may nest, and a damaged file may make them a cycle
  // The entries are read the same way from a plain dictionary and from a stream's dictionary.
  // Which of the two it is gets checked for each type below: 0 and 4 carry data and must be
  // streams, 2 and 3 must not be. A missing FunctionType reads as -1 and ends in the default case.
  TPdfDictionary* dictionary = StreamOrDictionary(ASource);
  if (!dictionary || nesting.TooDeep()) return nullptr;
  TPdfStream* stream = StreamOf(ASource);
  switch (dictionary->LookupIntegerDef(u"FunctionType", -1)) {
    case 0:
      return stream ? CopySampledFunction(stream, AManager) : nullptr;
    case 2:
      return stream ? nullptr : CopyExponentialFunction(dictionary);
    case 3:
      return stream ? nullptr : CopyStitchingFunction(dictionary, AManager);
    case 4:
      return stream ? CopyPostScriptFunction(stream, AManager) : nullptr;
    default:
      return nullptr;
  }
}

// Starts a colour space array with its family name in first place; the callers append the
// remaining elements in the order the family prescribes.
std::unique_ptr<TPdfArray> NewSpace(const UnicodeString& AFamily) {
  auto space = std::make_unique<TPdfArray>();
  space->AddName(AFamily);
  return space;
}

// Handles both Lab and CalRGB, whose arrays hold the family name and one parameter dictionary. A
// WhitePoint of three entries is required, and without it there is no copy.
std::unique_ptr<TPdfArray> CopyCieBased(TPdfArray* ASource, TPdfObjectManager* AManager, bool AIsLab) {
  TPdfDictionary* source = ASource->GetCount() == 2 ? AsDictionary(Resolved(ASource->GetItem(1))) : nullptr;
  if (!source || ArrayCount(source->LookupAndResolve(u"WhitePoint")) != 3) return nullptr;
  auto parameters = std::make_unique<TPdfDictionary>();
  PutNumbers(*parameters, source, u"WhitePoint");
  // Optional entries with the wrong count are left out without failing the copy: a CalRGB space
  // whose Matrix has 8 entries is still copied, just without a Matrix.
  PutNumbers(*parameters, source, u"BlackPoint", 3);
  if (AIsLab) {
    PutNumbers(*parameters, source, u"Range", 4);
  } else {
    PutNumbers(*parameters, source, u"Gamma", 3);
    PutNumbers(*parameters, source, u"Matrix", 9);
  }
  auto space = NewSpace(AIsLab ? u"Lab" : u"CalRGB");
  space->Add(AManager->AddObjectRef(parameters.release()));
  return space;
}

}  // namespace

// Hands a finished copy to the manager, which owns it from then on, and returns a reference to it.
// A null copy passes through as null, so callers can nest the copying call and test one result.
// With a list given, the new object's numbers are recorded there; a null list means the object is
// not remembered as an import.
std::unique_ptr<TPdfReference> TPdfResourceManager::RegisterCopy(TPdfObjectManager* AManager,
                                                                 std::unique_ptr<TPdfBaseObject> ACopy,
                                                                 TObjectNumbers* AImported) {
  if (!ACopy) return nullptr;
  std::unique_ptr<TPdfReference> reference = AManager->AddObjectRef(ACopy.release());
  if (reference && AImported) {
    const std::pair<int32_t, int32_t> numbers{reference->GetObjectID(), reference->GetGenerationID()};
    // The search keeps each pair of object and generation number in the list once.
    if (std::find(AImported->begin(), AImported->end(), numbers) == AImported->end()) AImported->push_back(numbers);
  }
  return reference;
}

// Gives a colour space in the form other objects store it: a name directly, any other space as a
// reference. On import an equivalent found by FindColorSpace is used before a new copy is made. On
// export that search and the import list are both skipped, because AManager then belongs to
// another document and object numbers from this one would mean nothing there.
std::unique_ptr<TPdfBaseObject> TPdfResourceManager::CopyColorSpaceIndirect(TPdfBaseObject* AObject,
                                                                           TPdfObjectManager* AManager, bool AImport) {
  TPdfBaseObject* space = Resolved(AObject);
  if (!space) return nullptr;
  if (NameObjectOf(space)) return space->Clone();
  if (AImport)
    if (std::unique_ptr<TPdfReference> found = FindColorSpace(space)) return found;
  return RegisterCopy(AManager, CopyColorSpaceResource(space, AManager, AImport),
                      AImport ? &FImportedColorSpaces : nullptr);
}

std::unique_ptr<TPdfBaseObject> TPdfResourceManager::CopyColorSpaceResource(TPdfBaseObject* AObject,
                                                                           TPdfObjectManager* AManager, bool AImport) {
  // Indexed, Separation and DeviceN spaces come back here for their base or alternate space, so
  // the guard stops a space that contains itself.
  TNestingGuard nesting;
  TPdfBaseObject* space = Resolved(AObject);
  if (!space || nesting.TooDeep()) return nullptr;
  if (NameObjectOf(space)) return space->Clone();
  TPdfArray* array = ArrayOf(space);
  if (!array || array->GetCount() == 0 || !NameObjectOf(Resolved(array->GetItem(0)))) return nullptr;
  const UnicodeString family = NameAt(array, 0);
  if (family == u"ICCBased") return CopyIccBased(array, AManager);
  if (family == u"Indexed") return CopyIndexed(array, AManager, AImport);
  if (family == u"Separation") return CopySeparation(array, AManager, AImport);
  if (family == u"DeviceN") return CopyDeviceN(array, AManager, AImport);
  if (family == u"Lab" || family == u"CalRGB") return CopyCieBased(array, AManager, family == u"Lab");
  // Any other array family, CalGray for instance, yields nothing; an image or shading that uses
  // such a space is then not copied either.
  return nullptr;
}

// The profile stream must carry an integer N, the number of colour components, because a reader
// cannot use the space without it. CopyStream brings over data and filters only, so N, Range,
// Alternate and Metadata are put back by hand.
std::unique_ptr<TPdfArray> TPdfResourceManager::CopyIccBased(TPdfArray* ASource, TPdfObjectManager* AManager) {
  TPdfStream* profile = ASource->GetCount() == 2 ? StreamOf(Resolved(ASource->GetItem(1))) : nullptr;
  int32_t components = 0;
  if (!profile || !profile->GetDictionary()->LookupInteger(u"N", components)) return nullptr;
  TPdfDictionary* source = profile->GetDictionary();
  TPdfBaseObject* alternate = source->LookupAndResolve(u"Alternate");
  if (alternate && GetColorspaceFamily(alternate) == u"Pattern") return nullptr;
  std::unique_ptr<TPdfStream> copy = CopyStream(profile, AManager);
  TPdfDictionary& target = *copy->GetDictionary();
  target.AddInteger(u"N", components);
  PutNumbers(target, source, u"Range");
  // An alternate is kept only when it is a plain name. An array could hold references into the
  // source document, and the entry is optional, so it is left out in that case.
  if (NameObjectOf(alternate)) target.Add(u"Alternate", alternate->Clone());
  if (TPdfStream* metadata = StreamOf(source->LookupAndResolve(u"Metadata"))) {
    std::unique_ptr<TPdfStream> metadata_copy = CopyStream(metadata, AManager);
    // CopyStream drops these two names, which mark the stream as metadata and give its format, so
    // they are restored if the source had them.
    for (const char16_t* key : {u"Type", u"Subtype"})
      if (TPdfName* name = NameObjectOf(metadata->GetDictionary()->LookupAndResolve(key)))
        metadata_copy->GetDictionary()->Add(key, name->Clone());
    target.Add(u"Metadata", AManager->AddObjectRef(metadata_copy.release()));
  }
  auto space = NewSpace(u"ICCBased");
  space->Add(AManager->AddObjectRef(copy.release()));
  return space;
}

std::unique_ptr<TPdfArray> TPdfResourceManager::CopyIndexed(TPdfArray* ASource, TPdfObjectManager* AManager,
                                                            bool AImport) {
  if (ASource->GetCount() != 4) return nullptr;
  TPdfBaseObject* base = Resolved(ASource->GetItem(1));
  const UnicodeString base_family = GetColorspaceFamily(base);
  int32_t high = 0;
  TPdfNumber* high_value = NumberOf(Resolved(ASource->GetItem(2)));
  TPdfBaseObject* lookup = Resolved(ASource->GetItem(3));
  // The order of the tests matters: high is assigned inside the condition, after high_value is
  // known to exist and to be an integer. An index of 255 is accepted and 256 is refused, since a
  // sample has at most 8 bits. The lookup table may be a string or a stream.
  if (base_family.empty() || base_family == u"Pattern" || base_family == u"Indexed" || !high_value ||
      !high_value->GetIsInteger() || (high = high_value->GetAsInteger()) >= 256 || !lookup ||
      (lookup->GetObjectType() != TPdfObjectType::otString && !StreamOf(lookup)))
    return nullptr;
  std::unique_ptr<TPdfBaseObject> base_copy = CopyColorSpaceIndirect(base, AManager, AImport);
  if (!base_copy) return nullptr;
  auto space = NewSpace(u"Indexed");
  space->Add(std::move(base_copy));
  space->AddInteger(high);
  // A table held in a stream becomes an object of its own in the target, while a string is short
  // and self-contained and is cloned straight into the array.
  if (TPdfStream* table = StreamOf(lookup)) space->Add(AManager->AddObjectRef(CopyStream(table, AManager).release()));
  else space->Add(lookup->Clone());
  return space;
}

// Copies a tint function and returns a reference to it. With ALookAmongImports set, an earlier
// import is reused if FindFunction knows one, and a new copy is recorded for the next search;
// without it, neither happens.
std::unique_ptr<TPdfBaseObject> TPdfResourceManager::CopyTintTransform(TPdfBaseObject* ATint,
                                                                      TPdfObjectManager* AManager,
                                                                      bool ALookAmongImports) {
  if (ALookAmongImports)
    if (std::unique_ptr<TPdfReference> found = FindFunction(ATint)) return found;
  return RegisterCopy(AManager, CopyPdfFunctionResource(ATint, AManager),
                      ALookAmongImports ? &FImportedFunctions : nullptr);
}

// The array must have exactly the family name, the colorant, the alternate space and the tint
// function. DeviceN attributes call this as well, for each of their colorants.
std::unique_ptr<TPdfArray> TPdfResourceManager::CopySeparation(TPdfArray* ASource, TPdfObjectManager* AManager,
                                                               bool AImport) {
  if (ASource->GetCount() != 4) return nullptr;
  TPdfName* colorant = NameObjectOf(Resolved(ASource->GetItem(1)));
  TPdfBaseObject* alternate = Resolved(ASource->GetItem(2));
  TPdfBaseObject* tint = Resolved(ASource->GetItem(3));
  if (!colorant || !IsAcceptedAlternate(alternate) || !tint || !IsUsableTintTransform(tint)) return nullptr;
  std::unique_ptr<TPdfBaseObject> alternate_copy = CopyColorSpaceIndirect(alternate, AManager, AImport);
  // The flag is a fixed false, so a Separation always gets its own copy of the tint function, even
  // on import, whereas the alternate space follows AImport.
  std::unique_ptr<TPdfBaseObject> tint_copy = CopyTintTransform(tint, AManager, false);
  if (!alternate_copy || !tint_copy) return nullptr;
  auto space = NewSpace(u"Separation");
  space->Add(colorant->Clone());
  space->Add(std::move(alternate_copy));
  space->Add(std::move(tint_copy));
  return space;
}

std::unique_ptr<TPdfArray> TPdfResourceManager::CopyDeviceN(TPdfArray* ASource, TPdfObjectManager* AManager,
                                                            bool AImport) {
  const int32_t count = ASource->GetCount();
  if (count != 4 && count != 5) return nullptr;
  TPdfArray* names = ArrayOf(Resolved(ASource->GetItem(1)));
  TPdfBaseObject* alternate = Resolved(ASource->GetItem(2));
  TPdfBaseObject* tint = Resolved(ASource->GetItem(3));
  // The fifth element is optional. If it is present but not a dictionary it counts as absent, and
  // the space is written with four elements.
  TPdfDictionary* attributes = count == 5 ? AsDictionary(Resolved(ASource->GetItem(4))) : nullptr;
  if (!names || !IsAcceptedAlternate(alternate) || !tint || !IsUsableTintTransform(tint)) return nullptr;
  auto name_copy = std::make_unique<TPdfArray>();
  for (int32_t i = 0; i < names->GetCount(); ++i) {
    TPdfName* name = NameObjectOf(Resolved(names->GetItem(i)));
    // The number of names sets the number of inputs to the tint function, so an unreadable name is
    // replaced and not dropped. Three names with a damaged second one become, for example, Cyan,
    // None, Black; None is the standard name for a component that marks nothing.
    name_copy->AddName(name ? name->GetName() : UnicodeString(u"None"));
  }
  std::unique_ptr<TPdfBaseObject> alternate_copy = CopyColorSpaceIndirect(alternate, AManager, AImport);
  std::unique_ptr<TPdfBaseObject> tint_copy = CopyTintTransform(tint, AManager, AImport);
  std::unique_ptr<TPdfReference> attributes_copy =
      attributes ? CopyDeviceNAttributes(attributes, AManager, AImport) : nullptr;
  // Attributes that were present but could not be copied fail the whole space, unlike attributes
  // that were never there.
  if (!alternate_copy || !tint_copy || (attributes && !attributes_copy)) return nullptr;
  auto space = NewSpace(u"DeviceN");
  space->Add(std::move(name_copy));
  space->Add(std::move(alternate_copy));
  space->Add(std::move(tint_copy));
  if (attributes_copy) space->Add(std::move(attributes_copy));
  return space;
}

// Returns a reference to the new attributes, or null when Subtype is neither DeviceN nor NChannel.
// A missing Subtype counts as DeviceN and is written out. Colorants and Process are optional, and
// one that cannot be rebuilt is left out while the rest is kept.
std::unique_ptr<TPdfReference> TPdfResourceManager::CopyDeviceNAttributes(TPdfDictionary* ASource,
                                                                          TPdfObjectManager* AManager, bool AImport) {
  const UnicodeString subtype = ASource->LookupNameDef(u"Subtype", u"DeviceN");
  if (subtype != u"DeviceN" && subtype != u"NChannel") return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  PutName(*copy, u"Subtype", subtype);
  if (TPdfDictionary* colorants = AsDictionary(ASource->LookupAndResolve(u"Colorants"))) {
    auto colorants_copy = std::make_unique<TPdfDictionary>();
    // Colorants are taken all or none: the first entry that is not a copyable four-element
    // Separation ends the loop, and the dictionary is then not written, not even with the entries
    // that succeeded.
    bool complete = true;
    for (const auto& [key, value] : colorants->GetDictionary()) {
      TPdfArray* separation = ArrayOf(Resolved(value.get()));
      std::unique_ptr<TPdfArray> separation_copy =
          separation && separation->GetCount() == 4 && NameAt(separation, 0) == u"Separation"
              ? CopySeparation(separation, AManager, AImport)
              : nullptr;
      if (!separation_copy) {
        complete = false;
        break;
      }
      colorants_copy->Add(key, AManager->AddObjectRef(separation_copy.release()));
    }
    if (complete && colorants_copy->GetCount() > 0)
      copy->Add(u"Colorants", AManager->AddObjectRef(colorants_copy.release()));
  }
  if (TPdfDictionary* process = AsDictionary(ASource->LookupAndResolve(u"Process"))) {
    TPdfArray* components = ArrayOf(process->LookupAndResolve(u"Components"));
    TPdfBaseObject* space = process->LookupAndResolve(u"ColorSpace");
    // The process space comes from one of three places: a name is cloned, an import first looks
    // for an equivalent space, and otherwise a new copy is registered. That copy is not recorded
    // among the imported colour spaces, since the list argument is null. Without both Components
    // and ColorSpace it stays empty and Process is omitted.
    std::unique_ptr<TPdfBaseObject> space_copy;
    if (components && space) {
      if (NameObjectOf(space)) space_copy = space->Clone();
      else if (AImport) space_copy = FindColorSpace(space);
      if (!space_copy) space_copy = RegisterCopy(AManager, CopyColorSpaceResource(space, AManager, AImport), nullptr);
    }
    if (space_copy) {
      auto process_copy = std::make_unique<TPdfDictionary>();
      process_copy->Add(u"ColorSpace", std::move(space_copy));
      process_copy->Add(u"Components", CopyNameArray(components));
      copy->Add(u"Process", AManager->AddObjectRef(process_copy.release()));
    }
  }
  return AManager->AddObjectRef(copy.release());
}

// Rebuilds an image together with all it depends on. The colour space and the masks are copied
// into the target first, then the stream data, and last the dictionary entries that refer to them.
// Width, Height and the Image subtype are required.
std::unique_ptr<TPdfStream> TPdfResourceManager::CopyImageResource(TPdfStream* ASource, TPdfObjectManager* AManager,
                                                                   bool AImport) {
  TNestingGuard nesting;  // masks are images too
  TPdfDictionary* source = ASource ? ASource->GetDictionary() : nullptr;
  int32_t width = 0, height = 0;
  if (!source || nesting.TooDeep() || source->LookupNameDef(u"Subtype", u"") != u"Image" ||
      !source->LookupInteger(u"Width", width) || !source->LookupInteger(u"Height", height))
    return nullptr;
  // Zero stands for an absent entry and is not written back, as with image data that defines its
  // own sample depth.
  const int32_t bits = source->LookupIntegerDef(u"BitsPerComponent", 0);
  std::unique_ptr<TPdfBaseObject> space;
  if (TPdfBaseObject* source_space = source->LookupAndResolve(u"ColorSpace")) {
    space = CopyColorSpaceIndirect(source_space, AManager, AImport);
    // A missing colour space is acceptable, as in a stencil mask, but one that is present and
    // cannot be copied fails the image, because the samples would have no meaning without it.
    if (!space) return nullptr;
  }
  // A mask is either an array of colour key ranges or another image. The array is stored as an
  // object of its own with its integers; the image goes through this same method and is not
  // recorded as an import. When it cannot be copied the result is null, and the parent image is
  // written without that mask.
  auto copy_mask = [&](const char16_t* AKey) -> std::unique_ptr<TPdfReference> {
    TPdfBaseObject* mask = source->LookupAndResolve(AKey);
    if (ArrayOf(mask)) return AManager->AddObjectRef(CopyIntegerArray(mask).release());
    if (StreamOf(mask)) return RegisterCopy(AManager, CopyImageResource(StreamOf(mask), AManager, AImport), nullptr);
    return nullptr;
  };
  std::unique_ptr<TPdfReference> smask = copy_mask(u"SMask"), mask = copy_mask(u"Mask");
  std::unique_ptr<TPdfStream> copy = CopyStream(ASource, AManager);
  TPdfDictionary& target = *copy->GetDictionary();
  PutName(target, u"Type", u"XObject");
  PutName(target, u"Subtype", u"Image");
  target.AddInteger(u"Width", width);
  target.AddInteger(u"Height", height);
  if (bits) target.AddInteger(u"BitsPerComponent", bits);
  PutNumbers(target, source, u"Decode");
  // Both flags default to false, so they are written only when true.
  for (const char16_t* key : {u"Interpolate", u"ImageMask"})
    if (source->LookupBooleanDef(key, false)) target.AddBoolean(key, true);
  if (const UnicodeString intent = source->LookupNameDef(u"Intent", u""); !intent.empty())
    PutName(target, u"Intent", intent);
  if (space) target.Add(u"ColorSpace", std::move(space));
  if (mask) target.Add(u"Mask", std::move(mask));
  if (smask) target.Add(u"SMask", std::move(smask));
  return copy;
}

std::unique_ptr<TPdfDictionary> TPdfResourceManager::CopyShadingResource(TPdfBaseObject* ASource,
                                                                         TPdfObjectManager* AManager, bool AImport) {
  TPdfDictionary* source = StreamOrDictionary(ASource);
  if (!source) return nullptr;
  const int32_t type = source->LookupIntegerDef(u"ShadingType", 0);
  // Mesh and function-based shadings are not copied; only the axial and radial kinds are.
  if ((type != 2 && type != 3) || !AsDictionary(ASource)) return nullptr;
  TPdfArray* coords = ArrayOf(source->LookupAndResolve(u"Coords"));
  TPdfBaseObject* function = source->LookupAndResolve(u"Function");
  TPdfBaseObject* source_space = source->LookupAndResolve(u"ColorSpace");
  // The coordinate count follows from the type: an axial shading has two points, hence 4 numbers,
  // and a radial one has two circles with centre and radius, hence 6. Function and ColorSpace are
  // required as well.
  if (!coords || coords->GetCount() != (type == 2 ? 4 : 6) || !function || !source_space) return nullptr;
  std::unique_ptr<TPdfBaseObject> space = CopyColorSpaceIndirect(source_space, AManager, AImport);
  // The function is copied only if the colour space was, so a null function_copy stands for either
  // failure and the single test below covers both.
  std::unique_ptr<TPdfReference> function_copy =
      space ? RegisterCopy(AManager, CopyPdfFunctionResource(function, AManager), nullptr) : nullptr;
  if (!function_copy) return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  copy->AddInteger(u"ShadingType", type);
  copy->Add(u"ColorSpace", std::move(space));
  PutNumbers(*copy, source, u"Background");
  TPdfRect box;
  if (source->LookupRect(u"BBox", box)) {
    // The box is written as four new numbers from the parsed rectangle, so nothing of the source
    // array, such as a reference inside it, is carried over.
    auto box_array = std::make_unique<TPdfArray>();
    for (double value : {box.Left, box.Top, box.Right, box.Bottom}) box_array->AddNumber(static_cast<float>(value));
    copy->Add(u"BBox", std::move(box_array));
  }
  if (source->LookupBooleanDef(u"AntiAlias", false)) copy->AddBoolean(u"AntiAlias", true);
  copy->Add(u"Coords", CopyNumberArray(coords));
  copy->Add(u"Function", std::move(function_copy));
  PutNumbers(*copy, source, u"Domain");
  // Extend is optional; for a missing array the copy is null and the key is left out, which means
  // no extension at either end.
  if (auto extend = CopyBoolArray(source->LookupAndResolve(u"Extend"))) copy->Add(u"Extend", std::move(extend));
  return copy;
}

std::unique_ptr<TPdfDictionary> TPdfResourceManager::CopyPatternResource(TPdfDictionary* ASource,
                                                                         TPdfObjectManager* AManager, bool AImport) {
  // Tiling patterns are not copied.
  if (!ASource || ASource->LookupIntegerDef(u"PatternType", 0) != 2) return nullptr;
  TPdfBaseObject* shading = ASource->LookupAndResolve(u"Shading");
  TPdfBaseObject* matrix = ASource->LookupAndResolve(u"Matrix");
  // The matrix may be missing, but if it is there it must have six entries; any other count
  // refuses the pattern. The shading is only checked for being a stream or dictionary here, and
  // its own copier decides on the type later.
  if (!StreamOrDictionary(shading) || (matrix && ArrayCount(matrix) != 6)) return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  PutName(*copy, u"Type", u"Pattern");
  copy->AddInteger(u"PatternType", 2);
  if (matrix) copy->Add(u"Matrix", CopyNumberArray(matrix));
  // Without a copyable shading the pattern is written without one.
  if (auto reference = RegisterCopy(AManager, CopyShadingResource(shading, AManager, AImport), nullptr))
    copy->Add(u"Shading", std::move(reference));
  return copy;
}

namespace {

// The first page is the meeting point for an exchange: exports are named in its resources and
// imports are looked up there. Null comes back for a missing document, one without pages, or a
// page without attributes or resources. The pointer stays owned by the document.
TPdfObjResourceDictionary* FirstPageResources(TPdfDocument* ADocument) {
  if (!ADocument || ADocument->GetPageCount() < 1) return nullptr;
  TPdfObjPageAttributes* page = ADocument->GetPages()->GetPageAttributes(0);
  return page ? page->GetResources() : nullptr;
}

// Registers the copy in the target document and names it in a category of its first page's resources.
UnicodeString NameInTarget(TPdfObjResourceDictionary& AResources, TPdfObjectManager& ATarget,
                           std::unique_ptr<TPdfBaseObject> ACopy,
                           UnicodeString (TPdfObjResourceDictionary::*AUniqueName)(),
                           TPdfDictionary* (TPdfObjResourceDictionary::*ACategory)()) {
  // A copy that failed ends here, before a name is drawn or the category dictionary is touched, so
  // the page's resources stay unchanged. The empty name is what the export methods return as
  // failure.
  if (!ACopy) return {};
  // The two member pointers pick the category, so images, patterns and shadings share this code.
  // The name is fetched before the copy is added under it.
  const UnicodeString name = (AResources.*AUniqueName)();
  (AResources.*ACategory)()->Add(name, ATarget.AddObjectRef(ACopy.release()));
  return name;
}

}  // namespace

// Copies an image, given by its object numbers in this document, into ADstPdfDoc and returns the
// resource name it got there. An empty string means that nothing was exported.
UnicodeString TPdfResourceManager::ExportImageResource(TPdfDocument* ADstPdfDoc, int32_t AObjectID,
                                                       int32_t AGenerationID) {
  TPdfObjResourceDictionary* resources = FirstPageResources(ADstPdfDoc);
  TPdfStream* image = FPdfObjectManager ? StreamOf(FPdfObjectManager->GetResolvedObjectByID(
                                                AObjectID, static_cast<uint16_t>(AGenerationID)))
                                        : nullptr;
  // An image with no encoded bytes is refused before anything is added to the target.
  if (!resources || !image || image->GetLength() == 0) return {};
  TPdfObjectManager* target = ADstPdfDoc->GetPdfObjectManager();
  // Import is off for all three exports: the copy goes to the other document's manager, so the
  // lists and searches of this one must not take part.
  return NameInTarget(*resources, *target, CopyImageResource(image, target, false),
                      &TPdfObjResourceDictionary::GetUniqueImageResourceName,
                      &TPdfObjResourceDictionary::CreateNewXObjectDict);
}

// Accepts the pattern itself or a reference to it. Tiling patterns give an empty name, since
// CopyPatternResource returns nothing for them.
UnicodeString TPdfResourceManager::ExportPatternResource(TPdfDocument* ADstPdfDoc, TPdfBaseObject* APatternObj) {
  TPdfObjResourceDictionary* resources = FirstPageResources(ADstPdfDoc);
  TPdfDictionary* pattern = AsDictionary(Resolved(APatternObj));
  if (!resources || !pattern) return {};
  TPdfObjectManager* target = ADstPdfDoc->GetPdfObjectManager();
  return NameInTarget(*resources, *target, CopyPatternResource(pattern, target, false),
                      &TPdfObjResourceDictionary::GetUniquePatternResourceName,
                      &TPdfObjResourceDictionary::CreateNewPatternDict);
}

// Works like the pattern export. Since the object must be a dictionary and CopyShadingResource
// takes types 2 and 3, other shadings give an empty name.
UnicodeString TPdfResourceManager::ExportShadingResource(TPdfDocument* ADstPdfDoc, TPdfBaseObject* AShadingObj) {
  TPdfObjResourceDictionary* resources = FirstPageResources(ADstPdfDoc);
  TPdfDictionary* shading = AsDictionary(Resolved(AShadingObj));
  if (!resources || !shading) return {};
  TPdfObjectManager* target = ADstPdfDoc->GetPdfObjectManager();
  return NameInTarget(*resources, *target, CopyShadingResource(shading, target, false),
                      &TPdfObjResourceDictionary::GetUniqueShadingResourceName,
                      &TPdfObjResourceDictionary::CreateNewShadingDict);
}

bool TPdfResourceManager::ImportImageResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                                              int32_t& AImageObjectID, int32_t& AImageGenID) {
  // Both results are cleared first, so a caller that ignores the return value sees 0 and 0 after a
  // failure and not old numbers.
  AImageObjectID = 0;
  AImageGenID = 0;
  TPdfObjResourceDictionary* resources = FirstPageResources(AImportDocument);
  TPdfDictionary* images = resources ? resources->GetXObject() : nullptr;
  TPdfStream* image = images ? StreamOf(images->LookupAndResolve(AResourcename)) : nullptr;
  if (!image || !FPdfObjectManager) return false;
  // An image that FindImage recognises is reused, so that repeated imports need not add the same
  // data again. Only if it finds none is a copy made, registered and added to the list of imported
  // images.
  std::unique_ptr<TPdfReference> reference = FindImage(image);
  if (!reference) reference = RegisterCopy(FPdfObjectManager, CopyImageResource(image, FPdfObjectManager, true),
                                           &FImportedImages);
  if (!reference) return false;
  AImageObjectID = reference->GetObjectID();
  AImageGenID = reference->GetGenerationID();
  return true;
}

// The shared course of pattern and shading imports: find the named entry in the first page's
// category, ask AFind for an earlier import, and otherwise copy, register and record it. The
// dictionary returned belongs to this document's object manager and must not be deleted by the
// caller.
TPdfDictionary* TPdfResourceManager::ImportNamedDictionary(
    TPdfDocument* AImportDocument, const char16_t* ACategory, const UnicodeString& AResourcename,
    TObjectNumbers& AImported, const std::function<TPdfDictionary*(TPdfDictionary*)>& AFind,
    const std::function<std::unique_ptr<TPdfBaseObject>(TPdfDictionary*)>& ACopy) {
  TPdfObjResourceDictionary* resources = FirstPageResources(AImportDocument);
  TPdfDictionary* category = resources ? AsDictionary(resources->LookupAndResolve(ACategory)) : nullptr;
  TPdfDictionary* source = category ? AsDictionary(category->LookupAndResolve(AResourcename)) : nullptr;
  // The manager is checked before the callbacks run, because both the copying and the registering
  // need it.
  if (!source || !FPdfObjectManager) return nullptr;
  if (TPdfDictionary* earlier = AFind(source)) return earlier;
  std::unique_ptr<TPdfReference> reference = RegisterCopy(FPdfObjectManager, ACopy(source), &AImported);
  // The reference is resolved straight back to the dictionary just registered, so a new import and
  // a reused one are returned in the same form.
  return reference ? AsDictionary(Resolved(reference.get())) : nullptr;
}

bool TPdfResourceManager::ImportPatternResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                                                TPdfDictionary*& APatternObj) {
  // The lambda converts the copied dictionary to the base type that ACopy promises. On failure the
  // output pointer is null, which is also what the return value is taken from.
  APatternObj = ImportNamedDictionary(
      AImportDocument, u"Pattern", AResourcename, FImportedPatterns, [this](TPdfDictionary* d) { return FindPattern(d); },
      [this](TPdfDictionary* d) { return std::unique_ptr<TPdfBaseObject>(CopyPatternResource(d, FPdfObjectManager, true)); });
  return APatternObj != nullptr;
}

bool TPdfResourceManager::ImportShadingResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                                                TPdfDictionary*& AShadingObj) {
  // Same course as for patterns, with the shading category, list, search and copier. A shading
  // kept as a stream is not found here, because the lookup expects a dictionary.
  AShadingObj = ImportNamedDictionary(
      AImportDocument, u"Shading", AResourcename, FImportedShadings, [this](TPdfDictionary* d) { return FindShading(d); },
      [this](TPdfDictionary* d) { return std::unique_ptr<TPdfBaseObject>(CopyShadingResource(d, FPdfObjectManager, true)); });
  return AShadingObj != nullptr;
}

}  // namespace vl
