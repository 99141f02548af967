#include "TempFileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "KV_System.Platform.h"
#include "KV_SysUtils.h"

namespace vl {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::system_clock;

// Bounds the retries when generated names are taken already.
constexpr int kMaxNameAttempts = 1000;

UnicodeString WithTrailingDelimiter(UnicodeString path) {
  if (path.empty() || path.back() != u'/') path += u'/';
  return path;
}

UnicodeString WithoutTrailingDelimiter(UnicodeString path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

// A real folder (no symbolic link) owned by us, kept private to us.
bool IsPrivateFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
  if (ok && (info.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the missing folders of an absolute path.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

enum class TMissing { Fail, Create };

// Whether base + relative is a folder whose every folder below base is private to us; missing
// folders are created when asked.
bool IsPrivatePath(const UnicodeString& base, const UnicodeString& relative, TMissing missing) {
  const std::string base_path = StringToUTF8(base);
  if (!IsFolder(base_path) && (missing == TMissing::Fail || !MakeFolders(base_path))) return false;
  // Without a trailing '/': it would make open() follow a link despite O_NOFOLLOW.
  std::string current = StringToUTF8(WithoutTrailingDelimiter(base));
  const std::string rel = StringToUTF8(relative);
  for (size_t start = 0; start < rel.size();) {
    const size_t end = std::min(rel.find('/', start), rel.size());
    const std::string part = rel.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    current += '/' + part;
    if (missing == TMissing::Create && mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (!IsPrivateFolder(current)) return false;
  }
  return true;
}

bool EnsurePrivateFolder(const UnicodeString& base, const UnicodeString& relative) {
  return IsPrivatePath(base, relative, TMissing::Create);
}

// Creates an empty file that did not exist; returns 0 or the errno.
int CreateEmptyFile(const UnicodeString& file_name) {
  const int fd = open(StringToUTF8(file_name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

// Whole days since 1899-12-30 of the local date.
int64_t DayNumber(const std::tm& local) {
  using namespace std::chrono;
  const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                            day{static_cast<unsigned>(local.tm_mday)}};
  return (sys_days{date} - sys_days{1899y / December / 30}).count();
}

int64_t TimeOfDayCounter(const std::tm& local, int64_t milliseconds) {
  return (int64_t{local.tm_hour} << 48) + (int64_t{local.tm_min} << 32) + (int64_t{local.tm_sec} << 16) +
         milliseconds;
}

struct TCollected {
  std::vector<std::string> files, folders;
};

// Walks below folder without following symbolic links, taking files changed before cutoff (seconds
// since 1970); folders come after their contents.
void CollectBelow(const fs::path& folder, const fs::path& keep, int64_t cutoff, TCollected& out) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      CollectBelow(path, keep, cutoff, out);
      if (path.lexically_normal() != keep) out.folders.push_back(path);
    } else if (info.st_mtime < cutoff) {
      out.files.push_back(path);
    }
  }
}

// Removes folder and everything below it without following symbolic links.
void RemoveTree(const std::string& folder) {
  TCollected collected;
  CollectBelow(fs::path(folder), fs::path(folder).lexically_normal(), INT64_MAX, collected);
  for (const std::string& file : collected.files) unlink(file.c_str());
  for (const std::string& sub : collected.folders) rmdir(sub.c_str());
  rmdir(folder.c_str());
}

constexpr std::string_view kFolderPattern = "vellicor-XXXXXX";  // as mkdtemp takes it
constexpr std::string_view kFolderPrefix = kFolderPattern.substr(0, kFolderPattern.find('X'));
constexpr int kFolderAttempts = 100;

// A process holds its folder by a lock on an open descriptor of it, which goes with the process
// however it ends. The descriptor, or -1 when the lock is taken or the folder is no longer the one of
// that name (another process removed it).
int HoldFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat held, named;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || lstat(folder.c_str(), &named) != 0 ||
      held.st_ino != named.st_ino || held.st_dev != named.st_dev || held.st_nlink == 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The folders of processes that ended without removing theirs (killed, crashed), with the fonts and
// files they hold; a folder is removed while its lock is held, so that it is never taken from a
// process that has just made it. Every program start looks: the names are read as they stand, and
// only the few that fit are looked at.
void RemoveAbandonedFolders(const std::string& temp) {
  DIR* folder = opendir(temp.c_str());
  if (!folder) return;
  std::vector<std::string> fitting;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() == kFolderPattern.size() && name.substr(0, kFolderPrefix.size()) == kFolderPrefix)
      fitting.push_back(temp + std::string(name));
  }
  closedir(folder);
  for (const std::string& path : fitting) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    if (const int held = HoldFolder(path); held >= 0) {
      RemoveTree(path);
      close(held);
    }
  }
}

struct TProcessFolder {
  std::string Path;
  int Hold = -1;
};

// The private folders this process made, by the temporary directory they lie in. Never freed: the
// handler that removes them runs at exit, after static objects may be gone.
struct TProcessFolders {
  std::mutex Lock;
  std::map<std::string, TProcessFolder> ByTempDir;
  pid_t Owner = getpid();
};

TProcessFolders& ProcessFolders() {
  static TProcessFolders* folders = new TProcessFolders;
  return *folders;
}

void RemoveProcessTempFoldersAtExit() { RemoveProcessTempFolders(); }

void ReleaseFolder(TProcessFolder& folder) {
  if (folder.Hold >= 0) close(folder.Hold);
  folder = {};
}

// A fresh folder held by this process. Between its making and its lock another process's clean-up may
// take it for abandoned and remove it: then another one is made.
TProcessFolder MakeProcessFolder(const std::string& temp) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RemoveProcessTempFoldersAtExit); });
  if (!IsFolder(temp) && !MakeFolders(temp.substr(0, temp.size() - 1))) return {};
  RemoveAbandonedFolders(temp);
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    std::string pattern = temp + std::string(kFolderPattern);
    if (!mkdtemp(pattern.data())) return {};
    if (const int held = HoldFolder(pattern); held >= 0) return {pattern, held};
  }
  return {};
}

}  // namespace

