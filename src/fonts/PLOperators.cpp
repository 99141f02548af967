// The built-in operators of the PostScript interpreter, eexec and file access.
#include <algorithm>
#include <array>

#include "Font.Cff.Tables.h"
#include "PLInterpreter.h"

namespace vl {

namespace {

constexpr TPLResult plOK = TPLResult::plrSuccess;

// A null object counts as no type at all, so operands can be tested without a separate null check.
bool PLIsType(const TPLObject* object, TPLObjectType type) { return object != nullptr && object->GetObjectType() == type; }

// The cast is unchecked: callers must have established pltInteger first, or the read goes through
// the wrong class.
int32_t PLIntOf(const TPLObject& object) { return static_cast<const TPLObjectInteger&>(object).FValue; }

// These are the types whose access attribute readonly, executeonly and noaccess may change;
// readonly leaves other types alone, while the other two reject them.
bool PLIsComposite(const TPLObject& object) {
  switch (object.GetObjectType()) {
    case TPLObjectType::pltString: case TPLObjectType::pltArray: case TPLObjectType::pltDictionary:
    case TPLObjectType::pltFile:
      return true;
    default:
      return false;
  }
}

bool PLIsNumber(const TPLObject& object) {
  return object.GetObjectType() == TPLObjectType::pltInteger || object.GetObjectType() == TPLObjectType::pltNumber;
}

// Gives 0 to 15, or -1 for a byte that is no hex digit, so callers test the sign to classify and
// decode in one call.
int PLHexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that may stand before and between the digits of a hexadecimal eexec part. Any other byte
// that is not a hex digit ends that part.
bool PLIsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Decryption in place works because every plain byte lands at the index of its own cipher byte,
// and the cipher byte is read before it is overwritten.
void Type1Decrypt(std::string& bytes, uint16_t key) { Type1Decrypt(bytes, key, 0, bytes.data()); }

namespace {

// Keys are kept in 32 bits: their low 16 bits, all that is used, come out the same.
constexpr uint32_t kT1KeyFactor = 52845u, kT1KeyTerm = 22719u;
constexpr size_t kT1DecryptLanes = 8;
// With eight lanes this sends data of fewer than 32 bytes straight to the plain loop: 31 bytes
// give a segment length of 3, 32 bytes give 4.
constexpr size_t kT1MinLaneLength = 4;  // shorter segments cost more to set up than they save

// The next key depends on the cipher byte and not on the plain one, which lets keys be computed
// ahead of decryption. Carries run only upward, so the unused high 16 bits cannot disturb the low
// ones. From key 55665 and cipher byte 0 the low 16 bits of the result are 56284.
uint32_t T1NextKey(uint8_t c, uint32_t key) { return (c + key) * kT1KeyFactor + kT1KeyTerm; }

// Advances the key over bytes whose plain text is not wanted. They cannot simply be left out,
// since the key for the first wanted byte depends on all of them.
uint32_t T1SkipRange(const uint8_t* cipher, size_t count, uint32_t key) {
  for (size_t i = 0; i < count; ++i) key = T1NextKey(cipher[i], key);
  return key;
}

// Decrypts one byte after another; used for short input and for the tail that does not fill all
// lanes. A count of 0 returns the key unchanged.
uint32_t T1DecryptRange(const uint8_t* cipher, size_t count, uint32_t key, char* out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = cipher[i];  // read before out, which may be the same byte, is written
    out[i] = static_cast<char>(c ^ (key >> 8));
    key = T1NextKey(c, key);
  }
  // The low byte of the key plays no part in the XOR but feeds the next multiplication, so the key
  // is handed back whole.
  return key;
}

// Raises the key factor to the power n by repeated squaring, modulo 2^32 through unsigned
// wraparound; n of 0 gives 1. For n = 5, binary 101, the result takes the factor itself, skips its
// square and takes its fourth power.
uint32_t T1FactorPower(size_t n) {
  uint32_t result = 1, base = kT1KeyFactor;
  // The base is squared after its bit has been used, so in round k it holds the factor to the
  // power 2^k.
  for (; n > 0; n >>= 1, base *= base)
    if (n & 1) result *= base;
  return result;
}

// Decrypts lanes equal segments of length bytes each; returns the key after them. The keys live in
// registers only when every lane index is a constant, hence the unrolled loops.
uint32_t T1DecryptLanes(const uint8_t* cipher, size_t length, uint32_t key, char* out) {
  // First the constant terms: lane l's from the bytes of the segment before it.
  std::array<uint32_t, kT1DecryptLanes> keys{};
  // This pass must finish before anything is written, because out may be the cipher's own memory.
  // Lane l runs over segment l - 1 from key 0; the last segment is not needed, as no lane starts
  // after it.
  for (size_t j = 0; j < length; ++j) {
#pragma GCC unroll 8
    // Lane 0 is left out: its starting key is the one passed in.
    for (size_t lane = 1; lane < kT1DecryptLanes; ++lane)
      keys[lane] = T1NextKey(cipher[(lane - 1) * length + j], keys[lane]);
  }
  // Over length bytes the starting key gets multiplied by the factor length times, so its share in
  // the key at the next segment is key times this power.
  const uint32_t factor = T1FactorPower(length);
  keys[0] = key;
#pragma GCC unroll 8
  // The order matters: a lane's term becomes its true starting key only by adding the finished key
  // of the lane before it. With segments of 4 bytes, keys[1] is the constant term of bytes 0 to 3
  // plus key times the factor to the fourth power, and keys[2] then builds on keys[1].
  for (size_t lane = 1; lane < kT1DecryptLanes; ++lane) keys[lane] += keys[lane - 1] * factor;
  for (size_t j = 0; j < length; ++j) {
#pragma GCC unroll 8
    for (size_t lane = 0; lane < kT1DecryptLanes; ++lane) {
      // Taken into a local first, since the write below may hit the same byte.
      const uint8_t c = cipher[lane * length + j];
      out[lane * length + j] = static_cast<char>(c ^ (keys[lane] >> 8));
      keys[lane] = T1NextKey(c, keys[lane]);
    }
  }
  // The last lane ends where the segments end, so its key is the one that the byte after them
  // needs.
  return keys[kT1DecryptLanes - 1];
}

}  // namespace

// Each key depends on the one before, a chain of multiplications as long as the data. But the key of a
// byte is an affine function of the starting key: the same recurrence started from 0 gives its constant
// term. So equal segments get their starting keys from chains run side by side, and are then decrypted
// side by side.
void Type1Decrypt(std::string_view cipher, uint16_t key, size_t skip, char* out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(cipher.data());
  // Nothing is written when the skipped bytes use up the input. Otherwise out must have room for
  // cipher.size() - skip bytes.
  if (skip >= cipher.size()) return;
  // The key is run over the skipped bytes first; the lanes and the tail then start from the state
  // that byte number skip requires.
  uint32_t running = T1SkipRange(bytes, skip, key);
  bytes += skip;
  const size_t size = cipher.size() - skip;
  // Rounded down, leaving up to seven bytes for the tail. For 100 bytes the length is 12, the
  // lanes cover 96 bytes and the last call decrypts 4.
  const size_t length = size / kT1DecryptLanes;
  size_t done = 0;
  if (length >= kT1MinLaneLength) {
    running = T1DecryptLanes(bytes, length, running, out);
    done = length * kT1DecryptLanes;
  }
  // When the lanes were not used, done is 0 and this call handles the whole input.
  T1DecryptRange(bytes + done, size - done, running, out + done);
}

// Defines the name in the system dictionary, which must already exist. The operator object sets
// its own executable flag, while the key is left a literal name.
void TPsInterpreter::AddOperator(const char* name, TPLOperatorFunction function) {
  static_cast<TPLObjectDictionary&>(*FSystemDict)
      .Add(std::make_unique<TPLObjectName>(name), std::make_unique<TPLObjectOperator>(function));
}

void TPsInterpreter::FillSystemDict() {
  // The system, user and font dictionaries must have been made before this runs, because handles
  // to all three are copied or filled here.
  auto& system = static_cast<TPLObjectDictionary&>(*FSystemDict);
  AddOperator("idiv", &TPsInterpreter::BuiltInMathOperator_idiv);
  AddOperator("mod", &TPsInterpreter::BuiltInMathOperator_mod);
  // The two Booleans are stored as values, not operators, so bind leaves their names in procedures
  // as they are.
  system.Add(std::make_unique<TPLObjectName>("false"), std::make_unique<TPLObjectBoolean>(false));
  system.Add(std::make_unique<TPLObjectName>("true"), std::make_unique<TPLObjectBoolean>(true));
  AddOperator("not", &TPsInterpreter::BuiltInLogicOperator_not);
  AddOperator("or", &TPsInterpreter::BuiltInLogicOperator_or);
  AddOperator("dup", &TPsInterpreter::BuiltInStackOperator_dup);
  AddOperator("index", &TPsInterpreter::BuiltInStackOperator_index);
  AddOperator("exch", &TPsInterpreter::BuiltInStackOperator_exch);
  AddOperator("pop", &TPsInterpreter::BuiltInStackOperator_pop);
  AddOperator("mark", &TPsInterpreter::BuiltInStackOperator_mark);
  AddOperator("cleartomark", &TPsInterpreter::BuiltInStackOperator_cleartomark);
  AddOperator("count", &TPsInterpreter::BuiltInStackOperator_count);
  AddOperator("exec", &TPsInterpreter::BuiltInControlOperator_exec);
  AddOperator("for", &TPsInterpreter::BuiltInControlOperator_for);
  AddOperator("if", &TPsInterpreter::BuiltInControlOperator_if);
  AddOperator("ifelse", &TPsInterpreter::BuiltInControlOperator_ifelse);
  AddOperator("eq", &TPsInterpreter::BuiltInLogicOperator_eq);
  AddOperator("ne", &TPsInterpreter::BuiltInLogicOperator_ne);
  AddOperator("readonly", &TPsInterpreter::BuiltInConversionOperator_readonly);
  AddOperator("executeonly", &TPsInterpreter::BuiltInConversionOperator_executeonly);
  AddOperator("noaccess", &TPsInterpreter::BuiltInConversionOperator_noaccess);
  AddOperator("cvx", &TPsInterpreter::BuiltInConversionOperator_cvx);
  AddOperator("type", &TPsInterpreter::BuiltInConversionOperator_type);
  AddOperator("string", &TPsInterpreter::BuiltInCompositeOperator_string);
  AddOperator("readstring", &TPsInterpreter::BuiltInFileOperator_readstring);
  AddOperator("array", &TPsInterpreter::BuiltInCompositeOperator_array);
  // The opening bracket pushes an ordinary mark, so a closing bracket also collects elements
  // pushed after the mark operator, and cleartomark also clears back to a bracket.
  AddOperator("[", &TPsInterpreter::BuiltInStackOperator_mark);
  AddOperator("]", &TPsInterpreter::BuiltInCompositeOperator_arrayend);
  AddOperator("put", &TPsInterpreter::BuiltInCompositeOperator_put);
  AddOperator("get", &TPsInterpreter::BuiltInCompositeOperator_get);
  AddOperator("getinterval", &TPsInterpreter::BuiltInCompositeOperator_getinterval);
  AddOperator("putinterval", &TPsInterpreter::BuiltInCompositeOperator_putinterval);
  AddOperator("dict", &TPsInterpreter::BuiltInDictOperator_dict);
  AddOperator("begin", &TPsInterpreter::BuiltInDictOperator_begin);
  AddOperator("end", &TPsInterpreter::BuiltInDictOperator_end);
  AddOperator("def", &TPsInterpreter::BuiltInDictOperator_def);
  AddOperator("known", &TPsInterpreter::BuiltInDictOperator_known);
  AddOperator("where", &TPsInterpreter::BuiltInDictOperator_where);
  AddOperator("load", &TPsInterpreter::BuiltInDictOperator_load);
  AddOperator("currentdict", &TPsInterpreter::BuiltInDictOperator_currentdict);
  // The copy is a second handle to the same storage: names added after this line are visible
  // through systemdict as well.
  system.Add(std::make_unique<TPLObjectName>("systemdict"), FSystemDict->Copy());
  system.Add(std::make_unique<TPLObjectName>("userdict"), FUserDict->Copy());
  AddOperator("currentfile", &TPsInterpreter::BuiltInFileOperator_currentfile);
  AddOperator("closefile", &TPsInterpreter::BuiltInFileOperator_closefile);
  AddOperator("bind", &TPsInterpreter::BuiltInDictOperator_bind);
  AddOperator("matrix", &TPsInterpreter::BuiltInCompositeOperator_matrix);
  AddOperator("eexec", &TPsInterpreter::BuiltInFileOperator_eexec);
  AddOperator("definefont", &TPsInterpreter::BuiltInFontOperator_definefont);
  AddOperator("findfont", &TPsInterpreter::BuiltInFontOperator_findfont);
  AddOperator("StandardEncoding", &TPsInterpreter::BuiltInFontOperator_StandardEncoding);
  // Shares its storage with the font resources, so fonts registered by definefont appear in
  // FontDirectory without further work.
  system.Add(std::make_unique<TPLObjectName>("FontDirectory"), FFontResources->Copy());
}

// --- arithmetic and logic ---

TPLResult TPsInterpreter::BuiltInMathOperator_idiv() {
  // The count is checked before anything is popped, so an underflow leaves the operands in place.
  // A wrong type, found later, has already consumed them.
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  // The second operand is on top and comes off first; the declarators are evaluated from left to
  // right.
  TPLObjectPtr b = FOperandStack.Pop(), a = FOperandStack.Pop();
  if (!PLIsType(a.get(), TPLObjectType::pltInteger) || !PLIsType(b.get(), TPLObjectType::pltInteger)) return TPLResult::plrTypeCheck;
  // Held in 64 bits so that the division is done in 64 bits: -2^31 / -1 would overflow in 32. The
  // quotient is truncated toward zero, so -7 and 2 give -3.
  const int64_t divisor = PLIntOf(*b);
  if (divisor == 0) return TPLResult::plrUndefinedResult;
  const int64_t quotient = PLIntOf(*a) / divisor;  // -2^31 / -1 wraps back to -2^31
  return PushChecked(std::make_unique<TPLObjectInteger>(static_cast<int32_t>(static_cast<uint32_t>(quotient))));
}

TPLResult TPsInterpreter::BuiltInMathOperator_mod() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr b = FOperandStack.Pop(), a = FOperandStack.Pop();
  if (!PLIsType(a.get(), TPLObjectType::pltInteger) || !PLIsType(b.get(), TPLObjectType::pltInteger)) return TPLResult::plrTypeCheck;
  // The 64-bit divisor also keeps -2^31 % -1 defined. The remainder takes the sign of the
  // dividend: -5 and 3 give -2, 5 and -3 give 2.
  const int64_t divisor = PLIntOf(*b);
  if (divisor == 0) return TPLResult::plrUndefinedResult;
  return PushChecked(std::make_unique<TPLObjectInteger>(static_cast<int32_t>(PLIntOf(*a) % divisor)));
}

