// The document list and its frame on the offscreen platform.
#include "ui/DocumentGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "UiHarness.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Classes.h"
#include "ui/DocumentsFrame.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using test::SaveScreenshot;

UnicodeString Native(const fs::path& APath) { return UTF8ToString(APath.string()); }

// Makes a real file through the document class, so that the grid has pages to count. 612 x 792
// points is 8.5 x 11 inches at 72 points to the inch.
void MakePdf(const fs::path& AFile, int APages) {
  TPdfDocument document;
  document.NewDocument();
  for (int i = 0; i < APages; ++i) document.NewPage(612, 792);
  document.SaveToFile(Native(AFile), {});
}

// Supplies the application object, which has to exist before any widget is built, and a scratch
// folder for each test by name.
class DocumentGridTest : public ::testing::Test {
 protected:
  DocumentGridTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("document_grid_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}

  // Page counts become ready while events are processed, so the loop has to keep them running. It
  // gives up after 60 seconds without failing; the cell checks that follow then show what is
  // missing.
  void WaitForCounts(TDocumentGrid& AGrid) {
    const auto start = std::chrono::steady_clock::now();
    while (!AGrid.CountsDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more round delivers what was queued as the last count finished, such as updates of the
    // cells.
    QApplication::processEvents();
  }

  // The cell has to exist, because item() returns null for one that was never filled.
  QString Cell(TDocumentGrid& AGrid, int ARow, int AColumn) { return AGrid.item(ARow, AColumn)->text(); }

  QApplication& application_;
  fs::path dir_;
};

TEST_F(DocumentGridTest, AddsFilesOnceAndCountsTheirPages) {
  MakePdf(dir_ / "one.pdf", 3);
  // The name ends in .pdf but the content is not a PDF: the row is kept and shows "--" as its
  // count, whereas note.txt gets no row at all.
  WriteFileBytes(Native(dir_ / "two.pdf"), "not a PDF");
  MakePdf(dir_ / "three.pdf", 5);
  TDocumentGrid grid;
  grid.Add({Native(dir_ / "one.pdf"), Native(dir_ / "two.pdf"), Native(dir_ / "three.pdf"), Native(dir_ / "note.txt")});
  WaitForCounts(grid);
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(Cell(grid, 0, 2), QStringLiteral("3"));
  EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("--"));
  EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("5"));
  EXPECT_EQ(Cell(grid, 0, 3), QStringLiteral("Alle Seiten"));
  // The row added last becomes the current one, here index 2 of three.
  EXPECT_EQ(grid.currentRow(), 2);

  // The mark is taken away so that the next call has something to restore: adding a listed file
  // again brings no new row but checks the existing one.
  grid.GetDocuments().GetItem(0)->SetChecked(false);
  // Names are compared without regard to case, so this counts as one.pdf although no file of that
  // spelling was made.
  grid.Add(Native(dir_ / "ONE.PDF"));
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_TRUE(grid.GetDocuments().GetItem(0)->GetChecked());
  // All three are exported, including the one whose pages could not be counted.
  EXPECT_EQ(grid.GetExportFiles().GetCount(), 3);
}

