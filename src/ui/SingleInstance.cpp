/*
 * Passes file paths from a newly started program to a window that is already running, over a local
 * socket in a folder private to the user. A new process first tries HandToRunningWindow; if that
 * fails it can become the receiver with Listen. ReadMessage collects the bytes of a connection
 * until the message is complete, calls FOnFiles and then acknowledges.
 */
#include "SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <cstdlib>

#include "platform/KV_System.Platform.h"

namespace vl {

namespace {

// A message is its paths, one a line, ended by an empty line; nothing larger is read.
constexpr qint64 kMaxMessage = 1 << 20;
const QByteArray kAcknowledged = QByteArrayLiteral("ok\n");

// A folder of the user's own that nobody else may enter.
bool PrivateFolder(const std::string& AFolder) {
  // lstat does not follow links, so a symbolic link to a folder is refused. Mode 0700 passes,
  // while 0750 fails because 0750 & 077 is not 0.
  struct stat info;
  return lstat(AFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

std::string SocketFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && PrivateFolder(runtime))
    return runtime;
  const std::string folder = StringToUTF8(SystemPlatform().GetTempPath()) + "Korvald-" + std::to_string(geteuid());
  // The result is not checked, since the folder may exist already; callers test it with
  // PrivateFolder before using the socket.
  mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

TSingleInstance::TSingleInstance() : FServer(new QLocalServer(this)) {
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections.
    while (QLocalSocket* connection = FServer->nextPendingConnection()) {
      connect(connection, &QLocalSocket::readyRead, this, [this, connection] { ReadMessage(connection); });
      connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
      // Data may have arrived before readyRead was connected, so it is read once directly.
      ReadMessage(connection);
    }
  });
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketPath() { return QString::fromStdString(SocketFolder() + "/vellicor.socket"); }

// ATimeoutMs applies to each wait separately, so the whole call can take longer. True means the
// acknowledgement has arrived.
bool TSingleInstance::HandToRunningWindow(const QStringList& AFiles, int ATimeoutMs) {
  const std::string folder = SocketFolder();
  if (!PrivateFolder(folder)) return false;
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(ATimeoutMs)) return false;
  QByteArray message;
  for (const QString& file : AFiles) message += file.toUtf8() + '\n';
  // An empty list sends a lone "\n", which the receiver takes as a message without files.
  socket.write(message + '\n');
  if (!socket.waitForBytesWritten(ATimeoutMs)) return false;
  QByteArray answer;
  while (answer.size() < kAcknowledged.size() && socket.waitForReadyRead(ATimeoutMs)) answer += socket.readAll();
  return answer.startsWith(kAcknowledged);
}

// Call it only after HandToRunningWindow has failed, because the second attempt removes an
// existing socket.
bool TSingleInstance::Listen(std::function<void(const QStringList&)> AOnFiles) {
  FOnFiles = std::move(AOnFiles);
  if (!PrivateFolder(SocketFolder())) return false;
  if (FServer->listen(SocketPath())) return true;
  // Nobody answered on it, so the socket is left over from a window that is gone.
  QLocalServer::removeServer(SocketPath());
  return FServer->listen(SocketPath());
}

void TSingleInstance::ReadMessage(QLocalSocket* AConnection) {
  // A message can arrive in pieces; the unfinished part waits in a property of the connection.
  const QByteArray buffer = AConnection->property("message").toByteArray() + AConnection->readAll();
  if (buffer.size() > kMaxMessage) {
    AConnection->abort();
    return;
  }
  // For "/a\n/b\n\n" the end is at 5, leaving "/a\n/b" and so two paths. Lines that do not start
  // with "/" are dropped.
  const qsizetype end = buffer == "\n" ? 0 : buffer.indexOf("\n\n");
  if (end < 0) {
    AConnection->setProperty("message", buffer);
    return;
  }
  AConnection->setProperty("message", QByteArray());
  QStringList files;
  for (const QByteArray& line : buffer.left(end).split('\n'))
    if (line.startsWith('/')) files << QString::fromUtf8(line);
  if (FOnFiles) FOnFiles(files);
  // Sent after FOnFiles has returned, so a slow callback uses up the sender's waiting time.
  AConnection->write(kAcknowledged);
  AConnection->flush();
  AConnection->disconnectFromServer();
}

}  // namespace vl
