/*
 * Keeps the array and dictionary objects of a PDF: owned child objects in an ordered list, or
 * under unique keys in insertion order. Typed readers share one path: fetch the raw child, follow
 * a reference where the method does that, check the kind, then copy the value out or lend a
 * pointer. Adding a child hands over ownership and points its parent link at the container, so
 * lent pointers die when the entry is replaced, removed or cleared. Larger dictionaries also carry
 * a hash of key positions that must match the entry list after each change. Copying, text and
 * saving walk nested children recursively under a nesting guard.
 */
#include "pdf/core/PDF.Collections.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Parent chains ("Parent", or a caller's key) longer than this count as broken.
constexpr int MaxInheritanceDepth = 1024;

// Most arrays and dictionaries hold a handful of items: one allocation instead of one per doubling.
constexpr size_t FirstCapacity = 8;

// The As helpers only test the kind and do not follow references, so a caller that accepts
// indirect values has to resolve before calling them.
TPdfNumber* AsNumber(TPdfBaseObject* object) { return ObjectAs<TPdfNumber>(object, TPdfObjectType::otNumber); }
TPdfString* AsString(TPdfBaseObject* object) { return ObjectAs<TPdfString>(object, TPdfObjectType::otString); }
TPdfName* AsName(TPdfBaseObject* object) { return ObjectAs<TPdfName>(object, TPdfObjectType::otName); }

// The contexts that hand the caller an object of its own get a copy of a direct value too, so
// the caller always owns what they give.
TPdfBaseObject* ResolveInContext(TPdfBaseObject* value, TLoadContext context, void* context_object) {
  // A reference applies the context itself, so its result must not be cloned a second time below.
  if (auto* reference = ObjectAs<TPdfReference>(value, TPdfObjectType::otReference))
    return reference->Resolve(context, context_object);
  // The clone is released from its smart pointer on purpose: in these two contexts the caller
  // receives a raw pointer it has to free. A missing value stays null and is not cloned.
  if (value && (context == TLoadContext::lcTempObject || context == TLoadContext::lcStreamDictionary))
    return value->Clone().release();
  // In the other contexts a direct value is only lent and still belongs to its container.
  return value;
}

// A whole value as an integer-marked number, anything else at single precision.
std::unique_ptr<TPdfNumber> RectCoordinate(double value) {
  // 612.0 becomes the integer 612, while 595.28 goes on to single precision. The bound of 2 to the
  // power 31 keeps the cast inside the 32-bit range, and NaN fails the first comparison, so it is
  // not cast to an integer either.
  if (value == std::trunc(value) && std::fabs(value) < 2147483648.0)
    return TPdfNumber::CreateAsInteger(static_cast<int32_t>(value));
  return TPdfNumber::CreateAsSingle(static_cast<float>(value));
}

// The four elements of a rectangle array, when all are direct numbers.
bool RectElements(TPdfArray* array, TPdfNumber* (&numbers)[4]) {
  // Callers pass the result of LookupArray straight in, so a missing or mistyped entry arrives
  // here as null.
  if (!array || array->GetCount() != 4) return false;
  // On failure the numbers before the bad element are already filled in, so callers may use them
  // only after a true result.
  for (int i = 0; i < 4; ++i)
    if (!(numbers[i] = AsNumber(array->GetList(i)))) return false;
  return true;
}

// Rectangles may name any two opposite corners; sorting each axis gives callers low before high.
void OrderPair(double& low, double& high) {
  if (low > high) std::swap(low, high);
}

void OrderPair(int32_t& low, int32_t& high) {
  if (low > high) std::swap(low, high);
}

}  // namespace

// --- TPdfArray ----------------------------------------------------------------------------

TPdfArray::TPdfArray() { FObjectType = TPdfObjectType::otArray; }
TPdfArray::~TPdfArray() = default;

// The limit is exclusive. With three elements, access passes 3 and rejects index 3, while Insert
// passes 4 and so accepts index 3 as an append.
void TPdfArray::CheckIndex(int32_t index, int32_t limit) const {
  if (index < 0 || index >= limit)
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {index}));
}

// Takes ownership and returns the new index, or -1 for null. Since Add and Insert both refuse
// null, the loops that copy, compare and save elements dereference them without a test.
int32_t TPdfArray::Add(std::unique_ptr<TPdfBaseObject> element) {
  if (!element) return -1;
  element->FParent = this;
  // Runs only before the first allocation; afterwards the vector grows by its own rule.
  if (FObjects.capacity() == 0) FObjects.reserve(FirstCapacity);
  FObjects.push_back(std::move(element));
  return GetCount() - 1;
}

// The index is checked before the element, so a bad index throws even when there is nothing to
// insert.
void TPdfArray::Insert(int32_t index, std::unique_ptr<TPdfBaseObject> element) {
  CheckIndex(index, GetCount() + 1);
  if (!element) return;
  element->FParent = this;
  FObjects.insert(FObjects.begin() + index, std::move(element));
}

// Destroys the element and moves later ones down by one; a loop that deletes while walking forward
// would skip the element after each deletion.
void TPdfArray::Delete(int32_t index) {
  CheckIndex(index, GetCount());
  FObjects.erase(FObjects.begin() + index);
}

void TPdfArray::Clear() { FObjects.clear(); }

// Both indexes are checked before anything moves, so a throw leaves the order as it was. Swapping
// an element with itself does not count as a modification.
void TPdfArray::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1, GetCount());
  CheckIndex(index2, GetCount());
  if (index1 == index2) return;
  std::swap(FObjects[index1], FObjects[index2]);
  FModified = true;
}

