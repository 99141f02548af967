// What several benchmarks share: the wall time of a task or of a program, and small PDF files
// written from their objects.
#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

// Freed memory stays with the process, as the program keeps it between pages: the runs after the first
// measure the work, not the kernel faulting in fresh pages, which grows with the memory a run holds and
// costs a loaded virtual machine far more than the work.
inline void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
}

// glibc merges freed small blocks only at the next request of a kilobyte or more; making that request
// here keeps the merge of what was freed before the clock starts out of the timed task. After a large
// model is freed, the merge walks memory no longer in the processor's cache, so a timed task that ran it
// would pay more per page the larger the model before it.
inline void MergeFreedBlocks() {
  void* volatile block = std::malloc(4096);
  std::free(block);
}

// ACount words of one stem numbered on from ANext ("wort7 wort8 ..."), so that every word of a document
// is its own.
inline std::string NumberedWords(const char* AStem, int& ANext, int ACount) {
  std::string text;
  for (int i = 0; i < ACount; ++i) text += (i ? " " : "") + std::string(AStem) + std::to_string(ANext++);
  return text;
}

inline double SecondsOf(const std::function<void()>& ATask) {
  const auto start = std::chrono::steady_clock::now();
  ATask();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the calling thread: what other work on a loaded machine adds is left out.
inline double CpuSecondsOf(const std::function<void()>& ATask) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  ATask();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
}

// Wall and processor seconds of a task: the processor time is less disturbed by other programs.
struct TTimes {
  double Wall = 0, Cpu = 0;
  TTimes& operator+=(const TTimes& other) {
    Wall += other.Wall;
    Cpu += other.Cpu;
    return *this;
  }
};

inline TTimes TimesOf(const std::function<void()>& ATask) {
  TTimes times;
  times.Wall = SecondsOf([&] { times.Cpu = CpuSecondsOf(ATask); });
  return times;
}

// What one run of a program cost: its wall seconds (-1 when it could not be started) and the largest
// resident memory it held.
struct TRunCost {
  double Seconds = -1;
  long PeakKiB = 0;
  double CpuSeconds = 0;  // user and system time of the program and the children it waited for
};

inline double CpuSecondsOf(const rusage& AUsage) {
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(AUsage.ru_utime) + seconds(AUsage.ru_stime);
}

// Starts the program without a shell, its output and errors discarded; false when it cannot start.
inline bool SpawnQuietly(std::vector<std::string> AArgs, pid_t& APid) {
  std::vector<char*> argv;
  for (auto& arg : AArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&APid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0;
}

// Starts the program as SpawnQuietly does and waits for it.
inline TRunCost RunCost(std::vector<std::string> AArgs) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (!SpawnQuietly(std::move(AArgs), pid)) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), usage.ru_maxrss,
          CpuSecondsOf(usage)};
}

inline double RunSeconds(std::vector<std::string> AArgs) { return RunCost(std::move(AArgs)).Seconds; }

// RunCost with a bound: past ALimit seconds the program is killed and Seconds is ALimit; TimedOut says so.
struct TBoundedRunCost : TRunCost {
  bool TimedOut = false;
  int ExitCode = -1;
};

inline TBoundedRunCost RunCostWithin(std::vector<std::string> AArgs, double ALimit) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  pid_t pid = 0;
  TBoundedRunCost cost;
  if (!SpawnQuietly(std::move(AArgs), pid)) return cost;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (elapsed() > ALimit) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      cost.TimedOut = true;
      break;
    }
    usleep(5000);
  }
  cost.Seconds = cost.TimedOut ? ALimit : elapsed();
  cost.PeakKiB = usage.ru_maxrss;
  cost.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return cost;
}

// A PDF of the objects, numbered from 1 with object 1 the catalog, and a classic xref table.
inline std::string PdfFromObjects(const std::vector<std::string>& AObjects) {
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < AObjects.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + AObjects[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char line[24];
  for (size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    file += line;
  }
  return file + "trailer\n<</Size " + std::to_string(offsets.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace bench
