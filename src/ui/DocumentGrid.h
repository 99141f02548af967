#pragma once
// The document list of the main window: a row per file with its check mark, name, page count, page
// range and warnings; pages are counted on threads of their own, files come by drag and drop too.
#include <QPixmap>
#include <QTableWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/DocumentCollection.h"
#include "shell/DocumentInfoThread.h"

class QCheckBox;
class QLabel;

namespace vl {

class TDocumentGrid : public QTableWidget {
 public:
  explicit TDocumentGrid(QWidget* AParent = nullptr);
  // Workers still counting are stopped; their results are dropped.
  ~TDocumentGrid() override;

  // Files the filter takes are appended (a listed file is checked again) and counted.
  void Add(const std::vector<UnicodeString>& AFiles);
  void Add(const UnicodeString& AFileName) { Add(std::vector<UnicodeString>{AFileName}); }
  int32_t IndexOf(const UnicodeString& AFileName) const { return FDocuments.IndexOf(AFileName); }
  void RemoveSelected();
  // Inverts the selected row's mark, unless the list has fewer than two rows.
  void ToggleSelected();
  void SelectAll() { SetAllChecked(true); }
  void SelectNone() { SetAllChecked(false); }
  void MoveSelectedUp();
  void MoveSelectedDown();
  // The checked rows in list order; the grid keeps the list.
  TDocumentList& GetExportFiles();
  UnicodeString GetSelectedFile() const;
  void UpdatePageCount(const UnicodeString& AFileName) { FetchDocumentInfo({AFileName}); }
  void LoadFromFile(const UnicodeString& AFileName);
  void SaveToFile(const UnicodeString& AFileName) { FDocuments.SaveToFile(AFileName); }
  // Sorts by columns 0 to 2, each click in the other direction; other columns do nothing.
  void DoHeaderClick(int AColumn);
  // Whether every worker has ended; for tests and the end of the program.
  bool CountsDone() const;
  // An icon of the document's kind before each name.
  void SetUseDocTypeImages(bool AValue);
  // Where the name column's texts start.
  int GetTextOffsetLeft() const { return FUseDocTypeImages ? kIconTextOffset : 0; }

  TDocumentCollection& GetDocuments() { return FDocuments; }
  QCheckBox& GetHeaderCheckBox() { return *FHeaderCheckBox; }
  const UnicodeString& GetFileFilter() const { return FFileFilter; }
  // "PDF hier ablegen" at the bottom of the list, blanked where it would cover a file name.
  QLabel& GetDropText() { return *FDropText; }

  std::function<void()> FOnCheckedChange;
  std::function<void()> FOnSelectedDocumentsChanged;
  // May rewrite an edited page range before it is stored.
  std::function<void(TDocumentCollectionItem& AItem, UnicodeString& AText)> FOnEndEdit;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

 private:
  void InitColumns();
  void Refresh();
  void RefreshRow(int32_t ARow);
  void CheckedStateChanged();
  void SetAllChecked(bool AValue);
  void FetchDocumentInfo(const std::vector<UnicodeString>& AFiles);
  void CellEdited(int ARow, int AColumn);
  void SelectRow(int32_t ARow);
  bool AcceptsDrop(const QMimeData* AData) const;
  // The icon before the row's name: the PDF or the image icon, else its application's; rows inside the
  // list only.
  void OnGetImageEvent(int32_t ARow, QPixmap& ABitmap);
  QPixmap DocumentIcon(const UnicodeString& AFileName);
  void UpdateDropTargetText();
  void Clip_DropPdfText();

  static constexpr int kIconSize = 16;
  static constexpr int kIconTextOffset = 23;
  static constexpr int kNameFontSize = 12;

  TDocumentCollection FDocuments;
  TDocumentList FCheckedFiles;
  TSortDirection FSortDirection = TSortDirection::sdAscending;
  UnicodeString FFileFilter = u"*.pdf";
  QCheckBox* FHeaderCheckBox;
  QLabel* FDropText;
  bool FUseDocTypeImages = false;
  QPixmap FPDFIcon;
  QPixmap FImageIcon;
  // The icons of the default applications, by the application's desktop file.
  std::map<UnicodeString, QPixmap> FApplicationIcons;
  std::vector<std::unique_ptr<TDocumentInfoThread>> FWorkers;
  bool FRefreshing = false;
};

}  // namespace vl
