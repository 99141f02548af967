/*
 * Reads a charstring byte by byte into operators, checks the order of its sections, and derives
 * the advance width and the space test from it. Every read passes through Load, which resets the
 * parse state and starts RecLoadFromStream; that pushes numbers on a stack, hands each operator to
 * ReadOperator, and is entered again for subroutine calls. FParseState is shared by all the
 * readers and decides which operators may come next and whether a width may still stand at the
 * bottom of the stack. Load leaves the operator list and the space-test fields as they are, so
 * call Clear before reusing an object for another glyph. RepairCharstring joins both directions:
 * it reads, drops dotsection and writes the kept list back.
 */
#include "Font.Type2Charstring.h"

#include <algorithm>
#include <cmath>

#include "Font.Cff.Dict.h"
#include "Font.Cff.Index.h"

namespace vl {

namespace {

// Two-byte operators are numbered 12 * 256 plus their second byte, so flex, stored as 12 35, is
// 3107. Any code from kT2Dotsection up is therefore an escaped one.
enum : uint16_t {
  kT2Hstem = 1, kT2Vstem = 3, kT2Vmoveto = 4, kT2Rlineto = 5, kT2Hlineto = 6, kT2Vlineto = 7,
  kT2Rrcurveto = 8, kT2Callsubr = 10, kT2Return = 11, kT2Escape = 12, kT2Endchar = 14,
  kT2Hstemhm = 18, kT2Hintmask = 19, kT2Cntrmask = 20, kT2Rmoveto = 21, kT2Hmoveto = 22,
  kT2Vstemhm = 23, kT2Rcurveline = 24, kT2Rlinecurve = 25, kT2Vvcurveto = 26, kT2Hhcurveto = 27,
  kT2ShortInt = 28, kT2Callgsubr = 29, kT2Vhcurveto = 30, kT2Hvcurveto = 31,
  kT2Dotsection = 3072, kT2Hflex = 3106, kT2Flex = 3107, kT2Hflex1 = 3108, kT2Flex1 = 3109,
};

constexpr int32_t kT2MaxCharstringSize = 65535;
constexpr int32_t kT2MaxSubrCount = 65536;
// Ten calls may be open at once; an eleventh fails the read, which also ends a subroutine that
// calls itself.
constexpr int32_t kT2MaxNesting = 10;
// Checked when stem operators are written, not when they are read.
constexpr int32_t kT2MaxWrittenHints = 96;

bool IsPathOperator(uint16_t code) {
  switch (code) {
    case kT2Rmoveto: case kT2Hmoveto: case kT2Vmoveto: case kT2Rlineto: case kT2Hlineto: case kT2Vlineto:
    case kT2Rrcurveto: case kT2Rcurveline: case kT2Rlinecurve: case kT2Vvcurveto: case kT2Hhcurveto:
    case kT2Vhcurveto: case kT2Hvcurveto: case kT2Hflex: case kT2Flex: case kT2Hflex1: case kT2Flex1:
      return true;
    default:
      return false;
  }
}

bool IsStemOperator(uint16_t code) {
  return code == kT2Hstem || code == kT2Vstem || code == kT2Hstemhm || code == kT2Vstemhm;
}

// Argument count of a path operator, without a width.
constexpr bool PathArgCountValid(uint16_t code, int32_t n) {
  // Each rule follows from what the operator repeats. An rcurveline is sets of six and a final
  // pair, so 8 and 14 pass and 10 fails. The four curve operators at the end of the one-byte codes
  // take sets of four with one optional extra: 4, 5, 8 and 9 pass, while 6 and 7 leave a remainder
  // of 2 and fail.
  switch (code) {
    case kT2Rmoveto: return n == 2;
    case kT2Hmoveto: case kT2Vmoveto: return n == 1;
    case kT2Rlineto: return n >= 2 && n % 2 == 0;
    case kT2Hlineto: case kT2Vlineto: return n >= 1;
    case kT2Rrcurveto: return n >= 6 && n % 6 == 0;
    case kT2Rcurveline: return n >= 8 && (n - 2) % 6 == 0;
    case kT2Rlinecurve: return n >= 8 && n % 2 == 0;
    case kT2Vvcurveto: case kT2Hhcurveto: case kT2Vhcurveto: case kT2Hvcurveto:
      return n >= 4 && (n & ~1) % 4 == 0;
    case kT2Hflex: return n == 7;
    case kT2Flex: return n == 13;
    case kT2Hflex1: return n == 9;
    case kT2Flex1: return n == 11;
    default: return false;
  }
}

// For each one-byte operator code, bit n is set when a path operator takes n arguments: one look-up
// per operator instead of a switch.
constexpr std::array<uint64_t, 32> kT2PathArgCounts = [] {
  std::array<uint64_t, 32> masks{};
  for (uint16_t code = 0; code < 32; ++code)
    for (int32_t n = 0; n <= TType2ArgumentStack::Capacity; ++n)
      if (PathArgCountValid(code, n)) masks[code] |= uint64_t{1} << n;
  return masks;
}();

// The shift needs n below 64, which holds because the argument stacks stop at 48. Escaped codes
// lie beyond the table and go through the switch. For example, rmoveto has the mask 4, with bit 2
// alone set.
bool PathArgCountAccepted(uint16_t code, int32_t n) {
  return code < kT2PathArgCounts.size() ? (kT2PathArgCounts[code] >> n) & 1 : PathArgCountValid(code, n);
}

// Compares by declaration order, so the order of the TCharStringParseState values is part of the
// grammar: moving one changes which operators are accepted where.
bool T2InStates(TCharStringParseState state, TCharStringParseState first, TCharStringParseState last) {
  return state >= first && state <= last;
}

void WriteT2Operator(TStream& target, uint16_t code) {
  if (code >= kT2Dotsection) CffWriteCard8(target, kT2Escape);
  CffWriteCard8(target, static_cast<uint8_t>(code));
}

bool WriteT2Integer(TStream& target, double value) {
  const int32_t v = CffTruncToInt32(value);
  if (v < -32768 || v > 32767) return false;
  // In this range the DICT and charstring encodings of an integer are the same one or two bytes.
  // Beyond it the 16-bit form with prefix 28 is used, and a value that does not fit 16 bits is
  // refused rather than cut.
  if (v >= -1131 && v <= 1131) {
    CffWriteDictInteger(target, v);
  } else {
    CffWriteCard8(target, kT2ShortInt);
    CffWriteCard16(target, static_cast<uint16_t>(v));
  }
  return true;
}

bool WriteT2Argument(TStream& target, const TType2Node& node) {
  const auto* arg = dynamic_cast<const TType2Arg*>(&node);
  if (arg == nullptr) return false;
  if (arg->FIsIntVal) return WriteT2Integer(target, arg->Value);
  // Non-integers go out as 16.16 fixed point after the prefix 255, high half first: 1.5 becomes
  // 98304, stored as 00 01 80 00. The range test must come before the cast, which is undefined for
  // a double outside int32.
  const double fixed = std::round(arg->Value * 65536.0);
  if (fixed < -2147483648.0 || fixed > 2147483647.0) return false;
  const auto bits = static_cast<uint32_t>(static_cast<int32_t>(fixed));
  CffWriteCard8(target, 255);
  CffWriteCard16(target, static_cast<uint16_t>(bits >> 16));
  CffWriteCard16(target, static_cast<uint16_t>(bits));
  return true;
}

}  // namespace

int32_t TType2Arg::DoGetIntValue() const { return CffTruncToInt32(Value); }

// The views point into the streams' own data, so the streams must outlive this object and keep
// their contents unchanged. FItems can be set only once the vector is filled.
TType2Subrs::TType2Subrs(const TStreamArray& subrs)
    : FItems(nullptr), FCount(subrs.GetCount()), FBias(CffSubrBias(subrs.GetCount())) {
  FOwnItems.reserve(static_cast<size_t>(subrs.GetCount()));
  for (int32_t i = 0; i < subrs.GetCount(); ++i) FOwnItems.emplace_back(subrs.GetItem(i)->Data());
  FItems = FOwnItems.data();
}

// Nothing is copied, so the vector itself must also stay alive and unmodified. FBias may use
// FCount here because FCount is declared before it.
TType2Subrs::TType2Subrs(const std::vector<std::string_view>& items)
    : FItems(items.data()), FCount(static_cast<int32_t>(items.size())), FBias(CffSubrBias(FCount)) {}

// --- TType2ArgumentStack ---

bool TType2ArgumentStack::Pop(TType2Arg& arg) {
  // Slot 0 is never used: FTop is the next free position and 1 means empty.
  if (FTop <= 1) return false;
  arg = FArgumentStack[static_cast<size_t>(--FTop)];
  return true;
}

bool TType2ArgumentStack::PopInteger(int32_t& value) {
  TType2Arg top;
  if (!Pop(top)) return false;
  value = top.GetIntValue();
  return true;
}

int32_t TType2ArgumentStack::GetInteger(int32_t index) const { return GetItem(index).GetIntValue(); }

// --- TType2Charstring ---

void TType2Charstring::Clear() {
  // The read limit and the repair options survive a Clear; the list and the space-test fields are
  // reset here and not by Load.
  FType2OpList.Clear();
  FWidth = 0;
  FParseState = TCharStringParseState::cs_width;
  FNumHints = 0;
  FDefaultWidth = FNominalWidth = 0;
  FLocalSubrs = FGlobalSubrs = nullptr;
  FSubrNesting = 0;
  FCharstringHasWidthEntry = FNeedsRepair = false;
  FBytesRead = 0;
  FOperatorCount = 0;
  FMaybeSpace = true;
  FLastIsStem = false;
}

bool TType2Charstring::LoadFromStream(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                                      const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs) {
  if (ACharstring == nullptr || ALocalSubrs == nullptr || AGlobalSubrs == nullptr) return false;
  // The two temporary subroutine tables live until Load returns, which is as long as the pointers
  // to them are used.
  return Load(ACharstring->Data(), ADefaultWidth, ANominalWidth, TType2Subrs(*ALocalSubrs), TType2Subrs(*AGlobalSubrs),
              &FType2OpList);
}

bool TType2Charstring::LoadMetricsFromStream(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                                             const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs) {
  if (ACharstring == nullptr || ALocalSubrs == nullptr || AGlobalSubrs == nullptr) return false;
  return Load(ACharstring->Data(), ADefaultWidth, ANominalWidth, TType2Subrs(*ALocalSubrs), TType2Subrs(*AGlobalSubrs), nullptr);
}

void TType2Charstring::ReadMetrics(std::string_view ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                                   const TType2Subrs& ALocalSubrs, const TType2Subrs& AGlobalSubrs, int32_t& AWidth,
                                   bool& AIsSpace) {
  // Lets the read end as soon as width and space test are fixed. It is reset right after the load
  // so that a later LoadMetricsFromStream on the same object still checks the whole charstring.
  FStopWhenSettled = true;
  const bool ok = Load(ACharstring, ADefaultWidth, ANominalWidth, ALocalSubrs, AGlobalSubrs, nullptr);
  FStopWhenSettled = false;
  // A width the charstring gave stands even where a later fault breaks the outline, as other readers keep it.
  AWidth = FWidth;
  // A read that stopped early has not reached endchar, so ok is false; the answer is still right,
  // since such a glyph was already known to be no space.
  AIsSpace = ok && IsSpaceCharacter();
}

bool TType2Charstring::Load(std::string_view ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                            const TType2Subrs& ALocalSubrs, const TType2Subrs& AGlobalSubrs, TType2OpList* list) {
  FDefaultWidth = ADefaultWidth;
  FNominalWidth = ANominalWidth;
  FLocalSubrs = &ALocalSubrs;
  FGlobalSubrs = &AGlobalSubrs;
  FNumHints = 0;
  // Set before the size checks, so even a refused charstring reports the default width.
  FWidth = ADefaultWidth;
  FParseState = TCharStringParseState::cs_width;
  FSubrNesting = 0;
  FCharstringHasWidthEntry = FNeedsRepair = false;
  FBytesRead = 0;
  if (ACharstring.size() > size_t{kT2MaxCharstringSize} || ALocalSubrs.GetCount() > kT2MaxSubrCount ||
      AGlobalSubrs.GetCount() > kT2MaxSubrCount)
    return false;
  FArgumentStack.Clear();
  FIntegerStack.Clear();
  const bool ok = list != nullptr ? RecLoadFromStream<true>(ACharstring, list) : RecLoadFromStream<false>(ACharstring, nullptr);
  FArgumentStack.Clear();
  FIntegerStack.Clear();
  // Running out of bytes without an endchar is a failure, even if every operator was valid.
  return ok && FParseState == TCharStringParseState::cs_endchar;
}

// Any step that fails fails the whole read, so the read stops there.
template <bool Keep>
bool TType2Charstring::RecLoadFromStream(std::string_view data, TType2OpList* list) {
  // The full length is charged on entry, before any byte is looked at, so a subroutine called
  // three times costs three times its size. Empty data fails, for the glyph and for a subroutine
  // alike.
  FBytesRead += static_cast<int64_t>(data.size());
  if (FBytesRead > FReadLimit || data.empty()) return false;
  auto& stack = Stack<Keep>();
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const uint8_t* const end = p + data.size();
  while (p < end) {
    const uint8_t b = *p++;
    // Numbers; the forms with following bytes need one byte more in the data than they take.
    if (b >= 32) {
      bool pushed = false;
      if (b <= 246) {
        // One byte covers -107 to 107, with 139 standing for 0.
        pushed = stack.PushInteger(b - 139);
      } else if (b == 255) {
        if (end - p <= 4) return false;
        const uint32_t bits = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        // The four bytes form a signed 16.16 value: 00 01 80 00 gives 98304, which the stack
        // stores as 1.5.
        pushed = stack.PushFixed(static_cast<int32_t>(bits));
        p += 4;
      } else {
        if (end - p <= 1) return false;
        // The two ranges mirror each other: 248 10 gives 256 + 10 + 108 = 374, and 252 10 gives
        // -374.
        pushed = stack.PushInteger(b <= 250 ? (b - 247) * 256 + *p + 108 : -(b - 251) * 256 - *p - 108);
        ++p;
      }
      if (!pushed) return false;
      continue;
    }
    if (b == kT2ShortInt) {
      if (end - p <= 2) return false;
      // The cast to int16_t restores the sign, so FF FE is read as -2 and not as 65534.
      if (!stack.PushInteger(static_cast<int16_t>((p[0] << 8) | p[1]))) return false;
      p += 2;
      continue;
    }
    uint16_t code = b;
    if (b == kT2Escape) {
      if (p == end) return false;
      code = static_cast<uint16_t>(kT2Dotsection + *p++);
    }
    if (!ReadOperator<Keep>(p, end, code, list)) return false;
    // endchar ends the glyph, also inside a subroutine: what follows it is never drawn.
    if (FParseState == TCharStringParseState::cs_endchar) return true;
    if constexpr (!Keep)
      if (FStopWhenSettled && MetricsSettled()) return true;
  }
  return true;
}

// The state never moves back: an hstem read after a vstem leaves it at cs_vstem.
void TType2Charstring::Advance(TCharStringParseState state) { FParseState = std::max(FParseState, state); }

inline void TType2Charstring::NoteOperator(uint16_t code, int32_t n) {
  // A space holds stems alone, perhaps followed by an endchar without arguments.
  if (FSubrNesting != 0 || !FMaybeSpace) return;
  const bool stem = code == kT2Hstem || code == kT2Vstem;
  // The chain breaks at the first operator that is neither a stem nor a bare endchar, or that
  // follows something other than a stem. So hstem, vstem, endchar is a space, and endchar alone is
  // too, with or without a width; endchar with four arguments is not.
  FMaybeSpace = (stem || (code == kT2Endchar && n == 0)) && (FOperatorCount == 0 || FLastIsStem);
  ++FOperatorCount;
  FLastIsStem = stem;
}

template <typename TOp>
void TType2Charstring::AppendOperator(uint16_t code, int32_t first, TType2OpList& list, TOp** made) {
  auto op = std::make_unique<TOp>(code);
  // The arguments are copied from position first up to the top, so a width at position 1 is left
  // out when first is 2. The raw pointer in made stays good after the move, because the list takes
  // over the same heap node.
  op->ReserveArgs(static_cast<size_t>(FArgumentStack.GetCount() - first + 1));
  for (int32_t i = first; i <= FArgumentStack.GetCount(); ++i) op->AddArg(std::make_unique<TType2Arg>(FArgumentStack.GetItem(i)));
  if (made != nullptr) *made = op.get();
  list.AddOp(std::move(op));
}

// The bottom argument of the first stack-clearing operator; the exact sum, rounded: a fractional operand
// is no whole unit narrower.
void TType2Charstring::TakeWidth(double AOperand) {
  // Halves round upward: with a nominal width of 500, an operand of 20.5 gives 521 and -20.5 gives
  // 480. The clamp keeps the conversion to int32 defined for extreme sums.
  FWidth = static_cast<int32_t>(std::clamp(std::floor(AOperand + FNominalWidth + 0.5), double{INT32_MIN}, double{INT32_MAX}));
  FCharstringHasWidthEntry = true;
}

template <bool Keep, typename TOp>
int32_t TType2Charstring::ReadStackClearing(uint16_t code, bool width_possible, TType2OpList* list, TOp** made) {
  auto& stack = Stack<Keep>();
  int32_t first = 1;
  // A caller may pass width_possible as true only with at least one argument on the stack. The
  // state is tested here as well, so a surplus argument later in the glyph is not taken for a
  // width; it stays in the count and fails the caller's check.
  if (width_possible && FParseState == TCharStringParseState::cs_width) {
    TakeWidth(stack.GetValue(1));
    first = 2;
  }
  const int32_t n = stack.GetCount() - first + 1;
  // The operator is noted and appended before the caller has judged n, so after a failed load the
  // list can end with the operator that failed. The state is left to the caller, which advances it
  // once the count is accepted.
  NoteOperator(code, n);
  if constexpr (Keep) AppendOperator<TOp>(code, first, *list, made);
  stack.Clear();
  return n;
}

template <bool Keep>
bool TType2Charstring::ReadHint(uint16_t code, TCharStringParseState last_state, TCharStringParseState after,
                                TType2OpList* list) {
  const int32_t count = Stack<Keep>().GetCount();
  if (!T2InStates(FParseState, TCharStringParseState::cs_width, last_state) || count < 2) return false;
  // Stems come in pairs, so an odd count means a width in front: five arguments in cs_width are
  // one width and two stems. In any later state the odd one remains in n and the next test fails.
  const int32_t n = ReadStackClearing<Keep, TTypeHintOperator>(code, count % 2 == 1, list);
  if (n % 2 != 0) return false;
  FNumHints += n / 2;
  Advance(after);
  return true;
}

template <bool Keep>
bool TType2Charstring::ReadMask(const uint8_t*& p, const uint8_t* end, uint16_t code, TType2OpList* list) {
  using S = TCharStringParseState;
  const bool hintmask = code == kT2Hintmask;
  const int32_t count = Stack<Keep>().GetCount();
  // A hintmask may open the glyph or stand between path operators, whereas a cntrmask needs an
  // earlier stem and must come before any hintmask or path.
  if (hintmask ? !T2InStates(FParseState, S::cs_width, S::cs_path) : !T2InStates(FParseState, S::cs_hstem, S::cs_cntrmask)) {
    // A cntrmask before any stem breaks the glyph, but a width in front of it is still the glyph's.
    if (FParseState == S::cs_width && count % 2 == 1) TakeWidth(Stack<Keep>().GetValue(1));
    return false;
  }
  const S state_before = FParseState;
  TTypeMaskOperator* mask = nullptr;
  const int32_t n = ReadStackClearing<Keep, TTypeMaskOperator>(code, hintmask && count % 2 == 1, list, &mask);
  // Arguments in front of a mask are further stems without an operator of their own. They are
  // accepted only while stems may still be declared, which is why the state from before the mask
  // is needed.
  if (n % 2 != 0 || (n > 0 && state_before > S::cs_vstemhm)) return false;
  FNumHints += n / 2;
  if (FNumHints <= 0) return false;
  // One bit per stem, rounded up to whole bytes: nine stems take two. A wrong FNumHints would make
  // the reader treat mask bytes as operators, or operators as mask bytes. At least one byte must
  // follow the mask.
  const auto bytes = static_cast<ptrdiff_t>(FNumHints + 7) / 8;
  if (end - p <= bytes) return false;
  if constexpr (Keep) mask->FMaskValues.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(bytes));
  p += bytes;
  if (hintmask)
    Advance(S::cs_hintmask);
  else
    FParseState = S::cs_cntrmask;
  return true;
}

