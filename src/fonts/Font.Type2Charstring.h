#pragma once
// Type 2 charstrings: read into operator nodes with their arguments, checked against the order of a
// charstring's sections; advance width, space test, and the rewrite that drops dotsection.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ArrayTypes.h"
#include "KV_Set.h"

namespace vl {

enum class TType2NodeType { ntOperator, ntArgument };

class TType2Node {
 public:
  explicit TType2Node(TType2NodeType type) : FTypeNodeType(type) {}
  virtual ~TType2Node() = default;
  int32_t GetIntValue() const { return DoGetIntValue(); }
  TType2NodeType GetNodeType() const { return FTypeNodeType; }

 protected:
  virtual int32_t DoGetIntValue() const { return 0; }

 private:
  TType2NodeType FTypeNodeType;
};

using TType2NodePtr = std::unique_ptr<TType2Node>;

class TType2Arg : public TType2Node {
 public:
  explicit TType2Arg(double value = 0, bool is_int = true)
      : TType2Node(TType2NodeType::ntArgument), Value(value), FIsIntVal(is_int) {}
  double Value;
  bool FIsIntVal;

 protected:
  int32_t DoGetIntValue() const override;
};

class TType2Op : public TType2Node {
 public:
  explicit TType2Op(uint16_t op) : TType2Node(TType2NodeType::ntOperator), FOperator(op) {}
  uint16_t GetMyOperator() const { return FOperator; }
  void SetMyOperator(uint16_t op) { FOperator = op; }
  void AddArg(TType2NodePtr node) { FArgList.push_back(std::move(node)); }
  void ReserveArgs(size_t n) { FArgList.reserve(n); }
  void Clear() { FArgList.clear(); }
  const std::vector<TType2NodePtr>& GetArgs() const { return FArgList; }

 private:
  uint16_t FOperator;
  std::vector<TType2NodePtr> FArgList;
};

class TTypeHintOperator : public TType2Op {
 public:
  using TType2Op::TType2Op;
};
class TTypePathOperator : public TType2Op {
 public:
  using TType2Op::TType2Op;
};
class TTypeSubrOperator : public TType2Op {
 public:
  using TType2Op::TType2Op;
  int32_t FSubrNum = 0;
};
class TTypeMaskOperator : public TType2Op {
 public:
  using TType2Op::TType2Op;
  std::string FMaskValues;
};

class TType2OpList : public TType2Node {
 public:
  TType2OpList() : TType2Node(TType2NodeType::ntOperator) {}
  void AddOp(TType2NodePtr node) { FOpList.push_back(std::move(node)); }
  TType2Node* GetOperator(int32_t i) const { return FOpList[static_cast<size_t>(i)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FOpList.size()); }
  void Clear() { FOpList.clear(); }

 private:
  std::vector<TType2NodePtr> FOpList;
};

// The arguments are held by value: nodes are made only for the operators that take them into a list.
class TType2ArgumentStack {
 public:
  static constexpr int32_t Capacity = 48;
  // False with the stack full.
  bool Push(double value, bool is_int) {
    if (FTop > Capacity) return false;
    TType2Arg& slot = FArgumentStack[static_cast<size_t>(FTop++)];
    slot.Value = value;
    slot.FIsIntVal = is_int;
    return true;
  }
  bool PushInteger(int32_t value) { return Push(value, true); }
  bool PushFixed(int32_t bits) { return Push(bits / 65536.0, false); }
  bool Pop(TType2Arg& arg);
  // The top's value truncated toward zero; false on an empty stack.
  bool PopInteger(int32_t& value);
  // Position 1 is the bottom; unchecked.
  const TType2Arg& GetItem(int32_t index) const { return FArgumentStack[static_cast<size_t>(index)]; }
  int32_t GetInteger(int32_t index) const;
  double GetValue(int32_t index) const { return GetItem(index).Value; }
  void Clear() { FTop = 1; }
  int32_t GetCount() const { return FTop - 1; }

 private:
  int32_t FTop = 1;
  std::array<TType2Arg, Capacity + 1> FArgumentStack;
};

// The stack of a read that keeps no operators: of an argument only its value is ever asked (as a width,
// or truncated toward zero as a subroutine number), so that is all it holds.
class TType2IntegerStack {
 public:
  bool PushInteger(int32_t value) { return Push(value); }
  bool PushFixed(int32_t bits) { return Push(bits / 65536.0); }
  bool PopInteger(int32_t& value) {
    if (FCount == 0) return false;
    value = static_cast<int32_t>(FValues[FCount--]);
    return true;
  }
  int32_t GetInteger(int32_t index) const { return static_cast<int32_t>(FValues[static_cast<size_t>(index)]); }
  double GetValue(int32_t index) const { return FValues[static_cast<size_t>(index)]; }
  void Clear() { FCount = 0; }
  int32_t GetCount() const { return static_cast<int32_t>(FCount); }

 private:
  bool Push(double value) {
    if (FCount == TType2ArgumentStack::Capacity) return false;
    FValues[++FCount] = value;
    return true;
  }

  size_t FCount = 0;  // not an int32_t, so that a store of a value cannot change it
  std::array<double, TType2ArgumentStack::Capacity + 1> FValues{};
};

// The subroutines of an array as views of their data, for the many glyphs that read them.
class TType2Subrs {
 public:
  explicit TType2Subrs(const TStreamArray& subrs);
  // Views that outlive this object.
  explicit TType2Subrs(const std::vector<std::string_view>& items);
  TType2Subrs(TType2Subrs&&) = default;
  TType2Subrs(const TType2Subrs&) = delete;
  TType2Subrs& operator=(const TType2Subrs&) = delete;
  int32_t GetCount() const { return FCount; }
  std::string_view GetItem(int32_t i) const { return FItems[i]; }
  int32_t GetBias() const { return FBias; }

