#pragma once
// Type 1 charstrings: read into operator nodes far enough to give the advance width, the space test
// and whether the charstring can be read to its end; follows subroutines, seac and othersubr values.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArrayTypes.h"
#include "KV_SysUtils.h"

namespace vl {

class TType1CharstringException : public Exception {
 public:
  using Exception::Exception;
};

class TType1Node {
 public:
  virtual ~TType1Node() = default;
  // A read makes and frees a node for every number and operator: the blocks come from the pool.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);
  int32_t GetIntValue() const { return DoGetIntValue(); }

 protected:
  virtual int32_t DoGetIntValue() const { return 0; }
};

using TType1NodePtr = std::unique_ptr<TType1Node>;

class TType1Arg : public TType1Node {
 public:
  explicit TType1Arg(double value = 0) : FValue(value) {}
  double GetValue() const { return FValue; }

 protected:
  int32_t DoGetIntValue() const override;

 private:
  double FValue;
};

class TType1Op : public TType1Node {
 public:
  explicit TType1Op(uint16_t op) : FOperator(op) {}
  uint16_t GetMyOperator() const { return FOperator; }
  void AddArg(TType1NodePtr node) { FArgList.push_back(std::move(node)); }
  void ReserveArgs(size_t n) { FArgList.reserve(n); }
  TType1Node* GetArgument(int32_t i) const { return FArgList[static_cast<size_t>(i)].get(); }
  int32_t GetArgCount() const { return static_cast<int32_t>(FArgList.size()); }
  void Clear() { FArgList.clear(); }

 protected:
  // div: dividend (second argument) by divisor (first), truncated; 0 for a zero divisor.
  int32_t DoGetIntValue() const override;

 private:
  uint16_t FOperator;
  std::vector<TType1NodePtr> FArgList;
};

class TType1OpList : public TType1Node {
 public:
  void AddOp(TType1NodePtr node) { FOpList.push_back(std::move(node)); }
  TType1Node* GetOperator(int32_t i) const { return FOpList[static_cast<size_t>(i)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FOpList.size()); }
  void Clear() { FOpList.clear(); }

 private:
  std::vector<TType1NodePtr> FOpList;
};

class TType1ArgumentStack {
 public:
  static constexpr int32_t Capacity = 24;
  // Raise TType1CharstringException on overflow and underflow.
  void Push(TType1NodePtr node);
  TType1NodePtr Pop();
  TType1Node* GetItem(int32_t i) const;
  void SetItem(int32_t i, TType1NodePtr node);
  // Hands the nodes of positions 1 to n to the operator as its arguments and frees the rest.
  void TakeBottom(int32_t n, TType1Op& op);
  void Clear();
  int32_t GetCount() const { return FTop - 1; }
  // A read that keeps no operators keeps the integer values of its arguments alone, with the same
  // checks; their positions hold no node, so emptying the stack needs no node freed.
  void PushValue(int32_t value) {
    if (FTop > Capacity) RaiseOverflow();
    FValues[static_cast<size_t>(FTop++)] = value;
  }
  int32_t PopValue();
  int32_t GetValue(int32_t i) const;
  void ClearValues() { FTop = 1; }

 private:
  [[noreturn]] static void RaiseOverflow();
  int32_t FTop = 1;
  std::array<TType1NodePtr, Capacity + 1> FArgumentStack;
  std::array<int32_t, Capacity + 1> FValues{};
};

class TType1Charstring {
 public:
  void Clear();
  // Type1Charstrings and Type1Charnames list all glyphs of the font in the same order.
  void LoadFromStream(const TMemoryStream* CharStream, const std::vector<TMemoryStream*>& Type1Charstrings,
                      const std::vector<UnicodeString>& Type1Charnames, const TStreamArray& Subrs);
  // Reads as LoadFromStream does but keeps no operators: for the width, the space test and the
  // validity alone.
  void LoadMetricsFromStream(const TMemoryStream* CharStream, const std::vector<TMemoryStream*>& Type1Charstrings,
                             const std::vector<UnicodeString>& Type1Charnames, const TStreamArray& Subrs);
  bool IsSpaceCharacter() const;
  int32_t GetWidth() const { return FWidth; }
  bool GetIsValid() const { return FIsValid; }
  const TType1OpList& GetOpList() const { return FOpList; }
  // Subroutines let a short charstring expand without bound: a load that reads more than this many
  // bytes, subroutines and seac components counted at every use, ends there as invalid.
  void SetReadLimit(int64_t bytes) { FReadLimit = bytes; }
  int64_t GetBytesRead() const { return FBytesRead; }
  static constexpr int64_t DefaultReadLimit = int64_t{1} << 19;

