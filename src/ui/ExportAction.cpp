/*
 * Carries out what follows an export. ExecuteViewAction takes the configured action, lets the
 * dialog replace it when the setting is to ask, and passes the documents to ViewFiles or
 * ShowFolders, or the whole export result to ZipAndMail. The dialog's rows keep the order of the
 * list given to SetExportedFiles, and GetCheckedFiles depends on that to turn check marks back
 * into paths. Starting a chosen application and showing a folder both happen inside a
 * TFolderAccess scope.
 */
#include "ExportAction.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <set>

#include "FileInfo.h"
#include "FormHelper.h"
#include "MessageDialogs.h"
#include "shell/ZipAndMail.h"
#include "platform/DesktopApplications.h"
#include "platform/KV_System.Platform.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

constexpr int kIconSize = 24;


// A name without a slash gives an empty folder, which Exists reports as false, so ShowFolders
// passes over such a file.
UnicodeString FolderOf(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  return slash == UnicodeString::npos ? UnicodeString() : WithoutTrailingDelimiter(AFileName.substr(0, slash + 1));
}

// With the error_code overload a failed lookup counts as "not there" instead of throwing.
bool Exists(const UnicodeString& APath) {
  std::error_code error;
  return !APath.empty() && fs::exists(fs::path(StringToUTF8(APath)), error);
}

// The file's name without its folder and without any occurrence of its extension.
UnicodeString DocumentItemText(const UnicodeString& AFileName) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  UnicodeString name = AFileName.substr(AFileName.rfind(u'/') + 1);
  const size_t dot = name.rfind(u'.');
  // A dot in first place marks a hidden file, not an extension: ".profile" stays as it is.
  if (dot == UnicodeString::npos || dot == 0) return name;
  const UnicodeString extension = name.substr(dot);
  // The search resumes where the text was cut, since the rest has moved up to that place:
  // "plan.pdf_v2.pdf" becomes "plan_v2". The extension holds at least its dot, so each pass
  // shortens the name and the loop ends.
  for (size_t at = name.find(extension); at != UnicodeString::npos; at = name.find(extension, at))
    name.erase(at, extension.size());
  return name;
}

// When no icon is found the bitmap is dropped and an empty QIcon returned; the entry then simply
// has no picture.
QIcon IconOfPath(const UnicodeString& APath) {
  QPixmap bitmap(kIconSize, kIconSize);
  return TMacFileInfo::GetIconForPath(APath, bitmap) ? QIcon(bitmap) : QIcon();
}

QWidget* Placed(QWidget* AControl, int AX, int AY) {
  AControl->move(AX, AY);
  return AControl;
}

// Null means that there is nothing to report: ViewFiles shows a message just for the codes listed
// here. The texts are only marked for translation and must still go through TranslateText.
const char16_t* OpenFailureReason(int32_t ACode) {
  switch (ACode) {
    case 1: return TextToTranslate(u"Unbekannter Fehler");
    case 3: return TextToTranslate(u"Zugriff verweigert");
    case 4: return TextToTranslate(u"Zuviele geöffnete Dateien");
    case 6: return TextToTranslate(u"Zu wenig Speicherplatz");
    default: return nullptr;
  }
}

// A bookmark access for the scope, ended also when the action fails.
class TFolderAccess {
 public:
  // The access is opened with the member, because AFolder has been moved from by the time the body
  // runs.
  TFolderAccess(UnicodeString AFolder, bool AReadOnly) : FFolder(std::move(AFolder)) {
    SecurityBookmark().BeginAccess(FFolder, AReadOnly);
  }
  ~TFolderAccess() { SecurityBookmark().EndAccess(FFolder); }
  // A copy would end the same access a second time, so copying is ruled out.
  TFolderAccess(const TFolderAccess&) = delete;
  TFolderAccess& operator=(const TFolderAccess&) = delete;

 private:
  UnicodeString FFolder;
};

}  // namespace

