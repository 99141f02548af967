/*
 * Reads a decrypted Type 1 charstring, either into a list of operator nodes or, for metrics alone,
 * with plain integers and no nodes. Both ways run through RecLoadFromStream, which pushes numbers
 * on the argument stack and passes operators on; a null list selects the plain way throughout.
 * Subroutines are read in place on the caller's stack, while the two components of a seac get
 * stacks of their own. Nesting depth, bytes read, width and the operands of callothersubr are
 * members shared by the whole read. Bad data ends it with false or with an exception from the
 * stack.
 */
#include "Font.Type1Charstring.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "Font.Cff.Dict.h"
#include "Font.Cff.Tables.h"
#include "Font.Type1BlockPool.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Two-byte operators are numbered 3072, which is 12 * 256, plus their second byte: the bytes 12 12
// give 3084, kT1Div.
enum : uint16_t {
  kT1Hstem = 1, kT1Vstem = 3, kT1Vmoveto = 4, kT1Rlineto = 5, kT1Hlineto = 6, kT1Vlineto = 7,
  kT1Rrcurveto = 8, kT1Closepath = 9, kT1Callsubr = 10, kT1Return = 11, kT1Escape = 12, kT1Hsbw = 13,
  kT1Endchar = 14, kT1Rmoveto = 21, kT1Hmoveto = 22, kT1Vhcurveto = 30, kT1Hvcurveto = 31,
  kT1Dotsection = 3072, kT1Vstem3 = 3073, kT1Hstem3 = 3074, kT1Seac = 3078, kT1Sbw = 3079, kT1Div = 3084,
  kT1Callothersubr = 3088, kT1Pop = 3089, kT1Setcurrentpoint = 3105,
};

constexpr int32_t kT1MaxNesting = 10;
constexpr int32_t kT1HintReplacement = 3;

const char16_t* const kT1Overflow = TextToTranslate(u"Type1 Charstring Argumentstacküberlauf");
const char16_t* const kT1Underflow = u"Type1 Charstring Argumentstackunterlauf";

// Arguments taken by the operators that only take arguments; -1 for the others.
int32_t T1TakenArgumentCount(uint16_t code) {
  // Indexed by the operator byte. The entry for 12 is -1 because the reader replaces an escape by
  // its two-byte code before asking.
  static constexpr std::array<int8_t, 32> kSingleByte = {-1, 2, -1, 2, 1, 2, 1, 1, 6, 0, -1, -1, -1, 2, 0, -1,
                                                          -1, -1, -1, -1, -1, 2, 1, -1, -1, -1, -1, -1, -1, -1, 4, 4};
  if (code < kSingleByte.size()) return kSingleByte[code];
  switch (code) {
    case kT1Setcurrentpoint: return 2;
    case kT1Vstem3: case kT1Hstem3: return 6;
    case kT1Sbw: return 4;
    case kT1Dotsection: return 0;
    default: return -1;
  }
}

// The integer that begins with byte b (32 or more), its further bytes from p on; false when the data
// end inside it.
bool T1ReadNumber(uint8_t b, const uint8_t*& p, const uint8_t* end, int32_t& value) {
  // One byte covers -107 to 107, with 139 as zero. Two bytes continue on both sides: 247 0 is 108,
  // 250 255 is 3 * 256 + 255 + 108 = 1131, and 251 0 is -108.
  if (b <= 246) {
    value = b - 139;
    return true;
  }
  if (b == 255) {
    if (end - p < 4) return false;
    // The bytes are shifted as unsigned values, because a first byte of 128 or more would not fit
    // a signed shift.
    value = static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
    p += 4;
    return true;
  }
  if (p >= end) return false;
  value = b <= 250 ? (b - 247) * 256 + *p + 108 : -(b - 251) * 256 - *p - 108;
  ++p;
  return true;
}

}  // namespace

void* TType1Node::operator new(size_t size) { return Type1PoolAllocate(size); }

// The size selects the pool list that takes the block, so it must equal the size used for
// allocation.
void TType1Node::operator delete(void* block, size_t size) { Type1PoolFree(block, size); }

int32_t TType1Arg::DoGetIntValue() const { return CffTruncToInt32(FValue); }

int32_t TType1Op::DoGetIntValue() const {
  // A div node stays unevaluated on the stack until its value is asked for. Its first argument is
  // the divisor, which was popped first: "7 2 div" holds 2, then 7, and gives 3. Other operators
  // have no value and give 0.
  if (FOperator != kT1Div || FArgList.size() != 2) return 0;
  // In 64 bits, the lowest int32 divided by -1 is 2147483648 and does not overflow.
  const int64_t divisor = FArgList[0]->GetIntValue();
  if (divisor == 0) return 0;
  return CffTruncToInt32(static_cast<double>(FArgList[1]->GetIntValue() / divisor));
}

