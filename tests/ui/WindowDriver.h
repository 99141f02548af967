#pragma once
// Driving the main window in widget tests: the folder dialog, the questions, the sample document and
// waiting for an export.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UiHarness.h"
#include "platform/KV_Strings.h"
#include "ui/ExportAction.h"
#include "ui/MainWindow.h"

namespace vl::test {

inline UnicodeString Native(const std::filesystem::path& APath) { return UTF8ToString(APath.string()); }

inline std::filesystem::path SamplePdf() {
  return std::filesystem::path(SourceDir()) / "resources" / "demo" / "sample.pdf";
}

// Answers each question after an export with Cancel while it lives, for the tests that are not about it.
class TExportQuestionDismisser {
 public:
  TExportQuestionDismisser() {
    QObject::connect(&FTimer, &QTimer::timeout, [] {
      if (auto* dialog = dynamic_cast<TFormExportAction*>(QApplication::activeModalWidget())) dialog->reject();
    });
    FTimer.start(20);
  }

 private:
  QTimer FTimer;
};

// The whole path is typed: a name would be resolved against the folder the dialog shows, and one
// that resolves to nothing makes the dialog ask in a message box that no test answers; a selected
// name counts only once the dialog's folder list, read in the background, holds it.
inline void AcceptFolder(QFileDialog& ADialog, const std::filesystem::path& AFolder) {
  const QString folder = QString::fromStdString(AFolder.string());
  ADialog.setDirectory(folder);
  if (auto* name = ADialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(folder);
  else ADialog.selectFile(folder);
  static_cast<QDialog&>(ADialog).accept();
}

inline void ChooseFolder(const std::filesystem::path& AFolder) {
  WhenShown<QFileDialog>([AFolder](QFileDialog& ADialog) { AcceptFolder(ADialog, AFolder); });
}

// Runs the event loop until ADone holds, ALimit at most. The loop sleeps between events, as the
// program's own loop does, and looks again at least every 20 ms.
inline void WaitUntil(const std::function<bool()>& ADone,
                      std::chrono::seconds ALimit = std::chrono::minutes(2)) {
  const auto start = std::chrono::steady_clock::now();
  QTimer wake;
  wake.start(20);
  while (!ADone() && std::chrono::steady_clock::now() - start < ALimit)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs until the window's export has ended, ALimit at most, confirming every message box; gives their
// texts.
inline std::vector<std::string> AwaitWindowExport(TFormMain& AWindow,
                                                  std::chrono::seconds ALimit = std::chrono::minutes(2)) {
  std::vector<std::string> texts;
  QTimer messages;
  QObject::connect(&messages, &QTimer::timeout, [&texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    texts.push_back(box->text().toStdString());
    box->buttons().front()->click();
  });
  messages.start(20);
  WaitUntil([&AWindow] { return AWindow.GetButtonStartExport().text() == QStringLiteral("Exportieren"); }, ALimit);
  return texts;
}

// Starts the window's export with F9 and runs until it has ended; gives the texts of the message boxes.
inline std::vector<std::string> RunWindowExport(TFormMain& AWindow) {
  QTest::keyClick(&AWindow, Qt::Key_F9);
  return AwaitWindowExport(AWindow);
}

// Answers each modal question of type T with AAnswer as it is shown, while the answerer lives.
template <class T>
class TQuestionAnswerer {
 public:
  // The first question is kept as a screenshot named AScreenshot, else after the dialog's object name.
  explicit TQuestionAnswerer(std::function<void(T&)> AAnswer, std::string AScreenshot = {}) {
    QObject::connect(&FTimer, &QTimer::timeout, [this, AAnswer, AScreenshot] {
      auto* question = dynamic_cast<T*>(QApplication::activeModalWidget());
      // Each dialog once; the next one may take the same address.
      if (!question || question->property("answered").toBool()) return;
      question->setProperty("answered", true);
      ++Asked;
      Caption = question->windowTitle().toStdString();
      const std::string name = AScreenshot.empty() ? question->objectName().toStdString() : AScreenshot;
      if (Asked == 1 && !name.empty()) SaveScreenshot(*question, name);
      AAnswer(*question);
    });
    FTimer.start(10);
  }

  int Asked = 0;
  std::string Caption;

 private:
  QTimer FTimer;
};

}  // namespace vl::test
