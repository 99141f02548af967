/*
 * Shows a document collection as a table and turns clicks, keys, edits and drops into changes of
 * that collection. FDocuments holds the truth; the cells are rebuilt from it after a change, so a
 * change made only in a cell is lost at the next refresh. Added files are listed at once and
 * handed to a worker thread, whose results come back through the event loop, are merged into the
 * collection and shown by another refresh. FRefreshing tells the handlers that the program, not
 * the user, is changing marks or cells. A hint label lies over the bottom of the rows and is
 * masked again whenever they move.
 */
#include "DocumentGrid.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <filesystem>

#include "FileInfo.h"
#include "FormHelper.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The values are the real column numbers: they go to the collection's Sort as they are, and
// TFrameDocuments compares with 0 and 3 as plain numbers, so a new order has to be carried there
// too.
enum TColumn : int { colChecked, colName, colPages, colPageRange, colWarnings, colCount };

// The overload with an error code does not throw for an unreadable path; such a file counts as
// missing.
bool IsExistingFile(const UnicodeString& AFileName) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(StringToUTF8(AFileName)), error);
}

std::vector<UnicodeString> DroppedFiles(const QMimeData* AData) {
  std::vector<UnicodeString> files;
  if (!AData || !AData->hasUrls()) return files;
  for (const QUrl& url : AData->urls())
    if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
  return files;
}

QTableWidgetItem* TextItem(const QString& AText, bool AEditable, Qt::Alignment AAlignment = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(AText);
  // New table items are editable by default, so the flag has to be taken away for the other
  // columns.
  item->setFlags(AEditable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
  item->setTextAlignment(AAlignment | Qt::AlignVCenter);
  return item;
}

// Redrawn into a square of that size when larger.
QPixmap ScaleDownAppIcon(const QPixmap& AIcon, int ASize) {
  if (AIcon.width() <= ASize && AIcon.height() <= ASize) return AIcon;
  return AIcon.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The theme's icon where it has one, else the program's own, at that size at most.
QPixmap IconOrBuiltIn(bool AFound, const QPixmap& AThemeIcon, const QString& ABuiltIn, int ASize) {
  return ScaleDownAppIcon(AFound ? AThemeIcon : QPixmap(ABuiltIn), ASize);
}

}  // namespace

TDocumentGrid::TDocumentGrid(QWidget* AParent) : QTableWidget(AParent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(true);
  setShowGrid(false);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(22);
  setIconSize(QSize(kIconSize, kIconSize));
  InitColumns();
  FDropText = new QLabel(viewport());
  FDropText->setObjectName(QStringLiteral("DropText"));
  // The label covers the full width of the list's lower edge; clicks have to pass through it to
  // the rows beneath.
  FDropText->setAttribute(Qt::WA_TransparentForMouseEvents);
  FDropText->setWordWrap(false);
  FDropText->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  QFont hint_font = font();
  hint_font.setPixelSize(18);
  FDropText->setFont(hint_font);
  FDropText->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Clip_DropPdfText(); });
  FHeaderCheckBox = new QCheckBox(horizontalHeader());
  FHeaderCheckBox->move(8, 2);
  FHeaderCheckBox->setGraphicsEffect(new QGraphicsOpacityEffect(FHeaderCheckBox));
  // Uses clicked, not toggled: CheckedStateChanged sets this box from code, which emits toggled
  // and would then check or clear every row.
  connect(FHeaderCheckBox, &QCheckBox::clicked, this, [this](bool AChecked) { SetAllChecked(AChecked); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int AColumn) { DoHeaderClick(AColumn); });
  connect(this, &QTableWidget::cellChanged, this, [this](int ARow, int AColumn) { CellEdited(ARow, AColumn); });
  // Bulk changes set FRefreshing, so the header box and the listeners are not updated for each
  // item; those methods call CheckedStateChanged once at the end.
  FDocuments.FOnCheckedChange = [this] {
    if (!FRefreshing) CheckedStateChanged();
  };
  CheckedStateChanged();
  UpdateDropTargetText();
}

TDocumentGrid::~TDocumentGrid() {
  // The workers' callbacks capture this, so none may outlive the grid. Each is told to stop before
  // the first is destroyed, and Qt drops calls still queued for a destroyed receiver.
  for (auto& worker : FWorkers) worker->Terminate();
  FWorkers.clear();
}

