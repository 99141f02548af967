/*
 * Builds the preferences page for the fonts embedded in a document and moves its four check boxes
 * to and from the font options. Replacing and installing depend on extracting, and uninstalling at
 * exit depends on installing; the indentation and the enabled states show this chain.
 * DoSetPrefData fills the boxes from the configuration and DoGetPrefData writes them back, while
 * the click handlers only adjust enabled states and report a change.
 */
#include "PrefFontFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "FormHelper.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kIndent = 20;

// AText is the untranslated source text; the translation happens here. AName becomes the Qt object
// name.
QCheckBox* Box(QWidget* AParent, std::u16string_view AText, const char* AName) {
  auto* box = new QCheckBox(ToQString(TranslateText(AText)), AParent);
  box->setObjectName(QString::fromLatin1(AName));
  return box;
}

}  // namespace

TFramePrefFont::TFramePrefFont(TVellicorConfiguration& AConfig, QWidget* AParent)
    : TFramePrefBase(AConfig, TPrefOption::poFont, AParent) {
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(ToQString(TranslateText(u"In PDF-Dokument enthaltene Schriften:")), this);
  label->setObjectName(QStringLiteral("lblFontOptions"));
  FSaveSubset = Box(this, TextToTranslate(u"Mitgelieferte Schriften extrahieren"), "cbSaveSubset");
  FReplaceSubsetFonts = Box(this, TextToTranslate(u"Mitgelieferte Schriften durch Standard-Schriften ersetzen"), "cbReplaceSubsetFonts");
  FInstallFonts = Box(this, TextToTranslate(u"Extrahierte Schriften im System installieren"), "cbInstallFonts");
  FAutoUninstallFonts = Box(this, TextToTranslate(u"Schriften bei Programmende automatisch deinstallieren"), "cbAutoUninstallFonts");
  // Two empty columns of at least 20 pixels form the indentation: a box starting in column 1 sits
  // one step in, one in column 2 two steps.
  layout->setColumnMinimumWidth(0, kIndent);
  layout->setColumnMinimumWidth(1, kIndent);
  layout->addWidget(label, 0, 0, 1, 3);
  layout->addWidget(FSaveSubset, 1, 0, 1, 3);
  layout->addWidget(FReplaceSubsetFonts, 2, 1, 1, 2);
  layout->addWidget(FInstallFonts, 3, 1, 1, 2);
  layout->addWidget(FAutoUninstallFonts, 4, 2);
  layout->setRowStretch(5, 1);
  layout->setColumnStretch(2, 1);
  // The clicked signal comes from the user only, not from setChecked, so DoSetPrefData can fill
  // the boxes without reporting a change.
  connect(FSaveSubset, &QCheckBox::clicked, this, [this] { SaveSubsetChanged(); });
  connect(FInstallFonts, &QCheckBox::clicked, this, [this] { InstallFontsClicked(); });
  for (QCheckBox* box : {FReplaceSubsetFonts, FAutoUninstallFonts})
    connect(box, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
  TFormHelper::SetOSSystemFonts(*this);
}

void TFramePrefFont::DoSetPrefData() {
  const TFontOptions& options = FConfig.GetFontOptions();
  FSaveSubset->setChecked(options.FExtractSubset);
  // A stored replace option shows as unticked and disabled while extraction is off, whatever its
  // own value.
  FReplaceSubsetFonts->setChecked(options.FExtractSubset && options.FReplaceSubset);
  FReplaceSubsetFonts->setEnabled(options.FExtractSubset);
  FInstallFonts->setChecked(options.FExtractSubset && options.FInstallFonts);
  FInstallFonts->setEnabled(options.FExtractSubset);
  FAutoUninstallFonts->setChecked(options.FInstallFonts && options.FAutoUninstallFonts);
  FAutoUninstallFonts->setEnabled(options.FInstallFonts);
}

void TFramePrefFont::DoGetPrefData() {
  TFontOptions& options = FConfig.GetFontOptions();
  const bool extract = FSaveSubset->isChecked();
  // With extraction off, replacing and installing are stored as false even if their disabled boxes
  // still carry a tick.
  options.FExtractSubset = extract;
  options.FReplaceSubset = extract && FReplaceSubsetFonts->isChecked();
  options.FInstallFonts = extract && FInstallFonts->isChecked();
  options.FAutoUninstallFonts = FInstallFonts->isChecked() && FAutoUninstallFonts->isChecked();
}

// Ticks of the dependent boxes stay as they are, so switching extraction off and on again brings
// the earlier choice back.
void TFramePrefFont::SaveSubsetChanged() {
  const bool extract = FSaveSubset->isChecked();
  FReplaceSubsetFonts->setEnabled(extract);
  FInstallFonts->setEnabled(extract);
  // Has to follow the line that enables or disables FInstallFonts, because it reads that state.
  FAutoUninstallFonts->setEnabled(FInstallFonts->isEnabled() && FInstallFonts->isChecked());
  BaseSomethingChanged();
}

void TFramePrefFont::InstallFontsClicked() {
  FAutoUninstallFonts->setEnabled(FInstallFonts->isEnabled() && FInstallFonts->isChecked());
  BaseSomethingChanged();
}

}  // namespace vl
