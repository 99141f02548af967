#pragma once
// The in-memory cross-reference of one document: entries by object number with their older versions.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Recycler.h"

namespace vl {

class TStream;
class TPdfBaseObject;
class TPdfReference;
class TPdfDictionary;
class TPdfObjectManager;
class TPdfSaveContext;
class TPdfXRefSection;
class IPdfProgress;

enum class TXRefType { xtFree = 0, xtCompressed = 1, xtUncompressed = 2 };

// One cross-reference entry. The entry owns DirectObject and ObjectDigestObj. Entries come and go
// by the thousand with their documents.
class TXRef : public TRecycled<TXRef> {
 public:
  TXRef(TXRefType refType, TPdfBaseObject* directObject, int32_t objectIndex, int64_t offset,
        int32_t generationID, int32_t objectID);
  ~TXRef();
  TXRef(const TXRef&) = delete;
  TXRef& operator=(const TXRef&) = delete;

  TXRefType RefType;
  int32_t ObjectID;
  int32_t GenerationID;
  // xtUncompressed: position of the object header; xtCompressed: number of the object stream;
  // xtFree: number of the next free object.
  int64_t Offset;
  int32_t ObjectIndex;
  TPdfBaseObject* DirectObject;     // owned
  TPdfBaseObject* ObjectDigestObj;  // owned
  int32_t UpdateNumber = 0;

  // Frees the current object unless it is AObject; AObject may be null.
  void ReplaceDirectObject(TPdfBaseObject* AObject);
  void ReplaceObjectDigestObj(TPdfBaseObject* AObject);
  void AssignDirectObject(TPdfBaseObject* ADirectObject);  // stores a clone
  void SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext);

  TXRef* GetPreviousVersion() const { return FPrevious; }

 private:
  friend class TXRefEntries;
  TXRef* FNext = nullptr;         // next current entry in the bucket
  TXRef* FPrevInBucket = nullptr;  // previous current entry in the bucket
  TXRef* FPrevious = nullptr;     // older version, owned
};

struct TRenumberEntry {
  int32_t FOldObjectID;
  int32_t FOldGenerationId;
  int32_t FNewObjectID;
};

class TXRefEntries {
 public:
  static constexpr int32_t BucketCount = 32768;

  explicit TXRefEntries(TPdfObjectManager* APdfObjectManager);
  ~TXRefEntries();
  TXRefEntries(const TXRefEntries&) = delete;
  TXRefEntries& operator=(const TXRefEntries&) = delete;

  void Clear();
  // Moves the section's entries into the store; the section is left empty.
  void LoadUpdate(TPdfXRefSection& AXRefSection, int32_t ACurrentUpdateNumber);
  int32_t GetEntryCount(int32_t AUpdateNumber = -1) const;
  int32_t GetTrailerSize() const { return FFirstFreeObjectID; }
  void SaveEntriesToList(std::vector<TXRef*>& AEntryList) const;
  // Hands over the entries in the order of SaveEntriesToList, each without object, update or
  // links as a new one, and leaves the store empty.
  std::vector<TXRef*> ReleaseEntries();