UnicodeString ProcessTempFolder() {
  const std::string temp = StringToUTF8(WithTrailingDelimiter(SystemPlatform().GetTempPath()));
  TProcessFolders& folders = ProcessFolders();
  std::lock_guard<std::mutex> lock(folders.Lock);
  TProcessFolder& folder = folders.ByTempDir[temp];
  if (folder.Path.empty() || !IsPrivateFolder(folder.Path)) {
    ReleaseFolder(folder);
    folder = MakeProcessFolder(temp);
  }
  return UTF8ToString(folder.Path.empty() ? temp : folder.Path + "/");
}

void RemoveEndedProcessTempFolders() {
  RemoveAbandonedFolders(StringToUTF8(WithTrailingDelimiter(SystemPlatform().GetTempPath())));
}

void RemoveProcessTempFolders() {
  TProcessFolders& folders = ProcessFolders();
  std::lock_guard<std::mutex> lock(folders.Lock);
  // A forked child that never ran another program leaves its parent's folders alone.
  if (folders.Owner != getpid()) return;
  for (auto& entry : folders.ByTempDir) {
    if (!entry.second.Path.empty() && IsPrivateFolder(entry.second.Path)) RemoveTree(entry.second.Path);
    ReleaseFolder(entry.second);
  }
  folders.ByTempDir.clear();
}

UnicodeString ProgramFolderName() {
  const std::string name = program_invocation_short_name ? program_invocation_short_name : "";
  return UTF8ToString(name.substr(0, name.find('.')));
}

TTempFileManager::TTempFileManager(Clock::time_point now) {
  FWindowsTempPath = WithTrailingDelimiter(SystemPlatform().GetTempPath());
  FProcessFolder = ProcessTempFolder();
  FRootTempPath = FProcessFolder;
  FTempPath = FRootTempPath;

  const std::time_t seconds = Clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const int64_t milliseconds = (since_epoch.count() % 1000 + 1000) % 1000;
  FFilenameParam = IntToStr(DayNumber(local));
  FCounter = TimeOfDayCounter(local, milliseconds);
}

TTempFileManager::~TTempFileManager() {
  if (FDeleteFilesOnDestroy) Clear();
  // Neither the temporary directory itself, when we had to work in it directly, nor the process's
  // folder, which goes when the process ends.
  if (FTempPath != FWindowsTempPath && FTempPath != FProcessFolder)
    rmdir(StringToUTF8(WithoutTrailingDelimiter(FTempPath)).c_str());
}

