/*
 * Holds the building blocks of a compound file in memory: the header, the sector tables, a
 * one-sector write-back buffer and the directory entries. The header is validated first, because
 * its sector size drives every position computed afterwards. The FAT is then gathered through the
 * DIFAT, and the mini FAT by following its chain in the FAT. While a table loads, a cycle detector
 * notes the entries with impossible links; the table keeps that set and refuses such an entry only
 * when GetNextSector follows it, so damage in an unused chain does not stop the loading.
 */
#include "Ole2Structures.h"

#include <algorithm>
#include <cstring>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint32_t Load32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

// Counts the sectors after the header's own, a partial last one included. A 1300-byte file with
// 512-byte sectors has 788 bytes left, which makes 2. The table loaders use this as the upper
// limit for counts claimed by the header.
int64_t SectorsInFile(TStream& stream, const TOle2Header& header) {
  int64_t bytes = stream.GetSize() - header.StartPos() - header.FSectorSize();
  return bytes <= 0 ? 0 : (bytes + header.FSectorSize() - 1) / header.FSectorSize();
}

void Store32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

TOle2Header::TOle2Header(TStream& stream, bool allow_not_ole2) : data_(kHeaderBytes), start_(stream.GetPosition()) {
  // A stream too short for a header is treated like one with the wrong signature, and nothing is
  // read from it.
  not_ole2_ = stream.GetSize() - start_ < kHeaderBytes;
  if (!not_ole2_) {
    stream.ReadBuffer(data_.data(), kHeaderBytes);
    not_ole2_ = !CompareArray(data_.data(), kSignature, sizeof kSignature);
  }
  if (not_ole2_) {
    // Leaves the sector size and cutoff unset from the file, so only the not-OLE2 state of such a
    // header is meaningful.
    if (allow_not_ole2) return;
    throw EDudiDurException(XlsMessages::GetString(XlsErr::xeNotXls5));
  }
  int32_t shift = FuSectorShift();
  // Sectors are 512 or 4096 bytes, and a mini sector must be smaller than a sector. Sizes and
  // entry counts are later computed by shifting with these values, so they are checked before any
  // use.
  if ((shift != 9 && shift != 12) || uMiniSectorShift() < 1 || uMiniSectorShift() >= shift) Ole2FileInvalid();
  sector_size_ = 1 << shift;
  cutoff_ = Get32(56);
}

int64_t TOle2Header::SectToStPos(int64_t sector, int64_t start) const {
  int64_t offset = 0;
  int64_t result = 0;
  // The header fills the first sector's place, hence the plus one: with 512-byte sectors and start
  // 0, sector 0 lies at 512 and sector 3 at 2048. A position beyond 64 bits throws instead of
  // wrapping.
  if (__builtin_mul_overflow(sector + 1, static_cast<int64_t>(sector_size_), &offset) ||
      __builtin_add_overflow(start, offset, &result))
    throw EIntOverflow(u"Integer overflow");
  return result;
}

bool TOle2Header::CompareArray(const uint8_t* a, const uint8_t* b, size_t n) { return std::memcmp(a, b, n) == 0; }

int32_t TOle2Header::Get16(size_t offset) const { return data_[offset] | data_[offset + 1] << 8; }

int32_t TOle2Header::Get32(size_t offset) const { return static_cast<int32_t>(Load32(&data_[offset])); }

void TOle2Header::Set32(size_t offset, int32_t value) { Store32(&data_[offset], static_cast<uint32_t>(value)); }

// Marks the first sectors of the directory, DIFAT and mini FAT chains as already reached, so a
// table entry linking to one of them is poisoned. Without a header nothing is marked.
TOleCycleDetector::TOleCycleDetector(int64_t capacity, const TOle2Header* header)
    : bits_(static_cast<size_t>(capacity)), poisoned_(std::make_unique<TPoisonedSet>()) {
  if (header == nullptr) return;
  Mark(header->sectDirStart());
  if (header->sectDifStart() > 0) Mark(header->sectDifStart());
  if (header->sectMiniFatStart() > 0) Mark(header->sectMiniFatStart());
}