template <bool Keep>
bool TType2Charstring::ReadPath(uint16_t code, TType2OpList* list) {
  using S = TCharStringParseState;
  const bool moveto = code == kT2Rmoveto || code == kT2Hmoveto || code == kT2Vmoveto;
  // Lines and curves need an earlier moveto; a moveto may itself be the first operator.
  if (moveto ? !T2InStates(FParseState, S::cs_width, S::cs_path) : FParseState != S::cs_path) return false;
  const int32_t width_count = code == kT2Rmoveto ? 3 : 2;
  // Parity does not help here, as rmoveto takes two arguments and the others one. A width is
  // assumed at exactly one argument more: 3 for rmoveto, 2 for hmoveto and vmoveto.
  const bool width_possible = moveto && Stack<Keep>().GetCount() == width_count;
  const int32_t n = ReadStackClearing<Keep, TTypePathOperator>(code, width_possible, list);
  if (!PathArgCountAccepted(code, n)) return false;
  FParseState = S::cs_path;
  return true;
}

template <bool Keep>
bool TType2Charstring::ReadEndchar(TType2OpList* list) {
  using S = TCharStringParseState;
  // After an hstem, endchar is accepted with no path at all; after a vstem or a mask a moveto has
  // to come first.
  if (FParseState != S::cs_width && FParseState != S::cs_hstem && FParseState != S::cs_path) return false;
  // Zero or four arguments are valid, so one or five mean a width in front.
  const int32_t n = ReadStackClearing<Keep, TType2Op>(kT2Endchar, Stack<Keep>().GetCount() % 2 == 1, list);
  if (n != 0 && n != 4) return false;
  FParseState = S::cs_endchar;
  return true;
}

