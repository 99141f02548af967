#include "SecurityBookmark.h"

namespace vl {

bool TSecurityBookmark::BeginAccess(const UnicodeString& /*AFileName*/, bool /*AReadOnly*/) { return true; }

bool TSecurityBookmark::EndAccess(const UnicodeString& /*AFileName*/) { return true; }

bool TSecurityBookmark::Accessable(const UnicodeString& /*AFileName*/) { return true; }

TSecurityBookmark& SecurityBookmark() {
  static TSecurityBookmark instance;
  return instance;
}

}  // namespace vl
