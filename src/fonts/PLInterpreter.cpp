/*
 * Runs PostScript font programs and then reads values from the fonts they defined. Execute hands a
 * stream to the shared scanner, and ExecuteFile turns its tokens into objects that are pushed,
 * gathered into procedures or run through name lookup on the dictionary stack. Strings, arrays and
 * dictionaries are handles onto storage that the interpreter owns until Clear. Limits on steps,
 * depth, stack and storage end a runaway program with an error result. Afterwards a caller selects
 * a font dictionary, and the Get and Load methods run names in it and take the values off the
 * operand stack.
 */
#include "PLInterpreter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "KV_Strings.h"

namespace vl {

namespace {

// Keeps only the low byte of each character, so a round trip through PLNameText is exact for codes
// up to 255; U+0141 would come back as U+0041.
std::string PLNameBytes(const UnicodeString& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
  return bytes;
}

// The step through uint8_t stops sign extension: byte 0xE9 becomes U+00E9, where a signed char
// would widen to U+FFE9.
UnicodeString PLNameText(const std::string& bytes) {
  UnicodeString text;
  text.reserve(bytes.size());
  for (char c : bytes) text.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return text;
}

// The bytes of a string literal between its parentheses, escapes decoded.
std::string PLDecodeStringLiteral(const std::string& token) {
  const std::string_view body = std::string_view(token).substr(1, token.size() >= 2 ? token.size() - 2 : 0);
  std::string out;
  out.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(body[i]);
    if (c != '\\') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (++i >= body.size()) break;
    const uint8_t e = static_cast<uint8_t>(body[i]);
    if (e >= '0' && e <= '9') {
      int value = 0;
      size_t n = 0;
      // Up to three digits form one byte: \101 gives 1, then 8, then 65, the letter A.
      while (n < 3 && i + n < body.size() && body[i + n] >= '0' && body[i + n] <= '9') {
        value = value * 8 + (body[i + n] - '0');
        ++n;
      }
      // Leaves i on the last digit, because the loop's own ++i steps past it.
      i += n - 1;
      out.push_back(static_cast<char>(value & 0xFF));
      continue;
    }
    switch (e) {
      case '(': case ')': case '\\': out.push_back(static_cast<char>(e)); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      default:
        // An unknown escape loses only its backslash, so \q gives q. An escaped line feed is
        // outside the range and vanishes too, which joins a literal split over two lines.
        if (e >= 32 && e <= 254) out.push_back(static_cast<char>(e));
    }
  }
  return out;
}

// Moves the bytes out when the storage has a single handle and copies them otherwise. A move
// leaves the storage empty, so this suits only results that are read once.
std::string PLHandOverBytes(const TPLObjectString& string) {
  TPLObjectVMString& storage = *string.FValue;
  return storage.FHandles == 1 ? std::exchange(storage.FString, std::string()) : storage.FString;
}

// from_chars accepts no leading plus sign, hence the skip. The whole token must be used up,
// otherwise the result is 0: +1.5 gives 1.5, while 1.5x gives 0.
double PLConvertReal(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

int32_t PLConvertInteger(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TPLResult PLConvertRadix(const std::string& text, int32_t& value) {
  // The text must contain '#', as its position is used unchecked below.
  const size_t hash = text.find('#');
  int32_t base = 0;
  const auto base_result = std::from_chars(text.data(), text.data() + hash, base);
  if (base_result.ec != std::errc() || base < 2 || base > 36) return TPLResult::plrRangeCheck;
  const std::string digits = text.substr(hash + 1);
  int32_t decimal = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), decimal).ec != std::errc())
    return TPLResult::plrLimitCheck;
  // For 8#17 the sum goes 0, 1, 15. It has 64 bits so that a value past the int32_t range is
  // noticed before narrowing, and the check after each digit keeps the next multiplication from
  // overflowing.
  int64_t sum = 0;
  for (char d : digits) {
    sum = sum * base + (d - '0');
    if (sum > std::numeric_limits<int32_t>::max()) return TPLResult::plrLimitCheck;
  }
  value = static_cast<int32_t>(sum);
  return TPLResult::plrSuccess;
}

}  // namespace

// --- objects ---

TPLObjectVMArray::TPLObjectVMArray(int32_t n) {
  // n must not be negative, as the cast would turn it into a huge size. Slots start as null
  // objects, not null pointers, so Get can hand out an element that was never written.
  FValue.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) FValue.push_back(std::make_unique<TPLObjectNull>());
}

TPLResult TPLObjectVMArray::Get(int32_t i, TPLObject*& value) const {
  if (i < 0 || i >= GetCount()) return TPLResult::plrRangeCheck;
  value = FValue[static_cast<size_t>(i)].get();
  return TPLResult::plrSuccess;
}

