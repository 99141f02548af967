/*
 * Reads the operands of path, painting, graphics-state and colour commands from the stack and
 * writes the commands back as text. The last operand lies on top, so a reader either indexes up
 * from the first one or pops and inserts at the front to restore the source order. Single numbers
 * are converted on reading, while dash elements and colour components stay texts.
 */
#include "render/PS.OperatorCommands.h"

#include <cmath>

#include "render/PS.Numbers.h"

namespace vl {

namespace {

// Indexed by the numeric value of TPostScriptCommand, so entries must keep the order of that
// enumeration. With fewer than 75 initializers the rest would be null pointers.
constexpr std::array<const char*, 75> OperatorTexts{
    "",   "d",  "gs", "i",   "j",  "J",  "M",   "ri", "w",  "q",  "Q",  "cm", "g",   "G",   "k",  "K",
    "rg", "RG", "CS", "cs",  "sc", "SC", "scn", "SCN", "Tc", "Tf", "TL", "Tr", "Ts", "Tw", "Tz", "Tj",
    "TJ", "'",  "\"", "Td",  "TD", "Tm", "T*",  "c",  "h",  "l",  "m",  "re", "v",   "y",   "f",  "F",
    "f*", "n",  "s",  "S",   "b",  "b*", "B",   "B*", "W",  "W*", "sh", "Do", "PS",  "",    "ID", "",
    "BT", "ET", "BX", "EX",  "d0", "d1", "BMC", "BDC", "EMC", "MP", "DP"};

}  // namespace

const char* PsOperatorText(TPostScriptCommand AKind) { return OperatorTexts[static_cast<size_t>(AKind)]; }

void TPSNumbersCommand::ReadFromStack(TPSStack& AStack) {
  // The operands are read in place; missing ones (an empty stack) read as empty texts.
  const int32_t first = AStack.GetCount() - FCount;
  // Operands are aligned to the top: with three expected and two present, first is -1, slot 0
  // becomes 0 and slots 1 and 2 take the two.
  for (int32_t i = 0; i < FCount; ++i)
    FValues[static_cast<size_t>(i)] = PsStrToFloat(first + i >= 0 ? std::string_view(AStack.Get(first + i)) : "");
  AStack.DropFrom(first);
}

RawByteString TPSNumbersCommand::DoGetAsString() const {
  RawByteString text;
  for (int32_t i = 0; i < FCount; ++i) {
    text += PsFloatToStr(FValues[static_cast<size_t>(i)], FDecimals);
    text += ' ';
  }
  return text + PsOperatorText(GetPostScriptType());
}

void TPSPointCommand::ReadFromStack(TPSStack& AStack) {
  const int32_t first = AStack.GetCount() - 2;
  // With fewer than two operands the point and the stack stay as they were.
  if (first < 0) return;
  if (!PsTryReadNumber(AStack.Get(first + 1), Y)) Y = 0;
  if (!PsTryReadNumber(AStack.Get(first), X)) X = 0;
  AStack.DropFrom(first);
}

RawByteString TPSPointCommand::DoGetAsString() const {
  return PsFloatToStr(X, 5) + " " + PsFloatToStr(Y, 5) + " " + PsOperatorText(GetPostScriptType());
}

void TPSPaintFill::ReadFromStack(TPSStack& AStack) {
  FName = AStack.Pop();
  if (!FName.empty() && FName[0] == '/') FName.erase(0, 1);
}

RawByteString TPSByteCommand::DoGetAsString() const {
  // to_string receives the byte as an int, so 1 is written as the digit "1", not as the character
  // of code 1.
  return std::to_string(FValue) + " " + PsOperatorText(GetPostScriptType());
}

void TPSSetLineCapStyle::ReadFromStack(TPSStack& AStack) {
  int64_t value = 0;
  FValue = PsTryReadInteger(AStack.Pop(), value) ? static_cast<uint8_t>(value & 0xFF) : 0;
}

void TPSSetLineJoinStyle::ReadFromStack(TPSStack& AStack) {
  const double value = std::trunc(PsStrToFloat(AStack.Pop()));
  // Beyond the 64-bit range the operand counts as no number.
  const bool inRange = value >= -9.2233720368547758e18 && value < 9.2233720368547758e18;
  FValue = inRange ? static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF) : 0;
}

void TPSSetDash::ReadFromStack(TPSStack& AStack) {
  FDashGap.clear();
  FPhase = PsStrToFloat(AStack.Pop());
  do {
    // For "[3 5] 0" the pops after the phase give "]", "5", "3", "["; inserting at the front
    // yields 3, 5. Without a "[" the loop runs until the stack is empty.
    RawByteString text = AStack.Pop();
    if (text == "[") break;
    if (text != "]") FDashGap.insert(FDashGap.begin(), std::move(text));
  } while (!AStack.IsEmpty());
}

RawByteString TPSSetDash::DoGetAsString() const {
  RawByteString elements = "[";
  for (const RawByteString& element : FDashGap) elements += element + " ";
  while (elements.size() > 1 && elements.back() == ' ') elements.pop_back();
  return elements + "]" + PsFloatToStr(FPhase, 3) + " d";
}

void TPSSetCIEBasedColor::TakeArguments(TPSStack& AStack) {
  for (int32_t i = 0; i < FArgumentCount; ++i) FArguments.insert(FArguments.begin(), AStack.Pop());
}

void TPSSetCIEBasedColor::ReadFromStack(TPSStack& AStack) { TakeArguments(AStack); }

RawByteString TPSSetCIEBasedColor::DoGetAsString() const {
  RawByteString joined;
  for (size_t i = 0; i < FArguments.size(); ++i) joined += (i > 0 ? " " : "") + FArguments[i];
  // The view points into joined, so the result is copied out before joined goes away.
  const std::string_view trimmed = PsTrim(joined);
  if (trimmed.empty()) return {};
  return RawByteString(trimmed) + " " + PsOperatorText(GetPostScriptType());
}

void TPSSetICCBasedColor::ReadFromStack(TPSStack& AStack) {
  FArguments.clear();
  TakeArguments(AStack);
  for (size_t i = 0; i < FArguments.size(); ++i) {
    const size_t slash = FArguments[i].find('/');
    // A slash at position 0 is a name already standing alone. In "0.5/P1" it is at 3, giving "0.5"
    // and "/P1".
    if (slash == RawByteString::npos || slash == 0) continue;
    RawByteString name = FArguments[i].substr(slash);
    FArguments[i].erase(slash);
    FArguments.insert(FArguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(name));
    ++FArgumentCount;
    // Skips the name just inserted.
    ++i;
  }
}

}  // namespace vl
