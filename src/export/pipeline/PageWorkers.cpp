#include "PageWorkers.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/KV_Classes.h"
#include "platform/TempFileManager.h"

namespace vl {

namespace {

std::optional<std::string> ReadAll(int AFile) {
  struct stat info {};
  if (fstat(AFile, &info) != 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pread(AFile, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

// The worker ends with the job: a job killed outright leaves nothing running, and an interrupt
// that reaches the whole process group ends the worker at once.
[[noreturn]] void RunWorker(const std::function<std::string()>& AWork, int AMemory, pid_t AJob) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != AJob) _exit(1);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  int status = 1;
  try {
    if (WriteAllTo(AMemory, AWork())) status = 0;
  } catch (...) {
  }
  // Nothing of the job's own is closed or removed here: it is the job's.
  _exit(status);
}

}  // namespace

TPageWorkers::~TPageWorkers() {
  for (TWorker& worker : FWorkers) Release(worker);
}

bool TPageWorkers::Start(const std::function<std::string()>& AWork) {
  const int memory = memfd_create("vellicor-part", MFD_CLOEXEC);
  if (memory < 0) return false;
  const pid_t job = getpid();
  // A worker ends without the exit handlers that remove temporary folders: it works in the job's.
  ProcessTempFolder();
  const pid_t pid = fork();
  if (pid == 0) RunWorker(AWork, memory, job);
  if (pid < 0) {
    close(memory);
    return false;
  }
  FWorkers.push_back({pid, memory});
  return true;
}

std::optional<std::string> TPageWorkers::Take(size_t AIndex, const std::atomic<bool>& ACancel) {
  TWorker& worker = FWorkers.at(AIndex);
  bool succeeded = false;
  while (worker.Pid > 0) {
    int status = 0;
    const pid_t ended = waitpid(worker.Pid, &status, WNOHANG);
    if (ended == worker.Pid) {
      succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      worker.Pid = -1;
    } else if (ended < 0 && errno != EINTR) {
      worker.Pid = -1;
    } else if (ACancel) {
      Release(worker);
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::optional<std::string> bytes;
  if (succeeded) bytes = ReadAll(worker.Memory);
  Release(worker);
  return bytes;
}

void TPageWorkers::Release(TWorker& AWorker) {
  if (AWorker.Pid > 0) {
    kill(AWorker.Pid, SIGKILL);
    while (waitpid(AWorker.Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    AWorker.Pid = -1;
  }
  if (AWorker.Memory >= 0) close(AWorker.Memory);
  AWorker.Memory = -1;
}

}  // namespace vl