TPLResult TPsInterpreter::BuiltInLogicOperator_not() {
  TPLObjectPtr a = FOperandStack.Pop();
  // An empty stack shows as a null pointer, so one pop serves as both test and fetch.
  if (!a) return TPLResult::plrStackUnderFlow;
  if (a->GetObjectType() == TPLObjectType::pltInteger) return TPLResult::plrError;
  if (a->GetObjectType() != TPLObjectType::pltBoolean) return TPLResult::plrTypeCheck;
  return PushChecked(std::make_unique<TPLObjectBoolean>(!static_cast<TPLObjectBoolean&>(*a).FValue));
}

TPLResult TPsInterpreter::BuiltInLogicOperator_or() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr b = FOperandStack.Pop(), a = FOperandStack.Pop();
  if (PLIsType(a.get(), TPLObjectType::pltInteger) && PLIsType(b.get(), TPLObjectType::pltInteger)) return TPLResult::plrError;
  if (!PLIsType(a.get(), TPLObjectType::pltBoolean) || !PLIsType(b.get(), TPLObjectType::pltBoolean)) return TPLResult::plrTypeCheck;
  return PushChecked(std::make_unique<TPLObjectBoolean>(static_cast<TPLObjectBoolean&>(*a).FValue ||
                                                        static_cast<TPLObjectBoolean&>(*b).FValue));
}