void TOleCycleDetector::Mark(int64_t sector) {
  if (sector >= 0 && sector < static_cast<int64_t>(bits_.size())) bits_[static_cast<size_t>(sector)] = true;
}

// A sector may be the target of one link only. If entry 5 links to 7, sector 7 is marked; when
// entry 9 links to 7 as well, 9 is poisoned. Links to itself or beyond the capacity are poisoned
// too. Negative values are end and free markers, not links. The entry holding the link is
// recorded, as that is what GetNextSector looks up.
void TOleCycleDetector::Check(int64_t next, int64_t position) {
  if (next < 0) return;
  if (next == position) poisoned_->insert(position);
  if (next < static_cast<int64_t>(bits_.size()) && !bits_[static_cast<size_t>(next)])
    bits_[static_cast<size_t>(next)] = true;
  else
    poisoned_->insert(position);
}

// Hands the set over, so it must be the last call on a detector that found something: Check would
// have no set to insert into. A null result means no bad entry.
std::unique_ptr<TPoisonedSet> TOleCycleDetector::GetPoisoned() {
  if (poisoned_->empty()) return nullptr;
  return std::move(poisoned_);
}

// Chain markers are negative as signed numbers, so walking past the end of a chain fails here too.
int32_t TOle2Table::Entry(int64_t sector) const {
  if (sector < 0 || sector >= Count()) Ole2FileInvalid();
  return static_cast<int32_t>(entries_[static_cast<size_t>(sector)]);
}

int32_t TOle2Table::GetNextSector(int64_t sector) const {
  if (poisoned_ && poisoned_->count(sector) != 0) Ole2FileInvalid();
  return Entry(sector);
}

std::unique_ptr<TOle2FAT> TOle2FAT::CreateNew(const TOle2Header& header, TStream* stream) {
  std::unique_ptr<TOle2FAT> fat(new TOle2FAT(header));
  if (stream == nullptr) return fat;
  int64_t sectors = SectorsInFile(*stream, header);
  // The last four bytes of a DIFAT sector link to the next one, which leaves 127 FAT sector
  // numbers in 512 bytes. A FAT of 300 sectors therefore allows at most 3 DIFAT sectors.
  int64_t per_sector = header.FSectorSize() / 4 - 1;
  // Checked before the counts size the detector and the table, so a false count can't cause an
  // allocation out of proportion to the file.
  if (header.csectFat() < 0 || header.csectFat() > sectors || header.csectDif() < 0 ||
      header.csectDif() > (static_cast<int64_t>(header.csectFat()) + per_sector - 1) / per_sector)
    Ole2FileInvalid();
  int64_t n = static_cast<int64_t>(header.csectFat()) << fat->uFATEntryShift();
  TOleCycleDetector detector(n + 125, &header);
  fat->entries_.reserve(static_cast<size_t>(n + 125));

  uint8_t dif[TOle2Header::kHeaderDifBytes];
  stream->SetPosition(header.StartPos() + TOle2Header::kHeaderBytes);
  stream->ReadBuffer(dif, sizeof dif);
  fat->LoadDifBlock(*stream, dif, sizeof dif, detector);

  TBytes sector(static_cast<size_t>(header.FSectorSize()));
  int32_t current = header.sectDifStart();
  for (int32_t i = 0; i < header.csectDif(); ++i) {
    // The chain must be at least as long as the header claims; an early end is an invalid file.
    if (current == ENDOFCHAIN) Ole2FileInvalid();
    ReadSector(*stream, header, current, sector.data());
    fat->LoadDifBlock(*stream, sector.data(), sector.size() - 4, detector);
    current = static_cast<int32_t>(Load32(&sector[sector.size() - 4]));
  }
  // Taken only after all blocks are loaded, since links are checked across the whole table.
  fat->poisoned_ = detector.GetPoisoned();
  return fat;
}

