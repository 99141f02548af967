/*
 * Shows the export, font and update pages in one stack, with a bar of checkable buttons to switch
 * between them. ShowOptionFrame loads a page from the configuration, brings it to the front and
 * sets the title and buttons to match. Closing the window by any route ends in done, which
 * collects the values of all three pages unless Escape was pressed. A reset replaces the
 * configuration behind the pages, so it also resets them and reloads the one in view.
 */
#include "PreferencesForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "FormHelper.h"
#include "MessageDialogs.h"
#include "PrefExportFrame.h"
#include "PrefFontFrame.h"
#include "PrefUpdateFrame.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {


QToolButton* PageButton(QWidget* AParent, std::u16string_view AText, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(Translated(AText));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setMinimumWidth(80);
  return button;
}

}  // namespace

TFormPreferences::TFormPreferences(TVellicorConfiguration& AConfig, QWidget* AParent)
    : QDialog(AParent), FConfig(AConfig) {
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  setMinimumSize(500, 360);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  FMenExport = PageButton(this, TextToTranslate(u"Export"), "menExport");
  FMenFont = PageButton(this, TextToTranslate(u"Schrift"), "menFont");
  FMenUpdates = PageButton(this, TextToTranslate(u"Updates"), "menUpdates");
  bar->addStretch(1);
  for (QToolButton* button : {FMenExport, FMenFont, FMenUpdates}) bar->addWidget(button);
  bar->addStretch(1);
  layout->addLayout(bar);
  FLayoutOptions = new QWidget(this);
  FLayoutOptions->setObjectName(QStringLiteral("LayoutOptions"));
  auto* pages = new QStackedLayout(FLayoutOptions);
  FExportFrame = new TFramePrefExport(FConfig, FLayoutOptions);
  FFontFrame = new TFramePrefFont(FConfig, FLayoutOptions);
  FUpdateFrame = new TFramePrefUpdate(FConfig, FLayoutOptions);
  for (TFramePrefBase* page : std::initializer_list<TFramePrefBase*>{FExportFrame, FFontFrame, FUpdateFrame})
    pages->addWidget(page);
  layout->addWidget(FLayoutOptions, 1);
  auto* reset = new QPushButton(Translated(u"Zurücksetzen"), this);
  reset->setObjectName(QStringLiteral("btnResetConfigSettings"));
  // Push buttons in a QDialog are auto-default, so without this the Enter key could trigger the
  // reset.
  reset->setAutoDefault(false);
  layout->addWidget(reset, 0, Qt::AlignLeft);
  connect(reset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
  connect(FMenExport, &QToolButton::clicked, this, [this] { ShowOptionFrame(TPrefOption::poExport); });
  connect(FMenFont, &QToolButton::clicked, this, [this] { ShowOptionFrame(TPrefOption::poFont); });
  connect(FMenUpdates, &QToolButton::clicked, this, [this] { ShowOptionFrame(TPrefOption::poUpdate); });
  TFormHelper::SetOSSystemFonts(*this);
  // Comes last, since it uses the pages, their stack and the bar buttons created above.
  ShowOptionFrame(TPrefOption::poExport);
}

// Values other than poFont and poUpdate lead to the export page; GetPageButton and the caption
// choice follow the same pattern, so a new page has to be added in all three.
TFramePrefBase& TFormPreferences::Page(TPrefOption APage) {
  if (APage == TPrefOption::poFont) return *FFontFrame;
  if (APage == TPrefOption::poUpdate) return *FUpdateFrame;
  return *FExportFrame;
}

QToolButton& TFormPreferences::GetPageButton(TPrefOption APage) {
  if (APage == TPrefOption::poFont) return *FMenFont;
  if (APage == TPrefOption::poUpdate) return *FMenUpdates;
  return *FMenExport;
}

void TFormPreferences::ShowOptionFrame(TPrefOption APage) {
  TFramePrefBase& page = Page(APage);
  page.SetPrefData();
  // The cast relies on the constructor giving FLayoutOptions a QStackedLayout.
  static_cast<QStackedLayout*>(FLayoutOptions->layout())->setCurrentWidget(&page);
  FCurrentFrame = &page;
  const char16_t* caption = APage == TPrefOption::poFont     ? TextToTranslate(u"Einstellungen - Schriftoptionen")
                            : APage == TPrefOption::poUpdate ? TextToTranslate(u"Einstellungen - Überprüfung auf Updates")
                                                             : TextToTranslate(u"Einstellungen - Exportoptionen");
  setWindowTitle(Translated(caption));
  // The buttons form no exclusive group, and a click on the checked one would uncheck it. Setting
  // all three each time keeps exactly the button of the visible page pressed.
  for (TPrefOption option : {TPrefOption::poExport, TPrefOption::poFont, TPrefOption::poUpdate})
    GetPageButton(option).setChecked(option == APage);
}

void TFormPreferences::ResetFrames() {
  for (TPrefOption option : {TPrefOption::poExport, TPrefOption::poFont, TPrefOption::poUpdate}) Page(option).Reset();
}

// An answer other than Yes, including closing the question, leaves file and settings as they were.
void TFormPreferences::ButtonResetClick() {
  const UnicodeString question = TranslateText(u"Einstellungen zurücksetzen?") + u"\r\n\r\n" +
                                 TranslateText(u"Sollen alle Einstellungen auf ihre Initialisierungswerte zurückgesetzt werden?");
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
  // Handles pending events, such as the repaint after the question has closed, before the work on
  // the file.
  QApplication::processEvents();
  TFormatOptions formats;
  // The format options are copied before Initialize and put back before Save, so the new file
  // already contains them.
  formats.Assign(FConfig.GetFormatOptions());
  std::error_code ignored;
  // A configuration without a file name of its own falls back to the standard settings file.
  const UnicodeString file =
      FConfig.GetFileName().empty() ? TVellicorConfiguration::SettingsFileName() : FConfig.GetFileName();
  // The error_code overload reports a failure instead of throwing; the result is ignored and the
  // reset continues.
  std::filesystem::remove(std::filesystem::path(StringToUTF8(file)), ignored);
  FConfig.Initialize();
  FConfig.GetFormatOptions().Assign(formats);
  FConfig.Save();
  ResetFrames();
  // The configuration now holds the defaults, so the visible page is filled again; the others are
  // loaded when ShowOptionFrame next opens them.
  if (FCurrentFrame) FCurrentFrame->SetPrefData();
  if (FOnReset) FOnReset();
}

void TFormPreferences::keyPressEvent(QKeyEvent* AEvent) {
  // The flag must be set before the base call, because QDialog answers Escape with reject, which
  // runs done at once.
  if (AEvent->key() == Qt::Key_Escape) FAbortWithEscape = true;
  QDialog::keyPressEvent(AEvent);
}

// QDialog sends accept, reject and the close box through here, so closing by the title bar keeps
// the changes, while Escape drops them.
void TFormPreferences::done(int AResult) {
  if (!FAbortWithEscape) {
    FExportFrame->GetPrefData();
    FFontFrame->GetPrefData();
    FUpdateFrame->GetPrefData();
  }
  QDialog::done(AResult);
}

}  // namespace vl
