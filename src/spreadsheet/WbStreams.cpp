/*
 * Adds exact reads and writes, byte array ranges, named resources and text encoding on top of
 * TStream. The Sh functions check the range against the array first and then go through ReadAll or
 * WriteAll, which turn a short transfer into an exception. Resources sit in one registry behind a
 * mutex; it holds views of the bytes, and each lookup hands out a new read-only stream over them.
 */
#include "WbStreams.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// A stream over bytes it does not own; writing is refused.
class TResourceStream : public TStream {
 public:
  // Keeps only a view, so the bytes have to outlive the stream.
  explicit TResourceStream(std::string_view bytes) : bytes_(bytes) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t size = GetSize();
    // Seek may leave the position beyond the end, so this test also keeps the remaining size below
    // from going negative.
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min(count, size - position_);
    std::copy_n(bytes_.data() + position_, n, static_cast<char*>(buffer));
    position_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { throw EWriteError(u"Resource streams are read-only"); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : GetSize();
    // Clamped at the start but not at the end: with 10 bytes, soEnd-style seeking by -3 gives 7
    // and by +5 gives 15, where the next Read returns 0.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
  }
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }
  void SetSize(int64_t) override { throw EWriteError(u"Resource streams are read-only"); }

 private:
  std::string_view bytes_;
  int64_t position_ = 0;
};

struct TResources {
  std::mutex Lock;
  std::map<UnicodeString, std::string_view> ByName;
};

// Built on first use, so registration also works from static initialisers in other source files,
// whatever order they run in.
TResources& Resources() {
  static TResources resources;
  return resources;
}

// Registration and lookup both pass through here, so "a.b" and "a_b" name the same resource.
UnicodeString ResourceName(std::u16string_view name) {
  UnicodeString key(name);
  std::replace(key.begin(), key.end(), u'.', u'_');
  return key;
}

void CheckRange(size_t size, size_t offset, size_t count) {
  // Subtracts instead of adding offset and count, which could wrap around. With size 10, offset 8
  // and count 3, 3 > 2 throws; offset 10 with count 0 passes.
  if (offset > size || count > size - offset) throw ERangeError(u"Range check error");
}

}  // namespace

namespace TStreamAux {

void ReadAll(TStream& stream, void* buffer, int64_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  // A stream may deliver less than asked, so reading goes on until the count is met. If the data
  // ends early, the buffer already holds the part that was read when the exception leaves.
  while (count > 0) {
    const int64_t got = stream.Read(bytes, count);
    if (got <= 0) throw EReadError(u"Stream read error");
    bytes += got;
    count -= got;
  }
}

void WriteAll(TStream& stream, const void* buffer, int64_t count) {
  // Unlike reading, a partial write is not continued: anything but the full count throws.
  if (count > 0 && stream.Write(buffer, count) != count) throw EWriteError(u"Stream write error");
}

}  // namespace TStreamAux

namespace Sh {

void Read(TStream& stream, TBytes& bytes, size_t offset, size_t count) {
  // Returns before the range check, so an empty transfer is accepted at any offset.
  if (count == 0) return;
  CheckRange(bytes.size(), offset, count);
  TStreamAux::ReadAll(stream, bytes.data() + offset, static_cast<int64_t>(count));
}

size_t Read(TStream& stream, TBytes& bytes, size_t offset, size_t count, bool exact) {
  if (exact) {
    Read(stream, bytes, offset, count);
    return count;
  }
  if (count == 0) return 0;
  CheckRange(bytes.size(), offset, count);
  // Without exact, a single read is made and may return less than count, so the caller has to use
  // the result. Only a read that yields nothing throws.
  const int64_t got = stream.Read(bytes.data() + offset, static_cast<int64_t>(count));
  if (got <= 0) throw EReadError(TWbMessages::GetString(WbErr::feEndOfStream, {static_cast<int64_t>(count)}));
  return static_cast<size_t>(got);
}

void Write(TStream& stream, const TBytes& bytes, size_t offset, size_t count) {
  if (count == 0) return;
  CheckRange(bytes.size(), offset, count);
  TStreamAux::WriteAll(stream, bytes.data() + offset, static_cast<int64_t>(count));
}

void Write32(TStream& stream, uint32_t value) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  TStreamAux::WriteAll(stream, bytes, 4);
}

void WriteByte(TStream& stream, uint8_t value) { TStreamAux::WriteAll(stream, &value, 1); }

void CopyStream(TStream& source, TMemoryStream& target) {
  uint8_t chunk[4095];
  // Copies from the source's current position until a read yields nothing; neither stream is
  // rewound.
  for (int64_t got; (got = source.Read(chunk, sizeof chunk)) > 0;) TStreamAux::WriteAll(target, chunk, got);
}

}  // namespace Sh

std::unique_ptr<TMemoryStream> TMemoryStream_Create(const TBytes& bytes) {
  return TMemoryStream_Create(bytes, 0, bytes.size());
}

std::unique_ptr<TMemoryStream> TMemoryStream_Create(const TBytes& bytes, size_t offset, size_t count) {
  CheckRange(bytes.size(), offset, count);
  // The range is copied into the new stream, so the array may change or go away afterwards.
  return std::make_unique<TMemoryStream>(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)));
}

TBytes TMemoryStream_ToArray(const TMemoryStream& stream) { return TBytes(stream.Data().begin(), stream.Data().end()); }

void Stream_WriteByte(TStream& stream, uint8_t value) { Sh::WriteByte(stream, value); }

void RegisterResource(std::u16string_view name, std::string_view bytes) {
  TResources& resources = Resources();
  const std::lock_guard<std::mutex> guard(resources.Lock);
  // A name registered again replaces the earlier entry. Only the view is stored, so the bytes must
  // stay valid for as long as the resource can be opened or read.
  resources.ByName[ResourceName(name)] = bytes;
}

std::unique_ptr<TStream> GetResourceStream(std::u16string_view name) {
  TResources& resources = Resources();
  const std::lock_guard<std::mutex> guard(resources.Lock);
  const auto found = resources.ByName.find(ResourceName(name));
  if (found == resources.ByName.end()) throw EResNotFound(u"Resource " + ResourceName(name) + u" not found");
  // The lock covers the lookup alone. Each caller gets a stream with its own position, and reading
  // it needs no lock.
  return std::make_unique<TResourceStream>(found->second);
}

namespace TFFile {
// False covers every failure of unlink, including a file that was not there.
bool Delete(const UnicodeString& path) { return unlink(StringToUTF8(path).c_str()) == 0; }
}  // namespace TFFile

RawByteString TUTF8EncodingNoBom(std::u16string_view text) { return StringToUTF8(text); }

RawByteString TUnicodeEncodingNoBom(std::u16string_view text) {
  RawByteString bytes;
  bytes.reserve(text.size() * 2);
  // Low byte first, with no byte order mark: 0x20AC becomes AC 20. Surrogate pairs go out as their
  // two units, so the result is always twice the text's length.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace vl::xls
