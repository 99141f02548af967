/*
 * Holds the operand stack on which type 4 functions calculate, each entry tagged with the type of
 * its value. Additions go through Push, which keeps the depth limit, and the typed pops check the
 * tag and raise an exception on a mismatch. The pops accept an empty stack and return a zero
 * value, whereas Top and the methods built on it throw. The name table and the text helpers serve
 * the parser and the messages.
 */
#include "pdf/colour/PdfFunction.PSStack.h"

#include <algorithm>

#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl::psfn {

// A name's index plus 1 is its TPSOperator value, which the parser and CellValueText both rely on,
// so table and enum must change together. The words if and ifelse are not in it, because the
// parser accepts them only after a block.
const char* const PSOperatorNames[40] = {
    "abs", "add",   "and",  "atan",  "bitshift", "ceiling", "copy", "cos", "cvi",   "cvr",   "div",      "dup",  "eq",
    "exch", "exp",  "false", "floor", "ge",       "gt",      "idiv", "index", "le",  "ln",    "log",      "lt",   "mod",
    "mul", "ne",    "neg",  "not",   "or",       "pop",     "roll", "round", "sin", "sqrt",  "sub",      "true", "truncate",
    "xor"};

namespace {

const char16_t* PSTypeName(TPSObjectType AType) {
  switch (AType) {
    case TPSObjectType::psBool:
      return u"Boolean";
    case TPSObjectType::psInt:
      return u"Integer";
    case TPSObjectType::psDouble:
      return u"Double";
    case TPSObjectType::psOperator:
      return u"Operator";
    case TPSObjectType::psBlock:
      return u"Block";
  }
  return u"Unknown";
}

[[noreturn]] void ThrowTypeConflict(const char16_t* AExpected, TPSObjectType AFound) {
  throw Exception(
      TranslateFormat(u"Typkonflikt in Postscript Funktion. Erwartet: %s; gefunden: %s",
                      {AExpected, PSTypeName(AFound)}));
}

[[noreturn]] void ThrowStackRange() { throw EListError(TranslateText(u"Listenindex überschreitet das Maximum (-1)")); }

bool IsNumber(const TPSObject& AObject) {
  return AObject.PsType == TPSObjectType::psInt || AObject.PsType == TPSObjectType::psDouble;
}

UnicodeString CellValueText(const TPSObject& AObject) {
  switch (AObject.PsType) {
    case TPSObjectType::psBool:
      return AObject.BoolValue ? u"-1" : u"0";
    case TPSObjectType::psInt:
      return IntToStr(AObject.IntegerValue);
    case TPSObjectType::psDouble:
      return FloatToStr(AObject.DoubleValue);
    case TPSObjectType::psOperator:
      switch (AObject.PostScriptOperator) {
        case TPSOperator::psOpIf:
          return u"IF";
        case TPSOperator::psOpIfelse:
          return u"IF ELSE";
        case TPSOperator::psOpReturn:
          return u"RETURN";
        case TPSOperator::psNone:
          return u"";
        default:
          return UTF8ToString(PSOperatorNames[static_cast<int>(AObject.PostScriptOperator) - 1]);
      }
    case TPSObjectType::psBlock:
      return u"BLOCK";
  }
  return u"";
}

}  // namespace

void TPSStack::Push(const TPSObject& AObject) {
  // Tested before the append, so the stack can hold MaxDepth entries and the next push throws.
  if (FList.size() >= MaxDepth) throw Exception(u"Stack overflow in PostScript function (Type 4).");
  FList.push_back(AObject);
}

void TPSStack::PushBool(bool Value) {
  TPSObject entry;
  entry.PsType = TPSObjectType::psBool;
  entry.BoolValue = Value;
  Push(entry);
}

void TPSStack::PushInt(int32_t Value) {
  TPSObject entry;
  entry.PsType = TPSObjectType::psInt;
  entry.IntegerValue = Value;
  Push(entry);
}

void TPSStack::PushReal(double Value) {
  TPSObject entry;
  entry.PsType = TPSObjectType::psDouble;
  entry.DoubleValue = Value;
  Push(entry);
}

