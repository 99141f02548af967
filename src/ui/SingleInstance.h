#pragma once
// One window per user: a second start hands its files to the running window over a local socket
// only the user can reach, and ends.
#include <QObject>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace vl {

class TSingleInstance : public QObject {
 public:
  static constexpr int kAnswerTimeoutMs = 2000;

  TSingleInstance();
  ~TSingleInstance() override;

  // "vellicor.socket" in $XDG_RUNTIME_DIR, else in the user's private folder of the temporary folder.
  static QString SocketPath();
  // Sends the absolute paths to the running window; true once it acknowledged them.
  static bool HandToRunningWindow(const QStringList& AFiles, int ATimeoutMs = kAnswerTimeoutMs);
  // Takes the socket; every message's paths reach AOnFiles in their order, on the main thread.
  bool Listen(std::function<void(const QStringList& AFiles)> AOnFiles);

 private:
  void ReadMessage(QLocalSocket* AConnection);

  QLocalServer* FServer;
  std::function<void(const QStringList&)> FOnFiles;
};

}  // namespace vl
