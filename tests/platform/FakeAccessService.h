#pragma once
// A stand-in for the system's bookmark calls: a bookmark is "BM:" and the path, and every start and
// stop of an access is counted. Installing it makes the process-wide instance behave as sandboxed.
#include <map>
#include <memory>

#include "SecurityBookmark.h"

namespace vl::test {

struct TAccessCounts {
  std::map<UnicodeString, int> Started;
  std::map<UnicodeString, int> Stopped;
};

class TFakeAccessService : public TSecurityAccessService {
 public:
  explicit TFakeAccessService(std::shared_ptr<TAccessCounts> ACounts) : FCounts(std::move(ACounts)) {}
  RawByteString CreateBookmark(const UnicodeString& APath, bool) override { return "BM:" + StringToUTF8(APath); }
  UnicodeString ResolveBookmark(const RawByteString& AData) override {
    return AData.starts_with("BM:") ? u"file://" + UTF8ToString(AData.substr(3)) : UnicodeString();
  }
  bool StartAccess(const UnicodeString& AUrl) override {
    ++FCounts->Started[AUrl];
    return true;
  }
  void StopAccess(const UnicodeString& AUrl) override { ++FCounts->Stopped[AUrl]; }

 private:
  std::shared_ptr<TAccessCounts> FCounts;
};

// Installs the fake service for the scope, with an empty bookmark list, and removes both afterwards.
class ScopedFakeSandbox {
 public:
  ScopedFakeSandbox() : Counts(std::make_shared<TAccessCounts>()) {
    SecurityBookmark().GetBookmarks().Clear();
    SecurityBookmark().SetAccessService(std::make_unique<TFakeAccessService>(Counts));
  }
  ~ScopedFakeSandbox() {
    SecurityBookmark().SetAccessService(nullptr);
    SecurityBookmark().GetBookmarks().Clear();
  }
  ScopedFakeSandbox(const ScopedFakeSandbox&) = delete;
  ScopedFakeSandbox& operator=(const ScopedFakeSandbox&) = delete;

  std::shared_ptr<TAccessCounts> Counts;
};

}  // namespace vl::test
