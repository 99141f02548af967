#pragma once
// The application shell's answers to "is this the main thread" and "run the calls other threads
// have queued for it". Until the shell fills them, no thread is the main thread and there is
// nothing to run.
#include <functional>

namespace vl {

struct TThreadHooks {
  std::function<bool()> IsMainThread;
  // Runs the pending synchronised calls, waiting at most ATimeout milliseconds.
  std::function<void(int ATimeout)> CheckSynchronize;
};

inline TThreadHooks& ThreadHooks() {
  static TThreadHooks hooks;
  return hooks;
}

inline bool IsMainThread() { return ThreadHooks().IsMainThread && ThreadHooks().IsMainThread(); }

inline void CheckSynchronize(int ATimeout) {
  if (ThreadHooks().CheckSynchronize) ThreadHooks().CheckSynchronize(ATimeout);
}

}  // namespace vl
