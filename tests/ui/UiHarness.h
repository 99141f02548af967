#pragma once
// Widget tests without a display: one QApplication on the offscreen platform with a 1920 × 1080
// screen, and answers to the modal dialogs a test provokes.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "TestSupport.h"
#include "ui/QtDesktopServices.h"

namespace vl::test {

inline QApplication& TestApplication() {
  static QApplication* application = [] {
    // Per process: the shards of the widget tests run side by side.
    const std::filesystem::path config = ScratchDir("qt_offscreen_" + std::to_string(getpid())) / "screen.json";
    std::ofstream(config) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    const std::string platform = "offscreen:configfile=" + config.string();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    static int argc = 1;
    static char name[] = "vellicor-ui-test";
    static char* argv[] = {name, nullptr};
    auto* created = new QApplication(argc, argv);
    InstallQtDesktopServices();
    return created;
  }();
  return *application;
}

// Presses the button of the next modal message box once it is shown.
inline void AnswerNextMessageBox(QMessageBox::StandardButton AButton) {
  QTimer::singleShot(0, [AButton] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return AnswerNextMessageBox(AButton);
    if (QAbstractButton* button = box->button(AButton)) button->click();
  });
}

// Runs AAnswer on the next modal widget of type T once it is shown.
template <class T>
void WhenShown(std::function<void(T&)> AAnswer) {
  QTimer::singleShot(10, [AAnswer] {
    auto* widget = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (!widget) return WhenShown<T>(AAnswer);
    AAnswer(*widget);
  });
}

// The texts of the message boxes shown while AAction runs, each answered with AButton.
inline std::vector<std::string> MessagesAnsweredDuring(QMessageBox::StandardButton AButton,
                                                       const std::function<void()>& AAction) {
  std::vector<std::string> texts;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&texts, AButton] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts.push_back(box->text().toStdString());
      box->button(AButton)->click();
    }
  });
  watcher.start(10);
  AAction();
  return texts;
}

// The widget as build/screenshots/<name>.png in the source tree.
inline void SaveScreenshot(QWidget& AWidget, const std::string& AName) {
  const std::filesystem::path folder = std::filesystem::path(SourceDir()) / "build" / "screenshots";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  AWidget.grab().save(QString::fromStdString((folder / (AName + ".png")).string()));
}

}  // namespace vl::test
