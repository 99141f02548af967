/*
 * Two kinds of PDF function turn one input into several outputs. An exponential function blends
 * between two rows of coefficients along a power of the input; a stitching function cuts its
 * domain into segments, maps the input into the segment's own parameter range and hands it to a
 * sub-function. Initialize sets FIsOK only as its last step, so a dictionary that raises an
 * exception leaves an object whose transforms return without writing. The byte path reads 0..255
 * as 0..1, while the float path takes values as they are.
 */
#include "pdf/colour/PdfFunction.Exponential.h"

#include <algorithm>
#include <cmath>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

UnicodeString TooManyOutputs(int32_t n) {
  return Format(u"Funktionen mit mehr als %d Ausgabeparametern werden nicht unterstützt: %d Parameter",
                {MaxFunctionValues, n});
}

// The byte of a value carried as itself or as 0..1.
uint8_t ExponentialByte(double AValue) {
  // The 0.5 rounds to the nearest byte: a value of 0.2 gives 51.5 and so 51, and 0.5 gives 128.
  const double scaled = AValue * 255 + 0.5;
  // The negated comparison also catches NaN, whose cast to a byte is undefined in C++.
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255 : static_cast<uint8_t>(scaled);
}

}  // namespace

// ---- exponential -----------------------------------------------------------------------------

TPdfExponentialFunction::TPdfExponentialFunction() { FFunctionType = TPdfFunctionType::ftExponential; }

// Leaves the defaults in AValues when the key is absent or not an array. AFixed tells whether FN
// is already settled, by a Range or by the array read before; a different length is then an error
// instead of a new FN.
void TPdfExponentialFunction::ReadCoefficients(TPdfDictionary* Dict, const char16_t* AKey,
                                               std::array<double, MaxFunctionValues>& AValues, bool& AFixed) {
  auto* array = ObjectAs<TPdfArray>(Dict->LookupAndResolve(AKey), TPdfObjectType::otArray);
  if (!array) return;
  const bool first = AKey[1] == u'0';
  if (AFixed) {
    if (array->GetCount() != FN)
      throw Exception(first ? u"Function's C0 array is wrong length" : u"Function's C1 array is wrong length");
  } else {
    FN = array->GetCount();
    // Checked before the loop, because AValues holds just MaxFunctionValues entries.
    if (FN > MaxFunctionValues) throw Exception(TooManyOutputs(FN));
    AFixed = true;
  }
  for (int32_t j = 0; j < FN; ++j) {
    auto* number = ObjectAs<TPdfNumber>(array->GetList(j), TPdfObjectType::otNumber);
    if (!number) throw Exception(first ? u"Illegal value in function C0 array" : u"Illegal value in function C1 array");
    AValues[j] = number->GetAsSingle();
  }
}

void TPdfExponentialFunction::Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) {
  TPdfCustomFunction::Initialize(AFunctionObj, Dict);
  FIsOK = false;
  if (FM != 1) throw Exception(u"Exponential function with more than one input");
  // These defaults stand for an absent key: with neither array the function runs from 0 to 1, and
  // with C1 alone C0 stays 0 for each output.
  FC0.fill(0);
  FC1.fill(1);
  bool fixed = FHasRange;
  ReadCoefficients(Dict, u"C0", FC0, fixed);
  ReadCoefficients(Dict, u"C1", FC1, fixed);
  if (!NumberValue(Dict->LookupAndResolve(u"N"), FE)) FE = 1;
  // Without a Range or arrays to give a count there is one output. An empty array has already
  // fixed FN at 0, which is kept.
  if (FN == 0 && !fixed) FN = 1;
  FIsOK = true;
}

// Blends output j between its two coefficients. With C0 = 0.2, C1 = 0.8, N = 2 and x = 0.5, p is
// 0.25 and y is 0.2 + 0.25 * 0.6 = 0.35. The callers clip x to the domain beforehand.
double TPdfExponentialFunction::Evaluate(double x, int32_t j) const {
  const double p = std::fabs(FE - 1) < 1e-10 ? x : std::pow(x, FE);
  const double y = FC0[j] + p * (FC1[j] - FC0[j]);
  return FHasRange ? ClipToBounds(y, FRange[j]) : y;
}

void TPdfExponentialFunction::DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) {
  if (!FIsOK || InValue.empty()) return;
  const double x = ClipToBounds(InValue[0] / 255.0, FDomain[0]);
  for (int32_t j = 0; j < FN && static_cast<size_t>(j) < OutValue.size(); ++j) {
    double y = Evaluate(x, j);
    // A range reaching beyond 0..1 is taken to hold byte-sized values, which are brought to 0..1
    // before ExponentialByte scales them: with Range 0..255, y = 128 becomes 0.502 and then byte
    // 128 again.
    if (FHasRange && (FRange[j][0] < 0 || FRange[j][1] > 1)) y /= 255;
    OutValue[j] = ExponentialByte(y);
  }
}

