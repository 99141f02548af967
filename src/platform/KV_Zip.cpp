/*
 * Writes and reads ZIP archives on a caller's TStream. For writing, each entry gets a local header
 * with zero checksum and sizes, its data goes through an entry stream that counts and checksums
 * it, and finishing the entry seeks back to fill in the header; closing then writes the directory
 * from the collected file list. For reading, the end record is searched for at the tail, the
 * directory is loaded into the same kind of list, and entry streams decode on demand. All streams
 * of an archive share its one position, so it must outlive them.
 */
#include "KV_Zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "KV_SysExceptions.h"
#include "KV_Utils.h"
#include "JobScope.h"

namespace vl {

namespace {

constexpr uint32_t kZipLocalSignature = 0x04034b50;
constexpr uint32_t kZipCentralSignature = 0x02014b50;
constexpr uint32_t kZipEndSignature = 0x06054b50;
constexpr uint16_t kZipVersion = 20;
constexpr uint16_t kZipUtf8Flag = 0x0800;
constexpr uint16_t kZipFixedDate = 0x0021;  // 1980-01-01, time 0
constexpr int64_t kZipLocalHeaderSize = 30;
constexpr int64_t kZipCentralHeaderSize = 46;
constexpr int64_t kZipEndRecordSize = 22;
// The comment length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557 bytes
// before the end of the archive.
constexpr int64_t kZipMaxComment = 0xFFFF;
constexpr int64_t kZip32BitLimit = 0xFFFFFFFFLL;
constexpr size_t kZipBufferSize = 64 * 1024;

const char16_t* const kInvalidZipFile = u"Invalid zip file.";
const char16_t* const kInvalidLocalHeader = u"Invalid local header in the zip file.";
const char16_t* const kUnsupportedMethod = u"Compression mode not supported.";
const char16_t* const kBeyondStreamEnd = u"Trying to read after the end of the stream.";

// Code page 437 from 0x80 on; the lower half is ASCII.
const char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// A little-endian record under construction.
class TZipRecord {
 public:
  TZipRecord& U16(uint32_t v) {
    FBytes.push_back(static_cast<char>(v & 0xFF));
    FBytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  // The low half goes first, so U32(0x12345678) appends 78 56 34 12. Bits above the 32nd are
  // dropped without an error, which is why sizes and offsets pass through ZipChecked32 before they
  // get here.
  TZipRecord& U32(uint64_t v) { return U16(static_cast<uint32_t>(v & 0xFFFF)).U16(static_cast<uint32_t>(v >> 16)); }
  TZipRecord& Bytes(std::string_view v) {
    FBytes.append(v);
    return *this;
  }
  void WriteTo(TStream& AStream) const { AStream.WriteString(FBytes); }

 private:
  std::string FBytes;
};

// Guards the 32-bit size and offset fields: 4294967295 passes, while 4294967296 or a negative
// value raises instead of being cut to a wrong number.
uint32_t ZipChecked32(int64_t AValue) {
  if (AValue < 0 || AValue > kZip32BitLimit) throw ERangeError(u"Range check error");
  return static_cast<uint32_t>(AValue);
}

UnicodeString DecodeZipName(std::string_view ABytes, bool AUtf8) {
  UnicodeString name;
  if (AUtf8) {
    name = UTF8ToString(ABytes);
  } else {
    name.reserve(ABytes.size());
    for (char c : ABytes) {
      const auto b = static_cast<uint8_t>(c);
      // The table starts at 0x80, so byte 0x81 takes element 1, U+00FC. The cast to uint8_t above
      // keeps such bytes from becoming negative indexes where char is signed.
      name.push_back(b < 0x80 ? char16_t{b} : kCp437High[b - 0x80]);
    }
  }
  // Names are kept with "/" only, so a lookup in the file list must use "/" even when the archive
  // stores backslashes.
  std::replace(name.begin(), name.end(), u'\\', u'/');
  return name;
}

// Out-of-range fields are clamped; a day its month does not have raises EConvertError.
TDateTime DecodeDosDateTime(uint16_t ADate, uint16_t ATime) {
  // The date packs seven bits of year, four of month and five of day. 0x586F gives 44, 3 and 15,
  // which is 15 March 2024; a field of 0 is raised by the clamps to 1 January 1980.
  const int year = 1980 + (ADate >> 9);
  const int month = std::clamp((ADate >> 5) & 0x0F, 1, 12);
  const int day = std::max(ADate & 0x1F, 1);
  const int hour = std::min(ATime >> 11, 23);
  const int minute = std::min((ATime >> 5) & 0x3F, 59);
  // Seconds are stored in units of two, so the five bits can reach 62 and need the upper bound.
  const int second = std::min((ATime & 0x1F) * 2, 59);
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
    throw EConvertError(u"Invalid argument to date encode");
  return date + time;
}

// Takes the checksum so far and returns it extended by the new bytes, so a run of calls that
// starts from 0 gives the same result as one call over all the data.
uint32_t ZipCrc(uint32_t ACrc, const void* ABuffer, int64_t ACount) {
  return static_cast<uint32_t>(crc32(ACrc, static_cast<const Bytef*>(ABuffer), static_cast<uInt>(ACount)));
}

}  // namespace

// The stream of the entry being written; Finish completes its data in the archive.
class TZipEntryStream : public TStream {
 public:
  // The data start is the archive position at construction, so the object must be created right
  // after the local header and name are written. FinishEntry subtracts it from the end position to
  // get the compressed size.
  explicit TZipEntryStream(TStream& AArchive) : FArchive(AArchive), FDataStart(AArchive.GetPosition()) {}
  virtual void Finish() {}
  uint32_t GetCrc() const { return FCrc; }
  int64_t GetUncompressedCount() const { return FCount; }
  int64_t GetDataStart() const { return FDataStart; }

