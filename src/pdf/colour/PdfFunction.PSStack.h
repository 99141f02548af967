#pragma once
// The operand stack and code cells of the type 4 function calculator.
#include <cstdint>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl::psfn {

enum class TPSObjectType : uint8_t { psBool, psInt, psDouble, psOperator, psBlock };

enum class TPSOperator : uint8_t {
  psNone, psOpAbs, psOpAdd, psOpAnd, psOpAtan, psOpBitshift, psOpCeiling, psOpCopy, psOpCos, psOpCvi, psOpCvr,
  psOpDiv, psOpDup, psOpEq, psOpExch, psOpExp, psOpFalse, psOpFloor, psOpGe, psOpGt, psOpIdiv, psOpIndex, psOpLe,
  psOpLn, psOpLog, psOpLt, psOpMod, psOpMul, psOpNe, psOpNeg, psOpNot, psOpOr, psOpPop, psOpRoll, psOpRound,
  psOpSin, psOpSqrt, psOpSub, psOpTrue, psOpTruncate, psOpXor, psOpIf, psOpIfelse, psOpReturn
};

// A code cell or a stack entry.
struct TPSObject {
  TPSObjectType PsType = TPSObjectType::psBool;
  bool BoolValue = false;
  int32_t IntegerValue = 0;
  double DoubleValue = 0;
  TPSOperator PostScriptOperator = TPSOperator::psNone;
  int32_t Block = 0;
};

// The operator names of the program text, in the order of TPSOperator from psOpAbs on.
extern const char* const PSOperatorNames[40];

class TPSStack {
 public:
  // Deeper stacks raise "Stack overflow in PostScript function (Type 4).".
  static constexpr size_t MaxDepth = 1000;

  void Clear() { FList.clear(); }
  void PushBool(bool Value);
  void PushInt(int32_t Value);
  void PushReal(double Value);
  // An empty stack gives false, 0 and 0.0; a wrong type raises the type conflict.
  bool PopBool();
  int32_t PopInt();
  double PopReal();
  bool IsEmpty() const { return FList.empty(); }
  bool Empty() const { return FList.empty(); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // The top entry must exist.
  bool TopIsInteger() const;
  bool TopIsNumber() const;
  bool TopTwoAreInteger() const;
  bool TopTwoAreNumbers() const;
  void Copy(int32_t n);
  void Roll(int32_t n, int32_t j);
  void Index_(int32_t i);
  void Exchange();
  void Pop();
  // Pushes a copy of the top entry, which must exist.
  void Dup();
  UnicodeString AsString() const;

 private:
  const TPSObject& Top() const;
  void Push(const TPSObject& AObject);
  std::vector<TPSObject> FList;
};

}  // namespace vl::psfn
