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
#include <string>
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

}  // namespace vl::test
