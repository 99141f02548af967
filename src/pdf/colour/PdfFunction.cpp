/*
 * Turns a PDF function object into an evaluator and holds what the function types share.
 * ParsePdfFunction picks the class from the type number and calls its Initialize, whose base
 * version reads the domain and range. Functions can contain functions, so a thread-local list of
 * the dictionaries being read detects cycles and limits the depth. Failures during Initialize give
 * a function with FIsOK false, whereas an unusable object or an unsupported type raises to the
 * caller.
 */
#include "pdf/colour/PdfFunction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/colour/PdfFunction.Exponential.h"
#include "pdf/colour/PdfFunction.PostScript.h"
#include "pdf/colour/PdfFunction.Sampled.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A function whose sub-functions lead back to it.
class ECyclicFunction : public Exception {
 public:
  // A type of its own, so that ParsePdfFunction can pass it outwards through the levels of the
  // cycle while other errors stop at the level where they are caught.
  ECyclicFunction() : Exception(u"error parsing subfunctions in stitching function") {}
};

// The dictionaries of the functions being read on this thread, outermost first.
thread_local std::vector<TPdfDictionary*> tFunctionsBeingRead;
// The dictionary that was met a second time; it tells each level whether the cycle began there.
thread_local TPdfDictionary* tCycleStart = nullptr;
// Bounds the recursion for long chains that never repeat a dictionary.
constexpr size_t kMaxFunctionNesting = 32;

// Keeps a dictionary on the list for as long as its function is being read, also when reading ends
// with an exception.
class TFunctionReadScope {
 public:
  explicit TFunctionReadScope(TPdfDictionary* ADict) {
    if (std::find(tFunctionsBeingRead.begin(), tFunctionsBeingRead.end(), ADict) != tFunctionsBeingRead.end()) {
      tCycleStart = ADict;
      throw ECyclicFunction();
    }
    if (tFunctionsBeingRead.size() >= kMaxFunctionNesting)
      throw Exception(u"error parsing subfunctions in stitching function");
    tFunctionsBeingRead.push_back(ADict);
  }
  // Runs only if the constructor finished, so a refused dictionary, which was never added, removes
  // no other entry. Scopes end in reverse order, so the last entry is this one's own.
  ~TFunctionReadScope() { tFunctionsBeingRead.pop_back(); }
  // A copy would remove a second entry from the list.
  TFunctionReadScope(const TFunctionReadScope&) = delete;
  TFunctionReadScope& operator=(const TFunctionReadScope&) = delete;
};

std::unique_ptr<TPdfCustomFunction> NewFunctionOfType(int32_t AType) {
  switch (AType) {
    case 0:
      return std::make_unique<TPdfSampledFunction>();
    case 2:
      return std::make_unique<TPdfExponentialFunction>();
    case 3:
      return std::make_unique<TPdfStitchingFunction>();
    case 4:
      return std::make_unique<TPdfPostScriptFunction>();
    default:
      // ParsePdfFunction calls this outside its try block, so an unsupported type raises instead
      // of giving a disabled function.
      throw Exception(TranslateFormat(u"Nicht unterstützter Funktionstyp (%d).", {AType}));
  }
}

// Reads pairs of numbers into the bounds; raises on an element that is not a number.
void ReadBoundPairs(TPdfArray* AArray, int32_t APairs, TFunctionBounds& ABounds) {
  for (int32_t i = 0; i < APairs; ++i)
    for (int32_t j = 0; j < 2; ++j)
      if (!NumberAt(AArray, 2 * i + j, ABounds[i][j]))
        throw Exception(TranslateText(u"Ungültiger Wert in Domain Array Funktion."));
}

}  // namespace

UnicodeString TooManyInputs(int32_t ALimit, int32_t ACount) {
  return TranslateFormat(u"Funktionen mit mehr als %d Eingabeparametern werden nicht unterstützt: %d Parameter",
                         {ALimit, ACount});
}

double ClipToBounds(double x, const std::array<double, 2>& ABounds) {
  // Written as a negation so that NaN also gives the lower bound. With bounds 0 and 1, NaN and -2
  // give 0, and 1.5 gives 1.
  if (!(x >= ABounds[0])) return ABounds[0];
  return x > ABounds[1] ? ABounds[1] : x;
}

void TPdfCustomFunction::Initialize(TPdfBaseObject*, TPdfDictionary* Dict) {
  auto* domain = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Domain"), TPdfObjectType::otArray);
  if (!domain) throw Exception(TranslateText(u"Keine Funktion Domain gefunden."));
  // An odd last number is ignored: five numbers make two pairs.
  FM = domain->GetCount() / 2;
  // The bounds arrays have a fixed size, so the count must be checked before the pairs are read.
  if (FM > MaxFunctionValues) throw Exception(TooManyInputs(MaxFunctionValues, FM));
  for (auto* bounds : {&FDomain, &FRange}) bounds->fill({0.0, 1.0});
  ReadBoundPairs(domain, FM, FDomain);
  FHasRange = false;
  // Without a Range the number of outputs stays 0 and FHasRange stays false; the sampled type
  // refuses such a function.
  FN = 0;
  if (auto* range = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Range"), TPdfObjectType::otArray)) {
    FHasRange = true;
    FN = range->GetCount() / 2;
    if (FN > MaxFunctionValues)
      throw Exception(
          TranslateFormat(u"Funktionen mit mehr als %d Ausgabeparametern werden nicht unterstützt: %d Parameter",
                          {MaxFunctionValues, FN}));
    ReadBoundPairs(range, FN, FRange);
  }
  FIsOK = true;
}

