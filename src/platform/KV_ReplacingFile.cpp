#include "KV_ReplacingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "KV_SysUtils.h"
#include "TempFileManager.h"
#include "TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kReplacingNameAttempts = 100;
constexpr size_t kOwnerDigits = 12, kNameDigits = 8;
constexpr std::string_view kLockPrefix = ".vellicor-", kLockSuffix = ".lock", kStagingSuffix = ".tmp";

std::string FolderOf(const std::string& AFileName) {
  const size_t slash = AFileName.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : AFileName.substr(0, slash + 1);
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

bool ExistsAsAnything(const std::string& AName) {
  struct stat info {};
  return ::lstat(AName.c_str(), &info) == 0;
}

bool IsHex(std::string_view AText) {
  return AText.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

std::string LockFileName(const std::string& AFolder, std::string_view AOwner) {
  return AFolder + std::string(kLockPrefix) + std::string(AOwner) + std::string(kLockSuffix);
}

// The owner's mark of a staged file's name, or nothing for another name.
std::string_view StagingOwner(std::string_view AName) {
  if (AName.size() < 2 || AName[0] != '.' || !AName.ends_with(kStagingSuffix)) return {};
  AName.remove_suffix(kStagingSuffix.size());
  const size_t dot = AName.find_last_of('.');
  if (dot == 0 || dot == std::string_view::npos) return {};
  const std::string_view mark = AName.substr(dot + 1);
  if (mark.size() != kOwnerDigits + 1 + kNameDigits || mark[kOwnerDigits] != '-') return {};
  const std::string_view owner = mark.substr(0, kOwnerDigits);
  return IsHex(owner) && IsHex(mark.substr(kOwnerDigits + 1)) ? owner : std::string_view();
}

// The owner's mark of a lock file's name, or nothing for another name.
std::string_view LockOwner(std::string_view AName) {
  if (!AName.starts_with(kLockPrefix) || !AName.ends_with(kLockSuffix)) return {};
  const std::string_view owner = AName.substr(kLockPrefix.size(), AName.size() - kLockPrefix.size() - kLockSuffix.size());
  return owner.size() == kOwnerDigits && IsHex(owner) ? owner : std::string_view();
}

// Whether the owner of the mark has ended: its lock file is gone, or it can be taken while it is still
// the file of that name (a running owner removes the file before it lets the lock go). AHeld keeps the
// lock taken, so that nobody takes the mark's files meanwhile.
bool OwnerEnded(const std::string& ALockFile, int& AHeld) {
  AHeld = ::open(ALockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (AHeld < 0) return errno == ENOENT;
  struct stat locked {}, named {};
  if (::flock(AHeld, LOCK_EX | LOCK_NB) == 0 && ::fstat(AHeld, &locked) == 0 &&
      ::lstat(ALockFile.c_str(), &named) == 0 && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
    return true;
  ::close(AHeld);
  AHeld = -1;
  return false;
}

// Removes the files that owners other than AOwn staged in the folder (with a trailing delimiter), once
// they ended.
void RemoveEndedStaging(const std::string& folder, const std::string& own) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  std::map<std::string, std::vector<std::string>> staged;  // by owner
  std::set<std::string> owners;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (const std::string_view owner = StagingOwner(name); !owner.empty() && owner != own)
      staged[std::string(owner)].emplace_back(name);
    else if (const std::string_view locker = LockOwner(name); !locker.empty() && locker != own)
      owners.emplace(locker);
  }
  ::closedir(listing);
  for (const auto& [owner, files] : staged) owners.insert(owner);
  for (const std::string& owner : owners) {
    const std::string lockFile = LockFileName(folder, owner);
    int held = -1;
    if (!OwnerEnded(lockFile, held)) continue;
    for (const std::string& file : staged[owner]) ::unlink((folder + file).c_str());
    if (held >= 0) {
      ::unlink(lockFile.c_str());
      ::close(held);
    }
  }
}

// Takes the lock file of the mark for this process; 0 or the system's reason. A sweep of another process
// may hold and remove the file between its creation and the lock: then it is made again, a moment later.
int HoldLockFile(const std::string& AName, int& AHeld) {
  for (int attempt = 0; attempt < kReplacingNameAttempts; ++attempt) {
    AHeld = ::open(AName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (AHeld < 0) return errno;
    struct stat locked {}, named {};
    if (::flock(AHeld, LOCK_EX | LOCK_NB) == 0 && ::fstat(AHeld, &locked) == 0 &&
        ::lstat(AName.c_str(), &named) == 0 && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
      return 0;
    ::close(AHeld);
    ::usleep(1000);
  }
  AHeld = -1;
  return EAGAIN;
}

// The folders where this process stages files, each held by its lock file while files are staged
// there. A forked process starts with a mark and folders of its own.
class TStagingFolders {
 public:
  static TStagingFolders& Instance() {
    static TStagingFolders* folders = new TStagingFolders;  // used until the last static object goes
    return *folders;
  }

  // The process's mark.
  std::string Owner() {
    std::lock_guard<std::mutex> lock(FLock);
    return Current().Owner;
  }

  // 0, or the system's reason why the folder takes no file.
  int Acquire(const std::string& AFolder) {
    std::lock_guard<std::mutex> lock(FLock);
    TState& state = Current();
    TFolder& folder = state.Folders[AFolder];
    if (folder.Count++ > 0) return 0;
    if (const int error = HoldLockFile(LockFileName(AFolder, state.Owner), folder.Lock)) {
      state.Folders.erase(AFolder);
      return error;
    }
    RemoveEndedStaging(AFolder, state.Owner);
    return 0;
  }

  void Release(const std::string& AFolder) {
    std::lock_guard<std::mutex> lock(FLock);
    TState& state = Current();
    const auto found = state.Folders.find(AFolder);
    if (found == state.Folders.end() || --found->second.Count > 0) return;
    ::unlink(LockFileName(AFolder, state.Owner).c_str());
    ::close(found->second.Lock);
    state.Folders.erase(found);
  }

 private:
  struct TFolder {
    int Lock = -1;
    int Count = 0;
  };
  struct TState {
    pid_t Process = 0;
    std::string Owner;
    std::map<std::string, TFolder> Folders;
  };

  TState& Current() {
    if (FState.Process != ::getpid()) {
      // The parent's locks stay the parent's; the descriptors are left to it.
      std::random_device random;
      FState.Process = ::getpid();
      FState.Owner = StringToUTF8(IntToHex((uint64_t{random()} << 32 | random()) & 0xFFFFFFFFFFFF, kOwnerDigits));
      FState.Folders.clear();
    }
    return FState;
  }

  std::mutex FLock;
  TState FState;
};

thread_local TReplacingFileBatch* CurrentBatch = nullptr;

}  // namespace

EFileWriteError::EFileWriteError(const UnicodeString& AFileName, int AError)
    : EFileWriteError(AError, TranslateFormat(u"Datei %s kann nicht geschrieben werden: %s",
                                              {AFileName, SystemErrorText(AError)})) {}

EFileWriteError EFileWriteError::ForFolder(const UnicodeString& AFolder, int AError) {
  return {AError, TranslateFormat(u"Der Ordner %s kann nicht angelegt werden: %s", {AFolder, SystemErrorText(AError)})};
}

void ForceOutputFolder(const UnicodeString& AFolder) {
  std::string folder = StringToUTF8(AFolder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder), error);
  if (error) throw EFileWriteError::ForFolder(UTF8ToString(folder), error.value());
}

void CheckWritesForTarget(const UnicodeString& ATarget) {
  const TFileWriteFailure failure = TakeFileWriteFailure();
  if (failure.Error != 0 && FolderOf(StringToUTF8(failure.FileName)) == FolderOf(StringToUTF8(ATarget)))
    throw EFileWriteError(ATarget, failure.Error);
}

void RethrowForTarget(const UnicodeString& ATarget) {
  CheckWritesForTarget(ATarget);
  throw;
}

TReplacingFileBatch::TReplacingFileBatch(const UnicodeString& AFolder)
    : FFolder(StringToUTF8(AFolder)), FScratch(StringToUTF8(ProcessTempFolder())), FOuter(CurrentBatch) {
  if (FFolder.empty() || FFolder.back() != '/') FFolder += '/';
  CurrentBatch = this;
}

TReplacingFileBatch::~TReplacingFileBatch() {
  CurrentBatch = FOuter;
  for (const TPending& file : FPending) {
    ::unlink(file.From.c_str());
    TStagingFolders::Instance().Release(file.Folder);
  }
}

void TReplacingFileBatch::Commit() {
  std::string failed;
  int error = 0;
  for (const TPending& file : FPending) {
    if (std::rename(file.From.c_str(), file.To.c_str()) != 0) {
      if (failed.empty()) failed = file.To, error = errno;
      ::unlink(file.From.c_str());
    }
    TStagingFolders::Instance().Release(file.Folder);
  }
  FPending.clear();
  if (!failed.empty()) throw EFileWriteError(UTF8ToString(failed), error);
}

TReplacingFileBatch* TReplacingFileBatch::For(const UnicodeString& ATarget) {
  const std::string target = StringToUTF8(ATarget);
  // A file staged for another one (an exporter writing what the device base staged) is no output.
  if (!StagingOwner(std::string_view(target).substr(target.find_last_of('/') + 1)).empty()) return nullptr;
  for (TReplacingFileBatch* batch = CurrentBatch; batch; batch = batch->FOuter)
    if (target.starts_with(batch->FFolder) && !target.starts_with(batch->FScratch)) return batch;
  return nullptr;
}

TReplacingFile::TReplacingFile(const UnicodeString& ATarget, TStaging AStaging) : FTarget(ATarget) {
  const std::string target = StringToUTF8(ATarget);
  const std::string folder = FolderOf(target);
  if (const int error = TStagingFolders::Instance().Acquire(folder)) throw EFileWriteError(ATarget, error);
  FFolder = folder;
  std::random_device random;
  const std::string prefix =
      folder + "." + target.substr(target.find_last_of('/') + 1) + "." + TStagingFolders::Instance().Owner() + "-";
  for (int attempt = 0;; ++attempt) {
    const std::string name = prefix + StringToUTF8(IntToHex(random(), kNameDigits)) + std::string(kStagingSuffix);
    FName = UTF8ToString(name);
    if (AStaging == TStaging::tmNameOnly) {
      if (!ExistsAsAnything(name)) return;
    } else {
      const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::close(fd);
        FStream = std::make_unique<TFileStream>(FName, TFileMode::fmOpenReadWrite);
        return;
      }
      if (errno != EEXIST) {
        const int error = errno;
        FName.clear();
        TStagingFolders::Instance().Release(folder);
        throw EFileWriteError(ATarget, error);
      }
    }
    if (attempt >= kReplacingNameAttempts) {
      FName.clear();
      TStagingFolders::Instance().Release(folder);
      throw EFileWriteError(ATarget, EEXIST);
    }
  }
}

TReplacingFile::~TReplacingFile() {
  FStream.reset();
  if (FCommitted) return;
  if (!FName.empty()) ::unlink(StringToUTF8(FName).c_str());
  if (!FFolder.empty()) TStagingFolders::Instance().Release(FFolder);
}

bool TReplacingFile::Exists() const { return ExistsAsAnything(StringToUTF8(FName)); }

bool TReplacingFile::Commit(bool replace) {
  FStream.reset();
  const std::string from = StringToUTF8(FName), to = StringToUTF8(FTarget);
  struct stat target {};
  const bool replacing = ::stat(to.c_str(), &target) == 0;
  const mode_t mode = replacing ? (target.st_mode & 07777) : NewFileMode();
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a file that replaces another must be on the disk before it takes the name: else a crash
  // could leave neither. A new name loses nothing, and thousands of picture files are not waited for.
  const bool synced = fd >= 0 && ::fchmod(fd, mode) == 0 && (!replacing || ::fsync(fd) == 0);
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!synced) {
    NoteFileWriteFailure(FTarget, error);
    return false;
  }
  if (TReplacingFileBatch* batch = replace ? TReplacingFileBatch::For(FTarget) : nullptr) {
    batch->Add({from, to, FFolder});
  } else {
    bool renamed = false;
    if (replace) {
      renamed = std::rename(from.c_str(), to.c_str()) == 0;
    } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      renamed = true;
    } else if (errno == EINVAL && ::link(from.c_str(), to.c_str()) == 0) {
      // A file system without the flag: a second name taken only when free, then the first one dropped.
      ::unlink(from.c_str());
      renamed = true;
    }
    if (!renamed) {
      // A name taken already is no refusal: a caller that keeps other files tries another name.
      if (errno != EEXIST) NoteFileWriteFailure(FTarget, errno);
      return false;
    }
    TStagingFolders::Instance().Release(FFolder);
  }
  FFolder.clear();
  FCommitted = true;
  return true;
}

void TReplacingFile::Complete() {
  if (Commit()) return;
  const TFileWriteFailure failure = TakeFileWriteFailure();
  throw EFileWriteError(FTarget, failure.Error != 0 ? failure.Error : EIO);
}

bool WriteReplacing(const UnicodeString& ATarget, const std::function<bool(TStream&)>& AWrite) {
  TReplacingFile file(ATarget);
  TakeFileWriteFailure();
  bool written = false;
  try {
    written = AWrite(file.Stream());
  } catch (const std::exception&) {
    written = false;
  }
  CheckWritesForTarget(ATarget);
  if (written) file.Complete();
  return written;
}

void WriteFileReplacing(const UnicodeString& AFileName, std::string_view ABytes) {
  const bool written = WriteReplacing(AFileName, [ABytes](TStream& AStream) {
    AStream.WriteString(ABytes);
    return true;
  });
  if (!written) throw EFileWriteError(AFileName, EIO);
}

}  // namespace vl
