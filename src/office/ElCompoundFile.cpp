#include "ElCompoundFile.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "KV_SysUtils.h"
#include "KV_Utils.h"

namespace vl {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint8_t kEarlySignature[8] = {0x0E, 0x11, 0xFC, 0x0D, 0xD0, 0xCF, 0x11, 0xE0};
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

uint64_t Get64(const uint8_t* p) { return LittleEndianU32(p) | static_cast<uint64_t>(LittleEndianU32(p + 4)) << 32; }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, static_cast<uint32_t>(v));
  Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

UnicodeString Numbered(const char16_t* AText, uint64_t ANumber) { return Format(AText, {ANumber}); }

int64_t CeilDiv(int64_t A, int64_t B) { return (A + B - 1) / B; }

}  // namespace

// Header and directory records

TSBCompoundFileHeader TSBCompoundFileHeader::Decode(const uint8_t* b) {
  TSBCompoundFileHeader h;
  std::copy(b, b + 8, h.Signature.begin());
  std::copy(b + 8, b + 24, h.CLSID.begin());
  h.MinorVersion = LittleEndianU16(b + 24);
  h.MajorVersion = LittleEndianU16(b + 26);
  h.ByteOrder = LittleEndianU16(b + 28);
  h.SectorShift = LittleEndianU16(b + 30);
  h.MiniSectorShift = LittleEndianU16(b + 32);
  h.Reserved1 = LittleEndianU16(b + 34);
  h.Reserved2 = LittleEndianU32(b + 36);
  h.DirectorySectorsCount = LittleEndianU32(b + 40);
  h.FATSectorsCount = LittleEndianU32(b + 44);
  h.FirstDirectorySector = LittleEndianU32(b + 48);
  h.TransactionSignatureNumber = LittleEndianU32(b + 52);
  h.MiniStreamCutoffSize = LittleEndianU32(b + 56);
  h.FirstMiniFATSector = LittleEndianU32(b + 60);
  h.MiniFATSectorsCount = LittleEndianU32(b + 64);
  h.FirstDIFATSector = LittleEndianU32(b + 68);
  h.DIFATSectorsCount = LittleEndianU32(b + 72);
  for (size_t i = 0; i < 109; ++i) h.DIFAT[i] = LittleEndianU32(b + 76 + 4 * i);
  return h;
}

void TSBCompoundFileHeader::Encode(uint8_t* b) const {
  std::copy(Signature.begin(), Signature.end(), b);
  std::copy(CLSID.begin(), CLSID.end(), b + 8);
  Put16(b + 24, MinorVersion);
  Put16(b + 26, MajorVersion);
  Put16(b + 28, ByteOrder);
  Put16(b + 30, SectorShift);
  Put16(b + 32, MiniSectorShift);
  Put16(b + 34, Reserved1);
  Put32(b + 36, Reserved2);
  Put32(b + 40, DirectorySectorsCount);
  Put32(b + 44, FATSectorsCount);
  Put32(b + 48, FirstDirectorySector);
  Put32(b + 52, TransactionSignatureNumber);
  Put32(b + 56, MiniStreamCutoffSize);
  Put32(b + 60, FirstMiniFATSector);
  Put32(b + 64, MiniFATSectorsCount);
  Put32(b + 68, FirstDIFATSector);
  Put32(b + 72, DIFATSectorsCount);
  for (size_t i = 0; i < 109; ++i) Put32(b + 76 + 4 * i, DIFAT[i]);
}

TSBCompoundFileDirectoryEntry TSBCompoundFileDirectoryEntry::Decode(const uint8_t* b) {
  TSBCompoundFileDirectoryEntry e;
  for (size_t i = 0; i < 32; ++i) e.Name[i] = static_cast<char16_t>(LittleEndianU16(b + 2 * i));
  e.NameLength = LittleEndianU16(b + 64);
  e.ObjectType = b[66];
  e.ColorFlag = b[67];
  e.LeftSiblingID = LittleEndianU32(b + 68);
  e.RightSiblingID = LittleEndianU32(b + 72);
  e.ChildID = LittleEndianU32(b + 76);
  std::copy(b + 80, b + 96, e.CLSID.begin());
  e.StateBits = LittleEndianU32(b + 96);
  e.CreationTime = Get64(b + 100);
  e.ModifiedTime = Get64(b + 108);
  e.StartingSector = LittleEndianU32(b + 116);
  e.StreamSize = Get64(b + 120);
  return e;
}

