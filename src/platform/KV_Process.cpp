/*
 * Programs are spawned directly with an argument vector, and each child is collected with waitpid.
 * The detached start leaves that to a background thread and reports only whether the spawn worked;
 * the waiting run polls the child itself, so that it can also watch the time limit and the stop
 * callback. The opener goes through the detached start.
 */
#include "KV_Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

extern char** environ;

namespace vl {

namespace {

// Takes the error number that the spawn call returns, not errno.
int32_t StartResultOfErrno(int error) {
  switch (error) {
    case ENOENT: return 2;
    case EACCES: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case ENOEXEC: return 5;
    case ENOMEM: return 6;
    default: return 1;
  }
}

}  // namespace

int32_t StartDetachedProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // Two more slots than arguments, for the program name and the closing null. The pointers borrow
  // from the caller's strings, which must stay unchanged until the spawn returns.
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return StartResultOfErrno(error);
  try {
    // The thread takes pid by value, since it outlives this call.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the child stays a zombie until we exit, which is harmless.
  }
  return 0;
}

int32_t RunProgramAndWait(const std::string& APath, const std::vector<std::string>& AArgs, int32_t ATimeoutMs,
                          const std::function<bool()>& AStop, const std::string& AErrorFile) {
  std::vector<char*> argv;
  argv.reserve(AArgs.size() + 2);
  argv.push_back(const_cast<char*>(APath.c_str()));
  for (const std::string& arg : AArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (AErrorFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 2, AErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, APath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  // The steady clock keeps the limit right when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  int status = 0;
  // The pause doubles from 100 to 1600 microseconds, then stays at 2000: short programs are
  // noticed quickly, long ones cost little polling.
  for (std::chrono::microseconds pause{100};; pause = std::min(pause * 2, std::chrono::microseconds{2000})) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    // Checked after waitpid, so a child that has already ended keeps its status even past the
    // deadline.
    if (std::chrono::steady_clock::now() > deadline || (AStop && AStop())) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that no zombie remains; a signal only restarts the wait.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(pause);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int32_t LaunchOpener(const std::string& opener, const UnicodeString& uri) {
  if (!uri.empty() && uri.front() == u'-') return 1;
  return StartDetachedProgram(opener, {StringToUTF8(uri)});
}

}  // namespace vl