template <bool Keep>
bool TType2Charstring::ReadSubrCall(uint16_t code, TType2OpList* list) {
  int32_t top = 0;
  if (!Stack<Keep>().PopInteger(top)) return false;
  const bool global = code == kT2Callgsubr;
  const TType2Subrs& subrs = global ? *FGlobalSubrs : *FLocalSubrs;
  // Operands are stored less the bias: if the bias is 107, operand -107 selects subroutine 0. The
  // sum is taken in 64 bits so that an extreme operand cannot overflow before the range check.
  const int64_t index = int64_t{top} + subrs.GetBias();
  if (index < 0 || index >= subrs.GetCount()) return false;
  // The call is an operator of the glyph's own list, and no stem: the glyph is no space, and the read
  // may stop inside the subroutine once the width is settled.
  if (FSubrNesting == 0) FMaybeSpace = false;
  // The count is not taken back on failure; the whole read ends then, and the next Load starts
  // again from zero.
  if (++FSubrNesting > kT2MaxNesting) return false;
  const std::string_view data = subrs.GetItem(static_cast<int32_t>(index));
  if constexpr (!Keep) {
    if (!RecLoadFromStream<false>(data, nullptr)) return false;
    // The level must drop before NoteOperator, which ignores everything below the top level. The
    // argument stack is not touched by the call, so values left by the subroutine remain for the
    // caller.
    --FSubrNesting;
    NoteOperator(code, 1);
    return true;
  } else {
    auto subr_list = std::make_unique<TType2OpList>();
    if (!RecLoadFromStream<true>(data, subr_list.get())) return false;
    --FSubrNesting;
    NoteOperator(code, 1);
    std::unique_ptr<TType2Op> call;
    if (global) {
      auto gcall = std::make_unique<TTypeSubrOperator>(code);
      // Holds the array index with the bias already added. A local call keeps no number, just the
      // nested list of what the subroutine held.
      gcall->FSubrNum = static_cast<int32_t>(index);
      call = std::move(gcall);
    } else {
      call = std::make_unique<TType2Op>(code);
    }
    call->AddArg(std::move(subr_list));
    list->AddOp(std::move(call));
    return true;
  }
}