bool TTempFileManager::EnsureTempPath() {
  return EnsurePrivateFolder(FWindowsTempPath, FTempPath.substr(FWindowsTempPath.size()));
}

int TTempFileManager::CreateInTempPath(const UnicodeString& file_name) {
  int error = CreateEmptyFile(file_name);
  // Another manager may have removed the emptied folder in the meantime.
  if (error == ENOENT && EnsureTempPath()) error = CreateEmptyFile(file_name);
  return error;
}

UnicodeString TTempFileManager::CreateTempFile() {
  if (!EnsureTempPath()) return {};
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    const UnicodeString name = SystemPlatform().GetTempFileName();
    const int error = CreateEmptyFile(name);
    if (error == 0) {
      FTempFileList.push_back(name);
      return name;
    }
    if (error != EEXIST) break;
  }
  return {};
}

UnicodeString TTempFileManager::CreateTempFile(const UnicodeString& extension) {
  if (!EnsureTempPath()) return {};
  // Names taken by another manager of the same millisecond are skipped.
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    const UnicodeString name = FTempPath + FFilenameParam + u"_" + IntToStr(FCounter) + extension;
    const int error = CreateInTempPath(name);
    if (error != 0 && error != EEXIST) break;
    ++FCounter;
    if (error == 0) {
      FTempFileList.push_back(name);
      return name;
    }
  }
  return {};
}

UnicodeString TTempFileManager::CreateNamedTempFile(const UnicodeString& file_name) {
  if (!EnsureTempPath()) return {};
  const UnicodeString name = FTempPath + file_name;
  if (CreateInTempPath(name) != 0) return {};
  FTempFileList.push_back(name);
  return name;
}

bool TTempFileManager::DeleteTempFile(const UnicodeString& file_name) {
  const auto it = std::find(FTempFileList.begin(), FTempFileList.end(), file_name);
  if (it == FTempFileList.end()) return false;
  const bool deleted = unlink(StringToUTF8(file_name).c_str()) == 0 || errno == ENOENT;
  FTempFileList.erase(it);
  return deleted;
}

bool TTempFileManager::IsTempFile(const UnicodeString& file_name) const {
  return std::find(FTempFileList.begin(), FTempFileList.end(), file_name) != FTempFileList.end();
}

void TTempFileManager::Clear() {
  for (const UnicodeString& name : FTempFileList) unlink(StringToUTF8(name).c_str());
  FTempFileList.clear();
}

bool TTempFileManager::CreateTempPath(const UnicodeString& relative_path) {
  const bool exists = EnsurePrivateFolder(FWindowsTempPath, relative_path);
  if (exists) FRootTempPath = WithTrailingDelimiter(FWindowsTempPath + relative_path);
  FTempPath = FRootTempPath;
  return exists;
}

bool TTempFileManager::CreateSubpath(const UnicodeString& relative_path) {
  const UnicodeString root = FRootTempPath.substr(FWindowsTempPath.size());
  const bool exists = EnsurePrivateFolder(FWindowsTempPath, root + relative_path);
  if (exists) FTempPath = WithTrailingDelimiter(FRootTempPath + relative_path);
  return exists;
}

void TTempFileManager::DeleteFilesInSubPath(const UnicodeString& relative_path) {
  RemoveBelowRoot(FRootTempPath + relative_path, INT64_MAX);
}

void TTempFileManager::DeleteOldFiles(int32_t days) {
  RemoveBelowRoot(FRootTempPath, int64_t{std::time(nullptr)} - int64_t{days} * 86400);
}

void TTempFileManager::RemoveBelowRoot(const UnicodeString& start, int64_t cutoff) {
  if (!IsPrivatePath(FWindowsTempPath, start.substr(FWindowsTempPath.size()), TMissing::Fail)) return;
  TCollected collected;
  const fs::path keep = fs::path(StringToUTF8(WithoutTrailingDelimiter(FRootTempPath))).lexically_normal();
  CollectBelow(fs::path(StringToUTF8(start)), keep, cutoff, collected);
  for (const std::string& file : collected.files) unlink(file.c_str());
  for (const std::string& folder : collected.folders) rmdir(folder.c_str());
}

}  // namespace vl
