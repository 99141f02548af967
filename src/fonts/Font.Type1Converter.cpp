/*
 * Turns a Type 1 charstring into a Type 2 one. ConvertCharstring parses the input, gathers the
 * stems of its hint groups into two sorted lists, and writes the width, the stems and the first
 * hintmask before it walks the commands, since Type 2 wants hints declared ahead of the path.
 * WriteCommand passes moves, path segments, othersubrs and seac to their own writers and expands
 * subroutines in place. The writers share the output buffer, the pen position, a pending move
 * offset and a state that fixes which operator may come next; a writer that returns false makes
 * the whole conversion fail.
 */
#include "Font.Type1Converter.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Two-byte operators are held as 12 * 256 plus the second byte, so 3072 and above tells
// WriteOperator to emit the escape byte 12 first: 3072 + 35 goes out as 12, 35.
constexpr uint16_t Type2HStem = 1, Type2VStem = 3, Type2VMoveTo = 4, Type2RLineTo = 5, Type2HLineTo = 6,
                   Type2VLineTo = 7, Type2RRCurveTo = 8, Type2EndChar = 14, Type2HStemHm = 18, Type2HintMask = 19,
                   Type2RMoveTo = 21, Type2HMoveTo = 22, Type2VStemHm = 23, Type2VHCurveTo = 30, Type2HVCurveTo = 31,
                   Type2Div = 3072 + 12, Type2Flex = 3072 + 35;

bool Type1ConverterInZone(float y, float low, float high) { return y >= low && y <= high; }

}  // namespace

// Two stems are the same when direction, edge and width agree. The returned pointer stays owned by
// the list.
TType2StemEntry* TType2StemList::FindEntry(const TType1Command& AStemCommand) const {
  for (const auto& entry : FList) {
    const TType1Command& stem = *entry->FStemCommand;
    if (stem.GetCommandType() == AStemCommand.GetCommandType() && stem.GetOperandCount() == 2 &&
        AStemCommand.GetOperandCount() == 2 && stem.GetIntOperand(0) == AStemCommand.GetIntOperand(0) &&
        stem.GetIntOperand(1) == AStemCommand.GetIntOperand(1))
      return entry.get();
  }
  return nullptr;
}

// Stores a stem once however many hint groups use it, and marks each group as one bit of
// FBelongsToHintSets. Groups 0 and 2 sharing a stem give one entry with bits 101, value 5. The
// index must lie in 0 to 63 for the shift to be defined; both callers check it first.
void TType2StemList::AddStem(TType1Cmd kind, int32_t edge, int32_t width, int32_t AHintSetIndex) {
  auto command = std::make_unique<TType1Command>(kind);
  command->AddOperand(std::make_unique<TType1IntOperand>(edge));
  command->AddOperand(std::make_unique<TType1IntOperand>(width));
  command->SetIsValid(true);
  TType2StemEntry* entry = FindEntry(*command);
  if (entry == nullptr) {
    FList.push_back(std::make_unique<TType2StemEntry>());
    entry = FList.back().get();
    entry->FStemCommand = std::move(command);
  }
  entry->FBelongsToHintSets |= uint64_t{1} << AHintSetIndex;
}

// A stem of the wrong kind or operand count, or a group index outside 0 to 63, is dropped
// silently. The offset moves the edge from the group's own origin into glyph coordinates; the
// width is a distance and stays as it is.
void TType2StemList::AddStemCommand(const TType1Command& AStemCommand, int32_t AHintSetIndex, TType1Point AOffset) {
  const TType1Cmd kind = AStemCommand.GetCommandType();
  if (AHintSetIndex > 63 || AHintSetIndex < 0 || (kind != TType1Cmd::t1cmdHStem && kind != TType1Cmd::t1cmdVStem) ||
      AStemCommand.GetOperandCount() != 2)
    return;
  const int32_t offset = kind == TType1Cmd::t1cmdHStem ? AOffset.y : AOffset.x;
  AddStem(kind, AStemCommand.GetIntOperand(0) + offset, AStemCommand.GetIntOperand(1), AHintSetIndex);
}

