#include "Ole2File.h"

#include <algorithm>

#include "WbMessages.h"

namespace vl::xls {

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::vector<UnicodeString> SplitPath(const UnicodeString& path) {
  std::vector<UnicodeString> names{UnicodeString()};
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == u'\0')
      names.emplace_back();
    else
      names.back().push_back(path[i]);
  }
  return names;
}

}  // namespace

TOle2File::TOle2File(TStream& stream, bool allow_not_ole2)
    : source_(stream), data_(std::make_unique<TBufferedReadStream>(stream)) {
  int64_t start = data_->GetPosition();
  header_ = std::make_unique<TOle2Header>(*data_, allow_not_ole2);
  if (header_->NotOle2()) {
    not_ole2_ = true;
    data_->SetPosition(start);
    return;
  }
  fat_ = TOle2FAT::CreateNew(*header_, data_.get());
  mini_fat_ = TOle2MiniFAT::CreateNew(*header_, data_.get(), *fat_);
  root_ = FindRoot();
  sector_buffer_ = std::make_unique<TSectorBuffer>(*header_, *data_);
}

std::unique_ptr<TOle2Directory> TOle2File::FindRoot() {
  TBytes sector(static_cast<size_t>(header_->FSectorSize()));
  MoveToDir(sector.data(), header_->sectDirStart());
  return std::make_unique<TOle2Directory>(sector.data());
}

void TOle2File::MoveToDir(uint8_t* buffer, int64_t sector) { ReadSector(*data_, *header_, sector, buffer); }

TDirEntryList TOle2File::ListDirs(bool with_copies) {
  TDirEntryList list;
  TBytes sector(static_cast<size_t>(header_->FSectorSize()));
  int64_t sectors_left = fat_->Count();
  for (int32_t current = header_->sectDirStart(); current != ENDOFCHAIN; current = fat_->GetNextSector(current)) {
    if (--sectors_left < 0) Ole2FileInvalid();
    MoveToDir(sector.data(), current);
    for (size_t offset = 0; offset < sector.size(); offset += TOle2Directory::kEntrySize) {
      const uint8_t* bytes = sector.data();
      TOneDirEntry entry;
      entry.Name = TOle2Directory::GetName(bytes, offset);
      entry.ObjType = TOle2Directory::GetType(bytes, offset);
      entry.Color = TOle2Directory::GetColor(bytes, offset);
      entry.ChildSid = TOle2Directory::GetChildSid(bytes, offset);
      entry.RightSid = TOle2Directory::GetRightSid(bytes, offset);
      entry.LeftSid = TOle2Directory::GetLeftSid(bytes, offset);
      if (with_copies) entry.Entry = std::make_unique<TOle2Directory>(bytes + offset);
      list.push_back(std::move(entry));
    }
  }
  return list;
}

// Read once: selecting each stream of a large storage in turn would otherwise read the directory again each time.
const TDirEntryList& TOle2File::Directory() {
  if (!directory_) directory_ = std::make_unique<TDirEntryList>(ListDirs(true));
  return *directory_;
}

std::unique_ptr<TOle2Directory> TOle2File::FindDir(const UnicodeString& name) {
  for (const TOneDirEntry& entry : Directory())
    if (SameName(entry.Name, name)) return std::make_unique<TOle2Directory>(entry.Entry->Bytes().data());
  return nullptr;
}

std::unique_ptr<TOle2Directory> TOle2File::FindDirWithPath(const UnicodeString& path) {
  const TOneDirEntry* found = FindInDirectory(path, Directory());
  return found == nullptr ? nullptr : std::make_unique<TOle2Directory>(found->Entry->Bytes().data());
}

const TOneDirEntry* TOle2File::FindDirWithPath(const UnicodeString& path, TDirEntryList& list) {
  if (path.empty()) return nullptr;
  list = ListDirs(true);
  return FindInDirectory(path, list);
}

