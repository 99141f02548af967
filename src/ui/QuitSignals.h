#pragma once
// SIGTERM, SIGINT and SIGHUP end the window as closing it does: the export is cancelled, the settings and the
// list are kept and the temporary files go; the program then ends with 128 plus the signal's number.
#include <QObject>
#include <functional>

#include "platform/EndSignals.h"

namespace vl {

class TQuitSignals : public QObject {
 public:
  // AOnQuit runs on the main thread at the first of the signals.
  explicit TQuitSignals(std::function<void()> AOnQuit);

  // The signal that ended the window, 0 for none.
  int Received() const { return FReceived; }

 private:
  void TakeSignal();

  std::function<void()> FOnQuit;
  TEndSignalPipe FSignals;
  int FReceived = 0;
};

}  // namespace vl
