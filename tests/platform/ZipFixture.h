/*
 * Builds ZIP archives in memory with the real writer, then overwrites uncompressed sizes where an
 * entry declares one. The lie goes into both the local and the central header, found by fixed
 * offsets, so the data itself stays intact.
 */
#pragma once
// Writes small ZIP archives for tests, honest or with a lying uncompressed size.
#include <optional>
#include <string>
#include <vector>

#include "platform/KV_Zip.h"

namespace vl::test {

struct TZipFixtureEntry {
  TZipFixtureEntry(std::string name, std::string data, bool deflate = true, std::optional<uint32_t> declared = {})
      : Name(std::move(name)), Data(std::move(data)), Deflate(deflate), DeclaredSize(declared) {}
  std::string Name;
  std::string Data;
  bool Deflate = true;
  std::optional<uint32_t> DeclaredSize;  // written as the uncompressed size in both headers
};

inline void PatchLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads from the highest byte down, the reverse of PatchLe32.
inline uint32_t Le32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// The archive's bytes, written by the system's own writer.
inline std::string ZipBytes(const std::vector<TZipFixtureEntry>& entries) {
  TMemoryStream archive;
  std::vector<int64_t> locals;
  {
    // The block ends the writer's life before the archive's bytes are read.
    TZippyWriter zip;
    zip.CreateZip(&archive, false);
    for (const TZipFixtureEntry& entry : entries) {
      // Taken before Add, this is where the entry's local header starts.
      locals.push_back(archive.GetPosition());
      zip.Add(UTF8ToString(entry.Name), entry.Deflate ? 8 : 0).WriteString(entry.Data);
    }
  }
  std::string bytes = archive.Data();
  // The end record is 22 bytes without a comment and holds the directory's offset at byte 16, six
  // from the end.
  size_t central = Le32At(bytes, bytes.size() - 6);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].DeclaredSize) {
      PatchLe32(bytes, static_cast<size_t>(locals[i]) + 22, *entries[i].DeclaredSize);
      PatchLe32(bytes, central + 24, *entries[i].DeclaredSize);
    }
    // A central header is 46 bytes plus the name; this step relies on there being no extra field
    // or comment.
    central += 46 + entries[i].Name.size();
  }
  return bytes;
}

inline bool WriteZip(const std::string& path, const std::vector<TZipFixtureEntry>& entries) {
  WriteFileBytes(UTF8ToString(path), ZipBytes(entries));
  return true;
}

}  // namespace vl::test
