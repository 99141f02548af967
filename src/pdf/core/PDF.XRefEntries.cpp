/*
 * Keeps one current entry for each object number of a PDF, with the versions from earlier updates
 * chained behind it through FPrevious. Each current entry is held twice: in a bucket chain, which
 * bulk walks follow, and in a number index, which lookups use; linking, unlinking and replacing
 * must change both together. Loading passes a section's entries to Add, which decides whether an
 * entry replaces or shadows the one before it. Saving walks the object graph from the trailer,
 * collects the entries reached into a section and writes their objects. The store owns its
 * entries, and an entry owns its objects, so removing an entry ends the life of the object it
 * holds.
 */
#include "PDF.XRefEntries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "PDF.Collections.h"
#include "PDF.ObjectManager.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.SaveContext.h"
#include "PDF.Stream.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

// ---------------------------------------------------------------------------------------------
// TXRef

TXRef::TXRef(TXRefType refType, TPdfBaseObject* directObject, int32_t objectIndex, int64_t offset,
             int32_t generationID, int32_t objectID)
    : RefType(refType),
      ObjectID(objectID),
      GenerationID(generationID),
      Offset(offset),
      ObjectIndex(objectIndex),
      DirectObject(directObject),
      ObjectDigestObj(nullptr) {}

// The entry owns both objects but not the older versions behind FPrevious; FreeEntry deletes those
// one by one.
TXRef::~TXRef() {
  delete DirectObject;
  delete ObjectDigestObj;
}

void TXRef::ReplaceDirectObject(TPdfBaseObject* AObject) {
  // Setting the object already held must not delete it. Passing null frees the held object and
  // leaves the entry empty.
  if (DirectObject != AObject) delete DirectObject;
  DirectObject = AObject;
}

void TXRef::ReplaceObjectDigestObj(TPdfBaseObject* AObject) {
  if (ObjectDigestObj != AObject) delete ObjectDigestObj;
  ObjectDigestObj = AObject;
}

void TXRef::AssignDirectObject(TPdfBaseObject* ADirectObject) {
  // The copy is made before the old object is freed, so an entry can be given its own object.
  ReplaceDirectObject(ADirectObject ? ADirectObject->Clone().release() : nullptr);
}

void TXRef::SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  ASaveContext.ObjectID = ObjectID;
  ASaveContext.GenerationID = GenerationID;
  // An object inside an object stream is written bare; any other is framed, for example as "12 0
  // obj" and "endobj" for object 12 of generation 0.
  if (RefType == TXRefType::xtCompressed) {
    if (DirectObject) DirectObject->SaveToStream(AStream, ASaveContext);
    return;
  }
  AStream.WriteString(std::to_string(ObjectID) + " " + std::to_string(GenerationID) + " obj\n");
  if (DirectObject) DirectObject->SaveToStream(AStream, ASaveContext);
  AStream.WriteString("\nendobj\n");
}

// ---------------------------------------------------------------------------------------------
// TXRefEntries: bucket chains

TXRefEntries::TXRefEntries(TPdfObjectManager* APdfObjectManager)
    : FPdfObjectManager(APdfObjectManager),
      FProgress(std::make_shared<TPdfProgressObject>()) {}

TXRefEntries::~TXRefEntries() { Clear(); }

// Calls visit once for each current entry; older versions are reached only through FPrevious. The
// visitor may unlink or free the entry it is given, but must not add one: LinkAtHead can resize
// FEntries and invalidate the iterator of this loop. Callers that add entries do so before the
// walk or work on a copied list.
template <typename F>
void TXRefEntries::ForEachCurrent(F&& visit) const {
  // Object numbers are mostly dense and low: the walk ends at the last linked entry instead of
  // scanning every bucket.
  size_t remaining = FLinked;
  // The count is a copy taken at the start, so entries unlinked by the visitor still count as
  // passed and the walk does not stop early or overrun.
  for (auto head = FEntries.begin(); remaining > 0 && head != FEntries.end(); ++head) {
    for (TXRef* entry = *head; entry; --remaining) {
      TXRef* next = entry->FNext;  // visit may unlink the entry
      visit(entry);
      entry = next;
    }
  }
}

// Deletes an entry together with its older versions. It does not touch the chain or the index, so
// a single entry has to go through Unlink first.
void TXRefEntries::FreeEntry(TXRef* AEntry) {
  while (AEntry) {
    TXRef* older = AEntry->FPrevious;
    delete AEntry;
    AEntry = older;
  }
}

void TXRefEntries::Clear() {
  ForEachCurrent([this](TXRef* entry) { FreeEntry(entry); });
  FEntries.clear();  // the heads grow again as entries are linked
  FLinked = 0;
  ClearCurrent();
  FFirstFreeObjectID = 1;
}