// Lends the element as stored: a reference comes back as the reference, not as its target. An
// index outside the array throws instead of giving null.
TPdfBaseObject* TPdfArray::GetItem(int32_t index) const {
  CheckIndex(index, GetCount());
  return FObjects[index].get();
}

// Only names stored directly in the array can match; a reference to a name is passed over.
int32_t TPdfArray::IndexOf(std::u16string_view key) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (TPdfName* name = AsName(FObjects[i].get()); name && SameText(name->GetName(), key)) return i;
  return -1;
}

// Compares pointers, not contents, so an equal copy of the object is not found.
int32_t TPdfArray::IndexOfObject(TPdfBaseObject* object) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (FObjects[i]->GetAsObject() == object) return i;
  return -1;
}

// Searches from the end, so among duplicates the last one wins: for 5 0 R, 7 0 R, 5 0 R and the ID
// 5 0 the result is 2.
int32_t TPdfArray::GetIndexOfIndirectObject(const TPdfObjectID& id) const {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    auto* reference = ObjectAs<TPdfReference>(FObjects[i].get(), TPdfObjectType::otReference);
    if (reference && reference->IsEqualID(id)) return i;
  }
  return -1;
}

// Removes one occurrence, the last. A caller that wants all duplicates gone repeats the call until
// it returns false. The referenced object itself is not touched.
bool TPdfArray::RemoveIndirectObject(const TPdfObjectID& id) {
  const int32_t index = GetIndexOfIndirectObject(id);
  if (index < 0) return false;
  Delete(index);
  return true;
}

bool TPdfArray::RemoveIndirectObject(int32_t object_id, int32_t generation_id) {
  return RemoveIndirectObject(TPdfObjectID::Create(object_id, static_cast<uint16_t>(generation_id)));
}

TPdfBaseObject* TPdfArray::GetResolvedItem(int32_t index) { return Resolved(GetItem(index)); }

// Who owns the result depends on the context: lcTempObject and lcStreamDictionary give a direct
// element as a clone for the caller to free, while other contexts lend the stored one.
TPdfBaseObject* TPdfArray::ResolveItem(int32_t index, TLoadContext context, void* context_object) {
  return ResolveInContext(GetItem(index), context, context_object);
}

int32_t TPdfArray::AddString(const UnicodeString& text) { return Add(std::make_unique<TPdfString>(text)); }

// The bytes are decoded as Windows-1252 into text first; the TBytes variant below hands its bytes
// to the string object without that step.
int32_t TPdfArray::AddString(const RawByteString& bytes) { return AddString(Win1252ToString(bytes)); }

int32_t TPdfArray::AddByteString(const TBytes& bytes) { return Add(std::make_unique<TPdfString>(bytes)); }

// Stores through SetTextAsUnicode, the counterpart of the GetTextAsUnicode used by
// GetUnicodeStringValue; the plain constructor pairs with GetText instead.
int32_t TPdfArray::AddUnicodeString(const UnicodeString& text) {
  auto string = std::make_unique<TPdfString>();
  string->SetTextAsUnicode(text);
  return Add(std::move(string));
}

int32_t TPdfArray::AddName(const UnicodeString& name) { return Add(std::make_unique<TPdfName>(name)); }
int32_t TPdfArray::AddInteger(int32_t value) { return Add(TPdfNumber::CreateAsInteger(value)); }
int32_t TPdfArray::AddNumber(float value) { return Add(TPdfNumber::CreateAsSingle(value)); }
int32_t TPdfArray::AddBoolean(bool value) { return Add(std::make_unique<TPdfBoolean>(value)); }

// The scalar readers from here on look at the stored element only, so a reference to a number
// gives false. False means another kind; a bad index still throws.
bool TPdfArray::GetNumber(int32_t index, TPdfNumber*& value) const {
  value = AsNumber(GetItem(index));
  return value != nullptr;
}

// The output is reset first, so on failure it holds 0 and not the caller's earlier value. Only the
// result tells a stored 0 from a missing number.
bool TPdfArray::GetDoubleValue(int32_t index, double& value) const {
  value = 0;
  TPdfNumber* number = AsNumber(GetItem(index));
  if (number) value = number->GetAsSingle();
  return number != nullptr;
}

bool TPdfArray::GetIntValue(int32_t index, int32_t& value) const {
  value = 0;
  TPdfNumber* number = AsNumber(GetItem(index));
  if (number) value = number->GetAsInteger();
  return number != nullptr;
}

bool TPdfArray::GetNameValue(int32_t index, UnicodeString& value) const {
  value.clear();
  TPdfName* name = AsName(GetItem(index));
  if (name) value = name->GetName();
  return name != nullptr;
}

bool TPdfArray::GetBooleanValue(int32_t index, bool& value) const {
  value = false;
  auto* boolean = ObjectAs<TPdfBoolean>(GetItem(index), TPdfObjectType::otBoolean);
  if (boolean) value = boolean->GetValue();
  return boolean != nullptr;
}

// The string readers differ only in the form they ask of the string object: plain text, Unicode
// text or bytes. Each leaves an empty result when the element is no string.
bool TPdfArray::GetStringValue(int32_t index, UnicodeString& value) const {
  value.clear();
  TPdfString* string = AsString(GetItem(index));
  if (string) value = string->GetText();
  return string != nullptr;
}

bool TPdfArray::GetUnicodeStringValue(int32_t index, UnicodeString& value) const {
  value.clear();
  TPdfString* string = AsString(GetItem(index));
  if (string) value = string->GetTextAsUnicode();
  return string != nullptr;
}

bool TPdfArray::GetByteStringValue(int32_t index, RawByteString& value) const {
  value.clear();
  TPdfString* string = AsString(GetItem(index));
  if (string) value = string->GetTextAsByteString();
  return string != nullptr;
}