void TSBCompoundFileDirectoryEntry::Encode(uint8_t* b) const {
  for (size_t i = 0; i < 32; ++i) Put16(b + 2 * i, Name[i]);
  Put16(b + 64, NameLength);
  b[66] = ObjectType;
  b[67] = ColorFlag;
  Put32(b + 68, LeftSiblingID);
  Put32(b + 72, RightSiblingID);
  Put32(b + 76, ChildID);
  std::copy(CLSID.begin(), CLSID.end(), b + 80);
  Put32(b + 96, StateBits);
  Put64(b + 100, CreationTime);
  Put64(b + 108, ModifiedTime);
  Put32(b + 116, StartingSector);
  Put64(b + 120, StreamSize);
}

void TSBCompoundFileDirectoryEntry::SetName(const UnicodeString& AName) {
  Name.fill(0);
  const size_t n = std::min<size_t>(AName.size(), 31);
  std::copy(AName.begin(), AName.begin() + static_cast<ptrdiff_t>(n), Name.begin());
  NameLength = static_cast<uint16_t>(2 * (n + 1));
}

// TElCompoundFileVirtualStream

TElCompoundFileVirtualStream::TElCompoundFileVirtualStream(TElCompoundFileStorage& AStorage,
                                                           TElCompoundFileStreamEntry* AEntry)
    : FStorage(AStorage), FStreamEntry(AEntry) {
  if (FStreamEntry) FStorage.FStreamList.push_back(this);
}

TElCompoundFileVirtualStream::~TElCompoundFileVirtualStream() {
  if (!FStreamEntry) return;
  auto& list = FStorage.FStreamList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int64_t TElCompoundFileVirtualStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t target = Offset;
  if (Origin == TSeekOrigin::soCurrent) target = FPosition + Offset;
  if (Origin == TSeekOrigin::soEnd) target = FSize - Offset;
  FPosition = std::clamp<int64_t>(target, 0, FSize);
  return FPosition;
}

int64_t TElCompoundFileVirtualStream::TransferRegular(void* Buffer, int64_t Count, bool AWrite) {
  const int64_t ss = FStorage.FSectorSize;
  auto* bytes = static_cast<uint8_t*>(Buffer);
  int64_t done = 0;
  while (done < Count) {
    const auto index = static_cast<size_t>(FPosition / ss);
    if (index >= FSectors.size()) break;
    size_t run = 1;
    while (index + run < FSectors.size() && FSectors[index + run] == FSectors[index] + run) ++run;
    const int64_t within = FPosition % ss;
    const int64_t n = std::min<int64_t>(Count - done, static_cast<int64_t>(run) * ss - within);
    const int64_t at = FStorage.SectorOffset(FSectors[index]) + within;
    const bool ok = AWrite ? FStorage.WriteAt(at, bytes + done, n) : FStorage.ReadAt(at, bytes + done, n);
    if (!ok) break;
    done += n;
    FPosition += n;
  }
  return done;
}