TPLResult TPLObjectVMArray::Put(int32_t i, TPLObjectPtr value) {
  if (i < 0 || i >= GetCount()) return TPLResult::plrRangeCheck;
  FValue[static_cast<size_t>(i)] = std::move(value);
  return TPLResult::plrSuccess;
}

// Open addressing with linear probing. The table size is a power of two, which lets the mask
// replace a modulo, and at least half the slots are free, so the endless loop reaches a match or a
// free slot.
int64_t TPLNameIndex::Find(const TPLNameKey& key, const std::vector<TPLObjectDictEntry>& entries) const {
  if (FSlots.empty()) return -1;
  const size_t mask = FSlots.size() - 1;
  for (size_t i = key.Hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Position == 0) return -1;
    if (slot.Hash == key.Hash &&
        static_cast<const TPLObjectName&>(*entries[slot.Position - 1].FKey).FValue == key.Text)
      return static_cast<int64_t>(slot.Position - 1);
  }
}

void TPLNameIndex::Insert(size_t hash, size_t position) {
  // Grows before the table would be more than half full: with 16 slots the ninth name needs 18, so
  // the table becomes 32. An empty table gets 16 slots on its first insert.
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const size_t mask = FSlots.size() - 1;
  size_t i = hash & mask;
  while (FSlots[i].Position != 0) i = (i + 1) & mask;
  // Positions are stored one higher, which leaves 0 to mark a free slot.
  FSlots[i] = {hash, position + 1};
  ++FCount;
}

void TPLNameIndex::Grow() {
  std::vector<TSlot> old = std::move(FSlots);
  FSlots.assign(std::max<size_t>(16, old.size() * 2), TSlot{0, 0});
  // Insert counts the entries again while refilling. They fill at most a quarter of the doubled
  // table, so Insert does not call Grow again.
  FCount = 0;
  for (const TSlot& slot : old)
    if (slot.Position != 0) Insert(slot.Hash, slot.Position - 1);
}

// Names go through the hash index, other keys through a linear scan. The returned entry lies
// inside FList, so the pointer holds only until the next Add, which may reallocate the vector.
TPLObjectDictEntry* TPLObjectVMDictionary::Lookup(const TPLObject& key) {
  if (key.GetObjectType() == TPLObjectType::pltName) {
    const int64_t found = FNameIndex.Find(static_cast<const TPLObjectName&>(key).Key(), FList);
    return found < 0 ? nullptr : &FList[static_cast<size_t>(found)];
  }
  for (TPLObjectDictEntry& entry : FList)
    if (key.IsEqual(*entry.FKey)) return &entry;
  return nullptr;
}

void TPLObjectVMDictionary::Add(TPLObjectPtr key, TPLObjectPtr value) {
  // A name moves its bucket's generation even when it is new here, because the entry may hide a
  // value that ExecuteName cached from a dictionary lower on the stack.
  if (FGenerations != nullptr && key->GetObjectType() == TPLObjectType::pltName)
    ++FGenerations->BucketOf(static_cast<const TPLObjectName&>(*key).Key().Hash);
  if (TPLObjectDictEntry* entry = Lookup(*key)) {
    entry->FKey = std::move(key);
    entry->FValue = std::move(value);
    return;
  }
  // Must run before the move empties key. FList.size() is the position the entry is about to take;
  // code that removed or reordered entries would have to rebuild the index.
  if (key->GetObjectType() == TPLObjectType::pltName)
    FNameIndex.Insert(static_cast<const TPLObjectName&>(*key).Key().Hash, FList.size());
  FList.push_back({std::move(key), std::move(value)});
}

bool TPLObjectInteger::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltInteger && static_cast<const TPLObjectInteger&>(other).FValue == FValue;
}

// Reals match within a millionth, so 0.5 and 0.5000005 are the same key, while integer 1 and real
// 1.0 never match because their types differ.
bool TPLObjectNumber::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltNumber &&
         std::fabs(static_cast<const TPLObjectNumber&>(other).FValue - FValue) < 0.000001;
}

bool TPLObjectBoolean::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltBoolean && static_cast<const TPLObjectBoolean&>(other).FValue == FValue;
}

bool TPLObjectName::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltName && static_cast<const TPLObjectName&>(other).FValue == FValue;
}

bool TPLObjectString::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltString && static_cast<const TPLObjectString&>(other).FValue == FValue;
}

// The handle is a window onto shared storage. With FFirstIndex 2 and FCount 3, index 1 reads
// storage slot 3, and index 3 is refused even if the storage goes on.
TPLResult TPLObjectArray::Get(int32_t i, TPLObject*& value) const {
  if (FValue == nullptr) return TPLResult::plrError;
  if (i < 0 || i >= FCount) return TPLResult::plrRangeCheck;
  return FValue->Get(FFirstIndex + i, value);
}