void TDocumentGrid::InitColumns() {
  setColumnCount(colCount);
  setHorizontalHeaderLabels({QString(), ToQString(TranslateText(u"Name")), ToQString(TranslateText(u"Seiten")),
                             ToQString(TranslateText(u"Seitenbereich")), ToQString(TranslateText(u"Warnungen/Fehler"))});
  setColumnWidth(colChecked, 30);
  setColumnWidth(colPages, 75);
  setColumnWidth(colPageRange, 110);
  setColumnWidth(colWarnings, 110);
  // The column is hidden, yet RefreshRow fills it, so showing it needs no further step.
  setColumnHidden(colWarnings, true);
  horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(false);
}

// Replaces the row's five items with new ones. setItem deletes the old ones, so an item pointer
// taken earlier is no longer valid afterwards.
void TDocumentGrid::RefreshRow(int32_t ARow) {
  const TDocumentCollectionItem& item = *FDocuments.GetItem(ARow);
  auto* check = TextItem(QString(), false);
  // The press toggles the mark; the view's own toggle on release would undo it on the screen.
  check->setFlags(check->flags() & ~Qt::ItemIsUserCheckable);
  check->setCheckState(item.GetChecked() ? Qt::Checked : Qt::Unchecked);
  setItem(ARow, colChecked, check);
  // The display name carries "&" doubled; a table cell would show both.
  auto* name = TextItem(ToQString(item.GetFileDisplayname()).replace(QStringLiteral("&&"), QStringLiteral("&")), false);
  if (FUseDocTypeImages) {
    QPixmap icon;
    OnGetImageEvent(ARow, icon);
    name->setIcon(QIcon(icon));
  }
  setItem(ARow, colName, name);
  setItem(ARow, colPages,
          TextItem(item.GetPageCount() < 0 ? QStringLiteral("--") : QString::number(item.GetPageCount()), false,
                   Qt::AlignRight));
  // An empty range stands for the whole document and appears only here as words; CellEdited turns
  // the words back into an empty range.
  const UnicodeString range = item.GetPageRange().empty() ? TranslateText(u"Alle Seiten") : item.GetPageRange();
  setItem(ARow, colPageRange, TextItem(ToQString(range), true));
  setItem(ARow, colWarnings, TextItem(ToQString(TranslateText(item.GetWarnings())), false));
}

void TDocumentGrid::Refresh() {
  FRefreshing = true;
  // Blocks the grid's own signals, cellChanged and itemSelectionChanged among them. FRefreshing is
  // a plain flag and not a counter: it is false after this method, so a bulk change has to be
  // finished before calling it.
  const QSignalBlocker blocker(this);
  setRowCount(FDocuments.GetCount());
  for (int32_t row = 0; row < FDocuments.GetCount(); ++row) RefreshRow(row);
  FRefreshing = false;
  viewport()->update();
  UpdateDropTargetText();
}

void TDocumentGrid::SetUseDocTypeImages(bool AValue) {
  FUseDocTypeImages = AValue;
  Refresh();
}

void TDocumentGrid::OnGetImageEvent(int32_t ARow, QPixmap& ABitmap) {
  if (ARow >= 0 && ARow < FDocuments.GetCount()) ABitmap = DocumentIcon(FDocuments.GetItem(ARow)->GetFileName());
}

QPixmap TDocumentGrid::DocumentIcon(const UnicodeString& AFileName) {
  QPixmap icon;
  if (AFileName.size() >= 4 && SameText(std::u16string_view(AFileName).substr(AFileName.size() - 4), u".pdf")) {
    // IconOrBuiltIn takes the theme icon by reference, so it sees what the call in its first
    // argument wrote into icon, whatever order the arguments are evaluated in. Passed by value,
    // the pixmap could be copied while still empty.
    if (FPDFIcon.isNull())
      FPDFIcon = IconOrBuiltIn(TMacFileInfo::GetMimeTypeIcon(u"application/pdf", icon, kIconSize), icon,
                               QStringLiteral(":/icons/pdf-document.png"), kIconSize);
    return FPDFIcon;
  }
  if (IsImageFileName(AFileName)) {
    if (FImageIcon.isNull())
      FImageIcon = IconOrBuiltIn(TMacFileInfo::GetThemeIcon(u"image-x-generic", icon, kIconSize), icon,
                                 QStringLiteral(":/icons/image-document.png"), kIconSize);
    return FImageIcon;
  }
  const UnicodeString application = TMacFileInfo::GetDefaultApplicationForFile(AFileName);
  if (application.empty()) return {};
  // Cached by application, so files of different types opened by the same program share one icon.
  // An empty pixmap is cached as well, and the application is then not asked again.
  const auto cached = FApplicationIcons.find(application);
  if (cached != FApplicationIcons.end()) return cached->second;
  TMacFileInfo::GetApplicationIcon(application, icon, kIconSize);
  return FApplicationIcons[application] = ScaleDownAppIcon(icon, kIconSize);
}

