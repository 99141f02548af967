// Structural equality of resources, so that a resource several imports share is stored once. An answer
// is true only where equality can be shown: a false answer costs a duplicate object at worst.
#include <cmath>
#include <cstring>
#include <optional>

#include "PDF.Collections.h"
#include "PDF.ObjectManager.h"
#include "PDF.Objects.h"
#include "PDF.ResourceManager.h"
#include "PDF.ResourceShapes.h"
#include "PDF.Stream.h"
#include "platform/TransformUtils.h"

namespace vl {
namespace {

// Absolute tolerance for each number, not scaled by its size: 0.5 and 0.500005 agree, 0.5 and
// 0.50002 do not.
constexpr double kNumberTolerance = 0.00001;

// Present on both or on neither: one side alone fails, both go to the comparison, neither passes.
template <class TCompare>
bool BothOrNeither(TPdfBaseObject* A, TPdfBaseObject* B, TCompare ACompare) {
  if (!A && !B) return true;
  // ACompare is reached only with two non-null objects, so comparers passed in here may use both
  // arguments without a null check of their own.
  return A && B && ACompare(A, B);
}

// Reads a whole array into typed values, or gives nullopt if the array is null or ARead refuses
// one element. An empty array is a valid, empty result, which keeps "no elements" apart from "not
// readable".
template <class T, class TRead>
std::optional<std::vector<T>> ReadElements(TPdfArray* AArray, TRead ARead) {
  if (!AArray) return std::nullopt;
  std::vector<T> values(static_cast<size_t>(AArray->GetCount()));
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    // Read into a local first because ARead takes a T&, and an element of std::vector<bool>, used
    // for "Extend", cannot bind to bool&.
    T value{};
    if (!ARead(Resolved(AArray->GetItem(i)), value)) return std::nullopt;
    values[static_cast<size_t>(i)] = value;
  }
  return values;
}

std::optional<std::vector<double>> Numbers(TPdfArray* AArray) {
  return ReadElements<double>(AArray, [](TPdfBaseObject* o, double& v) {
    TPdfNumber* number = NumberOf(o);
    if (number) v = number->GetAsSingle();
    return number != nullptr;
  });
}

// Lengths must match before elements are compared. Closeness within a tolerance is not transitive,
// so two arrays that both agree with a third may still differ from each other.
bool EqualNumbers(const std::vector<double>& A, const std::vector<double>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::fabs(A[i] - B[i]) > kNumberTolerance) return false;
  return true;
}

template <class T, class TRead>
bool CompareArrays(TPdfArray* A, TPdfArray* B, TRead ARead) {
  // The same array object passes without reading its elements, while two null pointers fail:
  // absence is not equality here, and callers that accept it go through BothOrNeither.
  if (A == B) return A != nullptr;
  auto a = ReadElements<T>(A, ARead), b = ReadElements<T>(B, ARead);
  return a && b && *a == *b;
}

bool CompareNumberArray(TPdfArray* A, TPdfArray* B) {
  if (A == B) return A != nullptr;
  auto a = Numbers(A), b = Numbers(B);
  return a && b && EqualNumbers(*a, *b);
}

// Exact comparison, used for masks given as arrays of integers. A number that is not an integer
// makes the array unreadable, so the answer is false rather than the result of comparing rounded
// values.
bool CompareIntegerArray(TPdfArray* A, TPdfArray* B) {
  return CompareArrays<int32_t>(A, B, [](TPdfBaseObject* o, int32_t& v) {
    TPdfNumber* number = NumberOf(o);
    if (number) v = number->GetAsInteger();
    return number && number->GetIsInteger();
  });
}

// Names are compared in order, so [/Cyan /Magenta] and [/Magenta /Cyan] differ. For colorants the
// position decides which component a name belongs to.
bool CompareNameArray(TPdfArray* A, TPdfArray* B) {
  return CompareArrays<UnicodeString>(A, B, [](TPdfBaseObject* o, UnicodeString& v) {
    TPdfName* name = NameObjectOf(o);
    if (name) v = name->GetName();
    return name != nullptr;
  });
}

// Reader for ReadElements: the result tells whether the object was a boolean, and the value itself
// goes to AValue.
bool ReadBoolean(TPdfBaseObject* AObject, bool& AValue) {
  auto* value = ObjectAs<TPdfBoolean>(AObject, TPdfObjectType::otBoolean);
  if (value) AValue = value->GetValue();
  return value != nullptr;
}

TPdfArray* ArrayEntry(TPdfDictionary* ADictionary, std::u16string_view AKey) {
  return ArrayOf(ADictionary->LookupAndResolve(AKey));
}

// Both dictionaries hold the entry and the arrays agree.
bool RequiredNumbers(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey) {
  TPdfArray *a = ArrayEntry(A, AKey), *b = ArrayEntry(B, AKey);
  return a && b && CompareNumberArray(a, b);
}