TPLResult TPLObjectArray::Put(int32_t i, TPLObjectPtr value) {
  if (FValue == nullptr) return TPLResult::plrError;
  if (i < 0 || i >= FCount) return TPLResult::plrRangeCheck;
  return FValue->Put(FFirstIndex + i, std::move(value));
}

bool TPLObjectDictionary::IsEqual(const TPLObject& other) const {
  return other.GetObjectType() == TPLObjectType::pltDictionary &&
         static_cast<const TPLObjectDictionary&>(other).FValue == FValue;
}

TPLResult TPLObjectDictionary::Add(TPLObjectPtr key, TPLObjectPtr value) {
  if (key->GetObjectType() == TPLObjectType::pltNull) return TPLResult::plrTypeCheck;
  if (FValue == nullptr) return TPLResult::plrError;
  FValue->Add(std::move(key), std::move(value));
  return TPLResult::plrSuccess;
}

// --- stacks ---

TPLObjectPtr TPLOperandStack::Pop() {
  if (FList.empty()) return nullptr;
  TPLObjectPtr top = std::move(FList.back());
  FList.pop_back();
  return top;
}

TPLObject* TPLExecutionStack::GetTopMostObjectofType(TPLObjectType type) const {
  for (int32_t i = GetCount() - 1; i >= 0; --i)
    if (GetItem(i)->GetObjectType() == type) return GetItem(i);
  return nullptr;
}

TPLObjectDictionary* TPLDictionaryStack::Top() const {
  return FList.empty() ? nullptr : static_cast<TPLObjectDictionary*>(FList.back().get());
}

TPLObjectPtr TPLDictionaryStack::Pop() {
  // The three dictionaries the interpreter starts with cannot be removed. With three left, the
  // caller gets a copy of the top one and the stack stays as it was, so no change is noted.
  if (FList.size() < 4) return FList.empty() ? nullptr : FList.back()->Copy();
  TPLObjectPtr top = std::move(FList.back());
  FList.pop_back();
  NoteChange();
  return top;
}

// Searches from the top down, so a dictionary opened later hides the same key below it. The value
// remains owned by its dictionary.
TPLObject* TPLDictionaryStack::LookupDictEntry(const TPLObject& key) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (TPLObjectDictEntry* entry = static_cast<TPLObjectDictionary&>(**it).FValue->Lookup(key)) return entry->FValue.get();
  return nullptr;
}

TPLObjectDictionary* TPLDictionaryStack::LookupDictionary(const TPLObject& key) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
    auto& dict = static_cast<TPLObjectDictionary&>(**it);
    if (dict.FValue->Lookup(key) != nullptr) return &dict;
  }
  return nullptr;
}

// --- interpreter ---

TPsInterpreter::TPsInterpreter() {
  // Each dictionary on the stack shares its storage with the member it was copied from, so entries
  // added through one are seen through the other. User definitions lie on top and hide system
  // names. FFontResources stays off the stack and is searched by SelectFontDictionary.
  FSystemDict = MakeDictionary(0);
  FGlobalDict = MakeDictionary(0);
  FUserDict = MakeDictionary(0);
  FFontResources = MakeDictionary(0);
  FDictionaryStack.Push(FSystemDict->Copy());
  FDictionaryStack.Push(FGlobalDict->Copy());
  FDictionaryStack.Push(FUserDict->Copy());
  FillSystemDict();
}

TPsInterpreter::~TPsInterpreter() {
  // Handles go before the storage they point to.
  FOperandStack.Clear();
  FExecutionStack.Clear();
  // Popping would stop at the three base dictionaries, so the whole stack is replaced by an empty
  // one.
  FDictionaryStack = TPLDictionaryStack(&FLookupGenerations);
  FSystemDict.reset();
  FGlobalDict.reset();
  FUserDict.reset();
  FFontResources.reset();
  Clear();
}

// Frees all storage at once. Handles point into it without owning it, so they must be dropped
// first, as the destructor does.
void TPsInterpreter::Clear() {
  FVMObjects.clear();
  FStorageBytes = 0;
  ++FLookupGenerations.Stack;  // the values kept by names are gone
}

// A flat 64 is added per object, so even empty ones count towards the limit. Nothing is refused
// here; PushChecked tests the total at the next push.
void TPsInterpreter::RegisterStorage(std::unique_ptr<TPLVMObject> storage, int64_t bytes) {
  FStorageBytes += bytes + 64;
  FVMObjects.push_back(std::move(storage));
}

TPLObjectVMArray* TPsInterpreter::CreateVMArray(int32_t n) {
  auto storage = std::make_unique<TPLObjectVMArray>(n);
  TPLObjectVMArray* result = storage.get();
  RegisterStorage(std::move(storage), int64_t{n} * 32);
  return result;
}

