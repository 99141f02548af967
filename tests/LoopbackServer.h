#pragma once
// Python's http.server on 127.0.0.1 at a port the system chooses, answering what the test sets.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vl::test {

class TLoopbackServer {
 public:
  TLoopbackServer();
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  // The next answers; a reason of "" lets the server choose its standard phrase.
  void Answer(int AStatus, const std::string& ABody, const std::string& AReason = {});
  // Every further request is accepted and never answered.
  void Hang();
  // The paths requested so far.
  std::vector<std::string> Requests() const;

 private:
  std::filesystem::path FFolder;
  pid_t FPid = -1;
  int FPort = 0;
};

// A loopback address where nothing listens.
std::string ClosedLoopbackAddress();

}  // namespace vl::test
