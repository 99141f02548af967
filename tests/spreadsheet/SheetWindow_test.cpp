// Sheet window records: WINDOW2 options and zooms, page layout and zoom records, panes, and the sheet view.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "SheetWindow.h"
#include "BitOps.h"
#include "WbConsts.h"
#include "XlsTestSupport.h"
#include <functional>

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::WrittenRecords;

namespace {

// Covers what a sheet window stores: its options and zooms, the frozen or split panes, the
// selection in each pane and the view type. The first tests take the records one at a time and
// compare their saved bytes; this helper does the saving, with a colour table from the globals.
// The later ones drive a whole window, where freezing or splitting changes the pane record, the
// option flags and the selections together. Panes are numbered 0 to 3, and 3 is the one an
// undivided window has.
TBytes WindowBytes(const TBaseRecord& record) {
  fixture::TFormatGlobalsDouble globals;
  TSaveData save;
  save.Xls = globals.Colors();
  TMemoryDataStream stream;
  record.SaveToStream(stream, save, 0);
  return stream.Bytes();
}

TEST(SheetWindow, NewWindowsSaveTheirDefaultBodies) {
  const TBytes sheet = WindowBytes(TWindow2Record(false));
  // A 4-byte header and a body of 18 bytes; the 64 is the grid line colour index.
  EXPECT_EQ(sheet, (TBytes{0x3E, 0x02, 18, 0, 0xB6, 0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  TWindow2Record chart(true);
  chart.IsChartSheet = true;
  chart.Flags |= TWindow2Record::kSelected;
  // For a chart sheet the getter reports just these two flags, while the stored word keeps the
  // others.
  EXPECT_EQ(chart.Get_Flags(), TWindow2Record::kSelected | TWindow2Record::kZeroValues);
  const TBytes saved = WindowBytes(chart);
  // A chart sheet's body is 10 bytes long, against 18 for a worksheet.
  ASSERT_EQ(saved.size(), 14u);
  EXPECT_EQ(BitOps::GetWord(saved, 4), 0x02B6);  // the stored word, not the chart view of it
}

TEST(SheetWindow, LoadedWindowsReadTheirFieldsAndRefuseOtherSizes) {
  TBytes body{0x16, 0x06, 5, 0, 2, 0, 10, 0, 0, 0, 60, 0, 120, 0, 7, 0, 0, 0};
  const TWindow2Record window(TWindow2Record::kId, body);
  EXPECT_EQ(window.TopRow, 5);
  EXPECT_EQ(window.LeftCol, 2);
  EXPECT_EQ(window.SheetZoomPageBreakPreview, 60);
  EXPECT_EQ(window.SheetZoomNormalView, 120);
  EXPECT_EQ(window.ExtraWord, 7);
  EXPECT_TRUE(window.Get_Selected());
  const TBytes saved = WindowBytes(window);
  EXPECT_EQ(TBytes(saved.begin() + 4, saved.end()), body);
  // Sizes between and beyond the 10 and 18 byte forms are refused, not padded or cut.
  for (size_t size : {0u, 9u, 14u, 20u})
    ExpectRaised([&] { TWindow2Record(TWindow2Record::kId, TBytes(size, 0)); },
                 static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(SheetWindow, OptionsColoursZoomsAndCopies) {
  TWindow2Record window(false);
  // Zooms are held between 10 and 400, except that 0 is kept as it is. Thus -3 becomes 10, not 0.
  for (const auto& [zoom, stored] : {std::pair{5, 10}, {0, 0}, {1000, 400}, {-3, 10}, {150, 150}}) {
    window.Set_SheetZoomNormalView(zoom);
    EXPECT_EQ(window.SheetZoomNormalView, stored) << zoom;
  }
  window.Set_HideZeroValues(true);
  // The stored bit means that zeros are shown, so hiding them clears it.
  EXPECT_FALSE(window.Flags & TWindow2Record::kZeroValues);
  const TExcelColor red = TExcelColor::FromArgb(255, 0, 0, 0);
  window.SetGridLinesColor(red);
  EXPECT_EQ(window.GetGridLinesColor(), red);
  // The automatic colour bit wins over the red set before, and the getter answers with index 64.
  window.Set_Options(window.Get_Options() | TWindow2Record::kAutoGridColor);
  EXPECT_EQ(window.GetGridLinesColor(), TExcelColor::FromBiff8ColorIndex(64));

  window.Set_Selected(true);
  EXPECT_EQ(window.Flags & 0x0600, 0x0600);
  const auto copy = window.DoCopyTo(nullptr);
  // Selecting sets two flag bits, and a copy starts with both cleared, so copying a selected sheet
  // does not select the copy.
  EXPECT_EQ(static_cast<TWindow2Record&>(*copy).Flags & 0x0600, 0);
}

TEST(SheetWindow, PageLayoutAndZoomRecords) {
  const TPlvRecord plv(75, true, true, false);
  EXPECT_TRUE(plv.Get_ShowWhitespace());
  EXPECT_TRUE(plv.Get_ShowRuler());
  EXPECT_FALSE(plv.Get_PageLayoutPreview());
  // The body of this record opens with the record's own id.
  EXPECT_EQ(plv.GetWord(0), TPlvRecord::kId);
  EXPECT_EQ(TPlvRecord(3, false, false, true).Get_ZoomPageLayout(), 3);  // the constructor keeps it as given

  // The zoom is a fraction of two words: 3/2 gives 150, and 1/8 gives 12, not 13. A zero divisor
  // or an empty body gives 100.
  struct {
    TBytes Body;
    int32_t Zoom;
  } const loaded[] = {{{3, 0, 2, 0}, 150}, {{50, 0, 0, 0}, 100}, {{1, 0, 8, 0}, 12}, {{3, 0, 24, 0}, 12}, {{}, 100}};
  for (const auto& c : loaded) EXPECT_EQ(TSCLRecord(TSCLRecord::kId, c.Body).Get_Zoom(), c.Zoom);
  const TSCLRecord zero(0);
  // A zoom of 0 is raised to the minimum and stored as 10/100.
  EXPECT_EQ(zero.GetWord(0), 10);
  EXPECT_EQ(zero.GetWord(2), 100);
}

TEST(SheetWindow, PanesKeepTheSelectionInAPaneThatExists) {
  // The results fit a reading of the pane number as two bits, 1 for the top and 2 for the left.
  // Without a row split the 1 is forced on, without a column split the 2. With rows split, pane 0
  // becomes 2 and pane 1 becomes 3.
  struct {
    int32_t RowSplit, ColSplit, Active, Visible, ForSelection;
  } const cases[] = {{5, 0, 0, 2, 2}, {0, 0, 0, 3, 3}, {0, 4, 0, 1, 1}, {5, 4, 0, 0, 0},
                     {5, 0, 1, 3, 2}, {0, 4, 2, 3, 1}, {0, 0, 3, 3, 3}};
  for (const auto& c : cases) {
    TPaneRecord pane;
    pane.RowSplit = c.RowSplit;
    pane.ColSplit = c.ColSplit;
    pane.ActivePane = c.Active;
    pane.EnsureSelectedVisible();
    EXPECT_EQ(pane.ActivePane, c.Visible) << c.RowSplit << "," << c.ColSplit << "," << c.Active;
    // In these cases the selection's pane follows from the splits alone: 2 for rows, 1 for
    // columns, 0 for both and 3 for none, even where the active pane is 3.
    EXPECT_EQ(pane.ActivePaneForSelection(), c.ForSelection);
    EXPECT_TRUE(pane.IncludesPaneForSelection(pane.ActivePane));
    EXPECT_TRUE(pane.IncludesPaneForSelection(3));
  }
}

TEST(SheetWindow, FrozenPanesFollowInsertedWholeRowsAndColumns) {
  TPaneRecord pane;
  pane.RowSplit = pane.TopRow = 4;
  pane.ColSplit = pane.LeftCol = 2;
  const TXlsCellRange rows = TXlsCellRange::Create(1, 0, 2, TWbConsts::Get_Max_Columns());
  // The third argument says whether the panes are frozen; without it the split stays where it was.
  pane.ArrangeInsertRange(rows, 1, false, 0);
  EXPECT_EQ(pane.RowSplit, 4);
  // Two rows inserted once at row 1, above the split, move it from 4 to 6.
  pane.ArrangeInsertRange(rows, 1, true, 0);
  EXPECT_EQ(pane.RowSplit, 6);
  EXPECT_EQ(pane.TopRow, 6);
  // Nine rows are deleted, which would take the split from 6 to -3, so it stops at row 1.
  pane.ArrangeInsertRange(TXlsCellRange::Create(1, 0, 9, TWbConsts::Get_Max_Columns()), -1, true, 0);
  EXPECT_EQ(pane.RowSplit, 1);  // not above the deleted range's first row
  // One whole column inserted three times moves the column split from 2 to 5. The row count of 0
  // leaves the rows alone.
  pane.ArrangeInsertRange(TXlsCellRange::Create(0, 0, TWbConsts::Get_Max_Rows(), 0), 0, true, 3);
  EXPECT_EQ(pane.ColSplit, 5);
  EXPECT_EQ(pane.LeftCol, 5);
  pane.ArrangeInsertRange(TXlsCellRange::Create(0, 1, 100, 1), 0, true, 3);  // not whole columns
  EXPECT_EQ(pane.ColSplit, 5);
}

TEST(SheetWindow, PanesBeyondBiff8AreRefusedBeforeWriting) {
  TPaneRecord pane;
  pane.ColSplit = 1;
  pane.RowSplit = 2;
  pane.TopRow = 2;
  pane.LeftCol = 1;
  // After the header come the column split, the row split, the top row, the left column and the
  // active pane, a word each.
  EXPECT_EQ(WindowBytes(pane), (TBytes{0x41, 0, 10, 0, 1, 0, 2, 0, 2, 0, 1, 0, 0, 0}));
  EXPECT_EQ(TPaneRecord(TPaneRecord::kId, TBytes{1, 0, 2, 0, 2, 0, 1, 0, 3, 0}).ActivePane, 3);
  ExpectRaised([] { TPaneRecord(TPaneRecord::kId, TBytes(9, 0)); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
  // Rows count from 0 here but from 1 in the message, hence 70001.
  pane.TopRow = 70000;
  TMemoryDataStream stream;
  TSaveData save;
  ExpectRaised([&] { pane.SaveToStream(stream, save, 0); }, static_cast<int32_t>(XlsErr::xeTooManyRows),
               {"70001", "65536"});
  // The row has to be valid again, or its error would hide the one for the column.
  pane.TopRow = 0;
  pane.LeftCol = 256;
  ExpectRaised([&] { pane.SaveToStream(stream, save, 0); }, static_cast<int32_t>(XlsErr::xeTooManyColumns),
               {"257", "256"});
  // Both failed saves used this stream, so an empty stream shows that the limits are checked
  // before the record header is written.
  EXPECT_TRUE(stream.Bytes().empty());
}

TEST(SheetWindow, SheetViewsGoThroughTheRecords) {
  TWindow2Record window(false);
  // Both records start out missing, and the first write has to create them.
  std::unique_ptr<TPlvRecord> plv;
  std::unique_ptr<TSCLRecord> scl;
  const TSheetView none = ReadSheetView(window, nullptr);
  EXPECT_EQ(none, TSheetView::Create(TSheetViewType::Normal, true, true, 0, 0, 0));

  // The last column is the zoom of the view in use. A page break preview without a zoom of its own
  // gives 60, even when the normal view has 120; a normal view without one gives 100.
  struct {
    TSheetView View;
    int32_t Scl;
  } const cases[] = {{TSheetView::Create(TSheetViewType::PageBreakPreview, true, false, 120, 0, 0), 60},
                     {TSheetView::Create(TSheetViewType::PageBreakPreview, false, true, 0, 0, 80), 80},
                     {TSheetView::Create(TSheetViewType::PageLayout, false, true, 0, 90, 0), 90},
                     {TSheetView::Create(TSheetViewType::Normal, true, true, 0, 0, 0), 100},
                     {TSheetView::Create(TSheetViewType::Normal, true, false, 130, 0, 0), 130}};
  // The records are reused from case to case, so each write must also clear the zooms left by the
  // one before.
  for (const auto& c : cases) {
    WriteSheetView(c.View, window, plv, scl);
    ASSERT_TRUE(plv && scl);
    EXPECT_EQ(ReadSheetView(window, plv.get()), c.View);
    EXPECT_EQ(scl->Get_Zoom(), c.Scl);
  }
}

// A window with its WINDOW2 and a selection in pane 3.
struct TWindowFixture {
  TWindow window;
  TWindowFixture() {
    window.EnsureRequiredRecords(false);
    // Row 4 and column 2 count from 0, so this is cell C5.
    window.Selection.Select(3, {TXlsCellRange::Create(4, 2, 4, 2)}, 0, -1, -1);
  }
  std::vector<fixture::TWrittenRecord> Saved() const {
    TSaveData save;
    TMemoryDataStream stream;
    window.SaveToStream(stream, save, false);
    // Each save also checks the announced size against the bytes written.
    EXPECT_EQ(window.TotalSize(false), static_cast<int64_t>(stream.Bytes().size()));
    return WrittenRecords(stream.Bytes());
  }
};

TEST(Window, FreezingOneRowMovesTheSelectionToPaneZeroAndUnfreezingBack) {
  TWindowFixture f;
  // One frozen row and no frozen column: the pane below starts at row 1, and the selection leaves
  // pane 3.
  f.window.FreezePanes(1, 0);
  ASSERT_TRUE(f.window.Pane);
  EXPECT_EQ(f.window.Pane->RowSplit, 1);
  EXPECT_EQ(f.window.Pane->ColSplit, 0);
  EXPECT_EQ(f.window.Pane->TopRow, 1);
  EXPECT_EQ(f.window.Pane->ActivePane, 2);
  EXPECT_TRUE(f.window.Window2().Get_IsFrozen() && f.window.Window2().Get_IsFrozenButNoSplit());
  EXPECT_EQ(f.window.Selection.Get_Pane(3), nullptr);
  ASSERT_NE(f.window.Selection.Get_Pane(0), nullptr);
  // This getter counts from 1, so row 4 reads as 5.
  EXPECT_EQ(f.window.Selection.GetActiveCellBase1(0).Row(), 5);
  EXPECT_EQ(f.window.GetFrozenPanes().Row, 1);
  EXPECT_EQ(f.window.GetActivePaneForSelection(), 2);

  // Freezing at 0, 0 removes the pane record altogether, and the selection must return to pane 3
  // unchanged.
  f.window.FreezePanes(0, 0);
  EXPECT_FALSE(f.window.Pane);
  EXPECT_FALSE(f.window.Window2().Get_IsFrozen());
  ASSERT_NE(f.window.Selection.Get_Pane(3), nullptr);
  EXPECT_EQ(f.window.Selection.Get_Pane(0), nullptr);
  EXPECT_EQ(f.window.Selection.GetSelection(3), (std::vector{TXlsCellRange::Create(4, 2, 4, 2)}));
}

TEST(Window, SavedSelectionsFollowThePanes) {
  struct Case {
    const char* name;
    std::function<void(TWindow&)> setup;
    std::vector<int32_t> panes;  // of the SELECTION records, in order
  };
  // With both splits the records come in the order 3, 1, 2, 0, not by number. With just the second
  // offset set, the selections made in panes 0 and 1 are left out.
  const std::vector<Case> cases = {
      {"no pane", [](TWindow&) {}, {3}},
      {"frozen rows and columns", [](TWindow& w) {
         w.FreezePanes(2, 1);
         w.Selection.Select(0, {TXlsCellRange::Create(5, 5, 5, 5)}, 0, -1, -1);
       }, {0}},
      {"split both ways", [](TWindow& w) {
         w.SplitWindow(300, 400);
         for (int32_t pane : {0, 1, 2}) w.Selection.Select(pane, {TXlsCellRange::Create(pane, 0, pane, 0)}, 0, -1, -1);
       }, {3, 1, 2, 0}},
      {"split across only", [](TWindow& w) {
         w.SplitWindow(0, 400);
         for (int32_t pane : {0, 1, 2}) w.Selection.Select(pane, {TXlsCellRange::Create(pane, 0, pane, 0)}, 0, -1, -1);
       }, {3, 2}},
  };
  for (const Case& c : cases) {
    TWindowFixture f;
    c.setup(f.window);
    std::vector<int32_t> panes;
    for (const auto& record : f.Saved())
      if (record.Id == TBiff8SelectionRecord::kId) panes.push_back(record.Body[0]);
    EXPECT_EQ(panes, c.panes) << c.name;
  }
}

TEST(Window, LongSelectionsSplitIntoRecordsAndTheLargeGridContracts) {
  TWindowFixture f;
  std::vector<TXlsCellRange> ranges;
  // One more range than the 1367 a record holds, so that a second record is needed.
  for (int32_t i = 0; i < 1368; ++i) ranges.push_back(TXlsCellRange::Create(i, 0, i, 1));
  // This range ends on the last row and column of the large grid. BIFF8 has no such cells, so they
  // are written as 65535 and 255.
  ranges.back() = TXlsCellRange::Create(0, 3, 1048575, 16383);
  f.window.Selection.Select(3, ranges, 5, 1, 2);
  std::vector<fixture::TWrittenRecord> selections;
  for (const auto& record : f.Saved())
    if (record.Id == TBiff8SelectionRecord::kId) selections.push_back(record);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(BitOps::GetWord(selections[0].Body, 7), 1367);
  // Nine fixed bytes, then six for each range: two rows as words and two columns as bytes.
  EXPECT_EQ(selections[0].Body.size(), 9u + 6 * 1367);
  EXPECT_EQ(BitOps::GetWord(selections[1].Body, 7), 1);
  EXPECT_EQ(BitOps::GetWord(selections[1].Body, 1), 2);  // the active cell repeats
  EXPECT_EQ(BitOps::GetWord(selections[1].Body, 5), 5);
  EXPECT_EQ(BitOps::GetWord(selections[1].Body, 11), 65535);
  EXPECT_EQ(selections[1].Body[14], 255);

  // Read back, the last row and column widen again.
  TSheetSelection read;
  // Both records name pane 3, and the second must add to the ranges of the first, not replace
  // them.
  for (auto& record : selections)
    read.AddBiff8Record(std::make_unique<TBiff8SelectionRecord>(TBiff8SelectionRecord::kId, record.Body));
  ASSERT_EQ(read.GetSelection(3).size(), 1368u);
  EXPECT_EQ(read.GetSelection(3).back(), TXlsCellRange::Create(0, 3, TWbConsts::Get_Max_Rows(), TWbConsts::Get_Max_Columns()));

  TWindowFixture beyond;
  // Row 70000 is beyond BIFF8 but is not the last row of the large grid, so it cannot be
  // contracted and the save raises.
  beyond.window.Selection.Select(3, {TXlsCellRange::Create(0, 0, 70000, 0)}, 0, -1, -1);
  ExpectRaised([&] { beyond.Saved(); }, static_cast<int32_t>(XlsErr::xeTooManyRows));
}

TEST(Window, SelectionRecordsMustHoldTheRangesTheyCount) {
  TBytes body = {3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};  // 65535 ranges in 9 bytes
  ExpectRaised([&] { TBiff8SelectionRecord(TBiff8SelectionRecord::kId, body); },
               static_cast<int32_t>(XlsErr::xeExcelInvalid));
  // With a count of 0 the nine bytes are a complete record.
  body[7] = 0;
  body[8] = 0;
  TSheetSelection selection;
  selection.AddBiff8Record(std::make_unique<TBiff8SelectionRecord>(TBiff8SelectionRecord::kId, body));
  // A pane number outside 0 to 3 must not raise, nor disturb pane 3.
  body[0] = 7;
  selection.AddBiff8Record(std::make_unique<TBiff8SelectionRecord>(TBiff8SelectionRecord::kId, body));
  EXPECT_NE(selection.Get_Pane(3), nullptr);
}

TEST(Window, ZoomIsClampedAndPageBreakPreviewDefaultsToSixty) {
  TWindowFixture f;
  EXPECT_EQ(f.window.Get_Zoom(), 100);
  f.window.Set_Zoom(5);
  EXPECT_EQ(f.window.Get_Zoom(), 10);
  EXPECT_EQ(f.window.Window2().SheetZoomNormalView, 10);
  f.window.Set_Zoom(1000);
  EXPECT_EQ(f.window.Get_Zoom(), 400);
  // The view carries no zoom for the preview, so 60 applies instead of the 400 set for the normal
  // view.
  f.window.SetSheetView(TSheetView::Create(TSheetViewType::PageBreakPreview, true, true, 0, 0, 0));
  EXPECT_EQ(f.window.Get_Zoom(), 60);
  EXPECT_EQ(f.window.GetViewType(), TSheetViewType::PageBreakPreview);
  // The zoom goes to the field of the view in use, here the page break preview.
  f.window.Set_Zoom(150);
  EXPECT_EQ(f.window.Window2().SheetZoomPageBreakPreview, 150);
}

TEST(Window, ScrollingSetsTheFirstVisibleCellOfEachPane) {
  TWindowFixture f;
  f.window.SplitWindow(100, 200);
  f.window.ScrollWindow(3, 4, 5);
  f.window.ScrollWindow(0, 40, 50);
  // Neighbouring panes share their scroll: pane 1 takes its row from pane 3 and its column from
  // pane 0, and pane 2 does the reverse.
  EXPECT_EQ(f.window.GetWindowScroll(1).Row, 4);
  EXPECT_EQ(f.window.GetWindowScroll(1).Col, 50);
  EXPECT_EQ(f.window.GetWindowScroll(2).Row, 40);
  EXPECT_EQ(f.window.GetWindowScroll(2).Col, 5);
  EXPECT_EQ(f.window.GetSplitWindow().Row, 100);
  // A split window is not a frozen one, so no frozen rows are reported.
  EXPECT_EQ(f.window.GetFrozenPanes().Row, 0);
  f.window.Set_Selected(true);
  const std::unique_ptr<TWindow> copy = f.window.Clone(nullptr);
  // The copy loses the selected flag but keeps the selected cells.
  EXPECT_FALSE(copy->Get_Selected());
  EXPECT_EQ(copy->Selection.GetSelection(3), f.window.Selection.GetSelection(3));
}

}  // namespace