// --- TType1ArgumentStack ---

void TType1ArgumentStack::RaiseOverflow() { throw TType1CharstringException(TranslateText(kT1Overflow)); }

void TType1ArgumentStack::Push(TType1NodePtr node) {
  // Positions run from 1 to Capacity and FTop is the next free one, so an empty stack has FTop at
  // 1 and a full one at Capacity + 1.
  if (FTop > Capacity) RaiseOverflow();
  FArgumentStack[static_cast<size_t>(FTop++)] = std::move(node);
}

TType1NodePtr TType1ArgumentStack::Pop() {
  if (FTop <= 1) throw TType1CharstringException(kT1Underflow);
  return std::move(FArgumentStack[static_cast<size_t>(--FTop)]);
}

TType1Node* TType1ArgumentStack::GetItem(int32_t i) const {
  if (i < 1) throw TType1CharstringException(kT1Underflow);
  if (i >= FTop) throw TType1CharstringException(TranslateText(kT1Overflow));
  return FArgumentStack[static_cast<size_t>(i)].get();
}

// Replaces a slot without moving FTop, so the number of arguments stays the same.
void TType1ArgumentStack::SetItem(int32_t i, TType1NodePtr node) {
  if (i < 1) throw TType1CharstringException(kT1Underflow);
  if (i > Capacity) throw TType1CharstringException(TranslateText(kT1Overflow));
  FArgumentStack[static_cast<size_t>(i)] = std::move(node);
}

// Moves the lowest n arguments into the operator in the order they were pushed and drops whatever
// lies above them. With fewer than n present it takes what there is, so callers check the count
// first.
void TType1ArgumentStack::TakeBottom(int32_t n, TType1Op& op) {
  op.ReserveArgs(static_cast<size_t>(std::max(0, std::min(n, FTop - 1))));
  for (int32_t i = 1; i <= n && i < FTop; ++i) op.AddArg(std::move(FArgumentStack[static_cast<size_t>(i)]));
  Clear();
}

// Values and nodes share FTop, so one stack must be used with one kind for the whole read.
int32_t TType1ArgumentStack::PopValue() {
  if (FTop <= 1) throw TType1CharstringException(kT1Underflow);
  return FValues[static_cast<size_t>(--FTop)];
}

int32_t TType1ArgumentStack::GetValue(int32_t i) const {
  if (i < 1) throw TType1CharstringException(kT1Underflow);
  if (i >= FTop) throw TType1CharstringException(TranslateText(kT1Overflow));
  return FValues[static_cast<size_t>(i)];
}

void TType1ArgumentStack::Clear() {
  // Slots above the top are empty: Pop moves out of them.
  for (int32_t i = 1; i < FTop; ++i) FArgumentStack[static_cast<size_t>(i)].reset();
  FTop = 1;
}

// --- TType1Charstring ---

void TType1Charstring::Clear() {
  FPsOperandStack.clear();
  FPsOperandValues.clear();
  FOpList.Clear();
  FBytesRead = 0;
}

void TType1Charstring::LoadFromStream(const TMemoryStream* CharStream, const std::vector<TMemoryStream*>& Type1Charstrings,
                                      const std::vector<UnicodeString>& Type1Charnames, const TStreamArray& Subrs) {
  Load(CharStream, {Type1Charstrings, Type1Charnames, Subrs, CharStream}, true);
}

void TType1Charstring::LoadMetricsFromStream(const TMemoryStream* CharStream,
                                             const std::vector<TMemoryStream*>& Type1Charstrings,
                                             const std::vector<UnicodeString>& Type1Charnames, const TStreamArray& Subrs) {
  Load(CharStream, {Type1Charstrings, Type1Charnames, Subrs, CharStream}, false);
}

void TType1Charstring::Load(const TMemoryStream* CharStream, const TFontLists& lists, bool keep_operators) {
  // An exception skips the decrement in AddCallOp, so the depth has to start afresh here. FIsValid
  // is cleared first so that a null stream or an exception leaves it false.
  FNestedCallCount = 0;
  FIsValid = false;
  FBytesRead = 0;
  FKeptOperators = keep_operators;
  FOperatorCount = 0;
  if (CharStream == nullptr) return;
  FIsValid = LoadFromStreamInternal(CharStream->Data(), lists, keep_operators ? &FOpList : nullptr, false);
}

