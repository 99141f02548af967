#pragma once
// PDF functions of type 0: a sample table with multilinear interpolation.
#include <vector>

#include "pdf/colour/PdfFunction.h"

namespace vl {

enum class TSampledFunctionOrder : uint8_t { sfoLinear, sfoCubicSpline };

class TPdfSampledFunction : public TPdfCustomFunction {
 public:
  // Tables of more samples than this are refused.
  static constexpr int64_t MaxSamples = int64_t{1} << 24;
  // Interpolation visits 2^inputs corners of the sample table.
  static constexpr int32_t MaxSampledInputs = 12;

  TPdfSampledFunction();
  void Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) override;

  std::array<int32_t, MaxFunctionValues> FSampleSize{};
  TFunctionBounds FEncode{};
  TFunctionBounds FDecode{};
  std::vector<double> FSamples;
  std::vector<double> FBuffer;
  std::array<double, MaxFunctionValues> FInputMultipliers{};
  std::array<int32_t, MaxFunctionValues> FIndexMultiplier{};
  TSampledFunctionOrder FOrder = TSampledFunctionOrder::sfoLinear;
  int32_t FBitsPerSample = 0;

 protected:
  void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) override;
  void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) override;
  std::unique_ptr<TPdfCustomFunction> DoCopy() const override;
  bool DoIsEqual(const TPdfCustomFunction* Other) const override;

 private:
  // n times the product of the sizes.
  int64_t ReadSize(TPdfDictionary* Dict);
  void ReadCodingArrays(TPdfDictionary* Dict);
  void ReadSamples(const std::string& AData, double AScale);
  // The output values at the inputs, each clipped to its range pair.
  void Interpolate(const double* AInputs, double* AOutputs);
};

}  // namespace vl