TPLObjectVMDictionary* TPsInterpreter::CreateVMDictionary() {
  auto storage = std::make_unique<TPLObjectVMDictionary>();
  // Lets Add report changed names; without it ExecuteName could go on using a value that was
  // replaced.
  storage->FGenerations = &FLookupGenerations;
  TPLObjectVMDictionary* result = storage.get();
  RegisterStorage(std::move(storage), 0);
  return result;
}

TPLObjectVMString* TPsInterpreter::CreateVMString(std::string text) {
  auto storage = std::make_unique<TPLObjectVMString>();
  const auto bytes = static_cast<int64_t>(text.size());
  storage->FString = std::move(text);
  TPLObjectVMString* result = storage.get();
  RegisterStorage(std::move(storage), bytes);
  return result;
}

TPLObjectVMString* TPsInterpreter::CreateVMString(int32_t length) {
  return CreateVMString(std::string(static_cast<size_t>(length), '\0'));
}

TPLObjectVMFile* TPsInterpreter::CreateVMFile(TStream* stream) {
  auto storage = std::make_unique<TPLObjectVMFile>(stream);
  TPLObjectVMFile* result = storage.get();
  RegisterStorage(std::move(storage), 0);
  return result;
}

TPLObjectPtr TPsInterpreter::MakeDictionary(int32_t capacity) {
  return std::make_unique<TPLObjectDictionary>(CreateVMDictionary(), capacity);
}

TPLObjectPtr TPsInterpreter::MakeArray(std::vector<TPLObjectPtr> elements, bool executable) {
  TPLObjectVMArray* storage = CreateVMArray(0);
  FStorageBytes += static_cast<int64_t>(elements.size()) * 32;
  storage->FValue = std::move(elements);
  auto array = std::make_unique<TPLObjectArray>(storage, 0, storage->GetCount());
  array->SetExecuteable(executable);
  return array;
}

TPLResult TPsInterpreter::PushChecked(TPLObjectPtr object) {
  if (FOperandStack.GetCount() >= MaxOperandStack || FStorageBytes > MaxStorageBytes) return TPLResult::plrLimitCheck;
  FOperandStack.Push(std::move(object));
  return TPLResult::plrSuccess;
}

TPLResult TPsInterpreter::CountStep() {
  // Both scanned tokens and executed objects are counted, so a top-level name that is found costs
  // at least two steps. Execute does not reset the count.
  return ++FSteps > MaxSteps ? TPLResult::plrLimitCheck : TPLResult::plrSuccess;
}

TPLResult TPsInterpreter::Execute(TStream& stream) {
  if (stream.GetPosition() >= stream.GetSize()) return TPLResult::plrError;
  FBinaryHeader = false;
  uint8_t first = 0;
  stream.ReadBuffer(&first, 1);
  stream.Seek(-1, TSeekOrigin::soCurrent);
  if (first != '%') {
    // Text starts with '%'; anything else is taken as a 6-byte binary header and skipped. A stream
    // with nothing after those bytes is refused.
    stream.Seek(6, TSeekOrigin::soCurrent);
    if (stream.GetPosition() >= stream.GetSize()) return TPLResult::plrError;
    FBinaryHeader = true;
  }
  TPLObjectFile file(CreateVMFile(&stream));
  file.SetExecuteable(true);
  const TPLResult result = ExecuteObjectDirect(file);
  // Operands are dropped even after an error, while the dictionaries stay for the Get and Load
  // methods.
  FOperandStack.Clear();
  return result;
}

// A literal object is data and goes to the operand stack. direct tells how a procedure was met:
// one written in the program or in a procedure body is pushed as an operand, such as {1 add}
// before def, while one reached through a name is run.
TPLResult TPsInterpreter::ExecuteObject(const TPLObject& object, bool direct) {
  if (const TPLResult step = CountStep(); step != TPLResult::plrSuccess) return step;
  if (!object.GetExecuteable()) return PushChecked(object.Copy());
  if (FDepth >= MaxExecutionDepth) return TPLResult::plrLimitCheck;
  // Code below must not return before the matching decrement, or the depth would creep up and
  // later calls would hit the limit early.
  ++FDepth;
  TPLResult result = TPLResult::plrSuccess;
  switch (object.GetObjectType()) {
    case TPLObjectType::pltInteger:
    case TPLObjectType::pltNumber:
    case TPLObjectType::pltBoolean: result = PushChecked(object.Copy()); break;
    case TPLObjectType::pltName: result = ExecuteName(static_cast<const TPLObjectName&>(object)); break;
    case TPLObjectType::pltArray:
      result = direct ? PushChecked(object.Copy()) : ExecuteArray(static_cast<const TPLObjectArray&>(object));
      break;
    case TPLObjectType::pltFile: result = ExecuteFile(static_cast<const TPLObjectFile&>(object)); break;
    case TPLObjectType::pltNull: break;
    case TPLObjectType::pltOperator: result = ExecuteOperator(static_cast<const TPLObjectOperator&>(object)); break;
    default: result = TPLResult::plrError;
  }
  --FDepth;
  return result;
}

