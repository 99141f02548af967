// Stream replacement: the source copied sector by sector with one stream of the root emptied, that
// stream written through IDataStream, then the DIFAT and FAT behind it.
#include <algorithm>
#include <cstring>
#include <optional>

#include "KV_SysExceptions.h"
#include "Ole2File.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Above this a stream would have to be padded to absurd sizes; compound files use 4096.
constexpr int32_t kMaxMiniSectorCutoff = 65536;

char16_t UpperInvariant(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

bool FindString(const UnicodeString& name, const std::vector<UnicodeString>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool InList(const TDirEntryList& list, int32_t sid) { return sid >= 0 && static_cast<size_t>(sid) < list.size(); }

// The named entry and everything below it; its own siblings stay. The root is below nothing.
void MarkDeleted(TDirEntryList& list, int32_t sid) {
  std::vector<bool> seen(list.size());
  std::vector<std::pair<int32_t, int>> pending{{sid, 0}};
  while (!pending.empty()) {
    auto [current, depth] = pending.back();
    pending.pop_back();
    if (!InList(list, current)) continue;
    TOneDirEntry& entry = list[static_cast<size_t>(current)];
    if (current == 0 || seen[static_cast<size_t>(current)]) Ole2FileInvalid();
    if (entry.Deleted) continue;
    seen[static_cast<size_t>(current)] = true;
    entry.Deleted = true;
    pending.emplace_back(entry.ChildSid, depth + 1);
    if (depth > 0) {
      pending.emplace_back(entry.RightSid, depth + 1);
      pending.emplace_back(entry.LeftSid, depth + 1);
    }
  }
}

// Removal from a binary search tree, without rebalancing or recolouring.
void DeleteNode(TDirEntryList& list, int32_t& link) {
  const TOneDirEntry& node = list[static_cast<size_t>(link)];
  if (node.LeftSid < 0 || node.RightSid < 0) {
    link = node.LeftSid < 0 ? node.RightSid : node.LeftSid;
    return;
  }
  int32_t a = node.RightSid;
  int32_t b = NOSTREAM;
  for (size_t steps = 0;; ++steps) {
    if (!InList(list, a) || a == link || steps > list.size()) Ole2FileInvalid();
    if (list[static_cast<size_t>(a)].LeftSid < 0) break;
    b = a;
    a = list[static_cast<size_t>(a)].LeftSid;
  }
  TOneDirEntry& successor = list[static_cast<size_t>(a)];
  successor.LeftSid = node.LeftSid;
  if (b >= 0) {
    list[static_cast<size_t>(b)].LeftSid = successor.RightSid;
    successor.RightSid = node.RightSid;
  }
  link = a;
}

void FixNode(TDirEntryList& list, int32_t& root_link) {
  TVisited visited(list.size());
  std::vector<int32_t*> pending{&root_link};
  while (!pending.empty()) {
    int32_t* link = pending.back();
    pending.pop_back();
    for (size_t removed = 0; *link > 0 && InList(list, *link) && list[static_cast<size_t>(*link)].Deleted; ++removed) {
      if (removed > list.size()) Ole2FileInvalid();
      DeleteNode(list, *link);
    }
    if (!visited.Enter(*link)) continue;
    TOneDirEntry& entry = list[static_cast<size_t>(*link)];
    pending.push_back(&entry.ChildSid);
    pending.push_back(&entry.RightSid);
    pending.push_back(&entry.LeftSid);
  }
}

void WriteFill(TStream& stream, uint8_t byte, int64_t count) {
  if (count <= 0) return;
  TBytes bytes(static_cast<size_t>(count), byte);
  stream.WriteBuffer(bytes.data(), count);
}

}  // namespace

struct TOle2File::TCopy {
  std::unique_ptr<TOle2Header> header;
  std::unique_ptr<TOle2FAT> fat;
  std::unique_ptr<TBufferedWriteStream> out;
  int64_t budget = 0;
  TBytes sector;
  std::unique_ptr<TOle2Directory> selected;
  int64_t entry_position = -1;
};

TOle2File::~TOle2File() {
  try {
    FinishStream();
  } catch (...) {
    // A destructor cannot report; callers that need the outcome call FinishStream themselves.
  }
}

int TOle2File::Less(const UnicodeString& a, const UnicodeString& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = UpperInvariant(a[i]);
    const char16_t y = UpperInvariant(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

TDirEntryList TOle2File::ReadDirs(const std::vector<UnicodeString>& names, bool& deleted_black) {
  TDirEntryList list = ListDirs(false);
  for (size_t sid = 1; sid < list.size(); ++sid) {
    if (!FindString(list[sid].Name, names)) continue;
    MarkDeleted(list, static_cast<int32_t>(sid));
    if (list[sid].Color == DE_BLACK) deleted_black = true;
  }
  int32_t root = 0;
  FixNode(list, root);
  if (root != 0) throw EAssertionFailed(u"Can't delete root");
  return list;
}

int32_t TOle2File::GetFirstLevelChild(const UnicodeString& name) {
  TDirEntryList list = ListDirs(false);
  TVisited visited(list.size());
  for (int32_t sid = list.empty() ? NOSTREAM : list[0].ChildSid; visited.Enter(sid);) {
    const int order = Less(name, list[static_cast<size_t>(sid)].Name);
    if (order == 0) return sid;
    sid = order < 0 ? list[static_cast<size_t>(sid)].LeftSid : list[static_cast<size_t>(sid)].RightSid;
  }
  return NOSTREAM;
}

void TOle2File::PrepareForWrite(TStream& output, const UnicodeString& stream_name,
                                const std::vector<UnicodeString>& names_to_delete) {
  CheckReading();
  const int32_t cutoff = header_->FulMiniSectorCutoff();
  if (cutoff <= 0 || cutoff > kMaxMiniSectorCutoff) Ole2FileInvalid();
  selected_.reset();
  position_ = 0;
  TCopy copy;
  const int64_t start = output.GetPosition();
  copy.header = std::make_unique<TOle2Header>(*header_);
  copy.header->SetStartPos(start);
  copy.fat = TOle2FAT::CreateNew(*copy.header, nullptr);
  copy.budget = SectorsInFile(*data_, *header_);
  copy.sector.resize(static_cast<size_t>(header_->FSectorSize()));
  bool deleted_black = false;
  std::optional<TDirEntryList> list;
  if (!names_to_delete.empty()) list = ReadDirs(names_to_delete, deleted_black);
  const int32_t target = GetFirstLevelChild(stream_name);

  copy.out = std::make_unique<TBufferedWriteStream>(output);
  WriteFill(*copy.out, 0, header_->FSectorSize());  // the header's room, written last
  CopyDirectory(copy, target, list ? &*list : nullptr, deleted_black);
  if (copy.selected == nullptr) XlsMessages::ThrowException(XlsErr::xeInvalidOleStreamOp, {u""});
  CopyMiniFat(copy);

  selected_ = std::move(copy.selected);
  selected_->SetSectStart(static_cast<int32_t>(copy.fat->Count()));
  selected_->SetxulSize(0);
  entry_position_ = copy.entry_position;
  fat_ = std::move(copy.fat);
  header_ = std::move(copy.header);
  mini_fat_.reset();
  root_.reset();
  directory_.reset();
  mini_stream_sectors_.clear();
  data_ = std::move(copy.out);
  sector_buffer_ = std::make_unique<TSectorBuffer>(*header_, *data_);
  writing_ = true;
}

void TOle2File::WriteCopiedSector(TCopy& copy, const uint8_t* bytes) {
  if (--copy.budget < 0) Ole2FileInvalid();
  copy.out->WriteBuffer(bytes, header_->FSectorSize());
  if (copy.out->GetPosition() != copy.header->SectToStPos(copy.fat->Count() + 1))
    throw EAssertionFailed(u"New Stream IO Error");
}

void TOle2File::CopyDirectory(TCopy& copy, int32_t target, TDirEntryList* list, bool deleted_black) {
  TBytes dir(static_cast<size_t>(header_->FSectorSize()));
  uint8_t* bytes = dir.data();
  int32_t sid = -1;
  int64_t previous = -1;
  int64_t sectors_left = fat_->Count();
  for (int32_t current = header_->sectDirStart(); current != ENDOFCHAIN; current = fat_->GetNextSector(current)) {
    if (--sectors_left < 0) Ole2FileInvalid();
    MoveToDir(bytes, current);
    int64_t target_offset = -1;
    for (size_t o = 0; o < dir.size(); o += TOle2Directory::kEntrySize) {
      ++sid;
      if (deleted_black) TOle2Directory::SetColor(bytes, o, DE_BLACK);
      if (list != nullptr) {
        if (!InList(*list, sid)) Ole2FileInvalid();
        const TOneDirEntry& listed = (*list)[static_cast<size_t>(sid)];
        if (listed.Deleted) {
          TOle2Directory::Clear(bytes, o);
          continue;
        }
        TOle2Directory::SetLeftSid(bytes, o, listed.LeftSid);
        TOle2Directory::SetRightSid(bytes, o, listed.RightSid);
        TOle2Directory::SetChildSid(bytes, o, listed.ChildSid);
      }
      const int32_t type = TOle2Directory::GetType(bytes, o);
      if (type == STGTY_STREAM && sid == target) {
        TOle2Directory::SetSectStart(bytes, o, ENDOFCHAIN);
        TOle2Directory::SetSize(bytes, o, 0);
        copy.selected = std::make_unique<TOle2Directory>(bytes + o);
        target_offset = static_cast<int64_t>(o);
      } else if (type == STGTY_ROOT ||
                 (type == STGTY_STREAM && TOle2Directory::GetSize(bytes, o) >= static_cast<uint32_t>(header_->FulMiniSectorCutoff()))) {
        const int32_t start = TOle2Directory::GetSectStart(bytes, o);
        if (start != ENDOFCHAIN) TOle2Directory::SetSectStart(bytes, o, static_cast<int32_t>(copy.fat->Count()));
        CopyChain(copy, start, TOle2Directory::GetSize(bytes, o));
      }
    }
    if (target_offset >= 0) copy.entry_position = copy.out->GetPosition() + target_offset;
    WriteCopiedSector(copy, bytes);
    copy.fat->Add(ENDOFCHAIN);
    const int64_t number = copy.fat->Count() - 1;
    if (previous < 0)
      copy.header->SetsectDirStart(static_cast<int32_t>(number));
    else
      copy.fat->SetEntry(previous, static_cast<int32_t>(number));
    previous = number;
  }
}

// Stops at the entry's size, at ENDOFCHAIN, and with error 4 when the chain would copy more sectors
// than the source holds.
void TOle2File::CopyChain(TCopy& copy, int32_t start, int64_t size) {
  const int64_t sector_size = header_->FSectorSize();
  int64_t copied = 0;
  for (int32_t current = start; current != ENDOFCHAIN && copied < size;) {
    ReadSector(*data_, *header_, current, copy.sector.data());
    WriteCopiedSector(copy, copy.sector.data());
    current = fat_->GetNextSector(current);
    copied += sector_size;
    copy.fat->Add(current == ENDOFCHAIN || copied >= size ? ENDOFCHAIN : static_cast<int32_t>(copy.fat->Count() + 1));
  }
}

void TOle2File::CopyMiniFat(TCopy& copy) {
  int64_t previous = -1;
  const int32_t start = header_->sectMiniFatStart();
  for (int32_t current = start == FREESECT ? ENDOFCHAIN : start; current != ENDOFCHAIN;
       current = fat_->GetNextSector(current)) {
    ReadSector(*data_, *header_, current, copy.sector.data());
    WriteCopiedSector(copy, copy.sector.data());
    copy.fat->Add(ENDOFCHAIN);
    const int64_t number = copy.fat->Count() - 1;
    if (previous < 0)
      copy.header->SetsectMiniFatStart(static_cast<int32_t>(number));
    else
      copy.fat->SetEntry(previous, static_cast<int32_t>(number));
    previous = number;
  }
}

bool TOle2File::CheckWriting() const {
  if (selected_ == nullptr) return false;
  if (!writing_) XlsMessages::ThrowException(XlsErr::xeInvalidOleStreamOp, {u""});
  return true;
}

void TOle2File::Append(const uint8_t* bytes, size_t count) {
  data_->WriteBuffer(bytes, static_cast<int64_t>(count));
  selected_->SetxulSize(selected_->xulSize() + static_cast<int64_t>(count));
}

void TOle2File::WriteHeader(uint16_t id, uint16_t size) {
  if (!CheckWriting()) return;
  const uint8_t bytes[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(size),
                            static_cast<uint8_t>(size >> 8)};
  encryption_.ActualRecordLen = size;
  Append(bytes, 4);
}

void TOle2File::Write16(uint16_t value) {
  if (!CheckWriting()) return;
  if (encryption_.Engine) value = encryption_.Engine->Encode(value, Position(), encryption_.ActualRecordLen);
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Append(bytes, 2);
}

void TOle2File::Write32(uint32_t value) {
  if (!CheckWriting()) return;
  if (encryption_.Engine) value = encryption_.Engine->Encode(value, Position(), encryption_.ActualRecordLen);
  uint8_t bytes[4];
  Store32(bytes, value);
  Append(bytes, 4);
}

void TOle2File::WriteMem(const void* memory, size_t count) {
  if (count == 0 || !CheckWriting()) return;
  // An engine encodes memory blocks of record fields only, never whole bodies.
  if (encryption_.Engine && count > 21) Ole2FileInvalid();
  Write(static_cast<const uint8_t*>(memory), count);
}

void TOle2File::Write(const uint8_t* bytes, size_t count) {
  if (count == 0 || !CheckWriting()) return;
  if (!encryption_.Engine) {
    Append(bytes, count);
    return;
  }
  TBytes encoded(bytes, bytes + count);
  encryption_.Engine->Encode(encoded.data(), count, Position(), encryption_.ActualRecordLen);
  Append(encoded.data(), count);
}

void TOle2File::WriteRaw(const uint8_t* bytes, size_t count) {
  if (count == 0 || !CheckWriting()) return;
  Append(bytes, count);
}

void TOle2File::FinishStream() {
  if (!writing_ || finished_) return;
  finished_ = true;
  const int64_t sector_size = header_->FSectorSize();
  // Always a large stream, the zeros counted in its size; the last sector padded, the padding not.
  if (selected_->xulSize() < header_->FulMiniSectorCutoff()) {
    const TBytes zeros(static_cast<size_t>(header_->FulMiniSectorCutoff() - selected_->xulSize()));
    WriteRaw(zeros.data(), zeros.size());
  }
  const int64_t size = selected_->xulSize();
  if (size > UINT32_MAX) throw EIntOverflow(u"Integer overflow");
  WriteFill(*data_, 0, (sector_size - size % sector_size) % sector_size);
  const int64_t sectors = (size - 1) / sector_size + 1;
  int32_t dif_count = 0;
  int32_t fat_count = 0;
  FixHeaderSector(*fat_, *header_, dif_count, sectors, fat_count);
  data_->SetPosition(entry_position_);
  selected_->Save(*data_);
  SaveHeader(*data_, *header_);
  const int64_t first_fat = SaveDif(*data_, *header_, *fat_, fat_count, dif_count, sectors);
  SaveFAT(*data_, *header_, *fat_, first_fat, fat_count, dif_count, sectors);
  static_cast<TBufferedWriteStream&>(*data_).Flush();
}

void FixHeaderSector(const TOle2FAT& fat, TOle2Header& header, int32_t& dif_count, int64_t sectors_to_come,
                     int32_t& fat_count) {
  const int32_t shift = fat.uFATEntryShift();
  const int64_t per_dif = header.FSectorSize() / 4 - 1;
  int64_t dif = 0;
  int64_t fats = 0;
  int64_t entries = 0;
  for (int64_t previous = -1; dif != previous;) {
    previous = dif;
    entries = fat.Count() + sectors_to_come + dif;
    fats = ((entries - 1) >> shift) + 1;
    for (int64_t next = ((entries + fats - 1) >> shift) + 1; next != fats; next = ((entries + fats - 1) >> shift) + 1)
      fats = next;
    dif = fats > 109 ? (fats - 110) / per_dif + 1 : 0;
  }
  // Sector numbers must stay below the special values.
  if (entries + fats > INT32_MAX - 8) throw EIntOverflow(u"Integer overflow");
  fat_count = static_cast<int32_t>(fats);
  dif_count = static_cast<int32_t>(dif);
  header.SetcsectFat(fat_count);
  header.SetcsectDif(dif_count);
  header.SetsectDifStart(dif > 0 ? static_cast<int32_t>(fat.Count() + sectors_to_come) : ENDOFCHAIN);
}

void SaveHeader(TStream& stream, const TOle2Header& header) {
  stream.SetPosition(header.StartPos());
  header.Save(stream);
}

int64_t SaveDif(TStream& stream, const TOle2Header& header, const TOle2FAT& fat, int32_t fat_count, int32_t dif_count,
                int64_t sectors_to_come) {
  const int64_t first_dif = fat.Count() + sectors_to_come;
  const int64_t first_fat = first_dif + dif_count;
  uint8_t dif[TOle2Header::kHeaderDifBytes];
  std::memset(dif, 0xFF, sizeof dif);
  for (int32_t m = 0; m < std::min(fat_count, 109); ++m) Store32(dif + 4 * m, static_cast<uint32_t>(first_fat + m));
  stream.WriteBuffer(dif, sizeof dif);

  stream.SetPosition(header.SectToStPos(first_dif));
  const int64_t per_dif = header.FSectorSize() / 4 - 1;
  TBytes sector(static_cast<size_t>(header.FSectorSize()));
  for (int32_t i = 0; i < dif_count; ++i) {
    std::fill(sector.begin(), sector.end(), 0xFF);
    const bool last = i + 1 == dif_count;
    const int64_t entries = last ? (fat_count - 110) % per_dif + 1 : per_dif;
    for (int64_t k = 0; k < entries; ++k)
      Store32(&sector[static_cast<size_t>(4 * k)], static_cast<uint32_t>(first_fat + 109 + per_dif * i + k));
    Store32(&sector[sector.size() - 4], last ? static_cast<uint32_t>(ENDOFCHAIN) : static_cast<uint32_t>(first_dif + i + 1));
    stream.WriteBuffer(sector.data(), static_cast<int64_t>(sector.size()));
  }
  return first_fat;
}

void SaveFAT(TStream& stream, const TOle2Header& header, const TOle2FAT& fat, int64_t first_fat_sector,
             int32_t fat_count, int32_t dif_count, int64_t sectors_to_come) {
  if (stream.GetPosition() != header.SectToStPos(first_fat_sector)) throw EAssertionFailed(u"New Stream IO Error");
  std::vector<uint32_t> entries = fat.Entries();
  for (int64_t i = 1; i <= sectors_to_come; ++i)
    entries.push_back(i < sectors_to_come ? static_cast<uint32_t>(fat.Count() + i) : static_cast<uint32_t>(ENDOFCHAIN));
  entries.insert(entries.end(), static_cast<size_t>(dif_count), static_cast<uint32_t>(DIFSECT));
  entries.insert(entries.end(), static_cast<size_t>(fat_count), static_cast<uint32_t>(FATSECT));
  const size_t per_sector = static_cast<size_t>(header.FSectorSize()) / 4;
  TBytes bytes((entries.size() + per_sector - 1) / per_sector * per_sector * 4, 0xFF);
  for (size_t i = 0; i < entries.size(); ++i) Store32(&bytes[4 * i], entries[i]);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void AddFatSectors(TOle2FAT& fat, int64_t n) {
  for (int64_t i = 0; i < n; ++i) fat.Add(i + 1 < n ? static_cast<int32_t>(fat.Count() + 1) : ENDOFCHAIN);
}

}  // namespace vl::xls
