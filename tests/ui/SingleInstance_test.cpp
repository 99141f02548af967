/*
 * Runs a main window and a listening TSingleInstance in the test process, then starts the program
 * a second time as a real process. The two meet at a socket below XDG_RUNTIME_DIR, and the files
 * of the second start must appear in the first window's document grid. The listener works through
 * this thread's event loop, so each wait has to process events. A raw socket then sends a
 * handwritten message to the same listener.
 */
#include "ui/SingleInstance.h"

#include <sys/stat.h>

#include <QApplication>
#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "StandInFrames.h"
#include "UiHarness.h"
#include "shell/DocumentCollection.h"
#include "ui/DocumentGrid.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportFrame.h"
#include "ui/FormHelper.h"
#include "ui/MainWindow.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Keeps the grid's order, so comparing the whole vector also checks the order in which the files
// arrived.
std::vector<std::string> ListedFiles(TFormMain& AWindow) {
  std::vector<std::string> files;
  TDocumentCollection& documents = AWindow.GetDocumentsFrame().GetDocumentGrid().GetDocuments();
  for (int32_t i = 0; i < documents.GetCount(); ++i) files.push_back(StringToUTF8(documents.GetItem(i)->GetFileName()));
  return files;
}

}  // namespace

TEST(SingleInstance, SecondStartHandsItsFilesToTheRunningWindow) {
  test::TestApplication();
  const fs::path dir = test::ScratchDir("single_instance");
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  // Set before the first use of the socket. The second process inherits the environment and so
  // looks for the socket in the same directory.
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "runtime").c_str());
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  TFrameExport::SetAnimationsEnabled(false);
  test::RegisterStandInFrames();
  for (const char* name : {"b.pdf", "c.pdf"})
    fs::copy_file(fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf", dir / name);
  EXPECT_FALSE(TSingleInstance::HandToRunningWindow({QStringLiteral("/nothing.pdf")})) << "no window runs yet";

  TVellicorConfiguration settings;
  TFormMain window(settings);
  TSingleInstance instance;
  ASSERT_TRUE(instance.Listen([&window](const QStringList& AFiles) {
    for (const QString& file : AFiles) window.OpenFileEvent(FromQString(file));
  }));
  struct stat info;
  ASSERT_EQ(stat(TSingleInstance::SocketPath().toStdString().c_str(), &info), 0);
  // Masks the bits of group and others: a mode of 0700 or 0600 gives 0, 0755 would give 055.
  EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is the user's alone";

  QProcess second;
  // The two names are relative to this directory, yet the window must end up with absolute paths.
  second.setWorkingDirectory(QString::fromStdString(dir.string()));
  const fs::path program = fs::path(VELLICOR_PROGRAM).parent_path() / "vellicor-window";
  second.start(QString::fromStdString(program.string()), {QStringLiteral("b.pdf"), QStringLiteral("c.pdf")});
  const auto start = std::chrono::steady_clock::now();
  // A blocking wait for the process would stop the event loop that has to answer it.
  while (second.state() != QProcess::NotRunning && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (second.state() != QProcess::NotRunning) second.kill();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_EQ(ListedFiles(window), (std::vector<std::string>{(dir / "b.pdf").string(), (dir / "c.pdf").string()}));

  // A message is only a list of absolute paths; anything else is left out.
  QLocalSocket raw;
  raw.connectToServer(TSingleInstance::SocketPath());
  ASSERT_TRUE(raw.waitForConnected(2000));
  raw.write("relative.pdf\n--help\n" + QByteArray::fromStdString((dir / "b.pdf").string()) + "\n\n");
  bool answered = false;
  const auto asked = std::chrono::steady_clock::now();
  while (!answered && std::chrono::steady_clock::now() - asked < std::chrono::seconds(10)) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    answered = raw.bytesAvailable() > 0 || raw.state() == QLocalSocket::UnconnectedState;
  }
  // The one absolute path, b.pdf, is listed already, so the count stays at 2.
  EXPECT_EQ(ListedFiles(window).size(), 2u);
}
