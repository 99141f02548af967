/*
 * Defines the tree that a parsed charstring becomes and the parser that builds it. Operands belong
 * to commands and commands to lists, and a subroutine call or a seac carries lists of its own, so
 * freeing the outer list frees the whole tree. Hint groups and the width operand are bare pointers
 * into this tree and last no longer than it does. The handlers have to be set before
 * ParseCharstring, and its results read before the next parse or Clear.
 */
#pragma once
// Type 1 charstrings parsed into checked commands: subroutine calls and seac expanded, flex and hint
// replacement othersubrs interpreted, division results kept as expressions, stems collected in groups.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"

namespace vl {

enum class TType1OperandType { t1optypeUnknwon, t1optypeInt, t1optypeArithmeticResult };

// A number on the stack or in a command, either a literal or an unevaluated division. GetAsInteger
// works for both kinds, so callers need the type only when they want to keep the expression.
class TType1Operand {
 public:
  explicit TType1Operand(TType1OperandType type) : FOperandType(type) {}
  virtual ~TType1Operand() = default;
  TType1OperandType GetOperandType() const { return FOperandType; }
  int32_t GetAsInteger() const { return DoGetIntValue(); }

 protected:
  virtual int32_t DoGetIntValue() const { return 0; }

 private:
  TType1OperandType FOperandType;
};
using TType1OperandPtr = std::unique_ptr<TType1Operand>;

class TType1IntOperand : public TType1Operand {
 public:
  explicit TType1IntOperand(int32_t AValue = 0) : TType1Operand(TType1OperandType::t1optypeInt), FValue(AValue) {}
  int32_t GetValue() const { return FValue; }

 protected:
  int32_t DoGetIntValue() const override { return FValue; }

 private:
  int32_t FValue;
};

// Commands hold operands, and a division operand holds a command, so one of the two has to be
// declared ahead.
class TType1Command;

class TType1ArithmeticResult : public TType1Operand {
 public:
  explicit TType1ArithmeticResult(std::unique_ptr<TType1Command> ACommand);
  // Defined in the .cpp file, because unique_ptr needs the complete TType1Command to delete it and
  // the class is only declared at this point.
  ~TType1ArithmeticResult() override;
  const TType1Command& GetCommand() const { return *FCommand; }

 protected:
  // The quotient rounded half to even; 0 for a zero divisor.
  int32_t DoGetIntValue() const override;

 private:
  std::unique_ptr<TType1Command> FCommand;
};

// A fixed stack that owns its operands. It serves both as the operand stack and as the one on
// which othersubrs leave their results.
class TType1OperandStack {
 public:
  static constexpr int32_t Capacity = 24;
  bool Push(TType1OperandPtr operand);
  TType1OperandPtr Pop();
  TType1Operand* Top() const { return FStackPos > 0 ? FStack[static_cast<size_t>(FStackPos - 1)].get() : nullptr; }
  // Counts from the bottom and is not checked: i must lie in 0 to Capacity - 1. A slot at or above
  // the count yields null.
  TType1Operand* GetOperand(int32_t i) const { return FStack[static_cast<size_t>(i)].get(); }
  int32_t GetIntOperand(int32_t i) const;
  int32_t GetCount() const { return FStackPos; }
  void Clear();

