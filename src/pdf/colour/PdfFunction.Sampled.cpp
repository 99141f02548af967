/*
 * Evaluates a function stored as a table of samples by multilinear interpolation between the
 * entries around the input point. Initialize reads the table sizes, then the mappings derived from
 * them, and last unpacks the samples into numbers from 0 to 1. Both transforms widen their inputs
 * to doubles and go through Interpolate, which turns them into table positions, blends the
 * neighbours and maps the result to the output range. Interpolate works in the member FBuffer, so
 * evaluations of one object must not overlap. While FIsOK is false the transforms write nothing.
 */
#include "pdf/colour/PdfFunction.Sampled.h"

#include <cmath>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

const char16_t* const kSampledSizeMissing =
    TextToTranslate(u"Funktion Grösse des Arrays hat keinen oder ungültigen Wert.");
const char16_t* const kSampledSizeInvalid = TextToTranslate(u"Funktion Grösse des Arrays hat ungültigen Wert.");
const char16_t* const kSampledBitsInvalid = u"Function has missing or invalid BitsPerSample";
const char16_t* const kSampledCodingInvalid = TextToTranslate(u"Ungültiger Wert in Enkoding-Array.");

bool SupportedBitsPerSample(int32_t ABits) {
  for (int32_t bits : {1, 2, 4, 8, 12, 16, 24, 32})
    if (ABits == bits) return true;
  return false;
}

// Pairs of direct numbers; false when the array has another length.
bool ReadDirectPairs(TPdfArray* AArray, int32_t APairs, TFunctionBounds& APairsOut) {
  // Another length only makes the caller use its default, while a wrong element raises and so ends
  // Initialize.
  if (!AArray || AArray->GetCount() != 2 * APairs) return false;
  for (int32_t i = 0; i < 2 * APairs; ++i) {
    auto* number = ObjectAs<TPdfNumber>(AArray->GetList(i), TPdfObjectType::otNumber);
    if (!number) throw Exception(TranslateText(kSampledCodingInvalid));
    APairsOut[i / 2][i % 2] = number->GetAsSingle();
  }
  return true;
}

}  // namespace

TPdfSampledFunction::TPdfSampledFunction() { FFunctionType = TPdfFunctionType::ftSampled; }

void TPdfSampledFunction::Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) {
  TPdfCustomFunction::Initialize(AFunctionObj, Dict);
  // The base class has just set this to true. It stays false until the table is complete, so an
  // exception halfway cannot leave a half-read function that evaluates.
  FIsOK = false;
  FSamples.clear();
  FBuffer.clear();
  if (!FHasRange) throw Exception(u"Fehlender Bereich in Type0 - Funktion.");
  if (FM > MaxSampledInputs) throw Exception(TooManyInputs(MaxSampledInputs, FM));
  // One entry per corner of the cell around a point. The input limit above keeps this at 4096
  // entries or fewer.
  FBuffer.assign(size_t{1} << FM, 0.0);
  auto* stream = ObjectAs<TPdfStream>(AFunctionObj, TPdfObjectType::otStream);
  if (!stream) throw Exception(TranslateText(u"Type0-Funktion muss ein Stream-Typ sein."));
  stream->DecodeStream(false);
  const int64_t count = ReadSize(Dict);
  double bits = 0;
  if (!NumberValue(Dict->LookupAndResolve(u"BitsPerSample"), bits)) throw Exception(kSampledBitsInvalid);
  // The value is rounded before the check, so 7.9 counts as 8 bits.
  FBitsPerSample = SaturatedInt32(std::nearbyint(bits));
  if (!SupportedBitsPerSample(FBitsPerSample)) throw Exception(kSampledBitsInvalid);
  double order = 0;
  FOrder = NumberValue(Dict->LookupAndResolve(u"Order"), order) && order == 3 ? TSampledFunctionOrder::sfoCubicSpline
                                                                              : TSampledFunctionOrder::sfoLinear;
  // Must follow ReadSize, because the default encoding is built from FSampleSize.
  ReadCodingArrays(Dict);
  const std::string& data = stream->GetDecodedStream()->Data();
  // The table may not need more than twice the bits the data holds.
  if (count > MaxSamples || count * FBitsPerSample > int64_t{16} * static_cast<int64_t>(data.size()))
    throw Exception(TranslateText(kSampledSizeInvalid));
  // Allocated only after the check above, so a huge Size with little data behind it costs no
  // memory.
  FSamples.assign(static_cast<size_t>(count), 0.0);
  ReadSamples(data, 1.0 / (std::ldexp(1.0, FBitsPerSample) - 1));
  FIsOK = true;
}

