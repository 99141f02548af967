#pragma once
// The update service the build names, the check on its thread with its end handled on the main
// thread, and the questions that follow a check.
#include <QObject>
#include <functional>
#include <memory>

#include "shell/UpdateCheckThread.h"
#include "shell/Vellicor.Config.h"

namespace vl {

// Fixed at build time; all empty when the build names no service.
struct TUpdateService {
  UnicodeString Host;
  UnicodeString Guid;
  UnicodeString ProductPage;
  UnicodeString DownloadPage;

  bool Configured() const { return !Host.empty() && !Guid.empty(); }
  UnicodeString CheckAddress() const { return UpdateCheckAddress(Host, Guid); }
};

// The process's service; tests point it at their own.
TUpdateService& UpdateService();

// Starts a check of the service; AOnFinished runs on the main thread while AContext lives. None when no
// service is configured.
std::unique_ptr<TUpdateCheckerThread> StartUpdateCheck(QObject& AContext,
                                                       std::function<void(TUpdateCheckerThread&)> AOnFinished);

// After a check: a version that came sets LastCheck to today; a new major version or an update not
// suppressed is offered with its web page. False when the check found no update (or failed).
bool OfferUpdate(const TUpdateCheckerThread& AChecker, TVellicorConfiguration& AConfig, std::u16string_view ABreak);
// "Prüfung auf Updates beendet" with "Es ist kein Update verfügbar ...".
void ShowNoUpdate(std::u16string_view ABreak);

}  // namespace vl
