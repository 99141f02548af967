#pragma once
// The update check: one GET of the update service on a thread of its own, and the rules that compare
// the version it names with the running one. The answer is data: only three keys are read.
#include <atomic>
#include <functional>
#include <thread>

#include "pdf/security/pki/HttpTransport.h"
#include "platform/KV_Strings.h"

namespace vl {

struct TUpdateInfo {
  UnicodeString Version;  // at most three dot-separated parts
  UnicodeString UpdateDate;
  UnicodeString Description;
};

// Everything before the third ".", else the whole text.
UnicodeString GetVersion(const UnicodeString& AText);
// Major, minor and release of a version text; a part that is no number reads -1.
void SplitVersion(const UnicodeString& AVersion, int32_t& AMajor, int32_t& AMinor, int32_t& ARelease);
// The running version as "%d.%d.%d".
UnicodeString GetApplicationVersion();
// "<host>/cgi-bin/Merrowin.dll/GetPrgVersion?guid=<id>".
UnicodeString UpdateCheckAddress(const UnicodeString& AHost, const UnicodeString& AGuid);

class TUpdateCheckerThread {
 public:
  static constexpr long kTimeoutMs = 5000;
  static constexpr int64_t kMaxAnswer = int64_t{64} << 10;
  // One GET of the address, stopped when the flag becomes true.
  using TGet = std::function<bool(const UnicodeString& AURL, THttpAnswer& AAnswer, const std::atomic<bool>& AStop)>;

  TUpdateCheckerThread(UnicodeString AURL, TGet AGet);
  // Stops the request and waits for the thread.
  ~TUpdateCheckerThread();
  TUpdateCheckerThread(const TUpdateCheckerThread&) = delete;
  TUpdateCheckerThread& operator=(const TUpdateCheckerThread&) = delete;

  // Runs Execute on the thread, then AOnTerminate there; the caller queues its own handling.
  void Start(std::function<void(TUpdateCheckerThread&)> AOnTerminate);
  void Execute();

  bool UpdateAvailable(const UnicodeString& ARunningVersion = GetApplicationVersion()) const;
  bool NewMajorVersionAvailable(const UnicodeString& ARunningVersion = GetApplicationVersion()) const;

  UnicodeString FURL;
  UnicodeString FLastError;  // empty on success
  TUpdateInfo FInfo;

 private:
  TGet FGet;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// The answer's body as "name=value" lines into AInfo; UTF-8, else Windows-1252.
void ReadUpdateInfo(const std::string& ABody, TUpdateInfo& AInfo);

}  // namespace vl
