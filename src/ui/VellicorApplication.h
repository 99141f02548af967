#pragma once
// The window program's application object: an exception that reaches the event loop is shown, never
// let through Qt.
#include <QApplication>

namespace vl {

class TVellicorApplication : public QApplication {
 public:
  TVellicorApplication(int& AArgc, char** AArgv);
  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};

}  // namespace vl