void TType2StemList::AddStem3Command(const TType1Command& AStem3Command, int32_t AHintSetIndex, TType1Point AOffset) {
  const TType1Cmd kind = AStem3Command.GetCommandType();
  if (AHintSetIndex >= 64 || AHintSetIndex < 0 || (kind != TType1Cmd::t1cmdVStem3 && kind != TType1Cmd::t1cmdHStem3) ||
      AStem3Command.GetOperandCount() != 6)
    return;
  const bool horizontal = kind == TType1Cmd::t1cmdHStem3;
  const int32_t offset = horizontal ? AOffset.y : AOffset.x;
  // The six operands are three pairs of edge and width, so pair 2 reads operands 4 and 5. Each
  // becomes an ordinary stem that can merge with an equal one already listed.
  for (int32_t pair = 0; pair < 3; ++pair)
    AddStem(horizontal ? TType1Cmd::t1cmdHStem : TType1Cmd::t1cmdVStem, AStem3Command.GetIntOperand(2 * pair) + offset,
            AStem3Command.GetIntOperand(2 * pair + 1), AHintSetIndex);
}

// The order set here is also the order of the hintmask bits, so it must be final before a stem or
// mask is written. Stems with equal edges keep the order in which they were added.
void TType2StemList::SortAscending() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
    return a->FStemCommand->GetIntOperand(0) < b->FStemCommand->GetIntOperand(0);
  });
}

// Sets the bits of one hint group, from ABitStart downwards, where the highest position is the top
// bit of byte 0. With two bytes top is 15: position 15 is bit 7 of byte 0, and position 7 is bit 7
// of byte 1. Bits are only added, so two lists can fill the same mask one after the other.
bool TType2StemList::GetHintmask(int32_t AHintSetIndex, int32_t ABitStart, std::vector<uint8_t>& AMask) const {
  if (AMask.empty()) return false;
  const int32_t top = 8 * static_cast<int32_t>(AMask.size()) - 1;
  int32_t position = ABitStart;
  for (const auto& entry : FList) {
    if (AHintSetIndex >= 0 && AHintSetIndex < 64 && ((entry->FBelongsToHintSets >> AHintSetIndex) & 1u) && position >= 0 &&
        position <= top)
      AMask[static_cast<size_t>((top - position) / 8)] |= static_cast<uint8_t>(1u << (position % 8));
    // Steps for stems outside the group too, because a mask bit belongs to a stem by its place in
    // the whole list.
    --position;
  }
  return true;
}

// A charstring that cannot be parsed, has no width or has too many hint groups returns false with
// the output stream untouched. A failure while writing replaces the whole stream, earlier content
// included, with a lone endchar. On success the result is appended at the end.
bool TType1CharstringConverter::ConvertCharstring(const TMemoryStream& AType1Chartring, TMemoryStream& AType2Charstring) {
  FCharstringParser.Clear();
  FSidebearingPoint = {};
  FHStemList.Clear();
  FVStemList.Clear();
  // The converter is reused from glyph to glyph, so all state is reset here; WriteSeac, for one,
  // leaves FWriteEndChar false.
  FNeedMoveTo = FWriteEndChar = true;
  FHasWidthOperand = false;
  FFirstMoveOffset = FCurrentPoint = {};
  FType2State = TType2ConvertState::t2cvWidth;
  FFlexBezierIndex = -1;
  FOutput.clear();
  if (!FCharstringParser.ParseCharstring(AType1Chartring) || FCharstringParser.GetCharWidthOperand() == nullptr ||
      FCharstringParser.GetHintSet().GetCount() > MaxHintGroups)
    return false;
  FSidebearingPoint = FCharstringParser.GetSidebearingPoint();
  const int32_t groups = FCharstringParser.GetHintSet().GetCount();
  FNeedsHintChanging = groups > 1;
  // Hinting is converted first because the stem lists must be complete and sorted before output
  // begins. The width goes out whole rather than as a difference, so it reads back correctly where
  // the font's nominalWidthX is 0.
  bool ok = ConvertHinting() && WriteOperand(*FCharstringParser.GetCharWidthOperand());
  // The width waits as an extra operand for the first operator that clears the stack. When there
  // are hint groups, path, subroutine, othersubr and seac commands are refused until a stem,
  // hintmask, moveto or endchar has taken it.
  FHasWidthOperand = groups > 0;
  FActiveHintsetIndex = 0;
  for (int32_t i = 0; ok && i < FHStemList.GetCount(); ++i) ok = WriteHStem(*FHStemList.GetStemCommand(i));
  for (int32_t i = 0; ok && i < FVStemList.GetCount(); ++i) ok = WriteVStem(*FVStemList.GetStemCommand(i));
  if (ok && FNeedsHintChanging) ok = WriteHintmask();
  if (ok) ok = WriteCommands(FCharstringParser.GetCommands());
  AType2Charstring.Seek(0, TSeekOrigin::soEnd);
  if (!ok) {
    AType2Charstring.Clear();
    AType2Charstring.WriteString("\x0e");
    return false;
  }
  AType2Charstring.WriteString(FOutput);
  // Every hint group must have been activated in turn and the charstring must have reached
  // endchar. A false from here on leaves the converted bytes in the stream.
  if (groups > 0 && FActiveHintsetIndex != groups - 1) return false;
  return FType2State == TType2ConvertState::t2cvEndchar;
}

