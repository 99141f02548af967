#pragma once
// A file written beside its target under a fresh name and renamed over the target only when it is
// complete, so that a failed write leaves no half file and an existing target untouched.
//
// The fresh names (".NAME.OWNER-XXXXXXXX.tmp") carry their process's mark: while a process has such
// files in a folder it holds a lock on ".vellicor-OWNER.lock" there. The first file a process stages in
// a folder removes what processes that ended (killed, crashed) left there; the files of a running
// process stay.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KV_Classes.h"

namespace vl {

// A file (or folder) that could not be written, named as its writer's caller knows it, with the system's
// reason.
class EFileWriteError : public EStreamError {
 public:
  EFileWriteError(const UnicodeString& AFileName, int AError);
  static EFileWriteError ForFolder(const UnicodeString& AFolder, int AError);
  int GetError() const { return FError; }

 private:
  EFileWriteError(int AError, const UnicodeString& AMessage) : EStreamError(AMessage), FError(AError) {}

  int FError;
};

// Raises EFileWriteError for ATarget when the system refused a write in the target's folder since the
// last TakeFileWriteFailure (a writer may have reported only false, or a bare stream error).
void CheckWritesForTarget(const UnicodeString& ATarget);
// In a catch block: CheckWritesForTarget, else the caught exception passes on.
[[noreturn]] void RethrowForTarget(const UnicodeString& ATarget);

// While one lives on a thread, the files that thread commits over targets in its folder (and below it,
// but for the process's temporary folder and for staged files) take their names only when the batch
// commits, all together:
// a job stopped after writing many files changes none of the files an earlier job left. What the batch
// does not commit is removed.
class TReplacingFileBatch {
 public:
  explicit TReplacingFileBatch(const UnicodeString& AFolder);
  ~TReplacingFileBatch();
  TReplacingFileBatch(const TReplacingFileBatch&) = delete;
  TReplacingFileBatch& operator=(const TReplacingFileBatch&) = delete;

  // Renames every file written into place; raises EFileWriteError for the first that failed, once the
  // others moved.
  void Commit();
  // The thread's innermost batch that holds back the target, or nothing.
  static TReplacingFileBatch* For(const UnicodeString& ATarget);

 private:
  friend class TReplacingFile;
  struct TPending {
    std::string From, To, Folder;
  };
  void Add(TPending APending) { FPending.push_back(std::move(APending)); }

  std::string FFolder;   // with a trailing delimiter
  std::string FScratch;  // the process's temporary folder, whose files are no output
  std::vector<TPending> FPending;
  TReplacingFileBatch* FOuter;
};

class TReplacingFile {
 public:
  // tmCreate opens the new file, created exclusively with mode 0600; tmNameOnly only reserves its name
  // for a writer that creates it. Raises EFileWriteError for the target when its folder takes no file.
  enum class TStaging { tmCreate, tmNameOnly };
  explicit TReplacingFile(const UnicodeString& ATarget, TStaging AStaging = TStaging::tmCreate);
  // Removes the new file unless it replaced the target.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  TStream& Stream() { return *FStream; }
  const UnicodeString& GetFileName() const { return FName; }
  // Whether the new file is there (a tmNameOnly writer may have written nothing).
  bool Exists() const;
  // Closes the file, gives it the target's mode (0666 less the umask for a new target), puts it on the disk
  // when it replaces a file and renames it over the target (when the thread's batch for the target
  // commits, while it has one); false when any of that fails. Without `replace` it only takes the
  // target's name when nothing holds it yet, at once.
  bool Commit(bool replace = true);
  // Commit, raising EFileWriteError for the target when that fails.
  void Complete();

 private:
  UnicodeString FTarget;
  UnicodeString FName;
  std::string FFolder;  // the folder whose staging lock the file holds; empty once it is released
  std::unique_ptr<TFileStream> FStream;
  bool FCommitted = false;
};

// Creates the folder and its parents; raises EFileWriteError naming the folder when the system refuses.
void ForceOutputFolder(const UnicodeString& AFolder);

// The target written whole by AWrite through a TReplacingFile. False, the target untouched, when AWrite
// reports false or raises anything but a write the system refused; that raises EFileWriteError for the
// target.
bool WriteReplacing(const UnicodeString& ATarget, const std::function<bool(TStream&)>& AWrite);
// The bytes as the whole file; raises EFileWriteError.
void WriteFileReplacing(const UnicodeString& AFileName, std::string_view ABytes);

}  // namespace vl