TPLResult TPsInterpreter::ExecuteName(const TPLObjectName& name) {
  if (!name.GetExecuteable()) return PushChecked(name.Copy());
  TPLObjectName::TLookupCache& cache = name.FLookupCache;
  const uint64_t bucket = FLookupGenerations.BucketOf(name.Key().Hash);
  // The cached value serves as long as the interpreter, its dictionary stack and the name's bucket
  // are unchanged. Add moves the bucket, so a redefined name is searched again; a write to another
  // name in the same bucket merely costs an extra search.
  if (cache.Owner != &FLookupGenerations || cache.Stack != FLookupGenerations.Stack || cache.Bucket != bucket) {
    TPLObject* value = LookupDictEntry(name);
    if (value == nullptr) return TPLResult::plrUndefined;
    cache = {&FLookupGenerations, FLookupGenerations.Stack, bucket, value};
  }
  return ExecuteObject(*cache.Value, false);
}

TPLResult TPsInterpreter::ExecuteArray(const TPLObjectArray& array) {
  // The elements are taken through a copy of the handle: the procedure may replace its own storage.
  // Only files are looked for on the execution stack, so a procedure is not pushed there.
  const TPLObjectArray running(array);
  TPLResult result = TPLResult::plrSuccess;
  for (int32_t i = 0; i < running.FCount && result == TPLResult::plrSuccess; ++i) {
    TPLObject* element = nullptr;
    result = running.Get(i, element);
    // No element needs to be held: each kind takes what it uses from the element before running
    // anything that could replace it.
    if (result == TPLResult::plrSuccess) result = ExecuteObjectDirect(*element);
  }
  return result;
}

TPLResult TPsInterpreter::ExecuteFile(const TPLObjectFile& file) {
  if (FExecutionStack.GetCount() >= MaxExecutionDepth) return TPLResult::plrLimitCheck;
  FExecutionStack.Push(file.Copy());
  // All files share one scanner. A nested file takes it over here, and the code after the loop
  // hands it back to the outer file.
  FScanner.SetInput(file.FValue->FStream);
  FScanner.yySetInitialState();
  // Unfinished procedures belong to this file alone: a nested file starts at depth 0, and braces
  // still open at its end are dropped with these locals.
  std::vector<TPLObjectPtr> procedure_stack;
  int32_t depth = 0;
  TPLResult result = TPLResult::plrSuccess;
  for (int32_t token = FScanner.yylex(); token != plTokenEnd; token = FScanner.yylex()) {
    result = ExecuteToken(token, procedure_stack, depth);
    if (result != TPLResult::plrSuccess) break;
  }
  if (FExecutionStack.Pop() == nullptr) return TPLResult::plrStackUnderFlow;
  if (TPLObject* top = FExecutionStack.Top(); top != nullptr && top->GetObjectType() == TPLObjectType::pltFile) {
    FScanner.SetInput(static_cast<TPLObjectFile*>(top)->FValue->FStream);
    FScanner.yyRestartLine();
  }
  return result;
}

// Outside braces an object becomes an operand; inside them it is only gathered, under the same
// count limit.
TPLResult TPsInterpreter::PushToken(TPLObjectPtr object, std::vector<TPLObjectPtr>& procedure_stack, int32_t depth) {
  if (depth == 0) return PushChecked(std::move(object));
  if (static_cast<int32_t>(procedure_stack.size()) >= MaxOperandStack) return TPLResult::plrLimitCheck;
  procedure_stack.push_back(std::move(object));
  return TPLResult::plrSuccess;
}

// In { 1 { 2 } 3 } the inner closing brace finds mark, 1, mark, 2. The index mark becomes 3,
// element 2 is taken and the resize to 2 removes the inner mark. The new array joins the outer
// procedure at depth 1. The last brace gathers 1, {2} and 3 and, now at depth 0, pushes the result
// as an operand.
TPLResult TPsInterpreter::EndProcedure(std::vector<TPLObjectPtr>& procedure_stack, int32_t& depth) {
  if (depth == 0) return TPLResult::plrUnmatchedmark;  // the operand stack holds no procedure mark
  size_t mark = procedure_stack.size();
  while (mark > 0 && procedure_stack[mark - 1]->GetObjectType() != TPLObjectType::pltProcedureMark) --mark;
  if (mark == 0) return TPLResult::plrUnmatchedmark;
  std::vector<TPLObjectPtr> elements(std::make_move_iterator(procedure_stack.begin() + static_cast<ptrdiff_t>(mark)),
                                     std::make_move_iterator(procedure_stack.end()));
  procedure_stack.resize(mark - 1);
  // Must precede PushToken, which picks the outer procedure or the operand stack by this depth.
  --depth;
  return PushToken(MakeArray(std::move(elements), true), procedure_stack, depth);
}

