#include "KV_Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace vl {

namespace {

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
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return StartResultOfErrno(error);
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the child stays a zombie until we exit, which is harmless.
  }
  return 0;
}

int32_t LaunchOpener(const std::string& opener, const UnicodeString& uri) {
  if (!uri.empty() && uri.front() == u'-') return 1;
  return StartDetachedProgram(opener, {StringToUTF8(uri)});
}

}  // namespace vl