bool TPdfArray::GetByteStringValue(int32_t index, TBytes& value) const {
  value.clear();
  TPdfString* string = AsString(GetItem(index));
  if (string) value = string->GetTextAsByteArray();
  return string != nullptr;
}

// Unlike the scalar readers, this follows a reference, since nested containers are often indirect
// objects. The pointer is lent, and null on failure.
bool TPdfArray::GetDictionaryValue(int32_t index, TPdfDictionary*& value) {
  value = ObjectAs<TPdfDictionary>(GetResolvedItem(index), TPdfObjectType::otDictionary);
  return value != nullptr;
}

TPdfDictionary* TPdfArray::GetDictionaryValue(int32_t index) {
  TPdfDictionary* value = nullptr;
  GetDictionaryValue(index, value);
  return value;
}

bool TPdfArray::GetArrayValue(int32_t index, TPdfArray*& value) {
  value = ObjectAs<TPdfArray>(GetResolvedItem(index), TPdfObjectType::otArray);
  return value != nullptr;
}

// Must read the raw element: GetResolvedItem would follow the reference and lose it.
bool TPdfArray::GetReferenceValue(int32_t index, TPdfReference*& value) const {
  value = ObjectAs<TPdfReference>(GetItem(index), TPdfObjectType::otReference);
  return value != nullptr;
}

TPdfReference* TPdfArray::GetReferenceValue(int32_t index) const {
  return ObjectAs<TPdfReference>(GetItem(index), TPdfObjectType::otReference);
}

std::unique_ptr<TPdfBaseObject> TPdfArray::DoGetClassInstance() { return std::make_unique<TPdfArray>(); }

void TPdfArray::DoAssign(TPdfBaseObject* source) {
  auto* other = ObjectAs<TPdfArray>(source, TPdfObjectType::otArray);
  // A source of another kind, or the array itself, leaves the present elements untouched.
  if (!other || other == this) return;
  // Cloning a nested array or dictionary can lead back into a DoAssign, so the depth is checked
  // before going further down. The guard has to live until the copying is done.
  TNestingGuard guard;
  guard.Check();
  // Copies first: the source may live inside this array.
  std::vector<std::unique_ptr<TPdfBaseObject>> copies;
  // If a clone throws, this array still has its old elements, because nothing has been cleared
  // yet.
  for (const auto& element : other->FObjects) copies.push_back(element->Clone());
  // When the source lives inside this array, it is destroyed here, so nothing below may use it
  // again.
  Clear();
  // Add also points each copy's parent link at this array.
  for (auto& copy : copies) Add(std::move(copy));
}

bool TPdfArray::DoIsEqual(TPdfBaseObject* other) {
  auto* array = ObjectAs<TPdfArray>(other, TPdfObjectType::otArray);
  if (!array || array->GetCount() != GetCount()) return false;
  TNestingGuard guard;
  // Here the depth limit gives a result instead of an exception: arrays nested too deeply count as
  // different.
  if (guard.TooDeep()) return false;
  // The counts were found equal above, so one index is in range for both arrays. Order matters:
  // the same elements in another order are not equal.
  for (int32_t i = 0; i < GetCount(); ++i)
    if (!FObjects[i]->IsEqual(array->FObjects[i].get())) return false;
  return true;
}

UnicodeString TPdfArray::DoGetAsString() {
  if (FObjects.empty()) return u"[]";
  TNestingGuard guard;
  guard.Check();
  UnicodeString text;
  size_t line_feeds = 0;
  for (const auto& element : FObjects) {
    // The view looks into the temporary string, which lives only until the end of this statement;
    // the view must not be kept in a variable.
    text += TrimmedView(element->GetAsString());
    text += u' ';
    // Breaks the text about every 64 characters, but only between elements. At length 70, 70 / 64
    // = 1 exceeds 0 and a line feed follows. One element of 200 characters gives 3, so single
    // breaks follow it and each of the next two elements.
    if (text.size() / 64 > line_feeds) {
      text += u"\n";
      ++line_feeds;
    }
  }
  // Trimming drops the separator, and a possible line feed, left after the last element.
  return u"[" + Trim(text) + u"]";
}

void TPdfArray::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  TNestingGuard guard;
  guard.Check();
  WriteBytes(stream, "[");
  for (size_t i = 0; i < FObjects.size(); ++i) {
    FObjects[i]->SaveToStream(stream, context);
    // No separator follows the last element, and the look ahead below would otherwise read past
    // the end.
    if (i + 1 == FObjects.size()) break;
    const TPdfObjectType next = FObjects[i + 1]->GetObjectType();
    // Strings and names start with a delimiter of their own, so they need no space before them.
    // The elements 1, 2 and the name A are written as [1 2/A]; without the space the numbers would
    // merge into 12.
    if (next != TPdfObjectType::otString && next != TPdfObjectType::otName) WriteBytes(stream, " ");
  }
  WriteBytes(stream, "]");
}

// --- TPdfDictionary -----------------------------------------------------------------------

TPdfDictionary::TPdfDictionary() { FObjectType = TPdfObjectType::otDictionary; }
TPdfDictionary::TPdfDictionary(TPdfBaseObject* parent) : TPdfDictionary() { FParent = parent; }
TPdfDictionary::~TPdfDictionary() = default;

// Keys are compared exactly, so the lower-case spelling is a separate key, tried only when the
// first lookup finds no name. The result is empty when neither has one.
UnicodeString TPdfDictionary::GetType() {
  UnicodeString type;
  if (!LookupName(u"Type", type)) LookupName(u"type", type);
  return type;
}