// For entries without a default here: one missing on a single side fails, even if the other side
// spells out the value a reader would assume. An entry that is present but no array fails as well.
bool NumbersOnBothOrNeither(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey) {
  return BothOrNeither(A->LookupAndResolve(AKey), B->LookupAndResolve(AKey), [](TPdfBaseObject* a, TPdfBaseObject* b) {
    return ArrayOf(a) && ArrayOf(b) && CompareNumberArray(ArrayOf(a), ArrayOf(b));
  });
}

// A missing entry counts as the default; a present one must have ASize elements when ASize is given.
std::optional<std::vector<double>> NumbersOrDefault(TPdfDictionary* ADictionary, std::u16string_view AKey,
                                                    const std::vector<double>& ADefault, size_t ASize = 0) {
  TPdfBaseObject* entry = ADictionary->LookupAndResolve(AKey);
  if (!entry) return ADefault;
  // An entry of another type makes ArrayOf yield no array, and so nullopt. Only a missing entry
  // takes the default; a malformed one never does.
  auto values = Numbers(ArrayOf(entry));
  if (values && ASize && values->size() != ASize) return std::nullopt;
  return values;
}

// Lets an omitted entry equal a written default: with "Matrix" absent in A and [1 0 0 1 0 0] in B,
// both sides become the same six numbers. With ASize 0 any length can be read, but EqualNumbers
// still wants equal lengths.
bool NumbersWithDefault(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey,
                        const std::vector<double>& ADefault, size_t ASize = 0) {
  auto a = NumbersOrDefault(A, AKey, ADefault, ASize), b = NumbersOrDefault(B, AKey, ADefault, ASize);
  return a && b && EqualNumbers(*a, *b);
}

bool EqualIntegers(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey) {
  int32_t a = 0, b = 0;
  // Both lookups must succeed, so an entry missing from both dictionaries is a mismatch, not 0
  // equal to 0. Use EqualIntegersWithDefault where the entry is optional.
  return A->LookupInteger(AKey, a) && B->LookupInteger(AKey, b) && a == b;
}

bool EqualIntegersWithDefault(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey, int32_t ADefault) {
  return A->LookupIntegerDef(AKey, ADefault) == B->LookupIntegerDef(AKey, ADefault);
}

bool EqualBooleansWithDefault(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey, bool ADefault) {
  return A->LookupBooleanDef(AKey, ADefault) == B->LookupBooleanDef(AKey, ADefault);
}

bool EqualNamesWithDefault(TPdfDictionary* A, TPdfDictionary* B, std::u16string_view AKey,
                           const UnicodeString& ADefault) {
  return A->LookupNameDef(AKey, ADefault) == B->LookupNameDef(AKey, ADefault);
}

// The resolved elements at AIndex of both arrays exist and agree.
bool ElementsAgree(TPdfArray* A, TPdfArray* B, int32_t AIndex, bool (*ACompare)(TPdfBaseObject*, TPdfBaseObject*)) {
  // Callers check the element counts of both arrays first, so AIndex is within range on both
  // sides.
  TPdfBaseObject *a = Resolved(A->GetItem(AIndex)), *b = Resolved(B->GetItem(AIndex));
  return a && b && ACompare(a, b);
}

// Compares the profile streams first, then the component count and the alternate space. The
// profile bytes alone are not enough, since "N" and "Alternate" stand in the stream dictionary,
// which CompareStreams does not compare in full.
bool CompareIccBased(TPdfArray* A, TPdfArray* B) {
  if (A->GetCount() != 2 || B->GetCount() != 2) return false;
  TPdfStream *a = StreamOf(Resolved(A->GetItem(1))), *b = StreamOf(Resolved(B->GetItem(1)));
  if (!a || !b || !TPdfResourceManager::CompareStreams(a, b)) return false;
  TPdfDictionary *da = a->GetDictionary(), *db = b->GetDictionary();
  if (!EqualIntegers(da, db, u"N")) return false;
  if (!BothOrNeither(da->LookupAndResolve(u"Alternate"), db->LookupAndResolve(u"Alternate"),
                     TPdfResourceManager::CompareColorSpace))
    return false;
  // These two entries are not compared, so a profile that carries either of them is never matched,
  // even against an identical one.
  for (TPdfDictionary* d : {da, db})
    if (d->ContainsKey(u"Range") || d->ContainsKey(u"Metadata")) return false;
  return true;
}