// The number must have no current entry yet; Add uses ReplaceInChain when it has one. Otherwise
// two entries of the same number would stand in the chain while the index knew only the newer.
void TXRefEntries::LinkAtHead(TXRef* AEntry) {
  const auto bucket = static_cast<size_t>(BucketOf(AEntry->ObjectID));
  if (bucket >= FEntries.size()) {
    // Entries mostly arrive by rising number: the heads grow by doubling, not one by one.
    const size_t grown = std::max(bucket + 1, FEntries.size() * 2);
    FEntries.resize(std::min(grown, static_cast<size_t>(BucketCount)), nullptr);
  }
  TXRef*& head = FEntries[bucket];
  AEntry->FPrevInBucket = nullptr;
  AEntry->FNext = head;
  if (head) head->FPrevInBucket = AEntry;
  head = AEntry;
  SetCurrent(AEntry->ObjectID, AEntry);
  ++FLinked;
}

// Takes the entry out of chain and index without freeing it. ObjectID must still be the number it
// was linked under, since bucket and index slot are both derived from it.
void TXRefEntries::Unlink(TXRef* AEntry) {
  // An entry without a predecessor is the head of its bucket, so the head itself has to move on.
  if (AEntry->FPrevInBucket)
    AEntry->FPrevInBucket->FNext = AEntry->FNext;
  else
    FEntries[BucketOf(AEntry->ObjectID)] = AEntry->FNext;
  if (AEntry->FNext) AEntry->FNext->FPrevInBucket = AEntry->FPrevInBucket;
  AEntry->FNext = AEntry->FPrevInBucket = nullptr;
  SetCurrent(AEntry->ObjectID, nullptr);
  --FLinked;
}

// Puts the new entry in the exact place of the old one, so FLinked stays as it is. Both must carry
// the same object number; the old entry is left detached, for the caller to free or keep as an
// older version.
void TXRefEntries::ReplaceInChain(TXRef* AOld, TXRef* ANew) {
  ANew->FNext = AOld->FNext;
  ANew->FPrevInBucket = AOld->FPrevInBucket;
  if (AOld->FPrevInBucket)
    AOld->FPrevInBucket->FNext = ANew;
  else
    FEntries[BucketOf(AOld->ObjectID)] = ANew;
  if (AOld->FNext) AOld->FNext->FPrevInBucket = ANew;
  AOld->FNext = AOld->FPrevInBucket = nullptr;
  SetCurrent(ANew->ObjectID, ANew);
}

// Numbers from 0 up to DenseNumbers are looked up in an array, negative and larger ones in a map,
// so one huge number in a file does not force a huge array. A number past the array's present end
// simply has no entry.
TXRef* TXRefEntries::Current(int32_t AObjectID) const {
  if (AObjectID >= 0 && AObjectID < DenseNumbers)
    return static_cast<size_t>(AObjectID) < FByNumber.size() ? FByNumber[static_cast<size_t>(AObjectID)] : nullptr;
  const auto found = FBySparseNumber.find(AObjectID);
  return found == FBySparseNumber.end() ? nullptr : found->second;
}

void TXRefEntries::SetCurrent(int32_t AObjectID, TXRef* AEntry) {
  if (AObjectID < 0 || AObjectID >= DenseNumbers) {
    // The key is erased rather than set to null, because CurrentCount takes the map's size as the
    // number of entries.
    if (AEntry)
      FBySparseNumber[AObjectID] = AEntry;
    else
      FBySparseNumber.erase(AObjectID);
    return;
  }
  const auto number = static_cast<size_t>(AObjectID);
  if (number >= FByNumber.size()) {
    // Clearing a number past the end needs no slot, so the array does not grow for it.
    if (!AEntry) return;
    const size_t grown = std::max(number + 1, FByNumber.size() * 2);
    FByNumber.resize(std::min(grown, static_cast<size_t>(DenseNumbers)), nullptr);
  }
  TXRef*& slot = FByNumber[number];
  // Counts the change of the slot: filling an empty one adds 1, replacing adds 0, and clearing a
  // filled one adds 0 - 1, which wraps in unsigned arithmetic and so lowers the count by 1.
  FDenseCount += static_cast<size_t>(AEntry != nullptr) - static_cast<size_t>(slot != nullptr);
  slot = AEntry;
}

size_t TXRefEntries::CurrentCount() const { return FDenseCount + FBySparseNumber.size(); }

void TXRefEntries::ClearCurrent() {
  FByNumber.clear();
  FDenseCount = 0;
  FBySparseNumber.clear();
}

// ---------------------------------------------------------------------------------------------
// Bulk state