int64_t TElCompoundFileVirtualStream::Read(void* Buffer, int64_t Count) {
  const int64_t n = std::min<int64_t>(std::max<int64_t>(Count, 0), FSize - FPosition);
  if (n <= 0) return 0;
  if (FIsMiniStream) {
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  return TransferRegular(Buffer, n, false);
}

int64_t TElCompoundFileVirtualStream::Write(const void* Buffer, int64_t Count) {
  FStorage.CheckWritable();
  if (Count <= 0) return 0;
  if (FPosition + Count > FSize) SetSize(FPosition + Count);
  FChanged = true;
  if (FIsMiniStream) {
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
  }
  return TransferRegular(const_cast<void*>(Buffer), Count, true);
}

void TElCompoundFileVirtualStream::ResizeRegular(int64_t ANewSize) {
  const auto needed = static_cast<size_t>(CeilDiv(ANewSize, FStorage.FSectorSize));
  if (needed > FSectors.size()) FStorage.AllocateSectors(FSectors, needed - FSectors.size());
  if (needed < FSectors.size()) FStorage.FreeSectors(FSectors, FSectors.size() - needed);
  FSize = ANewSize;
}

void TElCompoundFileVirtualStream::SetSize(int64_t ANewSize) {
  FStorage.CheckWritable();
  ANewSize = std::max<int64_t>(ANewSize, 0);
  if (ANewSize == FSize) return;
  FChanged = true;
  const int64_t cutoff = FStorage.FMiniSectorCutoffSize;
  const int64_t kept = std::min(FSize, ANewSize);
  if (FStreamEntry && !FIsMiniStream && ANewSize < cutoff) {
    std::string buffer(static_cast<size_t>(cutoff), '\0');
    const int64_t position = FPosition;
    FPosition = 0;
    if (kept > 0 && TransferRegular(buffer.data(), kept, false) != kept)
      throw EElCompoundFileReadError(u"Failed to read data from standard stream");
    FPosition = position;
    FStorage.FreeSectors(FSectors, FSectors.size());
    FData = std::move(buffer);
    FIsMiniStream = true;
    FSize = ANewSize;
  } else if (FIsMiniStream && ANewSize < cutoff) {
    if (FData.size() < static_cast<size_t>(cutoff)) FData.resize(static_cast<size_t>(cutoff), '\0');
    FSize = ANewSize;
  } else if (FIsMiniStream) {
    FStorage.FreeMiniSectors(FSectors, FSectors.size());
    FIsMiniStream = false;
    ResizeRegular(ANewSize);
    const int64_t position = FPosition;
    FPosition = 0;
    if (kept > 0 && TransferRegular(FData.data(), kept, true) != kept)
      throw EElCompoundFileWriteError(u"Failed to write data to standard stream");
    FPosition = position;
    FData.clear();
    FData.shrink_to_fit();
  } else {
    ResizeRegular(ANewSize);
  }
  FPosition = std::min(FPosition, FSize);
}

void TElCompoundFileVirtualStream::FlushMiniStream() {
  const int64_t mini = FStorage.FMiniSectorSize;
  const auto needed = static_cast<size_t>(CeilDiv(FSize, mini));
  if (needed > FSectors.size()) FStorage.AllocateMiniSectors(FSectors, needed - FSectors.size());
  if (needed < FSectors.size()) FStorage.FreeMiniSectors(FSectors, FSectors.size() - needed);
  if (FData.size() < needed * static_cast<size_t>(mini)) FData.resize(needed * static_cast<size_t>(mini), '\0');
  // Zero bytes fill the rest of the last mini sector.
  std::fill(FData.begin() + FSize, FData.begin() + static_cast<ptrdiff_t>(needed * static_cast<size_t>(mini)), '\0');
  TElCompoundFileVirtualStream& store = *FStorage.FMiniStream;
  for (size_t i = 0; i < needed;) {
    size_t run = 1;
    while (i + run < needed && FSectors[i + run] == FSectors[i] + run) ++run;
    const int64_t at = int64_t{FSectors[i]} * mini;
    const int64_t length = static_cast<int64_t>(run) * mini;
    if (store.GetSize() < at) store.SetSize(at);
    store.Seek(at, TSeekOrigin::soBeginning);
    if (store.Write(FData.data() + i * static_cast<size_t>(mini), length) != length)
      throw EElCompoundFileWriteError(u"Failed to write data to mini stream");
    i += run;
  }
}

void TElCompoundFileVirtualStream::Flush() {
  if (!FChanged || FStorage.FIsReadOnly) return;
  if (FIsMiniStream) FlushMiniStream();
  if (FStreamEntry) FStreamEntry->UpdateDirectoryEntry();
  FChanged = false;
}

void TElCompoundFileVirtualStream::Close(bool AFlush) {
  if (AFlush) Flush();
  if (--FInstanceCount > 0 || !FStreamEntry) return;
  FStreamEntry->FStream.reset();  // frees this stream
}

// TElCompoundFileStorage

TElCompoundFileStorage::TElCompoundFileStorage() = default;

TElCompoundFileStorage::~TElCompoundFileStorage() {
  try {
    Close();
  } catch (const std::exception&) {
    // A failed final flush leaves the file as it is.
  }
}

void TElCompoundFileStorage::CheckWritable() const {
  if (FIsReadOnly) throw EElCompoundFileError(u"Cannot write data (storage is read-only)");
}

int64_t TElCompoundFileStorage::SectorOffset(uint32_t ASector) const {
  return FStreamOffset + (int64_t{ASector} + 1) * FSectorSize;
}

bool TElCompoundFileStorage::ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount) {
  FStream->Seek(AOffset, TSeekOrigin::soBeginning);
  return FStream->Read(ABuffer, ACount) == ACount;
}

bool TElCompoundFileStorage::WriteAt(int64_t AOffset, const void* ABuffer, int64_t ACount) {
  if (FStream->GetSize() < AOffset) FStream->SetSize(AOffset);
  FStream->Seek(AOffset, TSeekOrigin::soBeginning);
  return FStream->Write(ABuffer, ACount) == ACount;
}

std::unique_ptr<TElCompoundFileVirtualStream> TElCompoundFileStorage::NewInternalStream(
    const std::vector<uint32_t>& AChain, int64_t ASize) {
  auto stream = std::make_unique<TElCompoundFileVirtualStream>(*this, nullptr);
  stream->FSectors = AChain;
  stream->FSize = ASize;
  return stream;
}

void TElCompoundFileStorage::Close() {
  std::exception_ptr failure;
  try {
    if (FStream) Flush();
  } catch (...) {
    failure = std::current_exception();
  }
  Discard();
  if (failure) std::rethrow_exception(failure);
}

