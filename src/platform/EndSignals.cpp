#include "EndSignals.h"

#include <signal.h>

namespace vl {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool Ignored(int ASignal) {
  struct sigaction current {};
  return sigaction(ASignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void CatchEndSignals(void (*AHandler)(int)) {
  struct sigaction action {};
  action.sa_handler = AHandler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for the terminal (a password) returns at the signal.
  for (const int signal : kEndSignals)
    if (signal != SIGHUP || !Ignored(signal)) sigaction(signal, &action, nullptr);
}

void ReleaseEndSignals() {
  for (const int signal : kEndSignals)
    if (!Ignored(signal)) ::signal(signal, SIG_DFL);
}

}  // namespace vl
