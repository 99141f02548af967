/*
 * Surrounds the document grid with buttons and a context menu and passes its changes on to the
 * owner. Buttons and menu entries act on the grid's selected row, and the grid reports back
 * through callbacks set in the constructor. SelectionChanged then enables what fits the selection,
 * while DocumentsChecked hands over the checked files. During loading FIsLoading holds both back,
 * and each runs once when the list is complete.
 */
#include "DocumentsFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "FormHelper.h"
#include "shell/PageRangeCheck.h"
#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

std::vector<UnicodeString> ClipboardFiles() {
  std::vector<UnicodeString> files;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
  return files;
}

TFrameDocuments::TFrameDocuments(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(Translated(u"PDF-Dokumente:"), this));
  FDocumentGrid = new TDocumentGrid(this);
  FDocumentGrid->SetUseDocTypeImages(true);
  layout->addWidget(FDocumentGrid, 1);
  FLayoutDocBottom = new QWidget(this);
  auto* bottom = new QHBoxLayout(FLayoutDocBottom);
  bottom->setContentsMargins(0, 4, 0, 0);
  FBtnDocAdd = new QPushButton(Translated(u"Hinzufügen"), FLayoutDocBottom);
  FBtnDocRemove = new QPushButton(Translated(u"Entfernen"), FLayoutDocBottom);
  FButtonMoveFileUp = new QPushButton(QStringLiteral("▲"), FLayoutDocBottom);
  FButtonMoveFileDown = new QPushButton(QStringLiteral("▼"), FLayoutDocBottom);
  bottom->addWidget(FBtnDocAdd);
  bottom->addWidget(FBtnDocRemove);
  bottom->addStretch();
  bottom->addWidget(FButtonMoveFileUp);
  bottom->addWidget(FButtonMoveFileDown);
  layout->addWidget(FLayoutDocBottom);
  connect(FBtnDocAdd, &QPushButton::clicked, this, [this] { AddDocuments(); });
  connect(FBtnDocRemove, &QPushButton::clicked, this, [this] { FDocumentGrid->RemoveSelected(); });
  connect(FButtonMoveFileUp, &QPushButton::clicked, this, [this] { FDocumentGrid->MoveSelectedUp(); });
  connect(FButtonMoveFileDown, &QPushButton::clicked, this, [this] { FDocumentGrid->MoveSelectedDown(); });

  FPopupMenu = new QMenu(this);
  connect(FPopupMenu->addAction(Translated(u"Hinzufügen")), &QAction::triggered, this, [this] { AddDocuments(); });
  FMenRemove = FPopupMenu->addAction(Translated(u"Entfernen"));
  connect(FMenRemove, &QAction::triggered, this, [this] { FDocumentGrid->RemoveSelected(); });
  FMenPaste = FPopupMenu->addAction(Translated(u"Einsetzen"));
  FMenPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(FMenPaste, &QAction::triggered, this, [this] { PasteFiles(); });
  FPopupMenu->addSeparator();
  FMenPreview = FPopupMenu->addAction(Translated(u"Vorschau"));
  connect(FMenPreview, &QAction::triggered, this, [this] { OpenSelected(false); });
  FMenShowInFolder = FPopupMenu->addAction(Translated(u"Im Finder anzeigen"));
  connect(FMenShowInFolder, &QAction::triggered, this, [this] { OpenSelected(true); });
  FPopupMenu->addSeparator();
  FMenProperties = FPopupMenu->addAction(Translated(u"Eigenschaften"));
  connect(FMenProperties, &QAction::triggered, this, [this] { ShowSelectedProperties(); });
  FDocumentGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FDocumentGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    PreparePopupMenu();
    // The position of a scroll area's menu request counts from its viewport, not from the outer
    // widget.
    FPopupMenu->popup(FDocumentGrid->viewport()->mapToGlobal(APos));
  });

  // Runs before the grid stores an edited range, so AText can be corrected against the item's page
  // count.
  FDocumentGrid->FOnEndEdit = [](TDocumentCollectionItem& AItem, UnicodeString& AText) {
    VerifyPageRange(AText, AItem.GetPageCount());
  };
  FDocumentGrid->FOnCheckedChange = [this] { DocumentsChecked(); };
  // Needed beside itemSelectionChanged, which stays silent while the grid rebuilds its rows with
  // signals blocked.
  FDocumentGrid->FOnSelectedDocumentsChanged = [this] { SelectionChanged(); };
  connect(FDocumentGrid, &QTableWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(FDocumentGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int AColumn) {
    // Column 0 holds the check mark and column 3 the page range, where a double click starts
    // editing; elsewhere it opens the file.
    if (AColumn != 0 && AColumn != 3) OpenSelected(false);
  });
  SetUseFileMoveUpDown(false);
  TFormHelper::SetOSSystemFonts(*this);
  SelectionChanged();
}

