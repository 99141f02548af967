/*
 * Edits the export options of the configuration: the target folder and four check boxes. The full
 * folder path lives in FCurrentDir, while the first entry of the combo box shows just its last
 * part; the other two entries are a separator and the command that opens the folder chooser. A
 * chosen folder goes through FolderChosen into FCurrentDir and reaches the configuration in
 * DoGetPrefData.
 */
#include "PrefExportFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "FormHelper.h"
#include "platform/KV_Strings.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kChoiceDelayMs = 100;


// An empty path stays empty, so that "no folder" does not turn into the root "/".
UnicodeString WithDelimiter(UnicodeString APath) {
  if (!APath.empty() && APath.back() != u'/') APath += u'/';
  return APath;
}

template <class TControl>
TControl* Named(TControl* AControl, const char* AName) {
  AControl->setObjectName(QString::fromLatin1(AName));
  return AControl;
}

}  // namespace

// Turns "/data/Export/" into "Export"; an empty path and the root give an empty text. Without any
// slash rfind returns npos, and npos + 1 wraps to 0, so the whole name is returned.
UnicodeString CutLastDirectory(const UnicodeString& APath) {
  const UnicodeString path = WithoutTrailingDelimiter(APath);
  if (path.empty() || path == u"/") return {};
  return path.substr(path.rfind(u'/') + 1);
}

TFramePrefExport::TFramePrefExport(TVellicorConfiguration& AConfig, QWidget* AParent)
    : TFramePrefBase(AConfig, TPrefOption::poExport, AParent) {
  auto* layout = new QVBoxLayout(this);
  FExportOutputDir = Named(new QRadioButton(Translated(u"Ausgabeverzeichnis festlegen:"), this), "rbExportOutputDir");
  FOutputDir = Named(new QComboBox(this), "cbxOutputDir");
  // The positions have a meaning elsewhere: entry 0 is overwritten with the folder name, and
  // OutputDirChosen tests for 1 and 2.
  FOutputDir->addItems({QString(), QStringLiteral("-"), Translated(u"Auswählen ...")});
  FExportSourceDir =
      Named(new QRadioButton(Translated(u"Export in Verzeichnis des Quelldokumentes"), this), "rbExportSourceDir");
  FProcessInvisibleTexts = Named(
      new QCheckBox(Translated(u"Unsichtbare Texte ausgeben (durchsuchbares PDF)"), this), "cbProcessInvisibleTexts");
  FPromptOverwrite =
      Named(new QCheckBox(Translated(u"Aufforderung zum Ersetzen vorhandener Dateien"), this), "cbPromptOverwrite");
  FPromptOcrScans = Named(
      new QCheckBox(Translated(u"Texterkennung (OCR) bei gescannten Seiten (Word, Text)"), this), "cbPromptOcrScans");
  FPromptVectorizeScans = Named(
      new QCheckBox(Translated(u"Vektorisierung bei gescannten Seiten (CAD)"), this), "cbPromptVectorizeScans");
  layout->addWidget(FExportOutputDir);
  layout->addWidget(FOutputDir);
  layout->addWidget(FExportSourceDir);
  layout->addSpacing(12);
  for (QCheckBox* box : {FProcessInvisibleTexts, FPromptOverwrite, FPromptOcrScans, FPromptVectorizeScans}) {
    layout->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
  }
  layout->addStretch(1);
  for (QRadioButton* button : {FExportOutputDir, FExportSourceDir})
    connect(button, &QRadioButton::clicked, this, [this] { BaseSomethingChanged(); });
  // activated is emitted for a choice by the user but not by setCurrentIndex, so resetting the box
  // to entry 0 does not call OutputDirChosen again.
  connect(FOutputDir, QOverload<int>::of(&QComboBox::activated), this, [this](int AIndex) { OutputDirChosen(AIndex); });
  TFormHelper::SetOSSystemFonts(*this);
}

void TFramePrefExport::DoSetPrefData() {
  const TExportOptions& options = FConfig.GetExportOptions();
  (options.FOutputDirectoryMode == TOutputDirectoryMode::odmSource ? FExportSourceDir : FExportOutputDir)
      ->setChecked(true);
  FCurrentDir = options.GetOutputDir();
  FOutputDir->setItemText(0, ToQString(CutLastDirectory(FCurrentDir)));
  FOutputDir->setCurrentIndex(0);
  FProcessInvisibleTexts->setChecked(options.FProcessInvisibleTexts);
  FPromptOverwrite->setChecked(options.FPromptReplace);
  FPromptOcrScans->setChecked(options.FPromptOCRScans);
  FPromptVectorizeScans->setChecked(options.FPromptVectorizeScans);
}

void TFramePrefExport::DoGetPrefData() {
  TExportOptions& options = FConfig.GetExportOptions();
  options.FOutputDirectoryMode =
      FExportOutputDir->isChecked() ? TOutputDirectoryMode::odmGlobal : TOutputDirectoryMode::odmSource;
  // The path comes from FCurrentDir because the combo box text lacks the parent folders. It is
  // stored in the source-folder mode too, so the choice survives a change of mode.
  options.SetOutputDir(FCurrentDir);
  options.FPromptReplace = FPromptOverwrite->isChecked();
  options.FProcessInvisibleTexts = FProcessInvisibleTexts->isChecked();
  options.FPromptVectorizeScans = FPromptVectorizeScans->isChecked();
  options.FPromptOCRScans = FPromptOcrScans->isChecked();
}

// The separator selects the folder again; "Auswählen ..." opens the folder chooser once the list has closed.
void TFramePrefExport::OutputDirChosen(int AIndex) {
  // With this as the context object, Qt drops the pending call if the page is destroyed during the
  // delay.
  if (AIndex == 1) QTimer::singleShot(kChoiceDelayMs, this, [this] { FOutputDir->setCurrentIndex(0); });
  if (AIndex == 2) QTimer::singleShot(kChoiceDelayMs, this, [this] { SelectFolder(); });
}

void TFramePrefExport::SelectFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, Translated(u"Ausgabeverzeichnis wählen"),
                                                           ToQString(FCurrentDir));
  // A canceled chooser returns an empty string and keeps the folder. The index is reset in either
  // case, since the box would otherwise go on showing the command entry.
  if (!folder.isEmpty()) FolderChosen(FromQString(folder));
  FOutputDir->setCurrentIndex(0);
}

void TFramePrefExport::FolderChosen(const UnicodeString& AFolder) {
  // The chooser returns "/data/Export" while the kept path ends in a slash, so the delimiter is
  // added before comparing. Choosing the current folder again then reports no change.
  const UnicodeString folder = WithDelimiter(AFolder);
  if (!SameText(folder, FCurrentDir)) {
    FCurrentDir = folder;
    SecurityBookmark().AddAccessableFile(WithoutTrailingDelimiter(folder), false);
    FOutputDir->setItemText(0, ToQString(CutLastDirectory(folder)));
    BaseSomethingChanged();
  }
  FOutputDir->setCurrentIndex(0);
}

}  // namespace vl