 private:
  std::vector<std::string_view> FOwnItems;
  const std::string_view* FItems;
  int32_t FCount, FBias;
};

enum class TCharStringParseState {
  cs_width, cs_hstem, cs_hstemhm, cs_vstem, cs_vstemhm, cs_cntrmask, cs_hintmask, cs_path, cs_endchar
};

enum class TType2CharstringRepairOption { t2cro_RemoveDotSection };
using TType2CharstringRepairOptions = TSet<TType2CharstringRepairOption>;

class TType2Charstring {
 public:
  TType2Charstring() { Clear(); }
  void Clear();
  // True when the charstring is complete and valid; operators are appended to the list.
  bool LoadFromStream(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                      const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs);
  // Reads as LoadFromStream does but keeps no operators: for the width and the space test alone.
  bool LoadMetricsFromStream(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                             const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs);
  // The width and space test as the font's width computation takes them: the width the charstring
  // gives (nominal plus its own), else ADefaultWidth; a space only in a valid charstring. The read stops
  // once the rest of the charstring can change neither.
  void ReadMetrics(std::string_view ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                   const TType2Subrs& ALocalSubrs, const TType2Subrs& AGlobalSubrs, int32_t& AWidth, bool& AIsSpace);
  // Loads without dotsection and rewrites the charstring in place when it held one.
  bool RepairCharstring(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                        const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs);
  bool RepairCharstring(TMemoryStream& ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                        const TType2Subrs& ALocalSubrs, const TType2Subrs& AGlobalSubrs);
  bool IsSpaceCharacter() const;
  int32_t GetWidth() const { return FWidth; }
  const TType2OpList& GetOpList() const { return FType2OpList; }
  bool WriteCharstring(const TType2OpList& list, TStream& target);
  // Subroutines let a short charstring expand without bound: a load that reads more than this many
  // bytes, its subroutines counted at every call, fails. The limit holds until it is set again.
  void SetReadLimit(int64_t bytes) { FReadLimit = bytes; }
  int64_t GetBytesRead() const { return FBytesRead; }
  static constexpr int64_t DefaultReadLimit = int64_t{1} << 19;

 private:
  // A null list reads without keeping operators.
  bool Load(std::string_view ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth, const TType2Subrs& ALocalSubrs,
            const TType2Subrs& AGlobalSubrs, TType2OpList* list);
  // Keep tells whether operators go into the list; the reads without it hold only integers.
  template <bool Keep>
  auto& Stack() {
    if constexpr (Keep) return FArgumentStack;
    else return FIntegerStack;
  }
  template <bool Keep>
  bool RecLoadFromStream(std::string_view data, TType2OpList* list);
  // The readers of masks take their bytes from p, which they move past them; end is the end of the data
  // being read.
  template <bool Keep>
  bool ReadOperator(const uint8_t*& p, const uint8_t* end, uint16_t code, TType2OpList* list);
  void TakeWidth(double AOperand);
  // Takes every argument, the width first where one may stand; appends a TOp node when the list is kept.
  // Answers the count without the width.
  template <bool Keep, typename TOp>
  int32_t ReadStackClearing(uint16_t code, bool width_possible, TType2OpList* list, TOp** made = nullptr);
  template <typename TOp>
  void AppendOperator(uint16_t code, int32_t first, TType2OpList& list, TOp** made);
  template <bool Keep>
  bool ReadHint(uint16_t code, TCharStringParseState last_state, TCharStringParseState after, TType2OpList* list);
  template <bool Keep>
  bool ReadMask(const uint8_t*& p, const uint8_t* end, uint16_t code, TType2OpList* list);
  template <bool Keep>
  bool ReadPath(uint16_t code, TType2OpList* list);
  template <bool Keep>
  bool ReadEndchar(TType2OpList* list);
  template <bool Keep>
  bool ReadSubrCall(uint16_t code, TType2OpList* list);
  template <bool Keep>
  bool ReadPlain(uint16_t code, TType2OpList* list);
  void Advance(TCharStringParseState state);
  // Past the first stack-clearing operator and no longer a space: valid or not, the charstring keeps its
  // width and is no space.
  bool MetricsSettled() const {
    return !FMaybeSpace && FParseState != TCharStringParseState::cs_width;
  }
  // Keeps what IsSpaceCharacter asks of the operators appended to the charstring's own list.
  void NoteOperator(uint16_t code, int32_t n);

  bool WriteOperatorNode(const TType2Op& op, TStream& target);

  TType2OpList FType2OpList;
  int32_t FWidth = 0;
  TCharStringParseState FParseState = TCharStringParseState::cs_width;
  int32_t FNumHints = 0;
  int32_t FDefaultWidth = 0, FNominalWidth = 0;
  const TType2Subrs* FLocalSubrs = nullptr;
  const TType2Subrs* FGlobalSubrs = nullptr;
  TType2ArgumentStack FArgumentStack;
  TType2IntegerStack FIntegerStack;
  int32_t FSubrNesting = 0;
  bool FCharstringHasWidthEntry = false;
  bool FNeedsRepair = false;
  TType2CharstringRepairOptions FRepairOptions;
  int64_t FReadLimit = DefaultReadLimit, FBytesRead = 0;
  int32_t FOperatorCount = 0;
  bool FMaybeSpace = true, FLastIsStem = false;
  bool FStopWhenSettled = false;
};

}  // namespace vl
