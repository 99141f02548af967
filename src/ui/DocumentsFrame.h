#pragma once
// The document list with its buttons and context menu: add, remove, paste, move, preview and show
// in the file manager; it checks typed page ranges and reports check and selection changes.
#include <QWidget>
#include <functional>
#include <vector>

#include "DocumentGrid.h"

class QAction;
class QMenu;
class QPushButton;

namespace vl {

class TFrameDocuments : public QWidget {
 public:
  explicit TFrameDocuments(QWidget* AParent = nullptr);

  TDocumentGrid& GetDocumentGrid() { return *FDocumentGrid; }
  // Loads the list file when it exists; each notification runs once afterwards.
  void LoadFromFile(const UnicodeString& AFileName);
  void SaveToFile(const UnicodeString& AFileName) { FDocumentGrid->SaveToFile(AFileName); }
  void SetEnabled(bool AValue);
  void SetUseFileMoveUpDown(bool AValue);
  // The open dialog; its files are added.
  void AddDocuments();
  // Refills the paste list from the clipboard, without the listed files; "Einsetzen" follows it.
  void PreparePopupMenu();
  void PasteFiles();

  QPushButton& GetButtonAdd() { return *FBtnDocAdd; }
  QPushButton& GetButtonRemove() { return *FBtnDocRemove; }
  QPushButton& GetButtonMoveUp() { return *FButtonMoveFileUp; }
  QPushButton& GetButtonMoveDown() { return *FButtonMoveFileDown; }
  QMenu& GetPopupMenu() { return *FPopupMenu; }
  QAction& GetPasteAction() { return *FMenPaste; }

  std::function<void(TDocumentList& AChecked)> FOnDocumentsChecked;
  std::function<void()> FOnSelectionChanged;
  // "Eigenschaften" of the context menu: the main window shows the file's properties.
  std::function<void(const UnicodeString& AFileName)> FOnShowDocumentProperties;

 private:
  void DocumentsChecked();
  void SelectionChanged();
  void OpenSelected(bool AShowFolder);
  void ShowSelectedProperties();

  TDocumentGrid* FDocumentGrid;
  std::vector<UnicodeString> FPasteFilenames;
  bool FIsLoading = false;
  bool FEnabled = true;
  QWidget* FLayoutDocBottom;
  QPushButton* FBtnDocAdd;
  QPushButton* FBtnDocRemove;
  QPushButton* FButtonMoveFileUp;
  QPushButton* FButtonMoveFileDown;
  QMenu* FPopupMenu;
  QAction* FMenRemove;
  QAction* FMenPaste;
  QAction* FMenPreview;
  QAction* FMenShowInFolder;
  QAction* FMenProperties;
};

// The local files on the clipboard, in clipboard order.
std::vector<UnicodeString> ClipboardFiles();

}  // namespace vl
