#pragma once
// The top-level records of the "PowerPoint Document" stream with their persist directory, the current
// user and user edit atoms, and the registry of the PowerPoint record classes.
#include <memory>
#include <vector>

#include "PPT.Records.Base.h"

namespace vl::ppt {

class TDocumentContainer;
class TSlideContainer;

constexpr uint16_t rtCurrentUserAtom = 4086;
constexpr uint16_t rtUserEditAtom = 4085;
constexpr uint16_t rtPersistPtrIncrementalBlock = 6002;

struct TPersistEntry {
  int32_t RefID = 0;
  int32_t Offset = 0;
  TCustomRecord* Item = nullptr;  // a child of the records
};

// One group of entries whose persist ids follow each other.
class TPersistEntries {
 public:
  TPersistEntry* GetEntry(int32_t Index) const;  // raises EListError out of range
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }
  TPersistEntry* Add();

 private:
  std::vector<std::unique_ptr<TPersistEntry>> FList;
};

class TPersistPtrIncrementalBlock : public TCustomAtom {
 public:
  TPersistPtrIncrementalBlock() { RecordType = rtPersistPtrIncrementalBlock; }
  TPersistEntries* GetEntries(int32_t Index) const;  // raises EListError out of range
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }
  TPersistEntries* Add();
  uint32_t MaxPersistWritten() const;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;

 protected:
  uint32_t DoGetRecordSize() override;

 private:
  std::vector<std::unique_ptr<TPersistEntries>> FList;
};

enum class TDocumentType { dtUnknown, dtPowerPoint, dtPowerPointEncrypted };

class TCurrentUserAtom : public TCustomAtom {
 public:
  TCurrentUserAtom();
  TDocumentType DocumentType = TDocumentType::dtPowerPoint;
  uint16_t DocFileVersion = 1012;
  uint16_t MajorVersion = 3;
  uint16_t MinorVersion = 0;
  uint32_t OffsetToCurrentEdit = 0;
  UnicodeString UserName;
  bool IsPowerPoint = false;
  // Fails with "Current User Atom too small (%d Bytes)" below 25 bytes.
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;

 protected:
  uint32_t DoGetRecordSize() override { return 24 + static_cast<uint32_t>(UserName.size()); }
};

enum class TLastViewType { lvtNone, lvtSlideView, lvtOutlineView, lvtNotes };

class TUserEditAtom : public TCustomAtom {
 public:
  TUserEditAtom() { RecordType = rtUserEditAtom; }
  int32_t LastSlideID = 256;
  uint32_t Version = 0x03000A9C;
  uint32_t LastUserEditAtomOffset = 0;
  uint32_t PersistPointersOffset = 0;
  uint32_t DocPersistRef = 1;
  uint32_t MaxPersistWritten = 0;
  TLastViewType LastViewType = TLastViewType::lvtSlideView;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;

 protected:
  uint32_t DoGetRecordSize() override { return 28; }
};

class TPowerPointRecords : public TCustomRecordContainer {
 public:
  TPersistPtrIncrementalBlock& GetPersistBlock() { return FPersistBlock; }
  TDocumentContainer* GetDocumentContainer();
  void Clear() override;
  void AddSlideContainer(std::unique_ptr<TSlideContainer> ASlideContainer, int32_t ARefID);
  // Loads the records that the persist directory at the stream's position names.
  void LoadFromPersistBlock(TStream& Stream);
  // Writes the records in persist-directory order and notes their offsets.
  void SaveToStream(TStream& Stream) override;

 private:
  TPersistPtrIncrementalBlock FPersistBlock;
};

void RegisterPowerPointRecords();

}  // namespace vl::ppt