// The hint of the filter at the bottom of the list, in the current language.
void TDocumentGrid::UpdateDropTargetText() {
  const char16_t* hint = TextToTranslate(u"Datei hier ablegen");
  if (FFileFilter == u"*.pdf") hint = TextToTranslate(u"PDF hier ablegen");
  FDropText->setText(Translated(hint));
  // The label is placed by hand at the lower edge of the viewport, so this has to run again after
  // each change of size.
  const int height = FDropText->sizeHint().height() + 8;
  FDropText->setGeometry(0, viewport()->height() - height, viewport()->width(), height);
  Clip_DropPdfText();
}

// The hint is blanked where it overlaps a row's file name.
void TDocumentGrid::Clip_DropPdfText() {
  // Undoes the last pass first, which may have masked or hidden the label.
  FDropText->clearMask();
  FDropText->show();
  QRect hint = FDropText->geometry().adjusted(0, 0, 0, -1);
  // Narrows the area from the label to its centred text: a label 400 wide with text 160 wide gives
  // a margin of 120 on each side, leaving 160. Text wider than the label gives 0.
  const int margin = std::max(0, (hint.width() - FDropText->fontMetrics().horizontalAdvance(FDropText->text())) / 2);
  hint.adjust(margin, 0, -margin, 0);
  // rowAt gives -1 below the last row; the hint then lies on empty space and stays whole.
  const int first = rowAt(hint.top());
  if (first < 0 || first >= FDocuments.GetCount()) return;
  int last = rowAt(hint.bottom());
  if (last < 0 || last >= FDocuments.GetCount()) last = first;
  const int left = columnViewportPosition(colName);
  const int right = left + columnWidth(colName);
  const auto within = [left, right](int AX) { return AX >= left && AX < right; };
  if (!within(hint.left()) && !within(hint.right())) return;
  QRegion shown(FDropText->rect());
  for (int row = first; row <= last; ++row) {
    const QTableWidgetItem* name = item(row, colName);
    if (!name) continue;
    const QRect text(left + GetTextOffsetLeft(), rowViewportPosition(row),
                     fontMetrics().horizontalAdvance(name->text()), rowHeight(row));
    const QRect covered = text.intersected(hint);
    // The rectangles are in viewport coordinates, while a mask counts from the label's own corner.
    if (!covered.isEmpty()) shown -= QRegion(covered.translated(-FDropText->pos()));
  }
  // An empty mask would show the whole hint.
  if (shown.isEmpty()) FDropText->hide();
  else if (shown != QRegion(FDropText->rect())) FDropText->setMask(shown);
}

// An index outside the list, such as -1, clears both the selection and the current cell. The
// current cell matters because moving, removing and toggling work on currentRow.
void TDocumentGrid::SelectRow(int32_t ARow) {
  if (ARow < 0 || ARow >= rowCount()) {
    clearSelection();
    setCurrentCell(-1, -1);
    return;
  }
  setCurrentCell(ARow, colName);
  selectRow(ARow);
}

void TDocumentGrid::Add(const std::vector<UnicodeString>& AFiles) {
  bool appended = false;
  FRefreshing = true;
  for (const UnicodeString& name : AFiles) {
    // Files the filter refuses are passed over silently; a drop may mix them with fitting ones.
    if (!IsFileFilterFile(name, FFileFilter)) continue;
    const int32_t index = IndexOf(name);
    if (index < 0) {
      TDocumentCollectionItem* item = FDocuments.Add();
      item->SetFileName(name);
      // A missing file is still listed, but unchecked.
      item->SetChecked(IsExistingFile(name));
      SecurityBookmark().AddAccessableFile(name, true);
      appended = true;
    } else {
      FDocuments.GetItem(index)->SetChecked(true);
    }
  }
  FRefreshing = false;
  Refresh();
  if (appended) SelectRow(FDocuments.GetCount() - 1);
  CheckedStateChanged();
  if (FOnSelectedDocumentsChanged) FOnSelectedDocumentsChanged();
  // Files that were already listed are counted again too.
  FetchDocumentInfo(AFiles);
}