void TFrameDocuments::LoadFromFile(const UnicodeString& AFileName) {
  FIsLoading = true;
  std::error_code error;
  // Without the file the list stays as it is; the two updates below run all the same.
  if (std::filesystem::exists(std::filesystem::path(StringToUTF8(AFileName)), error))
    FDocumentGrid->LoadFromFile(AFileName);
  FIsLoading = false;
  SelectionChanged();
  DocumentsChecked();
}

void TFrameDocuments::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  FDocumentGrid->setEnabled(AValue);
  FLayoutDocBottom->setEnabled(AValue);
}

void TFrameDocuments::SetUseFileMoveUpDown(bool AValue) {
  FButtonMoveFileUp->setVisible(AValue);
  FButtonMoveFileDown->setVisible(AValue);
}

void TFrameDocuments::AddDocuments() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, Translated(u"Hinzufügen"), QString(),
      Translated(u"PDF Dokumente (*.PDF)") + QStringLiteral(" (*.pdf *.PDF);;") + Translated(u"Alle Dateien (*.*)") +
          QStringLiteral(" (*)"));
  std::vector<UnicodeString> names;
  for (const QString& file : files) names.push_back(FromQString(file));
  // A cancelled dialog gives no names and changes nothing. Files chosen under the wider filter
  // still have to pass the grid's own one in Add.
  if (!names.empty()) FDocumentGrid->Add(names);
}

void TFrameDocuments::PreparePopupMenu() {
  FPasteFilenames.clear();
  // Listed files are left out, so pasting is disabled when the clipboard holds nothing new.
  for (const UnicodeString& file : ClipboardFiles())
    if (FDocumentGrid->IndexOf(file) < 0) FPasteFilenames.push_back(file);
  FMenPaste->setEnabled(!FPasteFilenames.empty());
}

void TFrameDocuments::PasteFiles() {
  // Opening the menu fills the list; called without it, the method reads the clipboard itself.
  // Clearing afterwards makes the next call read it afresh.
  if (FPasteFilenames.empty()) PreparePopupMenu();
  FDocumentGrid->Add(FPasteFilenames);
  FPasteFilenames.clear();
}

void TFrameDocuments::OpenSelected(bool AShowFolder) {
  const UnicodeString file = FDocumentGrid->GetSelectedFile();
  if (file.empty()) return;
  if (AShowFolder)
    SystemPlatform().ShowDirectoryForFile(file);
  else
    SystemPlatform().OpenURI(file);
}

void TFrameDocuments::DocumentsChecked() {
  if (FIsLoading) return;
  // The receiver gets a reference to the grid's own list, which the next call refills; to keep the
  // files it has to copy them.
  if (FOnDocumentsChecked) FOnDocumentsChecked(FDocumentGrid->GetExportFiles());
}

// Once the menu has closed; the count is taken again, as the file may have changed meanwhile.
void TFrameDocuments::ShowSelectedProperties() {
  if (FDocumentGrid->GetSelectedFile().empty() || !FOnShowDocumentProperties) return;
  QTimer::singleShot(100, this, [this] {
    // Selection and handler are read again, as either may have changed in the 100 ms. With this as
    // context, the timer's call is dropped if the frame is destroyed first.
    const UnicodeString file = FDocumentGrid->GetSelectedFile();
    if (file.empty() || !FOnShowDocumentProperties) return;
    FOnShowDocumentProperties(file);
    FDocumentGrid->UpdatePageCount(file);
  });
}

void TFrameDocuments::SelectionChanged() {
  if (FIsLoading) return;
  const bool selected = !FDocumentGrid->GetSelectedFile().empty();
  FBtnDocRemove->setEnabled(selected);
  FMenRemove->setEnabled(selected);
  FMenPreview->setEnabled(selected);
  FMenShowInFolder->setEnabled(selected);
  // The handler is tested at this moment, so one assigned later enables the entry only at the next
  // change of selection.
  FMenProperties->setEnabled(selected && FOnShowDocumentProperties);
  const int row = FDocumentGrid->currentRow();
  const int count = FDocumentGrid->rowCount();
  // Of three rows, row 0 can only go down (1 < 3) and row 2 only up (3 < 3 fails); a single row
  // can do neither.
  FButtonMoveFileUp->setEnabled(selected && count >= 2 && row > 0);
  FButtonMoveFileDown->setEnabled(selected && count >= 2 && row + 1 < count);
  if (FOnSelectionChanged) FOnSelectionChanged();
}

}  // namespace vl