// Array layout is family, base space, highest index, lookup table. The base goes back through
// CompareColorSpace, so it may be any family handled there.
bool CompareIndexed(TPdfArray* A, TPdfArray* B) {
  if (A->GetCount() != 4 || B->GetCount() != 4) return false;
  if (!ElementsAgree(A, B, 1, TPdfResourceManager::CompareColorSpace)) return false;
  int32_t high_a = 0, high_b = 0;
  if (!A->GetIntValue(2, high_a) || !B->GetIntValue(2, high_b) || high_a != high_b) return false;
  TPdfBaseObject *a = Resolved(A->GetItem(3)), *b = Resolved(B->GetItem(3));
  // The table may be a string or a stream, but both sides must use the same kind: equal bytes held
  // once as a string and once as a stream count as different. The equal types also mean that
  // text_b below is a string whenever text_a is.
  if (!a || !b || a->GetObjectType() != b->GetObjectType()) return false;
  if (StreamOf(a)) return TPdfResourceManager::CompareStreams(StreamOf(a), StreamOf(b));
  auto *text_a = ObjectAs<TPdfString>(a, TPdfObjectType::otString), *text_b = ObjectAs<TPdfString>(b, TPdfObjectType::otString);
  return text_a && text_a->GetTextAsByteString() == text_b->GetTextAsByteString();
}

// Shared by Separation and DeviceN, which both keep the alternate space at index 2 and the tint
// transform at index 3. The caller must have checked that each array has at least four elements.
bool CompareSeparationParts(TPdfArray* A, TPdfArray* B) {
  return ElementsAgree(A, B, 2, TPdfResourceManager::CompareColorSpace) &&
         ElementsAgree(A, B, 3, TPdfResourceManager::ComparePdfFunction);
}

bool CompareSeparation(TPdfArray* A, TPdfArray* B) {
  if (A->GetCount() != 4 || B->GetCount() != 4) return false;
  // Equal text from NameAt is not enough; element 1 must really be a name on both sides. The check
  // for B follows in the return below.
  if (!NameObjectOf(Resolved(A->GetItem(1))) || NameAt(A, 1) != NameAt(B, 1)) return false;
  return NameObjectOf(Resolved(B->GetItem(1))) && CompareSeparationParts(A, B);
}

bool CompareDeviceNAttributes(TPdfDictionary* A, TPdfDictionary* B) {
  // A missing subtype counts as "DeviceN", so it matches one written out. Other subtypes are
  // refused even when equal.
  const UnicodeString subtype = A->LookupNameDef(u"Subtype", u"DeviceN");
  if (subtype != B->LookupNameDef(u"Subtype", u"DeviceN") || (subtype != u"NChannel" && subtype != u"DeviceN"))
    return false;
  // A process dictionary must give both its colour space and its component names on each side; two
  // dictionaries that both lack one of them do not agree.
  auto processes_agree = [](TPdfBaseObject* a, TPdfBaseObject* b) {
    TPdfDictionary *pa = AsDictionary(a), *pb = AsDictionary(b);
    if (!pa || !pb) return false;
    TPdfBaseObject *sa = pa->LookupAndResolve(u"ColorSpace"), *sb = pb->LookupAndResolve(u"ColorSpace");
    TPdfArray *ca = ArrayEntry(pa, u"Components"), *cb = ArrayEntry(pb, u"Components");
    return sa && sb && TPdfResourceManager::CompareColorSpace(sa, sb) && ca && cb && CompareNameArray(ca, cb);
  };
  if (!BothOrNeither(A->LookupAndResolve(u"Process"), B->LookupAndResolve(u"Process"), processes_agree)) return false;
  auto colorants_agree = [](TPdfBaseObject* a, TPdfBaseObject* b) {
    TPdfDictionary *ca = AsDictionary(a), *cb = AsDictionary(b);
    // Equal counts, together with every key of A being found in B below, mean that both hold the
    // same colorants, whatever their order.
    if (!ca || !cb || ca->GetCount() != cb->GetCount()) return false;
    for (const auto& entry : ca->GetDictionary()) {
      const std::u16string_view key = entry.first;
      if (!cb->ContainsKey(key)) return false;
      TPdfArray *sa = ArrayEntry(ca, key), *sb = ArrayEntry(cb, key);
      // CompareSeparation does not look at element 0, so the family has to be checked here before
      // the arrays are passed on.
      if (!sa || !sb || NameAt(sa, 0) != u"Separation" || NameAt(sb, 0) != u"Separation" || !CompareSeparation(sa, sb))
        return false;
    }
    return true;
  };
  if (!BothOrNeither(A->LookupAndResolve(u"Colorants"), B->LookupAndResolve(u"Colorants"), colorants_agree))
    return false;
  // Mixing hints are not compared, so their presence on either side rules out a match.
  return !A->ContainsKey(u"MixingHints") && !B->ContainsKey(u"MixingHints");
}