  int64_t Read(void*, int64_t) override { throw EZipError(u"Can't read from a compression stream."); }
  // Accepts only a seek that lands where the stream already is, which lets callers ask for the
  // position. After 100 bytes, Seek(0, soCurrent) and Seek(100, soBeginning) both return 100 and
  // anything else raises.
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    const int64_t base = AOrigin == TSeekOrigin::soBeginning ? 0 : FCount;
    if (base + AOffset != FCount) throw EZipError(u"Can't seek in a compression stream.");
    return FCount;
  }
  int64_t GetSize() override { return FCount; }
  void SetSize(int64_t) override { throw EZipError(u"Can't seek in a compression stream."); }

 protected:
  // Must be given the bytes before compression, because both the checksum and the uncompressed
  // size in the headers describe the original data.
  void Count(const void* ABuffer, int64_t ACount) {
    FCrc = ZipCrc(FCrc, ABuffer, ACount);
    FCount += ACount;
  }

  TStream& FArchive;
  int64_t FDataStart;
  uint32_t FCrc = 0;
  int64_t FCount = 0;
};

namespace {

class TStoredStream : public TZipEntryStream {
 public:
  using TZipEntryStream::TZipEntryStream;
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (ACount <= 0) return 0;
    FArchive.WriteBuffer(ABuffer, ACount);
    Count(ABuffer, ACount);
    return ACount;
  }
};

class TXCompressStream : public TZipEntryStream {
 public:
  explicit TXCompressStream(TStream& AArchive) : TZipEntryStream(AArchive), FOutput(kZipBufferSize) {
    // Negative window bits make zlib produce raw deflate data without its own header and trailer,
    // the form ZIP entries hold. The reading side passes the same -15 and the two must agree.
    if (deflateInit2(&FZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EZipError(u"Deflate init failed.");
  }
  ~TXCompressStream() override { deflateEnd(&FZ); }

  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (ACount <= 0) return 0;
    const auto* in = static_cast<const uint8_t*>(ABuffer);
    for (int64_t done = 0; done < ACount;) {
      // zlib counts input in a uInt, so larger buffers are fed in pieces of at most 1 GiB.
      const auto chunk = static_cast<uInt>(std::min<int64_t>(ACount - done, 1 << 30));
      FZ.next_in = const_cast<Bytef*>(in + done);
      FZ.avail_in = chunk;
      Deflate(Z_NO_FLUSH);
      done += chunk;
    }
    Count(ABuffer, ACount);
    return ACount;
  }
  // zlib holds back input until it has enough to compress, so without this last flush the end of
  // the entry would be missing. An entry with no bytes also needs it, to get its closing deflate
  // block.
  void Finish() override { Deflate(Z_FINISH); }

 private:
  // Runs deflate until it leaves room in the output buffer, since a full buffer means more output
  // may be waiting. With Z_FINISH it also goes on until zlib reports the end of the stream.
  // Z_BUF_ERROR is not treated as a failure: it only says that a call had nothing left to do, as
  // when the output before it filled the buffer exactly.
  void Deflate(int AFlush) {
    int status = Z_OK;
    do {
      CheckJobAbort();
      FZ.next_out = FOutput.data();
      FZ.avail_out = static_cast<uInt>(FOutput.size());
      status = deflate(&FZ, AFlush);
      if (status == Z_STREAM_ERROR) throw EZipError(u"Deflate failed.");
      FArchive.WriteBuffer(FOutput.data(), static_cast<int64_t>(FOutput.size() - FZ.avail_out));
    } while (FZ.avail_out == 0 || (AFlush == Z_FINISH && status != Z_STREAM_END));
  }

  z_stream FZ{};
  std::vector<Bytef> FOutput;
};

// Reading streams of an entry; each moves the shared archive to its own place before it reads.
class TZipReadStream : public TStream {
 public:
  TZipReadStream(TStream& AArchive, int64_t AStart, int64_t ASize) : FArchive(AArchive), FStart(AStart), FSize(ASize) {}
  int64_t Write(const void*, int64_t) override { throw EZipError(u"Can't write to a decompression stream."); }
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t) override { throw EZipError(u"Can't write to a decompression stream."); }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    const int64_t base = AOrigin == TSeekOrigin::soBeginning ? 0 : AOrigin == TSeekOrigin::soCurrent ? FPosition : FSize;
    const int64_t target = base + AOffset;
    // The end itself is a valid target, so seeking to FSize works and the next Read returns 0.
    if (target < 0 || target > FSize) throw EZipError(kBeyondStreamEnd);
    MoveTo(target);
    return FPosition;
  }