// The type is checked before the entry is removed, so a conflicting entry is still on the stack
// after the exception. top is a copy, since pop_back would leave a reference dangling. PopInt and
// PopReal work the same way.
bool TPSStack::PopBool() {
  if (FList.empty()) return false;
  const TPSObject top = FList.back();
  if (top.PsType != TPSObjectType::psBool) ThrowTypeConflict(u"Boolean", top.PsType);
  FList.pop_back();
  return top.BoolValue;
}

// Accepts no real, not even a whole one that a calculation has left.
int32_t TPSStack::PopInt() {
  if (FList.empty()) return 0;
  const TPSObject top = FList.back();
  if (top.PsType != TPSObjectType::psInt) ThrowTypeConflict(u"Integer", top.PsType);
  FList.pop_back();
  return top.IntegerValue;
}

// Accepts both number types, which lets mixed operands be calculated as reals.
double TPSStack::PopReal() {
  if (FList.empty()) return 0.0;
  const TPSObject top = FList.back();
  if (!IsNumber(top)) ThrowTypeConflict(u"Number", top.PsType);
  FList.pop_back();
  return top.PsType == TPSObjectType::psInt ? top.IntegerValue : top.DoubleValue;
}

const TPSObject& TPSStack::Top() const {
  if (FList.empty()) ThrowStackRange();
  return FList.back();
}

bool TPSStack::TopIsInteger() const { return Top().PsType == TPSObjectType::psInt; }

bool TPSStack::TopIsNumber() const { return IsNumber(Top()); }

// False for fewer than two entries; callers then take their real or Boolean form, where the pops
// supply zero values.
bool TPSStack::TopTwoAreInteger() const {
  return FList.size() >= 2 && FList.back().PsType == TPSObjectType::psInt &&
         FList[FList.size() - 2].PsType == TPSObjectType::psInt;
}

bool TPSStack::TopTwoAreNumbers() const {
  return FList.size() >= 2 && IsNumber(FList.back()) && IsNumber(FList[FList.size() - 2]);
}

// Repeats the top n entries in the same order: 1 2 3 with n = 2 becomes 1 2 3 2 3. The start is
// fixed before the loop, because the pushes lengthen the list.
void TPSStack::Copy(int32_t n) {
  if (n <= 0) return;
  if (static_cast<size_t>(n) > FList.size()) ThrowStackRange();
  const size_t first = FList.size() - static_cast<size_t>(n);
  for (size_t i = first; i < first + static_cast<size_t>(n); ++i) Push(FList[i]);
}

void TPSStack::Roll(int32_t n, int32_t j) {
  if (n <= 0 || j == 0 || FList.empty()) return;
  if (static_cast<size_t>(n) > FList.size()) throw Exception(u"Stack overflow in PostScript function (Type 4).");
  // Brings j into 0..n-1. For 1 2 3 with n = 3 and j = -1 it is (-1 + 3) % 3 = 2, so the last two
  // entries move to the front and the result is 2 3 1.
  const int32_t shift = ((j % n) + n) % n;
  const auto first = FList.end() - n;
  std::rotate(first, FList.end() - shift, FList.end());
}

// Entry 0 is the top, the index operand having been popped by the caller. An index outside the
// stack pushes nothing.
void TPSStack::Index_(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= FList.size()) return;
  Push(FList[FList.size() - 1 - static_cast<size_t>(i)]);
}

void TPSStack::Exchange() {
  if (FList.size() >= 2) std::swap(FList.back(), FList[FList.size() - 2]);
}

void TPSStack::Pop() {
  if (!FList.empty()) FList.pop_back();
}

void TPSStack::Dup() { Push(Top()); }

UnicodeString TPSStack::AsString() const {
  // Indexed by the value of TPSObjectType, so the order must match the enum.
  static const char16_t* const kTypeNames[] = {u"psBool", u"psInt", u"psDouble", u"psOperator", u"psBlock"};
  UnicodeString text;
  for (const TPSObject& entry : FList)
    text += UnicodeString(u"Name: ") + kTypeNames[static_cast<int>(entry.PsType)] + u" , Value: " +
            CellValueText(entry) + u"\r\n";
  return text;
}

}  // namespace vl::psfn