bool CompareDeviceN(TPdfArray* A, TPdfArray* B) {
  const int32_t count = A->GetCount();
  // The attributes dictionary is the optional fifth element, so four or five are valid. An array
  // with four never matches one with five, even if the attributes are empty.
  if ((count != 4 && count != 5) || B->GetCount() != count) return false;
  TPdfArray *names_a = ArrayOf(Resolved(A->GetItem(1))), *names_b = ArrayOf(Resolved(B->GetItem(1)));
  if (!names_a || !names_b || !CompareNameArray(names_a, names_b) || !CompareSeparationParts(A, B)) return false;
  if (count == 4) return true;
  return BothOrNeither(Resolved(A->GetItem(4)), Resolved(B->GetItem(4)), [](TPdfBaseObject* a, TPdfBaseObject* b) {
    return AsDictionary(a) && AsDictionary(b) && CompareDeviceNAttributes(AsDictionary(a), AsDictionary(b));
  });
}

// Values assumed for entries left out of a CIE-based dictionary, so that leaving one out and
// writing it in full compare equal.
const std::vector<double> kNoBlack{0, 0, 0};
const std::vector<double> kLabRange{-100, 100, -100, 100};
const std::vector<double> kUnitGamma{1, 1, 1};
const std::vector<double> kIdentityMatrix3{1, 0, 0, 0, 1, 0, 0, 0, 1};

// "WhitePoint" must be present on both sides, while the other entries fall back to defaults. Lab
// goes on to its a and b range, the other caller, CalRGB, to gamma and matrix.
bool CompareCieBased(TPdfArray* A, TPdfArray* B, bool AIsLab) {
  if (A->GetCount() != 2 || B->GetCount() != 2) return false;
  TPdfDictionary *a = AsDictionary(Resolved(A->GetItem(1))), *b = AsDictionary(Resolved(B->GetItem(1)));
  if (!a || !b || !RequiredNumbers(a, b, u"WhitePoint") || !NumbersWithDefault(a, b, u"BlackPoint", kNoBlack))
    return false;
  if (AIsLab) return NumbersWithDefault(a, b, u"Range", kLabRange);
  return NumbersWithDefault(a, b, u"Gamma", kUnitGamma) && NumbersWithDefault(a, b, u"Matrix", kIdentityMatrix3);
}

// Filter names of a stream: a name gives one, an array its names up to the first other element, the
// rest of its length left empty.
std::vector<UnicodeString> FilterNames(TPdfDictionary* ADictionary) {
  TPdfBaseObject* filter = ADictionary->LookupAndResolve(u"Filter");
  if (TPdfName* name = NameObjectOf(filter)) return {name->GetName()};
  TPdfArray* array = ArrayOf(filter);
  if (!array) return {};
  // Sized to the whole array so that a name's index is also the index of its decode parameters,
  // which CompareStreams relies on when it pairs the two lists.
  std::vector<UnicodeString> names(static_cast<size_t>(array->GetCount()));
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    TPdfName* name = NameObjectOf(Resolved(array->GetItem(i)));
    if (!name) break;
    names[static_cast<size_t>(i)] = name->GetName();
  }
  return names;
}

// Turns an empty dictionary into nullptr, so that an empty one and a null placeholder mean the
// same: no parameters for this filter.
TPdfDictionary* NonEmptyDictionary(TPdfBaseObject* AObject) {
  TPdfDictionary* dictionary = AsDictionary(AObject);
  return dictionary && dictionary->GetCount() > 0 ? dictionary : nullptr;
}

// Gives one entry per filter, null where a filter has no parameters: [null <</Predictor 12>>]
// becomes a null and a dictionary. A single dictionary gives a list of one. No entry at all gives
// an empty list, which differs in size from a list holding one null.
std::vector<TPdfDictionary*> DecodeParameters(TPdfDictionary* ADictionary) {
  TPdfBaseObject* parms = ADictionary->LookupAndResolve(u"DecodeParms");
  if (AsDictionary(parms)) return {NonEmptyDictionary(parms)};
  TPdfArray* array = ArrayOf(parms);
  if (!array) return {};
  std::vector<TPdfDictionary*> list;
  for (int32_t i = 0; i < array->GetCount(); ++i) list.push_back(NonEmptyDictionary(Resolved(array->GetItem(i))));
  return list;
}

// Each missing parameter takes the filter's default, so a dictionary without "Columns" matches one
// with 1728.
bool CompareCcittParameters(TPdfDictionary* A, TPdfDictionary* B) {
  return EqualIntegersWithDefault(A, B, u"K", 0) && EqualBooleansWithDefault(A, B, u"EndOfLine", false) &&
         EqualBooleansWithDefault(A, B, u"EncodedByteAlign", false) && EqualIntegersWithDefault(A, B, u"Columns", 1728) &&
         EqualIntegersWithDefault(A, B, u"Rows", 0) && EqualBooleansWithDefault(A, B, u"EndOfBlock", true) &&
         EqualBooleansWithDefault(A, B, u"BlackIs1", false) &&
         EqualIntegersWithDefault(A, B, u"DamagedRowsBeforeError", 0);
}

