/*
 * Reads, holds, copies and writes trees of binary records. LoadRecord reads an 8-byte header,
 * CreateRecord turns it into an object of a registered or fallback class, and that object's
 * LoadFromStream takes the body; a container repeats this for its children down to a fixed depth.
 * Saving walks the same tree, and Assign copies by saving to memory and loading the result.
 * Threads share the class registry under a lock, while the nesting depth and the fallback switch
 * are kept per thread.
 */
#include "PPT.Records.Base.h"

#include <map>
#include <mutex>

#include "ElCompoundFile.Errors.h"
#include "KV_SysUtils.h"
#include "KV_Utils.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

// Built on first use, so registration during static initialisation works in whatever order the
// source files start. The function takes no lock itself; callers hold RegistryLock while they use
// the map.
std::map<uint16_t, TRecordClass>& Registry() {
  static std::map<uint16_t, TRecordClass> registry;
  return registry;
}

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

thread_local bool tFallbackOnly = false;
thread_local int tLoadDepth = 0;

// Counts the nesting of container loads on this thread.
class TDepthGuard {
 public:
  TDepthGuard() {
    // A throwing constructor gets no destructor call, so the count is taken back here before the
    // throw. With a limit of 64, the 64th nested load passes and the 65th raises.
    if (++tLoadDepth > kMaxRecordDepth) {
      --tLoadDepth;
      throw EElCompoundFileStructureError(u"Record nesting too deep");
    }
  }
  ~TDepthGuard() { --tLoadDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
};

// A record's body must lie within what its stream still holds.
void CheckBodyFits(TStream& Stream, uint32_t Size) {
  // Checked before a body is allocated or walked, so a size field larger than the rest of the
  // stream raises instead of reserving that much memory.
  if (Size > Stream.GetSize() - Stream.GetPosition()) throw EReadError(u"Stream-Lesefehler");
}

// The target loads what the source saves: a copy of the bytes and of every field and child they hold.
void LoadSavedCopy(TCustomRecord& Target, const TCustomRecord& Source) {
  TMemoryStream copy;
  // SaveToStream is not const because some atoms rebuild their body in it. The source is saved
  // completely before the target changes, so assigning a record to itself works.
  const_cast<TCustomRecord&>(Source).SaveToStream(copy);
  copy.SetPosition(0);
  TRecordHeader header;
  ReadRecordHeader(copy, header);
  Target.LoadFromStream(copy, header);
}

}  // namespace

bool ReadRecordHeader(TStream& Stream, TRecordHeader& Header) {
  uint8_t b[8];
  // With fewer than 8 bytes left, Header keeps its old values.
  if (Stream.Read(b, 8) != 8) return false;
  // Fields are little-endian: the bytes 0F 00 02 F0 10 00 00 00 give Info 0x000F, RecordType
  // 0xF002 and Size 16.
  Header.Info = LittleEndianU16(b);
  Header.RecordType = LittleEndianU16(b + 2);
  Header.Size = LittleEndianU32(b + 4);
  return true;
}

void WriteRecordHeader(TStream& Stream, const TRecordHeader& Header) {
  // Shifts put the low byte first whatever the byte order of the host.
  const uint8_t b[8] = {static_cast<uint8_t>(Header.Info), static_cast<uint8_t>(Header.Info >> 8),
                        static_cast<uint8_t>(Header.RecordType), static_cast<uint8_t>(Header.RecordType >> 8),
                        static_cast<uint8_t>(Header.Size), static_cast<uint8_t>(Header.Size >> 8),
                        static_cast<uint8_t>(Header.Size >> 16), static_cast<uint8_t>(Header.Size >> 24)};
  Stream.WriteBuffer(b, 8);
}

// TCustomRecord

void TCustomRecord::Assign(const TCustomRecord& Source) {
  // Parent is not copied: the target stays where it is in its own tree.
  RecordType = Source.RecordType;
  Info = Source.Info;
}

void TCustomRecord::LoadFromStream(TStream&, const TRecordHeader& Header) {
  RecordType = Header.RecordType;
  Info = Header.Info;
}

void TCustomRecord::SaveToStream(TStream&) {}

UnicodeString TCustomRecord::AsString() { return u"--"; }

// TUnknownAtom

void TUnknownAtom::Assign(const TCustomRecord& Source) {
  TCustomRecord::Assign(Source);
  // A source of another kind passes on only its type and info, and Data stays as it was. Otherwise
  // the virtual load also lets derived atoms fill their fields from the copied bytes.
  if (dynamic_cast<const TUnknownAtom*>(&Source)) LoadSavedCopy(*this, Source);
}

void TUnknownAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TCustomRecord::LoadFromStream(Stream, Header);
  CheckBodyFits(Stream, Header.Size);
  Data.assign(Header.Size, 0);
  if (Header.Size > 0) Stream.Read(Data.data(), Header.Size);
}

