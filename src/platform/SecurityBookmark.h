#pragma once
// Access to user-chosen files and folders. The program never runs in a sandbox here, so every
// access is granted without doing anything.
#include "KV_Strings.h"

namespace vl {

class TSecurityBookmark {
 public:
  bool BeginAccess(const UnicodeString& AFileName, bool AReadOnly);
  bool EndAccess(const UnicodeString& AFileName);
  bool Accessable(const UnicodeString& AFileName);
};

// The one instance of the process.
TSecurityBookmark& SecurityBookmark();

}  // namespace vl
