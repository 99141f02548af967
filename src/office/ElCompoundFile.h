#pragma once
// Compound files (structured storage): named streams and storages inside one file, with the sector
// allocation tables, the mini stream and the red-black directory. Version 3 files are created; versions
// 3 and 4 are opened read-only or for writing. Every size, count and chain read from a file is checked
// against what the file can hold.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ElCompoundFile.Errors.h"
#include "KV_Classes.h"
#include "KV_DateUtils.h"

namespace vl {

constexpr uint32_t FREESECT = 0xFFFFFFFF;
constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr uint32_t FATSECT = 0xFFFFFFFD;
constexpr uint32_t DIFSECT = 0xFFFFFFFC;
constexpr uint32_t NOSTREAM = 0xFFFFFFFF;

struct TSBCompoundFileHeader {
  std::array<uint8_t, 8> Signature{};
  std::array<uint8_t, 16> CLSID{};
  uint16_t MinorVersion = 0x003E;
  uint16_t MajorVersion = 3;
  uint16_t ByteOrder = 0xFFFE;
  uint16_t SectorShift = 9;
  uint16_t MiniSectorShift = 6;
  uint16_t Reserved1 = 0;
  uint32_t Reserved2 = 0;
  uint32_t DirectorySectorsCount = 0;
  uint32_t FATSectorsCount = 0;
  uint32_t FirstDirectorySector = ENDOFCHAIN;
  uint32_t TransactionSignatureNumber = 0;
  uint32_t MiniStreamCutoffSize = 4096;
  uint32_t FirstMiniFATSector = ENDOFCHAIN;
  uint32_t MiniFATSectorsCount = 0;
  uint32_t FirstDIFATSector = ENDOFCHAIN;
  uint32_t DIFATSectorsCount = 0;
  std::array<uint32_t, 109> DIFAT{};

  static TSBCompoundFileHeader Decode(const uint8_t* Bytes);  // 512 bytes
  void Encode(uint8_t* Bytes) const;
};

struct TSBCompoundFileDirectoryEntry {
  std::array<char16_t, 32> Name{};
  uint16_t NameLength = 0;
  uint8_t ObjectType = 0;  // 0 unused, 1 storage, 2 stream, 5 root
  uint8_t ColorFlag = 0;   // 0 red, 1 black
  uint32_t LeftSiblingID = NOSTREAM;
  uint32_t RightSiblingID = NOSTREAM;
  uint32_t ChildID = NOSTREAM;
  std::array<uint8_t, 16> CLSID{};
  uint32_t StateBits = 0;
  uint64_t CreationTime = 0;
  uint64_t ModifiedTime = 0;
  uint32_t StartingSector = 0;
  uint64_t StreamSize = 0;

  static TSBCompoundFileDirectoryEntry Decode(const uint8_t* Bytes);  // 128 bytes
  void Encode(uint8_t* Bytes) const;
  void SetName(const UnicodeString& AName);
};

class TElCompoundFileStorage;
class TElCompoundFileStorageEntry;
class TElCompoundFileStreamEntry;

// A seekable stream over a chain of sectors (regular) or, below the cutoff, over an in-memory copy of
// its mini sectors.
class TElCompoundFileVirtualStream : public TStream {
 public:
  TElCompoundFileVirtualStream(TElCompoundFileStorage& AStorage, TElCompoundFileStreamEntry* AEntry);
  ~TElCompoundFileVirtualStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // From the end, the offset counts back: 0 gives the size. The result is clamped to 0 .. size.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t ANewSize) override;
  void Flush();
  // Releases one holder; the last one frees the stream.
  void Close(bool AFlush = true);
  bool IsMiniStream() const { return FIsMiniStream; }
  const std::vector<uint32_t>& Sectors() const { return FSectors; }

 private:
  friend class TElCompoundFileStorage;
  friend class TElCompoundFileStreamEntry;
  int64_t TransferRegular(void* Buffer, int64_t Count, bool AWrite);
  void ResizeRegular(int64_t ANewSize);
  void FlushMiniStream();

  TElCompoundFileStorage& FStorage;
  TElCompoundFileStreamEntry* FStreamEntry;
  int64_t FPosition = 0;
  int64_t FSize = 0;
  int32_t FInstanceCount = 0;
  std::vector<uint32_t> FSectors;
  std::string FData;
  bool FIsMiniStream = false;
  bool FChanged = false;
};

class TElCompoundFileCustomEntry {
 public:
  virtual ~TElCompoundFileCustomEntry() = default;
  TElCompoundFileCustomEntry(const TElCompoundFileCustomEntry&) = delete;
  TElCompoundFileCustomEntry& operator=(const TElCompoundFileCustomEntry&) = delete;

  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& AName);  // renames, moving the entry in its parent's tree
  TElCompoundFileStorageEntry* GetParent() const { return FParentStorageEntry; }
  TElCompoundFileStorage& GetStorage() const { return FStorage; }
  uint32_t GetSID() const { return FSID; }
  const TSBCompoundFileDirectoryEntry& GetDirEntry() const { return FDirEntry; }