const TOneDirEntry* TOle2File::FindInDirectory(const UnicodeString& path, const TDirEntryList& list) {
  if (path.empty()) return nullptr;
  std::vector<UnicodeString> names = SplitPath(path);
  // Depth first as the links lead: a matching entry is searched below only, any other to its left, then right.
  TVisited visited(list.size());
  std::vector<std::pair<int32_t, size_t>> pending{{0, 0}};
  while (!pending.empty()) {
    auto [sid, depth] = pending.back();
    pending.pop_back();
    if (depth >= names.size() || !visited.Enter(sid)) continue;
    const TOneDirEntry& entry = list[static_cast<size_t>(sid)];
    if (SameName(entry.Name, names[depth])) {
      if (depth + 1 == names.size()) return &entry;
      if (entry.ChildSid >= 0) pending.emplace_back(entry.ChildSid, depth + 1);
    } else {
      if (entry.RightSid >= 0) pending.emplace_back(entry.RightSid, depth);
      if (entry.LeftSid >= 0) pending.emplace_back(entry.LeftSid, depth);
    }
  }
  return nullptr;
}

std::vector<UnicodeString> TOle2File::ListStreams() {
  TDirEntryList list = ListDirs(false);
  std::vector<UnicodeString> result;
  TVisited visited(list.size());
  // Pre-order: the entry, its left subtree, its right subtree, then its children below its name.
  std::vector<std::pair<int32_t, UnicodeString>> pending{{0, UnicodeString()}};
  while (!pending.empty()) {
    auto [sid, prefix] = std::move(pending.back());
    pending.pop_back();
    if (!visited.Enter(sid)) continue;
    const TOneDirEntry& entry = list[static_cast<size_t>(sid)];
    UnicodeString path = prefix + u'\0' + entry.Name;
    if (entry.ObjType == STGTY_STREAM) result.push_back(path);
    pending.emplace_back(entry.ChildSid, path);
    pending.emplace_back(entry.RightSid, prefix);
    pending.emplace_back(entry.LeftSid, prefix);
  }
  return result;
}

bool TOle2File::SameName(const UnicodeString& a, const UnicodeString& b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1 && (a[0] < 0x20 || b[0] < 0x20)) return a[0] == b[0];
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool TOle2File::SelectStream(const UnicodeString& name, bool allow_missing) {
  if (writing_) XlsMessages::ThrowException(XlsErr::xeInvalidOleStreamOp, {name});
  selected_.reset();
  position_ = 0;
  std::unique_ptr<TOle2Directory> found =
      !name.empty() && name[0] == u'\0' ? FindDirWithPath(name) : FindDir(name);
  if (found == nullptr) {
    if (allow_missing) return false;
    XlsMessages::ThrowException(XlsErr::xeNotXls5);
  }
  // No stream of a sound file is longer than the file: refusing it here keeps callers from sizing buffers by it.
  if (found->ObjType() == STGTY_STREAM && found->xulSize() > data_->GetSize()) Ole2FileInvalid();
  selected_ = std::move(found);
  return true;
}

int64_t TOle2File::Length() const {
  return selected_ != nullptr && selected_->ObjType() == STGTY_STREAM ? selected_->xulSize() : 0;
}

bool TOle2File::NextEof(int64_t count) const {
  CheckReading();
  return position_ + count >= Length();
}

void TOle2File::CheckReading() const {
  if (writing_) XlsMessages::ThrowException(XlsErr::xeInvalidOleStreamOp, {u""});
}

void TOle2File::SetPosition(int64_t position) {
  if (writing_ || position < 0 || position > Length()) XlsMessages::ThrowException(XlsErr::xeInvalidOleStreamOp, {u""});
  position_ = position;
}

int64_t TOle2File::Read(uint8_t* target, int64_t count) {
  if (count == 0 || selected_ == nullptr) return 0;
  CheckReading();
  int64_t excess = position_ + count - selected_->xulSize();
  if (excess > 0) XlsMessages::ThrowException(XlsErr::xeEndOfStream, {static_cast<long long>(excess)});
  return IsSmall() ? ReadSmall(target, count) : ReadLarge(target, count);
}

