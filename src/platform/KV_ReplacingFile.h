#pragma once
// A file written beside its target under a fresh name and renamed over the target only when it is
// complete, so that a failed write leaves no half file and an existing target untouched.
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"

namespace vl {

// While one lives on a thread, the files that thread commits over their targets take their names only
// when the batch commits, all together: a job cancelled after writing many files changes none of the
// files an earlier job left. What the batch does not commit is removed.
class TReplacingFileBatch {
 public:
  TReplacingFileBatch();
  ~TReplacingFileBatch();
  TReplacingFileBatch(const TReplacingFileBatch&) = delete;
  TReplacingFileBatch& operator=(const TReplacingFileBatch&) = delete;

  // Renames every file written into place; false when one of them failed, the others still moved.
  bool Commit();
  // The thread's batch, or nothing.
  static TReplacingFileBatch* Current();
  void Add(std::string AFrom, std::string ATo) { FPending.push_back({std::move(AFrom), std::move(ATo)}); }

 private:
  struct TPending {
    std::string From, To;
  };
  std::vector<TPending> FPending;
  TReplacingFileBatch* FOuter;
};

class TReplacingFile {
 public:
  // Creates the new file exclusively, mode 0600, in the target's folder; raises EFCreateError.
  explicit TReplacingFile(const UnicodeString& ATarget);
  // Removes the new file unless it replaced the target.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  TStream& Stream() { return *FStream; }
  const UnicodeString& GetFileName() const { return FName; }
  // Closes the file, gives it the target's mode (0666 less the umask for a new target), puts it on the disk
  // when it replaces a file and renames it over the target (when the thread's batch commits, while it has one); false when any of
  // that fails. Without `replace` it only takes the target's name when nothing holds it yet, at once.
  bool Commit(bool replace = true);

 private:
  UnicodeString FTarget;
  UnicodeString FName;
  std::unique_ptr<TFileStream> FStream;
  bool FCommitted = false;
};

}  // namespace vl
