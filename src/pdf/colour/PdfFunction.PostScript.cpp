/*
 * Compiles the PostScript program of a PDF type 4 function into a flat list of cells and runs it
 * on a TPSStack. Initialize decodes the stream and calls CompileProgram, which reads token by
 * token, with ParseCode and ParseBlocks calling each other for nested blocks. The transforms first
 * look for the input in a cache; on a miss Evaluate pushes the clipped inputs, lets Exec walk the
 * cells and pops the outputs. Compilation must succeed before either transform does any work,
 * which FIsOK controls.
 */
#include "pdf/colour/PdfFunction.PostScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysExceptions.h"
#include "platform/KV_SysUtils.h"
#include "platform/PDF.Platform.h"

namespace vl {

using psfn::TPSObject;
using psfn::TPSObjectType;
using psfn::TPSOperator;
using psfn::TPSStack;

namespace {

const char16_t* const kPSUnexpectedEnd = u"Unexpected end of PostScript function stream";

bool IsPSSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }
bool IsPSDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPSAlnum(char c) { return IsPSDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only a is folded to lower case, so b must be passed in lower case, as the operator table, "if"
// and "ifelse" are.
bool SameTextIgnoringCase(const RawByteString& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Keeps the low 32 bits, so integer results wrap: 2147483647 + 1 becomes -2147483648. Callers
// calculate in 64 bits first, because overflow of a signed 32-bit integer is undefined in C++.
int32_t WrapInt32(int64_t AValue) { return static_cast<int32_t>(static_cast<uint32_t>(AValue)); }

// Reals that pass through a 32-bit integer.
double ThroughInt32(double AValue) { return SaturatedInt32(AValue); }

// Turns a zero divisor into an exception, since integer division by zero is undefined in C++.
int32_t CheckedDivisor(int32_t ADivisor) {
  if (ADivisor == 0) throw EDivByZero(u"Division durch Null");
  return ADivisor;
}

TPSObject OperatorCell(TPSOperator AOperator, int32_t ABlock = 0) {
  TPSObject cell;
  cell.PsType = TPSObjectType::psOperator;
  cell.PostScriptOperator = AOperator;
  cell.Block = ABlock;
  return cell;
}

TPSObject BlockCell(int32_t ABlock) {
  TPSObject cell;
  cell.PsType = TPSObjectType::psBlock;
  cell.Block = ABlock;
  return cell;
}

}  // namespace

TPdfPostScriptFunction::TPdfPostScriptFunction() { FFunctionType = TPdfFunctionType::ftPostScript; }

// A range is required here, because it gives the limits to which Evaluate clips the outputs. FIsOK
// stays false when a step throws, and both transforms then return without writing.
void TPdfPostScriptFunction::Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict) {
  TPdfCustomFunction::Initialize(AFunctionObj, Dict);
  FIsOK = false;
  FCacheIndex = -1;
  if (!FHasRange) throw Exception(u"Type 4 function is missing range");
  auto* stream = ObjectAs<TPdfStream>(AFunctionObj, TPdfObjectType::otStream);
  if (!stream) throw Exception(u"Type 4 function isn't a stream");
  stream->DecodeStream(false);
  FIsOK = CompileProgram(stream->GetDecodedStream()->Data());
}

// The opening brace is consumed here and its counterpart ends ParseCode, so text after it isn't
// read. Positions in FTokenBuffer count from 1.
bool TPdfPostScriptFunction::CompileProgram(const RawByteString& AText) {
  FTokenBuffer = AText;
  FTokenPosition = 1;
  const RawByteString first = GetNextToken();
  if (first != "{")
    throw Exception(Format(u"Expected '{' at start of PostScript function Type 4. Found \"%s\"", {BytesToWide(first)}));
  FCode.clear();
  FCodeSize = 0;
  int32_t code_ptr = 0;
  return ParseCode(code_ptr, 0);
}

// Returns the next token, or an empty string at the end of the text. A brace is a token by itself.
// A number runs over digits with at most one point and one minus sign, so "1.2.3" splits into
// "1.2" and ".3". Other tokens are runs of letters and digits.
RawByteString TPdfPostScriptFunction::GetNextToken() {
  const auto size = static_cast<int32_t>(FTokenBuffer.size());
  auto at = [this](int32_t position) { return FTokenBuffer[static_cast<size_t>(position - 1)]; };
  while (FTokenPosition <= size) {
    const char c = at(FTokenPosition);
    if (IsPSSeparator(c)) {
      ++FTokenPosition;
    } else if (c == '%') {
      while (FTokenPosition <= size && at(FTokenPosition) != '\r' && at(FTokenPosition) != '\n') ++FTokenPosition;
    } else {
      break;
    }
  }
  if (FTokenPosition > size) return {};
  const int32_t start = FTokenPosition;
  // The first character is taken whatever it is, so the position advances even on one that fits no
  // kind of token.
  const char c = at(FTokenPosition++);
  if (c == '{' || c == '}') return RawByteString(1, c);
  if (IsPSDigit(c) || c == '.' || c == '-') {
    bool has_point = c == '.', has_minus = c == '-';
    while (FTokenPosition <= size) {
      const char next = at(FTokenPosition);
      if (next == '.' && !has_point) {
        has_point = true;
      } else if (next == '-' && !has_minus) {
        has_minus = true;
      } else if (!IsPSDigit(next)) {
        break;
      }
      ++FTokenPosition;
    }
  } else {
    while (FTokenPosition <= size && IsPSAlnum(at(FTokenPosition))) ++FTokenPosition;
  }
  return FTokenBuffer.substr(static_cast<size_t>(start - 1), static_cast<size_t>(FTokenPosition - start));
}

// Makes Index valid, growing in steps of 64 cells. Growth can move the cells, so a reference into
// FCode must be taken after this call and not kept across another.
void TPdfPostScriptFunction::ResizeCode(int32_t Index) {
  while (Index >= FCodeSize) {
    FCodeSize += 64;
    FCode.resize(static_cast<size_t>(FCodeSize));
  }
}

// Writes one number cell and advances CodePtr. Text that doesn't parse as a whole, or an integer
// beyond 32 bits, gives 0. A number with a point but a whole value is stored as an integer, so
// "2.0" can serve as an operand of idiv, while "0.5" stays real.
void TPdfPostScriptFunction::ParseNumber(const RawByteString& AToken, int32_t& CodePtr) {
  ResizeCode(CodePtr);
  TPSObject& cell = FCode[static_cast<size_t>(CodePtr++)];
  cell = TPSObject{};
  cell.PsType = TPSObjectType::psInt;
  const char* end = AToken.data() + AToken.size();
  if (AToken.find('.') == RawByteString::npos) {
    int32_t value = 0;
    const auto [ptr, error] = std::from_chars(AToken.data(), end, value);
    cell.IntegerValue = error == std::errc() && ptr == end ? value : 0;
    return;
  }
  if (AToken.size() > 65535)
    throw Exception(Format(u"Invalid number (%d digits)", {static_cast<int>(AToken.size())}));
  double value = 0;
  const auto [ptr, error] = std::from_chars(AToken.data(), end, value);
  if (error != std::errc() || ptr != end) value = 0;
  constexpr double kLargest = std::numeric_limits<float>::max();
  value = std::clamp(value, -kLargest, kLargest);
  if (value == std::trunc(value)) {
    cell.IntegerValue = SaturatedInt32(value);
  } else {
    cell.PsType = TPSObjectType::psDouble;
    cell.DoubleValue = value;
  }
}

// Compiles up to the closing brace of the current block. CodePtr is the next free cell, on entry
// and on return. The depth limit bounds this recursion and with it that of Exec, which descends
// one level per nested block.
bool TPdfPostScriptFunction::ParseCode(int32_t& CodePtr, int32_t ADepth) {
  if (ADepth > MaxBlockNesting) throw Exception(u"PostScript function blocks nested too deeply");
  for (;;) {
    const RawByteString token = GetNextToken();
    if (token.empty()) throw Exception(kPSUnexpectedEnd);
    const char first = token[0];
    if (IsPSDigit(first) || first == '.' || first == '-') {
      ParseNumber(token, CodePtr);
    } else if (token == "{") {
      if (!ParseBlocks(CodePtr, ADepth + 1)) return false;
    } else if (token == "}") {
      ResizeCode(CodePtr);
      FCode[static_cast<size_t>(CodePtr++)] = OperatorCell(TPSOperator::psOpReturn);
      return true;
    } else {
      const auto* name = std::find_if(std::begin(psfn::PSOperatorNames), std::end(psfn::PSOperatorNames),
                                      [&](const char* op) { return SameTextIgnoringCase(token, op); });
      if (name == std::end(psfn::PSOperatorNames))
        throw Exception(Format(u"Unbekannter Wert '%s' in PostSkript Funktion.", {BytesToWide(token)}));
      ResizeCode(CodePtr);
      FCode[static_cast<size_t>(CodePtr++)] =
          OperatorCell(static_cast<TPSOperator>(name - std::begin(psfn::PSOperatorNames) + 1));
    }
  }
}

// After "{": one or two bodies and their "if" or "ifelse".
bool TPdfPostScriptFunction::ParseBlocks(int32_t& CodePtr, int32_t ADepth) {
  // Three cells are set aside before the body, as the operator that decides their content comes
  // only after it. For { dup 0.5 gt { pop 1 } { pop 0 } ifelse }, r is 3, the first body takes
  // cells 6 to 8, the second 9 to 11, and the code goes on at 12.
  const int32_t r = CodePtr;
  ResizeCode(r + 2);
  CodePtr = r + 3;
  if (!ParseCode(CodePtr, ADepth)) return false;
  RawByteString token = GetNextToken();
  if (token.empty()) throw Exception(kPSUnexpectedEnd);
  int32_t second = -1;
  if (token == "{") {
    second = CodePtr;
    if (!ParseCode(CodePtr, ADepth)) return false;
    token = GetNextToken();
    // The enclosing block still needs its closing brace, so the text must not end with this token.
    if (FTokenPosition > static_cast<int32_t>(FTokenBuffer.size()))
      throw Exception(Format(u"Unexpected end of PostScript function stream: \"%s\"", {BytesToWide(token)}));
  }
  // Looks the cell up anew each time, since parsing the bodies may have moved FCode.
  auto cell = [this](int32_t index) -> TPSObject& { return FCode[static_cast<size_t>(index)]; };
  if (SameTextIgnoringCase(token, "if")) {
    if (second >= 0) throw Exception(u"Got 'if' operator with two blocks in PostScript function");
    cell(r) = OperatorCell(TPSOperator::psOpIf);
    // CodePtr is now the cell after the body, where Exec goes on whether or not the body ran.
    cell(r + 1) = BlockCell(CodePtr);
    // Exec enters the body one cell early, at this one; psNone does nothing and leads on to r + 3.
    cell(r + 2) = OperatorCell(TPSOperator::psNone);
  } else if (SameTextIgnoringCase(token, "ifelse")) {
    if (second < 0) throw Exception(u"Got 'ifelse' operator with one blocks in PostScript function");
    cell(r) = OperatorCell(TPSOperator::psOpIfelse, r + 3);
    cell(r + 1) = BlockCell(second);
    // This is the return cell of the second body, 11 in the example above; Exec adds 1 to get past
    // it.
    cell(r + 2) = BlockCell(CodePtr - 1);
  } else {
    throw Exception(Format(u"Expected if/ifelse operator in PostScript function, found: %s", {BytesToWide(token)}));
  }
  return true;
}

// Runs from ACodePtr to the return cell of that block. A body runs by recursion, after which the
// loop jumps past the bodies. The jumps lead forward only, so a compiled program ends after a
// finite number of steps.
void TPdfPostScriptFunction::Exec(TPSStack& AStack, int32_t ACodePtr) const {
  const auto size = static_cast<int32_t>(FCode.size());
  while (ACodePtr >= 0 && ACodePtr < size) {
    const TPSObject& cell = FCode[static_cast<size_t>(ACodePtr)];
    if (cell.PsType == TPSObjectType::psInt) {
      AStack.PushInt(cell.IntegerValue);
    } else if (cell.PsType == TPSObjectType::psDouble) {
      AStack.PushReal(cell.DoubleValue);
    } else if (cell.PsType == TPSObjectType::psOperator) {
      switch (cell.PostScriptOperator) {
        case TPSOperator::psOpReturn:
          return;
        case TPSOperator::psOpIf:
          if (AStack.PopBool()) Exec(AStack, ACodePtr + 2);
          ACodePtr = FCode[static_cast<size_t>(ACodePtr + 1)].Block;
          continue;
        case TPSOperator::psOpIfelse:
          Exec(AStack, AStack.PopBool() ? ACodePtr + 3 : FCode[static_cast<size_t>(ACodePtr + 1)].Block);
          ACodePtr = FCode[static_cast<size_t>(ACodePtr + 2)].Block + 1;
          continue;
        default:
          ExecOperator(AStack, cell.PostScriptOperator);
      }
    }
    ++ACodePtr;
  }
}

void TPdfPostScriptFunction::ExecOperator(TPSStack& AStack, TPSOperator AOperator) const {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // The top entry is the second operand, so b is popped first: 5 2 sub gives a = 5, b = 2 and the
  // result 3. The two declarators are evaluated in order, which two pops in one argument list
  // would not guarantee.
  auto ints = [&AStack](auto op) {
    const int32_t b = AStack.PopInt(), a = AStack.PopInt();
    return op(a, b);
  };
  auto reals = [&AStack](auto op) {
    const double b = AStack.PopReal(), a = AStack.PopReal();
    return op(a, b);
  };
  auto bools = [&AStack](auto op) {
    const bool b = AStack.PopBool(), a = AStack.PopBool();
    return op(a, b);
  };
  // The integer form when both top entries are integers, else the real form.
  auto arithmetic = [&](auto int_op, auto real_op) {
    if (AStack.TopTwoAreInteger())
      AStack.PushInt(ints(int_op));
    else
      AStack.PushReal(reals(real_op));
  };
  auto compare = [&](auto op) {
    AStack.PushBool(AStack.TopTwoAreInteger() ? ints(op) : reals(op));
  };
  // Two integers are combined bit by bit, as unsigned values; otherwise the operands are popped as
  // Booleans, and a number among them raises the type conflict.
  auto logic = [&](auto op) {
    if (AStack.TopTwoAreInteger())
      AStack.PushInt(ints([op](int32_t a, int32_t b) { return static_cast<int32_t>(op(static_cast<uint32_t>(a),
                                                                                         static_cast<uint32_t>(b))); }));
    else
      AStack.PushBool(bools(op));
  };
  // Serves both eq and ne by comparing the outcome with equal: 1 2 ne gives false == false, which
  // is true.
  auto equality = [&](bool equal) {
    if (AStack.TopTwoAreInteger())
      AStack.PushBool(ints([](int32_t a, int32_t b) { return a == b; }) == equal);
    else if (AStack.TopTwoAreNumbers())
      AStack.PushBool(reals([](double a, double b) { return a == b; }) == equal);
    else
      AStack.PushBool(bools([](bool a, bool b) { return a == b; }) == equal);
  };
  // Integers stay; reals go through the rounding given.
  auto rounding = [&](auto op) {
    if (!AStack.TopIsInteger()) AStack.PushReal(ThroughInt32(op(AStack.PopReal())));
  };
  switch (AOperator) {
    case TPSOperator::psOpAbs:
      if (AStack.TopIsInteger()) {
        const int32_t a = AStack.PopInt();
        // Negated in 64 bits, as -2147483648 has no positive 32-bit counterpart; it wraps back to
        // itself.
        AStack.PushInt(a < 0 ? WrapInt32(-int64_t{a}) : a);
      } else {
        AStack.PushReal(std::fabs(AStack.PopReal()));
      }
      break;
    case TPSOperator::psOpAdd:
      arithmetic([](int32_t a, int32_t b) { return WrapInt32(int64_t{a} + b); }, std::plus<double>());
      break;
    case TPSOperator::psOpSub:
      arithmetic([](int32_t a, int32_t b) { return WrapInt32(int64_t{a} - b); }, std::minus<double>());
      break;
    case TPSOperator::psOpMul:
      arithmetic([](int32_t a, int32_t b) { return WrapInt32(int64_t{a} * b); }, std::multiplies<double>());
      break;
    case TPSOperator::psOpAnd:
      logic([](auto a, auto b) { return a & b; });
      break;
    case TPSOperator::psOpOr:
      logic([](auto a, auto b) { return a | b; });
      break;
    case TPSOperator::psOpXor:
      logic([](auto a, auto b) { return a ^ b; });
      break;
    case TPSOperator::psOpAtan: {
      // The denominator is on top, so it is popped first. atan2 gives angles from -180 to 180
      // degrees and the loop lifts the negative ones by a full turn: -1 0 atan gives -90 and so
      // 270. Two zeros give 0.
      const double den = AStack.PopReal(), num = AStack.PopReal();
      double angle = num == 0 && den == 0 ? 0 : std::atan2(num, den) * kDegrees;
      while (angle < 0) angle += 360;
      AStack.PushReal(angle);
      break;
    }
    case TPSOperator::psOpBitshift: {
      // The bits are shifted as unsigned, so a right shift fills with zeros: -8 -1 bitshift gives
      // 2147483644. The remainder by 32 keeps the count where C++ defines a shift, and 0u - shift
      // can negate even -2147483648.
      const int32_t shift = AStack.PopInt();
      const auto value = static_cast<uint32_t>(AStack.PopInt());
      if (shift > 0)
        AStack.PushInt(static_cast<int32_t>(value << (shift % 32)));
      else if (shift < 0)
        AStack.PushInt(static_cast<int32_t>(value >> ((0u - static_cast<uint32_t>(shift)) % 32)));
      else
        AStack.PushInt(static_cast<int32_t>(value));
      break;
    }
    case TPSOperator::psOpCeiling:
      rounding([](double x) { return std::ceil(x); });
      break;
    case TPSOperator::psOpFloor:
      rounding([](double x) { return std::floor(x); });
      break;
    case TPSOperator::psOpRound:
      rounding([](double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); });
      break;
    case TPSOperator::psOpTruncate:
      rounding([](double x) { return std::trunc(x); });
      break;
    case TPSOperator::psOpCvi:
      if (!AStack.TopIsInteger()) AStack.PushInt(SaturatedInt32(std::nearbyint(AStack.PopReal())));
      break;
    case TPSOperator::psOpCvr:
      AStack.PushReal(AStack.PopReal());
      break;
    case TPSOperator::psOpCopy:
      // The count is popped before Copy looks at the stack, so it isn't among the entries copied.
      AStack.Copy(AStack.PopInt());
      break;
    case TPSOperator::psOpCos:
      AStack.PushReal(std::cos(AStack.PopReal() / kDegrees));
      break;
    case TPSOperator::psOpSin:
      AStack.PushReal(std::sin(AStack.PopReal() / kDegrees));
      break;
    case TPSOperator::psOpDiv:
      // Real even for two integers: 1 2 div gives 0.5, where idiv gives 0.
      AStack.PushReal(reals(std::divides<double>()));
      break;
    case TPSOperator::psOpDup:
      AStack.Dup();
      break;
    case TPSOperator::psOpEq:
      equality(true);
      break;
    case TPSOperator::psOpNe:
      equality(false);
      break;
    case TPSOperator::psOpExch:
      AStack.Exchange();
      break;
    case TPSOperator::psOpExp:
      AStack.PushReal(reals([](double a, double b) { return std::pow(a, b); }));
      break;
    case TPSOperator::psOpFalse:
      AStack.PushBool(false);
      break;
    case TPSOperator::psOpTrue:
      AStack.PushBool(true);
      break;
    case TPSOperator::psOpGe:
      compare([](auto a, auto b) { return a >= b; });
      break;
    case TPSOperator::psOpGt:
      compare([](auto a, auto b) { return a > b; });
      break;
    case TPSOperator::psOpLe:
      compare([](auto a, auto b) { return a <= b; });
      break;
    case TPSOperator::psOpLt:
      compare([](auto a, auto b) { return a < b; });
      break;
    case TPSOperator::psOpIdiv:
      // The 64-bit quotient matters for -2147483648 / -1, which doesn't fit 32 bits and wraps.
      AStack.PushInt(ints([](int32_t a, int32_t b) { return WrapInt32(int64_t{a} / CheckedDivisor(b)); }));
      break;
    case TPSOperator::psOpMod:
      // The result takes the sign of the dividend: -5 3 mod gives -2.
      AStack.PushInt(ints([](int32_t a, int32_t b) { return WrapInt32(int64_t{a} % CheckedDivisor(b)); }));
      break;
    case TPSOperator::psOpIndex:
      AStack.Index_(AStack.PopInt());
      break;
    case TPSOperator::psOpLn:
      AStack.PushReal(std::log(AStack.PopReal()));
      break;
    case TPSOperator::psOpLog:
      AStack.PushReal(std::log10(AStack.PopReal()));
      break;
    case TPSOperator::psOpNeg:
      if (AStack.TopIsInteger())
        AStack.PushInt(WrapInt32(-int64_t{AStack.PopInt()}));
      else
        AStack.PushReal(-AStack.PopReal());
      break;
    case TPSOperator::psOpNot:
      // Bitwise for an integer, so 52 becomes -53; logical for a Boolean.
      if (AStack.TopIsInteger())
        AStack.PushInt(static_cast<int32_t>(~static_cast<uint32_t>(AStack.PopInt())));
      else
        AStack.PushBool(!AStack.PopBool());
      break;
    case TPSOperator::psOpPop:
      AStack.Pop();
      break;
    case TPSOperator::psOpRoll: {
      const int32_t j = AStack.PopInt(), n = AStack.PopInt();
      if (n == 2 && j == 1)
        AStack.Exchange();
      else
        AStack.Roll(n, j);
      break;
    }
    case TPSOperator::psOpSqrt:
      AStack.PushReal(std::sqrt(AStack.PopReal()));
      break;
    // The third cell of an if holds psNone and comes through here, so this case must leave the
    // stack alone.
    default:
      break;
  }
}

