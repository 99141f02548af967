/*
 * Sets up the application object with its name, version and style, keeps the desktop services
 * installed for its lifetime, and shows standard exceptions thrown while an event is delivered.
 */
#include "VellicorApplication.h"

#include <QStyleFactory>

#include "MessageDialogs.h"
#include "QtDesktopServices.h"

namespace vl {

TVellicorApplication::TVellicorApplication(int& AArgc, char** AArgv) : QApplication(AArgc, AArgv) {
  setApplicationName(QStringLiteral("Vellicor"));
  setApplicationDisplayName(QStringLiteral("Vellicor"));
  setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
  setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  InstallQtDesktopServices();
}

TVellicorApplication::~TVellicorApplication() { RemoveQtDesktopServices(); }

bool TVellicorApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception& error) {
    THelper::ShowException(error);
  }
  // After a shown exception the event counts as not handled.
  return false;
}

}  // namespace vl
