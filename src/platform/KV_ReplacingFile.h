#pragma once
// A file written beside its target under a fresh name and renamed over the target only when it is
// complete, so that a failed write leaves no half file and an existing target untouched.
#include <memory>

#include "KV_Classes.h"

namespace vl {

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
  // Closes the file, gives it the target's mode (0666 less the umask for a new target), puts it on the disk and
  // renames it over the target; false when any of that fails. Without `replace` it only takes the
  // target's name when nothing holds it yet.
  bool Commit(bool replace = true);

 private:
  UnicodeString FTarget;
  UnicodeString FName;
  std::unique_ptr<TFileStream> FStream;
  bool FCommitted = false;
};

}  // namespace vl