TPLResult TPsInterpreter::BuiltInLogicOperator_eq() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr b = FOperandStack.Pop(), a = FOperandStack.Pop();
  // The left operand's class decides. Classes that do not override IsEqual, such as arrays, files,
  // marks and operators, inherit the answer false, even for two handles to the same storage.
  return PushChecked(std::make_unique<TPLObjectBoolean>(a->IsEqual(*b)));
}

TPLResult TPsInterpreter::BuiltInLogicOperator_ne() {
  // Works through the stack: eq leaves its Boolean there and not replaces it with the opposite. If
  // eq fails there is no Boolean to negate, so its result is returned as it is.
  const TPLResult result = BuiltInLogicOperator_eq();
  return result == plOK ? BuiltInLogicOperator_not() : result;
}

// --- stack ---

TPLResult TPsInterpreter::BuiltInStackOperator_dup() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  // The copy is a new handle. For strings, arrays, dictionaries and files it points to the same
  // storage, so changes to the contents show through both.
  return PushChecked(FOperandStack.Top()->Copy());
}

TPLResult TPsInterpreter::BuiltInStackOperator_index() {
  TPLObjectPtr n = FOperandStack.Pop();
  if (!n) return TPLResult::plrStackUnderFlow;
  if (n->GetObjectType() != TPLObjectType::pltInteger) return TPLResult::plrTypeCheck;
  // Counts down from the top after the index itself has been popped: with a b c on the stack, 0
  // copies c and 2 copies a.
  const int32_t i = PLIntOf(*n);
  if (i < 0) return TPLResult::plrRangeCheck;
  // An index equal to the count would already reach below the bottom; 3 fails on a stack of three.
  if (i >= FOperandStack.GetCount()) return TPLResult::plrStackUnderFlow;
  return PushChecked(FOperandStack.GetItem(FOperandStack.GetCount() - 1 - i)->Copy());
}

TPLResult TPsInterpreter::BuiltInStackOperator_exch() {
  // The two pushes below skip the limit check because they merely put back what was popped; the
  // stack cannot grow.
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr b = FOperandStack.Pop(), a = FOperandStack.Pop();
  FOperandStack.Push(std::move(b));
  FOperandStack.Push(std::move(a));
  return plOK;
}

TPLResult TPsInterpreter::BuiltInStackOperator_pop() {
  return FOperandStack.Pop() ? plOK : TPLResult::plrStackUnderFlow;
}

TPLResult TPsInterpreter::BuiltInStackOperator_mark() { return PushChecked(std::make_unique<TPLObjectMark>()); }

TPLResult TPsInterpreter::BuiltInStackOperator_cleartomark() {
  // The mark itself is removed too. If there is none, the loop ends on the null from the empty
  // stack, and by then all operands are gone.
  while (TPLObjectPtr top = FOperandStack.Pop())
    if (top->GetObjectType() == TPLObjectType::pltMark) return plOK;
  return TPLResult::plrUnmatchedmark;
}

TPLResult TPsInterpreter::BuiltInStackOperator_count() {
  // The count is taken before the push and so does not include the number being pushed.
  return PushChecked(std::make_unique<TPLObjectInteger>(FOperandStack.GetCount()));
}

// --- control ---

