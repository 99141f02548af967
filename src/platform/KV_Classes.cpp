/*
 * Implements byte streams over memory and files, the record of refused file writes, and the string
 * and item lists. The base stream builds whole-buffer transfers, copying and sizing on the virtual
 * Read, Write and Seek, so a derived class supplies just those and SetSize. Shortfalls are return
 * values at the Read and Write level and become exceptions in ReadBuffer and WriteBuffer. File
 * streams also note refused writes in a per-thread slot, which TakeFileWriteFailure reads and
 * empties.
 */
#include "KV_Classes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "TranslateFmtStr.h"

namespace vl {

namespace {

void CheckListIndex(int32_t AIndex, size_t ACount) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= ACount)
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {AIndex}));
}

}  // namespace

// Measures by seeking to the end and then back to the saved position. TFileStream relies on this
// version; TMemoryStream overrides it.
int64_t TStream::GetSize() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

// One Read call has to deliver everything, so an implementation must itself loop over partial
// transfers, as TFileStream::Read does. A count of zero or less does nothing.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError(TranslateText(u"Stream-Lesefehler"));
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(TranslateText(u"Stream-Schreibfehler"));
}

std::string TStream::ReadAll() {
  std::string out;
  char buf[65536];
  for (;;) {
    const int64_t n = Read(buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// The size is taken once at the start. A position past the end counts as nothing left, and a
// stream that ends early has the unfilled tail cut off by the last resize.
std::string ReadRemaining(TStream& stream) {
  std::string data(static_cast<size_t>(std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0)), '\0');
  size_t filled = 0;
  while (filled < data.size()) {
    const int64_t read = stream.Read(data.data() + filled, static_cast<int64_t>(data.size() - filled));
    if (read <= 0) break;
    filled += static_cast<size_t>(read);
  }
  data.resize(filled);
  return data;
}

// A count of 0 moves the source to its start first. Blocks hold at most 65536 bytes: 150000 bytes
// go as 65536, 65536 and 18928. A source that runs out raises EReadError, with the earlier blocks
// already written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  int64_t done = 0;
  char buf[65536];
  while (done < count) {
    const int64_t n = std::min<int64_t>(count - done, sizeof buf);
    source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    done += n;
  }
  return done;
}

// The kernel takes whole huge pages of 2 MiB, so the start is rounded up and the end down, which
// keeps the advice inside the block. For 8 MiB at address 0x300000 the range is 0x400000 to
// 0xA00000, three pages. Blocks under 8 MiB are left alone, and the result of madvise is ignored
// because it is only a hint.
void AdviseHugePages(void* data, size_t bytes) {
  constexpr uintptr_t huge = uintptr_t{1} << 21;
  if (bytes < 4 * huge) return;
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + huge - 1) & ~(huge - 1), last = (start + bytes) & ~(huge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = GetSize();
  // Seek allows a position past the end; reading there gives 0 bytes.
  if (count <= 0 || position_ >= size) return 0;
  const int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const auto end = static_cast<size_t>(position_ + count);
  if (static_cast<size_t>(position_) == data_.size()) {
    // Writing at the end appends, without first filling the new room with zeros.
    data_.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    position_ += count;
    return count;
  }
  // Reached when overwriting or after a seek past the end. With 10 bytes held and position 15,
  // writing 5 grows the data to 20, and resize fills bytes 10 to 14 with zeros. Overwriting in the
  // middle never shortens the data.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

// A target before the start is clamped to 0, whereas TFileStream::Seek refuses it with -1. There
// is no upper limit; the data grows only on a write.
int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : GetSize();
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

// Growing adds zeros and a negative size counts as 0. The position moves only when it would lie
// beyond the new end, so the resize has to come first.
void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  position_ = std::min(position_, GetSize());
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  data_ = source.ReadAll();
  position_ = 0;
}

// Writes all the data whatever the position of this stream, starting at the target's current
// position.
void TMemoryStream::SaveToStream(TStream& target) const {
  target.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

TFileStream::TFileStream(const UnicodeString& file_name, TFileMode mode, unsigned permissions)
    : file_name_(file_name) {
  const std::string path = StringToUTF8(file_name);
  // Close-on-exec keeps the descriptor from leaking into programs started by this process.
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  fd_ = ::open(path.c_str(), flags, permissions);
  if (fd_ < 0) {
    // Saved at once, since the calls below may change errno before the reason is turned into text.
    const int error = errno;
    // A name taken already is no refusal: a caller that made the name up tries another.
    if (mode == TFileMode::fmCreate || (mode == TFileMode::fmCreateNew && error != EEXIST))
      NoteFileWriteFailure(file_name, error);
    const UnicodeString reason = SystemErrorText(error);
    if (mode == TFileMode::fmOpenRead || mode == TFileMode::fmOpenReadWrite)
      throw EFOpenError(TranslateFormat(u"Datei %s kann nicht geöffnet werden. %s", {file_name, reason}));
    throw EFCreateError(TranslateFormat(u"Datei %s kann nicht erstellt werden. %s", {file_name, reason}));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// The stream keeps its own position: processes forked from the one that opened the file share the
// file's offset, not the stream's.
int64_t TFileStream::Read(void* buffer, int64_t count) {
  // Loops because pread may return fewer bytes than asked. End of file and a read error both end
  // the loop, so the caller sees just a short count; the position advances by what was really
  // read.
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done),
                              static_cast<off_t>(position_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  position_ += done;
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done),
                               static_cast<off_t>(position_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that moves nothing without an error finds the disk full.
      const int error = n < 0 ? errno : ENOSPC;
      NoteFileWriteFailure(file_name_, error);
      // Noting the failure may change errno, so the reason is put back for a caller that looks at
      // it after the short count.
      errno = error;
      break;
    }
    done += n;
  }
  position_ += done;
  return done;
}

// Only the stream's own position changes, never the descriptor's offset. The end is asked from the
// system each time, so growth by others is seen. On failure the result is -1 and the position
// stays.
int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) {
    base = position_;
  } else if (origin == TSeekOrigin::soEnd) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return -1;
    base = static_cast<int64_t>(info.st_size);
  }
  if (base + offset < 0) return -1;
  position_ = base + offset;
  return position_;
}

