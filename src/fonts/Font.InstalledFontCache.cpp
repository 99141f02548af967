/*
 * Keeps answers about installed fonts in a text file and gives them back only while they still
 * hold. Save writes a header, the fingerprint, two lists of file stamps, then families, files,
 * styles and faces, each section led by its name and count, and closes with "end"; Load reads the
 * same sequence, so the two have to change together. Load compares the stamps with the file system
 * before it reads any answer, and the first mismatch or malformed line empties the cache. File
 * answers stay raw text until they are asked for.
 */
#include "Font.InstalledFontCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vl {

namespace {

// Load wants this line to match exactly, so a new number here makes it refuse files in an older
// layout. Change it whenever a section or field changes.
constexpr const char* kHeader = "vellicor installed fonts 2";

// Tab and newline separate fields and lines, so they cannot stand inside a value. The fingerprint,
// which spans several lines, fits on one line this way. Doubling the backslash keeps the reverse
// step unambiguous.
std::string Escaped(std::string_view AText) {
  std::string out;
  for (const char c : AText) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Unescaped(std::string_view AText) {
  if (AText.find('\\') == std::string_view::npos) return std::string(AText);
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    // A backslash at the very end has nothing after it to decode and is kept.
    if (AText[i] != '\\' || i + 1 == AText.size()) {
      out += AText[i];
      continue;
    }
    // Pairs are taken from left to right, so a doubled backslash followed by t gives a backslash
    // and a t, not a tab. An unknown pair gives its second character.
    const char next = AText[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

// The tab-separated fields of a line; no line has more than nine, so a longer one counts as ten.
class TFields {
 public:
  // The items are views into ALine, whose text has to outlive them. Empty fields count: an "a" and
  // a "b" with two tabs between them make three fields, and an empty line makes one.
  explicit TFields(std::string_view ALine) {
    for (size_t start = 0;;) {
      const size_t tab = ALine.find('\t', start);
      if (FCount == FItems.size()) {
        ++FCount;
        return;
      }
      FItems[FCount++] = ALine.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (tab == std::string_view::npos) return;
      start = tab + 1;
    }
  }
  size_t size() const { return FCount; }
  // There is no range check, so callers look at size() first.
  std::string_view operator[](size_t AIndex) const { return FItems[AIndex]; }

 private:
  std::array<std::string_view, 9> FItems;
  size_t FCount = 0;
};

template <typename T>
bool Number(std::string_view AText, T& AValue) {
  // The whole field has to be a number: for "12x" from_chars stops after 12 and the end test
  // fails. An empty field is an error too.
  const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return error == std::errc() && end == AText.data() + AText.size();
}

UnicodeString Text(std::string_view AField) {
  return AField.find('\\') == std::string_view::npos ? UTF8ToString(AField) : UTF8ToString(Unescaped(AField));
}
std::string Field(const UnicodeString& AText) { return Escaped(StringToUTF8(AText)); }

// Lines of a section: its name and count, then the entries.
class TReader {
 public:
  explicit TReader(std::string_view AText) : FRest(AText) {}
  // A last line without a newline still counts, and an empty line gives true; false means that the
  // text is used up.
  bool Line(std::string_view& ALine) {
    if (FRest.empty()) return false;
    const size_t end = FRest.find('\n');
    ALine = FRest.substr(0, end);
    FRest.remove_prefix(end == std::string_view::npos ? FRest.size() : end + 1);
    return true;
  }
  bool Section(const char* AName, size_t& ACount) {
    std::string_view line;
    if (!Line(line)) return false;
    const TFields fields(line);
    return fields.size() == 2 && fields[0] == AName && Number(fields[1], ACount);
  }

 private:
  std::string_view FRest;
};

bool ReadStamps(TReader& AReader, const char* ASection, std::vector<TFileStamp>& AStamps) {
  size_t count = 0;
  if (!AReader.Section(ASection, count)) return false;
  // The count comes from the file, so nothing is reserved for it; one that is too large ends in
  // false at the first missing line.
  for (std::string_view line; count-- > 0;) {
    if (!AReader.Line(line)) return false;
    const TFields f(line);
    TFileStamp stamp;
    int exists = 0;
    if (f.size() != 7 || !Number(f[1], exists) || !Number(f[2], stamp.Device) || !Number(f[3], stamp.Inode) ||
        !Number(f[4], stamp.Size) || !Number(f[5], stamp.Modified) || !Number(f[6], stamp.Changed))
      return false;
    stamp.Path = Unescaped(f[0]);
    stamp.Exists = exists != 0;
    // The path is stamped anew and compared at once, so a changed, deleted or newly created file
    // ends the loading before any answer is parsed.
    if (!(TFileStamp::Of(stamp.Path) == stamp)) return false;
    AStamps.push_back(std::move(stamp));
  }
  return true;
}

void WriteStamps(std::ostream& AOut, const char* ASection, const std::vector<TFileStamp>& AStamps) {
  AOut << ASection << '\t' << AStamps.size() << '\n';
  for (const TFileStamp& s : AStamps)
    AOut << Escaped(s.Path) << '\t' << (s.Exists ? 1 : 0) << '\t' << s.Device << '\t' << s.Inode << '\t' << s.Size
         << '\t' << s.Modified << '\t' << s.Changed << '\n';
}

bool ReadFiles(TReader& AReader, std::map<TInstalledFontCache::TFileKey, TFileAnswer>& AFiles) {
  size_t count = 0;
  if (!AReader.Section("files", count)) return false;
  for (std::string_view line; count-- > 0;) {
    if (!AReader.Line(line)) return false;
    const TFields f(line);
    int styles = 0, found = 0, index = 0;
    if (f.size() < 3 || !Number(f[1], styles) || !Number(f[2], found)) return false;
    // The entry is made before found is looked at, so a name known to have no font stays as an
    // empty answer and is not matched again.
    TFileAnswer& answer = AFiles[{Text(f[0]), styles}];
    if (!found) continue;
    // The field count and the index are checked here because File() decodes later without checks.
    // The stored part runs from the fourth field, the file name, to the end of the line.
    if (f.size() != 9 || !Number(f[4], index)) return false;
    answer = TFileAnswer::Stored(line.substr(static_cast<size_t>(f[3].data() - line.data())));
  }
  return true;
}

bool ReadFaces(TReader& AReader, std::map<TInstalledFontCache::TFaceKey, std::optional<TFaceMetrics>>& AFaces) {
  size_t count = 0;
  if (!AReader.Section("faces", count)) return false;
  for (std::string_view line; count-- > 0;) {
    if (!AReader.Line(line)) return false;
    const TFields f(line);
    int32_t index = 0, found = 0, hhea = 0;
    if (f.size() < 3 || !Number(f[1], index) || !Number(f[2], found)) return false;
    std::optional<TFaceMetrics>& answer = AFaces[{Text(f[0]), index}];
    if (!found) continue;
    TFaceMetrics face;
    if (f.size() != 9 || !Number(f[3], face.UnitsPerEm) || !Number(f[4], face.Ascender) ||
        !Number(f[5], face.Descender) || !Number(f[6], hhea) || !Number(f[7], face.HheaAscender) ||
        !Number(f[8], face.HheaDescender))
      return false;
    face.HasHhea = hhea != 0;
    answer = face;
  }
  return true;
}

uint64_t Fnv1a(std::string_view AText) {
  uint64_t hash = 14695981039346656037ull;
  // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and the same
  // text would give another file name there.
  for (const char c : AText) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash;
}

std::string FileText(const std::string& AFileName) {
  std::string text;
  const int descriptor = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return text;
  struct stat info {};
  if (fstat(descriptor, &info) == 0 && info.st_size > 0) {
    text.resize(static_cast<size_t>(info.st_size));
    // A short read leaves a cut text, which Load refuses at the first missing line; a failed read
    // leaves an empty one.
    const ssize_t got = read(descriptor, text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  close(descriptor);
  return text;
}

std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // Only absolute folders count. With neither variable usable the empty result passes through
  // FileNameFor and turns the platform's cache file off.
  if (cache && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + "/.cache" : std::string();
}

}  // namespace

TFileAnswer TFileAnswer::Stored(std::string_view AFields) {
  TFileAnswer answer;
  answer.FStored = AFields;
  return answer;
}

// The first call on a stored answer decodes it, so this const method writes to the object and
// callers need a common lock. FStored is cleared last because the fields are views into it; once
// it is empty, FFile is the answer, with or without a file.
const std::optional<TInstalledFontFile>& TFileAnswer::File() const {
  if (FStored.empty()) return FFile;
  const TFields f(FStored);
  TInstalledFontFile& file = FFile.emplace();
  Number(f[1], file.Index);
  file.FileName = Text(f[0]);
  file.Family = Text(f[2]);
  file.PostscriptName = Text(f[3]);
  file.FullName = Text(f[4]);
  file.Format = Text(f[5]);
  FStored.clear();
  return FFile;
}

TFileStamp TFileStamp::Of(const std::string& APath) {
  TFileStamp stamp;
  stamp.Path = APath;
  struct stat info {};
  // Two stamps of a missing path are equal, so the path counts as unchanged until something
  // appears there.
  if (stat(APath.c_str(), &info) != 0) return stamp;
  stamp.Exists = true;
  stamp.Device = info.st_dev;
  stamp.Inode = info.st_ino;
  stamp.Size = static_cast<uint64_t>(info.st_size);
  // Two seconds and five nanoseconds give 2000000005. The change time is kept as well because it
  // moves even when a tool sets the modification time back.
  stamp.Modified = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  stamp.Changed = int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

std::string TInstalledFontCache::FileNameFor(const std::string& AFingerprint) {
  const std::string folder = CacheFolder();
  if (folder.empty()) return {};
  // The text needs 46 characters, 26 before the hash, 16 hex digits and 4 for the ending, so 64
  // bytes hold it with its final zero.
  char name[64];
  std::snprintf(name, sizeof name, "/vellicor/installed-fonts-%016llx.txt",
                static_cast<unsigned long long>(Fnv1a(AFingerprint)));
  return folder + name;
}

bool TInstalledFontCache::Load(const std::string& AFileName, const std::string& AFingerprint) {
  Clear();
  const std::string text = FileText(AFileName);
  TReader reader(text);
  std::string_view line;
  // The readers share one position, so the chain must run in this order and stop at the first
  // failure. The full fingerprint is compared because the file name carries only its hash.
  bool ok = reader.Line(line) && line == kHeader && reader.Line(line) && Unescaped(line) == AFingerprint &&
            ReadStamps(reader, "config", ConfigStamps) && ReadStamps(reader, "fonts", FontStamps);
  size_t count = 0;
  if (ok && reader.Section("families", count)) {
    Families.emplace();
    while (ok && count-- > 0) {
      ok = reader.Line(line);
      Families->push_back(Text(line));
    }
  } else {
    ok = false;
  }
  ok = ok && ReadFiles(reader, Files) && reader.Section("styles", count);
  while (ok && count-- > 0) {
    ok = reader.Line(line);
    const TFields f(ok ? line : std::string_view());
    int styles = 0;
    ok = ok && f.size() == 2 && Number(f[1], styles);
    if (ok) FamilyStyles[Text(f[0])] = styles;
  }
  // The closing line shows that the text was written to its end. Sections read before a failure
  // are dropped, so that callers see either a complete cache or an empty one.
  ok = ok && ReadFaces(reader, Faces) && reader.Line(line) && line == "end";
  if (!ok) Clear();
  return ok;
}

bool TInstalledFontCache::Save(const std::string& AFileName, const std::string& AFingerprint) const {
  if (AFileName.empty() || !Families) return false;
  std::ostringstream out;
  out << kHeader << '\n' << Escaped(AFingerprint) << '\n';
  WriteStamps(out, "config", ConfigStamps);
  WriteStamps(out, "fonts", FontStamps);
  out << "families\t" << Families->size() << '\n';
  for (const UnicodeString& family : *Families) out << Field(family) << '\n';
  out << "files\t" << Files.size() << '\n';
  for (const auto& [key, answer] : Files) {
    const std::optional<TInstalledFontFile>& file = answer.File();
    out << Field(key.first) << '\t' << key.second << '\t' << (file ? 1 : 0);
    if (file)
      out << '\t' << Field(file->FileName) << '\t' << file->Index << '\t' << Field(file->Family) << '\t'
          << Field(file->PostscriptName) << '\t' << Field(file->FullName) << '\t' << Field(file->Format);
    out << '\n';
  }
  out << "styles\t" << FamilyStyles.size() << '\n';
  for (const auto& [family, styles] : FamilyStyles) out << Field(family) << '\t' << styles << '\n';
  out << "faces\t" << Faces.size() << '\n';
  for (const auto& [key, face] : Faces) {
    out << Field(key.first) << '\t' << key.second << '\t' << (face ? 1 : 0);
    if (face)
      out << '\t' << face->UnitsPerEm << '\t' << face->Ascender << '\t' << face->Descender << '\t'
          << (face->HasHhea ? 1 : 0) << '\t' << face->HheaAscender << '\t' << face->HheaDescender;
    out << '\n';
  }
  out << "end\n";
  std::error_code error;
  const std::filesystem::path target(AFileName);
  std::filesystem::create_directories(target.parent_path(), error);
  // The process number keeps two processes from writing to one temporary file, and staying in the
  // target's folder lets the rename replace the old file in one step.
  const std::string temporary = AFileName + "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    // A folder that could not be created or a file that did not open shows up here as well, since
    // neither is tested earlier. The block closes the file before the rename.
    if (!file.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace vl
