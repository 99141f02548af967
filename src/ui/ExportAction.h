#pragma once
// What happens after an export: the dialog that asks, and opening the written documents, showing
// their folders, or mailing everything written as one archive.
#include <QDialog>
#include <QPixmap>

#include "shell/Vellicor.Config.h"
#include "platform/Vellicor.ExportUtils.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vl {

class TFormExportAction : public QDialog {
 public:
  explicit TFormExportAction(QWidget* AParent = nullptr);

  // One checked item per document; the applications that open the first one.
  void SetExportedFiles(const TStringVector& AFiles);
  int32_t CheckedFilesCount() const;
  // Removes the unchecked entries from a list that matches the dialog's list.
  void GetCheckedFiles(TStringVector& AFiles) const;
  TViewAction SelectedViewAction() const;
  // The desktop file of the application chosen for opening.
  const UnicodeString& GetSelectedApplication() const { return FSelectedApplication; }
  void ButtonOKClick();

  QListWidget& GetListBoxDocuments() { return *FListBoxDocuments; }
  QComboBox& GetLaunchApplication() { return *FLaunchApplication; }
  QRadioButton& GetViewFiles() { return *FViewFiles; }
  QRadioButton& GetShowFolder() { return *FShowFolder; }
  QRadioButton& GetZipAndMail() { return *FZipAndMail; }
  QPushButton& GetButtonOK() { return *FButtonOK; }

 private:
  void AddApplications(const UnicodeString& AFileName);

  QListWidget* FListBoxDocuments;
  QComboBox* FLaunchApplication;
  QRadioButton* FViewFiles;
  QRadioButton* FShowFolder;
  QRadioButton* FZipAndMail;
  QPushButton* FButtonOK;
  UnicodeString FSelectedApplication;
};

// Runs the configured after-export action on the export's files; the dialog is centred over AMainForm.
void ExecuteViewAction(const TExportedFiles& AFiles, TVellicorConfiguration& AConfig, QWidget* AMainForm);
// Opens the files with the application's desktop file, else each existing one with its default application.
void ViewFiles(const UnicodeString& AApplication, const TStringVector& AFiles, TVellicorConfiguration& AConfig);
// Shows the folder of the first file, or with odmSource every distinct folder; the output folder for none.
void ShowFolders(const TStringVector& AFiles, TVellicorConfiguration& AConfig);
void ShowFolder(const UnicodeString& AFolder);
// Mails every written file as "Vellicor.zip"; raises on failure.
void ZipAndMail(const TExportedFiles& AFiles, TVellicorConfiguration& AConfig);

}  // namespace vl