void TElCompoundFileStorage::Discard() {
  while (!FStreamList.empty()) FStreamList.back()->FStreamEntry->FStream.reset();
  FEntries.clear();
  FRootEntry = nullptr;
  FMiniFATStream.reset();
  FDirectoryStream.reset();
  FMiniStream.reset();
  FFAT.clear();
  FFATSectors.clear();
  FDIFATSectors.clear();
  FFATSectorChanged.clear();
  FMiniFAT.clear();
  FMiniFATSectorChanged.clear();
  FFirstFreeSector = FFirstFreeMiniSector = FFirstFreeSID = 0;
  FSectorsInFile = 0;
  FStream = nullptr;
  FOwnedStream.reset();
  FIsReadOnly = true;
  FHeaderChanged = false;
  FHeader = {};
}

void TElCompoundFileStorage::CreateNew(const UnicodeString& AFileName, uint16_t AVersion) {
  Close();
  CreateNew(new TFileStream(AFileName, TFileMode::fmCreate), AVersion, true);
}

void TElCompoundFileStorage::CreateNew(TStream* AStream, uint16_t AVersion, bool AOwnStream) {
  Close();
  if (AOwnStream) FOwnedStream.reset(AStream);
  if (!AStream) throw EElCompoundFileError(u"No Stream Available");
  if (AVersion != 3 && AVersion != 4) throw EElCompoundFileStructureError(u"Unsupported file version");
  FStream = AStream;
  FStreamOffset = AStream->GetPosition();
  FIsReadOnly = false;
  std::copy(std::begin(kSignature), std::end(kSignature), FHeader.Signature.begin());
  FHeader.MajorVersion = AVersion;
  FHeader.SectorShift = AVersion == 3 ? 9 : 12;
  FHeader.DIFAT.fill(FREESECT);
  FSectorSize = 1 << FHeader.SectorShift;
  FMiniSectorSize = 64;
  FMiniSectorCutoffSize = 4096;
  try {
    CreateTables();
  } catch (...) {
    // A storage whose first sectors cannot be written stays closed: nothing of it is flushed later.
    Discard();
    throw;
  }
}

void TElCompoundFileStorage::CreateTables() {
  const std::string placeholder(static_cast<size_t>(FSectorSize), '\0');
  if (!WriteAt(FStreamOffset, placeholder.data(), FSectorSize))
    throw EElCompoundFileWriteError(u"Failed to write first sector");
  FSectorsInFile = 0;
  FMiniFATStream = NewInternalStream({}, 0);
  FDirectoryStream = NewInternalStream({}, 0);
  FMiniStream = NewInternalStream({}, 0);
  auto root = std::make_unique<TElCompoundFileStorageEntry>(*this, 0);
  root->FName = u"Root Entry";
  root->FDirEntry.SetName(root->FName);
  root->FDirEntry.ObjectType = 5;
  root->FDirEntry.ColorFlag = 1;
  root->FDirEntry.StartingSector = ENDOFCHAIN;
  FRootEntry = root.get();
  SetEntry(0, std::move(root));
  WriteRootEntry();
  FHeaderChanged = true;
  Flush();
}

void TElCompoundFileStorage::WriteRootEntry() {
  try {
    WriteEntryRecord(0, FRootEntry->FDirEntry);
  } catch (const EElCompoundFileWriteError&) {
    throw EElCompoundFileWriteError(u"Failed to write root entry");
  }
}

void TElCompoundFileStorage::Open(const UnicodeString& AFileName, bool AReadOnly) {
  Close();
  Open(new TFileStream(AFileName, AReadOnly ? TFileMode::fmOpenRead : TFileMode::fmOpenReadWrite), true, AReadOnly);
}