size_t TPdfDictionary::FindPosition(std::u16string_view key) const {
  // An empty index means that none has been built, not that there are no entries; small
  // dictionaries are searched in order.
  if (FIndex.empty()) {
    for (size_t i = 0; i < FEntries.size(); ++i)
      if (FEntries[i].first == key) return i;
    return NotFound;
  }
  auto found = FIndex.find(key);
  return found == FIndex.end() ? NotFound : found->second;
}

// Builds the key-to-position map anew, or leaves it empty at or below the limit so that
// FindPosition goes back to the linear search. Needed after any change that shifts positions or
// alters a key.
void TPdfDictionary::RebuildIndex() {
  FIndex.clear();
  if (FEntries.size() <= LinearSearchLimit) return;
  for (size_t i = 0; i < FEntries.size(); ++i) FIndex.emplace(FEntries[i].first, i);
}

// Takes ownership. A null value is ignored and does not remove an entry already stored under the
// key; DeleteKey does that.
void TPdfDictionary::Add(std::u16string_view key, std::unique_ptr<TPdfBaseObject> value) {
  if (!value) return;
  value->FParent = this;
  if (const size_t position = FindPosition(key); position != NotFound) {
    // Replacing keeps the entry's place, so the output order and the index stay valid. The old
    // value is destroyed, and pointers to it obtained from a lookup with it.
    FEntries[position].second = std::move(value);
    return;
  }
  if (FEntries.capacity() == 0) FEntries.reserve(FirstCapacity);
  FEntries.emplace_back(key, std::move(value));
  // An existing index just gains the new last position. Without one, the entry that first exceeds
  // the limit triggers a build over all entries, including those added before.
  if (!FIndex.empty())
    FIndex.emplace(key, FEntries.size() - 1);
  else if (FEntries.size() > LinearSearchLimit)
    RebuildIndex();
}

void TPdfDictionary::DeleteKey(std::u16string_view key) {
  const size_t position = FindPosition(key);
  if (position == NotFound) return;
  FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(position));
  // Entries after the erased one have moved down by one, so their indexed positions are stale.
  RebuildIndex();
}

void TPdfDictionary::Clear() {
  FIndex.clear();
  FEntries.clear();
}

// Moves the entries over without cloning and takes on the other object's ID as well. The modified
// mark is only ever added: an unmodified source does not clear it here.
void TPdfDictionary::TakeEntries(TPdfDictionary& other) {
  if (&other == this) return;
  if (other.FModified) FModified = true;
  SetID(other.FObjectID, other.FGenerationID);
  TEntries entries = std::move(other.FEntries);
  // A moved-from vector has no guaranteed content and the source's index still lists the old
  // positions; clearing both leaves a consistent empty dictionary.
  other.Clear();
  AdoptEntries(std::move(entries));
}

// Replaces the whole content, destroying the former entries. The caller must pass distinct keys
// and no null values, as neither is checked here.
void TPdfDictionary::AdoptEntries(TEntries entries) {
  FEntries = std::move(entries);
  // The values still point at their former parent, or at none when freshly cloned.
  for (TEntry& entry : FEntries) entry.second->FParent = this;
  RebuildIndex();
}

void TPdfDictionary::RenameKey(std::u16string_view old_key, std::u16string_view new_key) {
  const size_t position = FindPosition(old_key);
  // Renaming a key to itself has to leave before the duplicate test, which would find the key and
  // throw.
  if (position == NotFound || old_key == new_key) return;
  if (ContainsKey(new_key)) throw EListError(TranslateText(u"Duplikate nicht zulässig"));
  // The value keeps its place in the order; only the key changes, so the index has to be rebuilt
  // even though no position moved.
  FEntries[position].first = new_key;
  RebuildIndex();
}

// Lends the stored value without following a reference; null means that the key is absent.
TPdfBaseObject* TPdfDictionary::Lookup(std::u16string_view key) const {
  const size_t position = FindPosition(key);
  return position == NotFound ? nullptr : FEntries[position].second.get();
}

TPdfBaseObject* TPdfDictionary::LookupAndResolve(std::u16string_view key) { return Resolved(Lookup(key)); }

// For callers that can do without the entry: a failure while resolving becomes null instead of an
// exception, and the object manager behind the reference is told that the file counts as repaired.
TPdfBaseObject* TPdfDictionary::LookupReadable(std::u16string_view key) {
  try {
    return LookupAndResolve(key);
  } catch (const Exception&) {
    // The plain Lookup is used because resolving again could throw once more. A missing or direct
    // value gives a null cast, and then nothing is marked.
    auto* reference = dynamic_cast<TPdfReference*>(Lookup(key));
    if (reference && reference->GetPdfObjectManager()) reference->GetPdfObjectManager()->SetRepaired(true);
    return nullptr;
  }
}

TPdfBaseObject* TPdfDictionary::LookupAndResolve(std::u16string_view key, TLoadContext context,
                                                 void* context_object) {
  return ResolveInContext(Lookup(key), context, context_object);
}

// Climbs through "Parent" and returns the first stored value of whatever kind, unresolved. A value
// of the wrong kind therefore hides a good one higher up, unlike in the typed lookups built on
// LookupUpChain.
TPdfBaseObject* TPdfDictionary::LookupInheritable(std::u16string_view key) {
  TPdfDictionary* dictionary = this;
  for (int depth = 0; dictionary && depth < MaxInheritanceDepth; ++depth) {
    if (TPdfBaseObject* value = dictionary->Lookup(key)) return value;
    TPdfDictionary* parent = ObjectAs<TPdfDictionary>(dictionary->LookupAndResolve(u"Parent"),
                                                    TPdfObjectType::otDictionary);
    // Catches only a dictionary that is its own parent; a longer loop, such as A to B to A, ends
    // at the depth limit.
    if (parent == dictionary) return nullptr;
    dictionary = parent;
  }
  return nullptr;
}

