/*
 * Carries the life cycle shared by the options frames. A derived frame creates its controls and
 * calls FormCreate; SetFormatData then loads the option set through DoSetFormatData and raises
 * FInitialized. Until that flag is up, change and height notifications are held back. Texts set
 * through SetTranslatedText are remembered with their source, so a language switch can replay the
 * list and then align the labels again.
 */
#include "OptionsBaseFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "FormHelper.h"
#include "MessageDialogs.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kClientWidth = 660;
constexpr int kClientHeight = 320;
constexpr int kHeadingPixelSize = 13;

}  // namespace

// Members are initialised in the order of their declaration, not of this list: FLayoutClient must
// stay declared before the menu and the heading, and FPopupMenu before FMenReset, as each is used
// to create the next.
TFrameOptionsBase::TFrameOptionsBase(TCustomFormatOptions& AOptions, QWidget* AParent)
    : QWidget(AParent),
      FOptions(AOptions),
      FLayoutClient(new QWidget(this)),
      FPopupMenu(new QMenu(FLayoutClient)),
      FMenReset(FPopupMenu->addAction(QString())),
      FLabelExportOptions(new QLabel(FLayoutClient)) {
  resize(kClientWidth, kClientHeight);
  FLayoutClient->resize(kClientWidth, kClientHeight);
  FLayoutClient->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FLayoutClient, &QWidget::customContextMenuRequested, FPopupMenu,
          [this](const QPoint& APos) { FPopupMenu->popup(FLayoutClient->mapToGlobal(APos)); });
  connect(FMenReset, &QAction::triggered, this, [this] { ResetToDefaults(); });
  SetTranslatedText(*FMenReset, u"Zurücksetzen");
  QFont heading = FLabelExportOptions->font();
  heading.setPixelSize(kHeadingPixelSize);
  heading.setBold(true);
  FLabelExportOptions->setFont(heading);
  FLabelExportOptions->setWordWrap(false);
  FLabelExportOptions->move(0, 8);
  SetTranslatedText(*FLabelExportOptions, u"Exportoptionen:");
}

void TFrameOptionsBase::FormCreate() {
  TFormHelper::SetOSSystemFonts(*this);
  QFont menuFont = FPopupMenu->font();
  menuFont.setFamily(ToQString(GetSystemFontname()));
  menuFont.setPointSizeF(GetSystemFontsize());
  FPopupMenu->setFont(menuFont);
  FInitialized = false;
}

void TFrameOptionsBase::SetFormatData() {
  if (FInitialized) return;
  DoSetFormatData();
  // Raised only after loading, so that handlers set off by filling the controls are not reported
  // as changes by the user.
  FInitialized = true;
}

void TFrameOptionsBase::ReAnchorFrameControls() {
  update();
  DoReAnchorFrameControls();
  update();
}

void TFrameOptionsBase::DoSwitchLanguage() {
  Retranslate();
  TFormHelper::SetOSSystemFonts(*this);
  // Comes last because the new texts and fonts change the label widths on which the alignment
  // rests.
  ReAnchorFrameControls();
}

void TFrameOptionsBase::BaseSomethingChanged() {
  if (FInitialized && OnChanged) OnChanged();
}

void TFrameOptionsBase::BaseComboBoxApplyStyleLookup(QComboBox& AComboBox) {
  TFormHelper::SetOSSystemFontsComboBox(AComboBox);
}

void TFrameOptionsBase::BasePropertyLabelResize(QLabel& ALabel) {
  // A label 90 pixels wide is moved to x = 165, so that it ends at 255.
  ALabel.move(GetPropertyLabelRight() - ALabel.width(), ALabel.y());
}

void TFrameOptionsBase::SetTranslatedText(QLabel& ALabel, const UnicodeString& ASource, bool APropertyLabel) {
  KeepTranslatedText({&ALabel, ASource, APropertyLabel});
}

void TFrameOptionsBase::SetTranslatedText(QWidget& AControl, const UnicodeString& ASource) {
  KeepTranslatedText({&AControl, ASource, false});
}

void TFrameOptionsBase::SetTranslatedText(QAction& AAction, const UnicodeString& ASource) {
  KeepTranslatedText({&AAction, ASource, false});
}

// The list holds plain pointers, so a control given a text here must live as long as the frame.
void TFrameOptionsBase::KeepTranslatedText(TTranslatedText AText) {
  ApplyTranslation(AText);
  for (TTranslatedText& kept : FTranslatedTexts)
    if (kept.Control == AText.Control) {
      kept = std::move(AText);
      return;
    }
  FTranslatedTexts.push_back(std::move(AText));
}

void TFrameOptionsBase::ApplyTranslation(const TTranslatedText& AText) {
  const QString text = ToQString(TranslateText(AText.Source));
  if (auto* label = qobject_cast<QLabel*>(AText.Control)) {
    label->setText(text);
    // The label has to take its new size first, since the alignment below is computed from its
    // width.
    label->adjustSize();
    if (AText.PropertyLabel) BasePropertyLabelResize(*label);
  } else if (auto* button = qobject_cast<QAbstractButton*>(AText.Control)) {
    button->setText(text);
  } else if (auto* action = qobject_cast<QAction*>(AText.Control)) {
    action->setText(text);
  }
}

void TFrameOptionsBase::Retranslate() {
  for (const TTranslatedText& text : FTranslatedTexts) ApplyTranslation(text);
}

void TFrameOptionsBase::ResetToDefaults() {
  const UnicodeString question = TranslateText(u"Einstellungen zurücksetzen?") + u"\r\n\r\n" +
                                 TranslateText(u"Sollen alle Einstellungen auf ihre Initialisierungswerte zurückgesetzt werden?");
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  FOptions.Initialize();
  // Lowering the flag makes SetFormatData load again and also mutes BaseSomethingChanged
  // meanwhile, so a reset sends no OnChanged through it.
  FInitialized = false;
  SetFormatData();
}

void TFrameOptionsBase::FireFrameHeightChanging(double AHeight) {
  if (FInitialized && OnFrameHeightChanging) OnFrameHeightChanging(*this, AHeight);
}

}  // namespace vl
