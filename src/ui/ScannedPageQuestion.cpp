/*
 * Lays out a fixed-size question about one page of a document, with radio buttons for the possible
 * actions and a box to suppress the question later. The constructor builds the controls from the
 * caller's texts, Ask shows the dialog modally, and the caller then reads the choice through
 * GetAction and GetNotShowAgain.
 */
#include "ScannedPageQuestion.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FormHelper.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kFormWidth = 430;
constexpr int kTopBelowMainForm = 36;

// "/home/a/scan.pdf" gives "scan.pdf"; a name without a slash is returned whole.
UnicodeString NameOf(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  return slash == UnicodeString::npos ? AFileName : AFileName.substr(slash + 1);
}

// The text in the interface language with its line breaks as Qt takes them.
QString TranslatedLines(std::u16string_view AText) { return ToQString(TranslateText(AText)).remove(QLatin1Char('\r')); }

}  // namespace

TScannedPageQuestionForm::TScannedPageQuestionForm(QWidget* AMainForm, std::u16string_view ACaption,
                                                   int AClientHeight, const UnicodeString& AFileName,
                                                   int32_t APageNumber, std::u16string_view AQuestion,
                                                   const std::vector<std::u16string_view>& AActions)
    : QDialog(AMainForm), FMainForm(AMainForm) {
  setWindowTitle(TranslatedLines(ACaption));
  setFixedSize(kFormWidth, AClientHeight);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  FLabelFile = new QLabel(ToQString(TranslateFormat(u"Datei: '%s'", {NameOf(AFileName)})), this);
  FLabelFile->setObjectName(QStringLiteral("lblFile"));
  FLabelFile->setWordWrap(true);
  layout->addWidget(FLabelFile);
  // The page number has to be filled in during translation, so TranslatedLines does not fit here
  // and the carriage returns are removed afterwards: "\r\n" becomes "\n".
  const UnicodeString question = TranslateFormat(AQuestion, {APageNumber});
  FLabelQuestion = new QLabel(ToQString(question).remove(QLatin1Char('\r')), this);
  FLabelQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLabelQuestion->setWordWrap(true);
  layout->addWidget(FLabelQuestion);
  layout->addWidget(new QLabel(TranslatedLines(u"Durchzuführende Aktion:"), this));
  // The buttons keep the order of AActions, so GetAction(i) belongs to AActions[i] and needs an
  // index below its size. None is ticked here; a preselection is up to the caller.
  for (std::u16string_view action : AActions) {
    FActions.push_back(new QRadioButton(TranslatedLines(action), this));
    layout->addWidget(FActions.back());
  }
  layout->addStretch();
  FNotShowAgain = new QCheckBox(TranslatedLines(u"Diesen Dialog nicht wieder anzeigen"), this);
  FNotShowAgain->setObjectName(QStringLiteral("chbxNotShowAgain"));
  layout->addWidget(FNotShowAgain);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: gray"));
  layout->addWidget(line);
  QPushButton* ok = TFormHelper::AddCancelOkButtons(*this, *layout);
  TFormHelper::SetOSSystemFonts(*this);
  // Gives OK the keyboard focus instead of the first control in the dialog.
  ok->setFocus();
}

bool TScannedPageQuestionForm::Ask() {
  if (FMainForm) {
    // The widget passed in may be a child, so the position is taken from its top-level window.
    const QWidget& main_form = *FMainForm->window();
    TFormHelper::UpdateFormPosition(*this, main_form);
    // Keeps the horizontal position just set and replaces only the vertical one: a main window at
    // y = 100 puts the dialog at 136. It must follow UpdateFormPosition.
    move(x(), main_form.y() + kTopBelowMainForm);
  }
  return exec() == QDialog::Accepted;
}

}  // namespace vl