void TUnknownAtom::SaveToStream(TStream& Stream) {
  WriteRecordHeader(Stream, {Info, RecordType, static_cast<uint32_t>(Data.size())});
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
}

UnicodeString TUnknownAtom::AsString() {
  UnicodeString text = Format(u"Length: %d Bytes; Instance: %d", {Data.size(), GetInstance()}) + u"\r\n";
  if (Data.empty()) return text;
  // Trim drops the blank that HexBytes leaves after the last byte.
  return Trim(text + HexBytes(Data.data(), Data.size())) + u"\r\n";
}

// TCustomRecordContainer

TCustomRecordContainer::TCustomRecordContainer() { Info = 0xF; }

// In a destructor the call reaches this class's Clear, even if a derived class overrides it.
TCustomRecordContainer::~TCustomRecordContainer() { Clear(); }

// Frees the children from the last to the first and ends a running search, whose index would no
// longer fit the list.
void TCustomRecordContainer::Clear() {
  while (!FList.empty()) FList.pop_back();
  FSearchIndex = -1;
}

int32_t TCustomRecordContainer::Add(std::unique_ptr<TCustomRecord> Item) {
  Item->Parent = this;
  FList.push_back(std::move(Item));
  return Count() - 1;
}

void TCustomRecordContainer::Insert(int32_t Index, std::unique_ptr<TCustomRecord> Item) {
  // Index equal to Count is allowed and appends.
  if (Index < 0 || Index > Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  Item->Parent = this;
  FList.insert(FList.begin() + Index, std::move(Item));
}

int32_t TCustomRecordContainer::IndexOf(const TCustomRecord* Item) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == Item) return static_cast<int32_t>(i);
  return -1;
}

TCustomRecord* TCustomRecordContainer::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return GetList(Index);
}

// Runs on the shared search position, so calling it inside a Find and FindNext loop ends that
// loop's search.
int32_t TCustomRecordContainer::Count(uint16_t AType) {
  int32_t n = 0;
  for (TCustomRecord* r = Find(AType); r; r = FindNext()) ++n;
  return n;
}

TCustomRecord* TCustomRecordContainer::Find(uint16_t AType, int32_t AInstance) {
  // Reset first, so that after a miss FindNext returns nullptr instead of going on from an earlier
  // search.
  FSearchIndex = -1;
  FSearchType = AType;
  for (size_t i = 0; i < FList.size(); ++i) {
    TCustomRecord* r = FList[i].get();
    if (r->RecordType == AType && (AInstance == -1 || r->GetInstance() == AInstance)) {
      FSearchIndex = static_cast<int32_t>(i);
      return r;
    }
  }
  return nullptr;
}

TCustomRecord* TCustomRecordContainer::FindNext() {
  // Goes on after the last hit and compares the type only, not the instance given to Find. With
  // types A, B, A, Find(A) hits index 0, FindNext hits 2, and the next call returns nullptr and
  // ends the search.
  for (size_t i = static_cast<size_t>(FSearchIndex + 1); FSearchIndex >= 0 && i < FList.size(); ++i) {
    if (FList[i]->RecordType == FSearchType) {
      FSearchIndex = static_cast<int32_t>(i);
      return FList[i].get();
    }
  }
  FSearchIndex = -1;
  return nullptr;
}

// Removes and frees the first match only; without a match nothing in the list changes.
void TCustomRecordContainer::Remove(uint16_t AType, int32_t AInstance) {
  if (TCustomRecord* r = Find(AType, AInstance)) {
    FList.erase(FList.begin() + IndexOf(r));
    FSearchIndex = -1;
  }
}

std::unique_ptr<TCustomRecord> TCustomRecordContainer::Extract(const TCustomRecord* Item) {
  const int32_t index = IndexOf(Item);
  if (index < 0) return nullptr;
  // Ownership is moved out before the slot is erased, otherwise erasing would free the child. For
  // an item that is not a direct child the result is nullptr.
  std::unique_ptr<TCustomRecord> item = std::move(FList[static_cast<size_t>(index)]);
  FList.erase(FList.begin() + index);
  item->Parent = nullptr;
  FSearchIndex = -1;
  return item;
}

uint32_t TCustomRecordContainer::DoGetRecordSize() {
  uint32_t size = 0;
  // Adds 8 bytes for each child's header but none for its own: children with bodies of 4 and 0
  // bytes give 12 + 8 = 20.
  for (auto& child : FList) size += child->GetRecordSize() + 8;
  return size;
}

void TCustomRecordContainer::Assign(const TCustomRecord& Source) {
  TCustomRecord::Assign(Source);
  // The children are built anew through CreateRecord, so earlier pointers to the target's children
  // become invalid.
  if (dynamic_cast<const TCustomRecordContainer*>(&Source)) LoadSavedCopy(*this, Source);
}