void TPdfExponentialFunction::DoTransformF(std::span<const float> InValue, std::span<float> OutValue) {
  if (!FIsOK || InValue.empty()) return;
  const double x = ClipToBounds(InValue[0], FDomain[0]);
  for (int32_t j = 0; j < FN && static_cast<size_t>(j) < OutValue.size(); ++j)
    OutValue[j] = static_cast<float>(Evaluate(x, j));
}

std::unique_ptr<TPdfCustomFunction> TPdfExponentialFunction::DoCopy() const {
  auto copy = std::make_unique<TPdfExponentialFunction>();
  copy->DoCopyCommonProperties(*this);
  copy->FC0 = FC0;
  copy->FC1 = FC1;
  copy->FE = FE;
  return copy;
}

bool TPdfExponentialFunction::DoIsEqual(const TPdfCustomFunction* Other) const {
  if (Other->FFunctionType != TPdfFunctionType::ftExponential || !DoIsEqualCommon(*Other)) return false;
  const auto& other = static_cast<const TPdfExponentialFunction&>(*Other);
  // Coefficients from FN on affect no output, so they take no part in the comparison.
  for (int32_t j = 0; j < FN; ++j)
    if (!SameFunctionValue(FC0[j], other.FC0[j]) || !SameFunctionValue(FC1[j], other.FC1[j])) return false;
  return SameFunctionValue(FE, other.FE);
}

// ---- stitching -------------------------------------------------------------------------------

TPdfStitchingFunction::TPdfStitchingFunction() { FFunctionType = TPdfFunctionType::ftStitching; }

TPdfStitchingFunction::~TPdfStitchingFunction() = default;

// The order matters: the vectors get their sizes from FK before ReadBoundsAndEncode fills them by
// index, and that step needs the domain from the base class. The lists are emptied first, so a
// second call doesn't append to the sub-functions of the first.
void TPdfStitchingFunction::Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) {
  TPdfCustomFunction::Initialize(AFunctionObj, Dict);
  FIsOK = false;
  ClearFunctionList();
  FBounds.clear();
  FEncode.clear();
  if (FM != 1) throw Exception(u"Stitching function with more than one input");
  auto* functions = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Functions"), TPdfObjectType::otArray);
  if (!functions) throw Exception(u"Missing 'Functions' entry in stitching function");
  FK = functions->GetCount();
  // FK segments have FK + 1 edges. The ends of the domain are stored beside the inner bounds, so
  // segment i lies between FBounds[i] and FBounds[i + 1].
  FBounds.assign(static_cast<size_t>(FK) + 1, 0.0);
  FEncode.assign(2 * static_cast<size_t>(FK), 0.0);
  FScale.assign(static_cast<size_t>(FK), 0.0);
  ReadBoundsAndEncode(Dict);
  ReadSubFunctions(functions);
  FIsOK = true;
}

void TPdfStitchingFunction::ReadBoundsAndEncode(TPdfDictionary* Dict) {
  auto* bounds = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Bounds"), TPdfObjectType::otArray);
  if (!bounds) throw Exception(u"Missing or invalid 'Bounds' entry in stitching function");
  FBounds[0] = FDomain[0][0];
  for (int32_t i = 0; i < std::min(FK - 1, bounds->GetCount()); ++i)
    if (!NumberAt(bounds, i, FBounds[static_cast<size_t>(i) + 1]))
      throw Exception(u"Invalid type in 'Bounds' array in stitching function");
  FBounds[static_cast<size_t>(FK)] = FDomain[0][1];
  auto* encode = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Encode"), TPdfObjectType::otArray);
  if (!encode || encode->GetCount() != 2 * FK)
    throw Exception(u"Missing or invalid 'Encode' entry in stitching function");
  for (int32_t i = 0; i < 2 * FK; ++i)
    if (!NumberAt(encode, i, FEncode[static_cast<size_t>(i)]))
      throw Exception(u"Invalid type in 'Encode' array in stitching function");
  // The slope that maps a segment onto its Encode pair. Domain 0..1 with Bounds [0.25] and Encode
  // [0 1 1 0] gives 1 / 0.25 = 4 and -1 / 0.75 = -1.333. A segment of no width gets 0 instead of a
  // division by zero.
  for (size_t j = 0; j < static_cast<size_t>(FK); ++j) {
    const double width = FBounds[j + 1] - FBounds[j];
    FScale[j] = width == 0 ? 0 : (FEncode[2 * j + 1] - FEncode[2 * j]) / width;
  }
}