void TElCompoundFileStorage::Open(TStream* AStream, bool AOwnStream, bool AReadOnly) {
  Close();
  if (AOwnStream) FOwnedStream.reset(AStream);
  if (!AStream) throw EElCompoundFileError(u"No Stream Available");
  FStream = AStream;
  FStreamOffset = AStream->GetPosition();
  FIsReadOnly = true;  // until the file has been read
  uint8_t header[512];
  if (AStream->GetSize() - FStreamOffset < 512) throw EElCompoundFileReadError(u"File too small for compound file header");
  if (!ReadAt(FStreamOffset, header, 512)) throw EElCompoundFileReadError(u"Failed to read header");
  FHeader = TSBCompoundFileHeader::Decode(header);
  if (!std::equal(std::begin(kSignature), std::end(kSignature), FHeader.Signature.begin()) &&
      !std::equal(std::begin(kEarlySignature), std::end(kEarlySignature), FHeader.Signature.begin()))
    throw EElCompoundFileStructureError(u"Invalid file signature");
  if (FHeader.MajorVersion != 3 && FHeader.MajorVersion != 4)
    throw EElCompoundFileStructureError(u"Unsupported file version");
  if (FHeader.ByteOrder != 0xFFFE) throw EElCompoundFileStructureError(u"Unsupported byte order");
  if (FHeader.SectorShift != 9 && FHeader.SectorShift != 12) throw EElCompoundFileStructureError(u"Invalid sector size");
  if (FHeader.MiniSectorShift != 6) throw EElCompoundFileStructureError(u"Invalid mini sector size");
  // Every stream below the cutoff is held in memory whole.
  if (FHeader.MiniStreamCutoffSize != 4096) throw EElCompoundFileStructureError(u"Invalid mini stream cutoff size");
  FSectorSize = 1 << FHeader.SectorShift;
  FMiniSectorSize = 1 << FHeader.MiniSectorShift;
  FMiniSectorCutoffSize = FHeader.MiniStreamCutoffSize;
  FSectorsInFile = static_cast<uint64_t>(std::max<int64_t>(CeilDiv(AStream->GetSize() - FStreamOffset, FSectorSize) - 1, 0));
  ReadTables();
  ReadDirectory();
  FIsReadOnly = AReadOnly;
}

void TElCompoundFileStorage::Flush() {
  if (FIsReadOnly || !FStream) return;
  for (size_t i = 0; i < FStreamList.size(); ++i) FStreamList[i]->Flush();
  TSBCompoundFileDirectoryEntry& root = FRootEntry->FDirEntry;
  const uint32_t first = FMiniStream->FSectors.empty() ? ENDOFCHAIN : FMiniStream->FSectors.front();
  if (root.StreamSize != static_cast<uint64_t>(FMiniStream->FSize) || root.StartingSector != first) {
    root.StreamSize = static_cast<uint64_t>(FMiniStream->FSize);
    root.StartingSector = first;
    FRootEntry->FChanged = true;
  }
  UpdateDirectoryEntries();
  WriteChangedEntries();
  WriteTables();
  TSBCompoundFileHeader header = FHeader;
  header.FATSectorsCount = static_cast<uint32_t>(FFATSectors.size());
  header.FirstDirectorySector = FDirectoryStream->FSectors.empty() ? ENDOFCHAIN : FDirectoryStream->FSectors.front();
  if (header.MajorVersion == 4) header.DirectorySectorsCount = static_cast<uint32_t>(FDirectoryStream->FSectors.size());
  header.MiniFATSectorsCount = static_cast<uint32_t>(FMiniFATStream->FSectors.size());
  if (!FMiniFATStream->FSectors.empty()) header.FirstMiniFATSector = FMiniFATStream->FSectors.front();
  header.FirstDIFATSector = FDIFATSectors.empty() ? ENDOFCHAIN : FDIFATSectors.front();
  header.DIFATSectorsCount = static_cast<uint32_t>(FDIFATSectors.size());
  for (size_t i = 0; i < 109; ++i) header.DIFAT[i] = i < FFATSectors.size() ? FFATSectors[i] : FREESECT;
  uint8_t now[512], before[512];
  header.Encode(now);
  FHeader.Encode(before);
  if (!FHeaderChanged && std::equal(now, now + 512, before)) return;
  FHeader = header;
  if (!WriteAt(FStreamOffset, now, 512)) throw EElCompoundFileWriteError(u"Failed to write header");
  FHeaderChanged = false;
}

// Sector tables