 protected:
  // Enough for stored data, where Read computes the archive position from FPosition. The inflating
  // stream overrides it because compressed data has no direct way to a given offset.
  virtual void MoveTo(int64_t ATarget) { FPosition = ATarget; }

  TStream& FArchive;
  int64_t FStart;
  int64_t FSize;
  int64_t FPosition = 0;
};

class TStoredReadStream : public TZipReadStream {
 public:
  using TZipReadStream::TZipReadStream;
  int64_t Read(void* ABuffer, int64_t ACount) override {
    const int64_t count = std::min(ACount, FSize - FPosition);
    if (count <= 0) return 0;
    // Set before each read because another entry stream, or the reader itself, may have moved the
    // shared archive since the last call.
    FArchive.SetPosition(FStart + FPosition);
    const int64_t got = FArchive.Read(ABuffer, count);
    FPosition += std::max<int64_t>(got, 0);
    return got;
  }
};

class TXDecompressStream : public TZipReadStream {
 public:
  TXDecompressStream(TStream& AArchive, int64_t AStart, int64_t ACompressedSize, int64_t ASize)
      : TZipReadStream(AArchive, AStart, ASize), FCompressedSize(ACompressedSize), FInput(kZipBufferSize) {
    if (inflateInit2(&FZ, -15) != Z_OK) throw EZipError(u"Inflate init failed.");
  }
  ~TXDecompressStream() override { inflateEnd(&FZ); }

  // Output is limited to the declared size, even if the compressed data would yield more. If the
  // compressed bytes run out or the deflate stream ends early, the call returns what it has, so a
  // short count or 0 can come before FSize is reached.
  int64_t Read(void* ABuffer, int64_t ACount) override {
    const int64_t count = std::min(ACount, FSize - FPosition);
    if (count <= 0 || FEnded) return 0;
    FZ.next_out = static_cast<Bytef*>(ABuffer);
    FZ.avail_out = static_cast<uInt>(std::min<int64_t>(count, 1 << 30));
    while (FZ.avail_out > 0 && !FEnded) {
      if (FZ.avail_in == 0 && !Refill()) break;
      const int status = inflate(&FZ, Z_NO_FLUSH);
      if (status == Z_STREAM_END) FEnded = true;
      else if (status != Z_OK && status != Z_BUF_ERROR) throw EZipError(kInvalidZipFile);
    }
    const int64_t got = static_cast<int64_t>(FZ.next_out - static_cast<Bytef*>(ABuffer));
    FPosition += got;
    return got;
  }