void TDocumentGrid::FetchDocumentInfo(const std::vector<UnicodeString>& AFiles) {
  if (AFiles.empty()) return;
  auto worker = std::make_unique<TDocumentInfoThread>(AFiles, [this](std::vector<TInfoThreadDocument>& ARecords) {
    // The queued call runs later, when the worker's own vector may be gone, so it carries a copy.
    // Widgets and FDocuments may be touched only on the thread of the user interface, hence the
    // detour through the event loop.
    std::vector<TInfoThreadDocument> records = ARecords;
    QMetaObject::invokeMethod(
        this,
        [this, records] {
          MergeDocumentInfo(FDocuments, records);
          Refresh();
        },
        Qt::QueuedConnection);
  });
  worker->Start();
  FWorkers.push_back(std::move(worker));
  // Ended workers are let go; the one just started stays.
  std::erase_if(FWorkers, [](const std::unique_ptr<TDocumentInfoThread>& AWorker) { return AWorker->Finished(); });
}

// True says only that the threads have ended; a result they queued may still be waiting to be
// merged and shown.
bool TDocumentGrid::CountsDone() const {
  for (const auto& worker : FWorkers)
    if (!worker->Finished()) return false;
  return true;
}

void TDocumentGrid::CheckedStateChanged() {
  const int32_t checked = FDocuments.GetCheckedCount();
  const int32_t count = FDocuments.GetCount();
  auto* opacity = static_cast<QGraphicsOpacityEffect*>(FHeaderCheckBox->graphicsEffect());
  FHeaderCheckBox->setChecked(checked > 0);
  // With 2 of 5 rows checked the box is ticked at half opacity; with 5 of 5 it is ticked in full,
  // and with none it is clear in full.
  opacity->setOpacity(checked > 0 && checked < count ? 0.5 : 1.0);
  FHeaderCheckBox->setEnabled(count > 0);
  viewport()->update();
  if (FOnCheckedChange) FOnCheckedChange();
}

void TDocumentGrid::SetAllChecked(bool AValue) {
  if (FDocuments.GetCount() == 0) return;
  FRefreshing = true;
  for (int32_t i = 0; i < FDocuments.GetCount(); ++i) FDocuments.GetItem(i)->SetChecked(AValue);
  FRefreshing = false;
  Refresh();
  CheckedStateChanged();
}

void TDocumentGrid::ToggleSelected() {
  const int32_t row = currentRow();
  if (FDocuments.GetCount() < 2 || row < 0 || row >= FDocuments.GetCount()) return;
  TDocumentCollectionItem& item = *FDocuments.GetItem(row);
  item.SetChecked(!item.GetChecked());
  RefreshRow(row);
}

void TDocumentGrid::RemoveSelected() {
  if (FDocuments.GetCount() == 0) return;
  const int32_t row = currentRow();
  if (row >= 0 && row < FDocuments.GetCount()) {
    // Has to come before Delete, since the file name is read from the item.
    SecurityBookmark().RemoveBookmark(FDocuments.GetItem(row)->GetFileName());
    FDocuments.Delete(row);
    Refresh();
    // The same index now holds the following row. Of three rows, removing row 1 selects the former
    // row 2; removing row 2 leaves a count of 2, so nothing is selected.
    SelectRow(row < FDocuments.GetCount() ? row : -1);
  }
  CheckedStateChanged();
  if (FOnSelectedDocumentsChanged) FOnSelectedDocumentsChanged();
}

void TDocumentGrid::MoveSelectedUp() {
  const int32_t row = currentRow();
  if (row <= 0 || row >= FDocuments.GetCount()) return;
  FDocuments.Swap(row, row - 1);
  Refresh();
  // The swap moves the document but not the current cell, so the selection has to follow it for
  // repeated moves.
  SelectRow(row - 1);
}

void TDocumentGrid::MoveSelectedDown() {
  const int32_t row = currentRow();
  if (row < 0 || row + 1 >= FDocuments.GetCount()) return;
  FDocuments.Swap(row, row + 1);
  Refresh();
  SelectRow(row + 1);
}

TDocumentList& TDocumentGrid::GetExportFiles() {
  // Refills the same member at each call, so a reference returned earlier shows the new content.
  FDocuments.GetExportFiles(FCheckedFiles);
  return FCheckedFiles;
}

UnicodeString TDocumentGrid::GetSelectedFile() const {
  const int32_t row = currentRow();
  // A cell can stay current with nothing selected, so both are tested.
  if (row < 0 || row >= FDocuments.GetCount() || selectedItems().isEmpty()) return {};
  return FDocuments.GetItem(row)->GetFileName();
}

