/*
 * Shows and edits how often the program looks for updates, and runs a check on demand. The
 * interval travels between the configuration and the combo box as the integer value of its enum,
 * kept as item data. A click on the button starts a checker that FChecker owns; its callback ends
 * in UpdateCheckFinished, which reports the result, refreshes the last-check text and frees the
 * checker for the next click.
 */
#include "PrefUpdateFrame.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "FormHelper.h"
#include "UpdateCheck.h"
#include "platform/KV_DateUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {


// The date and time in the interface language.
UnicodeString DateTimeText(TDateTime AValue) {
  const TDateTimeParts parts = DecodeDateTime(AValue);
  const QDateTime value(QDate(parts.Year, parts.Month, parts.Day), QTime(parts.Hour, parts.Minute, parts.Second));
  // The locale comes from the program's translation language, so the format can differ from that
  // of the desktop.
  return FromQString(QLocale(ToQString(GetTranslationLanguage())).toString(value, QLocale::ShortFormat));
}

}  // namespace

TFramePrefUpdate::TFramePrefUpdate(TVellicorConfiguration& AConfig, QWidget* AParent)
    : TFramePrefBase(AConfig, TPrefOption::poUpdate, AParent) {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Translated(u"Automatische Updateprüfung bei Programmstart:"), this);
  title->setObjectName(QStringLiteral("LabelUpdateTitle"));
  auto* interval = new QLabel(Translated(u"Intervall:"), this);
  interval->setObjectName(QStringLiteral("lblIntervall"));
  FInterval = new QComboBox(this);
  FInterval->setObjectName(QStringLiteral("cbxInterval"));
  const std::pair<const char16_t*, TUpdateCheckInterval> choices[] = {
      {TextToTranslate(u"Keine automatische Prüfung"), TUpdateCheckInterval::uciNever},
      {TextToTranslate(u"Bei jedem Programmstart"), TUpdateCheckInterval::uciAtStartup},
      {TextToTranslate(u"Täglich"), TUpdateCheckInterval::uciDaily},
      {TextToTranslate(u"Wöchentlich"), TUpdateCheckInterval::uciWeekly},
      {TextToTranslate(u"Monatlich"), TUpdateCheckInterval::uciMonthly},
  };
  // The enum value is stored with each entry, so the entries can be reordered without changing
  // what is saved.
  for (const auto& choice : choices) FInterval->addItem(Translated(choice.first), static_cast<int>(choice.second));
  FLastUpdate = new QLabel(this);
  FLastUpdate->setObjectName(QStringLiteral("lblLastUpdate"));
  FButtonUpdateCheck = new QPushButton(Translated(u"Jetzt Prüfen"), this);
  FButtonUpdateCheck->setObjectName(QStringLiteral("btnUpdateCheck"));
  // Without a service no check can run, and none is claimed.
  FButtonUpdateCheck->setEnabled(UpdateService().Configured());
  connect(FButtonUpdateCheck, &QPushButton::clicked, this, [this] { ButtonUpdateCheckClick(); });
  // The activated signal reports choices by the user only; setCurrentIndex in DoSetPrefData does
  // not raise it.
  connect(FInterval, QOverload<int>::of(&QComboBox::activated), this, [this] { BaseSomethingChanged(); });
  layout->addWidget(title);
  layout->addWidget(interval);
  layout->addWidget(FInterval);
  layout->addSpacing(12);
  layout->addWidget(FLastUpdate);
  layout->addWidget(FButtonUpdateCheck, 0, Qt::AlignLeft);
  layout->addStretch(1);
  TFormHelper::SetOSSystemFonts(*this);
}

// Defined here because the header only declares TUpdateCheckerThread, and unique_ptr needs the
// full type to delete it.
TFramePrefUpdate::~TFramePrefUpdate() = default;

void TFramePrefUpdate::DoSetPrefData() {
  // For a stored value without an entry findData gives -1, which leaves the box without a
  // selection; DoGetPrefData then returns early and the stored value survives.
  FInterval->setCurrentIndex(FInterval->findData(static_cast<int>(FConfig.GetUpdateCheckOptions().FCheckInterval)));
  ShowLastCheck();
}

void TFramePrefUpdate::DoGetPrefData() {
  if (FInterval->currentIndex() < 0) return;
  FConfig.GetUpdateCheckOptions().FCheckInterval = static_cast<TUpdateCheckInterval>(FInterval->currentData().toInt());
}

void TFramePrefUpdate::ShowLastCheck() {
  const TDateTime last = FConfig.GetUpdateCheckOptions().FLastCheck;
  // A time of 0 or less counts as no check yet and shows as "--".
  FLastUpdate->setText(ToQString(TranslateFormat(u"Letzte Updateprüfung: %s", {last > 0 ? DateTimeText(last) : u"--"})));
}

void TFramePrefUpdate::ButtonUpdateCheckClick() {
  // One check at a time: a click during a running check does nothing.
  if (FChecker) return;
  FChecker = StartUpdateCheck(*this, [this](TUpdateCheckerThread& AChecker) { UpdateCheckFinished(AChecker); });
  // The button goes grey only if a checker was really started; with an empty result it stays
  // usable.
  FButtonUpdateCheck->setEnabled(!FChecker && UpdateService().Configured());
}

void TFramePrefUpdate::UpdateCheckFinished(TUpdateCheckerThread& AChecker) {
  if (!OfferUpdate(AChecker, FConfig, u"\r\n")) ShowNoUpdate(u"\r\n");
  ShowLastCheck();
  // Deletes the checker, so everything that needs its result has to come before this line. From
  // here GetChecking is false again.
  FChecker.reset();
  FButtonUpdateCheck->setEnabled(true);
}

}  // namespace vl
