#include "QuitSignals.h"

#include <unistd.h>

#include <QSocketNotifier>

namespace vl {

TQuitSignals::TQuitSignals(std::function<void()> AOnQuit) : FOnQuit(std::move(AOnQuit)) {
  if (!FSignals.IsOpen()) return;
  auto* notifier = new QSocketNotifier(FSignals.ReadEnd(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] { TakeSignal(); });
}

// One byte a call: the notifier calls again while the pipe holds more.
void TQuitSignals::TakeSignal() {
  char byte = 0;
  if (read(FSignals.ReadEnd(), &byte, 1) != 1 || byte == 0 || FReceived != 0) return;
  FReceived = byte;
  // A second signal ends the program at once, should the quitting hang.
  FSignals.Release();
  FOnQuit();
}

}  // namespace vl