void TPdfCustomFunction::DoCopyCommonProperties(const TPdfCustomFunction& Source) {
  FM = Source.FM;
  FN = Source.FN;
  FIsOK = Source.FIsOK;
  FHasRange = Source.FHasRange;
  FDomain = Source.FDomain;
  FRange = Source.FRange;
}

bool TPdfCustomFunction::DoIsEqualCommon(const TPdfCustomFunction& Other) const {
  if (Other.FFunctionType != FFunctionType || Other.FM != FM || Other.FN != FN || Other.FIsOK != FIsOK ||
      Other.FHasRange != FHasRange)
    return false;
  auto same_pairs = [](const TFunctionBounds& a, const TFunctionBounds& b, int32_t count) {
    // Only pairs in use are compared; what lies beyond the counts does not matter.
    for (int32_t i = 0; i < std::min(count, MaxFunctionValues); ++i)
      if (!SameFunctionValue(a[i][0], b[i][0]) || !SameFunctionValue(a[i][1], b[i][1])) return false;
    return true;
  };
  return same_pairs(FDomain, Other.FDomain, FM) && same_pairs(FRange, Other.FRange, FN);
}

// ---- identity --------------------------------------------------------------------------------

TPdfIdentityFunction::TPdfIdentityFunction() {
  FFunctionType = TPdfFunctionType::ftIdentity;
  // The counts are upper limits here. The transforms go by the lengths of the spans they are
  // given.
  FM = FN = MaxFunctionValues;
  FDomain.fill({0.0, 1.0});
  FRange.fill({0.0, 1.0});
  // Set here because ParsePdfFunction returns this type without calling Initialize.
  FIsOK = true;
}

void TPdfIdentityFunction::DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) {
  std::copy_n(InValue.begin(), std::min(InValue.size(), OutValue.size()), OutValue.begin());
}

void TPdfIdentityFunction::DoTransformF(std::span<const float> InValue, std::span<float> OutValue) {
  // Values are not clipped, so 1.5 passes through as it is. If the spans differ in length, the
  // shorter one decides and further outputs are left alone.
  std::copy_n(InValue.begin(), std::min(InValue.size(), OutValue.size()), OutValue.begin());
}

std::unique_ptr<TPdfCustomFunction> TPdfIdentityFunction::DoCopy() const {
  auto copy = std::make_unique<TPdfIdentityFunction>();
  copy->DoCopyCommonProperties(*this);
  return copy;
}

bool TPdfIdentityFunction::DoIsEqual(const TPdfCustomFunction* Other) const {
  return Other->FFunctionType == TPdfFunctionType::ftIdentity && DoIsEqualCommon(*Other);
}

// ---- the factory -----------------------------------------------------------------------------

std::unique_ptr<TPdfCustomFunction> ParsePdfFunction(TPdfBaseObject* AObject) {
  if (!AObject) return nullptr;
  TPdfBaseObject* object = Resolved(AObject);
  TPdfStream* stream = ObjectAs<TPdfStream>(object, TPdfObjectType::otStream);
  TPdfDictionary* dict = stream ? stream->GetDictionary()
                                : ObjectAs<TPdfDictionary>(object, TPdfObjectType::otDictionary);
  if (!dict) {
    auto* name = ObjectAs<TPdfName>(object, TPdfObjectType::otName);
    if (name && name->GetName() == u"Identity") return std::make_unique<TPdfIdentityFunction>();
    throw Exception(u"Funktionsverzeichnis oder Stream erwartet.");
  }
  auto* type = ObjectAs<TPdfNumber>(dict->Lookup(u"FunctionType"), TPdfObjectType::otNumber);
  if (!type) throw Exception(u"Fehlender oder falscher Funktionstyp");
  std::unique_ptr<TPdfCustomFunction> function = NewFunctionOfType(type->GetAsInteger());
  // Must exist before Initialize, which may come back here for sub-functions.
  TFunctionReadScope scope(dict);
  try {
    // The stream is null for a function given as a plain dictionary, which the sampled type
    // refuses.
    function->Initialize(stream, dict);
  } catch (const ECyclicFunction&) {
    function->FIsOK = false;
    // If A contains B and B contains A, the second read of A raises. B passes the exception on,
    // and A, where the cycle began, stops it and is returned disabled.
    if (tCycleStart != dict) throw;
    tCycleStart = nullptr;
  } catch (const std::exception&) {
    // The caller gets an object rather than null, so it must look at FIsOK to learn that reading
    // failed.
    function->FIsOK = false;
  }
  return function;
}

}  // namespace vl
