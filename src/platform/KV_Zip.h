#pragma once
// ZIP archives over zlib: a writer of stored and deflated entries (no data descriptors, no ZIP64,
// UTF-8 names, one fixed date) and a reader that checks every size and offset of a hostile archive
// against the archive's own size before it allocates or inflates anything.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "KV_Classes.h"
#include "KV_DateUtils.h"

namespace vl {

class EZipError : public Exception {
 public:
  using Exception::Exception;
};

// No entry stream yields more than this, whatever its headers say (the bound of decoded PDF streams).
constexpr int64_t kMaxZipEntrySize = int64_t{512} << 20;

struct TZipFileInfo {
  UnicodeString Name;  // "/" separates folders
  uint16_t CompressionMethod = 0;
  int64_t LocalHeaderOffset = 0;
  TDateTime DateTime = 0;
  uint32_t CRC32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint32_t ExternalAttributes = 0;  // as read; the writer writes 0
};

// The entries in archive order, and by exact name (the later of two namesakes).
class TZipFileList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TZipFileInfo& operator[](int32_t Index) const { return *FItems.at(static_cast<size_t>(Index)); }
  TZipFileInfo& Last() const;                             // raises "Invalid Index." when empty
  bool Contains(std::u16string_view AName) const { return Find(AName) != nullptr; }
  TZipFileInfo* Find(std::u16string_view AName) const;    // null when absent
  TZipFileInfo& Get(std::u16string_view AName) const;     // raises EListError when absent
  TZipFileInfo& Add(std::unique_ptr<TZipFileInfo> AInfo);
  void Clear();

 private:
  std::vector<std::unique_ptr<TZipFileInfo>> FItems;
  std::unordered_map<UnicodeString, TZipFileInfo*> FByName;
};

class TZipEntryStream;

class TZippyWriter {
 public:
  TZippyWriter();
  ~TZippyWriter();
  TZippyWriter(const TZippyWriter&) = delete;
  TZippyWriter& operator=(const TZippyWriter&) = delete;

  // Closes an archive in progress, then begins a new one at the stream's current position.
  void CreateZip(TStream* AStream, bool AOwnsStream);
  // Finishes the entry in progress and begins a new one; method 0 stores, 8 deflates, -1 chooses
  // by name. The stream takes the entry's uncompressed bytes until the next Add or Close.
  TStream& Add(const UnicodeString& AName, int32_t AMethod = -1);
  // Finishes the entry in progress, writes the central directory and the end record.
  void Close();

  const TZipFileList& GetFileList() const { return FFileList; }
  // The method that -1 chooses for a name.
  static uint16_t MethodForName(std::u16string_view AName);

 private:
  void FinishEntry();

  TStream* FStream = nullptr;
  bool FOwnsStream = false;
  TZipFileList FFileList;
  std::unique_ptr<TZipEntryStream> FEntryStream;
};

class TZippyReader {
 public:
  TZippyReader();
  ~TZippyReader();
  TZippyReader(const TZippyReader&) = delete;
  TZippyReader& operator=(const TZippyReader&) = delete;

  // Raises "Invalid zip file." when TryOpen answers false.
  void Open(TStream* AStream, bool AOwnsStream);
  // False when no valid central directory is found; an exception closes the reader and passes on.
  bool TryOpen(TStream* AStream, bool AOwnsStream);
  void Close();

  bool FileExists(std::u16string_view AName) const { return FFileList.Contains(AName); }
  const TZipFileList& GetFileList() const { return FFileList; }
  // A new stream of the entry's uncompressed bytes, at most its declared size; several may be
  // open on one archive at a time.
  std::unique_ptr<TStream> GetFile(std::u16string_view AName);
  std::unique_ptr<TStream> GetFile(const TZipFileInfo& AInfo);

 private:
  bool ReadCentralDirectory();

  TStream* FStream = nullptr;
  bool FOwnsStream = false;
  int64_t FArchiveSize = 0;
  int64_t FDirectoryEnd = 0;  // where the end record starts
  TZipFileList FFileList;
};

// A relative path without ".." parts, drive letters, NUL characters or a leading separator.
bool IsSafeZipEntryPath(std::u16string_view AName);

}  // namespace vl