// A name read outside a procedure is made anew for every token, so it would keep no value from one
// lookup to the next. The few names a program runs again and again (dup, RD, NP, ND, put) keep theirs in
// a small table of names by their text.
TPLResult TPsInterpreter::ExecuteTopLevelName(const std::string& text) {
  // The text must not be empty, as its first and last characters are read. Names may share a slot,
  // and the later one then replaces the earlier.
  const size_t slot =
      (static_cast<uint8_t>(text.front()) * 7u + static_cast<uint8_t>(text.back()) + text.size()) % TopLevelNameSlots;
  if (FTopLevelNames[slot].FValue != text) FTopLevelNames[slot] = TPLObjectName(text);
  // The name runs as a copy: what it runs may refill the slot.
  TPLObjectName name(FTopLevelNames[slot]);
  // The slot keeps the literal form; without this flag ExecuteName would push the name instead of
  // running it.
  name.SetExecuteable(true);
  const TPLResult result = ExecuteName(name);
  if (FTopLevelNames[slot].FValue == text) FTopLevelNames[slot].FLookupCache = name.FLookupCache;
  return result;
}

TPLResult TPsInterpreter::ExecuteToken(int32_t token, std::vector<TPLObjectPtr>& procedure_stack, int32_t& depth) {
  if (const TPLResult step = CountStep(); step != TPLResult::plrSuccess) return step;
  const std::string& text = FScanner.GetText();
  switch (token) {
    case plTokenComment: return TPLResult::plrSuccess;
    case plTokenReal: return PushToken(std::make_unique<TPLObjectNumber>(PLConvertReal(text)), procedure_stack, depth);
    case plTokenInteger:
      return PushToken(std::make_unique<TPLObjectInteger>(PLConvertInteger(text)), procedure_stack, depth);
    case plTokenRadix: {
      int32_t value = 0;
      if (const TPLResult result = PLConvertRadix(text, value); result != TPLResult::plrSuccess) return result;
      return PushToken(std::make_unique<TPLObjectInteger>(value), procedure_stack, depth);
    }
    case plTokenString: {
      auto string = std::make_unique<TPLObjectString>(CreateVMString(PLDecodeStringLiteral(text)));
      return PushToken(std::move(string), procedure_stack, depth);
    }
    case plTokenLiteralName:
      return PushToken(std::make_unique<TPLObjectName>(text.substr(1)), procedure_stack, depth);
    case plTokenName:
    case plTokenArrayStart:
    case plTokenArrayEnd: {
      // Brackets are treated as ordinary names, looked up in the dictionaries, and inside a
      // procedure they wait until it runs.
      if (depth > 0) {
        auto name = std::make_unique<TPLObjectName>(text);
        name->SetExecuteable(true);
        return PushToken(std::move(name), procedure_stack, depth);
      }
      return ExecuteTopLevelName(text);
    }
    case plTokenProcStart:
      if (depth >= MaxExecutionDepth) return TPLResult::plrLimitCheck;
      // Raised before the push, so that the mark lands on the procedure stack and not among the
      // operands.
      ++depth;
      return PushToken(std::make_unique<TPLObjectProcedureMark>(), procedure_stack, depth);
    case plTokenProcEnd: return EndProcedure(procedure_stack, depth);
    default: return TPLResult::plrError;
  }
}

// --- results ---

bool TPsInterpreter::SelectFontDictionary(const UnicodeString& fontname) {
  auto& resources = static_cast<TPLObjectDictionary&>(*FFontResources);
  TPLObjectDictEntry* entry = resources.FValue->Lookup(TPLObjectName(PLNameBytes(fontname)));
  if (entry == nullptr || entry->FValue->GetObjectType() != TPLObjectType::pltDictionary) return false;
  FOperandStack.Push(entry->FValue->Copy());
  // begin makes the font's dictionary current; after a true result the caller owes one
  // UnselectDictionary.
  return BuiltInDictOperator_begin() == TPLResult::plrSuccess;
}

// Does the work of currentdict /name get begin, so only the current dictionary is searched and not
// those below it. With a font selected, this reaches a nested dictionary such as Private. A true
// result needs a matching UnselectDictionary.
bool TPsInterpreter::SelectDictionary(const UnicodeString& name) {
  if (BuiltInDictOperator_currentdict() != TPLResult::plrSuccess) return false;
  FOperandStack.Push(std::make_unique<TPLObjectName>(PLNameBytes(name)));
  return BuiltInCompositeOperator_get() == TPLResult::plrSuccess && BuiltInDictOperator_begin() == TPLResult::plrSuccess;
}