void TElCompoundFileStorage::ReadTables() {
  const size_t per_sector = static_cast<size_t>(FSectorSize) / 4;
  if (FHeader.FATSectorsCount > FSectorsInFile) throw EElCompoundFileStructureError(u"Invalid number of FAT sectors");
  for (size_t i = 0; i < std::min<size_t>(109, FHeader.FATSectorsCount); ++i)
    if (FHeader.DIFAT[i] != FREESECT) FFATSectors.push_back(FHeader.DIFAT[i]);
  std::vector<uint8_t> sector(static_cast<size_t>(FSectorSize));
  for (uint32_t next = FHeader.FirstDIFATSector; next != ENDOFCHAIN && next != FREESECT;) {
    // A DIFAT chain longer than the file's sectors loops.
    if (next >= FSectorsInFile || FDIFATSectors.size() >= FSectorsInFile ||
        !ReadAt(SectorOffset(next), sector.data(), FSectorSize))
      throw EElCompoundFileReadError(Numbered(u"Failed to read DIFAT sector (%d)", next));
    FDIFATSectors.push_back(next);
    if (FDIFATSectors.size() > FHeader.DIFATSectorsCount)
      throw EElCompoundFileStructureError(u"Invalid number of DIFAT sectors");
    for (size_t k = 0; k + 1 < per_sector; ++k) {
      const uint32_t fat = LittleEndianU32(sector.data() + 4 * k);
      if (fat != FREESECT) FFATSectors.push_back(fat);
    }
    next = LittleEndianU32(sector.data() + FSectorSize - 4);
  }
  if (FDIFATSectors.size() != FHeader.DIFATSectorsCount)
    throw EElCompoundFileStructureError(u"Invalid number of DIFAT sectors");
  if (FFATSectors.size() != FHeader.FATSectorsCount) throw EElCompoundFileStructureError(u"Invalid number of FAT sectors");
  FFAT.resize(FFATSectors.size() * per_sector);
  for (size_t i = 0; i < FFATSectors.size(); ++i) {
    if (FFATSectors[i] >= FSectorsInFile || !ReadAt(SectorOffset(FFATSectors[i]), sector.data(), FSectorSize))
      throw EElCompoundFileReadError(Numbered(u"Failed to read FAT sector (%d)", FFATSectors[i]));
    for (size_t k = 0; k < per_sector; ++k) FFAT[i * per_sector + k] = LittleEndianU32(sector.data() + 4 * k);
  }
  FFATSectorChanged.assign(FFATSectors.size(), false);

  const std::vector<uint32_t> mini_fat_chain = FollowChain(FHeader.FirstMiniFATSector, false);
  if (mini_fat_chain.size() != FHeader.MiniFATSectorsCount)
    throw EElCompoundFileStructureError(u"Invalid number of Mini FAT sectors");
  FMiniFATStream = NewInternalStream(mini_fat_chain, static_cast<int64_t>(mini_fat_chain.size()) * FSectorSize);
  FMiniFAT.resize(mini_fat_chain.size() * per_sector);
  for (size_t i = 0; i < mini_fat_chain.size(); ++i) {
    if (!ReadAt(SectorOffset(mini_fat_chain[i]), sector.data(), FSectorSize))
      throw EElCompoundFileReadError(Numbered(u"Failed to read Mini FAT sector (%d)", mini_fat_chain[i]));
    for (size_t k = 0; k < per_sector; ++k) FMiniFAT[i * per_sector + k] = LittleEndianU32(sector.data() + 4 * k);
  }
  FMiniFATSectorChanged.assign(mini_fat_chain.size(), false);

  const std::vector<uint32_t> directory = FollowChain(FHeader.FirstDirectorySector, false);
  if (FHeader.MajorVersion == 4 && directory.size() != FHeader.DirectorySectorsCount)
    throw EElCompoundFileStructureError(u"Invalid number of directory entry sectors");
  FDirectoryStream = NewInternalStream(directory, static_cast<int64_t>(directory.size()) * FSectorSize);
  while (FFirstFreeSector < FFAT.size() && FFAT[FFirstFreeSector] != FREESECT) ++FFirstFreeSector;
}

std::vector<uint32_t> TElCompoundFileStorage::FollowChain(uint32_t AFirst, bool AMini) const {
  const std::vector<uint32_t>& table = AMini ? FMiniFAT : FFAT;
  std::vector<uint32_t> chain;
  for (uint32_t sector = AFirst; sector != ENDOFCHAIN;) {
    if (sector > kMaxRegularSector) throw EElCompoundFileStructureError(Numbered(u"Sector exceeds maximum limits (%d)", sector));
    if (sector >= table.size())
      throw EElCompoundFileReadError(Numbered(AMini ? u"Failed to read Mini FAT (%d)" : u"Failed to read FAT (%d)", sector));
    // No chain holds more sectors than its table has entries: a longer one loops.
    if (chain.size() >= table.size()) throw EElCompoundFileStructureError(Numbered(u"Sector chain loops (%d)", AFirst));
    chain.push_back(sector);
    sector = table[sector];
  }
  return chain;
}

void TElCompoundFileStorage::SetFATEntry(uint32_t AIndex, uint32_t AValue) {
  FFAT[AIndex] = AValue;
  FFATSectorChanged[AIndex / (static_cast<uint32_t>(FSectorSize) / 4)] = true;
}

void TElCompoundFileStorage::SetMiniFATEntry(uint32_t AIndex, uint32_t AValue) {
  FMiniFAT[AIndex] = AValue;
  FMiniFATSectorChanged[AIndex / (static_cast<uint32_t>(FSectorSize) / 4)] = true;
}