bool TType1CharstringConverter::ConvertHinting() {
  const TType1HintSet& hints = FCharstringParser.GetHintSet();
  for (int32_t k = 0; k < hints.GetCount(); ++k) {
    const TType1HintCommands& group = *hints.GetItem(k);
    for (const TType1Command* stem : group.GetList()) {
      switch (stem->GetCommandType()) {
        case TType1Cmd::t1cmdHStem: FHStemList.AddStemCommand(*stem, k, group.FOffset); break;
        case TType1Cmd::t1cmdVStem: FVStemList.AddStemCommand(*stem, k, group.FOffset); break;
        case TType1Cmd::t1cmdHStem3: FHStemList.AddStem3Command(*stem, k, group.FOffset); break;
        case TType1Cmd::t1cmdVStem3: FVStemList.AddStem3Command(*stem, k, group.FOffset); break;
        default: break;
      }
    }
  }
  FHStemList.SortAscending();
  FVStemList.SortAscending();
  return FHStemList.GetCount() + FVStemList.GetCount() <= MaxStems;
}

// Picks the shortest Type 2 form: 0 becomes 139, 500 becomes 248, 136 (392 is 1 * 256 + 136), and
// -300 becomes 251, 192. Larger values use the 16.16 form led by 255, with two zero bytes as the
// fraction, so anything beyond 16 bits signed cannot be written and returns false.
bool TType1CharstringConverter::WriteNumber(int32_t v) {
  if (v >= -107 && v <= 107) {
    FOutput.push_back(static_cast<char>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    FOutput.push_back(static_cast<char>(((v - 108) >> 8) + 247));
    FOutput.push_back(static_cast<char>((v - 108) & 255));
  } else if (v >= -1131 && v <= -108) {
    FOutput.push_back(static_cast<char>(((-v - 108) >> 8) + 251));
    FOutput.push_back(static_cast<char>((-v - 108) & 255));
  } else if (v >= -32768 && v <= 32767) {
    const uint16_t bits = static_cast<uint16_t>(v);
    FOutput += {static_cast<char>(255), static_cast<char>(bits >> 8), static_cast<char>(bits & 255), 0, 0};
  } else {
    return false;
  }
  return true;
}

void TType1CharstringConverter::WriteOperator(uint16_t op) {
  if (op >= 3072) FOutput += {12, static_cast<char>(op - 3072)};
  else FOutput.push_back(static_cast<char>(op));
}

// A quotient keeps its precision by going out as both operands followed by div; the recursion
// covers a div within a div.
bool TType1CharstringConverter::WriteOperand(const TType1Operand& operand) {
  if (operand.GetOperandType() == TType1OperandType::t1optypeInt) return WriteNumber(operand.GetAsInteger());
  if (operand.GetOperandType() != TType1OperandType::t1optypeArithmeticResult) return false;
  const TType1Command& div = static_cast<const TType1ArithmeticResult&>(operand).GetCommand();
  if (div.GetOperandCount() != 2) return false;
  const int32_t a = div.GetIntOperand(0), b = div.GetIntOperand(1);
  // Dividend and divisor must each fit the 16-bit number form. For 70000 divided by 100 the
  // dividend does not, so the result 700 is written as a plain number instead.
  if (a < -32768 || a > 32767 || b < -32768 || b > 32767) return WriteNumber(operand.GetAsInteger());
  if (!WriteOperand(*div.GetOperand(0)) || !WriteOperand(*div.GetOperand(1))) return false;
  WriteOperator(Type2Div);
  return true;
}

// The first BlueValues pair and all OtherBlues pairs count as bottom zones, the remaining
// BlueValues pairs as top zones. Both ends of a zone are included, and an unpaired last value is
// ignored.
bool TType1CharstringConverter::StemInBottomZone(int32_t y) const {
  const float v = static_cast<float>(y);
  if (FBlueValues.GetCount() >= 2 &&
      Type1ConverterInZone(v, static_cast<float>(FBlueValues.GetItem(0)), static_cast<float>(FBlueValues.GetItem(1))))
    return true;
  for (int32_t i = 0; i + 1 < FOtherBlues.GetCount(); i += 2)
    if (Type1ConverterInZone(v, static_cast<float>(FOtherBlues.GetItem(i)), static_cast<float>(FOtherBlues.GetItem(i + 1))))
      return true;
  return false;
}

bool TType1CharstringConverter::StemInTopZone(int32_t y) const {
  const float v = static_cast<float>(y);
  for (int32_t i = 2; i + 1 < FBlueValues.GetCount(); i += 2)
    if (Type1ConverterInZone(v, static_cast<float>(FBlueValues.GetItem(i)), static_cast<float>(FBlueValues.GetItem(i + 1))))
      return true;
  return false;
}

bool TType1CharstringConverter::WriteHStem(const TType1Command& stem) {
  if (stem.GetOperandCount() != 2 ||
      (FType2State != TType2ConvertState::t2cvWidth && FType2State != TType2ConvertState::t2cvHstem))
    return false;
  int32_t y = stem.GetIntOperand(0), w = stem.GetIntOperand(1);
  if (w == 20 || w == 21) {  // a Type 1 ghost stem
    // Type 2 marks ghost stems by negative widths: -21 for a bottom edge, -20 for a top edge. With
    // a bottom zone of -15 to 0, the stem -21 21 has its upper edge 0 in the zone and becomes 0
    // -21.
    if (StemInBottomZone(y) || StemInBottomZone(y + w)) {
      y += w;
      w = -21;
    }
    if (StemInTopZone(y) || StemInTopZone(y + w)) {
      y += w;
      w = -20;
    }
  }
  if (!WriteNumber(y) || !WriteNumber(w)) return false;
  // The hm operators announce that hintmasks follow; with a single group all stems stay active and
  // no mask is needed.
  WriteOperator(FNeedsHintChanging ? Type2HStemHm : Type2HStem);
  FHasWidthOperand = false;
  FType2State = TType2ConvertState::t2cvHstem;
  return true;
}

bool TType1CharstringConverter::WriteVStem(const TType1Command& stem) {
  // The comparison relies on the declaration order of the states: those that may precede a
  // vertical stem must come before t2cvVStem.
  if (stem.GetOperandCount() != 2 || FType2State > TType2ConvertState::t2cvVStem) return false;
  if (!WriteNumber(stem.GetIntOperand(0)) || !WriteNumber(stem.GetIntOperand(1))) return false;
  WriteOperator(FNeedsHintChanging ? Type2VStemHm : Type2VStem);
  FHasWidthOperand = false;
  FType2State = TType2ConvertState::t2cvVStem;
  return true;
}

bool TType1CharstringConverter::WriteHintmask() {
  if (FActiveHintsetIndex >= FCharstringParser.GetHintSet().GetCount() || !FNeedsHintChanging) return false;
  const int32_t n = FHStemList.GetCount() + FVStemList.GetCount();
  // One bit per stem, rounded up to whole bytes: 10 stems take 2 bytes. A reader derives the same
  // length from the stems declared so far, so each listed stem must have been written before.
  std::vector<uint8_t> mask(static_cast<size_t>((n + 7) / 8), 0);
  const int32_t top = 8 * static_cast<int32_t>(mask.size()) - 1;
  FHStemList.GetHintmask(FActiveHintsetIndex, top, mask);
  // Vertical stems continue right after the horizontal ones: with 3 horizontal stems and top 15
  // they start at position 12.
  FVStemList.GetHintmask(FActiveHintsetIndex, top - FHStemList.GetCount(), mask);
  WriteOperator(Type2HintMask);
  FOutput.append(mask.begin(), mask.end());
  FHasWidthOperand = false;
  return true;
}

// Stops at the first command that fails. An empty list also returns false.
bool TType1CharstringConverter::WriteCommands(const TType1Commands& commands) {
  bool result = false;
  for (const auto& command : commands.GetList()) {
    result = WriteCommand(*command);
    if (!result) return false;
  }
  return result;
}

bool TType1CharstringConverter::WriteCommand(const TType1Command& command) {
  switch (command.GetCommandType()) {
    case TType1Cmd::t1cmdHsbw:
      if (command.GetOperandCount() != 2) return false;
      FSidebearingPoint = {command.GetIntOperand(0), 0};
      // Type 1 starts the pen at the sidebearing point, Type 2 at the origin, so the sidebearing
      // is held back and added to the next moveto. After a sidebearing of 50, 10 hmoveto becomes
      // 60 hmoveto.
      FFirstMoveOffset.x += FSidebearingPoint.x;
      FNeedMoveTo = true;
      return true;
    case TType1Cmd::t1cmdSbw:
      if (command.GetOperandCount() != 4) return false;
      FSidebearingPoint = {command.GetIntOperand(0), command.GetIntOperand(1)};
      FFirstMoveOffset.x += FSidebearingPoint.x;
      FFirstMoveOffset.y += FSidebearingPoint.y;
      FNeedMoveTo = true;
      return true;
    case TType1Cmd::t1CmdHMoveTo: case TType1Cmd::t1cmdVMoveTo: case TType1Cmd::t1cmdRMoveTo:
      return WriteMoveTo(command);
    case TType1Cmd::t1CmdRLineTo: case TType1Cmd::t1cmdHLineTo: case TType1Cmd::t1cmdVLineTo:
    case TType1Cmd::t1cmdRRCurveTo: case TType1Cmd::t1cmdVHCurveto: case TType1Cmd::t1cmdHVCurveTo:
      return WritePathCommand(command);
    case TType1Cmd::t1cmdClosePath:
      if (!command.GetIsValid() || command.GetOperandCount() != 0 ||
          (FType2State != TType2ConvertState::t2cvWidth && FType2State != TType2ConvertState::t2cvSubpath))
        return false;
      // Type 2 has no closepath, as a moveto or endchar closes the contour. Nothing is written,
      // but a new moveto is required before more segments.
      FNeedMoveTo = true;
      return true;
    case TType1Cmd::t1cmdCallSubr:
      if (!command.GetIsValid() || command.GetOperandCount() == 0 || FHasWidthOperand) return false;
      return WriteCommands(static_cast<const TType1SubrCommand&>(command).GetCommands());
    case TType1Cmd::t1cmdEndChar:
      if (!command.GetIsValid()) return false;
      if (FWriteEndChar) {
        if (FType2State == TType2ConvertState::t2cvEndchar) return false;
        WriteOperator(Type2EndChar);
        FType2State = TType2ConvertState::t2cvEndchar;
      }
      FHasWidthOperand = false;
      return true;
    case TType1Cmd::t1cmdSeac: return WriteSeac(static_cast<const TType1SeacCommand&>(command));
    case TType1Cmd::t1cmdCallOtherSubr: return WriteOtherSubr(static_cast<const TType1CallOtherSubrCommand&>(command));
    // Stem commands end up here and write nothing, since their stems already went out ahead of the
    // path.
    default: return true;
  }
}

bool TType1CharstringConverter::WritePathCommand(const TType1Command& command) {
  static const std::pair<TType1Cmd, std::pair<int32_t, uint16_t>> shapes[] = {
      {TType1Cmd::t1CmdRLineTo, {2, Type2RLineTo}},     {TType1Cmd::t1cmdHLineTo, {1, Type2HLineTo}},
      {TType1Cmd::t1cmdVLineTo, {1, Type2VLineTo}},     {TType1Cmd::t1cmdRRCurveTo, {6, Type2RRCurveTo}},
      {TType1Cmd::t1cmdVHCurveto, {4, Type2VHCurveTo}}, {TType1Cmd::t1cmdHVCurveTo, {4, Type2HVCurveTo}}};
  const auto shape = std::find_if(std::begin(shapes), std::end(shapes),
                                  [&](const auto& s) { return s.first == command.GetCommandType(); });
  // Needs one of the six types in the table, as the search result is used unchecked. A path type
  // added to WriteCommand needs a row here too.
  const auto [count, op] = shape->second;
  if (!command.GetIsValid() || command.GetOperandCount() != count || FNeedMoveTo || FHasWidthOperand ||
      FType2State != TType2ConvertState::t2cvSubpath)
    return false;
  int32_t v[6] = {};
  for (int32_t i = 0; i < count; ++i) {
    v[i] = command.GetIntOperand(i);
    if (!WriteNumber(v[i])) return false;
  }
  WriteOperator(op);
  // Follows the pen with the integers just written, since WriteSeac needs the end point of the
  // base character. The curves with four operands leave out the two deltas that are zero:
  // hvcurveto holds dx1 dx2 dy2 dy3, vhcurveto dy1 dx2 dy2 dx3.
  switch (command.GetCommandType()) {
    case TType1Cmd::t1CmdRLineTo: FCurrentPoint.x += v[0]; FCurrentPoint.y += v[1]; break;
    case TType1Cmd::t1cmdHLineTo: FCurrentPoint.x += v[0]; break;
    case TType1Cmd::t1cmdVLineTo: FCurrentPoint.y += v[0]; break;
    case TType1Cmd::t1cmdRRCurveTo: FCurrentPoint.x += v[0] + v[2] + v[4]; FCurrentPoint.y += v[1] + v[3] + v[5]; break;
    case TType1Cmd::t1cmdHVCurveTo: FCurrentPoint.x += v[0] + v[1]; FCurrentPoint.y += v[2] + v[3]; break;
    default: FCurrentPoint.x += v[1] + v[3]; FCurrentPoint.y += v[0] + v[2]; break;
  }
  return true;
}

bool TType1CharstringConverter::WriteMoveTo(const TType1Command& command) {
  const TType1Cmd kind = command.GetCommandType();
  const int32_t count = kind == TType1Cmd::t1cmdRMoveTo ? 2 : 1;
  if (!command.GetIsValid() || command.GetOperandCount() != count || FType2State == TType2ConvertState::t2cvEndchar)
    return false;
  // Adds the pending offset, which may turn a one-axis move into a two-axis one: with an offset of
  // 50, 0 the command 20 vmoveto goes out as 50 20 rmoveto.
  TType1Point d = FFirstMoveOffset;
  if (kind == TType1Cmd::t1CmdHMoveTo) d.x += command.GetIntOperand(0);
  else if (kind == TType1Cmd::t1cmdVMoveTo) d.y += command.GetIntOperand(0);
  else d = {d.x + command.GetIntOperand(0), d.y + command.GetIntOperand(1)};
  // Inside a flex the moves are points of the curve, so they are collected rather than written, at
  // most seven; the pen still advances.
  if (FFlexBezierIndex >= 0) {
    if (FFlexBezierIndex >= 7) return false;
    FFlexBezier[static_cast<size_t>(FFlexBezierIndex++)] = d;
  } else if (kind == TType1Cmd::t1CmdHMoveTo && d.y == 0) {
    if (!WriteNumber(d.x)) return false;
    WriteOperator(Type2HMoveTo);
  } else if (kind == TType1Cmd::t1cmdVMoveTo && d.x == 0) {
    if (!WriteNumber(d.y)) return false;
    WriteOperator(Type2VMoveTo);
  } else {
    if (!WriteNumber(d.x) || !WriteNumber(d.y)) return false;
    WriteOperator(Type2RMoveTo);
  }
  FCurrentPoint.x += d.x;
  FCurrentPoint.y += d.y;
  FFirstMoveOffset = {};
  FNeedMoveTo = FHasWidthOperand = false;
  FType2State = TType2ConvertState::t2cvSubpath;
  return true;
}

bool TType1CharstringConverter::WriteOtherSubr(const TType1CallOtherSubrCommand& command) {
  const int32_t number = command.FOtherSubrNum;
  // Othersubr 1 opens a flex, 2 follows each of its points, 0 closes it with three operands, and 3
  // replaces hints. Other numbers fail the conversion.
  const int32_t expected = number == 0 ? 3 : number == 3 ? 1 : 0;
  if (!command.GetIsValid() || FHasWidthOperand || number < 0 || number > 3 || command.GetOperandCount() != expected)
    return false;
  switch (number) {
    case 1:
      if (FFlexBezierIndex >= 0) return false;
      FFlexBezierIndex = 0;
      return true;
    case 2: return FFlexBezierIndex >= 0;
    case 3:
      // A replacement without active hints has no group of its own, so the index must not step, or
      // later masks would select the wrong stems.
      if (!command.FHasActiveHints) return true;
      ++FActiveHintsetIndex;
      return WriteHintmask();
    default: {
      if (FFlexBezierIndex != 7) return false;
      // The first point is only the flex reference point, and the second is relative to it. Adding
      // them makes the first control point relative to the start of the curve, as Type 2 flex
      // expects: 50, 0 and -30, 5 give 20, 5. Six points and the flex depth then make its 13
      // operands.
      FFlexBezier[1].x += FFlexBezier[0].x;
      FFlexBezier[1].y += FFlexBezier[0].y;
      for (size_t i = 1; i < 7; ++i)
        if (!WriteNumber(FFlexBezier[i].x) || !WriteNumber(FFlexBezier[i].y)) return false;
      FFlexBezierIndex = -1;
      const bool result = WriteNumber(command.GetIntOperand(0));
      WriteOperator(Type2Flex);
      return result;
    }
  }
}

bool TType1CharstringConverter::WriteSeac(const TType1SeacCommand& command) {
  if (!command.GetIsValid() || command.GetOperandCount() != 5 || FHasWidthOperand) return false;
  // Drops the composite's own sidebearing, which would otherwise be added on top of the one the
  // base character's commands bring.
  FFirstMoveOffset = {};
  // An endchar in the base or accent would end the glyph early, so both are muted and a single one
  // is written below. It stays off afterwards, so an endchar following the seac adds nothing.
  FWriteEndChar = false;
  if (!WriteCommands(command.FBaseCharCommands)) return false;
  // Moves from the base's last hint group to the accent's first. If only one of them has hints,
  // its first group is already the active one.
  if (command.FBaseCharacterHintSetCount > 0 && command.FAccentCharacterHintSetCount > 0) {
    ++FActiveHintsetIndex;
    if (!WriteHintmask()) return false;
  }
  // Moves are relative, so the accent's place is taken from where the base left the pen. With Fadx
  // 120, sidebearing 50, Fasb 40 and the pen at x 300 the offset is -170; an accent sidebearing of
  // 40 then makes it -130, which lands at x 170, that is 50 + 120.
  FFirstMoveOffset = {command.Fadx + FSidebearingPoint.x - command.Fasb - FCurrentPoint.x, command.Fady - FCurrentPoint.y};
  FCurrentPoint = {};
  const bool result = WriteCommands(command.FAccentCharCommands);
  WriteOperator(Type2EndChar);
  FType2State = TType2ConvertState::t2cvEndchar;
  return result;
}

}  // namespace vl
