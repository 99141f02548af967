#pragma once
// The PDF function model: Domain and Range, the identity function and the factory.
#include <memory>

#include "pdf/core/PDF.ColorServices.h"

namespace vl {

class TPdfIdentityFunction : public TPdfCustomFunction {
 public:
  TPdfIdentityFunction();

 protected:
  void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) override;
  void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) override;
  std::unique_ptr<TPdfCustomFunction> DoCopy() const override;
  bool DoIsEqual(const TPdfCustomFunction* Other) const override;
};

// The parser behind ParseFunction.
std::unique_ptr<TPdfCustomFunction> ParsePdfFunction(TPdfBaseObject* AObject);

// x clipped to a bounds pair; not a number gives the minimum.
double ClipToBounds(double x, const std::array<double, 2>& ABounds);
// The message for a function of more inputs than the limit.
UnicodeString TooManyInputs(int32_t ALimit, int32_t ACount);
// Two reals of functions count as equal within 0.001.
inline bool SameFunctionValue(double a, double b) { return a - b <= 0.001 && b - a <= 0.001; }

}  // namespace vl