template <bool Keep>
bool TType2Charstring::ReadPlain(uint16_t code, TType2OpList* list) {
  NoteOperator(code, 0);
  if constexpr (Keep) list->AddOp(std::make_unique<TType2Op>(code));
  return true;
}

// Arithmetic and storage operators, like every code without a rule here, fail the read.
template <bool Keep>
bool TType2Charstring::ReadOperator(const uint8_t*& p, const uint8_t* end, uint16_t code, TType2OpList* list) {
  using S = TCharStringParseState;
  switch (code) {
    case kT2Rmoveto: case kT2Hmoveto: case kT2Vmoveto: case kT2Rlineto: case kT2Hlineto: case kT2Vlineto:
    case kT2Rrcurveto: case kT2Rcurveline: case kT2Rlinecurve: case kT2Vvcurveto: case kT2Hhcurveto:
    case kT2Vhcurveto: case kT2Hvcurveto: case kT2Hflex: case kT2Flex: case kT2Hflex1: case kT2Flex1:
      return ReadPath<Keep>(code, list);
    // Horizontal stems after vertical ones are taken as readers take them.
    case kT2Hstem: return ReadHint<Keep>(code, S::cs_vstemhm, S::cs_hstem, list);
    case kT2Hstemhm: return ReadHint<Keep>(code, S::cs_vstemhm, S::cs_hstemhm, list);
    case kT2Vstem: return ReadHint<Keep>(code, S::cs_vstemhm, S::cs_vstem, list);
    case kT2Vstemhm: return ReadHint<Keep>(code, S::cs_vstemhm, S::cs_vstemhm, list);
    case kT2Hintmask: case kT2Cntrmask: return ReadMask<Keep>(p, end, code, list);
    case kT2Endchar: return ReadEndchar<Keep>(list);
    case kT2Callsubr: case kT2Callgsubr: return ReadSubrCall<Keep>(code, list);
    case kT2Return: return ReadPlain<Keep>(code, list);
    case kT2Dotsection:
      // Dotsection takes no arguments and is accepted only once an outline has begun.
      if (FParseState != S::cs_path || Stack<Keep>().GetCount() != 0) return false;
      if (!FRepairOptions.Contains(TType2CharstringRepairOption::t2cro_RemoveDotSection)) return ReadPlain<Keep>(code, list);
      // With the option set the operator is neither listed nor noted, so dropping it from the kept
      // list is the whole repair; the flag tells RepairCharstring that a rewrite is due.
      FNeedsRepair = true;
      return true;
    default:
      return false;
  }
}