// Appends FAT sectors in DIFAT order, so the index of an entry is the number of the sector it
// describes.
void TOle2FAT::LoadDifBlock(TStream& stream, const uint8_t* block, size_t bytes, TOleCycleDetector& detector) {
  size_t per_fat_sector = size_t{1} << uFATEntryShift();
  TBytes sector(static_cast<size_t>(header_.FSectorSize()));
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    auto fat_sector = static_cast<int32_t>(Load32(block + i));
    if (fat_sector == ENDOFCHAIN) return;
    if (fat_sector == FREESECT) {
      // An unused slot still takes up its range, or all later entries would shift. With 128
      // entries per FAT sector, a free slot 2 fills entries 256 to 383 and slot 3 begins at 384.
      entries_.insert(entries_.end(), per_fat_sector, static_cast<uint32_t>(FREESECT));
      continue;
    }
    ReadSector(stream, header_, fat_sector, sector.data());
    for (size_t k = 0; k < per_fat_sector; ++k) {
      uint32_t next = Load32(&sector[k * 4]);
      // Count() is the index this entry is about to get, so the check has to come before the push.
      detector.Check(static_cast<int32_t>(next), Count());
      entries_.push_back(next);
    }
  }
}

// Remembers the last result, so reading a stream forward does not restart its chain: after 10
// steps, asking for 12 from the same start walks only 2. A smaller step count or another start
// walks from the beginning.
int32_t TOle2FAT::FindSector(int64_t steps, int64_t start) {
  int64_t sector = start;
  int64_t to_go = steps;
  if (start == cached_start_ && steps >= cached_steps_) {
    sector = cached_sector_;
    to_go = steps - cached_steps_;
  }
  for (; to_go > 0; --to_go) sector = Entry(sector);
  cached_start_ = start;
  cached_steps_ = steps;
  cached_sector_ = sector;
  return static_cast<int32_t>(sector);
}

std::unique_ptr<TOle2MiniFAT> TOle2MiniFAT::CreateNew(const TOle2Header& header, TStream* stream,
                                                       const TOle2FAT& fat) {
  std::unique_ptr<TOle2MiniFAT> mini(new TOle2MiniFAT());
  if (stream == nullptr) return mini;
  if (header.csectMiniFat() < 0 || header.csectMiniFat() > SectorsInFile(*stream, header)) Ole2FileInvalid();
  int64_t capacity = (static_cast<int64_t>(header.csectMiniFat()) << (header.FuSectorShift() - 2)) + 16;
  // No header is passed because these entries number mini sectors, while the header's start values
  // number file sectors.
  TOleCycleDetector detector(capacity, nullptr);
  mini->entries_.reserve(static_cast<size_t>(capacity));
  TBytes sector(static_cast<size_t>(header.FSectorSize()));
  int32_t current = header.sectMiniFatStart();
  for (int32_t i = 0; i < header.csectMiniFat(); ++i) {
    if (current == ENDOFCHAIN) throw EDudiDurException(XlsMessages::GetString(XlsErr::xeExcelInvalid));
    ReadSector(*stream, header, current, sector.data());
    for (size_t k = 0; k + 4 <= sector.size(); k += 4) {
      uint32_t next = Load32(&sector[k]);
      detector.Check(static_cast<int32_t>(next), mini->Count());
      mini->entries_.push_back(next);
    }
    // The mini FAT's own sectors are chained in the FAT, and GetNextSector refuses a poisoned link
    // there.
    current = fat.GetNextSector(current);
  }
  mini->poisoned_ = detector.GetPoisoned();
  return mini;
}

int32_t TOle2MiniFAT::FindSector(int64_t steps, int64_t start) const {
  int64_t sector = start;
  for (; steps > 0; --steps) sector = Entry(sector);
  return static_cast<int32_t>(sector);
}

void Ole2FileInvalid() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

// The target must have room for a full sector. A last sector cut short by the end of the file is
// filled up with zeros: with 200 of 512 bytes present, 312 are zeroed. A sector starting at or
// after the end is invalid.
void ReadSector(TStream& stream, const TOle2Header& header, int64_t sector, uint8_t* target) {
  if (sector < 0) Ole2FileInvalid();
  int64_t position = header.SectToStPos(sector);
  if (position >= stream.GetSize()) Ole2FileInvalid();
  stream.SetPosition(position);
  int64_t read = stream.Read(target, header.FSectorSize());
  std::memset(target + read, 0, static_cast<size_t>(header.FSectorSize() - read));
}

