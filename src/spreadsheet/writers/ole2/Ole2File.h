#pragma once
// A compound file opened for reading: its streams found by name or path, read front to back, and
// patched in place.
#include <cstdint>
#include <memory>
#include <vector>

#include "BufferedStreams.h"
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

class TOle2File {
 public:
  // Opens the compound file at the stream's position; the stream must outlive the object. With
  // allow_not_ole2 a stream without one gives NotOle2 and is put back where it was.
  explicit TOle2File(TStream& stream, bool allow_not_ole2 = false);
  TOle2File(const TOle2File&) = delete;
  TOle2File& operator=(const TOle2File&) = delete;

  bool NotOle2() const { return not_ole2_; }

  std::unique_ptr<TOle2Directory> FindRoot();
  TDirEntryList ListDirs(bool with_copies);
  std::unique_ptr<TOle2Directory> FindDir(const UnicodeString& name);
  std::unique_ptr<TOle2Directory> FindDirWithPath(const UnicodeString& path);
  // The entry found lives in the list, which is built with copies.
  const TOneDirEntry* FindDirWithPath(const UnicodeString& path, TDirEntryList& list);
  // U+0000-separated paths from the root, in the tree's pre-order.
  std::vector<UnicodeString> ListStreams();

  // A name starting with U+0000 is a path; any other selects by name. Error 7 when missing, unless allowed.
  bool SelectStream(const UnicodeString& name, bool allow_missing = false);
  int64_t Length() const;
  int64_t Position() const { return position_; }
  void SetPosition(int64_t position);
  // Skips the bytes without a target; error 13 when they run past the end, and nothing is read.
  int64_t Read(uint8_t* target, int64_t count);
  bool NextEof(int64_t count) const { return position_ + count >= Length(); }
  void SeekForward(int64_t target_position);
  void MoveToDir(uint8_t* buffer, int64_t sector);
  // Writes the bytes over the stream at the read position, which stays.
  void OverWrite(const uint8_t* bytes, int64_t count);
  UnicodeString FileName() const;

  static bool SameName(const UnicodeString& a, const UnicodeString& b);

 private:
  void OverWriteInSector(int64_t at, const uint8_t* bytes, int64_t count);
  int64_t ReadSmall(uint8_t* target, int64_t count);
  int64_t ReadLarge(uint8_t* target, int64_t count);
  bool IsSmall() const { return selected_->xulSize() < header_->FulMiniSectorCutoff(); }

  TStream& source_;
  std::unique_ptr<TBufferedReadStream> data_;
  std::unique_ptr<TOle2Header> header_;
  std::unique_ptr<TOle2FAT> fat_;
  std::unique_ptr<TOle2MiniFAT> mini_fat_;
  std::unique_ptr<TSectorBuffer> sector_buffer_;
  std::unique_ptr<TOle2Directory> root_;
  std::unique_ptr<TOle2Directory> selected_;
  int64_t position_ = 0;
  bool not_ole2_ = false;
};

}  // namespace vl::xls
