/*
 * Turns the bytes of a charstring into command objects by way of an operand stack. Numbers are
 * pushed; an operator becomes a command in AddCommand, and HandleCommand moves its operands over
 * and judges it. A subroutine runs through the same loop one level deeper and shares the stacks,
 * the parse state and FIsValid with its caller, while the two parts of a seac get parsers of their
 * own. Errors are not thrown: they turn FIsValid false, and that flag stays false until the next
 * Clear.
 */
#include "Font.Type1Parser.h"

#include <cmath>

namespace vl {

namespace {

// Two-byte operators arrive as 12 * 256 plus the second byte, so they can't collide with one-byte
// codes: the bytes 12 7 give 3079, which is sbw. A code without a case becomes t1cmdUnknown, which
// HandleCommand rejects.
TType1Cmd Type1ParserKind(uint16_t code) {
  switch (code) {
    case 15: return TType1Cmd::t1cmdReserved;
    case 1: return TType1Cmd::t1cmdHStem;
    case 3: return TType1Cmd::t1cmdVStem;
    case 4: return TType1Cmd::t1cmdVMoveTo;
    case 5: return TType1Cmd::t1CmdRLineTo;
    case 6: return TType1Cmd::t1cmdHLineTo;
    case 7: return TType1Cmd::t1cmdVLineTo;
    case 8: return TType1Cmd::t1cmdRRCurveTo;
    case 9: return TType1Cmd::t1cmdClosePath;
    case 10: return TType1Cmd::t1cmdCallSubr;
    case 11: return TType1Cmd::t1cmdReturn;
    case 13: return TType1Cmd::t1cmdHsbw;
    case 14: return TType1Cmd::t1cmdEndChar;
    case 21: return TType1Cmd::t1cmdRMoveTo;
    case 22: return TType1Cmd::t1CmdHMoveTo;
    case 30: return TType1Cmd::t1cmdVHCurveto;
    case 31: return TType1Cmd::t1cmdHVCurveTo;
    case 3072 + 0: return TType1Cmd::t1cmdDotsection;
    case 3072 + 1: return TType1Cmd::t1cmdVStem3;
    case 3072 + 2: return TType1Cmd::t1cmdHStem3;
    case 3072 + 6: return TType1Cmd::t1cmdSeac;
    case 3072 + 7: return TType1Cmd::t1cmdSbw;
    case 3072 + 12: return TType1Cmd::t1cmdDiv;
    case 3072 + 16: return TType1Cmd::t1cmdCallOtherSubr;
    case 3072 + 17: return TType1Cmd::t1cmdPop;
    case 3072 + 33: return TType1Cmd::t1cmdSetCurrentPoint;
    default: return TType1Cmd::t1cmdUnknown;
  }
}

bool Type1ParserIsStem(TType1Cmd kind) {
  return kind == TType1Cmd::t1cmdHStem || kind == TType1Cmd::t1cmdVStem || kind == TType1Cmd::t1cmdVStem3 ||
         kind == TType1Cmd::t1cmdHStem3;
}

// Names the commands that draw, and so need a move before them; AddCommand asks this while a move
// is still pending.
bool Type1ParserIsLineOrCurve(TType1Cmd kind) {
  return kind == TType1Cmd::t1CmdRLineTo || kind == TType1Cmd::t1cmdHLineTo || kind == TType1Cmd::t1cmdVLineTo ||
         kind == TType1Cmd::t1cmdRRCurveTo || kind == TType1Cmd::t1cmdVHCurveto || kind == TType1Cmd::t1cmdHVCurveTo;
}

// The operand count of path commands, -1 for the others.
int32_t Type1ParserPathOperands(TType1Cmd kind) {
  switch (kind) {
    case TType1Cmd::t1cmdVMoveTo: case TType1Cmd::t1CmdHMoveTo: case TType1Cmd::t1cmdHLineTo: case TType1Cmd::t1cmdVLineTo:
      return 1;
    case TType1Cmd::t1cmdRMoveTo: case TType1Cmd::t1CmdRLineTo: return 2;
    case TType1Cmd::t1cmdVHCurveto: case TType1Cmd::t1cmdHVCurveTo: return 4;
    case TType1Cmd::t1cmdRRCurveTo: return 6;
    default: return -1;
  }
}

}  // namespace

TType1ArithmeticResult::TType1ArithmeticResult(std::unique_ptr<TType1Command> ACommand)
    : TType1Operand(TType1OperandType::t1optypeArithmeticResult), FCommand(std::move(ACommand)) {}

TType1ArithmeticResult::~TType1ArithmeticResult() = default;

// Both operands are read as integers, so a nested quotient is rounded before it is used: 9 2 div 3
// div takes 4.5 as 4, then 4 / 3 as 1. A division that lacked operands has an empty command and
// counts as 0.
int32_t TType1ArithmeticResult::DoGetIntValue() const {
  if (FCommand->GetCommandType() != TType1Cmd::t1cmdDiv || FCommand->GetOperandCount() != 2) return 0;
  const double divisor = FCommand->GetIntOperand(1);
  if (divisor == 0) return 0;
  return static_cast<int32_t>(std::nearbyint(FCommand->GetIntOperand(0) / divisor));
}

// On a full stack the operand is destroyed and false comes back.
bool TType1OperandStack::Push(TType1OperandPtr operand) {
  if (FStackPos >= Capacity) return false;
  FStack[static_cast<size_t>(FStackPos++)] = std::move(operand);
  return true;
}

// Gives null on an empty stack, so callers that use the result at once check the count first.
// Moving the pointer out leaves the slot null.
TType1OperandPtr TType1OperandStack::Pop() {
  if (FStackPos == 0) return nullptr;
  return std::move(FStack[static_cast<size_t>(--FStackPos)]);
}

// The index counts from the bottom. A division result reads as 0 here, unlike
// TType1Command::GetIntOperand, which works out the quotient.
int32_t TType1OperandStack::GetIntOperand(int32_t i) const {
  const TType1Operand* operand = GetOperand(i);
  return operand != nullptr && operand->GetOperandType() == TType1OperandType::t1optypeInt ? operand->GetAsInteger() : 0;
}

void TType1OperandStack::Clear() {
  for (auto& slot : FStack) slot.reset();
  FStackPos = 0;
}

// Groups are allocated one by one, so the returned pointer stays good when the vector grows;
// FActiveHints depends on that.
TType1HintCommands* TType1HintSet::HintsChanged() {
  FHints.push_back(std::make_unique<TType1HintCommands>());
  return FHints.back().get();
}

// The hint groups, FActiveHints and FCharWidthOperand point into objects that are freed here, so
// they have to be reset along with the commands. The two handlers and FIsSeacComponent are left
// alone, which lets one parser read many charstrings with a single setup.
void TType1CharstringParser::Clear() {
  FCommands.Clear();
  FOperandStack.Clear();
  FPsOperandStack.Clear();
  FIsValid = true;
  FSidebearingPoint = {};
  FCharWidth = 0;
  FSubrLevel = 0;
  FParseState = TType1CmdState::t1State_Width;
  FHintSet.Clear();
  FActiveHints = nullptr;
  FCharWidthOperand = nullptr;
  FNeedMoveCommand = false;
}

bool TType1CharstringParser::ParseCharstring(const TMemoryStream& ACharstring) {
  Clear();
  const bool read = ParseCharstringInternal(ACharstring.Data(), FCommands);
  // A charstring must have reached endchar, or a seac, which sets the same state. The commands
  // read so far stay available even when this is false.
  FIsValid = read && FParseState == TType1CmdState::t1State_EndChar && FSubrLevel == 0;
  return FIsValid;
}

// Fills one list, for the top level or for one subroutine. The result is the shared FIsValid, so
// it also reports errors made before this call.
bool TType1CharstringParser::ParseCharstringInternal(const std::string& data, TType1Commands& list) {
  list.Clear();
  size_t pos = 0;
  while (pos < data.size()) {
    const uint8_t b = static_cast<uint8_t>(data[pos]);
    if (b >= 32 || b == 28) {
      if (!AddOperandToStack(data, pos)) {
        // A failed read has still moved pos on, by one byte when the stack is full or to the end
        // when the number is cut off, so the loop can't stall.
        FIsValid = false;
        if (pos >= data.size()) break;
      }
      continue;
    }
    ++pos;
    uint16_t code = b;
    if (b == 12) {
      if (pos >= data.size()) {  // an escape cut off by the end
        FIsValid = false;
        break;
      }
      code = static_cast<uint16_t>(3072 + static_cast<uint8_t>(data[pos++]));
    }
    const TType1Cmd kind = Type1ParserKind(code);
    AddCommand(kind, list);
    // Ends this level only. In a subroutine, reading resumes in the caller after its callsubr, and
    // bytes behind the return are ignored.
    if (kind == TType1Cmd::t1cmdReturn) break;
  }
  return FIsValid;
}

// A number cut off by the end of the data makes the charstring invalid; pos then stands at the end.
bool TType1CharstringParser::AddOperandToStack(const std::string& data, size_t& pos) {
  const uint8_t b = static_cast<uint8_t>(data[pos]);
  // Checked before decoding, so the Push at the end always finds a free slot.
  if (FOperandStack.GetCount() >= TType1OperandStack::Capacity) {
    ++pos;
    return false;
  }
  // Number of bytes after the first: four for the 32-bit form, one for the two-byte forms, none
  // otherwise.
  const size_t extra = b == 255 ? 4 : b >= 247 ? 1 : 0;
  // The last byte of the number lies at pos + extra and has to be inside the data, or at() would
  // read past the end.
  if (b != 28 && pos + extra >= data.size()) {
    pos = data.size();
    return false;
  }
  const auto at = [&](size_t i) { return static_cast<uint8_t>(data[pos + i]); };
  int32_t value = 0;
  if (b == 28) {
    ++pos;
    return true;
  }
  // One byte covers -107 to 107 (139 is 0). Two bytes continue on both sides: 247 0 is 108, 250
  // 255 is 768 + 255 + 108 = 1131, and 251 0 is -108. The 32-bit form is put together unsigned, so
  // that shifting into the top bit is well defined, and then turned signed: four bytes of 255 give
  // -1.
  if (b <= 246) value = b - 139;
  else if (b <= 250) value = (b - 247) * 256 + at(1) + 108;
  else if (b <= 254) value = -(b - 251) * 256 - at(1) - 108;
  else value = static_cast<int32_t>((uint32_t{at(1)} << 24) | (uint32_t{at(2)} << 16) | (uint32_t{at(3)} << 8) | at(4));
  pos += extra + 1;
  FOperandStack.Push(std::make_unique<TType1IntOperand>(value));
  return true;
}

// Empties the stack into the command, bottom operand first. Surplus operands are taken too, so
// they show up in the count and fail the checks in HandleCommand.
void TType1CharstringParser::TakeAllOperands(TType1Command& command) {
  std::vector<TType1OperandPtr> operands;
  while (FOperandStack.GetCount() > 0) operands.push_back(FOperandStack.Pop());
  // Pop gave them top first; walking backwards restores the written order, so 10 20 becomes
  // operand 0 = 10 and operand 1 = 20.
  for (auto it = operands.rbegin(); it != operands.rend(); ++it) command.AddOperand(std::move(*it));
}

void TType1CharstringParser::AddCommand(TType1Cmd kind, TType1Commands& list) {
  std::unique_ptr<TType1Command> command;
  // The type must match the kind, because HandleCommand casts to these classes by kind alone.
  if (kind == TType1Cmd::t1cmdCallSubr) command = std::make_unique<TType1SubrCommand>();
  else if (kind == TType1Cmd::t1cmdSeac) command = std::make_unique<TType1SeacCommand>();
  else if (kind == TType1Cmd::t1cmdCallOtherSubr) command = std::make_unique<TType1CallOtherSubrCommand>();
  else command = std::make_unique<TType1Command>(kind);
  const bool result = HandleCommand(*command);
  // An invalid command clears the flag but is still stored, with its own flag false.
  FIsValid = FIsValid && result;
  // Drawing straight after hsbw or sbw, with no move between, gets a move by 0 put in front. It
  // has to join the list before the drawing command does.
  if (FNeedMoveCommand && Type1ParserIsLineOrCurve(kind)) {
    auto moveto = std::make_unique<TType1Command>(TType1Cmd::t1CmdHMoveTo);
    moveto->AddOperand(std::make_unique<TType1IntOperand>(0));
    moveto->SetIsValid(true);
    list.AddCmd(std::move(moveto));
    FNeedMoveCommand = false;
  }
  // The group stores a bare pointer. It stays valid after the move into the list below, since the
  // command itself doesn't change its address.
  if (Type1ParserIsStem(kind)) AddStemToGroup(command.get());
  // A division is a value, not a step of the outline, so it goes back on the stack as an operand.
  // There is room: a valid one has just removed two operands, and a failed one found fewer than
  // two.
  if (kind == TType1Cmd::t1cmdDiv) {
    FOperandStack.Push(std::make_unique<TType1ArithmeticResult>(std::move(command)));
    return;
  }
  list.AddCmd(std::move(command));
}

// Opens the first group at the first stem. The group takes the side bearing known at that moment,
// so hsbw or sbw must come before the stems for their offset to count.
void TType1CharstringParser::AddStemToGroup(TType1Command* command) {
  if (FActiveHints == nullptr) {
    FActiveHints = FHintSet.HintsChanged();
    FActiveHints->FOffset = FSidebearingPoint;
  }
  FActiveHints->AddCmd(command);
}

// Moves operands into the command, updates the parse state and marks the command valid or not.
// Path commands need t1State_SubPath, so they fail before hsbw or sbw and again after endchar.
bool TType1CharstringParser::HandleCommand(TType1Command& command) {
  const TType1Cmd kind = command.GetCommandType();
  const bool subpath = FParseState == TType1CmdState::t1State_SubPath;
  bool valid = false;
  switch (kind) {
    case TType1Cmd::t1cmdUnknown: TakeAllOperands(command); break;
    // Accepted with whatever operands it has, so it doesn't spoil the charstring.
    case TType1Cmd::t1cmdReserved: TakeAllOperands(command); valid = true; break;
    case TType1Cmd::t1cmdHStem: case TType1Cmd::t1cmdVStem:
      TakeAllOperands(command);
      valid = command.GetOperandCount() == 2;
      break;
    case TType1Cmd::t1cmdVStem3: case TType1Cmd::t1cmdHStem3:
      TakeAllOperands(command);
      valid = command.GetOperandCount() == 6;
      break;
    case TType1Cmd::t1cmdHsbw: case TType1Cmd::t1cmdSbw: {
      TakeAllOperands(command);
      const bool hsbw = kind == TType1Cmd::t1cmdHsbw;
      valid = command.GetOperandCount() == (hsbw ? 2 : 4);
      // Set even when the operand count is wrong, so that the path commands after it are judged on
      // their own operands.
      FParseState = TType1CmdState::t1State_SubPath;
      if (valid) {
        // For hsbw, 50 600 gives the side bearing (50, 0) and the width 600. For sbw the operands
        // are x and y of the side bearing, then x and y of the width; the y width is not used.
        FSidebearingPoint = {command.GetIntOperand(0), hsbw ? 0 : command.GetIntOperand(1)};
        // Points into the command, which owns the operand, so a width written as a division can
        // still be read as an expression.
        FCharWidthOperand = command.GetOperand(hsbw ? 1 : 2);
        FCharWidth = FCharWidthOperand->GetAsInteger();
        FNeedMoveCommand = true;
      }
      break;
    }
    case TType1Cmd::t1cmdVMoveTo: case TType1Cmd::t1CmdHMoveTo: case TType1Cmd::t1cmdRMoveTo:
      TakeAllOperands(command);
      valid = subpath && command.GetOperandCount() == Type1ParserPathOperands(kind);
      FNeedMoveCommand = false;
      break;
    case TType1Cmd::t1CmdRLineTo: case TType1Cmd::t1cmdHLineTo: case TType1Cmd::t1cmdVLineTo:
    case TType1Cmd::t1cmdRRCurveTo: case TType1Cmd::t1cmdVHCurveto: case TType1Cmd::t1cmdHVCurveTo:
      TakeAllOperands(command);
      valid = subpath && command.GetOperandCount() == Type1ParserPathOperands(kind);
      break;
    case TType1Cmd::t1cmdClosePath: case TType1Cmd::t1cmdDotsection:
      valid = subpath && FOperandStack.GetCount() == 0;
      // Leftover operands already made the command invalid; dropping them keeps them out of the
      // next command.
      FOperandStack.Clear();
      break;
    case TType1Cmd::t1cmdEndChar:
      TakeAllOperands(command);
      valid = command.GetOperandCount() == 0;
      FParseState = TType1CmdState::t1State_EndChar;
      break;
    case TType1Cmd::t1cmdSetCurrentPoint:
      TakeAllOperands(command);
      valid = command.GetOperandCount() == 2;
      break;
    case TType1Cmd::t1cmdReturn: valid = true; break;
    case TType1Cmd::t1cmdPop:
      valid = FPsOperandStack.GetCount() > 0;
      // Brings a result of callothersubr back from the second stack, as an operand for the command
      // that follows.
      if (valid) FOperandStack.Push(FPsOperandStack.Pop());
      break;
    case TType1Cmd::t1cmdDiv: {
      valid = FOperandStack.GetCount() >= 2;
      if (valid) {
        // The divisor is on top. It is popped first but added second, so operand 0 is the dividend
        // and operand 1 the divisor.
        TType1OperandPtr divisor = FOperandStack.Pop();
        command.AddOperand(FOperandStack.Pop());
        command.AddOperand(std::move(divisor));
      }
      break;
    }
    case TType1Cmd::t1cmdCallSubr: valid = AddCallSubrCmd(static_cast<TType1SubrCommand&>(command)); break;
    case TType1Cmd::t1cmdCallOtherSubr:
      valid = AddCallOtherSubrCmd(static_cast<TType1CallOtherSubrCommand&>(command));
      break;
    case TType1Cmd::t1cmdSeac: valid = AddSeacCmd(static_cast<TType1SeacCommand&>(command)); break;
  }
  command.SetIsValid(valid);
  return valid;
}

// Reads the subroutine at once into the command's own list, so the calls form a tree. It works on
// the caller's operand stack, which lets operands pushed before the call be used inside it.
bool TType1CharstringParser::AddCallSubrCmd(TType1SubrCommand& command) {
  // Bounds the recursion, so a subroutine that calls itself ends as an invalid charstring and not
  // in a stack overflow.
  if (FSubrLevel > MaxSubrLevel || !FOnGetSubr) {
    FIsValid = false;
    return false;
  }
  if (FOperandStack.GetCount() == 0) return false;
  command.AddOperand(FOperandStack.Pop());
  const TType1Operand* index = command.GetOperand(0);
  if (index->GetOperandType() != TType1OperandType::t1optypeInt) return true;
  TMemoryStream* subr = nullptr;
  if (!FOnGetSubr(index->GetAsInteger(), subr) || subr == nullptr) return true;
  ++FSubrLevel;
  // The stream's data is read in place. The handler must leave it untouched while nested calls
  // fetch other subroutines.
  const bool read = ParseCharstringInternal(subr->Data(), command.GetCommands());
  --FSubrLevel;
  return read;
}

bool TType1CharstringParser::AddCallOtherSubrCmd(TType1CallOtherSubrCommand& command) {
  if (FOperandStack.GetCount() < 2) return false;
  // The othersubr number is on top, the argument count below it, and the arguments below that.
  const int32_t number = FOperandStack.Pop()->GetAsInteger();
  const int32_t n = FOperandStack.Pop()->GetAsInteger();
  switch (number) {
    case 0: {
      if (n != 3 || FOperandStack.GetCount() < 3) return false;
      command.FOtherSubrNum = 0;
      const int32_t y = FOperandStack.Pop()->GetAsInteger();
      const int32_t x = FOperandStack.Pop()->GetAsInteger();
      // The flex height is moved as it is, so a division survives, while x and y are reduced to
      // integers because they are needed twice.
      TType1OperandPtr height = FOperandStack.Pop();
      command.AddOperand(std::move(height));
      command.AddOperand(std::make_unique<TType1IntOperand>(x));
      command.AddOperand(std::make_unique<TType1IntOperand>(y));
      // y goes in first so that the two pops return x and then y, the order that setcurrentpoint
      // expects.
      FPsOperandStack.Push(std::make_unique<TType1IntOperand>(y));
      FPsOperandStack.Push(std::make_unique<TType1IntOperand>(x));
      return true;
    }
    case 1:
    case 2:
      command.FOtherSubrNum = number;
      return n == 0;
    case 3: {
      if (n != 1 || FOperandStack.GetCount() < 1) return false;
      command.FOtherSubrNum = 3;
      command.AddOperand(FOperandStack.Pop());
      // Hands the subroutine number back, so that the usual pop and callsubr after it run the
      // subroutine with the new stems.
      FPsOperandStack.Push(std::make_unique<TType1IntOperand>(command.GetIntOperand(0)));
      // A new group opens only if the current one has stems. A replacement before any stem thus
      // adds no empty group, and the flag records which of the two happened.
      command.FHasActiveHints = FActiveHints != nullptr && FActiveHints->GetCount() > 0;
      if (command.FHasActiveHints) {
        FActiveHints = FHintSet.HintsChanged();
        FActiveHints->FOffset = FSidebearingPoint;
      }
      return true;
    }
    default:
      return false;
  }
}

// Components share the handlers but not the stacks, state or hint groups, so parsing them can't
// disturb the glyph that holds the seac. The flag set here stops a seac inside a seac, which also
// bounds the recursion.
std::unique_ptr<TType1CharstringParser> TType1CharstringParser::MakeComponentParser() const {
  auto parser = std::make_unique<TType1CharstringParser>();
  parser->FOnGetSubr = FOnGetSubr;
  parser->FOnGetChar = FOnGetChar;
  parser->FIsSeacComponent = true;
  return parser;
}

bool TType1CharstringParser::AddSeacCmd(TType1SeacCommand& command) {
  if (FOperandStack.GetCount() != 5 || !FOnGetChar || FIsSeacComponent) return false;
  TakeAllOperands(command);
  command.Fasb = command.GetIntOperand(0);
  command.Fadx = command.GetIntOperand(1);
  command.Fady = command.GetIntOperand(2);
  command.FBaseCharcode = command.GetIntOperand(3);
  command.FAccentCharcode = command.GetIntOperand(4);
  std::unique_ptr<TType1CharstringParser> base = MakeComponentParser(), accent = MakeComponentParser();
  TMemoryStream* base_data = nullptr;
  TMemoryStream* accent_data = nullptr;
  // Both streams are fetched before either is read, so the handler must keep the first one intact
  // while it supplies the second.
  if (!FOnGetChar(command.FBaseCharcode, base_data) || base_data == nullptr) return false;
  if (!FOnGetChar(command.FAccentCharcode, accent_data) || accent_data == nullptr) return false;
  if (!base->ParseCharstringInternal(base_data->Data(), command.FBaseCharCommands)) return false;
  if (!accent->ParseCharstringInternal(accent_data->Data(), command.FAccentCharCommands)) return false;
  // The base and accent parsers die at the end of this method, but this operand lives in
  // FBaseCharCommands, which belongs to the command. The stem pointers copied below hold for the
  // same reason.
  FCharWidthOperand = base->FCharWidthOperand;
  FCharWidth = base->FCharWidth;
  // Must come before the accent loop, which adds the side bearing of the base.
  FSidebearingPoint = base->FSidebearingPoint;
  command.FBaseCharacterHintSetCount = base->FHintSet.GetCount();
  for (int32_t i = 0; i < base->FHintSet.GetCount(); ++i) {
    const TType1HintCommands& group = *base->FHintSet.GetItem(i);
    TType1HintCommands* copy = FHintSet.HintsChanged();
    copy->FOffset = group.FOffset;
    for (TType1Command* stem : group.GetList()) copy->AddCmd(stem);
  }
  command.FAccentCharacterHintSetCount = accent->FHintSet.GetCount();
  for (int32_t i = 0; i < accent->FHintSet.GetCount(); ++i) {
    const TType1HintCommands& group = *accent->FHintSet.GetItem(i);
    TType1HintCommands* copy = FHintSet.HintsChanged();
    // Shifts the accent's stems to where the accent is drawn. With a group offset of 30, adx 200,
    // a base side bearing of 50 and asb 30, x becomes 30 + 200 + 50 - 30 = 250.
    copy->FOffset = {group.FOffset.x + command.Fadx + FSidebearingPoint.x - command.Fasb, group.FOffset.y + command.Fady};
    for (TType1Command* stem : group.GetList()) copy->AddCmd(stem);
  }
  // A seac finishes the glyph, so no endchar is needed after it.
  FParseState = TType1CmdState::t1State_EndChar;
  FOperandStack.Clear();
  return true;
}

}  // namespace vl