TSectorBuffer::TSectorBuffer(const TOle2Header& header, TStream& stream)
    : data_(static_cast<size_t>(header.FSectorSize())), header_(header), stream_(stream) {}

// Pending changes are written out before the buffer can be replaced, even when the same sector is
// asked for again.
void TSectorBuffer::Load(int64_t sector) {
  Save();
  if (sector == sector_) return;
  // While reading, the buffer belongs to no sector. If the read throws, a later Load of the old
  // sector reads it again instead of trusting half-replaced data.
  sector_ = -1;
  ReadSector(stream_, header_, sector, data_.data());
  sector_ = sector;
}

void TSectorBuffer::Save() {
  if (!dirty_) return;
  stream_.SetPosition(header_.SectToStPos(sector_));
  stream_.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
  dirty_ = false;
}

int64_t TSectorBuffer::Read(uint8_t* target, int64_t limit, int64_t remaining, int64_t offset_in_sector) const {
  // The limit is an end offset within the sector, not a length. With limit 512, offset 500 and 40
  // bytes remaining, 12 are delivered, and the caller must load the next sector for the rest.
  int64_t count = std::min(limit - offset_in_sector, remaining);
  if (target != nullptr) std::memcpy(target, data_.data() + offset_in_sector, static_cast<size_t>(count));
  return count;
}

void TSectorBuffer::Modify(const uint8_t* bytes, int64_t count, int64_t offset) {
  // A range that does not fit the sector is ignored without an error, so callers must split their
  // data at sector borders.
  if (offset < 0 || offset + count > static_cast<int64_t>(data_.size())) return;
  std::memcpy(data_.data() + offset, bytes, static_cast<size_t>(count));
  dirty_ = true;
}

TOle2Directory::TOle2Directory(const uint8_t* bytes)
    : data_(bytes, bytes + kEntrySize), size_(GetSize(bytes, 0)) {}

// The stored length is in bytes and includes the two-byte terminator: 10 means 8 bytes, or four
// characters. Values outside 2 to 64 give an empty name.
int32_t TOle2Directory::GetNameSize(const uint8_t* bytes, size_t offset) {
  int32_t n = bytes[offset + 64];
  return n < 2 || n > 64 ? 0 : n - 2;
}

UnicodeString TOle2Directory::GetName(const uint8_t* bytes, size_t offset) {
  int32_t size = GetNameSize(bytes, offset);
  UnicodeString name;
  for (int32_t i = 0; i + 1 < size; i += 2)
    name.push_back(static_cast<char16_t>(bytes[offset + i] | bytes[offset + i + 1] << 8));
  return name;
}

int32_t TOle2Directory::Get32(const uint8_t* bytes, size_t offset) { return static_cast<int32_t>(Load32(bytes + offset)); }

void TOle2Directory::Set32(uint8_t* bytes, size_t offset, int32_t value) { Store32(bytes + offset, static_cast<uint32_t>(value)); }

// The three links are set to NOSTREAM rather than zero, because 0 is a valid SID. They occupy the
// bytes between the two cleared ranges.
void TOle2Directory::Clear(uint8_t* bytes, size_t offset) {
  std::memset(bytes + offset, 0, 68);
  SetLeftSid(bytes, offset, NOSTREAM);
  SetRightSid(bytes, offset, NOSTREAM);
  SetChildSid(bytes, offset, NOSTREAM);
  std::memset(bytes + offset + 80, 0, kEntrySize - 80);
}

void TOle2Directory::Save(TStream& stream) {
  // The size is held apart from the raw bytes, so it must be put back into them before they are
  // written.
  SetSize(data_.data(), 0, static_cast<uint32_t>(size_));
  stream.WriteBuffer(data_.data(), kEntrySize);
}

}  // namespace vl::xls