 protected:
  TElCompoundFileCustomEntry(TElCompoundFileStorage& AStorage, uint32_t ASID) : FStorage(AStorage), FSID(ASID) {}

 private:
  friend class TElCompoundFileStorage;
  friend class TElCompoundFileStorageEntry;
  friend class TElCompoundFileStreamEntry;
  friend class TElCompoundFileVirtualStream;
  UnicodeString FName;
  TElCompoundFileStorage& FStorage;
  uint32_t FSID;
  TSBCompoundFileDirectoryEntry FDirEntry;
  TElCompoundFileStorageEntry* FParentStorageEntry = nullptr;
  // Tree links among the siblings; nullptr stands for no entry.
  TElCompoundFileCustomEntry* FParentEntry = nullptr;
  TElCompoundFileCustomEntry* FLeftEntry = nullptr;
  TElCompoundFileCustomEntry* FRightEntry = nullptr;
  TElCompoundFileCustomEntry* FChildEntry = nullptr;  // root of a storage's children
  uint8_t FColor = 1;
  bool FChanged = false;
};

class TElCompoundFileStreamEntry : public TElCompoundFileCustomEntry {
 public:
  TElCompoundFileStreamEntry(TElCompoundFileStorage& AStorage, uint32_t ASID)
      : TElCompoundFileCustomEntry(AStorage, ASID) {}
  ~TElCompoundFileStreamEntry() override;
  // Opens the data on the first call; each call adds a holder that Close releases.
  TElCompoundFileVirtualStream* GetVirtualStream();
  TElCompoundFileVirtualStream* GetStream() { return GetVirtualStream(); }
  void UpdateDirectoryEntry();

 private:
  friend class TElCompoundFileVirtualStream;
  friend class TElCompoundFileStorageEntry;
  friend class TElCompoundFileStorage;
  std::unique_ptr<TElCompoundFileVirtualStream> FStream;
};

class TElCompoundFileStorageEntry : public TElCompoundFileCustomEntry {
 public:
  TElCompoundFileStorageEntry(TElCompoundFileStorage& AStorage, uint32_t ASID)
      : TElCompoundFileCustomEntry(AStorage, ASID) {}

  TElCompoundFileStreamEntry* CreateStream(const UnicodeString& AName);
  TElCompoundFileStorageEntry* CreateSubStorage(const UnicodeString& AName);
  TElCompoundFileStreamEntry* GetStream(const UnicodeString& AName);
  TElCompoundFileStorageEntry* GetSubStorage(const UnicodeString& AName);
  bool StreamExists(const UnicodeString& AName) { return GetStream(AName) != nullptr; }
  bool SubStorageExists(const UnicodeString& AName) { return GetSubStorage(AName) != nullptr; }
  TElCompoundFileCustomEntry* FindEntryByName(const UnicodeString& AName) const;
  TElCompoundFileCustomEntry* GetFirstChild() const;
  TElCompoundFileCustomEntry* GetNextEntry(const TElCompoundFileCustomEntry* ALast) const;
  void DeleteStream(const UnicodeString& AName);
  void DeleteSubStorage(const UnicodeString& AName);
  void AddChild(TElCompoundFileCustomEntry* AEntry);
  void DeleteChild(TElCompoundFileCustomEntry* AEntry, bool AFree);
  // The root of the children's tree, nullptr when there are none.
  TElCompoundFileCustomEntry* GetTreeRoot() const { return FChildEntry; }

  std::array<uint8_t, 16> GetCLSID() const { return GetDirEntry().CLSID; }
  void SetCLSID(const std::array<uint8_t, 16>& AValue);
  TDateTime GetCreationTime() const { return Now(); }
  TDateTime GetModifiedTime() const { return Now(); }
  void SetCreationTime(TDateTime AValue);
  void SetModifiedTime(TDateTime AValue);

 private:
  void CheckNewName(const UnicodeString& AName) const;
  template <class T>
  T* CreateChild(const UnicodeString& AName, uint8_t AObjectType);
  void RotateLeft(TElCompoundFileCustomEntry* X);
  void RotateRight(TElCompoundFileCustomEntry* X);
  void InsertFixup(TElCompoundFileCustomEntry* Z);
  void DeleteFixup(TElCompoundFileCustomEntry* X, TElCompoundFileCustomEntry* XParent);
  void Transplant(TElCompoundFileCustomEntry* U, TElCompoundFileCustomEntry* V);
  void SetTreeRoot(TElCompoundFileCustomEntry* ARoot);
  void ClearRecord(uint32_t ASID);
};

// 1 to 31 characters, none of "/", "\", ":" and "!".
bool IsValidDirectoryEntryName(const UnicodeString& AName);
// Shorter names first, then the upper-cased names by code unit.
int32_t CompareDirectoryEntryNames(const UnicodeString& A, const UnicodeString& B);

