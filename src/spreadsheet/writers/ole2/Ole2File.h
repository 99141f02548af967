#pragma once
// A compound file opened for reading: its streams found by name or path, read front to back, and
// patched in place. Written as a copy with one stream replaced (PrepareForWrite, the IDataStream writes,
// FinishStream), or one storage taken out as a compound file of its own (GetStorages).
#include <cstdint>
#include <memory>
#include <vector>

#include "BufferedStreams.h"
#include "DataStream.h"
#include "KV_Classes.h"
#include "KV_Strings.h"
#include "Ole2Structures.h"

namespace vl::xls {

struct TOneDirEntry {
  UnicodeString Name;
  int32_t LeftSid = NOSTREAM;
  int32_t RightSid = NOSTREAM;
  int32_t ChildSid = NOSTREAM;
  bool Deleted = false;
  int32_t Color = DE_RED;
  int32_t ObjType = STGTY_INVALID;
  std::unique_ptr<TOle2Directory> Entry;  // only when the list was built with copies
};

// Indexed by SID.
using TDirEntryList = std::vector<TOneDirEntry>;

class TOle2File : public IDataStream {
 public:
  // Opens the compound file at the stream's position; the stream must outlive the object. With
  // allow_not_ole2 a stream without one gives NotOle2 and is put back where it was.
  explicit TOle2File(TStream& stream, bool allow_not_ole2 = false);
  TOle2File(const TOle2File&) = delete;
  TOle2File& operator=(const TOle2File&) = delete;
  // Finishes a file being written; a caller that must know whether that worked calls FinishStream first.
  ~TOle2File() override;

  bool NotOle2() const { return not_ole2_; }

  std::unique_ptr<TOle2Directory> FindRoot();
  TDirEntryList ListDirs(bool with_copies);
  std::unique_ptr<TOle2Directory> FindDir(const UnicodeString& name);
  std::unique_ptr<TOle2Directory> FindDirWithPath(const UnicodeString& path);
  // The entry found lives in the list, which is built with copies.
  const TOneDirEntry* FindDirWithPath(const UnicodeString& path, TDirEntryList& list);
  static const TOneDirEntry* FindInDirectory(const UnicodeString& path, const TDirEntryList& list);
  const TDirEntryList& Directory();
  // U+0000-separated paths from the root, in the tree's pre-order.
  std::vector<UnicodeString> ListStreams();

  // A name starting with U+0000 is a path; any other selects by name. Error 7 when missing, unless allowed.
  bool SelectStream(const UnicodeString& name, bool allow_missing = false);
  int64_t Length() const;
  // While writing: the bytes written so far.
  int64_t Position() const { return writing_ ? selected_->xulSize() : position_; }
  void SetPosition(int64_t position);
  // Skips the bytes without a target; error 13 when they run past the end, and nothing is read.
  int64_t Read(uint8_t* target, int64_t count);
  bool NextEof(int64_t count) const;
  void SeekForward(int64_t target_position);
  void MoveToDir(uint8_t* buffer, int64_t sector);
  // Writes the bytes over the stream at the read position, which stays.
  void OverWrite(const uint8_t* bytes, int64_t count);
  UnicodeString FileName() const override;
  TEncryptionData& Encryption() override { return encryption_; }

  // Copies everything but the named child of the root and the deleted names into the output, which must
  // stay alive until the file is finished; the named stream is then selected, empty, for writing.
  void PrepareForWrite(TStream& output, const UnicodeString& stream_name,
                       const std::vector<UnicodeString>& names_to_delete);
  void WriteHeader(uint16_t id, uint16_t size) override;
  void Write16(uint16_t value) override;
  void Write32(uint32_t value) override;
  void WriteMem(const void* memory, size_t count) override;
  void Write(const uint8_t* bytes, size_t count) override;
  void WriteRaw(const uint8_t* bytes, size_t count) override;
  int64_t Get_Position() const override { return Position(); }
  using IDataStream::Write;
  using IDataStream::WriteRaw;
  // Completes the output once; nothing outside writing mode.
  void FinishStream();

