#pragma once
// The scratch folder of a test that runs the program: input files written into it, output in "out".
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

// Whether the signal is in the process's mask of that name in /proc ("SigCgt:" caught, "SigIgn:" ignored).
inline bool SignalMaskHas(pid_t pid, const std::string& AMask, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(AMask, 0) == 0) return (std::stoull(line.substr(AMask.size()), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Whether the process has a handler for the signal, so that a signal sent now is caught rather than
// ending it.
inline bool CatchesSignal(pid_t pid, int signal) { return SignalMaskHas(pid, "SigCgt:", signal); }

// Whether ADone came true within ALimit, asked every 20 ms.
inline bool WaitUntil(const std::function<bool()>& ADone, std::chrono::seconds ALimit) {
  const auto deadline = std::chrono::steady_clock::now() + ALimit;
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A loaded machine may take seconds to start the program: whether it caught the signal within two minutes.
inline bool WaitForHandler(pid_t pid, int signal) {
  return WaitUntil([&] { return CatchesSignal(pid, signal); }, std::chrono::seconds(120));
}

// The program started in the background; -1 when it could not start.
inline pid_t SpawnProgram(std::vector<std::string> AArgs) {
  std::vector<char*> argv;
  for (auto& arg : AArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Runs the program and sends it the signal (Ctrl-C unless told) once it has run for ARunning; its exit
// status, -1 when it did not exit by itself.
inline int InterruptedStatus(std::vector<std::string> AArgs, std::chrono::milliseconds ARunning, int ASignal = SIGINT) {
  const pid_t pid = SpawnProgram(std::move(AArgs));
  if (pid < 0) return -1;
  WaitForHandler(pid, ASignal);
  std::this_thread::sleep_for(ARunning);
  kill(pid, ASignal);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ProgramFixture : public ::testing::Test {
 protected:
  explicit ProgramFixture(std::string APrefix) : FPrefix(std::move(APrefix)) {}
  void SetUp() override {
    Dir = ScratchDir(FPrefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Out = Dir / "out";
  }
  std::filesystem::path Write(const std::string& AName, const std::string& AContent) {
    const std::filesystem::path file = Dir / AName;
    std::ofstream(file, std::ios::binary) << AContent;
    return file;
  }
  // A copy of AFile in the scratch folder under AName, for a run that writes beside its input; empty for
  // an empty path.
  std::filesystem::path CopyIn(const std::filesystem::path& AFile, const std::string& AName) {
    if (AFile.empty()) return {};
    const std::filesystem::path copy = Dir / AName;
    std::filesystem::copy_file(AFile, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
  // Runs vellicor --export with the flags and arguments into Out; standard input is /dev/null.
  TProgramResult RunExport(const std::vector<std::string>& AFlags, const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "-o", Out.string()};
    args.insert(args.end(), AFlags.begin(), AFlags.end());
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true, "/dev/null");
  }

  std::filesystem::path Dir, Out;

 private:
  std::string FPrefix;
};

}  // namespace vl::test