  // Takes ownership of AEntry.
  void Add(TXRef* AEntry, int32_t AUpdateNumber);
  void GetNewObjectAndGenID(int32_t& AObjectID, int32_t& AGenerationID);
  int32_t GetNewObjectID();
  // The three adders take ownership of the object.
  TXRef* AddObject(TPdfBaseObject* APdfObject, int32_t AUpdateNumber);
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* APdfObject, int32_t AUpdateNumber);
  int32_t AddObjectWithGenID0(TPdfBaseObject* APdfObject, int32_t AUpdateNumber);
  void SetCompressed(int32_t AObjectID, int32_t AObjectStreamObjectID);
  bool Remove(int32_t AObjectID, int32_t AGenerationID, int32_t ACurrentUpdateNumber);

  TXRef* FindEntry(int32_t AObjectId, int32_t AGenerationId) const;
  TXRef* FindEntry(const TXRef& AXRef) const;
  TXRef* FindEntry(int32_t AObjectId, int32_t AGenerationId, int32_t AUpdateNumber) const;
  TXRef* FindEntry(int32_t AObjectId, int32_t AGenerationId, int32_t AMaxUpdateNumber,
                   int32_t& AUpdateNumber) const;
  TXRef* FindCurrentEntryByObjectID(int32_t AObjectId) const;
  TXRef* FindFreeEntry(int32_t AObjectId) const;
  TXRef* FindEntryByObject(const TPdfBaseObject* APdfObject) const;
  std::unique_ptr<TPdfReference> FindReferenceByObject(TPdfBaseObject* APdfObject) const;
  TPdfBaseObject* FindDirectObject(int32_t AObjectId, int32_t AGenerationId) const;

  void SaveIndirectObject(TXRef& AXrefEntry, TStream& AStream, TPdfSaveContext& ASaveContext);
  void SaveUpdate(TPdfXRefSection& AXRefSection) const;
  // Writes every object reachable from the trailer once, each before the objects it refers to, and
  // lists its entry in the section; an abort raises.
  void SaveReachableObjects(TPdfDictionary* ATrailer, TPdfXRefSection& AXRefSection, TStream& AStream,
                            TPdfSaveContext& ASaveContext);
  void SaveMainCrossRefSection(TPdfXRefSection& AXRefSection, int32_t ACurrentUpdateNumber);
  void ResetModified();
  // Current entries of objects stored uncompressed in the source and not read yet.
  std::vector<TXRef*> UnreadStoredEntries() const;
  std::vector<TXRef*> CurrentEntries() const;
  void InvalidateLastUpdate(int32_t ALastUpdateNumber);
  void BuildFreeList(int32_t ALastUpdateNumber);
  void RemovePreviousVersion();
  void RemoveV1_5Compression();
  void RemoveUnusedObjects(TPdfDictionary* ATrailer);
  void CompressUncompressedStreams(TPdfDictionary* ATrailer);
  void RenumberObjects(const std::vector<TRenumberEntry>& ARenumberList);
  void ResetObjectDigestObjects();

  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }

 private:
  static int32_t BucketOf(int32_t AObjectID) { return static_cast<int32_t>(static_cast<uint32_t>(AObjectID) & 0x7FFF); }
  template <typename F>
  void ForEachCurrent(F&& visit) const;
  template <typename Follow, typename VisitStream>
  void Walk(TPdfBaseObject* ARoot, Follow&& AFollow, VisitStream&& AVisitStream);
  void LinkAtHead(TXRef* AEntry);
  void Unlink(TXRef* AEntry);
  void ReplaceInChain(TXRef* AOld, TXRef* ANew);
  void FreeEntry(TXRef* AEntry);  // with all its older versions
  TXRef* InsertNew(TPdfBaseObject* APdfObject, int32_t AUpdateNumber);
  // The slot of the current entry of the number; SetCurrent with null forgets the number.
  TXRef* Current(int32_t AObjectID) const;
  void SetCurrent(int32_t AObjectID, TXRef* AEntry);
  size_t CurrentCount() const;
  void ClearCurrent();

  TPdfObjectManager* FPdfObjectManager;
  int32_t FFirstFreeObjectID = 1;
  std::vector<TXRef*> FEntries;  // heads of the buckets up to the highest in use
  size_t FLinked = 0;            // entries in the chains
  // Current entry by object number, so that lookups stay fast however the numbers fall into buckets:
  // the usual dense low numbers in place, others (of damaged files) in a map.
  static constexpr int32_t DenseNumbers = 1 << 20;
  std::vector<TXRef*> FByNumber;
  size_t FDenseCount = 0;  // numbers in FByNumber
  std::unordered_map<int32_t, TXRef*> FBySparseNumber;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