TPdfBaseObject* TPdfDictionary::LookupInheritableAndResolve(std::u16string_view key) {
  return Resolved(LookupInheritable(key));
}

TPdfBaseObject* TPdfDictionary::LookupInheritableAndResolve(std::u16string_view key, TLoadContext context,
                                                            void* context_object) {
  return ResolveInContext(LookupInheritable(key), context, context_object);
}

// The typed lookups follow references and reset the output before the search, so a default placed
// there by the caller is lost; the Def variants exist for that.
bool TPdfDictionary::LookupBoolean(std::u16string_view key, bool& value) {
  value = false;
  auto* boolean = ObjectAs<TPdfBoolean>(LookupAndResolve(key), TPdfObjectType::otBoolean);
  if (boolean) value = boolean->GetValue();
  return boolean != nullptr;
}

bool TPdfDictionary::LookupBooleanDef(std::u16string_view key, bool default_value) {
  bool value = false;
  return LookupBoolean(key, value) ? value : default_value;
}

bool TPdfDictionary::LookupInteger(std::u16string_view key, int32_t& value) {
  value = 0;
  TPdfNumber* number = AsNumber(LookupAndResolve(key));
  if (number) value = number->GetAsInteger();
  return number != nullptr;
}

// The default covers both a missing entry and one of another kind; a stored 0 is returned as 0.
int32_t TPdfDictionary::LookupIntegerDef(std::u16string_view key, int32_t default_value) {
  int32_t value = 0;
  return LookupInteger(key, value) ? value : default_value;
}

bool TPdfDictionary::LookupReal(std::u16string_view key, double& value) {
  value = 0;
  TPdfNumber* number = AsNumber(LookupAndResolve(key));
  if (number) value = number->GetAsSingle();
  return number != nullptr;
}

bool TPdfDictionary::LookupName(std::u16string_view key, UnicodeString& value) {
  value.clear();
  TPdfName* name = AsName(LookupAndResolve(key));
  if (name) value = name->GetName();
  return name != nullptr;
}

UnicodeString TPdfDictionary::LookupNameDef(std::u16string_view key, const UnicodeString& default_value) {
  UnicodeString value;
  return LookupName(key, value) ? value : default_value;
}

bool TPdfDictionary::LookupString(std::u16string_view key, UnicodeString& value) {
  value.clear();
  TPdfString* string = AsString(LookupAndResolve(key));
  if (string) value = string->GetText();
  return string != nullptr;
}

bool TPdfDictionary::LookupByteString(std::u16string_view key, RawByteString& value) {
  value.clear();
  TPdfString* string = AsString(LookupAndResolve(key));
  if (string) value = string->GetTextAsByteString();
  return string != nullptr;
}

bool TPdfDictionary::LookupByteString(std::u16string_view key, TBytes& value) {
  value.clear();
  TPdfString* string = AsString(LookupAndResolve(key));
  if (string) value = string->GetTextAsByteArray();
  return string != nullptr;
}

bool TPdfDictionary::LookupUnicodeString(std::u16string_view key, UnicodeString& value) {
  value.clear();
  TPdfString* string = AsString(LookupAndResolve(key));
  if (string) value = string->GetTextAsUnicode();
  return string != nullptr;
}

UnicodeString TPdfDictionary::LookupUnicodeStringDef(std::u16string_view key, const UnicodeString& default_value) {
  UnicodeString value;
  return LookupUnicodeString(key, value) ? value : default_value;
}

// The dictionary is lent and may belong to an indirect object, so changes made through it reach
// every place that refers to that object.
bool TPdfDictionary::LookupDictionary(std::u16string_view key, TPdfDictionary*& value) {
  value = ObjectAs<TPdfDictionary>(LookupAndResolve(key), TPdfObjectType::otDictionary);
  return value != nullptr;
}

TPdfDictionary* TPdfDictionary::LookupDictionary(std::u16string_view key) {
  return ObjectAs<TPdfDictionary>(LookupAndResolve(key), TPdfObjectType::otDictionary);
}

bool TPdfDictionary::LookupArray(std::u16string_view key, TPdfArray*& value) {
  value = ObjectAs<TPdfArray>(LookupAndResolve(key), TPdfObjectType::otArray);
  return value != nullptr;
}

TPdfArray* TPdfDictionary::LookupArray(std::u16string_view key) {
  return ObjectAs<TPdfArray>(LookupAndResolve(key), TPdfObjectType::otArray);
}

bool TPdfDictionary::LookupStream(std::u16string_view key, TPdfStream*& value) {
  value = ObjectAs<TPdfStream>(LookupAndResolve(key), TPdfObjectType::otStream);
  return value != nullptr;
}

bool TPdfDictionary::LookupReference(std::u16string_view key, TPdfReference*& value) const {
  value = LookupReference(key);
  return value != nullptr;
}

// Uses the raw value, since a resolving lookup would give the target instead of the reference.
TPdfReference* TPdfDictionary::LookupReference(std::u16string_view key) const {
  return ObjectAs<TPdfReference>(Lookup(key), TPdfObjectType::otReference);
}