bool CompareFlateParameters(TPdfDictionary* A, TPdfDictionary* B) {
  const int32_t predictor = A->LookupIntegerDef(u"Predictor", 1);
  return predictor != 1 && predictor == B->LookupIntegerDef(u"Predictor", 1) &&
         EqualIntegersWithDefault(A, B, u"Colors", 1) && EqualIntegersWithDefault(A, B, u"BitsPerComponent", 8) &&
         EqualIntegersWithDefault(A, B, u"Columns", 1);
}

// Compares the parameters of one filter. Those of the first four filters have no influence on the
// answer once both sides have some, while a filter not named here matches only if neither side has
// parameters.
bool CompareParameters(TPdfDictionary* A, TPdfDictionary* B, const UnicodeString& AFilter) {
  if (!A && !B) return true;
  if (!A || !B) return false;
  if (AFilter == u"ASCIIHexDecode" || AFilter == u"ASCII85Decode" || AFilter == u"RunLengthDecode" ||
      AFilter == u"JPXDecode")
    return true;
  if (AFilter == u"CCITTFaxDecode") return CompareCcittParameters(A, B);
  if (AFilter == u"FlateDecode") return CompareFlateParameters(A, B);
  if (AFilter == u"JBIG2Decode") {
    TPdfStream *a = StreamOf(A->LookupAndResolve(u"JBIG2Globals")), *b = StreamOf(B->LookupAndResolve(u"JBIG2Globals"));
    // The globals are part of what is needed to decode the data, so they are compared as streams
    // of their own, and both sides must have them.
    return a && b && TPdfResourceManager::CompareStreams(a, b);
  }
  return false;
}

bool CompareStreamData(TPdfStream* A, TPdfStream* B) {
  // Encoded bytes can be compared directly because CompareStreams has already shown that filters
  // and parameters agree. If either length is not positive, the decoded data is compared instead.
  if (A->GetLength() > 0 && B->GetLength() > 0) return A->GetPdfStream()->Data() == B->GetPdfStream()->Data();
  return A->GetDecodedStream()->Data() == B->GetDecodedStream()->Data();
}

bool CompareShadingsType2Or3(TPdfDictionary* A, TPdfDictionary* B, int32_t AType) {
  // An axial shading has two points, hence four numbers; a radial one has two circles, hence six.
  // An array of another length is refused even if both sides agree.
  const size_t coords = AType == 2 ? 4 : 6;
  TPdfArray *ca = ArrayEntry(A, u"Coords"), *cb = ArrayEntry(B, u"Coords");
  if (!ca || !cb || ca->GetCount() != static_cast<int32_t>(coords) || cb->GetCount() != ca->GetCount() ||
      !CompareNumberArray(ca, cb))
    return false;
  TPdfBaseObject *fa = A->LookupAndResolve(u"Function"), *fb = B->LookupAndResolve(u"Function");
  if (!fa || !fb || !TPdfResourceManager::ComparePdfFunction(fa, fb)) return false;
  // A missing domain means 0 to 1, and a present one must have exactly two numbers.
  if (!NumbersWithDefault(A, B, u"Domain", {0, 1}, 2)) return false;
  // "Extend" counts as [false false] when missing and needs two elements where present.
  auto extend = [](TPdfDictionary* d) -> std::optional<std::vector<bool>> {
    TPdfBaseObject* entry = d->LookupAndResolve(u"Extend");
    if (!entry) return std::vector<bool>{false, false};
    auto values = ReadElements<bool>(ArrayOf(entry), ReadBoolean);
    if (values && values->size() != 2) return std::nullopt;
    return values;
  };
  auto ea = extend(A), eb = extend(B);
  return ea && eb && *ea == *eb;
}

// Rectangles with identical bytes pass at once. Otherwise both are normalised first, so that the
// tolerance is applied to matching edges and not to corners given in a different order.
bool EqualPdfRects(const TPdfRect& A, const TPdfRect& B, double ATolerance) {
  if (std::memcmp(&A, &B, sizeof(TPdfRect)) == 0) return true;
  const TPdfRect a = NormalizeRect(A), b = NormalizeRect(B);
  return std::fabs(a.Left - b.Left) <= ATolerance && std::fabs(a.Top - b.Top) <= ATolerance &&
         std::fabs(a.Right - b.Right) <= ATolerance && std::fabs(a.Bottom - b.Bottom) <= ATolerance;
}

}  // namespace