 private:
  std::array<TType1OperandPtr, Capacity> FStack;
  int32_t FStackPos = 0;
};

enum class TType1Cmd {
  t1cmdUnknown, t1cmdReserved, t1cmdHStem, t1cmdVStem, t1cmdVMoveTo, t1CmdRLineTo, t1cmdHLineTo, t1cmdVLineTo,
  t1cmdRRCurveTo, t1cmdClosePath, t1cmdCallSubr, t1cmdReturn, t1cmdHsbw, t1cmdEndChar, t1cmdRMoveTo, t1CmdHMoveTo,
  t1cmdVHCurveto, t1cmdHVCurveTo, t1cmdDotsection, t1cmdVStem3, t1cmdHStem3, t1cmdSeac, t1cmdSbw, t1cmdDiv,
  t1cmdCallOtherSubr, t1cmdPop, t1cmdSetCurrentPoint
};

class TType1Commands;

// An operator with the operands it consumed, in written order. Derived classes add what some
// operators need, and the virtual destructor lets the lists delete them through this type.
class TType1Command {
 public:
  explicit TType1Command(TType1Cmd ACommandType = TType1Cmd::t1cmdUnknown) : FCommandType(ACommandType) {}
  virtual ~TType1Command() = default;
  TType1Cmd GetCommandType() const { return FCommandType; }
  void AddOperand(TType1OperandPtr operand) { FOperands.push_back(std::move(operand)); }
  // No range check, so compare with GetOperandCount first; an invalid command may hold fewer
  // operands than its kind calls for.
  TType1Operand* GetOperand(int32_t i) const { return FOperands[static_cast<size_t>(i)].get(); }
  int32_t GetIntOperand(int32_t i) const { return GetOperand(i)->GetAsInteger(); }
  int32_t GetOperandCount() const { return static_cast<int32_t>(FOperands.size()); }
  void Clear() { FOperands.clear(); }
  bool GetIsValid() const { return FIsValid; }
  void SetIsValid(bool value) { FIsValid = value; }

 private:
  TType1Cmd FCommandType;
  std::vector<TType1OperandPtr> FOperands;
  // Starts false; HandleCommand sets it, and the parser sets it itself on a move that it inserts.
  bool FIsValid = false;
};

class TType1Commands {
 public:
  void AddCmd(std::unique_ptr<TType1Command> command) { FCommands.push_back(std::move(command)); }
  // Throws std::out_of_range for a bad index.
  TType1Command* GetItem(int32_t i) const { return FCommands.at(static_cast<size_t>(i)).get(); }
  const std::vector<std::unique_ptr<TType1Command>>& GetList() const { return FCommands; }
  int32_t GetCount() const { return static_cast<int32_t>(FCommands.size()); }
  void Clear() { FCommands.clear(); }

 private:
  std::vector<std::unique_ptr<TType1Command>> FCommands;
};

// A subroutine call whose body is parsed into its own list. The list stays empty if the subroutine
// number was a division or the handler supplied nothing.
class TType1SubrCommand : public TType1Command {
 public:
  TType1SubrCommand() : TType1Command(TType1Cmd::t1cmdCallSubr) {}
  TType1Commands& GetCommands() { return FCommands; }
  const TType1Commands& GetCommands() const { return FCommands; }

 private:
  TType1Commands FCommands;
};

// An accented glyph built from two others. Both outlines are kept as command lists, which also own
// the stems that the parser's hint groups point to.
class TType1SeacCommand : public TType1Command {
 public:
  TType1SeacCommand() : TType1Command(TType1Cmd::t1cmdSeac) {}
  int32_t Fasb = 0, Fadx = 0, Fady = 0, FBaseCharcode = 0, FAccentCharcode = 0;
  TType1Commands FBaseCharCommands, FAccentCharCommands;
  // The parser adds the base's groups to its hint set first and the accent's after them, so with
  // counts 2 and 1 the last group is the accent's.
  int32_t FBaseCharacterHintSetCount = 0, FAccentCharacterHintSetCount = 0;
};

class TType1CallOtherSubrCommand : public TType1Command {
 public:
  TType1CallOtherSubrCommand() : TType1Command(TType1Cmd::t1cmdCallOtherSubr) {}
  // Stays -1 when the call is rejected, for an unknown number or missing arguments.
  int32_t FOtherSubrNum = -1;
  // Set for othersubr 3 when stems had been collected and a new group was therefore opened.
  bool FHasActiveHints = false;
};

struct TType1Point {
  int32_t x = 0, y = 0;
};

// The stems in force together, between two hint replacements.
class TType1HintCommands {
 public:
  // Where the stems' coordinates start: the side bearing when the group was opened, or the shifted
  // origin for the accent of a seac.
  TType1Point FOffset;
  void AddCmd(TType1Command* command) { FHintCommands.push_back(command); }
  const std::vector<TType1Command*>& GetList() const { return FHintCommands; }
  int32_t GetCount() const { return static_cast<int32_t>(FHintCommands.size()); }