int64_t TPdfSampledFunction::ReadSize(TPdfDictionary* Dict) {
  auto* size = ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Size"), TPdfObjectType::otArray);
  if (!size || size->GetCount() != FM) throw Exception(TranslateText(kSampledSizeMissing));
  // Outputs of one grid point lie side by side and the first input varies fastest. With FN = 3 and
  // sizes 4 and 5 the multipliers are 3 and 12, and the table has 60 samples.
  int64_t step = FN;
  for (int32_t i = 0; i < FM; ++i) {
    auto* number = ObjectAs<TPdfNumber>(Resolved(size->GetList(i)), TPdfObjectType::otNumber);
    if (!number || !number->GetIsInteger() || number->GetAsSingle() < 1)
      throw Exception(TranslateText(kSampledSizeInvalid));
    FSampleSize[i] = number->GetAsInteger();
    // Checking before each multiplication keeps the multiplier within int32_t and the next product
    // within int64_t.
    if (step > MaxSamples) throw Exception(TranslateText(kSampledSizeInvalid));
    FIndexMultiplier[i] = static_cast<int32_t>(step);
    step *= FSampleSize[i];
  }
  if (step > MaxSamples) throw Exception(TranslateText(kSampledSizeInvalid));
  return step;
}

void TPdfSampledFunction::ReadCodingArrays(TPdfDictionary* Dict) {
  if (!ReadDirectPairs(ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Encode"), TPdfObjectType::otArray), FM, FEncode))
    for (int32_t i = 0; i < FM; ++i) FEncode[i] = {0.0, FSampleSize[i] - 1.0};
  // Slope from domain to table position. Domain 0 to 1 with 5 samples and the default encoding
  // gives 4, so input 0.6 lands at 2.4, between samples 2 and 3.
  for (int32_t i = 0; i < FM; ++i)
    FInputMultipliers[i] = (FEncode[i][1] - FEncode[i][0]) / (FDomain[i][1] - FDomain[i][0]);
  if (!ReadDirectPairs(ObjectAs<TPdfArray>(Dict->LookupAndResolve(u"Decode"), TPdfObjectType::otArray), FN, FDecode))
    FDecode = FRange;
}

void TPdfSampledFunction::ReadSamples(const std::string& AData, double AScale) {
  const size_t bytes = AData.size();
  if (FBitsPerSample == 8) {
    for (size_t i = 0; i < FSamples.size() && i < bytes; ++i) FSamples[i] = static_cast<uint8_t>(AData[i]) * AScale;
    return;
  }
  // Bits are read continuously, most significant first; missing data leaves zeros.
  uint64_t accumulator = 0;
  int32_t held = 0;
  size_t position = 0;
  const uint64_t mask = (uint64_t{1} << FBitsPerSample) - 1;
  // Samples may straddle bytes. With 12 bits, bytes 12 34 56 (hex) give 123 and then 456: after
  // the first sample 4 bits are still held. Bits already used stay in the accumulator and are
  // removed by the mask.
  for (double& sample : FSamples) {
    while (held < FBitsPerSample && position < bytes) {
      accumulator = (accumulator << 8) | static_cast<uint8_t>(AData[position++]);
      held += 8;
    }
    if (held < FBitsPerSample) return;
    sample = static_cast<double>((accumulator >> (held - FBitsPerSample)) & mask) * AScale;
    held -= FBitsPerSample;
  }
}

void TPdfSampledFunction::Interpolate(const double* AInputs, double* AOutputs) {
  std::array<int32_t, MaxFunctionValues> low{}, high{};
  std::array<double, MaxFunctionValues> fraction{};
  for (int32_t i = 0; i < FM; ++i) {
    const double x = ClipToBounds(AInputs[i], FDomain[i]);
    double e = (x - FDomain[i][0]) * FInputMultipliers[i] + FEncode[i][0];
    const double last = FSampleSize[i] - 1.0;
    // A domain pair of zero width makes the multiplier infinite or NaN and the product NaN. NaN
    // fails the comparison, so such an input uses sample 0.
    e = e > 0 ? std::min(e, last) : 0;
    if (std::isnan(e)) e = 0;
    low[i] = static_cast<int32_t>(e);
    // On the last sample both neighbours are the same entry, so the index stays inside the table.
    high[i] = low[i] + 1 < FSampleSize[i] ? low[i] + 1 : low[i];
    fraction[i] = e - low[i];
  }
  const size_t corners = size_t{1} << FM;
  for (int32_t j = 0; j < FN; ++j) {
    // Bit i of the corner number picks the upper or lower neighbour for input i, so corner 2 is
    // high in the second input only.
    for (size_t c = 0; c < corners; ++c) {
      int64_t index = j;
      for (int32_t i = 0; i < FM; ++i) index += int64_t{(c >> i) & 1 ? high[i] : low[i]} * FIndexMultiplier[i];
      FBuffer[c] = static_cast<size_t>(index) < FSamples.size() ? FSamples[static_cast<size_t>(index)] : 0.0;
    }
    // Each pass blends out one input. Entries 2k and 2k + 1 differ only in the input of that pass,
    // and the result goes to k, which no later step of the pass still reads. With fractions 0.5
    // and 0.5, corners 0, 1, 0.5, 1 become 0.5, 0.75 and then 0.625.
    for (int32_t i = 0, values = static_cast<int32_t>(corners); i < FM; ++i, values /= 2)
      for (int32_t k = 0; k < values / 2; ++k)
        FBuffer[k] = (1 - fraction[i]) * FBuffer[2 * k] + fraction[i] * FBuffer[2 * k + 1];
    // FBuffer[0] holds the blended sample. With a decode pair of -1 and 1, 0.625 becomes 0.25.
    const double y = FDecode[j][0] + (FDecode[j][1] - FDecode[j][0]) * FBuffer[0];
    AOutputs[j] = ClipToBounds(y, FRange[j]);
  }
}

void TPdfSampledFunction::DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) {
  if (!FIsOK) return;
  double inputs[MaxFunctionValues] = {}, outputs[MaxFunctionValues] = {};
  // Bytes stand for 0 to 1. Inputs the caller leaves out stay 0 and are then clipped to their
  // domain.
  for (int32_t i = 0; i < FM && static_cast<size_t>(i) < InValue.size(); ++i) inputs[i] = InValue[i] / 255.0;
  Interpolate(inputs, outputs);
  for (int32_t j = 0; j < FN && static_cast<size_t>(j) < OutValue.size(); ++j) OutValue[j] = RoundedByte(outputs[j] * 255);
}

void TPdfSampledFunction::DoTransformF(std::span<const float> InValue, std::span<float> OutValue) {
  if (!FIsOK) return;
  double inputs[MaxFunctionValues] = {}, outputs[MaxFunctionValues] = {};
  for (int32_t i = 0; i < FM && static_cast<size_t>(i) < InValue.size(); ++i) inputs[i] = InValue[i];
  Interpolate(inputs, outputs);
  for (int32_t j = 0; j < FN && static_cast<size_t>(j) < OutValue.size(); ++j) OutValue[j] = static_cast<float>(outputs[j]);
}

std::unique_ptr<TPdfCustomFunction> TPdfSampledFunction::DoCopy() const {
  auto copy = std::make_unique<TPdfSampledFunction>();
  copy->DoCopyCommonProperties(*this);
  copy->FSamples = FSamples;
  // The copy never runs Initialize, so it needs a buffer of the right size from here.
  copy->FBuffer = FBuffer;
  copy->FSampleSize = FSampleSize;
  copy->FEncode = FEncode;
  copy->FDecode = FDecode;
  copy->FOrder = FOrder;
  copy->FInputMultipliers = FInputMultipliers;
  copy->FIndexMultiplier = FIndexMultiplier;
  copy->FBitsPerSample = FBitsPerSample;
  return copy;
}

bool TPdfSampledFunction::DoIsEqual(const TPdfCustomFunction* Other) const {
  if (Other->FFunctionType != TPdfFunctionType::ftSampled || !DoIsEqualCommon(*Other)) return false;
  const auto& other = static_cast<const TPdfSampledFunction&>(*Other);
  for (int32_t i = 0; i < FM; ++i)
    if (FSampleSize[i] != other.FSampleSize[i] || !SameFunctionValue(FEncode[i][0], other.FEncode[i][0]) ||
        !SameFunctionValue(FEncode[i][1], other.FEncode[i][1]))
      return false;
  for (int32_t j = 0; j < FN; ++j)
    if (!SameFunctionValue(FDecode[j][0], other.FDecode[j][0]) || !SameFunctionValue(FDecode[j][1], other.FDecode[j][1]))
      return false;
  // The sample counts must match before the loop below indexes both tables.
  if (FBitsPerSample != other.FBitsPerSample || FOrder != other.FOrder || FSamples.size() != other.FSamples.size())
    return false;
  for (size_t k = 0; k < FSamples.size(); ++k)
    if (!SameFunctionValue(FSamples[k], other.FSamples[k])) return false;
  return true;
}

}  // namespace vl