TEST_F(DocumentGridTest, SpaceTogglesOnlyWithTwoRowsAndAClickInTheCheckColumnAlways) {
  TDocumentGrid grid;
  grid.resize(500, 300);
  grid.show();
  MakePdf(dir_ / "a.pdf", 1);
  grid.Add(Native(dir_ / "a.pdf"));
  // With a single row the space key changes nothing, and the mark set on adding stays.
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_TRUE(grid.GetDocuments().GetItem(0)->GetChecked());
  // The position is taken from the view, so the click hits the check column whatever its width.
  const QRect check = grid.visualRect(grid.model()->index(0, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, check.center());
  EXPECT_FALSE(grid.GetDocuments().GetItem(0)->GetChecked());
  EXPECT_EQ(grid.item(0, 0)->checkState(), Qt::Unchecked) << "the row shows the mark it holds";

  MakePdf(dir_ / "b.pdf", 1);
  grid.Add(Native(dir_ / "b.pdf"));
  // The second file is now the current row and there are two rows, so the same key takes its mark
  // away.
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_FALSE(grid.GetDocuments().GetItem(1)->GetChecked());
}

TEST_F(DocumentGridTest, HeaderSortsAndTheHeaderBoxFollowsTheMarks) {
  TDocumentGrid grid;
  // An empty list has nothing to mark, so the box in the header cannot be used.
  EXPECT_FALSE(grid.GetHeaderCheckBox().isEnabled());
  for (const char* name : {"b.pdf", "a.pdf", "c.pdf"}) MakePdf(dir_ / name, 1);
  grid.Add({Native(dir_ / "b.pdf"), Native(dir_ / "a.pdf"), Native(dir_ / "c.pdf")});
  WaitForCounts(grid);
  // Reads the first letter of each name from top to bottom, which makes the order of the rows a
  // short string.
  auto names = [&grid, this] {
    std::string order;
    for (int i = 0; i < grid.rowCount(); ++i) order += Cell(grid, i, 1).left(1).toStdString();
    return order;
  };
  // The files were added as b, a, c. The first click on the name column sorts downwards, and the
  // next click on the same column turns the order round.
  grid.DoHeaderClick(1);
  EXPECT_EQ(names(), "cba");
  // Columns 3 and 4 do not sort. They also leave the direction alone, since the following click on
  // column 1 still gives "abc".
  grid.DoHeaderClick(3);
  grid.DoHeaderClick(4);
  EXPECT_EQ(names(), "cba");
  grid.DoHeaderClick(1);
  EXPECT_EQ(names(), "abc");

  auto* opacity = static_cast<QGraphicsOpacityEffect*>(grid.GetHeaderCheckBox().graphicsEffect());
  EXPECT_TRUE(grid.GetHeaderCheckBox().isChecked());
  EXPECT_DOUBLE_EQ(opacity->opacity(), 1.0);
  // With some rows marked and some not, the box stays checked but is drawn at half opacity. That
  // is how the mixed state is told from full marking, where the opacity is 1.
  grid.GetDocuments().GetItem(1)->SetChecked(false);
  EXPECT_TRUE(grid.GetHeaderCheckBox().isChecked());
  EXPECT_DOUBLE_EQ(opacity->opacity(), 0.5);
  grid.SelectNone();
  EXPECT_FALSE(grid.GetHeaderCheckBox().isChecked());
  EXPECT_EQ(grid.GetExportFiles().GetCount(), 0);
}

TEST_F(DocumentGridTest, TypedPageRangesAreCheckedAgainstThePageCount) {
  MakePdf(dir_ / "ten.pdf", 10);
  TFrameDocuments frame;
  TDocumentGrid& grid = frame.GetDocumentGrid();
  grid.Add(Native(dir_ / "ten.pdf"));
  WaitForCounts(grid);
  // Setting the text of the cell has the effect of typing into it. The blank is removed while
  // comma, hyphen and semicolon are kept as written.
  grid.item(0, 3)->setText(QStringLiteral("1, 3-5;7"));
  EXPECT_EQ(grid.GetDocuments().GetItem(0)->GetPageRange(), u"1,3-5;7");
  // The document has pages 1 to 10, so neither 0 nor 12 exists. Nothing remains of the range, and
  // an empty range is shown as all pages.
  grid.item(0, 3)->setText(QStringLiteral("0,12"));
  EXPECT_EQ(grid.GetDocuments().GetItem(0)->GetPageRange(), u"");
  EXPECT_EQ(Cell(grid, 0, 3), QStringLiteral("Alle Seiten"));
}

TEST_F(DocumentGridTest, FrameButtonsFollowTheSelectionAndPasteOffersNewFilesOnly) {
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) MakePdf(dir_ / name, 1);
  TFrameDocuments frame;
  frame.SetUseFileMoveUpDown(true);
  int selections = 0;
  int checks = 0;
  frame.FOnSelectionChanged = [&selections] { ++selections; };
  frame.FOnDocumentsChecked = [&checks](TDocumentList&) { ++checks; };
  frame.GetDocumentGrid().Add({Native(dir_ / "a.pdf"), Native(dir_ / "b.pdf"), Native(dir_ / "c.pdf")});
  // After adding, the last of the three rows is current: it can move up but has nowhere to go
  // down.
  EXPECT_TRUE(frame.GetButtonMoveUp().isEnabled());
  EXPECT_FALSE(frame.GetButtonMoveDown().isEnabled());
  EXPECT_TRUE(frame.GetButtonRemove().isEnabled());

  // Allocated without a parent because the clipboard takes ownership of it; deleting it here would
  // free it twice.
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString((dir_ / "a.pdf").string()))});
  QApplication::clipboard()->setMimeData(data);
  // The state of the menu entries is brought up to date by this call. The only file on the
  // clipboard is already in the list, so there is nothing to paste.
  frame.PreparePopupMenu();
  EXPECT_FALSE(frame.GetPasteAction().isEnabled());

  frame.SaveToFile(Native(dir_ / "list.dat"));
  TFrameDocuments loaded;
  // The counters are used again for the second frame, so what the first one added has to be
  // cleared.
  selections = 0;
  checks = 0;
  loaded.FOnSelectionChanged = [&selections] { ++selections; };
  loaded.FOnDocumentsChecked = [&checks](TDocumentList&) { ++checks; };
  loaded.LoadFromFile(Native(dir_ / "list.dat"));
  EXPECT_EQ(loaded.GetDocumentGrid().rowCount(), 3);
  // Loading three files reports the selection and the marks once each, not once for every row
  // added.
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(checks, 1);
}