// All controls have fixed positions in a window of fixed size, so a new control needs room made by
// hand. They are children of the dialog, which deletes them; the radio buttons exclude each other
// because they share that parent.
TFormExportAction::TFormExportAction(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle(Translated(u"Dokumentexport abgeschlossen"));
  setFixedSize(428, 381);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* documents = new QLabel(Translated(u"Exportierte Dokumente:"), this);
  documents->setObjectName(QStringLiteral("lblExportedDocuments"));
  Placed(documents, 23, 16);
  FListBoxDocuments = new QListWidget(this);
  FListBoxDocuments->setObjectName(QStringLiteral("ListBoxDocuments"));
  FListBoxDocuments->setFixedSize(382, 100);
  FListBoxDocuments->setFocusPolicy(Qt::NoFocus);
  FListBoxDocuments->setIconSize(QSize(kIconSize, kIconSize));
  Placed(FListBoxDocuments, 23, 40);
  auto* action = new QLabel(Translated(u"Durchzuführende Aktion:"), this);
  action->setObjectName(QStringLiteral("lblExportAction"));
  Placed(action, 23, 160);
  FViewFiles = new QRadioButton(Translated(u"Dokumente mit Anwendung öffnen"), this);
  FViewFiles->setObjectName(QStringLiteral("rbViewFiles"));
  Placed(FViewFiles, 33, 188);
  FLaunchApplication = new QComboBox(this);
  FLaunchApplication->setObjectName(QStringLiteral("cbLaunchApplication"));
  FLaunchApplication->setFixedSize(309, 22);
  FLaunchApplication->setIconSize(QSize(kIconSize, kIconSize));
  Placed(FLaunchApplication, 53, 214);
  FShowFolder = new QRadioButton(Translated(u"Ausgabeverzeichnis öffnen"), this);
  FShowFolder->setObjectName(QStringLiteral("rbShowFolder"));
  Placed(FShowFolder, 33, 252);
  // The doubled ampersand shows as one; a single one would be taken as a shortcut mark.
  FZipAndMail = new QRadioButton(Translated(u"Zip && EMail"), this);
  FZipAndMail->setObjectName(QStringLiteral("rbZipAndMail"));
  Placed(FZipAndMail, 33, 282);
  auto* cancel = new QPushButton(Translated(u"Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setFixedWidth(96);
  Placed(cancel, 212, 335);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FButtonOK = new QPushButton(Translated(u"OK"), this);
  FButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  FButtonOK->setFixedWidth(96);
  FButtonOK->setDefault(true);
  Placed(FButtonOK, 312, 335);
  connect(FButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  TFormHelper::SetOSSystemFonts(*this);
}

// Can be called again: both lists are emptied first. Every document starts checked.
void TFormExportAction::SetExportedFiles(const TStringVector& AFiles) {
  FListBoxDocuments->clear();
  for (const UnicodeString& file : AFiles) {
    auto* item = new QListWidgetItem(ToQString(DocumentItemText(file)), FListBoxDocuments);
    item->setData(Qt::UserRole, ToQString(file));
    // The row's text has lost the folder and extension, so the tooltip carries the full path.
    item->setToolTip(ToQString(file));
    item->setIcon(IconOfPath(TMacFileInfo::GetDefaultApplicationForFile(file)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  FLaunchApplication->clear();
  // The first document alone decides which applications are offered; front() must not be called on
  // an empty list.
  if (!AFiles.empty()) AddApplications(AFiles.front());
  // Without an application, opening is disabled and showing the folder is preselected, so the
  // dialog never starts on a disabled choice.
  const bool applications = FLaunchApplication->count() > 0;
  FViewFiles->setEnabled(applications);
  FLaunchApplication->setEnabled(applications);
  if (applications) FLaunchApplication->setCurrentIndex(0);
  (applications ? FViewFiles : FShowFolder)->setChecked(true);
  TFormHelper::SetOSSystemFontsComboBox(*FLaunchApplication);
}

// The first application is the desktop's default for the file.
void TFormExportAction::AddApplications(const UnicodeString& AFileName) {
  std::vector<TDesktopApplication> applications;
  GetApplicationsForFile(AFileName, applications);
  for (const TDesktopApplication& application : applications) {
    if (application.FId.empty() || application.FName.empty()) continue;
    const UnicodeString text = FLaunchApplication->count() == 0
                                   ? TranslateFormat(u"%s (Standard)", {application.FName})
                                   : application.FName;
    // The desktop file travels as the entry's data; ButtonOKClick reads it back from there.
    FLaunchApplication->addItem(IconOfPath(application.FFileName), ToQString(text), ToQString(application.FFileName));
  }
}

int32_t TFormExportAction::CheckedFilesCount() const {
  int32_t count = 0;
  for (int row = 0; row < FListBoxDocuments->count(); ++row)
    if (FListBoxDocuments->item(row)->checkState() == Qt::Checked) ++count;
  return count;
}

// Rows and entries are matched by position, so AFiles must still have the order given to
// SetExportedFiles: with the middle of a, b, c unchecked, a and c remain. The second bound
// protects against a list shorter than the rows.
void TFormExportAction::GetCheckedFiles(TStringVector& AFiles) const {
  TStringVector checked;
  for (int row = 0; row < FListBoxDocuments->count() && row < static_cast<int>(AFiles.size()); ++row)
    if (FListBoxDocuments->item(row)->checkState() == Qt::Checked) checked.push_back(AFiles[static_cast<size_t>(row)]);
  AFiles = checked;
}

// With no documents listed the answer is the folder, whichever button is set.
TViewAction TFormExportAction::SelectedViewAction() const {
  if (FShowFolder->isChecked() || FListBoxDocuments->count() == 0) return TViewAction::vaShowFolder;
  return FZipAndMail->isChecked() ? TViewAction::vaZipAndMail : TViewAction::vaViewFile;
}

// Only opening needs a checked document. Without one the dialog stays open after the message; the
// application is stored only for this action and otherwise stays empty.
void TFormExportAction::ButtonOKClick() {
  if (SelectedViewAction() == TViewAction::vaViewFile) {
    if (CheckedFilesCount() == 0) {
      MessageDlg(TranslateText(u"Keine Dokumente ausgewählt."), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
      return;
    }
    if (FLaunchApplication->currentIndex() >= 0)
      FSelectedApplication = FromQString(FLaunchApplication->currentData().toString());
  }
  accept();
}

// An empty application makes ViewFiles use each file's default one. That is the case whenever
// opening is configured directly, without the dialog.
void ExecuteViewAction(const TExportedFiles& AFiles, TVellicorConfiguration& AConfig, QWidget* AMainForm) {
  TViewAction action = AConfig.GetExportOptions().FViewAction;
  if (action == TViewAction::vaNone) return;
  TStringVector documents;
  AFiles.GetDocumentFiles(documents);
  UnicodeString application;
  if (action == TViewAction::vaAskUser) {
    TFormExportAction dialog;
    if (AMainForm) TFormHelper::UpdateFormPosition(dialog, *AMainForm);
    dialog.SetExportedFiles(documents);
    if (dialog.exec() != QDialog::Accepted) return;
    // The list is filtered only if something was unchecked. The check marks do not affect mailing,
    // which receives AFiles itself.
    if (dialog.CheckedFilesCount() < static_cast<int32_t>(documents.size())) dialog.GetCheckedFiles(documents);
    action = dialog.SelectedViewAction();
    if (action == TViewAction::vaViewFile) application = dialog.GetSelectedApplication();
  }
  switch (action) {
    case TViewAction::vaViewFile: ViewFiles(application, documents, AConfig); break;
    case TViewAction::vaShowFolder: ShowFolders(documents, AConfig); break;
    case TViewAction::vaZipAndMail: ZipAndMail(AFiles, AConfig); break;
    default: break;
  }
}

void ViewFiles(const UnicodeString& AApplication, const TStringVector& AFiles, TVellicorConfiguration& AConfig) {
  const UnicodeString message = TranslateText(u"Fehler beim Öffnen der Datei \"%s\":\r\n%s");
  const UnicodeString folder = WithoutTrailingDelimiter(AConfig.GetExportOptions().GetOutputDir());
  if (!AApplication.empty() && !AFiles.empty()) {
    // One read-only access covers the start of the application with the whole list.
    TFolderAccess access(folder, true);
    if (!OpenFilesWithApplication(AFiles, AApplication))
      MessageDlg(TranslateFormat(u"Anwendung \"%s\" konnte nicht gestartet werden",
                                 {TMacFileInfo::GetApplicationName(AApplication)}),
                 TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    // A failed start ends here with its message; there is no second try with the default
    // applications.
    return;
  }
  for (const UnicodeString& file : AFiles) {
    // Files that have gone since the export are skipped silently. A failure on one file is
    // reported and the loop goes on with the next.
    if (!Exists(file)) continue;
    if (const char16_t* reason = OpenFailureReason(SystemPlatform().OpenURI(file)))
      MessageDlg(Format(message, {file, TranslateText(reason)}), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  }
}

void ShowFolders(const TStringVector& AFiles, TVellicorConfiguration& AConfig) {
  TExportOptions& options = AConfig.GetExportOptions();
  if (AFiles.empty()) {
    const UnicodeString folder = WithoutTrailingDelimiter(options.GetOutputDir());
    if (Exists(folder)) ShowFolder(folder);
    return;
  }
  std::set<UnicodeString> shown;
  for (const UnicodeString& file : AFiles) {
    const UnicodeString folder = FolderOf(file);
    // insert tells whether the folder is new, so each is shown once: /a/1.pdf, /a/2.pdf and
    // /b/3.pdf open /a and /b. With odmGlobal the loop stops after /a.
    if (!Exists(folder) || !shown.insert(folder).second) continue;
    ShowFolder(folder);
    if (options.FOutputDirectoryMode == TOutputDirectoryMode::odmGlobal) break;
  }
}

void ShowFolder(const UnicodeString& AFolder) {
  // Unlike in ViewFiles, the access is not requested as read-only.
  TFolderAccess access(AFolder, false);
  SystemPlatform().OpenURI(AFolder);
}

// The fonts a conversion installs are private to this process, so nothing is unregistered around
// the hand-off to the mail program.
void ZipAndMail(const TExportedFiles& AFiles, TVellicorConfiguration& AConfig) {
  // Takes all written files, not just the documents; with none there is nothing to mail.
  TStringVector files;
  AFiles.GetAllFiles(files);
  if (files.empty()) return;
  UnicodeString folder = WithoutTrailingDelimiter(AConfig.GetExportOptions().GetOutputDir());
  // Without a configured output folder the first file's folder is used.
  if (folder.empty()) folder = FolderOf(files.front());
  ZipAndMailCollectedFiles(files, folder);
}

}  // namespace vl