void TXRefEntries::LoadUpdate(TPdfXRefSection& AXRefSection, int32_t ACurrentUpdateNumber) {
  for (int32_t i = 0; i < AXRefSection.GetCount(); ++i) {
    TXRef* entry = AXRefSection.GetXRefEntryList(i);
    // BuildFreeList accepts entry 0 as the head of the free list only with generation 65535; any
    // other value read from a file would make it create a new head.
    if (entry->ObjectID == 0) entry->GenerationID = 65535;
    // The entry added last becomes the current one, so updates have to be loaded from the oldest
    // to the newest.
    Add(entry, ACurrentUpdateNumber);
  }
  AXRefSection.Clear();  // the entries are the store's now; a replaced duplicate is already freed
  // Links the free entries afresh, overwriting the links that were read from the file.
  BuildFreeList(ACurrentUpdateNumber);
}

// For -1 counts the current entries, free ones included. For an update number counts the object
// numbers that existed by then: with versions from updates 3 and 1, asking for update 2 counts the
// object through its version from update 1.
int32_t TXRefEntries::GetEntryCount(int32_t AUpdateNumber) const {
  if (AUpdateNumber == -1) return static_cast<int32_t>(CurrentCount());
  int32_t count = 0;
  ForEachCurrent([&](TXRef* entry) {
    for (TXRef* version = entry; version; version = version->FPrevious) {
      if (version->UpdateNumber <= AUpdateNumber) {
        ++count;
        break;
      }
    }
  });
  return count;
}

std::vector<TXRef*> TXRefEntries::UnreadStoredEntries() const {
  std::vector<TXRef*> entries;
  ForEachCurrent([&](TXRef* entry) {
    if (entry->RefType == TXRefType::xtUncompressed && !entry->DirectObject) entries.push_back(entry);
  });
  return entries;
}

// The list is a snapshot, so a caller can add or remove entries while going through it, as long as
// it does not use one it has removed.
std::vector<TXRef*> TXRefEntries::CurrentEntries() const {
  std::vector<TXRef*> entries;
  ForEachCurrent([&](TXRef* entry) { entries.push_back(entry); });
  return entries;
}

// Appends to the list without emptying it; the versions of one number stand together, newest
// first.
void TXRefEntries::SaveEntriesToList(std::vector<TXRef*>& AEntryList) const {
  AEntryList.reserve(BucketCount);
  ForEachCurrent([&](TXRef* entry) {
    for (TXRef* version = entry; version; version = version->FPrevious) AEntryList.push_back(version);
  });
}

// Hands all entries, older versions included, to the caller, who must free them. Their objects are
// deleted here, so pointers to those objects end with this call.
std::vector<TXRef*> TXRefEntries::ReleaseEntries() {
  std::vector<TXRef*> entries;
  SaveEntriesToList(entries);
  for (TXRef* entry : entries) {
    entry->ReplaceDirectObject(nullptr);
    entry->ReplaceObjectDigestObj(nullptr);
    entry->UpdateNumber = 0;
    // The links are cut because the entries now live apart from the store and may be freed in any
    // order.
    entry->FNext = entry->FPrevInBucket = entry->FPrevious = nullptr;
  }
  FEntries.clear();
  FLinked = 0;
  ClearCurrent();
  FFirstFreeObjectID = 1;
  return entries;
}

// ---------------------------------------------------------------------------------------------
// Insertion and numbering

void TXRefEntries::Add(TXRef* AEntry, int32_t AUpdateNumber) {
  AEntry->UpdateNumber = AUpdateNumber;
  AEntry->FPrevious = nullptr;
  // A number once in the store is never handed out again: replacing its entry would free an object
  // that may still be in use (an object found by searching the file, say).
  if (AEntry->ObjectID >= FFirstFreeObjectID && AEntry->ObjectID < INT32_MAX) FFirstFreeObjectID = AEntry->ObjectID + 1;
  TXRef* old = Current(AEntry->ObjectID);
  if (!old) {
    LinkAtHead(AEntry);
    return;
  }
  if (old == AEntry) return;
  ReplaceInChain(old, AEntry);
  if (old->UpdateNumber == AUpdateNumber) {
    // The new entry inherits the older versions before the duplicate is deleted; otherwise they
    // would be lost.
    AEntry->FPrevious = old->FPrevious;
    old->FPrevious = nullptr;
    delete old;
  } else {
    AEntry->FPrevious = old;
  }
}

// New objects get the next number above all those seen, with generation 0. Numbers that were freed
// are not reused, so their raised generation never matters here.
void TXRefEntries::GetNewObjectAndGenID(int32_t& AObjectID, int32_t& AGenerationID) {
  AObjectID = FFirstFreeObjectID++;
  AGenerationID = 0;
}

int32_t TXRefEntries::GetNewObjectID() { return FFirstFreeObjectID++; }

