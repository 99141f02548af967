#pragma once
// Answers about the installed fonts kept between processes. Starting fontconfig and matching every
// installed family costs more than converting a small document; the answers hold while every file and
// folder that the font configuration read, and every font file an answer names, stays as it was.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// An installed font file, or one member of a collection.
struct TInstalledFontFile {
  UnicodeString FileName;
  int32_t Index = 0;
  UnicodeString Family;
  UnicodeString PostscriptName;
  UnicodeString FullName;
  UnicodeString Format;  // fontconfig's font format: "TrueType", "CFF", "Type 1"

  bool operator==(const TInstalledFontFile&) const = default;
};

// The file answer for a name and styles. An answer read from the cache file keeps the fields of its line
// and decodes them when first asked: a run asks for few of the answers kept.
class TFileAnswer {
 public:
  TFileAnswer() = default;
  TFileAnswer(std::optional<TInstalledFontFile> AFile) : FFile(std::move(AFile)) {}
  // The fields after the key of a found file, as the cache file holds them.
  static TFileAnswer Stored(std::string_view AFields);

  const std::optional<TInstalledFontFile>& File() const;
  bool operator==(const TFileAnswer& AOther) const { return File() == AOther.File(); }

 private:
  mutable std::string FStored;
  mutable std::optional<TInstalledFontFile> FFile;
};

// Units per em with the ascender and descender of an installed face, and its hhea values where it has them.
struct TFaceMetrics {
  int32_t UnitsPerEm = 0, Ascender = 0, Descender = 0;
  bool HasHhea = false;
  int32_t HheaAscender = 0, HheaDescender = 0;

  bool operator==(const TFaceMetrics&) const = default;
};

// What the file system says of a path; a missing path is stamped too, so that creating it shows.
struct TFileStamp {
  std::string Path;
  bool Exists = false;
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t Modified = 0, Changed = 0;  // nanoseconds

  static TFileStamp Of(const std::string& APath);
  bool operator==(const TFileStamp&) const = default;
};

class TInstalledFontCache {
 public:
  using TFileKey = std::pair<UnicodeString, int>;  // name, 1 bold | 2 italic
  using TFaceKey = std::pair<UnicodeString, int32_t>;  // file, member of a collection

  // The file for answers made under this fingerprint in the user's cache folder; empty when there is no
  // such folder.
  static std::string FileNameFor(const std::string& AFingerprint);

  // False, with nothing kept, when the file is missing or broken, was made under another fingerprint,
  // or a stamp no longer holds.
  bool Load(const std::string& AFileName, const std::string& AFingerprint);
  // Written to a temporary file that replaces the old one, so that readers see one or the other.
  bool Save(const std::string& AFileName, const std::string& AFingerprint) const;
  void Clear() { *this = TInstalledFontCache(); }

  std::vector<TFileStamp> ConfigStamps;  // what the font configuration read
  std::vector<TFileStamp> FontStamps;    // the files that the answers name
  std::optional<std::vector<UnicodeString>> Families;
  std::map<TFileKey, TFileAnswer> Files;
  std::map<UnicodeString, int> FamilyStyles;  // 1 bold, 2 italic
  std::map<TFaceKey, std::optional<TFaceMetrics>> Faces;
};

}  // namespace vl