void TCustomRecordContainer::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  // Comes before Clear, so a load refused for its depth leaves the present children untouched.
  const TDepthGuard depth;
  Clear();
  TCustomRecord::LoadFromStream(Stream, Header);
  CheckBodyFits(Stream, Header.Size);
  // The children are read in place; none may reach past the container's end.
  const int64_t end = Stream.GetPosition() + Header.Size;
  TRecordHeader child_header;
  // Fewer than 8 remaining bytes cannot hold a header and end the loop. In a body of 20 bytes, a
  // child with 8 body bytes uses 16, and the last 4 are skipped.
  while (end - Stream.GetPosition() >= 8 && ReadRecordHeader(Stream, child_header)) {
    if (child_header.Size > end - Stream.GetPosition()) throw EReadError(u"Stream-Lesefehler");
    std::unique_ptr<TCustomRecord> child = CreateRecord(child_header);
    // Set before loading so that the child can reach its ancestors while it reads its body.
    child->Parent = this;
    // An empty child is not loaded, so default children made by its constructor remain. Others
    // must read exactly their size, as the next header is expected right behind them.
    if (child_header.Size > 0) child->LoadFromStream(Stream, child_header);
    Add(std::move(child));
  }
  // Leaves the stream where the parent expects the next sibling, whatever was left over.
  Stream.SetPosition(end);
}

// The header's size is written once the children stand in the stream: asking for it first would walk
// the whole subtree again at every level.
void TCustomRecordContainer::SaveToStream(TStream& Stream) {
  const int64_t start = Stream.GetPosition();
  // Size 0 is a placeholder, so the stream must allow seeking back. With start 100 and end 120,
  // the size written later is 120 - 100 - 8 = 12.
  WriteRecordHeader(Stream, {Info, RecordType, 0});
  for (auto& child : FList) child->SaveToStream(Stream);
  const int64_t end = Stream.GetPosition();
  Stream.SetPosition(start);
  WriteRecordHeader(Stream, {Info, RecordType, static_cast<uint32_t>(end - start - 8)});
  // Back to the end, otherwise the next record would overwrite the first child.
  Stream.SetPosition(end);
}

UnicodeString TCustomRecordContainer::AsString() {
  UnicodeString text = Format(u"Count: %d", {Count()}) + u"\r\n";
  // Trimming each child's text first leaves exactly one line break after it.
  for (auto& child : FList) text += Trim(child->AsString()) + u"\r\n";
  return text;
}

// Registry

void RegisterRecordClass(uint16_t ARecordType, TRecordClass AClass) {
  const std::lock_guard lock(RegistryLock());
  Registry().emplace(ARecordType, AClass);
}

std::unique_ptr<TCustomRecord> CreateRecord(const TRecordHeader& Header) {
  std::unique_ptr<TCustomRecord> record;
  if (!tFallbackOnly) {
    const std::lock_guard lock(RegistryLock());
    const auto found = Registry().find(Header.RecordType);
    // The constructor runs while the lock is held, so a registered class must not call
    // CreateRecord or RegisterRecordClass from it. The argument is false for an empty body, which
    // selects the constructor with default children.
    if (found != Registry().end()) record = found->second(Header.Size > 0);
  }
  if (!record) {
    // Info 0x001F has version 0xF and becomes a container with instance 1; 0x0012 has version 2
    // and becomes an atom.
    if ((Header.Info & 0xF) == 0xF)
      record = std::make_unique<TCustomRecordContainer>();
    else
      record = std::make_unique<TUnknownAtom>();
  }
  // Replaces the constructor's defaults, so a loaded record keeps the version and instance it was
  // stored with.
  record->RecordType = Header.RecordType;
  record->Info = Header.Info;
  return record;
}

std::unique_ptr<TCustomRecord> LoadRecord(TStream& Stream) {
  TRecordHeader header;
  // A short header is taken as the end of the data, while a body that does not fit raises an
  // error.
  if (!ReadRecordHeader(Stream, header)) return nullptr;
  std::unique_ptr<TCustomRecord> record = CreateRecord(header);
  record->LoadFromStream(Stream, header);
  return record;
}

// The former value is kept so that guards can nest: the inner one ends without switching the outer
// one off. Destroy them on the thread that made them, in reverse order.
TFallbackRecordsOnly::TFallbackRecordsOnly() : FPrevious(tFallbackOnly) { tFallbackOnly = true; }
TFallbackRecordsOnly::~TFallbackRecordsOnly() { tFallbackOnly = FPrevious; }

UnicodeString BoolText(bool Value) { return Value ? u"True" : u"False"; }
UnicodeString BoolNumberText(bool Value) { return Value ? u"-1" : u"0"; }

UnicodeString HexBytes(const uint8_t* Data, size_t Count) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString text;
  // Three characters per byte: 0x1F becomes "1F ", the high half first.
  text.reserve(Count * 3);
  for (size_t i = 0; i < Count; ++i) {
    text += kDigits[Data[i] >> 4];
    text += kDigits[Data[i] & 0xF];
    text += u' ';
  }
  return text;
}

}  // namespace vl::ppt