void TFileStream::SetSize(int64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    const int error = errno;
    NoteFileWriteFailure(file_name_, error);
    throw EWriteError(TranslateText(u"Stream-Schreibfehler"));
  }
  // After shrinking, the position is pulled back to the new end; otherwise the next write would
  // leave a gap of zeros.
  if (GetPosition() > size) SetPosition(size);
}

namespace {
thread_local TFileWriteFailure LastFileWriteFailure;
}  // namespace

// There is one slot per thread, so a later failure replaces an earlier one that was not taken.
void NoteFileWriteFailure(const UnicodeString& file_name, int error) { LastFileWriteFailure = {file_name, error}; }

TFileWriteFailure TakeFileWriteFailure() { return std::exchange(LastFileWriteFailure, {}); }

// Writes at the descriptor's own offset, unlike TFileStream, and notes no failure; the caller gets
// just false, possibly after part of the bytes went out.
bool WriteAllTo(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(file, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string ReadFileBytes(const UnicodeString& file_name) {
  TFileStream f(file_name, TFileMode::fmOpenRead);
  return f.ReadAll();
}

// An existing file is emptied before the first byte is written. Raises EFCreateError or
// EWriteError on failure.
void WriteFileBytes(const UnicodeString& file_name, std::string_view bytes) {
  TFileStream f(file_name, TFileMode::fmCreate);
  f.WriteString(bytes);
}

int32_t TStringList::Add(const UnicodeString& AString) {
  FStrings.push_back(AString);
  return GetCount() - 1;
}

// The reference points into the vector, so a later Add may invalidate it.
const UnicodeString& TStringList::operator[](int32_t AIndex) const {
  CheckListIndex(AIndex, FStrings.size());
  return FStrings[static_cast<size_t>(AIndex)];
}

UnicodeString& TStringList::operator[](int32_t AIndex) {
  CheckListIndex(AIndex, FStrings.size());
  return FStrings[static_cast<size_t>(AIndex)];
}

// The pointer stays valid while the collection grows, because the vector moves only the owning
// pointers, not the items. It ends with Delete, Clear or the collection itself.
TCollectionItem* TCollection::Add() {
  FItems.push_back(FItemFactory());
  return FItems.back().get();
}

// Destroys the item and moves the later ones down by one index.
void TCollection::Delete(int32_t AIndex) {
  CheckListIndex(AIndex, FItems.size());
  FItems.erase(FItems.begin() + AIndex);
}

TCollectionItem* TCollection::GetItems(int32_t AIndex) const {
  CheckListIndex(AIndex, FItems.size());
  return FItems[static_cast<size_t>(AIndex)].get();
}

}  // namespace vl
