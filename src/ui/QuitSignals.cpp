#include "QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/EndSignals.h"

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
  CatchEndSignals(QuitOnSignal);
}

TQuitSignals::~TQuitSignals() {
  if (FWakeRead < 0) return;
  ReleaseEndSignals();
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
  ReleaseEndSignals();
  const std::function<void()> quit = std::move(FOnQuit);
  FOnQuit = nullptr;
  quit();
}

}  // namespace vl