 protected:
  // Moves forward by inflating and discarding, and backward by starting again from the first byte.
  // Going from 1000 to 200 resets everything and then inflates 200 bytes, so backward seeks in a
  // large entry are costly.
  void MoveTo(int64_t ATarget) override {
    if (ATarget < FPosition) {
      inflateReset(&FZ);
      // Drops input left over from the old place; otherwise inflate would continue in the middle
      // of the data after the reset, instead of having Refill load it from the start.
      FZ.avail_in = 0;
      FConsumed = 0;
      FPosition = 0;
      FEnded = false;
    }
    std::vector<char> scratch(ATarget > FPosition ? kZipBufferSize : 0);
    while (FPosition < ATarget)
      if (Read(scratch.data(), std::min<int64_t>(ATarget - FPosition, kZipBufferSize)) <= 0)
        throw EZipError(kBeyondStreamEnd);
  }

 private:
  // Loads the next block of compressed bytes and never reads past the entry's compressed size, so
  // the data of the following entry cannot be taken as input. False means all of it has been used.
  bool Refill() {
    const int64_t count = std::min<int64_t>(FCompressedSize - FConsumed, kZipBufferSize);
    if (count <= 0) return false;
    FArchive.SetPosition(FStart + FConsumed);
    FArchive.ReadBuffer(FInput.data(), count);
    FConsumed += count;
    FZ.next_in = FInput.data();
    FZ.avail_in = static_cast<uInt>(count);
    return true;
  }

  int64_t FCompressedSize;
  int64_t FConsumed = 0;
  bool FEnded = false;
  z_stream FZ{};
  std::vector<Bytef> FInput;
};

}  // namespace

TZipFileInfo& TZipFileList::Last() const {
  if (FItems.empty()) throw EListError(u"Invalid Index.");
  return *FItems.back();
}

TZipFileInfo* TZipFileList::Find(std::u16string_view AName) const {
  const auto found = FByName.find(UnicodeString(AName));
  return found == FByName.end() ? nullptr : found->second;
}

TZipFileInfo& TZipFileList::Get(std::u16string_view AName) const {
  TZipFileInfo* info = Find(AName);
  if (!info) throw EListError(u"Item not found");
  return *info;
}

// The list owns each entry through a unique_ptr, so its address stays the same while the vector
// grows. The raw pointers in FByName and the references handed out depend on that, and they are
// valid until Clear.
TZipFileInfo& TZipFileList::Add(std::unique_ptr<TZipFileInfo> AInfo) {
  TZipFileInfo& info = *AInfo;
  FItems.push_back(std::move(AInfo));
  FByName[info.Name] = &info;
  return info;
}

void TZipFileList::Clear() {
  FByName.clear();
  FItems.clear();
}

// Writer.

TZippyWriter::TZippyWriter() = default;

// Close writes the directory and may raise, which must not escape from a destructor. In that case
// the entry stream goes first, because it holds a reference to the archive stream that is deleted
// next.
TZippyWriter::~TZippyWriter() {
  try {
    Close();
  } catch (const std::exception&) {
    FEntryStream.reset();
    if (FOwnsStream) delete FStream;
  }
}

void TZippyWriter::CreateZip(TStream* AStream, bool AOwnsStream) {
  Close();
  FStream = AStream;
  FOwnsStream = AOwnsStream;
}

// Chooses 0 for folders and for file types that are already compressed, where deflating would gain
// little, and 8 for everything else.
uint16_t TZippyWriter::MethodForName(std::u16string_view AName) {
  if (!AName.empty() && AName.back() == u'/') return 0;
  const size_t slash = AName.rfind(u'/');
  const size_t dot = AName.rfind(u'.');
  // A dot before the last slash belongs to a folder name: in "v1.2/readme" the dot is at 2 and the
  // slash at 4, so the file has no extension and is deflated.
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return 8;
  const UnicodeString extension = LowerCase(AName.substr(dot));
  for (const char16_t* stored : {u".png", u".jpg", u".jpeg", u".xlsx", u".xlsm", u".xlsb", u".xltx", u".xltm", u".7z",
                                 u".rar", u".zip"})
    if (extension == stored) return 0;
  return 8;
}

