#pragma once
// Temporary files and folders below the process's own folder of the temporary directory; what a
// manager hands out is deleted when it is freed, and the folder when the process ends.
#include <chrono>
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// The running program's name up to its first ".": the folder of its caches below the root.
UnicodeString ProgramFolderName();

// The process's private folder in the temporary directory ("vellicor-" and six random characters,
// made on first use, mode 0700), with a trailing delimiter, or the temporary directory itself when no
// folder can be made there. It is removed with everything in it when the process ends, so processes
// running side by side never share a file. A process holds a lock on its folder for its life: the
// folder of a process that could not remove it (killed, crashed) goes when a later process starts or
// makes its own.
UnicodeString ProcessTempFolder();
// Removes the folders of the processes that ended without removing theirs; the programs do it when
// they start.
void RemoveEndedProcessTempFolders();
// Removes the process's private folders at once; a later ProcessTempFolder makes a new one.
void RemoveProcessTempFolders();

class TTempFileManager {
 public:
  TTempFileManager() : TTempFileManager(std::chrono::system_clock::now()) {}
  // now: the creation time that seeds the generated names.
  explicit TTempFileManager(std::chrono::system_clock::time_point now);
  ~TTempFileManager();
  TTempFileManager(const TTempFileManager&) = delete;
  TTempFileManager& operator=(const TTempFileManager&) = delete;

  // A new empty "%d.tmp" file of the temporary directory; empty on failure.
  UnicodeString CreateTempFile();
  // A new empty file in TempPath named day number, "_", counter and extension; empty on failure.
  UnicodeString CreateTempFile(const UnicodeString& extension);
  // A new empty file TempPath + file_name; empty when it exists already or cannot be created.
  UnicodeString CreateNamedTempFile(const UnicodeString& file_name);
  // Deletes a file this manager created; false for any other name or when deleting fails.
  bool DeleteTempFile(const UnicodeString& file_name);
  bool IsTempFile(const UnicodeString& file_name) const;
  // Deletes every file this manager created.
  void Clear();

  // Makes the temporary directory's folder relative_path the root and current folder.
  bool CreateTempPath(const UnicodeString& relative_path);
  // Makes the root's folder relative_path the current folder.
  bool CreateSubpath(const UnicodeString& relative_path);
  // Removes everything below the root's folder relative_path, never following symbolic links.
  void DeleteFilesInSubPath(const UnicodeString& relative_path);
  // Removes files below the root older than the given number of days, and emptied folders.
  void DeleteOldFiles(int32_t days);

  // The folder where new files go, with a trailing delimiter.
  const UnicodeString& GetTempPath() const { return FTempPath; }
  void SetDeleteFilesOnDestroy(bool value) { FDeleteFilesOnDestroy = value; }

 private:
  bool EnsureTempPath();
  // Creates an empty file in TempPath that did not exist; 0 or the errno.
  int CreateInTempPath(const UnicodeString& file_name);
  // Removes files below start changed before cutoff (seconds since 1970) and emptied folders.
  void RemoveBelowRoot(const UnicodeString& start, int64_t cutoff);

  int64_t FCounter = 0;
  UnicodeString FFilenameParam;
  UnicodeString FWindowsTempPath;
  std::vector<UnicodeString> FTempFileList;
  UnicodeString FProcessFolder;
  UnicodeString FRootTempPath;
  UnicodeString FTempPath;
  bool FDeleteFilesOnDestroy = true;
};

}  // namespace vl