TXRef* TXRefEntries::InsertNew(TPdfBaseObject* APdfObject, int32_t AUpdateNumber) {
  int32_t objectID, generationID;
  GetNewObjectAndGenID(objectID, generationID);
  auto* entry = new TXRef(TXRefType::xtUncompressed, APdfObject, 0, 0, generationID, objectID);
  // The object learns its number before the entry is added; an entry without an object is allowed.
  if (APdfObject) APdfObject->SetID(objectID, generationID);
  Add(entry, AUpdateNumber);
  return entry;
}

TXRef* TXRefEntries::AddObject(TPdfBaseObject* APdfObject, int32_t AUpdateNumber) {
  return InsertNew(APdfObject, AUpdateNumber);
}

std::unique_ptr<TPdfReference> TXRefEntries::AddObjectRef(TPdfBaseObject* APdfObject, int32_t AUpdateNumber) {
  TXRef* entry = InsertNew(APdfObject, AUpdateNumber);
  // Generation 0 fits, as InsertNew numbers new objects with that generation.
  return TPdfReference::CreateReference(entry->ObjectID, APdfObject, FPdfObjectManager, 0);
}

int32_t TXRefEntries::AddObjectWithGenID0(TPdfBaseObject* APdfObject, int32_t AUpdateNumber) {
  return InsertNew(APdfObject, AUpdateNumber)->ObjectID;
}

// For a compressed entry Offset is no file position but the number of the object stream holding
// the object; SaveIndirectObject reads it that way. Only an entry of generation 0 is changed, and
// an unknown number is ignored.
void TXRefEntries::SetCompressed(int32_t AObjectID, int32_t AObjectStreamObjectID) {
  if (TXRef* entry = FindEntry(AObjectID, 0)) {
    entry->RefType = TXRefType::xtCompressed;
    entry->Offset = AObjectStreamObjectID;
  }
}