TStream& TZippyWriter::Add(const UnicodeString& AName, int32_t AMethod) {
  // Comes first because it still needs the archive position and the last list item of the previous
  // entry. It also destroys that entry's stream, so a reference from an earlier Add is dead after
  // this call.
  FinishEntry();
  if (!FStream) throw EZipError(u"The zip archive is not open for writing.");
  const std::string name = StringToUTF8(AName);
  // The limit is on UTF-8 bytes, not characters, since the header stores the byte length in 16
  // bits. The entry count below is limited for the same reason.
  if (name.size() > 0xFFFF) throw EZipError(u"File name is too long.");
  if (FFileList.Count() >= 0xFFFF) throw ERangeError(u"Range check error");
  auto info = std::make_unique<TZipFileInfo>();
  info->Name = AName;
  info->CompressionMethod = static_cast<uint16_t>(AMethod < 0 ? MethodForName(AName) : AMethod);
  info->LocalHeaderOffset = FStream->GetPosition();
  TryEncodeDate(1980, 1, 1, info->DateTime);
  ZipChecked32(info->LocalHeaderOffset);
  // Copied out because info is moved into the list on the next line.
  const uint16_t method = info->CompressionMethod;
  FFileList.Add(std::move(info));
  // The three zero U32 fields hold the place of the checksum, compressed size and uncompressed
  // size, which are known only when the entry is finished. FinishEntry overwrites them, so the
  // archive stream must support seeking back.
  TZipRecord()
      .U32(kZipLocalSignature)
      .U16(kZipVersion)
      .U16(kZipUtf8Flag)
      .U16(method)
      .U16(0)
      .U16(kZipFixedDate)
      .U32(0)
      .U32(0)
      .U32(0)
      .U16(static_cast<uint32_t>(name.size()))
      .U16(0)
      .Bytes(name)
      .WriteTo(*FStream);
  if (AMethod != -1 && AMethod != 0 && AMethod != 8) throw EZipError(kUnsupportedMethod);
  if (method == 0)
    FEntryStream = std::make_unique<TStoredStream>(*FStream);
  else
    FEntryStream = std::make_unique<TXCompressStream>(*FStream);
  return *FEntryStream;
}

void TZippyWriter::FinishEntry() {
  if (!FEntryStream) return;
  // Taken out of the member first, so that if finishing raises, a later Close does not try to
  // finish the same entry again.
  const std::unique_ptr<TZipEntryStream> entry = std::move(FEntryStream);
  // Has to run before the end position is read, because it may still write compressed data.
  entry->Finish();
  TZipFileInfo& info = FFileList.Last();
  const int64_t end = FStream->GetPosition();
  info.CRC32 = entry->GetCrc();
  info.UncompressedSize = ZipChecked32(entry->GetUncompressedCount());
  info.CompressedSize = ZipChecked32(end - entry->GetDataStart());
  // The checksum follows a 4-byte signature and five 2-byte fields, hence 4 + 5 * 2 = 14.
  // Afterwards the position returns to the end, on failure too, so that later writes do not land
  // inside this entry.
  FStream->SetPosition(info.LocalHeaderOffset + 14);
  try {
    TZipRecord().U32(info.CRC32).U32(info.CompressedSize).U32(info.UncompressedSize).WriteTo(*FStream);
  } catch (...) {
    FStream->SetPosition(end);
    throw;
  }
  FStream->SetPosition(end);
}

