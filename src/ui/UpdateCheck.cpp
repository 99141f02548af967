/*
 * Runs the program's update check and turns its result into questions for the user.
 * StartUpdateCheck builds the checker thread from the shared service record and brings its end
 * back to the main thread through Qt's event queue. OfferUpdate then reads the finished checker,
 * and ShowNoUpdate is the closing message when nothing was found.
 */
#include "UpdateCheck.h"

#include <QMetaObject>
#include <QPointer>
#include <cmath>

#include "MessageDialogs.h"
#include "pdf/security/pki/HttpTransport.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TUpdateService& UpdateService() {
  // Built on the first call and handed out by reference, so a change made by one caller is seen by
  // later checks and offers.
  static TUpdateService service{UTF8ToString(VELLICOR_UPDATE_HOST), UTF8ToString(VELLICOR_UPDATE_GUID),
                                UTF8ToString(VELLICOR_PRODUCT_PAGE), UTF8ToString(VELLICOR_DOWNLOAD_PAGE)};
  return service;
}

std::unique_ptr<TUpdateCheckerThread> StartUpdateCheck(QObject& AContext,
                                                       std::function<void(TUpdateCheckerThread&)> AOnFinished) {
  if (!UpdateService().Configured()) return nullptr;
  auto checker = std::make_unique<TUpdateCheckerThread>(
      UpdateService().CheckAddress(),
      [](const UnicodeString& AURL, THttpAnswer& AAnswer, const std::atomic<bool>& AStop) {
        return THttpTransport::GetAnswer(AURL, AAnswer, TUpdateCheckerThread::kMaxAnswer,
                                         TUpdateCheckerThread::kTimeoutMs, AStop);
      });
  QPointer<QObject> context(&AContext);
  checker->Start([context, AOnFinished](TUpdateCheckerThread& AThread) {
    // The queued call holds a bare pointer to the checker, so whoever owns the returned object
    // must keep it until AOnFinished has run.
    TUpdateCheckerThread* thread = &AThread;
    if (context)
      QMetaObject::invokeMethod(context.data(), [AOnFinished, thread] { AOnFinished(*thread); }, Qt::QueuedConnection);
  });
  return checker;
}

bool OfferUpdate(const TUpdateCheckerThread& AChecker, TVellicorConfiguration& AConfig, std::u16string_view ABreak) {
  const TUpdateInfo& info = AChecker.FInfo;
  TUpdateCheckOptions& options = AConfig.GetUpdateCheckOptions();
  // floor drops the time of day: 45000.75 is stored as 45000. Without a version the old date
  // stays.
  if (!info.Version.empty()) options.FLastCheck = std::floor(Now());
  const UnicodeString gap(ABreak);
  // Asked before the plain update, so a major version leads to the product page and is offered
  // even when its number is suppressed.
  if (AChecker.NewMajorVersionAvailable()) {
    const UnicodeString text =
        TranslateFormat(u"Vellicor %s verfügbar", {info.Version}) + u"\r\n\r\n" +
        TranslateFormat(u"Eine neue Version von '%s' ist verfügbar.\r\n\r\nMöchten Sie Informationen zum Produktupdate anzeigen?",
                        {u"Korvald Vellicor"});
    if (MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
      SystemPlatform().OpenURI(UpdateService().ProductPage);
    return true;
  }
  if (AChecker.UpdateAvailable() && !SameText(info.Version, options.FSupressVersion)) {
    const UnicodeString text =
        TranslateFormat(u"Update auf Vellicor Version %s verfügbar", {info.Version}) + gap +
        TranslateFormat(u"Aktuell installierte Version: %s\r\nUpdate veröffentlicht am: %s\r\n\r\nMöchten Sie das Update jetzt installieren?",
                        {GetApplicationVersion(), info.UpdateDate});
    if (MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
      SystemPlatform().OpenURI(UpdateService().DownloadPage);
    return true;
  }
  // Reached with true for a suppressed update: nobody is asked, yet the caller learns that an
  // update exists.
  return AChecker.UpdateAvailable();
}

void ShowNoUpdate(std::u16string_view ABreak) {
  const UnicodeString text =
      TranslateText(u"Prüfung auf Updates beendet") + UnicodeString(ABreak) +
      TranslateFormat(u"Es ist kein Update verfügbar.\r\nSie arbeiten mit der aktuellen Version des %s.",
                      {TranslateText(u"Vellicor 8.0")});
  MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

}  // namespace vl
