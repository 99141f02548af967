#pragma once
// Reading ZIP archives, bounded against hostile archives: entry counts, sizes and compression
// ratios are checked before anything is inflated. Entry names are only listed and compared; a
// caller that wants to use one as a path checks it with IsSafeEntryPath first.
#include <cstdint>
#include <string_view>
#include <vector>

#include "KV_SysUtils.h"

namespace vl {

class EZipError : public Exception {
 public:
  using Exception::Exception;
};

struct TZipLimits {
  int64_t MaxEntries = 100000;
  int64_t MaxEntrySize = int64_t{256} << 20;
  int64_t MaxCompressionRatio = 1000;  // uncompressed bytes per compressed byte
};

class TZipReader {
 public:
  // Opens and lists the archive; raises EZipError when it is missing, damaged or too large.
  explicit TZipReader(const UnicodeString& AFileName, const TZipLimits& ALimits = {});
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(FEntries.size()); }
  // The name as stored, folder parts included.
  const UnicodeString& GetName(int32_t Index) const { return FEntries.at(static_cast<size_t>(Index)).Name; }
  // The declared uncompressed size.
  int64_t GetSize(int32_t Index) const { return FEntries.at(static_cast<size_t>(Index)).Size; }
  // The first entry of exactly that name; -1 when none.
  int32_t IndexOf(std::u16string_view AName) const;
  // The entry's bytes; raises EZipError when its sizes break the limits or its data is damaged.
  RawByteString Read(int32_t Index);

  // A relative path without ".." parts, drive letters or a leading separator.
  static bool IsSafeEntryPath(std::u16string_view AName);

 private:
  struct TEntry {
    UnicodeString Name;
    int64_t Size = 0;
    int64_t CompressedSize = 0;
    uint64_t DirectoryOffset = 0;
    uint64_t EntryNumber = 0;
  };

  void ListEntries();
  void CheckSizes(const TEntry& AEntry) const;

  void* FArchive = nullptr;
  int64_t FArchiveSize = 0;
  TZipLimits FLimits;
  std::vector<TEntry> FEntries;
};

}  // namespace vl
