#pragma once
// PDF functions of type 4: a PostScript calculator program compiled into code cells.
#include <vector>

#include "pdf/colour/PdfFunction.PSStack.h"
#include "pdf/colour/PdfFunction.h"

namespace vl {

class TPdfPostScriptFunction : public TPdfCustomFunction {
 public:
  static constexpr int32_t CacheSlots = 256;
  // Blocks nested deeper than this are refused.
  static constexpr int32_t MaxBlockNesting = 100;

  TPdfPostScriptFunction();
  void Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) override;
  // Compiles a program text; false when it does not end its outermost block.
  bool CompileProgram(const RawByteString& AText);
  void Exec(psfn::TPSStack& AStack, int32_t ACodePtr) const;

  template <typename T>
  struct TCacheSlot {
    std::vector<T> Input;
    std::vector<T> Output;
  };

  int32_t FCodeSize = 0;
  std::vector<psfn::TPSObject> FCode;
  std::array<TCacheSlot<uint8_t>, CacheSlots> FCachedValues;
  std::array<TCacheSlot<float>, CacheSlots> FCachedValuesF;
  int32_t FCacheIndex = -1;
  RawByteString FTokenBuffer;
  int32_t FTokenPosition = 1;

 protected:
  void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) override;
  void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) override;
  std::unique_ptr<TPdfCustomFunction> DoCopy() const override;
  bool DoIsEqual(const TPdfCustomFunction* Other) const override;

 private:
  RawByteString GetNextToken();
  bool ParseCode(int32_t& CodePtr, int32_t ADepth);
  void ParseNumber(const RawByteString& AToken, int32_t& CodePtr);
  bool ParseBlocks(int32_t& CodePtr, int32_t ADepth);
  void ResizeCode(int32_t Index);
  void ExecOperator(psfn::TPSStack& AStack, psfn::TPSOperator AOperator) const;
  // Runs the program on the inputs, clipped to the domain; the outputs as numbers clipped to the range.
  void Evaluate(const double* AInputs, double* AOutputs) const;
  template <typename T>
  int32_t FindCached(std::array<TCacheSlot<T>, CacheSlots>& ACache, std::span<const T> AInput) const;
  template <typename T>
  void StoreCached(std::array<TCacheSlot<T>, CacheSlots>& ACache, std::span<const T> AInput, std::span<const T> AOutput);
};

}  // namespace vl