bool TType1Charstring::LoadFromStreamInternal(const std::string& data, const TFontLists& lists, TType1OpList* list,
                                              bool in_seac) {
  // A fresh stack keeps a seac component from seeing the arguments of the glyph that composes it.
  TType1ArgumentStack stack;
  return RecLoadFromStream(data, lists, stack, list, in_seac);
}

bool TType1Charstring::TakeValues(uint16_t code, int32_t n, TType1ArgumentStack& stack, bool in_seac) {
  if (stack.GetCount() < n) return false;
  // The width has to be read before the values are cleared. For "50 600 hsbw" it is 600, the
  // second value.
  if (code == kT1Hsbw) FWidth = stack.GetValue(2);
  else if (code == kT1Sbw) FWidth = stack.GetValue(3);
  stack.ClearValues();
  NoteOperator(code, in_seac);
  return true;
}

bool TType1Charstring::RecLoadFromStream(const std::string& data, const TFontLists& lists, TType1ArgumentStack& stack,
                                         TType1OpList* list, bool in_seac) {
  // A subroutine's bytes count again at every call. The nesting limit alone would not bound the
  // work, since ten levels that each call the next one many times multiply.
  FBytesRead += static_cast<int64_t>(data.size());
  if (FBytesRead > FReadLimit) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const auto* end = p + data.size();
  while (p < end) {
    const uint8_t b = *p++;
    if (b < 32) {
      uint16_t code = b;
      if (b == kT1Escape) {
        if (p >= end) return false;  // the second byte is missing
        code = static_cast<uint16_t>(kT1Dotsection + *p++);
      }
      // The operators that only take arguments are most of them: a read without nodes takes them here.
      const int32_t taken = T1TakenArgumentCount(code);
      const bool ok = list == nullptr && taken >= 0 ? TakeValues(code, taken, stack, in_seac)
                                                     : ReadOperator(code, lists, stack, list, in_seac);
      if (!ok) return false;
      continue;
    }
    int32_t value = 0;  // every form is an integer
    if (!T1ReadNumber(b, p, end, value)) return false;
    if (list != nullptr)
      stack.Push(std::make_unique<TType1Arg>(value));
    else
      stack.PushValue(value);
  }
  // Reaching the end of the data is the normal way out: kT1Return and kT1Endchar are recorded like
  // other operators and do not stop the loop.
  return true;
}

// The flag must match how the stack was filled, as nodes and plain values are stored in separate
// arrays.
int32_t TType1Charstring::PopInt(TType1ArgumentStack& stack, bool nodes) {
  return nodes ? stack.Pop()->GetIntValue() : stack.PopValue();
}

int32_t TType1Charstring::IntAt(const TType1ArgumentStack& stack, int32_t i, bool nodes) {
  return nodes ? stack.GetItem(i)->GetIntValue() : stack.GetValue(i);
}

void TType1Charstring::NoteOperator(uint16_t code, bool in_seac) {
  if (in_seac) return;  // a component's operators belong to its own list
  // Two codes are all that IsSpaceCharacter needs; the count goes on so that longer glyphs can be
  // told apart.
  if (FOperatorCount < 2) FFirstOperators[static_cast<size_t>(FOperatorCount)] = code;
  ++FOperatorCount;
}

void TType1Charstring::AddOp(TType1OpList* list, std::unique_ptr<TType1Op> op, uint16_t code, bool in_seac) {
  // A null op stands for an operator without arguments, and its node is made here from the code.
  if (list != nullptr)
    list->AddOp(op ? std::move(op) : std::make_unique<TType1Op>(code));
  else
    NoteOperator(code, in_seac);
}

bool TType1Charstring::AddCharstringOp(uint16_t code, int32_t n, TType1ArgumentStack& stack, TType1OpList& list) {
  if (stack.GetCount() < n) return false;
  // The width is the operator's second argument for hsbw and its third for sbw.
  const int32_t width_position = code == kT1Hsbw ? 2 : code == kT1Sbw ? 3 : 0;
  auto op = std::make_unique<TType1Op>(code);
  stack.TakeBottom(n, *op);
  // TakeBottom has emptied the stack, so the width comes from the operator, whose arguments count
  // from 0. This must happen before the operator is moved into the list.
  if (width_position > 0) FWidth = op->GetArgument(width_position - 1)->GetIntValue();
  list.AddOp(std::move(op));
  return true;
}