class TElCompoundFileStorage {
 public:
  TElCompoundFileStorage();
  ~TElCompoundFileStorage();
  TElCompoundFileStorage(const TElCompoundFileStorage&) = delete;
  TElCompoundFileStorage& operator=(const TElCompoundFileStorage&) = delete;

  void CreateNew(const UnicodeString& AFileName, uint16_t AVersion = 3);
  void CreateNew(TStream* AStream, uint16_t AVersion = 3, bool AOwnStream = false);
  void Open(const UnicodeString& AFileName, bool AReadOnly);
  void Open(TStream* AStream, bool AOwnStream = false, bool AReadOnly = false);
  void Flush();
  void Close();

  uint16_t GetFileVersion() const { return FHeader.MajorVersion; }
  bool IsReadOnly() const { return FIsReadOnly; }
  int32_t GetSectorSize() const { return FSectorSize; }
  int32_t GetMiniSectorSize() const { return FMiniSectorSize; }
  uint32_t GetMiniSectorCutoffSize() const { return FMiniSectorCutoffSize; }
  TElCompoundFileStorageEntry* GetRootEntry() const { return FRootEntry; }
  const TSBCompoundFileHeader& GetHeader() const { return FHeader; }

 private:
  friend class TElCompoundFileVirtualStream;
  friend class TElCompoundFileCustomEntry;
  friend class TElCompoundFileStreamEntry;
  friend class TElCompoundFileStorageEntry;

  void CheckWritable() const;
  // Forgets the file and every table without writing.
  void Discard();
  // The first sector, the internal streams and the root entry of a new file, flushed.
  void CreateTables();
  int64_t SectorOffset(uint32_t ASector) const;
  bool ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount);
  bool WriteAt(int64_t AOffset, const void* ABuffer, int64_t ACount);
  // Sector tables
  std::vector<uint32_t> FollowChain(uint32_t AFirst, bool AMini) const;
  void AllocateSectors(std::vector<uint32_t>& AChain, size_t ACount);
  void FreeSectors(std::vector<uint32_t>& AChain, size_t ACount);
  void AllocateMiniSectors(std::vector<uint32_t>& AChain, size_t ACount);
  void FreeMiniSectors(std::vector<uint32_t>& AChain, size_t ACount);
  void SetFATEntry(uint32_t AIndex, uint32_t AValue);
  void SetMiniFATEntry(uint32_t AIndex, uint32_t AValue);
  void AddFATSector();
  void WriteDIFATSector(size_t AIndex);
  void WriteTables();
  void ReadTables();
  // Directory
  void ReadDirectory();
  void WriteRootEntry();
  uint32_t GetNewSID();
  void SetEntry(uint32_t ASID, std::unique_ptr<TElCompoundFileCustomEntry> AEntry);
  void FreeEntry(uint32_t ASID);
  void UpdateDirectoryEntries();
  void WriteChangedEntries();
  void WriteEntryRecord(uint32_t ASID, const TSBCompoundFileDirectoryEntry& ARecord);
  std::unique_ptr<TElCompoundFileVirtualStream> NewInternalStream(const std::vector<uint32_t>& AChain, int64_t ASize);
  void OpenStreamData(TElCompoundFileVirtualStream& AStream, const TSBCompoundFileDirectoryEntry& ARecord);

  TStream* FStream = nullptr;
  std::unique_ptr<TStream> FOwnedStream;
  int64_t FStreamOffset = 0;
  bool FIsReadOnly = true;
  bool FHeaderChanged = false;
  TSBCompoundFileHeader FHeader;
  int32_t FSectorSize = 512;
  int32_t FMiniSectorSize = 64;
  uint32_t FMiniSectorCutoffSize = 4096;
  uint32_t FFirstFreeSector = 0;
  uint32_t FFirstFreeMiniSector = 0;
  uint64_t FSectorsInFile = 0;  // sectors the file holds or that are allocated
  std::vector<uint32_t> FFAT;
  std::vector<uint32_t> FFATSectors;    // the FAT's own sectors, in order
  std::vector<uint32_t> FDIFATSectors;  // the DIFAT sectors, in order
  std::vector<bool> FFATSectorChanged;
  std::vector<uint32_t> FMiniFAT;
  std::vector<bool> FMiniFATSectorChanged;
  std::vector<TElCompoundFileVirtualStream*> FStreamList;
  std::unique_ptr<TElCompoundFileVirtualStream> FMiniFATStream;
  std::unique_ptr<TElCompoundFileVirtualStream> FDirectoryStream;
  std::unique_ptr<TElCompoundFileVirtualStream> FMiniStream;
  TElCompoundFileStorageEntry* FRootEntry = nullptr;
  std::vector<std::unique_ptr<TElCompoundFileCustomEntry>> FEntries;
  uint32_t FFirstFreeSID = 0;
};

}  // namespace vl
