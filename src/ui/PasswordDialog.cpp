/*
 * Asks for a document password in a modal dialog of fixed size. PasswordDialog creates the form on
 * the stack, fills in the caller's password, runs it and reads the field before the form is
 * destroyed. The form centers itself over its owner's window when it is shown.
 */
#include "PasswordDialog.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FormHelper.h"
#include "KVEditMenu.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Shortens "/a/b.pdf" to "b.pdf"; a name without a slash is returned whole, and a path ending in a
// slash gives an empty name.
UnicodeString NameOf(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  return slash == UnicodeString::npos ? AFileName : AFileName.substr(slash + 1);
}


}  // namespace

TPasswordDlgForm::TPasswordDlgForm(QWidget* AOwner, const UnicodeString& AFileName) : QDialog(AOwner) {
  setWindowTitle(Translated(u"Kennwort eingeben"));
  setFixedSize(370, 255);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Translated(u"Kennwort erforderlich"), this);
  title->setObjectName(QStringLiteral("LabelPasswordDlgTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  FLabelFile = new QLabel(ToQString(TranslateFormat(u"Datei: \"%s\"", {NameOf(AFileName)})), this);
  FLabelFile->setObjectName(QStringLiteral("LabelPasswordDlgFile"));
  FLabelFile->setWordWrap(true);
  layout->addWidget(FLabelFile);
  // The carriage returns are removed after translation, so the lookup still gets the source text
  // with its original line ends.
  auto* description = new QLabel(
      Translated(u"Das Dokument ist durch ein Kennwort geschützt.\r\nGeben Sie das Kennwort zum Öffnen des Dokuments\r\nein, um die Exportbeschränkung aufzuheben.")
          .remove(QLatin1Char('\r')),
      this);
  layout->addWidget(description);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Translated(u"Kennwort:"), this), 0, Qt::AlignRight);
  FEditPassword = new QLineEdit(this);
  FEditPassword->setObjectName(QStringLiteral("EditPassword"));
  FEditPassword->setEchoMode(QLineEdit::Password);
  FEditPassword->setFixedSize(243, 22);
  new TKVEditMenu(*FEditPassword);
  row->addWidget(FEditPassword);
  layout->addLayout(row);
  TFormHelper::AddCancelOkButtons(*this, *layout);
  TFormHelper::SetOSSystemFonts(*this);
}

// The owner may be a nested widget, so its top-level window is used: left 100 and width 970 put
// this 370 wide dialog at x 400. Moving before QDialog::showEvent matters, because Qt chooses a
// position itself only for a dialog that was not moved.
void TPasswordDlgForm::showEvent(QShowEvent* AEvent) {
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->geometry();
    move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
  }
  QDialog::showEvent(AEvent);
  FEditPassword->setFocus();
}

bool PasswordDialog(QWidget* AOwner, const UnicodeString& AFileName, UnicodeString& APassword) {
  TPasswordDlgForm form(AOwner, AFileName);
  form.GetEditPassword().setText(ToQString(APassword));
  const bool confirmed = form.exec() == QDialog::Accepted;
  APassword = FromQString(form.GetEditPassword().text());
  return confirmed;
}

}  // namespace vl