bool TType1Charstring::ReadOperator(uint16_t code, const TFontLists& lists, TType1ArgumentStack& stack,
                                    TType1OpList* list, bool in_seac) {
  const int32_t taken = T1TakenArgumentCount(code);
  if (taken >= 0)
    return list == nullptr ? TakeValues(code, taken, stack, in_seac) : AddCharstringOp(code, taken, stack, *list);
  switch (code) {
    case kT1Callsubr: return AddCallOp(lists, stack, list, in_seac);
    case kT1Return:
      AddOp(list, nullptr, code, in_seac);
      return true;
    case kT1Seac: return AddSeacOp(lists, stack, list, in_seac);
    case kT1Div: {
      if (stack.GetCount() < 2) return false;
      if (list == nullptr) {
        // The divisor was pushed last and is popped first; the declarators are evaluated from left
        // to right.
        const int64_t divisor = stack.PopValue(), dividend = stack.PopValue();
        stack.PushValue(divisor == 0 ? 0 : CffTruncToInt32(static_cast<double>(dividend / divisor)));
        return true;
      }
      auto op = std::make_unique<TType1Op>(code);
      op->AddArg(stack.Pop());
      op->AddArg(stack.Pop());
      // The div goes back on the stack as an argument and gets no entry of its own in the operator
      // list, just as the plain way does not note it.
      stack.Push(std::move(op));
      return true;
    }
    case kT1Callothersubr:
      AddCallOtherOp(stack, list, in_seac);
      return true;
    case kT1Pop: return AddPopNumber(stack, list, in_seac);
    case 0: case 15:
      stack.Clear();
      return false;
    // Unknown operators are skipped with their arguments and leave no trace in the list or the
    // count, while codes 0 and 15 fail the read.
    default:
      if (list == nullptr)
        stack.ClearValues();
      else
        stack.Clear();
      return true;
  }
}

bool TType1Charstring::AddCallOp(const TFontLists& lists, TType1ArgumentStack& stack, TType1OpList* list,
                                 bool in_seac) {
  if (stack.GetCount() == 0) return false;
  const int32_t index = PopInt(stack, list != nullptr);
  const TMemoryStream* subr = index < 0 || index >= lists.Subrs.GetCount() ? nullptr : lists.Subrs.GetItem(index);
  if (subr == nullptr) return false;
  // Ten nested calls are accepted and the eleventh fails the whole read.
  if (++FNestedCallCount > kT1MaxNesting) return false;
  const bool ok = RecLoadFromStream(subr->Data(), lists, stack, list, in_seac);
  --FNestedCallCount;
  // The subroutine's operators are already in the list at this point, so the callsubr entry
  // follows them. It carries no subroutine number.
  AddOp(list, nullptr, kT1Callsubr, in_seac);
  return ok;
}

void TType1Charstring::AddCallOtherOp(TType1ArgumentStack& stack, TType1OpList* list, bool in_seac) {
  FPsOperandStack.clear();
  FPsOperandValues.clear();
  const bool nodes = list != nullptr;
  auto op = nodes ? std::make_unique<TType1Op>(kT1Callothersubr) : nullptr;
  int32_t othersubr = 0;
  if (nodes) {
    TType1NodePtr number = stack.Pop();
    othersubr = number->GetIntValue();
    op->AddArg(std::move(number));
  } else {
    othersubr = stack.PopValue();
  }
  if (othersubr == kT1HintReplacement) {
    // These are the argument count and the single argument, a subroutine number. Both are dropped
    // and 3 is left for the pop: "4 1 3 callothersubr pop callsubr" therefore calls subroutine 3,
    // not 4.
    PopInt(stack, nodes);
    PopInt(stack, nodes);
    if (nodes)
      FPsOperandStack.push_back(std::make_unique<TType1Arg>(kT1HintReplacement));
    else
      FPsOperandValues.push_back(kT1HintReplacement);
  } else {
    const int32_t count = PopInt(stack, nodes);
    // Popping reverses the arguments and AddPopNumber takes them from the back, which restores
    // their order. "7 8 2 5 callothersubr" stores 8, 7, and two pops push 7, then 8. A count
    // larger than the stack ends in the underflow exception.
    for (int32_t k = 0; k < count; ++k) {
      if (nodes)
        FPsOperandStack.push_back(stack.Pop());
      else
        FPsOperandValues.push_back(stack.PopValue());
    }
  }
  AddOp(list, std::move(op), kT1Callothersubr, in_seac);
}