// AInputs must hold FM values and AOutputs has room for MaxFunctionValues, of which those from FN
// on stay 0. The last output is on top of the stack, hence the pops from FN - 1 down. When the
// program leaves too few results, the first outputs get 0.0 clipped to their range; surplus
// entries are only reported.
void TPdfPostScriptFunction::Evaluate(const double* AInputs, double* AOutputs) const {
  TPSStack stack;
  for (int32_t i = 0; i < FM; ++i) stack.PushReal(ClipToBounds(AInputs[i], FDomain[i]));
  std::fill_n(AOutputs, MaxFunctionValues, 0.0);
  Exec(stack, 0);
  for (int32_t j = FN - 1; j >= 0; --j) AOutputs[j] = ClipToBounds(stack.PopReal(), FRange[j]);
  if (!stack.IsEmpty())
    PDFPlatform().DebugPrint(u"%d Wert(e) auf dem Stack am Ende der Postscript Funktion.\r\nStack-Inhalt:\r\n%s",
                             {stack.Count(), stack.AsString()});
}

// Returns the slot that holds the same FM inputs, or -1. AInput must have at least FM values,
// which the transforms test first. memcmp compares bits, so the floats 0.0 and -0.0 count as
// different inputs.
template <typename T>
int32_t TPdfPostScriptFunction::FindCached(std::array<TCacheSlot<T>, CacheSlots>& ACache,
                                           std::span<const T> AInput) const {
  if (FCacheIndex < 0) return -1;
  auto matches = [&](const TCacheSlot<T>& slot) {
    return slot.Input.size() == static_cast<size_t>(FM) &&
           std::memcmp(slot.Input.data(), AInput.data(), sizeof(T) * static_cast<size_t>(FM)) == 0;
  };
  // The slot stored last is tried first, which answers a run of equal inputs without a scan. Both
  // caches share FCacheIndex, so the slot can be unfilled in one of them.
  if (matches(ACache[static_cast<size_t>(FCacheIndex)])) return FCacheIndex;
  for (int32_t i = 0; i < CacheSlots && ACache[static_cast<size_t>(i)].Input.size() == static_cast<size_t>(FM); ++i)
    if (matches(ACache[static_cast<size_t>(i)])) return i;
  return -1;
}

