#pragma once
// PDF functions of type 2 (exponential interpolation) and type 3 (stitching).
#include <vector>

#include "pdf/colour/PdfFunction.h"

namespace vl {

class TPdfExponentialFunction : public TPdfCustomFunction {
 public:
  TPdfExponentialFunction();
  void Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) override;

  std::array<double, MaxFunctionValues> FC0{};
  std::array<double, MaxFunctionValues> FC1{};
  double FE = 1;

 protected:
  void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) override;
  void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) override;
  std::unique_ptr<TPdfCustomFunction> DoCopy() const override;
  bool DoIsEqual(const TPdfCustomFunction* Other) const override;

 private:
  // Reads C0 or C1 into the coefficients, fixing n when it is not fixed yet.
  void ReadCoefficients(TPdfDictionary* Dict, const char16_t* AKey, std::array<double, MaxFunctionValues>& AValues,
                        bool& AFixed);
  double Evaluate(double x, int32_t j) const;
};

class TPdfStitchingFunction : public TPdfCustomFunction {
 public:
  TPdfStitchingFunction();
  ~TPdfStitchingFunction() override;
  void Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) override;

  TPdfCustomFunction* GetFunction(int32_t Index) const { return FFunctionList.at(static_cast<size_t>(Index)).get(); }
  int32_t FunctionCount() const { return static_cast<int32_t>(FFunctionList.size()); }
  void ClearFunctionList() { FFunctionList.clear(); }

  int32_t FK = 0;
  std::vector<std::unique_ptr<TPdfCustomFunction>> FFunctionList;
  std::vector<double> FBounds;
  std::vector<double> FEncode;
  std::vector<double> FScale;

 protected:
  void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) override;
  void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) override;
  std::unique_ptr<TPdfCustomFunction> DoCopy() const override;
  bool DoIsEqual(const TPdfCustomFunction* Other) const override;

 private:
  void ReadBoundsAndEncode(TPdfDictionary* Dict);
  void ReadSubFunctions(TPdfArray* AFunctions);
  // The segment of x, and its parameter t; false when no kept sub-function serves it.
  bool Segment(float x, int32_t& ASegment, float& t) const;
};

}  // namespace vl
