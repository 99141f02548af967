#pragma once
// The on-disk pieces of a compound file as the reader holds them: header, allocation tables, the
// detector of links that point where no link may, one sector of buffer and a directory entry.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

inline constexpr int32_t FREESECT = -1;
inline constexpr int32_t ENDOFCHAIN = -2;
inline constexpr int32_t FATSECT = -3;
inline constexpr int32_t DIFSECT = -4;
inline constexpr int32_t NOSTREAM = -1;

enum STGTY : int32_t { STGTY_INVALID = 0, STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_ROOT = 5 };
enum DECOLOR : int32_t { DE_RED = 0, DE_BLACK = 1 };

using TPoisonedSet = std::unordered_set<int64_t>;

class TOle2Header {
 public:
  static constexpr int32_t kHeaderBytes = 76;
  static constexpr int32_t kHeaderDifBytes = 436;

  // Reads the 76 header bytes at the stream's position; NotOle2 when they are not there or lack the
  // signature (message 7 unless allowed). Refuses sector layouts no compound file has (error 4).
  TOle2Header(TStream& stream, bool allow_not_ole2);

  bool NotOle2() const { return not_ole2_; }
  int64_t StartPos() const { return start_; }
  void SetStartPos(int64_t start) { start_ = start; }
  int32_t FuSectorShift() const { return Get16(30); }
  int32_t FSectorSize() const { return sector_size_; }
  int32_t uMiniSectorShift() const { return Get16(32); }
  int32_t MiniSectorSize() const { return 1 << uMiniSectorShift(); }
  int32_t csectFat() const { return Get32(44); }
  int32_t sectDirStart() const { return Get32(48); }
  int32_t FulMiniSectorCutoff() const { return cutoff_; }
  int32_t sectMiniFatStart() const { return Get32(60); }
  int32_t csectMiniFat() const { return Get32(64); }
  int32_t sectDifStart() const { return Get32(68); }
  int32_t csectDif() const { return Get32(72); }
  void SetcsectDir(int32_t value) { Set32(40, value); }
  void SetcsectFat(int32_t value) { Set32(44, value); }
  void SetsectDirStart(int32_t value) { Set32(48, value); }
  void SetsectMiniFatStart(int32_t value) { Set32(60, value); }
  void SetcsectMiniFat(int32_t value) { Set32(64, value); }
  void SetsectDifStart(int32_t value) { Set32(68, value); }
  void SetcsectDif(int32_t value) { Set32(72, value); }
  // The 76 header bytes at the stream's position.
  void Save(TStream& stream) const { stream.WriteBuffer(data_.data(), kHeaderBytes); }
  // The first byte of a sector; the header takes the first sector's room (512 or 4096 bytes).
  int64_t SectToStPos(int64_t sector) const { return SectToStPos(sector, start_); }
  int64_t SectToStPos(int64_t sector, int64_t start) const;
  static bool CompareArray(const uint8_t* a, const uint8_t* b, size_t n);

 private:
  int32_t Get16(size_t offset) const;
  int32_t Get32(size_t offset) const;
  void Set32(size_t offset, int32_t value);

  bool not_ole2_ = false;
  TBytes data_;
  int64_t start_ = 0;
  int32_t sector_size_ = 0;
  int32_t cutoff_ = 0;
};

// One bit per sector a table entry may point at; an entry pointing at itself, past the capacity, at a
// sector already pointed at or at a chain start of the header is poisoned.
class TOleCycleDetector {
 public:
  TOleCycleDetector(int64_t capacity, const TOle2Header* header);
  void Check(int64_t next, int64_t position);
  std::unique_ptr<TPoisonedSet> GetPoisoned();

 private:
  void Mark(int64_t sector);

  std::vector<bool> bits_;
  std::unique_ptr<TPoisonedSet> poisoned_;
};

class TOle2Table {
 public:
  int64_t Count() const { return static_cast<int64_t>(entries_.size()); }
  // The entry as a sector number; error 4 when it is poisoned or outside the table.
  int32_t GetNextSector(int64_t sector) const;
  int32_t Entry(int64_t sector) const;
  void Add(int32_t next) { entries_.push_back(static_cast<uint32_t>(next)); }
  void SetEntry(int64_t sector, int32_t next) { entries_[static_cast<size_t>(sector)] = static_cast<uint32_t>(next); }
  const std::vector<uint32_t>& Entries() const { return entries_; }

 protected:
  std::vector<uint32_t> entries_;
  std::unique_ptr<TPoisonedSet> poisoned_;
};

class TOle2FAT : public TOle2Table {
 public:
  // Without a stream the table is empty.
  static std::unique_ptr<TOle2FAT> CreateNew(const TOle2Header& header, TStream* stream);
  int32_t uFATEntryShift() const { return header_.FuSectorShift() - 2; }
  // The sector reached after steps links from start; front-to-back walks continue from the last answer.
  int32_t FindSector(int64_t steps, int64_t start);

 private:
  explicit TOle2FAT(const TOle2Header& header) : header_(header) {}
  void LoadDifBlock(TStream& stream, const uint8_t* block, size_t bytes, TOleCycleDetector& detector);

  const TOle2Header& header_;
  int64_t cached_steps_ = -1;
  int64_t cached_start_ = -1;
  int64_t cached_sector_ = 0;
};

class TOle2MiniFAT : public TOle2Table {
 public:
  static std::unique_ptr<TOle2MiniFAT> CreateNew(const TOle2Header& header, TStream* stream, const TOle2FAT& fat);
  int32_t FindSector(int64_t steps, int64_t start) const;
};