void TDocumentGrid::LoadFromFile(const UnicodeString& AFileName) {
  FRefreshing = true;
  try {
    FDocuments.LoadFromFile(AFileName);
  } catch (const std::exception&) {
    // A list that fails to load is emptied instead of staying half read.
    // FOnSelectedDocumentsChanged is not called here; the caller has to update what depends on the
    // selection.
    FDocuments.Clear();
  }
  FRefreshing = false;
  Refresh();
  CheckedStateChanged();
}

void TDocumentGrid::DoHeaderClick(int AColumn) {
  if (AColumn < colChecked || AColumn > colPages) return;
  // One direction serves all three columns and flips before sorting, so the first click sorts
  // descending, and a click on another column flips it as well. The collection itself is sorted,
  // which also changes the order of the exported files.
  FSortDirection =
      FSortDirection == TSortDirection::sdAscending ? TSortDirection::sdDescending : TSortDirection::sdAscending;
  FDocuments.Sort(AColumn, FSortDirection);
  Refresh();
}

void TDocumentGrid::CellEdited(int ARow, int AColumn) {
  if (FRefreshing || AColumn != colPageRange || ARow < 0 || ARow >= FDocuments.GetCount()) return;
  TDocumentCollectionItem& item = *FDocuments.GetItem(ARow);
  UnicodeString text = FromQString(this->item(ARow, AColumn)->text());
  if (FOnEndEdit) FOnEndEdit(item, text);
  item.SetPageRange(text == TranslateText(u"Alle Seiten") ? UnicodeString() : text);
  // RefreshRow replaces the range cell, which emits cellChanged for this very column; without the
  // flag the method would call itself again.
  FRefreshing = true;
  RefreshRow(ARow);
  FRefreshing = false;
}

void TDocumentGrid::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->text() == QStringLiteral(" ")) {
    ToggleSelected();
    AEvent->accept();
    return;
  }
  // While a page range is being edited these keys belong to the editor and must not remove the
  // row.
  if ((AEvent->key() == Qt::Key_Backspace || AEvent->key() == Qt::Key_Delete) && state() != EditingState) {
    RemoveSelected();
    AEvent->accept();
    return;
  }
  QTableWidget::keyPressEvent(AEvent);
}

// A press in the check column of a row inverts its mark.
void TDocumentGrid::mousePressEvent(QMouseEvent* AEvent) {
  // The base class goes first, so the pressed row is already current when its mark changes.
  QTableWidget::mousePressEvent(AEvent);
  const QModelIndex index = indexAt(AEvent->position().toPoint());
  if (AEvent->button() != Qt::LeftButton || !index.isValid() || index.column() != colChecked) return;
  TDocumentCollectionItem& item = *FDocuments.GetItem(index.row());
  item.SetChecked(!item.GetChecked());
  // Set only after SetChecked, so the collection's notice still reaches CheckedStateChanged; from
  // here on the flag keeps the rebuilt cells from being taken for an edit.
  FRefreshing = true;
  RefreshRow(index.row());
  FRefreshing = false;
}

// One fitting file is enough to accept the drag; Add sorts out the rest.
bool TDocumentGrid::AcceptsDrop(const QMimeData* AData) const {
  for (const UnicodeString& file : DroppedFiles(AData))
    if (IsFileFilterFile(file, FFileFilter)) return true;
  return false;
}

void TDocumentGrid::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (AcceptsDrop(AEvent->mimeData())) AEvent->acceptProposedAction();
  else AEvent->ignore();
}

// The table's own handling would judge the data by its model, so each move is answered here with
// the same test as on entry.
void TDocumentGrid::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (AcceptsDrop(AEvent->mimeData())) AEvent->acceptProposedAction();
  else AEvent->ignore();
}

void TDocumentGrid::dropEvent(QDropEvent* AEvent) {
  // The base class is not called, as it would treat the drop as cell data.
  Add(DroppedFiles(AEvent->mimeData()));
  AEvent->acceptProposedAction();
}

void TDocumentGrid::scrollContentsBy(int ADx, int ADy) {
  QTableWidget::scrollContentsBy(ADx, ADy);
  // Other rows now lie under the hint, so its mask has to be worked out again.
  Clip_DropPdfText();
}

void TDocumentGrid::resizeEvent(QResizeEvent* AEvent) {
  QTableWidget::resizeEvent(AEvent);
  UpdateDropTargetText();
  // The box is in no layout and is centred by hand: a header 24 high and a box 16 high give 4.
  FHeaderCheckBox->move(8, (horizontalHeader()->height() - FHeaderCheckBox->sizeHint().height()) / 2);
}

}  // namespace vl
