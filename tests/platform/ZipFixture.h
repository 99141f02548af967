#pragma once
// Writes small ZIP archives for tests, honest or with a lying size.
#include <zip.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

namespace vl::test {

struct TZipFixtureEntry {
  TZipFixtureEntry(std::string name, std::string data, bool deflate = true, std::optional<uint64_t> declared = {})
      : Name(std::move(name)), Data(std::move(data)), Deflate(deflate), DeclaredSize(declared) {}
  std::string Name;
  std::string Data;
  bool Deflate = true;
  std::optional<uint64_t> DeclaredSize;  // stored raw under this uncompressed size
};

inline bool WriteZip(const std::string& path, const std::vector<TZipFixtureEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const TZipFixtureEntry& entry : entries) {
    const bool raw = entry.DeclaredSize.has_value();
    const int method = raw || !entry.Deflate ? 0 : Z_DEFLATED;
    ok = ok && zipOpenNewFileInZip2(zip, entry.Name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method,
                                    Z_DEFAULT_COMPRESSION, raw ? 1 : 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, entry.Data.data(), static_cast<unsigned>(entry.Data.size())) == ZIP_OK;
    if (raw) {
      const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.Data.data()), static_cast<uInt>(entry.Data.size()));
      ok = ok && zipCloseFileInZipRaw64(zip, *entry.DeclaredSize, crc) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace vl::test