 private:
  std::vector<TType1Command*> FHintCommands;  // not owned
};

class TType1HintSet {
 public:
  TType1HintCommands* HintsChanged();
  TType1HintCommands* GetItem(int32_t i) const { return FHints.at(static_cast<size_t>(i)).get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FHints.size()); }
  void Clear() { FHints.clear(); }

 private:
  std::vector<std::unique_ptr<TType1HintCommands>> FHints;
};

enum class TType1CmdState { t1State_Width, t1State_SubPath, t1State_EndChar };

// The plain data of a subroutine, or of the glyph with a StandardEncoding code (seac).
using TGetSubrEvent = std::function<bool(int32_t ASubrIndex, TMemoryStream*& SubrProc)>;
using TGetCharEvent = std::function<bool(int32_t ACharcode, TMemoryStream*& Charstring)>;

// One instance can read charstrings one after another; each ParseCharstring begins with Clear,
// which frees the commands and hint groups of the last one.
class TType1CharstringParser {
 public:
  static constexpr int32_t MaxSubrLevel = 10;
  TType1CharstringParser() { Clear(); }
  void Clear();
  bool ParseCharstring(const TMemoryStream& ACharstring);
  int32_t CommandCount() const { return FCommands.GetCount(); }
  TType1Command* GetCommand(int32_t i) const { return FCommands.GetItem(i); }
  const TType1Commands& GetCommands() const { return FCommands; }
  int32_t GetWidth() const { return FCharWidth; }
  // Null until a valid hsbw or sbw, or a seac, has supplied a width. The parser's commands own it,
  // so don't keep it past the next parse.
  TType1Operand* GetCharWidthOperand() const { return FCharWidthOperand; }
  TType1Point GetSidebearingPoint() const { return FSidebearingPoint; }
  const TType1HintSet& GetHintSet() const { return FHintSet; }
  void SetOnGetSubr(TGetSubrEvent handler) { FOnGetSubr = std::move(handler); }
  void SetOnGetChar(TGetCharEvent handler) { FOnGetChar = std::move(handler); }

 private:
  bool ParseCharstringInternal(const std::string& data, TType1Commands& list);
  bool AddOperandToStack(const std::string& data, size_t& pos);
  void AddCommand(TType1Cmd kind, TType1Commands& list);
  bool HandleCommand(TType1Command& command);
  void TakeAllOperands(TType1Command& command);
  bool AddCallSubrCmd(TType1SubrCommand& command);
  bool AddCallOtherSubrCmd(TType1CallOtherSubrCommand& command);
  bool AddSeacCmd(TType1SeacCommand& command);
  void AddStemToGroup(TType1Command* command);
  std::unique_ptr<TType1CharstringParser> MakeComponentParser() const;

  // The first collects operands for the next operator; the second holds results of callothersubr
  // until pop moves them over.
  TType1OperandStack FOperandStack, FPsOperandStack;
  TType1Commands FCommands;
  TType1CmdState FParseState = TType1CmdState::t1State_Width;
  int32_t FCharWidth = 0;
  TType1Operand* FCharWidthOperand = nullptr;
  bool FIsValid = true;
  // Depth of the subroutine being read, 0 at the top level.
  int32_t FSubrLevel = 0;
  TType1Point FSidebearingPoint;
  // True from hsbw or sbw until the first move, whether that is read or inserted.
  bool FNeedMoveCommand = false;
  // The group that receives new stems, owned by FHintSet; null until the first stem.
  TType1HintCommands* FActiveHints = nullptr;
  TType1HintSet FHintSet;
  TGetSubrEvent FOnGetSubr;
  TGetCharEvent FOnGetChar;
  bool FIsSeacComponent = false;  // a component of seac may not use seac itself
};

}  // namespace vl