// Gives the family for both forms of a colour space: the name /DeviceRGB gives "DeviceRGB", and an
// array starting with /ICCBased gives "ICCBased". Anything else, an empty array included, gives an
// empty string.
UnicodeString TPdfResourceManager::GetColorspaceFamily(TPdfBaseObject* AObject) {
  TPdfBaseObject* space = Resolved(AObject);
  if (TPdfName* name = NameObjectOf(space)) return name->GetName();
  TPdfArray* array = ArrayOf(space);
  return array && array->GetCount() > 0 ? NameAt(array, 0) : UnicodeString();
}

bool TPdfResourceManager::CompareColorSpace(TPdfBaseObject* A, TPdfBaseObject* B) {
  // Colour spaces nest through bases, alternates and DeviceN attributes, and a damaged document
  // can make one refer back to itself. The guard turns nesting that goes too deep into a plain
  // false instead of endless recursion.
  TNestingGuard nesting;
  if (!A || !B || nesting.TooDeep() || A->GetObjectType() != B->GetObjectType()) return false;
  if (NameObjectOf(A)) return NameObjectOf(A)->GetName() == NameObjectOf(B)->GetName();
  TPdfArray *a = ArrayOf(A), *b = ArrayOf(B);
  // Only a is tested for null: the object types were found equal above, so b is an array whenever
  // a is one.
  if (!a || a->GetCount() == 0 || a->GetCount() != b->GetCount()) return false;
  if (!NameObjectOf(Resolved(a->GetItem(0))) || !NameObjectOf(Resolved(b->GetItem(0)))) return false;
  const UnicodeString family = NameAt(a, 0);
  if (family != NameAt(b, 0)) return false;
  if (family == u"ICCBased") return CompareIccBased(a, b);
  if (family == u"Indexed") return CompareIndexed(a, b);
  if (family == u"DeviceN") return CompareDeviceN(a, b);
  if (family == u"Separation") return CompareSeparation(a, b);
  if (family == u"Lab") return CompareCieBased(a, b, true);
  if (family == u"CalRGB") return CompareCieBased(a, b, false);
  // Families not listed above, such as CalGray, are never matched when written as arrays, even if
  // their contents are identical. A new family needs its own comparison before it can be shared.
  return false;
}

bool TPdfResourceManager::ComparePdfFunction(TPdfBaseObject* A, TPdfBaseObject* B) {
  TNestingGuard nesting;
  if (!A || !B || nesting.TooDeep() || A->GetObjectType() != B->GetObjectType()) return false;
  TPdfDictionary *a = StreamOrDictionary(A), *b = StreamOrDictionary(B);
  if (!a || !b || !EqualIntegers(a, b, u"FunctionType")) return false;
  // Looking at A is enough, since both objects have the same type. Types 0 and 4 carry data and
  // must be streams, types 2 and 3 must not be.
  const bool streams = StreamOf(A) != nullptr;
  switch (a->LookupIntegerDef(u"FunctionType", -1)) {
    case 0:
      // The cheap dictionary entries are tested first and the sample data last, so a differing
      // size or domain ends the comparison before any bytes are compared.
      return streams && RequiredNumbers(a, b, u"Domain") && RequiredNumbers(a, b, u"Range") &&
             RequiredNumbers(a, b, u"Size") && EqualIntegers(a, b, u"BitsPerSample") &&
             EqualIntegersWithDefault(a, b, u"Order", 1) && NumbersOnBothOrNeither(a, b, u"Encode") &&
             NumbersOnBothOrNeither(a, b, u"Decode") && CompareStreams(StreamOf(A), StreamOf(B));
    case 2: {
      double na = 0, nb = 0;
      // The exponent must be present on both sides and agree within the tolerance. "C0" and "C1"
      // have no default here, so an omitted "C0" does not match one written as [0].
      return !streams && RequiredNumbers(a, b, u"Domain") && a->LookupReal(u"N", na) && b->LookupReal(u"N", nb) &&
             std::fabs(na - nb) <= kNumberTolerance && NumbersOnBothOrNeither(a, b, u"Range") &&
             NumbersOnBothOrNeither(a, b, u"C0") && NumbersOnBothOrNeither(a, b, u"C1");
    }
    case 3: {
      TPdfArray *fa = ArrayEntry(a, u"Functions"), *fb = ArrayEntry(b, u"Functions");
      if (streams || !RequiredNumbers(a, b, u"Domain") || !RequiredNumbers(a, b, u"Bounds") ||
          !RequiredNumbers(a, b, u"Encode") || !fa || !fb || fa->GetCount() != fb->GetCount())
        return false;
      // The sub-functions must agree one by one in the same order, because each belongs to the
      // interval that "Bounds" gives to its position. The recursion is held in check by the
      // nesting guard.
      for (int32_t i = 0; i < fa->GetCount(); ++i)
        if (!ElementsAgree(fa, fb, i, ComparePdfFunction)) return false;
      return NumbersOnBothOrNeither(a, b, u"Range");
    }
    case 4:
      return streams && RequiredNumbers(a, b, u"Domain") && RequiredNumbers(a, b, u"Range") &&
             CompareStreams(StreamOf(A), StreamOf(B));
    default:
      return false;
  }
}