 private:
  struct TFontLists {
    const std::vector<TMemoryStream*>& Charstrings;
    const std::vector<UnicodeString>& Charnames;
    const TStreamArray& Subrs;
    const TMemoryStream* Glyph;  // the glyph being read, which no seac component may be
  };
  void Load(const TMemoryStream* CharStream, const TFontLists& lists, bool keep_operators);
  // A null list reads without keeping operators.
  bool LoadFromStreamInternal(const std::string& data, const TFontLists& lists, TType1OpList* list, bool in_seac);
  bool RecLoadFromStream(const std::string& data, const TFontLists& lists, TType1ArgumentStack& stack,
                         TType1OpList* list, bool in_seac);
  // The values of an operator that only takes arguments, when no nodes are kept.
  bool TakeValues(uint16_t code, int32_t n, TType1ArgumentStack& stack, bool in_seac);
  bool ReadOperator(uint16_t code, const TFontLists& lists, TType1ArgumentStack& stack, TType1OpList* list,
                    bool in_seac);
  bool AddCharstringOp(uint16_t code, int32_t n, TType1ArgumentStack& stack, TType1OpList& list);
  bool AddCallOp(const TFontLists& lists, TType1ArgumentStack& stack, TType1OpList* list, bool in_seac);
  void AddCallOtherOp(TType1ArgumentStack& stack, TType1OpList* list, bool in_seac);
  bool AddPopNumber(TType1ArgumentStack& stack, TType1OpList* list, bool in_seac);
  bool AddSeacOp(const TFontLists& lists, TType1ArgumentStack& stack, TType1OpList* list, bool in_seac);
  // Appends the operator to the list, or notes what IsSpaceCharacter asks of the charstring's own
  // operators when none is kept.
  void AddOp(TType1OpList* list, std::unique_ptr<TType1Op> op, uint16_t code, bool in_seac);
  void NoteOperator(uint16_t code, bool in_seac);
  static int32_t PopInt(TType1ArgumentStack& stack, bool nodes);
  static int32_t IntAt(const TType1ArgumentStack& stack, int32_t i, bool nodes);
  // Position of the first glyph named as the StandardEncoding code's character, or -1.
  int32_t StandardCodePosition(const std::vector<UnicodeString>& names, int32_t code);

  TType1OpList FOpList;
  int32_t FNestedCallCount = 0;
  std::vector<TType1NodePtr> FPsOperandStack;
  std::vector<int32_t> FPsOperandValues;  // the same without nodes
  int32_t FWidth = 0;
  bool FIsValid = false;
  int64_t FReadLimit = DefaultReadLimit, FBytesRead = 0;
  bool FKeptOperators = true;
  int32_t FOperatorCount = 0;
  std::array<uint16_t, 2> FFirstOperators{};
  // The positions of StandardCodePosition, kept while the same name list is given: seac asks for
  // them glyph after glyph, and searching the list each time would take the square of its length.
  const std::vector<UnicodeString>* FIndexedNames = nullptr;
  const UnicodeString* FIndexedData = nullptr;
  size_t FIndexedSize = 0;
  std::array<int32_t, 256> FStandardCodePositions;  // filled whole when FIndexedNames is set
};

}  // namespace vl