// Uses the slots as a ring: after the last one, slot 0 is overwritten.
template <typename T>
void TPdfPostScriptFunction::StoreCached(std::array<TCacheSlot<T>, CacheSlots>& ACache, std::span<const T> AInput,
                                         std::span<const T> AOutput) {
  FCacheIndex = FCacheIndex >= CacheSlots - 1 ? 0 : FCacheIndex + 1;
  TCacheSlot<T>& slot = ACache[static_cast<size_t>(FCacheIndex)];
  slot.Input.assign(AInput.begin(), AInput.begin() + FM);
  slot.Output.assign(AOutput.begin(), AOutput.begin() + FN);
}

void TPdfPostScriptFunction::DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) {
  if (!FIsOK || InValue.size() < static_cast<size_t>(FM) || OutValue.size() < static_cast<size_t>(FN)) return;
  if (const int32_t slot = FindCached(FCachedValues, InValue); slot >= 0) {
    const auto& output = FCachedValues[static_cast<size_t>(slot)].Output;
    std::copy(output.begin(), output.end(), OutValue.begin());
    return;
  }
  // Results are built in local arrays, so OutValue and the cache stay as they were when Evaluate
  // throws.
  double inputs[MaxFunctionValues] = {}, outputs[MaxFunctionValues] = {};
  for (int32_t i = 0; i < FM; ++i) inputs[i] = InValue[i] / 255.0;
  Evaluate(inputs, outputs);
  uint8_t bytes[MaxFunctionValues] = {};
  for (int32_t j = 0; j < FN; ++j) {
    // Maps the range of the output onto 0..255: with Range -100..100 the scale is 1.275, and an
    // output of -20 gives 1.275 * 80 = 102. A range of almost no width uses 1, to avoid dividing
    // by zero.
    const double width = FRange[j][1] - FRange[j][0];
    const double scale = width <= 1e-6 ? 1 : 255 / width;
    bytes[j] = RoundedByte(scale * (outputs[j] - FRange[j][0]));
  }
  std::copy_n(bytes, FN, OutValue.begin());
  StoreCached<uint8_t>(FCachedValues, InValue, bytes);
}