TPLResult TPsInterpreter::BuiltInControlOperator_exec() {
  // The popped handle is kept in this local while it runs, so the object stays alive whatever the
  // program does to the operand stack.
  TPLObjectPtr any = FOperandStack.Pop();
  if (!any) return TPLResult::plrStackUnderFlow;
  return ExecuteObject(*any, false);
}

TPLResult TPsInterpreter::BuiltInControlOperator_if() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  // Both operands come off before the procedure runs, so it sees the stack as it was below the
  // condition.
  TPLObjectPtr proc = FOperandStack.Pop(), condition = FOperandStack.Pop();
  if (condition->GetObjectType() != TPLObjectType::pltBoolean) return TPLResult::plrTypeCheck;
  return static_cast<TPLObjectBoolean&>(*condition).FValue ? ExecuteObject(*proc, false) : plOK;
}

TPLResult TPsInterpreter::BuiltInControlOperator_ifelse() {
  if (!HasOperands(3)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr proc2 = FOperandStack.Pop(), proc1 = FOperandStack.Pop(), condition = FOperandStack.Pop();
  if (condition->GetObjectType() != TPLObjectType::pltBoolean) return TPLResult::plrTypeCheck;
  // One of the two runs and the other is dropped. The condition was the lowest of the three
  // operands, proc2 the top one.
  return ExecuteObject(static_cast<TPLObjectBoolean&>(*condition).FValue ? *proc1 : *proc2, false);
}

TPLResult TPsInterpreter::BuiltInControlOperator_for() {
  if (!HasOperands(4)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr proc = FOperandStack.Pop(), limit = FOperandStack.Pop(), incr = FOperandStack.Pop(),
               init = FOperandStack.Pop();
  if (!PLIsNumber(*init) || !PLIsNumber(*incr) || !PLIsNumber(*limit)) return TPLResult::plrTypeCheck;
  // Integers with a positive step are what the loop below relies on: the counter grows each round
  // and so must pass the limit. An initial value above the limit runs the procedure zero times.
  if (!PLIsType(init.get(), TPLObjectType::pltInteger) || !PLIsType(incr.get(), TPLObjectType::pltInteger) ||
      !PLIsType(limit.get(), TPLObjectType::pltInteger) || PLIntOf(*incr) <= 0)
    return TPLResult::plrError;
  // A 64-bit counter stops at the limit instead of overflowing.
  for (int64_t v = PLIntOf(*init); v <= PLIntOf(*limit); v += PLIntOf(*incr)) {
    // The counter is pushed before each run and it is up to the procedure to consume it. For 0 1
    // 255 there are 256 runs with 0 to 255. The narrowing cast loses nothing, since v does not
    // exceed a 32-bit limit.
    if (const TPLResult pushed = PushChecked(std::make_unique<TPLObjectInteger>(static_cast<int32_t>(v))); pushed != plOK)
      return pushed;
    // A failure inside the procedure ends the loop at once and becomes the result of the operator.
    if (const TPLResult result = ExecuteObject(*proc, false); result != plOK) return result;
  }
  return plOK;
}

// --- conversion and access ---

TPLResult TPsInterpreter::BuiltInConversionOperator_cvx() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  // Changes the object on the stack in place. The flag belongs to the handle, so other handles to
  // the same storage keep theirs.
  FOperandStack.Top()->SetExecuteable(true);
  return plOK;
}

TPLResult TPsInterpreter::BuiltInConversionOperator_readonly() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  TPLObject& any = *FOperandStack.Top();
  // Simple objects have no access to restrict; they stay on the stack and the operator succeeds.
  if (!PLIsComposite(any)) return plOK;
  const TPLAccessType access = any.GetAccessType();
  // Access can be narrowed but not widened again: an object that is execute-only or closed cannot
  // go back to read-only. It is taken off the stack before the error is returned.
  if (access == TPLAccessType::plaExecuteOnly || access == TPLAccessType::plaNoAccess) {
    FOperandStack.Pop();
    return TPLResult::plrInvalidAccess;
  }
  // For a dictionary the attribute lives in the shared storage and applies through every handle;
  // for strings, arrays and files it belongs to this handle alone.
  any.SetAccessType(TPLAccessType::plaReadOnly);
  return plOK;
}

TPLResult TPsInterpreter::BuiltInConversionOperator_executeonly() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  TPLObject& any = *FOperandStack.Top();
  // Dictionaries have no execute-only state and are refused together with the simple objects.
  if (!PLIsComposite(any) || any.GetObjectType() == TPLObjectType::pltDictionary) {
    FOperandStack.Pop();
    return TPLResult::plrTypeCheck;
  }
  // Unlimited and read-only objects may both be narrowed to execute-only, and repeating the
  // operator is harmless; no-access is final.
  if (any.GetAccessType() == TPLAccessType::plaNoAccess) {
    FOperandStack.Pop();
    return TPLResult::plrInvalidAccess;
  }
  any.SetAccessType(TPLAccessType::plaExecuteOnly);
  return plOK;
}

TPLResult TPsInterpreter::BuiltInConversionOperator_noaccess() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  TPLObject& any = *FOperandStack.Top();
  TPLResult result = plOK;
  // A dictionary that has been made read-only stays so, while strings, arrays and files can be
  // closed from any state.
  if (!PLIsComposite(any)) result = TPLResult::plrTypeCheck;
  else if (any.GetObjectType() == TPLObjectType::pltDictionary && any.GetAccessType() == TPLAccessType::plaReadOnly)
    result = TPLResult::plrInvalidAccess;
  // Both failures leave through here, so that the refused operand is removed in either case.
  if (result != plOK) {
    FOperandStack.Pop();
    return result;
  }
  any.SetAccessType(TPLAccessType::plaNoAccess);
  return plOK;
}

TPLResult TPsInterpreter::BuiltInConversionOperator_type() {
  TPLObjectPtr any = FOperandStack.Pop();
  if (!any) return TPLResult::plrStackUnderFlow;
  const char* name = nullptr;
  // Answers by the kind of object, not by its flags: a procedure is an arraytype like any other
  // array.
  switch (any->GetObjectType()) {
    case TPLObjectType::pltInteger: name = "integertype"; break;
    case TPLObjectType::pltNumber: name = "realtype"; break;
    case TPLObjectType::pltBoolean: name = "booleantype"; break;
    case TPLObjectType::pltName: name = "nametype"; break;
    case TPLObjectType::pltString: name = "stringtype"; break;
    case TPLObjectType::pltArray: name = "arraytype"; break;
    case TPLObjectType::pltDictionary: name = "dicttype"; break;
    case TPLObjectType::pltMark: name = "marktype"; break;
    case TPLObjectType::pltFile: name = "filetype"; break;
    case TPLObjectType::pltNull: name = "nulltype"; break;
    case TPLObjectType::pltOperator: name = "operatortype"; break;
    default: return TPLResult::plrError;
  }
  // The name is pushed as a literal, since a new name object is not executable.
  return PushChecked(std::make_unique<TPLObjectName>(name));
}