bool TPsInterpreter::UnselectDictionary() { return BuiltInDictOperator_end() == TPLResult::plrSuccess; }

// Runs the name and pops what it left on top; pushed, when asked, receives how many objects it added.
TPLObjectPtr TPsInterpreter::PopValueOf(const UnicodeString& name, int32_t* pushed) {
  // Taken before the run, so a procedure that leaves four numbers reports 4; three of them remain
  // on the stack for the caller to pop.
  const int32_t before = FOperandStack.GetCount();
  TPLObjectName executable(PLNameBytes(name));
  executable.SetExecuteable(true);
  if (ExecuteName(executable) != TPLResult::plrSuccess) return nullptr;
  if (pushed != nullptr) *pushed = FOperandStack.GetCount() - before;
  return FOperandStack.Pop();
}

// The default is stored first, so a missing name, a failed run or a value of another type leaves
// def in place and returns false. The other single-value getters work the same way.
bool TPsInterpreter::GetNameValue(const UnicodeString& name, UnicodeString& value, const UnicodeString& def) {
  value = def;
  TPLObjectPtr top = PopValueOf(name);
  if (!top || top->GetObjectType() != TPLObjectType::pltName) return false;
  value = PLNameText(static_cast<TPLObjectName&>(*top).FValue);
  return true;
}

bool TPsInterpreter::GetStringValue(const UnicodeString& name, UnicodeString& value, const UnicodeString& def) {
  value = def;
  TPLObjectPtr top = PopValueOf(name);
  if (!top || top->GetObjectType() != TPLObjectType::pltString) return false;
  value = PLNameText(static_cast<TPLObjectString&>(*top).Bytes());
  return true;
}

bool TPsInterpreter::GetIntegerValue(const UnicodeString& name, int32_t& value, int32_t def) {
  value = def;
  TPLObjectPtr top = PopValueOf(name);
  if (!top || top->GetObjectType() != TPLObjectType::pltInteger) return false;
  value = static_cast<TPLObjectInteger&>(*top).FValue;
  return true;
}

// Accepts integers too, since programs write whole measures without a decimal point.
bool TPsInterpreter::GetNumberValue(const UnicodeString& name, double& value, double def) {
  value = def;
  TPLObjectPtr top = PopValueOf(name);
  if (!top) return false;
  if (top->GetObjectType() == TPLObjectType::pltInteger) value = static_cast<TPLObjectInteger&>(*top).FValue;
  else if (top->GetObjectType() == TPLObjectType::pltNumber) value = static_cast<TPLObjectNumber&>(*top).FValue;
  else return false;
  return true;
}

bool TPsInterpreter::GetBoolValue(const UnicodeString& name, bool& value, bool def) {
  value = def;
  TPLObjectPtr top = PopValueOf(name);
  if (!top || top->GetObjectType() != TPLObjectType::pltBoolean) return false;
  value = static_cast<TPLObjectBoolean&>(*top).FValue;
  return true;
}

namespace {

bool PLNumberOf(const TPLObject& object, double& value) {
  if (object.GetObjectType() == TPLObjectType::pltInteger) value = static_cast<const TPLObjectInteger&>(object).FValue;
  else if (object.GetObjectType() == TPLObjectType::pltNumber) value = static_cast<const TPLObjectNumber&>(object).FValue;
  else return false;
  return true;
}

}  // namespace

// Reads a literal array or the numbers a procedure leaves behind, since programs write both [0 0 1
// 1] and {0 0 1 1}. The name lookup runs the second form, so it arrives as several operands
// instead of one array.
bool TPsInterpreter::LoadNumbers(const UnicodeString& name, std::vector<double>& values) {
  values.clear();
  int32_t pushed = 0;
  TPLObjectPtr top = PopValueOf(name, &pushed);
  if (!top) return false;
  bool ok = true;
  if (top->GetObjectType() == TPLObjectType::pltArray) {
    const auto& array = static_cast<const TPLObjectArray&>(*top);
    for (int32_t i = 0; i < array.FCount && ok; ++i) {
      TPLObject* element = nullptr;
      double value = 0;
      ok = array.Get(i, element) == TPLResult::plrSuccess && PLNumberOf(*element, value);
      values.push_back(value);
    }
  } else {
    // A procedure's results: the top was popped already, the others lie below it.
    values.resize(static_cast<size_t>(std::max(pushed, 1)));
    // For {0 -10 500 700} pushed is 4: 700 goes to index 3, then the loop pops 500, -10 and 0 into
    // 2, 1 and 0. The minimum size of 1 keeps back() valid when the run removed more than it
    // added.
    ok = PLNumberOf(*top, values.back());
    for (int32_t i = static_cast<int32_t>(values.size()) - 2; i >= 0 && ok; --i) {
      TPLObjectPtr below = FOperandStack.Pop();
      ok = below && PLNumberOf(*below, values[static_cast<size_t>(i)]);
    }
  }
  // Partial results are discarded, so a caller gets the whole list or none.
  if (!ok) values.clear();
  return ok;
}

