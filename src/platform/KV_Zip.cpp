#include "KV_Zip.h"

#include <unzip.h>

#include <algorithm>

#include "KV_SystemUtils.h"

namespace vl {

namespace {

constexpr uLong kUtf8NamesFlag = 1u << 11;
constexpr size_t kMaxNameLength = 0xFFFF;
constexpr size_t kReadChunk = 64 * 1024;

unzFile Archive(void* AArchive) { return static_cast<unzFile>(AArchive); }

EZipError ZipError(const UnicodeString& ADetail) { return EZipError(u"ZIP-Archiv fehlerhaft: " + ADetail); }

}  // namespace

TZipReader::TZipReader(const UnicodeString& AFileName, const TZipLimits& ALimits) : FLimits(ALimits) {
  FArchiveSize = GetFileSize(AFileName);
  FArchive = unzOpen64(StringToUTF8(AFileName).c_str());
  if (!FArchive) throw ZipError(AFileName);
  try {
    ListEntries();
  } catch (...) {
    unzClose(Archive(FArchive));
    throw;
  }
}

TZipReader::~TZipReader() { unzClose(Archive(FArchive)); }

void TZipReader::ListEntries() {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(Archive(FArchive), &global) != UNZ_OK) throw ZipError(u"Verzeichnis");
  if (global.number_entry > static_cast<uint64_t>(FLimits.MaxEntries)) throw ZipError(u"zu viele Einträge");
  std::string name(kMaxNameLength + 1, '\0');
  for (int status = unzGoToFirstFile(Archive(FArchive)); status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(Archive(FArchive))) {
    if (status != UNZ_OK) throw ZipError(u"Verzeichnis");
    if (FEntries.size() >= static_cast<size_t>(FLimits.MaxEntries)) throw ZipError(u"zu viele Einträge");
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(Archive(FArchive), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
      throw ZipError(u"Verzeichnis");
    unz64_file_pos position{};
    unzGetFilePos64(Archive(FArchive), &position);
    const std::string_view stored(name.data(), std::min<size_t>(info.size_filename, kMaxNameLength));
    TEntry entry;
    entry.Name = info.flag & kUtf8NamesFlag ? UTF8ToString(stored) : BytesToWide(stored);
    entry.Size = static_cast<int64_t>(std::min<ZPOS64_T>(info.uncompressed_size, INT64_MAX));
    entry.CompressedSize = static_cast<int64_t>(std::min<ZPOS64_T>(info.compressed_size, INT64_MAX));
    entry.DirectoryOffset = position.pos_in_zip_directory;
    entry.EntryNumber = position.num_of_file;
    FEntries.push_back(std::move(entry));
  }
}

int32_t TZipReader::IndexOf(std::u16string_view AName) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Name == AName) return static_cast<int32_t>(i);
  return -1;
}

void TZipReader::CheckSizes(const TEntry& AEntry) const {
  if (AEntry.Size > FLimits.MaxEntrySize) throw ZipError(AEntry.Name + u": Eintrag zu groß");
  if (AEntry.CompressedSize > FArchiveSize) throw ZipError(AEntry.Name + u": Größe passt nicht zum Archiv");
  if (AEntry.Size > std::max<int64_t>(AEntry.CompressedSize, 1) * FLimits.MaxCompressionRatio)
    throw ZipError(AEntry.Name + u": Kompressionsrate zu hoch");
}

RawByteString TZipReader::Read(int32_t Index) {
  const TEntry& entry = FEntries.at(static_cast<size_t>(Index));
  CheckSizes(entry);
  unz64_file_pos position{entry.DirectoryOffset, entry.EntryNumber};
  if (unzGoToFilePos64(Archive(FArchive), &position) != UNZ_OK || unzOpenCurrentFile(Archive(FArchive)) != UNZ_OK)
    throw ZipError(entry.Name);
  RawByteString data;
  std::string chunk(kReadChunk, '\0');
  int got = 0;
  while ((got = unzReadCurrentFile(Archive(FArchive), chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    if (static_cast<int64_t>(data.size()) + got > entry.Size) break;  // more data than declared
    data.append(chunk.data(), static_cast<size_t>(got));
  }
  const int closed = unzCloseCurrentFile(Archive(FArchive));
  if (got != 0 || closed != UNZ_OK || static_cast<int64_t>(data.size()) != entry.Size) throw ZipError(entry.Name);
  return data;
}

bool TZipReader::IsSafeEntryPath(std::u16string_view AName) {
  if (AName.empty() || AName[0] == u'/' || AName[0] == u'\\') return false;
  if (AName.size() >= 2 && AName[1] == u':') return false;
  size_t start = 0;
  while (start <= AName.size()) {
    size_t end = AName.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = AName.size();
    if (AName.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vl
