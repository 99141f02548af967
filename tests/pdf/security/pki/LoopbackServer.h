#pragma once
// The loopback server of the transport and signing tests (serve-pki.py), started by its argument
// vector on a port of its own choice and stopped by its process id.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/KV_Strings.h"

namespace vl::test {

class TLoopbackServer {
 public:
  // Serves the folder until the given number of requests; the options go to the script after them.
  TLoopbackServer(const std::filesystem::path& AFolder, int AMaxRequests,
                  const std::vector<std::string>& AOptions = {}) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/pdf/security/pki/serve-pki.py",
                                     AFolder.string(), std::to_string(AMaxRequests)};
    args.insert(args.end(), AOptions.begin(), AOptions.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    FILE* port = fdopen(ends[0], "r");
    char line[32] = {};
    if (port && FPid > 0 && std::fgets(line, sizeof line, port)) FPort = std::atoi(line);
    if (port) std::fclose(port);
  }
  ~TLoopbackServer() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
  int Port() const { return FPort; }
  UnicodeString Url(const std::string& APath, const char* AScheme = "http") const {
    return UTF8ToString(std::string(AScheme) + "://127.0.0.1:" + std::to_string(FPort) + "/" + APath);
  }

 private:
  pid_t FPid = 0;
  int FPort = 0;
};

}  // namespace vl::test