// The last sector read or patched, one sector of the file's own size.
class TSectorBuffer {
 public:
  TSectorBuffer(const TOle2Header& header, TStream& stream);
  void Load(int64_t sector);
  void Save();
  // Copies min(limit - offset_in_sector, remaining) bytes to the target, when there is one.
  int64_t Read(uint8_t* target, int64_t limit, int64_t remaining, int64_t offset_in_sector) const;
  // Nothing happens when the bytes would run past the sector's end.
  void Modify(const uint8_t* bytes, int64_t count, int64_t offset);

 private:
  TBytes data_;
  bool dirty_ = false;
  int64_t sector_ = -1;
  const TOle2Header& header_;
  TStream& stream_;
};

// Error 4: the compound file is damaged.
[[noreturn]] void Ole2FileInvalid();

// A SID met twice on one walk of the tree means the links form a cycle.
class TVisited {
 public:
  explicit TVisited(size_t count) : seen_(count) {}
  // False for a link to nothing; error 4 for a SID seen before.
  bool Enter(int32_t sid) {
    if (sid < 0 || static_cast<size_t>(sid) >= seen_.size()) return false;
    if (seen_[static_cast<size_t>(sid)]) Ole2FileInvalid();
    seen_[static_cast<size_t>(sid)] = true;
    return true;
  }

 private:
  std::vector<bool> seen_;
};

void Store32(uint8_t* bytes, uint32_t value);
// The sectors the file can hold after its header; counts and chains longer than that cannot be true.
int64_t SectorsInFile(TStream& stream, const TOle2Header& header);


// Reads one whole sector of the compound file; error 4 for a sector outside the file. A last sector cut
// short by the file's end is filled with zeros.
void ReadSector(TStream& stream, const TOle2Header& header, int64_t sector, uint8_t* target);

class TOle2Directory {
 public:
  static constexpr int32_t kEntrySize = 128;

  explicit TOle2Directory(const uint8_t* bytes);

  static UnicodeString GetName(const uint8_t* bytes, size_t offset);
  static int32_t GetNameSize(const uint8_t* bytes, size_t offset);
  static int32_t GetType(const uint8_t* bytes, size_t offset) { return bytes[offset + 66]; }
  static int32_t GetColor(const uint8_t* bytes, size_t offset) { return bytes[offset + 67]; }
  static int32_t GetLeftSid(const uint8_t* bytes, size_t offset) { return Get32(bytes, offset + 68); }
  static int32_t GetRightSid(const uint8_t* bytes, size_t offset) { return Get32(bytes, offset + 72); }
  static int32_t GetChildSid(const uint8_t* bytes, size_t offset) { return Get32(bytes, offset + 76); }
  static int32_t GetSectStart(const uint8_t* bytes, size_t offset) { return Get32(bytes, offset + 116); }
  static uint32_t GetSize(const uint8_t* bytes, size_t offset) { return static_cast<uint32_t>(Get32(bytes, offset + 120)); }
  static void SetColor(uint8_t* bytes, size_t offset, int32_t color) { bytes[offset + 67] = static_cast<uint8_t>(color); }
  static void SetLeftSid(uint8_t* bytes, size_t offset, int32_t sid) { Set32(bytes, offset + 68, sid); }
  static void SetRightSid(uint8_t* bytes, size_t offset, int32_t sid) { Set32(bytes, offset + 72, sid); }
  static void SetChildSid(uint8_t* bytes, size_t offset, int32_t sid) { Set32(bytes, offset + 76, sid); }
  static void SetSectStart(uint8_t* bytes, size_t offset, int32_t sector) { Set32(bytes, offset + 116, sector); }
  static void SetSize(uint8_t* bytes, size_t offset, uint32_t size) { Set32(bytes, offset + 120, static_cast<int32_t>(size)); }
  // The unused form: no name, no type, no links, zeros after the links.
  static void Clear(uint8_t* bytes, size_t offset);

  UnicodeString Name() const { return GetName(data_.data(), 0); }
  int32_t ObjType() const { return GetType(data_.data(), 0); }
  int32_t LeftSid() const { return GetLeftSid(data_.data(), 0); }
  int32_t RightSid() const { return GetRightSid(data_.data(), 0); }
  int32_t ChildSid() const { return GetChildSid(data_.data(), 0); }
  int32_t SectStart() const { return GetSectStart(data_.data(), 0); }
  int64_t xulSize() const { return size_; }
  const TBytes& Bytes() const { return data_; }
  void SetColor(int32_t color) { SetColor(data_.data(), 0, color); }
  void SetLeftSid(int32_t sid) { SetLeftSid(data_.data(), 0, sid); }
  void SetRightSid(int32_t sid) { SetRightSid(data_.data(), 0, sid); }
  void SetChildSid(int32_t sid) { SetChildSid(data_.data(), 0, sid); }
  void SetSectStart(int32_t sector) { SetSectStart(data_.data(), 0, sector); }
  void SetxulSize(int64_t size) { size_ = size; }
  // Stores the size's low 32 bits, then writes the 128 bytes at the stream's position.
  void Save(TStream& stream);

 private:
  static int32_t Get32(const uint8_t* bytes, size_t offset);
  static void Set32(uint8_t* bytes, size_t offset, int32_t value);

  TBytes data_;
  int64_t size_;
};

}  // namespace vl::xls
