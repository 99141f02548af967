/*
 * Builds the about dialog once in its constructor: a fixed-size window with the product text, the
 * version field and one button. Every way out, the button as well as reject(), ends in
 * done(mrClose), so exec() gives its caller one result.
 */
#include "Info.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "FormHelper.h"
#include "KVEditMenu.h"
#include "MessageDialogs.h"
#include "platform/KV_SystemUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TFormInfo::TFormInfo(QWidget* AOwner) : QDialog(AOwner) {
  setWindowTitle(ToQString(TranslateText(u"Über Vellicor")));
  setFixedSize(580, 324);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* artwork = new QLabel(this);
  artwork->setObjectName(QStringLiteral("Image1"));
  artwork->setAlignment(Qt::AlignCenter);
  artwork->setText(QStringLiteral("<h1>Vellicor</h1><p>%1</p>")
                       .arg(ToQString(TranslateText(u"PDF in Word, Excel, PowerPoint, HTML, EPUB, Text, SVG, DXF und Bilder"))));
  layout->addWidget(artwork, 1);
  FEditVersion = new QLineEdit(this);
  FEditVersion->setObjectName(QStringLiteral("EditVersion"));
  FEditVersion->setReadOnly(true);
  FEditVersion->setFrame(false);
  FEditVersion->setAlignment(Qt::AlignCenter);
  FEditVersion->setStyleSheet(QStringLiteral("background: transparent;"));
  FEditVersion->setText(ToQString(VersionText()));
  // The edit is the menu's parent and deletes it. The menu reads the read-only state only while it
  // is built, so setReadOnly() has to come first.
  new TKVEditMenu(*FEditVersion);
  layout->addWidget(FEditVersion);
  auto* close = new QPushButton(ToQString(TranslateText(u"OK")), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { done(mrClose); });
  layout->addWidget(close, 0, Qt::AlignRight);
  TFormHelper::SetOSSystemFonts(*this);
}

UnicodeString TFormInfo::VersionText() {
  // With an empty build info the format leaves "Version: ", which Trim shortens to "Version:".
  return Trim(TranslateFormat(u"Version: %s", {GetBuildInfo(UnicodeString())}));
}

// QDialog also calls this when the title bar's close button is used.
void TFormInfo::reject() { done(mrClose); }

void TFormInfo::mousePressEvent(QMouseEvent* AEvent) {
  // Both sides are in the dialog's coordinates: the field's geometry is relative to its parent,
  // which is this dialog.
  if (!FEditVersion->geometry().contains(AEvent->position().toPoint())) FEditVersion->deselect();
  QDialog::mousePressEvent(AEvent);
}

}  // namespace vl