bool TType2Charstring::IsSpaceCharacter() const {
  // FMaybeSpace starts out true, so the count is needed to keep an object that has read nothing
  // from passing as a space.
  return FOperatorCount > 0 && FMaybeSpace;
}

bool TType2Charstring::RepairCharstring(TMemoryStream* ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                                        const TStreamArray* ALocalSubrs, const TStreamArray* AGlobalSubrs) {
  if (ACharstring == nullptr || ALocalSubrs == nullptr || AGlobalSubrs == nullptr) return false;
  return RepairCharstring(*ACharstring, ADefaultWidth, ANominalWidth, TType2Subrs(*ALocalSubrs), TType2Subrs(*AGlobalSubrs));
}

bool TType2Charstring::RepairCharstring(TMemoryStream& ACharstring, int32_t ADefaultWidth, int32_t ANominalWidth,
                                        const TType2Subrs& ALocalSubrs, const TType2Subrs& AGlobalSubrs) {
  // The option stays set on this object, so later loads leave out dotsection too.
  FRepairOptions = {TType2CharstringRepairOption::t2cro_RemoveDotSection};
  // Operators are kept only for the few charstrings that are rewritten.
  if (!Load(ACharstring.Data(), ADefaultWidth, ANominalWidth, ALocalSubrs, AGlobalSubrs, nullptr)) return false;
  // True with the stream untouched: there was nothing to drop.
  if (!FNeedsRepair) return true;
  // The second load appends to FType2OpList, and the whole list is then written, so it must be
  // empty when this method is entered.
  if (!Load(ACharstring.Data(), ADefaultWidth, ANominalWidth, ALocalSubrs, AGlobalSubrs, &FType2OpList)) return false;
  TMemoryStream rewritten;
  // Writing goes to a separate stream, so a failure halfway leaves the caller's charstring as it
  // was.
  if (!WriteCharstring(FType2OpList, rewritten)) return false;
  ACharstring.Data() = rewritten.Data();
  ACharstring.SetPosition(0);
  return true;
}

