#pragma once
// Processes of their own for parts of one long document. Each is forked once the document is read,
// works on its own copy of everything the job holds, and hands back bytes that the job takes in
// order. The job does a part itself again when its process failed.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl {

class TPageWorkers {
 public:
  TPageWorkers() = default;
  // Ends and reaps the workers not yet taken.
  ~TPageWorkers();
  TPageWorkers(const TPageWorkers&) = delete;
  TPageWorkers& operator=(const TPageWorkers&) = delete;

  // Forks a process that runs AWork and hands back what it returns; false when none could start.
  bool Start(const std::function<std::string()>& AWork);
  // What worker AIndex handed back once it ended; nothing when it failed, or at once when ACancel turns true.
  std::optional<std::string> Take(size_t AIndex, const std::atomic<bool>& ACancel);
  size_t GetCount() const { return FWorkers.size(); }

 private:
  struct TWorker {
    pid_t Pid = -1;
    int Memory = -1;  // the memory file the worker writes its bytes into
  };
  static void Release(TWorker& AWorker);

  std::vector<TWorker> FWorkers;
};

}  // namespace vl