// Does nothing without a stream, so a repeated call is harmless. The last entry is finished before
// the directory start is taken, since it may still add data. Emptying the list at the end lets the
// next archive start with no entries.
void TZippyWriter::Close() {
  if (!FStream) return;
  FinishEntry();
  const int64_t directoryStart = FStream->GetPosition();
  for (int32_t i = 0; i < FFileList.Count(); ++i) {
    const TZipFileInfo& info = FFileList[i];
    const std::string name = StringToUTF8(info.Name);
    TZipRecord()
        .U32(kZipCentralSignature)
        .U16(kZipVersion)
        .U16(kZipVersion)
        .U16(kZipUtf8Flag)
        .U16(info.CompressionMethod)
        .U16(0)
        .U16(kZipFixedDate)
        .U32(info.CRC32)
        .U32(info.CompressedSize)
        .U32(info.UncompressedSize)
        .U16(static_cast<uint32_t>(name.size()))
        .U16(0)
        .U16(0)
        .U16(0)
        .U16(0)
        .U32(0)
        .U32(static_cast<uint64_t>(info.LocalHeaderOffset))
        .Bytes(name)
        .WriteTo(*FStream);
  }
  const int64_t directoryEnd = FStream->GetPosition();
  TZipRecord()
      .U32(kZipEndSignature)
      .U16(0)
      .U16(0)
      .U16(static_cast<uint32_t>(FFileList.Count()))
      .U16(static_cast<uint32_t>(FFileList.Count()))
      .U32(ZipChecked32(directoryEnd - directoryStart))
      .U32(ZipChecked32(directoryStart))
      .U16(0)
      .WriteTo(*FStream);
  FFileList.Clear();
  if (FOwnsStream) delete FStream;
  FStream = nullptr;
}

// Reader.

TZippyReader::TZippyReader() = default;

TZippyReader::~TZippyReader() { Close(); }

void TZippyReader::Open(TStream* AStream, bool AOwnsStream) {
  if (!TryOpen(AStream, AOwnsStream)) throw EZipError(kInvalidZipFile);
}

// Takes over the stream at once. On an exception Close has already deleted an owned stream, and
// after false the reader still holds it until the next Close, so the caller must not delete an
// owned stream in either case.
bool TZippyReader::TryOpen(TStream* AStream, bool AOwnsStream) {
  Close();
  FStream = AStream;
  FOwnsStream = AOwnsStream;
  try {
    return ReadCentralDirectory();
  } catch (...) {
    Close();
    throw;
  }
}

void TZippyReader::Close() {
  FFileList.Clear();
  if (FOwnsStream) delete FStream;
  FStream = nullptr;
  FOwnsStream = false;
}

bool TZippyReader::ReadCentralDirectory() {
  FArchiveSize = FStream->GetSize();
  ZipChecked32(FArchiveSize);
  if (FArchiveSize < kZipEndRecordSize) return false;
  const int64_t tailSize = std::min(FArchiveSize, kZipEndRecordSize + kZipMaxComment);
  std::string tail(static_cast<size_t>(tailSize), '\0');
  FStream->SetPosition(FArchiveSize - tailSize);
  FStream->ReadBuffer(tail.data(), tailSize);
  int64_t record = -1;
  // Tries comment lengths from 0 up, moving backwards from the end. The signature alone could
  // occur by chance in other data, so the stored comment length must also equal the number of
  // bytes that follow the record.
  for (int64_t comment = 0; comment <= kZipMaxComment; ++comment) {
    const int64_t at = tailSize - kZipEndRecordSize - comment;
    if (at < 0) break;
    const char* p = tail.data() + at;
    if (LittleEndianU32(p) == kZipEndSignature && LittleEndianU16(p + 20) == comment) {
      record = at;
      break;
    }
  }
  if (record < 0) return false;
  // Turns the index within the tail into an archive position. With 100000 bytes and no comment,
  // the tail is 65557 long and the record is at 65535, giving 100000 - 65557 + 65535 = 99978.
  FDirectoryEnd = FArchiveSize - tailSize + record;
  const int64_t count = LittleEndianU16(tail.data() + record + 10);
  const int64_t offset = LittleEndianU32(tail.data() + record + 16);
  // Each directory entry takes at least 46 bytes, so a count that cannot fit between the offset
  // and the end record is refused before the loop starts.
  if (offset > FDirectoryEnd || count * kZipCentralHeaderSize > FDirectoryEnd - offset) return false;

  int64_t at = offset;
  char header[kZipCentralHeaderSize];
  for (int64_t i = 0; i < count; ++i) {
    if (at + kZipCentralHeaderSize > FDirectoryEnd) return false;
    FStream->SetPosition(at);
    FStream->ReadBuffer(header, kZipCentralHeaderSize);
    if (LittleEndianU32(header) != kZipCentralSignature) return false;
    const int64_t nameLength = LittleEndianU16(header + 28);
    const int64_t skipped = int64_t{LittleEndianU16(header + 30)} + LittleEndianU16(header + 32);
    if (at + kZipCentralHeaderSize + nameLength + skipped > FDirectoryEnd) return false;
    std::string name(static_cast<size_t>(nameLength), '\0');
    FStream->ReadBuffer(name.data(), nameLength);
    auto info = std::make_unique<TZipFileInfo>();
    info->Name = DecodeZipName(name, (LittleEndianU16(header + 8) & kZipUtf8Flag) != 0);
    info->CompressionMethod = LittleEndianU16(header + 10);
    info->DateTime = DecodeDosDateTime(LittleEndianU16(header + 14), LittleEndianU16(header + 12));
    info->CRC32 = LittleEndianU32(header + 16);
    info->CompressedSize = LittleEndianU32(header + 20);
    info->UncompressedSize = LittleEndianU32(header + 24);
    info->ExternalAttributes = LittleEndianU32(header + 38);
    info->LocalHeaderOffset = LittleEndianU32(header + 42);
    // Only a first check, as the length of the local header's name and extra field is not known
    // here. GetFile repeats it with the real data start.
    if (info->LocalHeaderOffset + kZipLocalHeaderSize > FDirectoryEnd || info->CompressedSize > FArchiveSize)
      return false;
    FFileList.Add(std::move(info));
    at += kZipCentralHeaderSize + nameLength + skipped;
  }
  return true;
}