void TElCompoundFileStorage::WriteDIFATSector(size_t AIndex) {
  const size_t per_sector = static_cast<size_t>(FSectorSize) / 4;
  std::vector<uint8_t> sector(static_cast<size_t>(FSectorSize), 0xFF);
  for (size_t k = 0; k + 1 < per_sector; ++k) {
    const size_t fat = 109 + AIndex * (per_sector - 1) + k;
    if (fat < FFATSectors.size()) Put32(sector.data() + 4 * k, FFATSectors[fat]);
  }
  Put32(sector.data() + FSectorSize - 4, AIndex + 1 < FDIFATSectors.size() ? FDIFATSectors[AIndex + 1] : ENDOFCHAIN);
  if (!WriteAt(SectorOffset(FDIFATSectors[AIndex]), sector.data(), FSectorSize))
    throw EElCompoundFileWriteError(Numbered(u"Failed to write DIFAT sector (%d)", FDIFATSectors[AIndex]));
}

void TElCompoundFileStorage::AddFATSector() {
  CheckWritable();
  const size_t per_sector = static_cast<size_t>(FSectorSize) / 4;
  const size_t slots = 109 + FDIFATSectors.size() * (per_sector - 1);
  uint32_t difat = FREESECT;
  if (FFATSectors.size() >= slots) {
    difat = static_cast<uint32_t>(FSectorsInFile++);
    FDIFATSectors.push_back(difat);
    FHeaderChanged = true;
    if (FDIFATSectors.size() > 1) WriteDIFATSector(FDIFATSectors.size() - 2);
  }
  const auto sector = static_cast<uint32_t>(FSectorsInFile++);
  if (FSectorsInFile > (FFATSectors.size() + 1) * per_sector || sector > kMaxRegularSector)
    throw EElCompoundFileWriteError(Numbered(u"Failed to write FAT sector (%d)", sector));
  FFATSectors.push_back(sector);
  FFAT.resize(FFATSectors.size() * per_sector, FREESECT);
  FFATSectorChanged.push_back(true);
  FHeaderChanged = true;
  SetFATEntry(sector, FATSECT);
  if (difat != FREESECT) SetFATEntry(difat, DIFSECT);
  if (!FDIFATSectors.empty()) WriteDIFATSector(FDIFATSectors.size() - 1);
  const std::vector<uint8_t> empty(static_cast<size_t>(FSectorSize), 0xFF);
  if (!WriteAt(SectorOffset(sector), empty.data(), FSectorSize))
    throw EElCompoundFileWriteError(Numbered(u"Failed to write FAT sector (%d)", sector));
}

void TElCompoundFileStorage::AllocateSectors(std::vector<uint32_t>& AChain, size_t ACount) {
  CheckWritable();
  uint32_t previous = AChain.empty() ? ENDOFCHAIN : AChain.back();
  for (size_t taken = 0; taken < ACount;) {
    if (FFirstFreeSector >= FFAT.size()) {
      AddFATSector();
      continue;
    }
    const uint32_t sector = FFirstFreeSector;
    if (FFAT[sector] == FREESECT) {
      SetFATEntry(sector, ENDOFCHAIN);
      if (previous != ENDOFCHAIN) SetFATEntry(previous, sector);
      AChain.push_back(sector);
      FSectorsInFile = std::max<uint64_t>(FSectorsInFile, uint64_t{sector} + 1);
      previous = sector;
      ++taken;
    }
    if (taken < ACount) ++FFirstFreeSector;
  }
  if (ACount == 0) return;
  // The file covers the sectors taken; the last one is cleared.
  const std::vector<uint8_t> zeros(static_cast<size_t>(FSectorSize), 0);
  if (!WriteAt(SectorOffset(AChain.back()), zeros.data(), FSectorSize))
    throw EElCompoundFileWriteError(Numbered(u"Failed to write sector (%d)", AChain.back()));
}

void TElCompoundFileStorage::FreeSectors(std::vector<uint32_t>& AChain, size_t ACount) {
  CheckWritable();
  ACount = std::min(ACount, AChain.size());
  for (size_t i = AChain.size() - ACount; i < AChain.size(); ++i) {
    SetFATEntry(AChain[i], FREESECT);
    FFirstFreeSector = std::min(FFirstFreeSector, AChain[i]);
  }
  AChain.resize(AChain.size() - ACount);
  if (!AChain.empty()) SetFATEntry(AChain.back(), ENDOFCHAIN);
}