// Compares all entries listed here before the data, because CompareStreams looks only at filters,
// their parameters and bytes. Two images with equal bytes but another width or colour space would
// otherwise be taken for one.
bool TPdfResourceManager::CompareImages(TPdfStream* A, TPdfStream* B) {
  TNestingGuard nesting;
  if (!A || !B || nesting.TooDeep()) return false;
  TPdfDictionary *a = A->GetDictionary(), *b = B->GetDictionary();
  if (a->LookupNameDef(u"Subtype", u"") != u"Image" || b->LookupNameDef(u"Subtype", u"") != u"Image") return false;
  if (!EqualIntegers(a, b, u"Width") || !EqualIntegers(a, b, u"Height") ||
      !EqualIntegersWithDefault(a, b, u"BitsPerComponent", 8) || !NumbersOnBothOrNeither(a, b, u"Decode") ||
      !EqualBooleansWithDefault(a, b, u"Interpolate", false) || !EqualBooleansWithDefault(a, b, u"ImageMask", false) ||
      !EqualNamesWithDefault(a, b, u"Intent", u""))
    return false;
  if (!BothOrNeither(a->LookupAndResolve(u"ColorSpace"), b->LookupAndResolve(u"ColorSpace"), CompareColorSpace))
    return false;
  // A mask is either an array of integers or an image of its own, and both sides must use the same
  // form. Image masks come back through CompareImages and so must satisfy every rule there, the
  // "Image" subtype included.
  auto masks_agree = [](TPdfBaseObject* x, TPdfBaseObject* y) {
    if (ArrayOf(x) && ArrayOf(y)) return CompareIntegerArray(ArrayOf(x), ArrayOf(y));
    return StreamOf(x) && StreamOf(y) && CompareImages(StreamOf(x), StreamOf(y));
  };
  // The soft mask is compared like the mask: otherwise an image with another soft mask would share the first.
  for (const char16_t* key : {u"Mask", u"SMask"})
    if (!BothOrNeither(a->LookupAndResolve(key), b->LookupAndResolve(key), masks_agree)) return false;
  // An image without a positive length on both sides is not matched, so CompareStreamData's
  // fallback to decoded data is not used for images.
  return A->GetLength() > 0 && B->GetLength() > 0 && CompareStreams(A, B);
}

bool TPdfResourceManager::ComparePatterns(TPdfDictionary* A, TPdfDictionary* B) {
  // Only shading patterns, type 2, can match. Tiling patterns, type 1, are refused even when both
  // are the same.
  if (!A || !B || !EqualIntegers(A, B, u"PatternType") || A->LookupIntegerDef(u"PatternType", 0) != 2) return false;
  TPdfBaseObject *sa = A->LookupAndResolve(u"Shading"), *sb = B->LookupAndResolve(u"Shading");
  if (!StreamOrDictionary(sa) || !StreamOrDictionary(sb) || !CompareShadings(sa, sb)) return false;
  return NumbersWithDefault(A, B, u"Matrix", {1, 0, 0, 1, 0, 0}, 6);
}

bool TPdfResourceManager::CompareShadings(TPdfBaseObject* A, TPdfBaseObject* B) {
  TNestingGuard nesting;
  if (!A || !B || nesting.TooDeep() || A->GetObjectType() != B->GetObjectType()) return false;
  TPdfDictionary *a = StreamOrDictionary(A), *b = StreamOrDictionary(B);
  if (!a || !b || !EqualIntegers(a, b, u"ShadingType")) return false;
  const int32_t type = a->LookupIntegerDef(u"ShadingType", 0);
  // Types 1 to 3 must be dictionaries and 4 to 7 streams. A type 2 shading stored as a stream
  // gives true != false and is refused.
  if (type < 1 || type > 7 || (type <= 3) != (AsDictionary(A) != nullptr)) return false;
  TPdfBaseObject *ca = a->LookupAndResolve(u"ColorSpace"), *cb = b->LookupAndResolve(u"ColorSpace");
  if (!ca || !cb || !CompareColorSpace(ca, cb) || !NumbersOnBothOrNeither(a, b, u"Background")) return false;
  TPdfRect box_a, box_b;
  const bool has_a = a->LookupRect(u"BBox", box_a), has_b = b->LookupRect(u"BBox", box_b);
  // A bounding box on one side only is a difference, since it clips what is painted. The boxes are
  // compared only when both were read.
  if (has_a != has_b || (has_a && !EqualPdfRects(box_a, box_b, 0.0001))) return false;
  if (!EqualBooleansWithDefault(a, b, u"AntiAlias", false)) return false;
  // Types 1 and 4 to 7 get this far but have no comparison of their own data, so they end as
  // false. Only axial and radial shadings can match.
  return (type == 2 || type == 3) && CompareShadingsType2Or3(a, b, type);
}