int64_t TOle2File::ReadSmall(uint8_t* target, int64_t count) {
  int32_t mini_shift = header_->uMiniSectorShift();
  int32_t container_shift = header_->FuSectorShift() - mini_shift;
  int64_t mini_size = header_->MiniSectorSize();
  int64_t per_sector = int64_t{1} << container_shift;
  int64_t mini = mini_fat_->FindSector(position_ >> mini_shift, selected_->SectStart());
  int64_t big = MiniStreamSector(mini);
  int64_t done = 0;
  while (true) {
    sector_buffer_->Load(big);
    int64_t begin = (mini % per_sector) * mini_size;
    int64_t piece = sector_buffer_->Read(target == nullptr ? nullptr : target + done, begin + mini_size,
                                         count - done, begin + position_ % mini_size);
    position_ += piece;
    done += piece;
    if (done >= count) return count;
    mini = mini_fat_->GetNextSector(mini);
    big = MiniStreamSector(mini);
  }
}

// Streams are read in any order: walking the root's chain to each one's sectors would grow with the
// square of the mini stream.
int32_t TOle2File::MiniStreamSector(int64_t mini) {
  if (mini_stream_sectors_.empty()) {
    const int64_t limit = std::min(SectorsInFile(*data_, *header_), root_->xulSize() / header_->FSectorSize() + 1);
    for (int32_t current = root_->SectStart(); current >= 0 && static_cast<int64_t>(mini_stream_sectors_.size()) < limit;
         current = fat_->GetNextSector(current))
      mini_stream_sectors_.push_back(current);
  }
  const int64_t index = mini < 0 ? -1 : mini >> (header_->FuSectorShift() - header_->uMiniSectorShift());
  if (index < 0 || index >= static_cast<int64_t>(mini_stream_sectors_.size())) Ole2FileInvalid();
  return mini_stream_sectors_[static_cast<size_t>(index)];
}

int64_t TOle2File::ReadLarge(uint8_t* target, int64_t count) {
  int32_t shift = header_->FuSectorShift();
  int64_t size = header_->FSectorSize();
  int64_t sector = fat_->FindSector(position_ >> shift, selected_->SectStart());
  int64_t done = 0;
  while (done < count) {
    sector_buffer_->Load(sector);
    int64_t piece = sector_buffer_->Read(target == nullptr ? nullptr : target + done, size, count - done,
                                         position_ % size);
    position_ += piece;
    done += piece;
    sector = fat_->GetNextSector(sector);
  }
  return count;
}

void TOle2File::SeekForward(int64_t target_position) {
  if (target_position < position_) Ole2FileInvalid();
  if (target_position > position_) Read(nullptr, target_position - position_);
}

// Bytes that cross a sector end are written sector by sector: the next sector of the chain may lie
// anywhere in the file.
void TOle2File::OverWrite(const uint8_t* bytes, int64_t count) {
  if (selected_ == nullptr) return;
  const int64_t unit = IsSmall() ? header_->MiniSectorSize() : header_->FSectorSize();
  for (int64_t at = position_; count > 0;) {
    const int64_t piece = std::min(count, unit - at % unit);
    OverWriteInSector(at, bytes, piece);
    at += piece;
    bytes += piece;
    count -= piece;
  }
}

void TOle2File::OverWriteInSector(int64_t at, const uint8_t* bytes, int64_t count) {
  int64_t sector = 0;
  int64_t offset = 0;
  if (IsSmall()) {
    int32_t mini_shift = header_->uMiniSectorShift();
    int32_t container_shift = header_->FuSectorShift() - mini_shift;
    int64_t mini = mini_fat_->FindSector(at >> mini_shift, selected_->SectStart());
    sector = MiniStreamSector(mini);
    offset = (mini % (int64_t{1} << container_shift)) * header_->MiniSectorSize() + at % header_->MiniSectorSize();
  } else {
    sector = fat_->FindSector(at >> header_->FuSectorShift(), selected_->SectStart());
    offset = at % header_->FSectorSize();
  }
  sector_buffer_->Load(sector);
  sector_buffer_->Modify(bytes, count, offset);
  sector_buffer_->Save();
}

UnicodeString TOle2File::FileName() const {
  auto* file = dynamic_cast<TFileStream*>(&source_);
  return file == nullptr ? UnicodeString() : file->FileName();
}

}  // namespace vl::xls