void TPdfPostScriptFunction::DoTransformF(std::span<const float> InValue, std::span<float> OutValue) {
  if (!FIsOK || InValue.size() < static_cast<size_t>(FM) || OutValue.size() < static_cast<size_t>(FN)) return;
  if (const int32_t slot = FindCached(FCachedValuesF, InValue); slot >= 0) {
    const auto& output = FCachedValuesF[static_cast<size_t>(slot)].Output;
    std::copy(output.begin(), output.end(), OutValue.begin());
    return;
  }
  double inputs[MaxFunctionValues] = {}, outputs[MaxFunctionValues] = {};
  // Unlike the byte form, inputs are taken in the units of the domain and outputs are given in
  // those of the range.
  for (int32_t i = 0; i < FM; ++i) inputs[i] = InValue[i];
  Evaluate(inputs, outputs);
  float values[MaxFunctionValues] = {};
  for (int32_t j = 0; j < FN; ++j) values[j] = static_cast<float>(outputs[j]);
  std::fill(OutValue.begin(), OutValue.end(), 0.0f);
  std::copy_n(values, FN, OutValue.begin());
  StoreCached<float>(FCachedValuesF, InValue, values);
}

// The compiled cells are taken over, so the copy needs no parsing; the text goes along because
// DoIsEqual compares it. Cached results are not copied.
std::unique_ptr<TPdfCustomFunction> TPdfPostScriptFunction::DoCopy() const {
  auto copy = std::make_unique<TPdfPostScriptFunction>();
  copy->DoCopyCommonProperties(*this);
  copy->FCodeSize = FCodeSize;
  copy->FCode = FCode;
  copy->FTokenBuffer = FTokenBuffer;
  return copy;
}

// Programs are compared by their text, byte for byte, so a difference in spacing alone makes them
// unequal. The type test stands first, because the cast is valid only after it.
bool TPdfPostScriptFunction::DoIsEqual(const TPdfCustomFunction* Other) const {
  return Other->FFunctionType == TPdfFunctionType::ftPostScript && DoIsEqualCommon(*Other) &&
         static_cast<const TPdfPostScriptFunction*>(Other)->FTokenBuffer == FTokenBuffer;
}

}  // namespace vl
