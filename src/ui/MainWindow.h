#pragma once
// The main window: the format bar, the document list, the options of the chosen format and the start
// button; it checks the output folder, starts and cancels exports, and saves the settings and the
// document list when the program ends.
#include <QMainWindow>
#include <memory>

#include "shell/Vellicor.Config.h"

class QAction;
class QPushButton;

namespace vl {

class TCustomOutputDevice;
class TFrameDocuments;
class TFrameExport;
class TFrameFormatOptions;
class TSystemNotification;
class TUpdateCheckerThread;

class TFormMain : public QMainWindow {
 public:
  // Loads the settings and the document list of the settings folder.
  explicit TFormMain(TVellicorConfiguration& AConfig, QWidget* AParent = nullptr);
  // A running export is cancelled and waited for; then the settings and the list are saved.
  ~TFormMain() override;

  // Starts an export, or cancels the running one.
  void ButtonStartExportClick();
  // Saves everything and ends the program.
  void Quit();
  bool HasValidExportDirecory();
  // The chosen folder; empty when none was chosen.
  UnicodeString SelectOutputDirectory();
  bool OpenFileEvent(const UnicodeString& AFileName);
  void PasteFilesFromClipboard();
  void ShowAbout();
  void ShowPreferences();
  // The properties of a listed document that exists.
  void ShowDocumentProperties(const UnicodeString& AFileName);
  // Binds the language's catalogue (empty: the user's) and sets the window's texts again.
  void SwitchLanguage(const UnicodeString& ALanguage);
  // Asks the update service, when the build names one.
  void StartUpdateCheck(bool AReportNone);
  bool GetCheckingForUpdates() const { return FUpdateChecker != nullptr; }
  // "Vellicor8_MAC.dat" in the settings folder.
  static UnicodeString DocumentListFileName();

  TFrameDocuments& GetDocumentsFrame() { return *FFrameDocuments; }
  TFrameFormatOptions& GetFormatOptionsFrame() { return *FFrameFormatOptions; }
  // None before the first export.
  TFrameExport* GetExportFrame() { return FFrameExport; }
  QPushButton& GetButtonStartExport() { return *FButtonStartExport; }
  QWidget& GetLayoutDocuments() { return *FLayoutDocuments; }
  QAction& GetMenWndMinimize() { return *FMenWndMinimize; }
  QAction& GetMenWndRestore() { return *FMenWndRestore; }

 protected:
  // The close button runs Quit.
  void closeEvent(QCloseEvent* AEvent) override;
  // F9 starts or cancels an export.
  void keyPressEvent(QKeyEvent* AEvent) override;
  // Activation marks the window menu's restore item and enables its minimise item.
  bool event(QEvent* AEvent) override;

 private:
  void CreateMenus();
  void CreateLayouts();
  void LimitWidthToFormatBar();
  void SetWindowMenuActive(bool AActive);
  // The output folder of the next export, asking for one when it is missing; false ends the start.
  bool GetOutputDir(UnicodeString& ADir);
  bool ExportProducerSetDeviceOptions(TCustomOutputDevice& ADevice);
  void ExportFinished();
  void FormatFrameChanging(double ANewFrameHeight);
  void DocumentsChecked(int32_t ACount);
  void DocumentSelectionChanged();
  void ShowOutputFolder();
  void StorePlacement();
  void SaveDocumentList();
  void SetExporting(bool AExporting);

  TVellicorConfiguration& FConfig;
  TFrameDocuments* FFrameDocuments;
  TFrameFormatOptions* FFrameFormatOptions;
  TFrameExport* FFrameExport = nullptr;
  QWidget* FLayoutFormatMenu;
  QWidget* FLayoutDocuments;
  QWidget* FLayoutFormatOptions;
  QWidget* FLayoutStartExport;
  QPushButton* FButtonStartExport;
  QAction* FMenFileDelete;
  QAction* FMenFilePreview;
  QAction* FMenFileProperties = nullptr;
  QAction* FMenShowOutputFolder;
  QAction* FMenWndMinimize;
  QAction* FMenWndRestore;
  std::unique_ptr<TUpdateCheckerThread> FUpdateChecker;
  std::unique_ptr<TSystemNotification> FSystemNotifications;
  bool FQuitting = false;
  bool FSaved = false;
};

}  // namespace vl