bool TType1Charstring::AddPopNumber(TType1ArgumentStack& stack, TType1OpList* list, bool in_seac) {
  AddOp(list, nullptr, kT1Pop, in_seac);
  if (list == nullptr) {
    // A pop needs an operand left by the latest callothersubr, because each callothersubr discards
    // the earlier ones.
    if (FPsOperandValues.empty()) return false;
    stack.PushValue(FPsOperandValues.back());
    FPsOperandValues.pop_back();
    return true;
  }
  if (FPsOperandStack.empty()) return false;
  TType1NodePtr value = std::move(FPsOperandStack.back());
  FPsOperandStack.pop_back();
  stack.Push(std::move(value));
  return true;
}

bool TType1Charstring::AddSeacOp(const TFontLists& lists, TType1ArgumentStack& stack, TType1OpList* list,
                                 bool in_seac) {
  // A component may not compose again: that would let seac recurse without bound.
  if (in_seac || stack.GetCount() < 5) return false;
  const int32_t base_code = IntAt(stack, 4, list != nullptr);
  const int32_t accent_code = IntAt(stack, 5, list != nullptr);
  // The two character codes are used up here. The operator keeps the first three arguments,
  // followed by the accent's list and the base's list.
  stack.SetItem(4, nullptr);
  stack.SetItem(5, nullptr);
  if (base_code < 0 || base_code > 255 || accent_code < 0 || accent_code > 255) return false;
  const int32_t base = StandardCodePosition(lists.Charnames, base_code);
  const int32_t accent = StandardCodePosition(lists.Charnames, accent_code);
  const auto glyph_count = static_cast<int32_t>(lists.Charstrings.size());
  if (base < 0 || accent < 0 || base >= glyph_count || accent >= glyph_count) return false;
  auto op = list != nullptr ? std::make_unique<TType1Op>(kT1Seac) : nullptr;
  if (op)
    stack.TakeBottom(3, *op);
  else
    stack.Clear();
  // An hsbw inside a component sets FWidth as well, so reading the base last lets its width stand.
  for (const int32_t component : {accent, base}) {
    auto component_list = op ? std::make_unique<TType1OpList>() : nullptr;
    // Position 0 is not read and, when nodes are kept, contributes an empty list.
    if (component > 0) {
      const TMemoryStream* charstring = lists.Charstrings[static_cast<size_t>(component)];
      // A glyph naming itself as a component fails the read.
      if (charstring == nullptr || charstring == lists.Glyph) return false;
      if (!LoadFromStreamInternal(charstring->Data(), lists, component_list.get(), true)) return false;
    }
    if (op) op->AddArg(std::move(component_list));
  }
  AddOp(list, std::move(op), kT1Seac, in_seac);
  return true;
}

int32_t TType1Charstring::StandardCodePosition(const std::vector<UnicodeString>& names, int32_t code) {
  // The table is rebuilt when the list's address, data or size differs. A name changed in place is
  // not noticed, so the names must stay as they are between loads.
  if (FIndexedNames != &names || FIndexedData != names.data() || FIndexedSize != names.size()) {
    std::unordered_map<UnicodeString, int32_t> first_positions;
    // With duplicate names, emplace keeps the first position.
    for (size_t i = 0; i < names.size(); ++i) first_positions.emplace(names[i], static_cast<int32_t>(i));
    for (int32_t c = 0; c < 256; ++c) {
      const auto it = first_positions.find(BytesToWide(StandardEncodingGlyphName(c)));
      FStandardCodePositions[static_cast<size_t>(c)] = it == first_positions.end() ? -1 : it->second;
    }
    FIndexedNames = &names;
    FIndexedData = names.data();
    FIndexedSize = names.size();
  }
  return FStandardCodePositions[static_cast<size_t>(code)];
}

bool TType1Charstring::IsSpaceCharacter() const {
  // A blank glyph is endchar alone or hsbw followed by endchar, as in "0 250 hsbw endchar".
  // Without kept operators the answer comes from the count and the first two codes, otherwise from
  // the list.
  if (!FKeptOperators)
    return (FOperatorCount == 1 && FFirstOperators[0] == kT1Endchar) ||
           (FOperatorCount == 2 && FFirstOperators[0] == kT1Hsbw && FFirstOperators[1] == kT1Endchar);
  const auto code_at = [this](int32_t i) {
    const auto* op = dynamic_cast<const TType1Op*>(FOpList.GetOperator(i));
    return op == nullptr ? -1 : op->GetMyOperator();
  };
  if (FOpList.GetCount() == 1) return code_at(0) == kT1Endchar;
  return FOpList.GetCount() == 2 && code_at(0) == kT1Hsbw && code_at(1) == kT1Endchar;
}

}  // namespace vl
