#pragma once
// The window program's application object: an exception that reaches the event loop is shown, never
// let through Qt.
#include <QApplication>

namespace vl {

class TVellicorApplication : public QApplication {
 public:
  // Installs the desktop services for the program's run.
  TVellicorApplication(int& AArgc, char** AArgv);
  ~TVellicorApplication() override;
  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};

}  // namespace vl