std::unique_ptr<TStream> TZippyReader::GetFile(std::u16string_view AName) { return GetFile(FFileList.Get(AName)); }

std::unique_ptr<TStream> TZippyReader::GetFile(const TZipFileInfo& AInfo) {
  if (!FStream) throw EZipError(u"The zip archive is not open for reading.");
  if (AInfo.CompressionMethod != 0 && AInfo.CompressionMethod != 8) throw EZipError(kUnsupportedMethod);
  const int64_t offset = AInfo.LocalHeaderOffset;
  char header[kZipLocalHeaderSize];
  if (offset + kZipLocalHeaderSize > FArchiveSize) throw EZipError(kInvalidLocalHeader);
  FStream->SetPosition(offset);
  FStream->ReadBuffer(header, kZipLocalHeaderSize);
  if (LittleEndianU32(header) != kZipLocalSignature) throw EZipError(kInvalidLocalHeader);
  // Uses the lengths from the local header, because its extra field may differ from the one in the
  // directory. For a header at 0 with a 5-byte name and no extra field, the data starts at 35.
  const int64_t dataStart = offset + kZipLocalHeaderSize + LittleEndianU16(header + 26) + LittleEndianU16(header + 28);
  if (dataStart + AInfo.CompressedSize > FArchiveSize) throw EZipError(kInvalidLocalHeader);
  const int64_t size = std::min<int64_t>(AInfo.UncompressedSize, kMaxZipEntrySize);
  // Stored data is as long as its compressed size, so the smaller of the two sizes keeps reads
  // inside this entry.
  if (AInfo.CompressionMethod == 0)
    return std::make_unique<TStoredReadStream>(*FStream, dataStart, std::min<int64_t>(size, AInfo.CompressedSize));
  return std::make_unique<TXDecompressStream>(*FStream, dataStart, AInfo.CompressedSize, size);
}

bool IsSafeZipEntryPath(std::u16string_view AName) {
  if (AName.empty() || AName[0] == u'/' || AName[0] == u'\\') return false;
  if (AName.find(u'\0') != std::u16string_view::npos) return false;
  if (AName.size() >= 2 && AName[1] == u':') return false;
  size_t start = 0;
  // Checks each part between separators of either kind. Only a part that is exactly ".." is
  // refused: "docs/../x" fails, while "a..b" passes. The <= admits the empty part after a trailing
  // separator, and the step past the end then stops the loop.
  while (start <= AName.size()) {
    size_t end = AName.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = AName.size();
    if (AName.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vl
