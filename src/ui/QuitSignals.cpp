#include "QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace vl {

namespace {

int QuitWakeFd = -1;

// A handler may only write: the window is quit from the event loop.
void QuitOnSignal(int ASignal) {
  if (QuitWakeFd < 0) return;
  const auto byte = static_cast<char>(ASignal);
  [[maybe_unused]] const ssize_t written = write(QuitWakeFd, &byte, 1);
}

}  // namespace

TQuitSignals::TQuitSignals(std::function<void()> AOnQuit) : FOnQuit(std::move(AOnQuit)) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  FWakeRead = ends[0];
  FWakeWrite = ends[1];
  QuitWakeFd = FWakeWrite;
  FNotifier = new QSocketNotifier(FWakeRead, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { TakeSignal(); });
  struct sigaction action {};
  action.sa_handler = QuitOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

TQuitSignals::~TQuitSignals() {
  if (FWakeRead < 0) return;
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  QuitWakeFd = -1;
  close(FWakeRead);
  close(FWakeWrite);
}

void TQuitSignals::TakeSignal() {
  char byte = 0;
  while (read(FWakeRead, &byte, 1) == 1)
    if (FReceived == 0) FReceived = byte;
  if (FReceived == 0 || !FOnQuit) return;
  // A second signal ends the program at once, should the quitting hang.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  const std::function<void()> quit = std::move(FOnQuit);
  FOnQuit = nullptr;
  quit();
}

}  // namespace vl
