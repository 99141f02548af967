/*
 * Puts a ZIP reader and a ZIP writer behind one object that is closed, reading or writing. Loading
 * and saving both close whatever was open before and switch the mode only after the new archive
 * has been opened, so a failed open leaves the package closed. Reading and extracting require the
 * reading mode and adding entries the writing mode; otherwise they throw. A written archive is
 * complete only after Close. Extraction walks each entry's path folder by folder through
 * descriptors rather than handing whole paths to the system.
 */
#include "ZIPPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A descriptor closed with its scope.
class TScopedFd {
 public:
  explicit TScopedFd(int AFd) : FFd(AFd) {}
  ~TScopedFd() {
    if (FFd >= 0) close(FFd);
  }
  // Copies are forbidden because two owners would close the same number twice, and the second
  // close could hit a descriptor opened in the meantime.
  TScopedFd(const TScopedFd&) = delete;
  TScopedFd& operator=(const TScopedFd&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

// Reads errno, so it has to be called right after the failing call, before anything else can
// change it.
[[noreturn]] void RaiseExtractError(const UnicodeString& AName) {
  throw EFCreateError(TranslateFormat(u"Datei \"%s\" kann nicht erstellt werden: %s", {AName, SystemErrorText(errno)}));
}

// Drops empty and "." parts: "a//./b/" gives a and b, and "./" gives none. A ".." is kept, so
// names must have been checked beforehand.
std::vector<std::string> PathParts(const UnicodeString& AName) {
  std::vector<std::string> parts;
  const std::string path = StringToUTF8(AName);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// Opens (creating) each folder of the path below the root without following a symbolic link;
// -1 with errno ELOOP or ENOTDIR when one of them is a link or no folder.
int OpenFolders(int ARoot, const std::vector<std::string>& AParts, size_t ACount) {
  // Works on a duplicate because the loop closes each folder once the next is open; the caller's
  // root must stay usable for the following entries. With a count of 0 the duplicate itself is
  // returned.
  int current = dup(ARoot);
  for (size_t i = 0; i < ACount && current >= 0; ++i) {
    // EEXIST is no failure, but it does not say what exists. The open that follows accepts only a
    // real folder.
    const int made = mkdirat(current, AParts[i].c_str(), 0755);
    const int next = made == 0 || errno == EEXIST
                         ? openat(current, AParts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    // close may overwrite errno, which the caller needs to tell a link from other failures.
    const int error = errno;
    close(current);
    errno = error;
    current = next;
  }
  return current;
}

bool IsLinkOrNoFolder() { return errno == ELOOP || errno == ENOTDIR; }

void CopyToFd(TStream& ASource, int AFd, const UnicodeString& AName) {
  // Copies in pieces of at most 64 KiB, so memory use does not grow with the entry's size.
  std::vector<char> buffer(64 * 1024);
  for (int64_t got; (got = ASource.Read(buffer.data(), static_cast<int64_t>(buffer.size()))) > 0;)
    if (!WriteAllTo(AFd, {buffer.data(), static_cast<size_t>(got)})) RaiseExtractError(AName);
}

}  // namespace

TZIPPackage::TZIPPackage() = default;

TZIPPackage::~TZIPPackage() {
  // An exception leaving a destructor would end the program, so errors from finishing the archive
  // vanish here. Call Close explicitly to learn about them.
  try {
    Close();
  } catch (const std::exception&) {
  }
}

void TZIPPackage::LoadFromFile(const UnicodeString& AFileName) {
  Close();
  FReader.Open(new TFileStream(AFileName, TFileMode::fmOpenRead), true);
  FMode = TMode::Reading;
}

void TZIPPackage::LoadFromStream(TStream& AStream) {
  Close();
  FReader.Open(&AStream, false);
  FMode = TMode::Reading;
}

int32_t TZIPPackage::GetCount() const { return FReader.GetFileList().Count(); }

const TZipFileInfo& TZIPPackage::Entry(int32_t Index) const { return FReader.GetFileList()[Index]; }

const UnicodeString& TZIPPackage::GetName(int32_t Index) const { return Entry(Index).Name; }

uint32_t TZIPPackage::GetSize(int32_t Index) const { return Entry(Index).UncompressedSize; }

bool TZIPPackage::GetIsDir(int32_t Index) const { return (Entry(Index).ExternalAttributes & 0x10) != 0; }

// A linear search in which the first match wins, also among names differing only in case. The
// slash is dropped from the requested name only: "/word/a.xml" finds "word/a.xml".
int32_t TZIPPackage::Find(const UnicodeString& AName) const {
  const std::u16string_view name = !AName.empty() && AName[0] == u'/' ? std::u16string_view(AName).substr(1) : AName;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (SameText(GetName(i), name)) return i;
  return -1;
}

void TZIPPackage::RequireReading() const {
  if (FMode != TMode::Reading) throw EZipError(u"The zip archive is not open for reading.");
}

void TZIPPackage::Read(const UnicodeString& AName, TStream& ADestination) {
  RequireReading();
  const int32_t index = Find(AName);
  if (index < 0) throw EZipError(Format(u"Can not find file \"%s\" in ZIP", {AName}));
  const std::unique_ptr<TStream> entry = FReader.GetFile(Entry(index));
  const int64_t size = entry->GetSize();
  if (size > 0) ADestination.CopyFrom(*entry, size);
  ADestination.SetPosition(0);
}

void TZIPPackage::Read(const UnicodeString& AName, const UnicodeString& ADestinationFile) {
  RequireReading();
  // Checked before the file is created, so that a missing entry does not empty an existing file or
  // leave a new one behind.
  if (Find(AName) < 0) throw EZipError(Format(u"Can not find file \"%s\" in ZIP", {AName}));
  TFileStream file(ADestinationFile, TFileMode::fmCreate);
  Read(AName, file);
}

void TZIPPackage::WriteEntry(const UnicodeString& AName, TStream& ASource, int32_t AMethod) {
  if (FMode != TMode::Writing) throw EZipError(u"The zip archive is not open for writing.");
  TStream& entry = FWriter.Add(AName, AMethod);
  // The source's position is not restored, so the caller finds it moved. An empty source still
  // produces an entry.
  ASource.SetPosition(0);
  const int64_t size = ASource.GetSize();
  if (size > 0) entry.CopyFrom(ASource, size);
}

void TZIPPackage::Write(const UnicodeString& AFolder, const UnicodeString& AFileName, TStream& ASource) {
  // Folder and name are simply joined, so the folder must end in its own slash: "word/" and
  // "a.xml" give "word/a.xml". The 8 is ZIP's number for deflate, and the 0 below means stored.
  WriteEntry(AFolder + AFileName, ASource, 8);
}

void TZIPPackage::WriteUncompressed(const UnicodeString& AFolder, const UnicodeString& AFileName, TStream& ASource) {
  WriteEntry(AFolder + AFileName, ASource, 0);
}

void TZIPPackage::SaveToStream(TStream& AStream) {
  Close();
  FWriter.CreateZip(&AStream, false);
  FMode = TMode::Writing;
}

void TZIPPackage::SaveToFile(const UnicodeString& AFileName) {
  Close();
  FWriter.CreateZip(new TFileStream(AFileName, TFileMode::fmCreate), true);
  FMode = TMode::Writing;
}

void TZIPPackage::ExtractAll(const UnicodeString& AFolder) {
  RequireReading();
  // The target folder must already exist; only folders below it are created.
  TScopedFd root(open(StringToUTF8(AFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) RaiseExtractError(AFolder);
  for (int32_t i = 0; i < GetCount(); ++i) {
    const UnicodeString& name = GetName(i);
    if (!IsSafeZipEntryPath(name)) continue;
    const std::vector<std::string> parts = PathParts(name);
    if (parts.empty()) continue;
    const bool folderOnly = name.back() == u'/';
    // For "a/b/c.txt" the folders a and b are opened and c.txt is left as the file; for "a/b/" all
    // parts are folders.
    TScopedFd folder(OpenFolders(root.Get(), parts, folderOnly ? parts.size() : parts.size() - 1));
    if (folder.Get() < 0) {
      // Only this entry is skipped when a link or a non-folder is in the way. Any other error ends
      // the extraction, and what was written before stays on disk.
      if (IsLinkOrNoFolder()) continue;
      RaiseExtractError(name);
    }
    if (folderOnly) continue;
    // O_NOFOLLOW covers just the last part of a path, which is why the folders were opened one at
    // a time. An existing file is overwritten, so of two entries with the same name the later one
    // remains.
    TScopedFd file(
        openat(folder.Get(), parts.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
      if (IsLinkOrNoFolder()) continue;
      RaiseExtractError(name);
    }
    const std::unique_ptr<TStream> entry = FReader.GetFile(Entry(i));
    CopyToFd(*entry, file.Get(), name);
  }
}

void TZIPPackage::Close() {
  const TMode mode = FMode;
  // Set before the writer finishes: if that throws, the package already counts as closed, and a
  // later Close, such as the destructor's, does not try to finish the archive again.
  FMode = TMode::Closed;
  if (mode == TMode::Writing) FWriter.Close();
  FReader.Close();
}

bool TZIPPackage::Valid(const UnicodeString& AFileName) const {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  return Valid(file);
}

}  // namespace vl