// Only an array stored directly under the key is read, and its elements are not resolved. Strings
// are appended to what the vector already holds and other kinds are skipped, so positions need not
// match those in the array.
bool TPdfDictionary::LookupStringArray(std::u16string_view key, std::vector<UnicodeString>& strings) const {
  auto* array = ObjectAs<TPdfArray>(Lookup(key), TPdfObjectType::otArray);
  if (!array) return false;
  for (int32_t i = 0; i < array->GetCount(); ++i)
    if (TPdfString* string = AsString(array->GetList(i))) strings.push_back(string->GetText());
  return true;
}

// Works only for an entry held as a reference; anything else gives false and an empty pointer. The
// caller owns the dictionary it receives.
bool TPdfDictionary::LookupStreamDictionary(std::u16string_view key, std::unique_ptr<TPdfDictionary>& value) {
  value.reset();
  if (TPdfReference* reference = LookupReference(key)) value = reference->ResolveStreamDictionary();
  return value != nullptr;
}

bool TPdfDictionary::LookupRect(std::u16string_view key, TRect& value) {
  value = TRect{};
  TPdfNumber* numbers[4];
  if (!RectElements(LookupArray(key), numbers)) return false;
  int32_t x1 = numbers[0]->GetAsInteger(), y1 = numbers[1]->GetAsInteger();
  int32_t x2 = numbers[2]->GetAsInteger(), y2 = numbers[3]->GetAsInteger();
  // Corners may be stored in any order: 200 700 100 50 comes out as 100 50 200 700.
  OrderPair(x1, x2);
  OrderPair(y1, y2);
  value = TRect{x1, y1, x2, y2};
  return true;
}

bool TPdfDictionary::LookupRect(std::u16string_view key, TPdfRect& value) {
  value = TPdfRect{};
  TPdfNumber* numbers[4];
  if (!RectElements(LookupArray(key), numbers)) return false;
  double single[4];
  // Rounds each coordinate to single precision before it is widened again, so 0.1 is compared and
  // returned as about 0.1000000015.
  for (int i = 0; i < 4; ++i) single[i] = static_cast<float>(numbers[i]->GetAsSingle());
  OrderPair(single[0], single[2]);
  OrderPair(single[1], single[3]);
  value = TPdfRect{single[0], single[1], single[2], single[3]};
  return true;
}

bool TPdfDictionary::LookupMatrix(std::u16string_view key, TCTM& value) {
  // The identity matrix is what the caller is left with on failure, so it can apply the output
  // without testing the result.
  value = TCTM{1, 0, 0, 1, 0, 0};
  auto* array = ObjectAs<TPdfArray>(LookupAndResolve(key), TPdfObjectType::otArray);
  if (!array || array->GetCount() != 6) return false;
  // Read into a local first: if the fifth element is no number, the first four must not reach the
  // caller. References count as no number here, because GetDoubleValue does not follow them.
  TCTM matrix{};
  for (int32_t i = 0; i < 6; ++i)
    if (!array->GetDoubleValue(i, matrix[i])) return false;
  value = matrix;
  return true;
}

// Runs the lookup on this dictionary and then on those found under the parent key, stopping at
// a missing parent, a parent that is the current dictionary, or one met before.
template <typename TypedLookup>
bool TPdfDictionary::LookupUpChain(std::u16string_view parent_key, TypedLookup lookup) {
  // Remembers each dictionary passed, so a loop is noticed at once: with A to B to A, the third
  // step finds A in the list and ends the search.
  std::vector<TPdfDictionary*> visited;
  TPdfDictionary* dictionary = this;
  while (dictionary && visited.size() < MaxInheritanceDepth) {
    // The lookup is typed, so an entry of the wrong kind counts as missing and the search goes on
    // to the parent.
    if (lookup(dictionary)) return true;
    visited.push_back(dictionary);
    // A missing parent gives null, which is not in the list, and the loop condition then ends the
    // search.
    dictionary = dictionary->LookupDictionary(parent_key);
    if (std::find(visited.begin(), visited.end(), dictionary) != visited.end()) return false;
  }
  return false;
}

// When the whole chain fails, the value is 0, because each failed LookupInteger resets it.
bool TPdfDictionary::LookupIntegerInheritable(std::u16string_view key, std::u16string_view parent_key,
                                              int32_t& value) {
  return LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupInteger(key, value); });
}

int32_t TPdfDictionary::LookupIntegerInheritableDef(std::u16string_view key, std::u16string_view parent_key,
                                                    int32_t default_value) {
  int32_t value = 0;
  return LookupIntegerInheritable(key, parent_key, value) ? value : default_value;
}

bool TPdfDictionary::LookupNameInheritable(std::u16string_view key, std::u16string_view parent_key,
                                           UnicodeString& value) {
  return LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupName(key, value); });
}

bool TPdfDictionary::LookupByteStringInheritable(std::u16string_view key, std::u16string_view parent_key,
                                                 RawByteString& value) {
  return LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupByteString(key, value); });
}

bool TPdfDictionary::LookupUnicodeStringInheritable(std::u16string_view key, std::u16string_view parent_key,
                                                    UnicodeString& value) {
  return LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupUnicodeString(key, value); });
}

bool TPdfDictionary::LookupArrayInheritable(std::u16string_view key, std::u16string_view parent_key,
                                            TPdfArray*& value) {
  return LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupArray(key, value); });
}

// Null when no dictionary in the chain has the entry, since each failed lookup sets the pointer
// back to null.
TPdfDictionary* TPdfDictionary::LookupDictionaryInheritable(std::u16string_view key,
                                                            std::u16string_view parent_key) {
  TPdfDictionary* value = nullptr;
  LookupUpChain(parent_key, [&](TPdfDictionary* d) { return d->LookupDictionary(key, value); });
  return value;
}