TEST_F(DocumentGridTest, DroppedUriListsAreAdded) {
  MakePdf(dir_ / "drop.pdf", 2);
  TDocumentGrid grid;
  grid.resize(400, 300);
  grid.show();
  // May live on the stack because sendEvent works synchronously: each event is handled before the
  // call returns, while the data still exists.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir_ / "drop.pdf").string())),
                QUrl::fromLocalFile(QString::fromStdString((dir_ / "x.txt").string()))});
  const QPoint at(50, 50);
  // Enter, move and drop are sent in the order of a real drag, and to the viewport, which receives
  // the mouse and drag events of a scrolling view.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &drop);
  // The list on offer holds a PDF and a text file, and only the PDF gets a row.
  EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(DocumentGridTest, NamesCarryTheirKindsIconAndTheDropHintGivesWayToThem) {
  TDocumentGrid grid;
  grid.SetUseDocTypeImages(true);
  grid.resize(600, 300);
  grid.show();
  // Lets the pending layout and show events run, so that the geometry read below is the final one.
  QApplication::processEvents();
  QLabel& hint = grid.GetDropText();
  EXPECT_EQ(hint.text(), QStringLiteral("PDF hier ablegen"));
  EXPECT_TRUE(hint.isVisible());
  // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1 taken off: the
  // hint rests on the lower edge of the viewport.
  EXPECT_EQ(hint.geometry().bottom(), grid.viewport()->height() - 1);
  EXPECT_TRUE(hint.mask().isEmpty()) << "an empty list hides nothing of the hint";
  SaveScreenshot(grid, "document_list_empty");

  // Names long enough to reach the hint's left half, as many as fill the list down to the hint.
  const std::string stem(36, 'n');
  std::vector<UnicodeString> files;
  for (int i = 0; i < 14; ++i) {
    // Numbers from 10 to 23 all have two digits, so the names have the same length and end at
    // about the same place in each row.
    const fs::path file = dir_ / (stem + std::to_string(i + 10) + ".pdf");
    MakePdf(file, 1);
    files.push_back(Native(file));
  }
  grid.Add(files);
  WaitForCounts(grid);
  EXPECT_EQ(grid.GetTextOffsetLeft(), 23);
  for (int row = 0; row < grid.rowCount(); ++row) {
    const QIcon icon = grid.item(row, 1)->icon();
    ASSERT_FALSE(icon.isNull()) << row;
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
  }
  SaveScreenshot(grid, "document_list_icons");

  // The mask is the part of the hint that is drawn. It is empty, meaning no restriction, until
  // names reach the hint.
  const QRegion shown = hint.mask();
  ASSERT_FALSE(shown.isEmpty()) << "names pass under the hint";
  const int text_width = hint.fontMetrics().horizontalAdvance(hint.text());
  // The text is centred in its label, so half of the leftover width lies to its left. These edges
  // are in the label's own coordinates, as the mask is.
  const int hint_left = (hint.width() - text_width) / 2, hint_right = hint_left + text_width - 1;
  // The right end of a name, from column start, text offset and text width, moved from the
  // viewport's coordinates into the label's by taking off hint.x().
  const int name_right = grid.columnViewportPosition(1) + grid.GetTextOffsetLeft() +
                         grid.fontMetrics().horizontalAdvance(grid.item(0, 1)->text()) - hint.x();
  // The names have to end inside the hint's text. If they stopped short of it or ran past it, the
  // points tested below would not lie on either side of the border.
  ASSERT_GT(name_right, hint_left);
  ASSERT_LT(name_right, hint_right);
  const int row = grid.rowAt(hint.y() + hint.height() / 2);
  ASSERT_GE(row, 0);
  // The middle of the row that lies behind the hint, again in the label's coordinates.
  const int y = grid.rowViewportPosition(row) + grid.rowHeight(row) / 2 - hint.y();
  EXPECT_FALSE(shown.contains(QPoint(hint_left + 1, y))) << "blanked where a name lies under it";
  // One pixel inside the end of the name is still blanked, and two pixels beyond it the hint is
  // drawn again, which places the border within a few pixels.
  EXPECT_FALSE(shown.contains(QPoint(name_right - 1, y)));
  EXPECT_TRUE(shown.contains(QPoint(name_right + 2, y))) << "shown beside the names";
  EXPECT_TRUE(shown.contains(QPoint(hint_right - 1, y)));

  // Removes the rows one at a time from the top, choosing a cell first because the removal acts on
  // the selection. With the last name gone the mask is empty again and the whole hint shows.
  while (grid.rowCount() > 0) {
    grid.setCurrentCell(0, 1);
    grid.RemoveSelected();
  }
  EXPECT_TRUE(hint.mask().isEmpty());
}

}  // namespace
}  // namespace vl
