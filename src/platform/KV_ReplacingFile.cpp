#include "KV_ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr int kReplacingNameAttempts = 100;

UnicodeString FolderOfTarget(const UnicodeString& AFileName) {
  const size_t slash = AFileName.find_last_of(u'/');
  return slash == UnicodeString::npos ? UnicodeString(u"./") : AFileName.substr(0, slash + 1);
}

// 0666 less the process's umask, read without changing it; 0644 when the system does not tell.
mode_t NewFileMode() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return 0644;
  unsigned mask = 022;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  std::fclose(status);
  return static_cast<mode_t>(0666 & ~mask);
}

bool ExistsAsAnything(const UnicodeString& AName) {
  struct stat info {};
  return ::lstat(StringToUTF8(AName).c_str(), &info) == 0;
}

thread_local TReplacingFileBatch* CurrentBatch = nullptr;

}  // namespace

TReplacingFileBatch::TReplacingFileBatch() : FOuter(CurrentBatch) { CurrentBatch = this; }

TReplacingFileBatch::~TReplacingFileBatch() {
  CurrentBatch = FOuter;
  for (const TPending& file : FPending) ::unlink(file.From.c_str());
}

bool TReplacingFileBatch::Commit() {
  bool all = true;
  for (const TPending& file : FPending) all = std::rename(file.From.c_str(), file.To.c_str()) == 0 && all;
  FPending.clear();
  return all;
}

TReplacingFileBatch* TReplacingFileBatch::Current() { return CurrentBatch; }

TReplacingFile::TReplacingFile(const UnicodeString& ATarget) : FTarget(ATarget) {
  std::random_device random;
  const size_t slash = ATarget.find_last_of(u'/');
  const UnicodeString base = slash == UnicodeString::npos ? ATarget : ATarget.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    FName = FolderOfTarget(ATarget) + u"." + base + u"." + IntToHex(random(), 8) + u".tmp";
    try {
      FStream = std::make_unique<TFileStream>(FName, TFileMode::fmCreateNew, 0600);
      return;
    } catch (const EStreamError&) {
      if (!ExistsAsAnything(FName) || attempt >= kReplacingNameAttempts) {
        FName.clear();
        throw;
      }
    }
  }
}

TReplacingFile::~TReplacingFile() {
  FStream.reset();
  if (!FCommitted && !FName.empty()) ::unlink(StringToUTF8(FName).c_str());
}

bool TReplacingFile::Commit(bool replace) {
  FStream.reset();
  struct stat target {};
  const bool replacing = ::stat(StringToUTF8(FTarget).c_str(), &target) == 0;
  const mode_t mode = replacing ? (target.st_mode & 07777) : NewFileMode();
  const int fd = ::open(StringToUTF8(FName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Only a file that replaces another must be on the disk before it takes the name: else a crash
  // could leave neither. A new name loses nothing, and thousands of picture files are not waited for.
  const bool synced = ::fchmod(fd, mode) == 0 && (!replacing || ::fsync(fd) == 0);
  ::close(fd);
  if (!synced) return false;
  const std::string from = StringToUTF8(FName), to = StringToUTF8(FTarget);
  if (replace && TReplacingFileBatch::Current()) {
    TReplacingFileBatch::Current()->Add(from, to);
  } else if (replace) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without the flag: a second name taken only when free, then the first one dropped.
    if (errno != EINVAL || ::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
  }
  FCommitted = true;
  return true;
}

}  // namespace vl