// The value is narrowed to single precision, so digits beyond about seven are lost.
void TPdfDictionary::AddNumber(std::u16string_view key, double value) {
  Add(key, TPdfNumber::CreateAsSingle(static_cast<float>(value)));
}

void TPdfDictionary::AddInteger(std::u16string_view key, int32_t value) { Add(key, TPdfNumber::CreateAsInteger(value)); }

void TPdfDictionary::AddBoolean(std::u16string_view key, bool value) { Add(key, std::make_unique<TPdfBoolean>(value)); }

void TPdfDictionary::AddName(std::u16string_view key, const UnicodeString& name) {
  Add(key, std::make_unique<TPdfName>(name));
}

void TPdfDictionary::AddString(std::u16string_view key, const UnicodeString& text) {
  Add(key, std::make_unique<TPdfString>(text));
}

void TPdfDictionary::AddByteString(std::u16string_view key, const RawByteString& bytes) {
  AddString(key, Win1252ToString(bytes));
}

void TPdfDictionary::AddByteString(std::u16string_view key, const TBytes& bytes) {
  Add(key, std::make_unique<TPdfString>(bytes));
}

void TPdfDictionary::AddUnicodeString(std::u16string_view key, const UnicodeString& text) {
  auto string = std::make_unique<TPdfString>();
  string->SetTextAsUnicode(text);
  Add(key, std::move(string));
}

void TPdfDictionary::AddHexString(std::u16string_view key, const UnicodeString& text) {
  Add(key, std::make_unique<TPdfString>(text, true));
}

// The returned pointer is lent so that the caller can fill the new dictionary. It stays valid
// until the key is replaced or removed, and a value already stored under the key is destroyed by
// this call.
TPdfDictionary* TPdfDictionary::AddDictionary(std::u16string_view key) {
  auto dictionary = std::make_unique<TPdfDictionary>();
  TPdfDictionary* result = dictionary.get();
  Add(key, std::move(dictionary));
  return result;
}

void TPdfDictionary::AddRect(std::u16string_view key, const TRect& rect) {
  auto array = std::make_unique<TPdfArray>();
  for (int32_t value : {rect.Left, rect.Bottom, rect.Right, rect.Top}) array->AddInteger(value);
  Add(key, std::move(array));
}

void TPdfDictionary::AddRect(std::u16string_view key, const TPdfRect& rect) {
  auto array = std::make_unique<TPdfArray>();
  for (double value : {rect.Left, rect.Bottom, rect.Right, rect.Top}) array->Add(RectCoordinate(value));
  Add(key, std::move(array));
}

void TPdfDictionary::AddMatrix(std::u16string_view key, double a, double b, double c, double d, double e,
                               double f) {
  auto array = std::make_unique<TPdfArray>();
  for (double value : {a, b, c, d, e, f}) array->AddNumber(static_cast<float>(value));
  Add(key, std::move(array));
}

void TPdfDictionary::AddDate(std::u16string_view key, TDateTime utc) { AddString(key, DateUTCToPdfString(utc)); }

// Stores a copy, so the caller keeps its dictionary and later changes to it do not show here.
void TPdfDictionary::AddDictString(std::u16string_view key, TPdfDictionary* dictionary) {
  auto copy = std::make_unique<TPdfDictionary>();
  copy->Assign(dictionary, true);
  Add(key, std::move(copy));
}

// Copies the reference itself, not the object it points to.
void TPdfDictionary::AddRefString(std::u16string_view key, TPdfReference* reference) {
  auto copy = std::make_unique<TPdfReference>();
  copy->Assign(reference);
  Add(key, std::move(copy));
}

void TPdfDictionary::AddArrayString(std::u16string_view key, TPdfArray* array) {
  auto copy = std::make_unique<TPdfArray>();
  copy->Assign(array);
  Add(key, std::move(copy));
}

// --- indexed properties -------------------------------------------------------------------

UnicodeString TPdfDictionary::DoGetKeyString(int32_t) { return UnicodeString(); }

// The indexed properties turn a number into a key through DoGetKeyString, which derived classes
// override. The base version returns an empty key, for which the getters give an empty value and
// the setters do nothing.
UnicodeString TPdfDictionary::GetNameProperty(int32_t index) {
  const UnicodeString key = DoGetKeyString(index);
  return key.empty() ? UnicodeString() : LookupNameDef(key, UnicodeString());
}

void TPdfDictionary::SetNameProperty(int32_t index, const UnicodeString& value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddName(key, value);
}

UnicodeString TPdfDictionary::GetStrProperty(int32_t index) {
  UnicodeString value;
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) LookupString(key, value);
  return value;
}

void TPdfDictionary::SetStrProperty(int32_t index, const UnicodeString& value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddString(key, value);
}

UnicodeString TPdfDictionary::GetUnicodeStrProperty(int32_t index) {
  UnicodeString value;
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) LookupUnicodeString(key, value);
  return value;
}

void TPdfDictionary::SetUnicodeStrProperty(int32_t index, const UnicodeString& value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddUnicodeString(key, value);
}

// 0 stands for an unknown index, a missing entry and an entry of another kind alike.
int32_t TPdfDictionary::GetIntProperty(int32_t index) {
  int32_t value = 0;
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) LookupInteger(key, value);
  return value;
}

// A stored number keeps its object; anything else under the key is replaced by a number.
void TPdfDictionary::SetIntProperty(int32_t index, int32_t value) {
  const UnicodeString key = DoGetKeyString(index);
  if (key.empty()) return;
  // Looks at the raw value, so a reference under the key is replaced by a new direct number and
  // the indirect object it pointed to keeps its value.
  if (TPdfNumber* number = AsNumber(Lookup(key)))
    number->SetAsInteger(value);
  else
    AddInteger(key, value);
}