void TElCompoundFileStorage::AllocateMiniSectors(std::vector<uint32_t>& AChain, size_t ACount) {
  CheckWritable();
  const size_t per_sector = static_cast<size_t>(FSectorSize) / 4;
  uint32_t previous = AChain.empty() ? ENDOFCHAIN : AChain.back();
  for (size_t taken = 0; taken < ACount;) {
    if (FFirstFreeMiniSector >= FMiniFAT.size()) {
      FMiniFATStream->SetSize(FMiniFATStream->GetSize() + FSectorSize);
      FMiniFAT.resize(FMiniFAT.size() + per_sector, FREESECT);
      FMiniFATSectorChanged.push_back(true);
      continue;
    }
    const uint32_t mini = FFirstFreeMiniSector;
    if (FMiniFAT[mini] == FREESECT) {
      SetMiniFATEntry(mini, ENDOFCHAIN);
      if (previous != ENDOFCHAIN) SetMiniFATEntry(previous, mini);
      AChain.push_back(mini);
      previous = mini;
      ++taken;
    }
    if (taken < ACount) ++FFirstFreeMiniSector;
  }
}

void TElCompoundFileStorage::FreeMiniSectors(std::vector<uint32_t>& AChain, size_t ACount) {
  CheckWritable();
  ACount = std::min(ACount, AChain.size());
  for (size_t i = AChain.size() - ACount; i < AChain.size(); ++i) {
    SetMiniFATEntry(AChain[i], FREESECT);
    FFirstFreeMiniSector = std::min(FFirstFreeMiniSector, AChain[i]);
  }
  AChain.resize(AChain.size() - ACount);
  if (!AChain.empty()) SetMiniFATEntry(AChain.back(), ENDOFCHAIN);
}

void TElCompoundFileStorage::WriteTables() {
  const size_t per_sector = static_cast<size_t>(FSectorSize) / 4;
  std::vector<uint8_t> sector(static_cast<size_t>(FSectorSize));
  for (size_t i = 0; i < FMiniFATSectorChanged.size(); ++i) {
    if (!FMiniFATSectorChanged[i]) continue;
    for (size_t k = 0; k < per_sector; ++k) Put32(sector.data() + 4 * k, FMiniFAT[i * per_sector + k]);
    FMiniFATStream->Seek(static_cast<int64_t>(i) * FSectorSize, TSeekOrigin::soBeginning);
    if (FMiniFATStream->Write(sector.data(), FSectorSize) != FSectorSize)
      throw EElCompoundFileWriteError(Numbered(u"Failed to write Mini FAT sector (%d)", i));
    FMiniFATSectorChanged[i] = false;
  }
  for (size_t i = 0; i < FFATSectors.size(); ++i) {
    if (!FFATSectorChanged[i]) continue;
    for (size_t k = 0; k < per_sector; ++k) Put32(sector.data() + 4 * k, FFAT[i * per_sector + k]);
    if (!WriteAt(SectorOffset(FFATSectors[i]), sector.data(), FSectorSize))
      throw EElCompoundFileWriteError(Numbered(u"Failed to write FAT sector (%d)", FFATSectors[i]));
    FFATSectorChanged[i] = false;
  }
}

// Opening a stream's data

void TElCompoundFileStorage::OpenStreamData(TElCompoundFileVirtualStream& AStream,
                                            const TSBCompoundFileDirectoryEntry& ARecord) {
  const uint64_t size = ARecord.StreamSize;
  if (size < FMiniSectorCutoffSize) {
    AStream.FIsMiniStream = true;
    AStream.FSectors = ARecord.StartingSector == ENDOFCHAIN && size == 0 ? std::vector<uint32_t>{}
                                                                         : FollowChain(ARecord.StartingSector, true);
    const size_t needed = static_cast<size_t>(CeilDiv(static_cast<int64_t>(size), FMiniSectorSize));
    if (AStream.FSectors.size() < needed) throw EElCompoundFileStructureError(u"Invalid stream size");
    AStream.FData.assign(FMiniSectorCutoffSize, '\0');
    const auto& mini = AStream.FSectors;
    for (size_t i = 0; i < needed;) {
      size_t run = 1;
      while (i + run < needed && mini[i + run] == mini[i] + run) ++run;
      const int64_t length = static_cast<int64_t>(std::min<uint64_t>(run * static_cast<uint64_t>(FMiniSectorSize),
                                                                     size - i * static_cast<uint64_t>(FMiniSectorSize)));
      FMiniStream->Seek(int64_t{mini[i]} * FMiniSectorSize, TSeekOrigin::soBeginning);
      if (FMiniStream->GetPosition() != int64_t{mini[i]} * FMiniSectorSize ||
          FMiniStream->Read(AStream.FData.data() + i * static_cast<size_t>(FMiniSectorSize), length) != length)
        throw EElCompoundFileReadError(u"Failed to read data from mini stream");
      i += run;
    }
  } else {
    AStream.FSectors = FollowChain(ARecord.StartingSector, false);
    if (size > AStream.FSectors.size() * static_cast<uint64_t>(FSectorSize))
      throw EElCompoundFileStructureError(u"Stream size mismatch");
  }
  AStream.FSize = static_cast<int64_t>(size);
}

}  // namespace vl