  // Writes a compound file whose root holds the storage's contents; nothing when the path names nothing,
  // EAssertionFailed when it names a stream or the root.
  void GetStorages(const UnicodeString& path, TStream& output);

  static bool SameName(const UnicodeString& a, const UnicodeString& b);
  // The directory order: shorter names first, then code unit by code unit after upper-casing.
  static int Less(const UnicodeString& a, const UnicodeString& b);

 private:
  void OverWriteInSector(int64_t at, const uint8_t* bytes, int64_t count);
  int64_t ReadSmall(uint8_t* target, int64_t count);
  // The file sector holding a mini sector; error 4 beyond the mini stream.
  int32_t MiniStreamSector(int64_t mini);
  int64_t ReadLarge(uint8_t* target, int64_t count);
  bool IsSmall() const { return selected_->xulSize() < header_->FulMiniSectorCutoff(); }
  void CheckReading() const;
  bool CheckWriting() const;
  void Append(const uint8_t* bytes, size_t count);

  TDirEntryList ReadDirs(const std::vector<UnicodeString>& names, bool& deleted_black);
  int32_t GetFirstLevelChild(const UnicodeString& name);
  struct TCopy;
  void CopyDirectory(TCopy& copy, int32_t target, TDirEntryList* list, bool deleted_black);
  void CopyChain(TCopy& copy, int32_t start, int64_t size);
  void CopyMiniFat(TCopy& copy);
  void WriteCopiedSector(TCopy& copy, const uint8_t* bytes);

  struct TExtract;
  void CopyAllSectors(TExtract& extract);
  void CopySectors(TExtract& extract, TOle2Directory& entry);
  void CopyMiniSectors(TExtract& extract, TOle2Directory& entry);
  void SaveMiniSectors(TExtract& extract);
  void SaveMiniFat(TExtract& extract);
  void SaveDirs(TExtract& extract);
  int32_t SaveChildren(TExtract& extract, TStream* out, int64_t& counter);

  TStream& source_;
  std::unique_ptr<TStream> data_;
  std::unique_ptr<TOle2Header> header_;
  std::unique_ptr<TOle2FAT> fat_;
  std::unique_ptr<TOle2MiniFAT> mini_fat_;
  std::unique_ptr<TSectorBuffer> sector_buffer_;
  std::unique_ptr<TOle2Directory> root_;
  std::vector<int32_t> mini_stream_sectors_;  // the root's chain, listed when first needed
  std::unique_ptr<TDirEntryList> directory_;  // with copies, read when first needed
  std::unique_ptr<TOle2Directory> selected_;
  int64_t position_ = 0;
  TEncryptionData encryption_;
  bool writing_ = false;
  bool finished_ = false;
  int64_t entry_position_ = -1;
  bool not_ole2_ = false;
};

// The steps shared by stream replacement and storage extraction. FixHeaderSector sizes the DIFAT and the
// FAT for the FAT's entries, sectors_to_come more and their own sectors.
void FixHeaderSector(const TOle2FAT& fat, TOle2Header& header, int32_t& dif_count, int64_t sectors_to_come,
                     int32_t& fat_count);
void SaveHeader(TStream& stream, const TOle2Header& header);
// The header's DIFAT, then the DIFAT sectors; gives the first FAT sector.
int64_t SaveDif(TStream& stream, const TOle2Header& header, const TOle2FAT& fat, int32_t fat_count,
                int32_t dif_count, int64_t sectors_to_come);
void SaveFAT(TStream& stream, const TOle2Header& header, const TOle2FAT& fat, int64_t first_fat_sector,
             int32_t fat_count, int32_t dif_count, int64_t sectors_to_come);
// Appends one chain of n sectors.
void AddFatSectors(TOle2FAT& fat, int64_t n);

}  // namespace vl::xls