// Equality of filters, parameters and bytes only. Other entries of the stream dictionary are
// ignored, so a caller for which they matter has to compare them itself.
bool TPdfResourceManager::CompareStreams(TPdfStream* A, TPdfStream* B) {
  if (!A || !B) return false;
  if (A == B) return true;
  const std::vector<UnicodeString> filters = FilterNames(A->GetDictionary());
  if (filters != FilterNames(B->GetDictionary())) return false;
  const std::vector<TPdfDictionary*> parms_a = DecodeParameters(A->GetDictionary());
  const std::vector<TPdfDictionary*> parms_b = DecodeParameters(B->GetDictionary());
  // Parameters are either absent on both sides or given for each filter. The size check also keeps
  // filters[i] in the loop below within range.
  if (parms_a.size() != parms_b.size() || (!parms_a.empty() && parms_a.size() != filters.size())) return false;
  for (size_t i = 0; i < parms_a.size(); ++i)
    if (!CompareParameters(parms_a[i], parms_b[i], filters[i])) return false;
  return CompareStreamData(A, B);
}

// Tries the imported objects in their stored order and returns a new reference, owned by the
// caller, to the first that matches. Entries that no longer resolve to an object are passed over.
// AObject is always the first argument of ACompare, so comparers need to check only the type of
// the second.
std::unique_ptr<TPdfReference> TPdfResourceManager::FindIn(const TObjectNumbers& AImported, TPdfBaseObject* AObject,
                                                           bool (*ACompare)(TPdfBaseObject*, TPdfBaseObject*)) {
  if (!FPdfObjectManager) return nullptr;
  for (const auto& [number, generation] : AImported) {
    TPdfBaseObject* candidate = Resolved(FPdfObjectManager->GetObjectByID(number, static_cast<uint16_t>(generation)));
    if (candidate && ACompare(AObject, candidate))
      return TPdfReference::CreateReference(number, candidate, FPdfObjectManager, generation);
  }
  return nullptr;
}

std::unique_ptr<TPdfReference> TPdfResourceManager::FindColorSpace(TPdfBaseObject* AObject) {
  // A colour space that is a plain name is not looked up: the name already says everything, so
  // there is no object to share. AObject is resolved here because FindIn hands it on as it is.
  if (!ArrayOf(Resolved(AObject))) return nullptr;
  return FindIn(FImportedColorSpaces, Resolved(AObject), CompareColorSpace);
}

std::unique_ptr<TPdfReference> TPdfResourceManager::FindFunction(TPdfBaseObject* AObject) {
  if (!StreamOrDictionary(Resolved(AObject))) return nullptr;
  return FindIn(FImportedFunctions, Resolved(AObject), ComparePdfFunction);
}

std::unique_ptr<TPdfReference> TPdfResourceManager::FindImage(TPdfStream* AStream) {
  if (!AStream) return nullptr;
  return FindIn(FImportedImages, AStream, [](TPdfBaseObject* a, TPdfBaseObject* b) {
    // The candidate comes from a list of object numbers, so its type is checked before it is used
    // as a stream; the first argument is AStream itself.
    return StreamOf(b) && CompareImages(StreamOf(a), StreamOf(b));
  });
}

TPdfDictionary* TPdfResourceManager::FindPattern(TPdfDictionary* ADictionary) {
  if (!ADictionary) return nullptr;
  std::unique_ptr<TPdfReference> found = FindIn(FImportedPatterns, ADictionary, [](TPdfBaseObject* a, TPdfBaseObject* b) {
    return AsDictionary(b) && ComparePatterns(AsDictionary(a), AsDictionary(b));
  });
  // The temporary reference ends with this function, so the caller receives the dictionary it
  // resolves to and not the reference.
  return found ? AsDictionary(Resolved(found.get())) : nullptr;
}

TPdfDictionary* TPdfResourceManager::FindShading(TPdfBaseObject* AObject) {
  // Shadings kept as streams, types 4 to 7, are not searched; CompareShadings would refuse them
  // anyway. AObject is not resolved here, so the caller must pass the dictionary itself.
  if (!AsDictionary(AObject)) return nullptr;
  std::unique_ptr<TPdfReference> found = FindIn(FImportedShadings, AObject, [](TPdfBaseObject* a, TPdfBaseObject* b) {
    return AsDictionary(b) && CompareShadings(a, b);
  });
  return found ? AsDictionary(Resolved(found.get())) : nullptr;
}

}  // namespace vl