bool TType2Charstring::WriteCharstring(const TType2OpList& list, TStream& target) {
  // Width and nominal width come from the last load, so the list must belong to that load. The
  // width is written first, as the bottom argument of the first operator: 521 with a nominal 500
  // goes out as 21.
  if (FCharstringHasWidthEntry && !WriteT2Integer(target, int64_t{FWidth} - FNominalWidth)) return false;
  // The stems are counted afresh while writing, because the mask sizes are checked against the
  // number declared so far. On failure the target may already hold part of the output.
  FNumHints = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const auto* op = dynamic_cast<const TType2Op*>(list.GetOperator(i));
    if (op == nullptr || !WriteOperatorNode(*op, target)) return false;
  }
  return true;
}

bool TType2Charstring::WriteOperatorNode(const TType2Op& op, TStream& target) {
  const uint16_t code = op.GetMyOperator();
  const auto n = static_cast<int32_t>(op.GetArgs().size());
  const bool mask = code == kT2Hintmask || code == kT2Cntrmask;
  // Codes without a branch below stay invalid, among them callsubr, callgsubr and return. A glyph
  // that uses subroutines therefore cannot be written, and its repair fails if a dotsection was
  // found.
  bool valid = false;
  if (IsStemOperator(code)) {
    FNumHints += n / 2;
    valid = n >= 2 && n <= TType2ArgumentStack::Capacity && n % 2 == 0 && FNumHints <= kT2MaxWrittenHints;
  } else if (mask) {
    FNumHints += n / 2;
    const auto* mask_op = dynamic_cast<const TTypeMaskOperator*>(&op);
    valid = mask_op != nullptr && n <= TType2ArgumentStack::Capacity && n % 2 == 0 &&
            mask_op->FMaskValues.size() == static_cast<size_t>(FNumHints + 7) / 8;
  } else if (code == kT2Endchar) {
    valid = n == 0 || n == 4;
  } else if (code == kT2Dotsection) {
    valid = n == 0;
  } else if (IsPathOperator(code)) {
    valid = n <= TType2ArgumentStack::Capacity && PathArgCountValid(code, n);
  }
  if (!valid) return false;
  for (const auto& arg : op.GetArgs())
    if (!WriteT2Argument(target, *arg)) return false;
  WriteT2Operator(target, code);
  // The mask bytes follow the operator directly, where ReadMask expects them. The static_cast
  // relies on the dynamic_cast above having succeeded.
  if (mask) target.WriteString(static_cast<const TTypeMaskOperator&>(op).FMaskValues);
  return true;
}

}  // namespace vl