// --- composite objects ---

namespace {

// The size operand of string, array and dict.
TPLResult PLPopSize(TPLOperandStack& stack, int32_t& n) {
  // Accepts 0 to 65535: 65535 passes, 65536 gives plrLimitCheck and -1 gives plrRangeCheck. The
  // operand is consumed in every case, and n must not be used unless the result is success.
  TPLObjectPtr size = stack.Pop();
  if (!size) return TPLResult::plrStackUnderFlow;
  if (size->GetObjectType() != TPLObjectType::pltInteger) return TPLResult::plrTypeCheck;
  n = PLIntOf(*size);
  if (n < 0) return TPLResult::plrRangeCheck;
  return n >= 65536 ? TPLResult::plrLimitCheck : plOK;
}

}  // namespace

TPLResult TPsInterpreter::BuiltInCompositeOperator_string() {
  int32_t n = 0;
  if (const TPLResult result = PLPopSize(FOperandStack, n); result != plOK) return result;
  // An integer argument picks the overload that takes a length. The handle holds a plain pointer
  // to the storage and does not own it.
  return PushChecked(std::make_unique<TPLObjectString>(CreateVMString(n)));
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_array() {
  int32_t n = 0;
  if (const TPLResult result = PLPopSize(FOperandStack, n); result != plOK) return result;
  // The handle covers the whole new storage, from index 0 with n elements; getinterval later makes
  // narrower ones.
  return PushChecked(std::make_unique<TPLObjectArray>(CreateVMArray(n), 0, n));
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_arrayend() {
  // The mark is searched for without popping, so a missing one leaves the operands untouched.
  int32_t mark = FOperandStack.GetCount() - 1;
  while (mark >= 0 && FOperandStack.GetItem(mark)->GetObjectType() != TPLObjectType::pltMark) --mark;
  if (mark < 0) return TPLResult::plrUnmatchedmark;
  // Everything above the mark, possibly nothing. For a mark at position 2 and a count of 6 there
  // are 3 elements.
  std::vector<TPLObjectPtr> elements(static_cast<size_t>(FOperandStack.GetCount() - mark - 1));
  // Filled from the back because the last element comes off the stack first; this keeps the order
  // in which the program wrote them.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) *it = FOperandStack.Pop();
  // The mark goes as well, before the array takes its place.
  FOperandStack.Pop();
  return PushChecked(MakeArray(std::move(elements), false));
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_matrix() {
  std::vector<TPLObjectPtr> elements;
  // The identity transformation. The array is built anew on each call, so a program may write into
  // it without changing later matrices.
  for (int32_t v : {1, 0, 0, 1, 0, 0}) elements.push_back(std::make_unique<TPLObjectInteger>(v));
  return PushChecked(MakeArray(std::move(elements), false));
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_get() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr key = FOperandStack.Pop(), container = FOperandStack.Pop();
  switch (container->GetObjectType()) {
    case TPLObjectType::pltArray: {
      if (key->GetObjectType() != TPLObjectType::pltInteger) return TPLResult::plrTypeCheck;
      // Points into the array's storage, which keeps ownership; what goes on the stack is a copy.
      TPLObject* element = nullptr;
      const TPLResult result = static_cast<TPLObjectArray&>(*container).Get(PLIntOf(*key), element);
      return result == plOK ? PushChecked(element->Copy()) : result;
    }
    case TPLObjectType::pltDictionary: {
      // The entry remains the dictionary's, so its value is copied as well; a missing key gives
      // plrUndefined.
      TPLObjectDictEntry* entry = static_cast<TPLObjectDictionary&>(*container).FValue->Lookup(*key);
      return entry != nullptr ? PushChecked(entry->FValue->Copy()) : TPLResult::plrUndefined;
    }
    case TPLObjectType::pltString: return TPLResult::plrError;
    default: return TPLResult::plrTypeCheck;
  }
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_put() {
  if (!HasOperands(3)) return TPLResult::plrStackUnderFlow;
  // The value is on top. From here the operands are owned by these locals, and the container
  // receives key and value by move.
  TPLObjectPtr value = FOperandStack.Pop(), key = FOperandStack.Pop(), container = FOperandStack.Pop();
  switch (container->GetObjectType()) {
    case TPLObjectType::pltArray:
      // The access of an array is that of the handle used here, so the same storage may still be
      // writable through another handle.
      if (container->GetAccessType() != TPLAccessType::plaUnlimited) return TPLResult::plrInvalidAccess;
      if (key->GetObjectType() != TPLObjectType::pltInteger) return TPLResult::plrTypeCheck;
      return static_cast<TPLObjectArray&>(*container).Put(PLIntOf(*key), std::move(value));
    case TPLObjectType::pltDictionary:
      return static_cast<TPLObjectDictionary&>(*container).Add(std::move(key), std::move(value));
    case TPLObjectType::pltString: return TPLResult::plrError;
    default: return TPLResult::plrTypeCheck;
  }
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_getinterval() {
  if (!HasOperands(3)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr count = FOperandStack.Pop(), index = FOperandStack.Pop(), source = FOperandStack.Pop();
  if (source->GetObjectType() == TPLObjectType::pltString) return TPLResult::plrError;
  if (source->GetObjectType() != TPLObjectType::pltArray || !PLIsType(index.get(), TPLObjectType::pltInteger) ||
      !PLIsType(count.get(), TPLObjectType::pltInteger))
    return TPLResult::plrTypeCheck;
  const auto& array = static_cast<TPLObjectArray&>(*source);
  // Widened to 64 bits so that the sum below cannot overflow for two large operands.
  const int64_t first = PLIntOf(*index), n = PLIntOf(*count);
  // An empty interval just past the last element is allowed: for 5 elements, first 5 with n 0
  // passes, while first 3 with n 3 fails.
  if (first < 0 || n < 0 || first + n > array.FCount) return TPLResult::plrRangeCheck;
  // The interval is a view and not a copy: writes through it change the source. Offsets add up, so
  // index 1 with count 3, on a handle whose first index is 2, gives first index 3 and count 3.
  return PushChecked(std::make_unique<TPLObjectArray>(array.FValue, array.FFirstIndex + static_cast<int32_t>(first),
                                                      static_cast<int32_t>(n)));
}

TPLResult TPsInterpreter::BuiltInCompositeOperator_putinterval() {
  if (!HasOperands(3)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr source = FOperandStack.Pop(), index = FOperandStack.Pop(), target = FOperandStack.Pop();
  const bool target_string = target->GetObjectType() == TPLObjectType::pltString;
  const bool source_string = source->GetObjectType() == TPLObjectType::pltString;
  if (target_string && source_string) return TPLResult::plrError;
  if (target->GetObjectType() != TPLObjectType::pltArray || !PLIsType(index.get(), TPLObjectType::pltInteger))
    return TPLResult::plrTypeCheck;
  if (source->GetObjectType() != TPLObjectType::pltArray) return source_string ? TPLResult::plrTypeCheck : TPLResult::plrError;
  auto& to = static_cast<TPLObjectArray&>(*target);
  const auto& from = static_cast<TPLObjectArray&>(*source);
  const int64_t first = PLIntOf(*index);
  // The whole source has to fit, and this is settled before any element is written.
  if (first < 0 || to.FCount < first + from.FCount) return TPLResult::plrRangeCheck;
  // Copies first: the two may share their storage.
  std::vector<TPLObjectPtr> copies;
  // With an array a b c, putting its own first two elements at index 1 must give a a b; writing
  // straight from the source would have overwritten b before reading it. A failed read here also
  // leaves the target unchanged.
  for (int32_t i = 0; i < from.FCount; ++i) {
    TPLObject* element = nullptr;
    if (const TPLResult result = from.Get(i, element); result != plOK) return result;
    copies.push_back(element->Copy());
  }
  for (int32_t i = 0; i < from.FCount; ++i)
    if (const TPLResult result = to.Put(static_cast<int32_t>(first) + i, std::move(copies[static_cast<size_t>(i)])); result != plOK)
      return result;
  return plOK;
}

// --- dictionaries ---

TPLResult TPsInterpreter::BuiltInDictOperator_dict() {
  int32_t n = 0;
  if (const TPLResult result = PLPopSize(FOperandStack, n); result != plOK) return result;
  return PushChecked(MakeDictionary(n));
}

TPLResult TPsInterpreter::BuiltInDictOperator_begin() {
  TPLObjectPtr dict = FOperandStack.Pop();
  if (!dict) return TPLResult::plrStackUnderFlow;
  if (dict->GetObjectType() != TPLObjectType::pltDictionary) return TPLResult::plrTypeCheck;
  // Keeps a program that begins dictionaries in a loop from growing the stack without end.
  if (FDictionaryStack.GetCount() >= MaxDictionaryStack) return TPLResult::plrLimitCheck;
  // The push also advances the stack generation, which makes values cached in name objects stale,
  // as the new dictionary may redefine them.
  FDictionaryStack.Push(std::move(dict));
  return plOK;
}

TPLResult TPsInterpreter::BuiltInDictOperator_end() {
  // The handle that comes back is dropped here; the dictionary's storage is not owned by it and
  // stays usable through other handles.
  return FDictionaryStack.Pop() ? plOK : TPLResult::plrDictStackUnderFlow;
}

TPLResult TPsInterpreter::BuiltInDictOperator_def() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr value = FOperandStack.Pop(), key = FOperandStack.Pop();
  TPLObjectDictionary* current = FDictionaryStack.Top();
  if (current == nullptr) return TPLResult::plrError;
  if (key->GetObjectType() == TPLObjectType::pltNull) return TPLResult::plrTypeCheck;
  // The attribute is read from the shared storage, so a dictionary closed through one handle
  // refuses definitions while it is current, too.
  if (current->GetAccessType() != TPLAccessType::plaUnlimited) return TPLResult::plrInvalidAccess;
  if (key->GetObjectType() == TPLObjectType::pltString) return TPLResult::plrError;
  // Key and value are handed over; the dictionary owns them from here on.
  return current->Add(std::move(key), std::move(value));
}

TPLResult TPsInterpreter::BuiltInDictOperator_known() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr key = FOperandStack.Pop(), dict = FOperandStack.Pop();
  if (key->GetObjectType() == TPLObjectType::pltNull || dict->GetObjectType() != TPLObjectType::pltDictionary)
    return TPLResult::plrTypeCheck;
  // Read-only is enough to ask for a key; only a closed dictionary refuses.
  if (dict->GetAccessType() == TPLAccessType::plaNoAccess) return TPLResult::plrInvalidAccess;
  return PushChecked(std::make_unique<TPLObjectBoolean>(static_cast<TPLObjectDictionary&>(*dict).FValue->Lookup(*key) != nullptr));
}

TPLResult TPsInterpreter::BuiltInDictOperator_where() {
  TPLObjectPtr key = FOperandStack.Pop();
  if (!key) return TPLResult::plrStackUnderFlow;
  if (key->GetObjectType() == TPLObjectType::pltNull) return TPLResult::plrTypeCheck;
  // When the key is found two objects are pushed, the dictionary that holds it and true above it;
  // otherwise just false. Callers are expected to test the Boolean before using the dictionary.
  if (TPLObjectDictionary* dict = FDictionaryStack.LookupDictionary(*key)) {
    if (const TPLResult result = PushChecked(dict->Copy()); result != plOK) return result;
    return PushChecked(std::make_unique<TPLObjectBoolean>(true));
  }
  return PushChecked(std::make_unique<TPLObjectBoolean>(false));
}

TPLResult TPsInterpreter::BuiltInDictOperator_load() {
  TPLObjectPtr key = FOperandStack.Pop();
  if (!key) return TPLResult::plrStackUnderFlow;
  if (key->GetObjectType() == TPLObjectType::pltNull) return TPLResult::plrTypeCheck;
  // Searches the whole dictionary stack, and the value is then pushed as a copy without being
  // executed, even if it is a procedure.
  TPLObject* value = LookupDictEntry(*key);
  return value != nullptr ? PushChecked(value->Copy()) : TPLResult::plrUndefined;
}

TPLResult TPsInterpreter::BuiltInDictOperator_currentdict() {
  TPLObjectDictionary* top = FDictionaryStack.Top();
  // A handle to the same storage, so definitions made later in the current dictionary are visible
  // through it.
  return top != nullptr ? PushChecked(top->Copy()) : TPLResult::plrDictStackUnderFlow;
}

// Replaces the executable names in a procedure that mean an operator at this moment, so that later
// redefinitions do not affect it. Other names, and those not yet defined, are left for lookup when
// the procedure runs. Nested procedures are handled by recursion.
TPLResult TPsInterpreter::BindArray(TPLObjectArray& array, int32_t level) {
  // Levels 0 to 127 are processed. The bound also ends the recursion for a procedure that contains
  // itself.
  if (level >= MaxExecutionDepth) return TPLResult::plrLimitCheck;
  for (int32_t i = 0; i < array.FCount; ++i) {
    TPLObject* element = nullptr;
    if (array.Get(i, element) != plOK) continue;
    if (element->GetObjectType() == TPLObjectType::pltName && element->GetExecuteable()) {
      TPLObject* value = LookupDictEntry(*element);
      // The write goes into the shared storage, so every handle to this procedure sees the bound
      // version.
      if (value != nullptr && value->GetObjectType() == TPLObjectType::pltOperator) array.Put(i, value->Copy());
    } else if (element->GetObjectType() == TPLObjectType::pltArray && element->GetExecuteable()) {
      if (const TPLResult result = BindArray(static_cast<TPLObjectArray&>(*element), level + 1); result != plOK) return result;
      // Nested procedures become read-only once they have been bound; the access of the outermost
      // one is not changed here.
      element->SetAccessType(TPLAccessType::plaReadOnly);
    }
  }
  return plOK;
}

TPLResult TPsInterpreter::BuiltInDictOperator_bind() {
  if (!HasOperands(1)) return TPLResult::plrStackUnderFlow;
  // Bound in place and left on the stack as the result. A literal array is accepted and passes
  // through unchanged.
  TPLObject& proc = *FOperandStack.Top();
  if (proc.GetObjectType() != TPLObjectType::pltArray) {
    FOperandStack.Pop();
    return TPLResult::plrTypeCheck;
  }
  return proc.GetExecuteable() ? BindArray(static_cast<TPLObjectArray&>(proc), 0) : plOK;
}

// --- fonts ---

TPLResult TPsInterpreter::BuiltInFontOperator_definefont() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr font = FOperandStack.Pop(), key = FOperandStack.Pop();
  if (font->GetObjectType() != TPLObjectType::pltDictionary) return TPLResult::plrTypeCheck;
  // The resources keep a copy of the handle, and the original goes back on the stack as the
  // result. Both share one dictionary, so entries added after definefont still reach the
  // registered font.
  const TPLResult result = static_cast<TPLObjectDictionary&>(*FFontResources).Add(std::move(key), font->Copy());
  return result == plOK ? PushChecked(std::move(font)) : result;
}

TPLResult TPsInterpreter::BuiltInFontOperator_findfont() {
  TPLObjectPtr key = FOperandStack.Pop();
  if (!key) return TPLResult::plrStackUnderFlow;
  TPLObjectDictEntry* entry = static_cast<TPLObjectDictionary&>(*FFontResources).FValue->Lookup(*key);
  if (entry == nullptr) return TPLResult::plrInvalidFont;
  // The program can reach this dictionary as FontDirectory and put other kinds of objects into it,
  // so the type has to be checked here.
  if (entry->FValue->GetObjectType() != TPLObjectType::pltDictionary) return TPLResult::plrTypeCheck;
  return PushChecked(entry->FValue->Copy());
}

TPLResult TPsInterpreter::BuiltInFontOperator_StandardEncoding() {
  std::vector<TPLObjectPtr> names;
  // The position in the array is the character code. The 256 names are made anew on each call, so
  // a font that changes its encoding does not affect others.
  for (int32_t code = 0; code < 256; ++code)
    names.push_back(std::make_unique<TPLObjectName>(std::string(StandardEncodingGlyphName(code))));
  return PushChecked(MakeArray(std::move(names), false));
}

// --- files ---

TPLResult TPsInterpreter::BuiltInFileOperator_currentfile() {
  // The innermost running file is the one meant: inside an eexec part that is the decrypted
  // stream, not the font file around it.
  TPLObject* file = FExecutionStack.GetTopMostObjectofType(TPLObjectType::pltFile);
  if (file == nullptr) return TPLResult::plrError;
  // The scanner is told to restart its line just when it is reading this very stream; for another
  // stream its state has nothing to do with the file handed out.
  if (static_cast<TPLObjectFile*>(file)->FValue->FStream == FScanner.GetInput()) FScanner.yyRestartLine();
  TPLObjectPtr copy = file->Copy();
  // Made literal so that the file is handled as data. The flag is cleared on the copy, leaving the
  // running file on the execution stack executable.
  copy->SetExecuteable(false);
  return PushChecked(std::move(copy));
}

TPLResult TPsInterpreter::BuiltInFileOperator_readstring() {
  if (!HasOperands(2)) return TPLResult::plrStackUnderFlow;
  TPLObjectPtr string = FOperandStack.Pop(), file = FOperandStack.Pop();
  if (string->GetObjectType() != TPLObjectType::pltString || file->GetObjectType() != TPLObjectType::pltFile)
    return TPLResult::plrTypeCheck;
  if (string->GetAccessType() != TPLAccessType::plaUnlimited) return TPLResult::plrInvalidAccess;
  TPLObjectVMString& storage = *static_cast<TPLObjectString&>(*string).FValue;
  // The current length of the string says how many bytes to read, so an empty one gives no request
  // to make.
  if (storage.FString.empty()) return TPLResult::plrRangeCheck;
  std::string& bytes = storage.FString;
  // The bytes go directly into the string's storage, which is then cut to the number obtained: a
  // 100-byte string that receives 60 is left 60 long. All handles to that storage see the change.
  bytes.resize(static_cast<size_t>(FScanner.get_binary_data(bytes.data(), static_cast<int64_t>(bytes.size()))));
  if (const TPLResult result = PushChecked(std::move(string)); result != plOK) return result;
  return PushChecked(std::make_unique<TPLObjectBoolean>(true));
}

TPLResult TPsInterpreter::BuiltInFileOperator_closefile() {
  TPLObjectPtr file = FOperandStack.Pop();
  if (!file) return TPLResult::plrStackUnderFlow;
  if (file->GetObjectType() != TPLObjectType::pltFile) return TPLResult::plrTypeCheck;
  TPLObjectVMFile& storage = *static_cast<TPLObjectFile&>(*file).FValue;
  // Has to be taken before the seek below. RunEexec reads it to find how much of the decrypted
  // data was used and where the outer file continues.
  storage.FClosedPosition = storage.FStream->GetPosition();
  // At the end there is nothing left to read, which is how the loop over this file comes to its
  // end. The stream object itself is not destroyed here.
  storage.FStream->Seek(0, TSeekOrigin::soEnd);
  FScanner.yySetInitialState();
  return plOK;
}

TPLResult TPsInterpreter::BuiltInFileOperator_eexec() {
  TPLObjectPtr file = FOperandStack.Pop();
  if (!file) return TPLResult::plrStackUnderFlow;
  if (file->GetObjectType() == TPLObjectType::pltString) return TPLResult::plrError;
  if (file->GetObjectType() != TPLObjectType::pltFile) return TPLResult::plrTypeCheck;
  return RunEexec(*static_cast<TPLObjectFile&>(*file).FValue);
}

namespace {

// A memory stream's rest is copied without filling a buffer first.
std::string PLRemainingBytes(TStream& stream) {
  auto* memory = dynamic_cast<TMemoryStream*>(&stream);
  if (memory == nullptr) return ReadRemaining(stream);
  // Clamped because substr throws when its start lies beyond the end.
  const auto start = static_cast<size_t>(std::clamp<int64_t>(stream.GetPosition(), 0, stream.GetSize()));
  std::string rest = memory->Data().substr(start);
  // Copying the data does not move the stream, so it is put at the end as if the bytes had been
  // read.
  stream.Seek(0, TSeekOrigin::soEnd);
  return rest;
}

// The encrypted bytes from the stream's position; a hexadecimal part (four hex digits after the white
// space) is decoded first, and source_ends gives for every byte the stream offset after its digits.
std::string PLReadEncrypted(TStream& stream, std::vector<int64_t>& source_ends) {
  // Remembered because reading the rest moves the stream; the offsets in source_ends are counted
  // from the start of the stream, not from here.
  const int64_t start = stream.GetPosition();
  std::string rest = PLRemainingBytes(stream);
  size_t first = 0;
  while (first < rest.size() && PLIsBlank(static_cast<uint8_t>(rest[first]))) ++first;
  // Fewer than four bytes after the white space cannot show a hexadecimal part and are taken as
  // binary.
  bool hex = rest.size() >= first + 4;
  for (size_t i = first; hex && i < first + 4; ++i) hex = PLHexValue(static_cast<uint8_t>(rest[i])) >= 0;
  if (!hex) {
    if (!rest.empty()) rest.pop_back();  // the stream's last byte is left out
    // Binary data keeps its leading white space, since those bytes may be cipher text. source_ends
    // stays empty, which tells the caller that plain and source offsets run in step.
    return rest;
  }
  std::string bytes;
  // The first digit of a pair while the second is awaited, otherwise -1. White space may fall
  // between the two digits, and a single digit left at the end is dropped.
  int pending = -1;
  for (size_t i = first; i < rest.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(rest[i]);
    const int value = PLHexValue(c);
    if (value < 0) {
      if (PLIsBlank(c)) continue;
      // The first byte that is neither a digit nor blank ends the encrypted part.
      break;
    }
    if (pending < 0) {
      pending = value;
      continue;
    }
    bytes.push_back(static_cast<char>(pending * 16 + value));
    // One entry per decoded byte. With start 100 and the text "D9 D6" the bytes D9 and D6 get the
    // offsets 102 and 105, the blank being counted in.
    source_ends.push_back(start + static_cast<int64_t>(i) + 1);
    pending = -1;
  }
  return bytes;
}

}  // namespace

// Runs the encrypted part that follows as a file of its own, then moves the outer stream behind
// what was used so that the plain text after it can go on. The stream is repositioned even when
// the inner program fails, and its result is returned last.
TPLResult TPsInterpreter::RunEexec(TPLObjectVMFile& file) {
  TStream& stream = *file.FStream;
  if (&stream == FScanner.GetInput()) {
    FScanner.yyRestartLine();
    // A CR LF pair after eexec is one line end.
    uint8_t pair[2] = {0, 0};
    const int64_t position = stream.GetPosition();
    // At position 0 there is no byte before to look at.
    if (position > 0) {
      stream.SetPosition(position - 1);
      // Looks at the byte before the position and the one at it. If they form the pair, the
      // position is moved past the LF, which would otherwise be decrypted as the first cipher byte
      // and spoil the keys of the bytes after it.
      const bool crlf = stream.Read(pair, 2) == 2 && pair[0] == '\r' && pair[1] == '\n';
      stream.SetPosition(crlf ? position + 1 : position);
    }
  }
  if (FBinaryHeader) stream.Seek(6, TSeekOrigin::soCurrent);
  // Taken after the header bytes, because the resume position below is computed from the first
  // encrypted byte.
  const int64_t start = stream.GetPosition();
  std::vector<int64_t> source_ends;
  std::string plain = PLReadEncrypted(stream, source_ends);
  Type1Decrypt(plain, Type1EexecKey);
  auto decrypted = std::make_unique<TMemoryStream>(std::move(plain));
  // An eexec part begins with four random bytes that are no program text. They are decrypted along
  // with the rest because the keys depend on them, and positions in this stream still count them,
  // so they match positions in the cipher.
  decrypted->SetPosition(4);
  // The file object borrows the stream through a plain pointer.
  TPLObjectFile inner(CreateVMFile(decrypted.get()));
  FStorageBytes += decrypted->GetSize();
  // The interpreter keeps the stream beyond this call, because the program may have stored a
  // handle to this file. Its size is read before the move, which empties the local pointer.
  FOwnedStreams.push_back(std::move(decrypted));
  inner.SetExecuteable(true);
  const TPLResult result = ExecuteObjectDirect(inner);
  // Zero unless closefile ran on this file; the outer stream then resumes at the start of the
  // encrypted part.
  const int64_t closed = inner.FValue->FClosedPosition;
  // For binary data one plain byte stands for one source byte: start 500 and closed 1200 resume at
  // 1700.
  int64_t resume = start + closed;
  // For hexadecimal data the offset after the digits of the last used byte is looked up: closed 2
  // takes entry 1. The index is held within the list.
  if (!source_ends.empty())
    resume = closed > 0 ? source_ends[static_cast<size_t>(std::min<int64_t>(closed, static_cast<int64_t>(source_ends.size())) - 1)] : start;
  stream.SetPosition(std::min(resume, stream.GetSize()));
  if (FBinaryHeader) stream.Seek(6, TSeekOrigin::soCurrent);
  // Steps over the line ends, blanks and zeros that fill the space behind an encrypted part, and
  // puts back the first other byte so that the scanner sees the next token whole. The end of the
  // stream also ends the loop.
  for (uint8_t c = 0; stream.Read(&c, 1) == 1;) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '0') {
      stream.Seek(-1, TSeekOrigin::soCurrent);
      break;
    }
  }
  // The stream was moved without the scanner's doing, so it must start afresh from the new
  // position.
  FScanner.yySetInitialState();
  return result;
}

}  // namespace vl