// 0 is returned for a missing date; the text is read as UTC, matching what AddDate writes.
TDateTime TPdfDictionary::GetDateProperty(int32_t index) {
  UnicodeString text;
  const UnicodeString key = DoGetKeyString(index);
  if (key.empty() || !LookupString(key, text)) return 0;
  return PdfStringToDateUTC(text);
}

void TPdfDictionary::SetDateProperty(int32_t index, TDateTime value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddDate(key, value);
}

TPdfDictionary* TPdfDictionary::GetDictProperty(int32_t index) {
  const UnicodeString key = DoGetKeyString(index);
  return key.empty() ? nullptr : LookupDictionary(key);
}

// The value is copied in, so a later GetDictProperty returns the stored copy and not the pointer
// passed here.
void TPdfDictionary::SetDictProperty(int32_t index, TPdfDictionary* value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddDictString(key, value);
}

TPdfReference* TPdfDictionary::GetRefProperty(int32_t index) {
  const UnicodeString key = DoGetKeyString(index);
  return key.empty() ? nullptr : LookupReference(key);
}

void TPdfDictionary::SetRefProperty(int32_t index, TPdfReference* value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddRefString(key, value);
}

TPdfArray* TPdfDictionary::GetArrayProperty(int32_t index) {
  const UnicodeString key = DoGetKeyString(index);
  return key.empty() ? nullptr : LookupArray(key);
}

void TPdfDictionary::SetArrayProperty(int32_t index, TPdfArray* value) {
  if (const UnicodeString key = DoGetKeyString(index); !key.empty()) AddArrayString(key, value);
}

TPdfRect TPdfDictionary::GetRectProperty(int32_t index) {
  TPdfRect rect;
  const UnicodeString key = DoGetKeyString(index);
  TPdfNumber* numbers[4];
  if (key.empty() || !RectElements(LookupArray(key), numbers)) return rect;
  // Coordinates are read as whole numbers although the result holds doubles; LookupRect with a
  // TPdfRect keeps the fraction.
  double x1 = numbers[0]->GetAsInteger(), y1 = numbers[1]->GetAsInteger();
  double x2 = numbers[2]->GetAsInteger(), y2 = numbers[3]->GetAsInteger();
  OrderPair(x1, x2);
  OrderPair(y1, y2);
  return TPdfRect{x1, y1, x2, y2};
}

// Marked integer, so the values are written rounded.
void TPdfDictionary::SetRectProperty(int32_t index, const TPdfRect& value) {
  const UnicodeString key = DoGetKeyString(index);
  if (key.empty()) return;
  auto array = std::make_unique<TPdfArray>();
  for (double coordinate : {value.Left, value.Top, value.Right, value.Bottom}) {
    auto number = std::make_unique<TPdfNumber>();
    number->SetAsSingle(coordinate);
    array->Add(std::move(number));
  }
  Add(key, std::move(array));
}

// --- copying, comparing, text and output --------------------------------------------------

std::unique_ptr<TPdfBaseObject> TPdfDictionary::DoGetClassInstance() { return std::make_unique<TPdfDictionary>(); }

void TPdfDictionary::DoAssign(TPdfBaseObject* source) {
  auto* other = ObjectAs<TPdfDictionary>(source, TPdfObjectType::otDictionary);
  // A source of another kind, or this dictionary itself, changes nothing.
  if (!other || other == this) return;
  TNestingGuard guard;
  guard.Check();
  // Copies first: the source may live inside this dictionary. Its keys are distinct, so the copies
  // become the entries as they are.
  TEntries copies;
  copies.reserve(other->FEntries.size());
  // A throw from a clone leaves the present entries as they were, since they are replaced only in
  // the next step.
  for (const auto& [key, value] : other->FEntries) copies.emplace_back(key, value->Clone());
  // The former entries are destroyed here, possibly with the source among them, so the source must
  // not be used afterwards.
  AdoptEntries(std::move(copies));
}

bool TPdfDictionary::DoIsEqual(TPdfBaseObject*) { return false; }

UnicodeString TPdfDictionary::DoGetAsString() {
  TNestingGuard guard;
  guard.Check();
  UnicodeString text = u"<<";
  for (const auto& [key, value] : FEntries) {
    if (key.empty() || !value) continue;
    text += u'/';
    // The key goes in as it is, without the name encoding that DoSaveToStream applies.
    text += key;
    text += u' ';
    text += TrimmedView(value->GetAsString());
    text += u'\n';
  }
  return text + u">>";
}

void TPdfDictionary::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  TNestingGuard guard;
  guard.Check();
  WriteBytes(stream, "<<");
  for (const auto& [key, value] : FEntries) {
    const TPdfObjectType type = value->GetObjectType();
    // In PDF a null value means the same as a missing entry, so the key is left out along with it.
    if (type == TPdfObjectType::otNull) continue;
    WriteText(stream, u"/" + EncodePdfName(key, 1, context.MinorPdfVersion));
    // A name brings its own slash, which separates it from the key, so no space is needed.
    if (type == TPdfObjectType::otName) {
      WriteText(stream, value->GetAsString());
      continue;
    }
    // These three kinds open with a bracket of their own; others, such as numbers and references,
    // would run into the key. The result looks like <</Type/Page/Rotate 90/MediaBox[0 0 612
    // 792]>>.
    if (type != TPdfObjectType::otString && type != TPdfObjectType::otArray &&
        type != TPdfObjectType::otDictionary)
      WriteBytes(stream, " ");
    value->SaveToStream(stream, context);
  }
  WriteBytes(stream, ">>");
}

}  // namespace vl