// Frees a number and raises its generation: object 12 of generation 0 becomes a free entry of
// generation 1. The freed number gets its place in the free list only with the next BuildFreeList.
bool TXRefEntries::Remove(int32_t AObjectID, int32_t AGenerationID, int32_t ACurrentUpdateNumber) {
  TXRef* current = FindCurrentEntryByObjectID(AObjectID);
  if (!current) {
    BuildFreeList(ACurrentUpdateNumber);
    return false;
  }
  // A damaged file can carry any generation; the next one stays in range.
  const int32_t nextGeneration = AGenerationID < INT32_MAX ? AGenerationID + 1 : AGenerationID;
  // An entry of the running update is changed in place, and its object is deleted. One from an
  // earlier update stays untouched behind a new free entry, so that state of the document can
  // still be looked up.
  if (current->UpdateNumber == ACurrentUpdateNumber) {
    current->RefType = TXRefType::xtFree;
    current->GenerationID = nextGeneration;
    current->ReplaceDirectObject(nullptr);
    return true;
  }
  auto* freed = new TXRef(TXRefType::xtFree, nullptr, 0, 0, nextGeneration, AObjectID);
  Add(freed, ACurrentUpdateNumber);  // keeps the current entry as the older version
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lookup

TXRef* TXRefEntries::FindCurrentEntryByObjectID(int32_t AObjectId) const {
  return Current(AObjectId);
}

TXRef* TXRefEntries::FindEntry(int32_t AObjectId, int32_t AGenerationId) const {
  TXRef* entry = FindCurrentEntryByObjectID(AObjectId);
  // Generation -1 matches any generation; otherwise only the current version is compared, not the
  // older ones.
  if (AGenerationId == -1 || !entry) return entry;
  return entry->GenerationID == AGenerationId ? entry : nullptr;
}

TXRef* TXRefEntries::FindEntry(const TXRef& AXRef) const { return FindEntry(AXRef.ObjectID, AXRef.GenerationID); }

TXRef* TXRefEntries::FindEntry(int32_t AObjectId, int32_t AGenerationId, int32_t AUpdateNumber) const {
  int32_t found;
  return FindEntry(AObjectId, AGenerationId, AUpdateNumber, found);
}

// Finds the newest version that has the generation and is not newer than AMaxUpdateNumber, and
// reports its update. With versions from updates 3 and 1 and a limit of 2, the one from update 1
// is returned. Without a match the reported update is -1; a generation of -1 is no wildcard here.
TXRef* TXRefEntries::FindEntry(int32_t AObjectId, int32_t AGenerationId, int32_t AMaxUpdateNumber,
                               int32_t& AUpdateNumber) const {
  AUpdateNumber = -1;
  for (TXRef* version = FindCurrentEntryByObjectID(AObjectId); version; version = version->FPrevious) {
    if (version->GenerationID == AGenerationId && version->UpdateNumber <= AMaxUpdateNumber) {
      AUpdateNumber = version->UpdateNumber;
      return version;
    }
  }
  return nullptr;
}

TXRef* TXRefEntries::FindFreeEntry(int32_t AObjectId) const {
  TXRef* entry = FindCurrentEntryByObjectID(AObjectId);
  return entry && entry->RefType == TXRefType::xtFree ? entry : nullptr;
}

// Compares addresses, not contents, and passes through all current entries, so the cost grows with
// the size of the document. Objects held only by older versions are not found.
TXRef* TXRefEntries::FindEntryByObject(const TPdfBaseObject* APdfObject) const {
  if (!APdfObject) return nullptr;
  TXRef* result = nullptr;
  ForEachCurrent([&](TXRef* entry) {
    if (!result && entry->DirectObject == APdfObject) result = entry;
  });
  return result && result->RefType != TXRefType::xtFree ? result : nullptr;
}

std::unique_ptr<TPdfReference> TXRefEntries::FindReferenceByObject(TPdfBaseObject* APdfObject) const {
  TXRef* entry = FindEntryByObject(APdfObject);
  if (!entry) return nullptr;
  return TPdfReference::CreateReference(entry->ObjectID, APdfObject, FPdfObjectManager, entry->GenerationID);
}

TPdfBaseObject* TXRefEntries::FindDirectObject(int32_t AObjectId, int32_t AGenerationId) const {
  TXRef* entry = FindEntry(AObjectId, AGenerationId);
  return entry ? entry->DirectObject : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Saving support

void TXRefEntries::SaveIndirectObject(TXRef& AXrefEntry, TStream& AStream, TPdfSaveContext& ASaveContext) {
  switch (AXrefEntry.RefType) {
    case TXRefType::xtCompressed: {
      TXRef* holder = FindEntry(static_cast<int32_t>(AXrefEntry.Offset), 0);
      // If the number leads to no loaded object stream, nothing is written for the object.
      if (auto* objectStream = holder ? dynamic_cast<TPdfObjectStream*>(holder->DirectObject) : nullptr)
        objectStream->WriteObject(AXrefEntry, ASaveContext);
      break;
    }
    case TXRefType::xtUncompressed:
      // The position must be taken before writing: it is the start of the "obj" line, which the
      // cross-reference table has to point at.
      AXrefEntry.Offset = AStream.GetPosition();
      AXrefEntry.SaveToStream(AStream, ASaveContext);
      break;
    case TXRefType::xtFree:
      break;
  }
}

// Lists the entries with changed objects for an incremental update. The section only borrows them,
// and entries whose object is not loaded cannot count as changed.
void TXRefEntries::SaveUpdate(TPdfXRefSection& AXRefSection) const {
  ForEachCurrent([&](TXRef* entry) {
    if (entry->RefType != TXRefType::xtFree && entry->DirectObject && entry->DirectObject->GetModified())
      AXRefSection.AddXRefEntry(entry);
  });
}

void TXRefEntries::ResetModified() {
  ForEachCurrent([](TXRef* entry) {
    if (entry->DirectObject) entry->DirectObject->SetModified(false);
  });
}

// Marks the loaded objects of that update as modified, so that the next SaveUpdate lists them
// again.
void TXRefEntries::InvalidateLastUpdate(int32_t ALastUpdateNumber) {
  ForEachCurrent([&](TXRef* entry) {
    if (entry->UpdateNumber == ALastUpdateNumber && entry->DirectObject) entry->DirectObject->SetModified(true);
  });
}

// Links the free entries through Offset, which in a free entry is the number of the next one. With
// 4 and 9 free, entry 0 points to 4, 4 to 9 and 9 back to 0. The order is that of the buckets and
// need not be ascending.
void TXRefEntries::BuildFreeList(int32_t ALastUpdateNumber) {
  TXRef* head = FindCurrentEntryByObjectID(0);
  // The head is replaced before the walk starts, because adding an entry during it could resize
  // the buckets.
  if (!head || head->RefType != TXRefType::xtFree || head->GenerationID != 65535) {
    head = new TXRef(TXRefType::xtFree, nullptr, 0, 0, 65535, 0);
    Add(head, ALastUpdateNumber);
  }
  TXRef* last = head;
  ForEachCurrent([&](TXRef* entry) {
    if (entry->RefType == TXRefType::xtFree && entry->ObjectID != 0) {
      last->Offset = entry->ObjectID;
      last = entry;
    }
  });
  // Closes the list; with no other free entry the head points to itself.
  last->Offset = 0;
}

// Drops the history and turns the current state into update 1, so lookups for earlier states no
// longer find what was replaced.
void TXRefEntries::RemovePreviousVersion() {
  ForEachCurrent([this](TXRef* entry) {
    FreeEntry(entry->FPrevious);
    entry->FPrevious = nullptr;
    entry->UpdateNumber = 1;
  });
}

// Objects kept in object streams must have been read beforehand: their containers are freed here,
// and Offset still holds the container's number, not a file position, until the object is written
// again.
void TXRefEntries::RemoveV1_5Compression() {
  ForEachCurrent([this](TXRef* entry) {
    if (entry->RefType == TXRefType::xtCompressed) entry->RefType = TXRefType::xtUncompressed;
    if (dynamic_cast<TPdfObjectStream*>(entry->DirectObject) || dynamic_cast<TPdfXRefStream*>(entry->DirectObject)) {
      Unlink(entry);
      FreeEntry(entry);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Object-graph walks

namespace {

const UnicodeString kUsedObjectsStatus = TextToTranslate(u"Liste der verwendeten Objekte erzeugen...");

int32_t Percent(int64_t count, int64_t total) {
  if (total <= 0) return 0;
  // Rounds to whole percent, so 3 of 7 gives 43. The clamp matters in Walk, which counts every
  // reference followed, and an object can be referenced many times.
  return static_cast<int32_t>(std::clamp(std::nearbyint(100.0 * count / total), 0.0, 100.0));
}

}  // namespace

// Depth-first from ARoot with an explicit stack. AFollow decides for a reference whether to go on and
// answers the target to visit (or null); AVisitStream sees every stream passed.
template <typename Follow, typename VisitStream>
void TXRefEntries::Walk(TPdfBaseObject* ARoot, Follow&& AFollow, VisitStream&& AVisitStream) {
  const int64_t total = GetEntryCount(-1);
  int64_t followed = 0;
  int32_t lastPercent = -1;
  // The root goes on the stack unchecked and must not be null. Walk itself remembers no visited
  // objects: AFollow has to answer null for those already seen, or a cycle such as page and parent
  // would never end.
  std::vector<TPdfBaseObject*> pending{ARoot};
  auto push = [&](TPdfBaseObject* object) {
    if (!object) return;
    // Only objects that can lead further are stacked; simple values are dropped here.
    switch (object->GetObjectType()) {
      case TPdfObjectType::otArray:
      case TPdfObjectType::otDictionary:
      case TPdfObjectType::otStream:
      case TPdfObjectType::otReference:
        pending.push_back(object);
        break;
      default:
        break;
    }
  };
  while (!pending.empty()) {
    // An abort ends the walk without an exception, so callers must check for it before relying on
    // what was collected.
    if (FProgress->GetAborted()) return;
    TPdfBaseObject* object = pending.back();
    pending.pop_back();
    switch (object->GetObjectType()) {
      case TPdfObjectType::otBoolean:
      case TPdfObjectType::otNumber:
      case TPdfObjectType::otString:
      case TPdfObjectType::otName:
      case TPdfObjectType::otNull:
        break;
      case TPdfObjectType::otArray: {
        auto* array = static_cast<TPdfArray*>(object);
        // Pushed from the last to the first, so that items come off the stack in array order.
        for (int32_t i = array->GetCount() - 1; i >= 0; --i) {
          TPdfBaseObject* item = array->GetList(i);
          if (item && item->GetObjectType() != TPdfObjectType::otStream) push(item);
        }
        break;
      }
      case TPdfObjectType::otDictionary:
        for (const auto& [key, value] : static_cast<TPdfDictionary*>(object)->GetDictionary()) push(value.get());
        break;
      case TPdfObjectType::otStream:
        // The visitor runs before the dictionary is stacked, so it may still delete keys: no value
        // of this dictionary is waiting on the stack at that point.
        AVisitStream(static_cast<TPdfStream*>(object));
        push(static_cast<TPdfStream*>(object)->GetDictionary());
        break;
      case TPdfObjectType::otReference: {
        ++followed;
        if (const int32_t percent = Percent(followed, total); percent != lastPercent) {
          FProgress->RaiseProgressDetailEvent(percent);
          lastPercent = percent;
        }
        push(AFollow(static_cast<TPdfReference*>(object)));
        break;
      }
      default:
        throw Exception(u"invalid or unknown object type");
    }
  }
}

void TXRefEntries::RemoveUnusedObjects(TPdfDictionary* ATrailer) {
  std::unordered_set<TXRef*> reached;
  std::unordered_set<const TPdfBaseObject*> visited;
  FProgress->RaiseStatusDetailEventSaveMessage(kUsedObjectsStatus);
  FProgress->RaiseProgressDetailEvent(0);
  Walk(
      ATrailer,
      [&](TPdfReference* ref) -> TPdfBaseObject* {
        TPdfBaseObject* target = ref->Resolve(TLoadContext::lcSingleStepResolve, nullptr);
        if (!target || !visited.insert(target).second) return nullptr;
        if (TXRef* entry = FindEntry(ref->GetObjectID(), ref->GetGenerationID())) reached.insert(entry);
        return target;
      },
      [](TPdfStream* stream) { stream->GetDictionary()->DeleteKey(u"Length"); });
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();
  // After an abort the set of reached entries is incomplete, and the loop below would delete
  // objects that are in use.
  if (FProgress->GetAborted()) return;
  ForEachCurrent([&](TXRef* entry) {
    // Free entries stay, as the free list needs them. A removed entry takes its older versions
    // with it.
    if (entry->RefType != TXRefType::xtFree && !reached.count(entry)) {
      Unlink(entry);
      FreeEntry(entry);
    }
  });
}

// Writes objects in the order they are reached, during the walk itself. The same entries go into
// the section, where the offsets set while writing are then available for the table.
void TXRefEntries::SaveReachableObjects(TPdfDictionary* ATrailer, TPdfXRefSection& AXRefSection, TStream& AStream,
                                        TPdfSaveContext& ASaveContext) {
  std::unordered_set<const TPdfBaseObject*> visited;
  const int64_t total = std::max<int64_t>(GetTrailerSize(), 1);
  int64_t written = 0;
  Walk(
      ATrailer,
      [&](TPdfReference* ref) -> TPdfBaseObject* {
        TPdfBaseObject* target = ref->Resolve(TLoadContext::lcSingleStepResolve, nullptr);
        if (!target || !visited.insert(target).second) return nullptr;
        TXRef* entry = FindEntry(ref->GetObjectID(), ref->GetGenerationID());
        // The target of a missing or free entry is not written, but the walk still goes on through
        // it.
        if (!entry || entry->RefType == TXRefType::xtFree) return target;
        AXRefSection.AddXRefEntry(entry);
        SaveIndirectObject(*entry, AStream, ASaveContext);
        // Progress is raised once every 256 objects, and a false answer from it cancels the save.
        if (++written % 256 == 0 && !FProgress->RaiseProgressDetailEvent(Percent(written, total)))
          throw Exception(u"Benutzerabbruch");
        return target;
      },
      [](TPdfStream*) {});
  // Walk returns quietly on an abort; the exception keeps the caller from finishing an incomplete
  // file.
  if (FProgress->GetAborted()) throw Exception(u"Benutzerabbruch");
}

// Builds the section for a complete save in three steps: collect what the trailer reaches, turn
// the unused numbers in between into free entries, then append the free list. The store changes
// too, since unreachable objects in those gaps are freed.
void TXRefEntries::SaveMainCrossRefSection(TPdfXRefSection& AXRefSection, int32_t ACurrentUpdateNumber) {
  AXRefSection.Clear();
  std::vector<std::pair<int32_t, int32_t>> collected;
  collected.reserve(1000);
  std::unordered_set<int64_t> held;  // number and generation of what was collected
  FProgress->RaiseStatusDetailEventSaveMessage(kUsedObjectsStatus);
  FProgress->RaiseProgressDetailEvent(0);
  Walk(
      AXRefSection.GetTrailer(),
      [&](TPdfReference* ref) -> TPdfBaseObject* {
        const int32_t number = ref->GetObjectID(), generation = ref->GetGenerationID();
        TXRef* entry = FindEntry(number, generation);
        if (!entry || entry->RefType == TXRefType::xtFree) return nullptr;
        // Packs the number into the upper and the generation into the lower 32 bits; the unsigned
        // cast keeps a negative generation from spilling into the number. Recording the pair
        // before following it also ends cycles.
        if (!held.insert((int64_t{number} << 32) | static_cast<uint32_t>(generation)).second) return nullptr;
        collected.emplace_back(number, generation);
        return ref->Resolve(TLoadContext::lcSingleStepResolve, nullptr);
      },
      [](TPdfStream*) {});
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();

  FProgress->RaiseStatusDetailEventSaveMessage(u"Erstelle Objekttabelle...");
  const int64_t count = static_cast<int64_t>(collected.size());
  for (int64_t i = 0; i < count; ++i) {
    if (FProgress->GetAborted()) break;
    if (TXRef* entry = FindEntry(collected[i].first, collected[i].second)) AXRefSection.AddXRefEntry(entry);
    // Dividing by count - 1 lets the last entry reach 100 percent.
    FProgress->RaiseProgressDetailEvent(count > 1 ? Percent(i, count - 1) : 0);
  }
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();

  // The search for gaps below needs ascending numbers.
  AXRefSection.SortByObjectID();
  int32_t expected = 0;
  std::vector<int32_t> used;
  for (int32_t i = 0; i < AXRefSection.GetCount(); ++i) used.push_back(AXRefSection.GetXRefEntryList(i)->ObjectID);
  for (int32_t number : used) {
    // With 1, 3 and 6 in use, the numbers 0, 2, 4 and 5 are checked: a missing one gets a free
    // entry, one with an unreachable object is freed. Numbers above the highest used one are not
    // looked at.
    for (; expected < number; ++expected) {
      TXRef* current = FindCurrentEntryByObjectID(expected);
      if (!current)
        Add(new TXRef(TXRefType::xtFree, nullptr, 0, 0, 0, expected), ACurrentUpdateNumber);
      else if (current->RefType != TXRefType::xtFree)
        Remove(expected, current->GenerationID, ACurrentUpdateNumber);
    }
    expected = std::max(expected, number + 1);
  }
  // Has to follow the gap loop, whose new free entries are not linked yet. It also ensures that
  // the head looked up next exists.
  BuildFreeList(ACurrentUpdateNumber);
  TXRef* free = FindEntry(0, 65535);
  std::unordered_set<TXRef*> listed;  // a link back to a listed entry ends the list
  while (free && listed.insert(free).second) {
    // Free entries are appended behind the sorted ones, so the section as a whole is not in
    // ascending order afterwards.
    AXRefSection.AddXRefEntry(free);
    if (free->Offset == 0) break;
    free = FindFreeEntry(static_cast<int32_t>(free->Offset));
  }
}

void TXRefEntries::CompressUncompressedStreams(TPdfDictionary* ATrailer) {
  std::unordered_set<const TPdfBaseObject*> visited;
  FProgress->RaiseStatusDetailEventSaveMessage(u"Objekte werden komprimiert...");
  FProgress->RaiseProgressDetailEvent(0);
  Walk(
      ATrailer,
      [&](TPdfReference* ref) -> TPdfBaseObject* {
        TPdfBaseObject* target = ref->Resolve(TLoadContext::lcNormal, nullptr);
        return target && visited.insert(target).second ? target : nullptr;
      },
      [&](TPdfStream* stream) {
        // Streams that already have a filter are left as they are, as are those that may not be
        // decoded.
        if (stream->GetFilterList()->GetCount() != 0 || !stream->GetAllowDecoding()) return;
        TPdfDictionary* dict = stream->GetDictionary();
        const bool metadata = SameText(dict->LookupNameDef(u"Type", u""), u"Metadata") &&
                              SameText(dict->LookupNameDef(u"Subtype", u""), u"XML");
        // XML metadata stays readable as plain text for programs that search files for it without
        // parsing PDF.
        if (metadata) return;
        // The data is fetched while the filter list is still empty; Flate is listed only
        // afterwards, for the writing.
        stream->GetDecodedStream();
        stream->SetDecoded();
        stream->GetFilterList()->Add(TStreamFilter::sfFlate);
      });
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();
}

// Gives listed objects their new numbers and all others the numbers that follow. If the list maps
// 12 to 1 and 7 to 2, a remaining object 3 stays 3 and the next one gets 4. All generations become
// 0, except that entry 0 is left alone unless listed.
void TXRefEntries::RenumberObjects(const std::vector<TRenumberEntry>& ARenumberList) {
  std::unordered_set<TXRef*> pending;
  ForEachCurrent([&](TXRef* entry) { pending.insert(entry); });
  auto renumber = [](TXRef* entry, int32_t number) {
    entry->ObjectID = number;
    entry->GenerationID = 0;
    if (entry->DirectObject) entry->DirectObject->SetID(number, 0);
  };
  int32_t highest = 0;
  for (const TRenumberEntry& line : ARenumberList) {
    TXRef* entry = FindEntry(line.FOldObjectID, line.FOldGenerationId);
    // Lookups still go by the old numbers, as the index is rebuilt only at the end. Erasing from
    // pending keeps an entry listed twice from being renumbered twice.
    if (!entry || !pending.erase(entry)) continue;
    renumber(entry, line.FNewObjectID);
    highest = std::max(highest, line.FNewObjectID);
  }
  std::vector<TXRef*> all;
  ForEachCurrent([&](TXRef* entry) { all.push_back(entry); });
  for (TXRef* entry : all) {
    if (pending.count(entry) && entry->ObjectID != 0) renumber(entry, ++highest);
  }
  // Rebuild the chains, keeping each bucket's order.
  std::fill(FEntries.begin(), FEntries.end(), nullptr);
  ClearCurrent();
  FLinked = 0;
  // LinkAtHead reverses the order in which entries arrive, so going backwards restores it.
  for (auto it = all.rbegin(); it != all.rend(); ++it) LinkAtHead(*it);
  FFirstFreeObjectID = highest + 1;
  BuildFreeList(1);
}

void TXRefEntries::ResetObjectDigestObjects() {
  // Only current versions lose this object; older ones keep theirs until they are freed.
  ForEachCurrent([](TXRef* entry) { entry->ReplaceObjectDigestObj(nullptr); });
}

}  // namespace vl