void TPdfStitchingFunction::ReadSubFunctions(TPdfArray* AFunctions) {
  for (int32_t i = 0; i < FK; ++i) {
    std::unique_ptr<TPdfCustomFunction> function = ParseFunction(Resolved(AFunctions->GetList(i)));
    if (!function) throw Exception(u"error parsing subfunctions in stitching function");
    if (!function->FIsOK) continue;
    if (i == 0) FN = function->FN;
    // Whichever segment is chosen writes to the same outputs, so the kept sub-functions must agree
    // in their number.
    if ((i > 0 && function->FM != 1) || (!FFunctionList.empty() && function->FN != FFunctionList[0]->FN))
      throw Exception(u"Incompatible subfunctions in stitching function");
    FFunctionList.push_back(std::move(function));
  }
}

// A segment includes its lower edge but not its upper one, except the last, which also takes the
// end of the domain. With edges 0, 0.25, 1 and Encode [0 1 1 0], x = 0.25 falls in segment 1 and
// gives t = 1, and x = 0.625 gives 0.375 * -1.333 + 1 = 0.5. The bounds are narrowed to float like
// x, so that equal values compare as equal.
bool TPdfStitchingFunction::Segment(float x, int32_t& ASegment, float& t) const {
  ASegment = 0;
  while (ASegment < FK - 1 && x >= static_cast<float>(FBounds[static_cast<size_t>(ASegment) + 1])) ++ASegment;
  if (ASegment >= FunctionCount()) return false;
  const auto i = static_cast<size_t>(ASegment);
  t = static_cast<float>((x - FBounds[i]) * FScale[i] + FEncode[2 * i]);
  return true;
}

void TPdfStitchingFunction::DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) {
  if (!FIsOK || InValue.empty()) return;
  const auto x = static_cast<float>(ClipToBounds(InValue[0] / 255.0, FDomain[0]));
  int32_t segment = 0;
  float t = 0;
  if (!Segment(x, segment, t)) {
    std::fill(OutValue.begin(), OutValue.end(), RoundedByte(x * 255.0));
    return;
  }
  // The parameter travels as a byte here, so the sub-function sees it in steps of 1/255.
  const uint8_t input[1] = {RoundedByte(t * 255.0)};
  try {
    FFunctionList[static_cast<size_t>(segment)]->Transform(input, OutValue);
  } catch (const std::exception&) {
    // The outputs keep what the sub-function wrote.
  }
}

void TPdfStitchingFunction::DoTransformF(std::span<const float> InValue, std::span<float> OutValue) {
  if (!FIsOK || InValue.empty()) return;
  const auto x = static_cast<float>(ClipToBounds(InValue[0], FDomain[0]));
  int32_t segment = 0;
  float t = 0;
  if (!Segment(x, segment, t)) {
    std::fill(OutValue.begin(), OutValue.end(), x);
  } else {
    const float input[1] = {t};
    try {
      FFunctionList[static_cast<size_t>(segment)]->TransformF(input, OutValue);
    } catch (const std::exception&) {
      // The outputs keep what the sub-function wrote.
    }
  }
  if (!FHasRange) return;
  // FRange is indexed only below MaxFunctionValues; outputs after that are held to 0..1.
  for (size_t j = 0; j < OutValue.size(); ++j)
    OutValue[j] = static_cast<float>(
        ClipToBounds(OutValue[j], j < static_cast<size_t>(MaxFunctionValues) ? FRange[j] : std::array<double, 2>{0, 1}));
}

std::unique_ptr<TPdfCustomFunction> TPdfStitchingFunction::DoCopy() const {
  auto copy = std::make_unique<TPdfStitchingFunction>();
  copy->DoCopyCommonProperties(*this);
  copy->FK = FK;
  copy->FBounds = FBounds;
  copy->FEncode = FEncode;
  copy->FScale = FScale;
  // The list owns its sub-functions, so the copy gets copies of them and not shared pointers.
  for (const auto& function : FFunctionList) copy->FFunctionList.push_back(function->Copy());
  return copy;
}

bool TPdfStitchingFunction::DoIsEqual(const TPdfCustomFunction* Other) const {
  if (Other->FFunctionType != TPdfFunctionType::ftStitching || !DoIsEqualCommon(*Other)) return false;
  const auto& other = static_cast<const TPdfStitchingFunction&>(*Other);
  auto same_values = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameFunctionValue);
  };
  // FScale is left out, because it follows from FBounds and FEncode.
  if (!same_values(FBounds, other.FBounds) || !same_values(FEncode, other.FEncode) ||
      FFunctionList.size() != other.FFunctionList.size())
    return false;
  for (size_t i = 0; i < FFunctionList.size(); ++i)
    if (!FFunctionList[i]->IsEqual(other.FFunctionList[i].get())) return false;
  return true;
}

}  // namespace vl
