#pragma once
// The in-memory cross-reference of one document: entries by object number with their older versions.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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

// One cross-reference entry. The entry owns DirectObject and ObjectDigestObj.
class TXRef {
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

  // Frees the current object unless it is aObject; aObject may be null.
  void ReplaceDirectObject(TPdfBaseObject* aObject);
  void ReplaceObjectDigestObj(TPdfBaseObject* aObject);
  void AssignDirectObject(TPdfBaseObject* aDirectObject);  // stores a clone
  void SaveToStream(TStream& aStream, TPdfSaveContext& aSaveContext);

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

  explicit TXRefEntries(TPdfObjectManager* aPdfObjectManager);
  ~TXRefEntries();
  TXRefEntries(const TXRefEntries&) = delete;
  TXRefEntries& operator=(const TXRefEntries&) = delete;

  void Clear();
  // Moves the section's entries into the store; the section is left empty.
  void LoadUpdate(TPdfXRefSection& aXRefSection, int32_t aCurrentUpdateNumber);
  int32_t GetEntryCount(int32_t aUpdateNumber = -1) const;
  int32_t GetTrailerSize() const { return FFirstFreeObjectID; }
  void SaveEntriesToList(std::vector<TXRef*>& aEntryList) const;

  // Takes ownership of aEntry.
  void Add(TXRef* aEntry, int32_t aUpdateNumber);
  void GetNewObjectAndGenID(int32_t& aObjectID, int32_t& aGenerationID);
  int32_t GetNewObjectID();
  // The three adders take ownership of the object.
  TXRef* AddObject(TPdfBaseObject* aPdfObject, int32_t aUpdateNumber);
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* aPdfObject, int32_t aUpdateNumber);
  int32_t AddObjectWithGenID0(TPdfBaseObject* aPdfObject, int32_t aUpdateNumber);
  void SetCompressed(int32_t aObjectID, int32_t aObjectStreamObjectID);
  bool Remove(int32_t aObjectID, int32_t aGenerationID, int32_t aCurrentUpdateNumber);

  TXRef* FindEntry(int32_t aObjectId, int32_t aGenerationId) const;
  TXRef* FindEntry(const TXRef& aXRef) const;
  TXRef* FindEntry(int32_t aObjectId, int32_t aGenerationId, int32_t aUpdateNumber) const;
  TXRef* FindEntry(int32_t aObjectId, int32_t aGenerationId, int32_t aMaxUpdateNumber,
                   int32_t& aUpdateNumber) const;
  TXRef* FindCurrentEntryByObjectID(int32_t aObjectId) const;
  TXRef* FindFreeEntry(int32_t aObjectId) const;
  TXRef* FindEntryByObject(const TPdfBaseObject* aPdfObject) const;
  std::unique_ptr<TPdfReference> FindReferenceByObject(TPdfBaseObject* aPdfObject) const;
  TPdfBaseObject* FindDirectObject(int32_t aObjectId, int32_t aGenerationId) const;

  void SaveIndirectObject(TXRef& aXrefEntry, TStream& aStream, TPdfSaveContext& aSaveContext);
  void SaveUpdate(TPdfXRefSection& aXRefSection) const;
  void SaveMainCrossRefSection(TPdfXRefSection& aXRefSection, int32_t aCurrentUpdateNumber);
  void ResetModified();
  void InvalidateLastUpdate(int32_t aLastUpdateNumber);
  void BuildFreeList(int32_t aLastUpdateNumber);
  void RemovePreviousVersion();
  void RemoveV1_5Compression();
  void RemoveUnusedObjects(TPdfDictionary* aTrailer);
  void CompressUncompressedStreams(TPdfDictionary* aTrailer);
  void RenumberObjects(const std::vector<TRenumberEntry>& aRenumberList);
  void ResetObjectDigestObjects();

  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> aProgress) { FProgress = std::move(aProgress); }

 private:
  static int32_t BucketOf(int32_t aObjectID) { return static_cast<int32_t>(static_cast<uint32_t>(aObjectID) & 0x7FFF); }
  template <typename F>
  void ForEachCurrent(F&& visit) const;
  template <typename Follow, typename VisitStream>
  void Walk(TPdfBaseObject* aRoot, Follow&& aFollow, VisitStream&& aVisitStream);
  void LinkAtHead(TXRef* aEntry);
  void Unlink(TXRef* aEntry);
  void ReplaceInChain(TXRef* aOld, TXRef* aNew);
  void FreeEntry(TXRef* aEntry);  // with all its older versions
  TXRef* InsertNew(TPdfBaseObject* aPdfObject, int32_t aUpdateNumber);

  TPdfObjectManager* FPdfObjectManager;
  int32_t FFirstFreeObjectID = 1;
  std::vector<TXRef*> FEntries;  // BucketCount heads
  // Current entry by object number, so that lookups stay fast however the numbers fall into buckets.
  std::unordered_map<int32_t, TXRef*> FIndex;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