bool TPsInterpreter::LoadNumberArray(const UnicodeString& name, std::vector<double>& values) {
  return LoadNumbers(name, values);
}

bool TPsInterpreter::LoadIntegerArray(const UnicodeString& name, std::vector<int32_t>& values) {
  values.clear();
  std::vector<double> numbers;
  if (!LoadNumbers(name, numbers)) return false;
  // Fractions are cut towards zero, so -2.7 gives -2. Infinities, NaN and values too large become
  // 0, as converting them would be undefined.
  for (double n : numbers)
    values.push_back(std::isfinite(n) && std::fabs(n) < 2147483647.0 ? static_cast<int32_t>(std::trunc(n)) : 0);
  return true;
}

bool TPsInterpreter::LoadNameArray(const UnicodeString& name, std::vector<UnicodeString>& values) {
  values.clear();
  TPLObjectPtr top = PopValueOf(name);
  if (!top) return false;
  // A value of another kind counts as an empty list; false is kept for a name that yielded
  // nothing.
  if (top->GetObjectType() != TPLObjectType::pltArray) return true;
  const auto& array = static_cast<const TPLObjectArray&>(*top);
  for (int32_t i = 0; i < array.FCount; ++i) {
    TPLObject* element = nullptr;
    const bool is_name = array.Get(i, element) == TPLResult::plrSuccess && element->GetObjectType() == TPLObjectType::pltName;
    // An element that is no name becomes an empty string, so positions still match the array, as
    // an encoding indexed by character code needs.
    values.push_back(is_name ? PLNameText(static_cast<TPLObjectName*>(element)->FValue) : UnicodeString());
  }
  return true;
}

bool TPsInterpreter::LoadStringArray(const UnicodeString& name, std::vector<std::string>& values) {
  values.clear();
  TPLObjectPtr top = PopValueOf(name);
  if (!top) return false;
  if (top->GetObjectType() != TPLObjectType::pltArray) return true;
  const auto& array = static_cast<const TPLObjectArray&>(*top);
  values.reserve(static_cast<size_t>(std::max(array.FCount, 0)));
  for (int32_t i = 0; i < array.FCount; ++i) {
    TPLObject* element = nullptr;
    const bool is_string = array.Get(i, element) == TPLResult::plrSuccess && element->GetObjectType() == TPLObjectType::pltString;
    // Other elements leave an empty string, so index i still means element i of the array.
    values.push_back(is_string ? PLHandOverBytes(static_cast<const TPLObjectString&>(*element)) : std::string());
  }
  return true;
}

bool TPsInterpreter::LoadNameStringDictionary(const UnicodeString& name, std::vector<UnicodeString>& names,
                                              std::vector<std::string>& values) {
  // values is replaced but names is only appended to, so the caller passes names empty to line the
  // two up.
  values.clear();
  if (!SelectDictionary(name) || BuiltInDictOperator_currentdict() != TPLResult::plrSuccess) return false;
  TPLObjectPtr dict = FOperandStack.Pop();
  const auto& entries = static_cast<TPLObjectDictionary&>(*dict).FValue->FList;
  values.resize(entries.size());
  names.reserve(names.size() + entries.size());
  // The dictionary is read directly: get on each key gives the same copies.
  for (size_t i = 0; i < entries.size(); ++i) {
    const TPLObject& key = *entries[i].FKey;
    if (key.GetObjectType() == TPLObjectType::pltName) names.push_back(PLNameText(static_cast<const TPLObjectName&>(key).FValue));
    const TPLObject& value = *entries[i].FValue;
    if (value.GetObjectType() == TPLObjectType::pltString) values[i] = PLHandOverBytes(static_cast<const TPLObjectString&>(value));
  }
  // Closes what SelectDictionary opened, so the caller's dictionary is current again.
  return UnselectDictionary();
}

int32_t TPsInterpreter::GetFontCount() const {
  return static_cast<TPLObjectDictionary&>(*FFontResources).FValue->GetCount();
}

// Fonts are numbered by their place in FList. An index out of range or a key that is no name gives
// an empty string; other results can be passed to SelectFontDictionary.
UnicodeString TPsInterpreter::GetFontname(int32_t i) const {
  const auto& entries = static_cast<TPLObjectDictionary&>(*FFontResources).FValue->FList;
  if (i < 0 || i >= static_cast<int32_t>(entries.size())) return {};
  const TPLObject& key = *entries[static_cast<size_t>(i)].FKey;
  return key.GetObjectType() == TPLObjectType::pltName ? PLNameText(static_cast<const TPLObjectName&>(key).FValue)
                                                       : UnicodeString();
}

}  // namespace vl
