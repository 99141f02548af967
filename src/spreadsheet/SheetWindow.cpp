/*
 * Reads, edits and writes the records that describe a sheet's window: WINDOW2, page layout, zoom,
 * panes and selection. TWindow owns them, with null for an absent one, but sizing, saving,
 * freezing and scrolling need the WINDOW2 record to be loaded or created by EnsureRequiredRecords
 * first. Freezing and splitting share one pane record, and the frozen flag in WINDOW2 tells how
 * its split values are meant. Each view has its own stored zoom, and the SCL record carries the
 * one in use.
 */
#include "SheetWindow.h"

#include <algorithm>
#include <cmath>

#include "BitOps.h"
#include "SheetSection.h"
#include "Biff8Utils.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// SaveToStream writes the same index, 64, while the automatic bit is set.
TExcelColor AutomaticGridColor() { return TExcelColor::FromBiff8ColorIndex(64); }

}  // namespace

TWindow2Record::TWindow2Record(bool chart_sheet)
    : Flags(0x00B6), GridLinesColor(AutomaticGridColor()), DataSize(chart_sheet ? 10 : 18) {}

TWindow2Record::TWindow2Record(int32_t id, const TBytes& data) : Id(id) {
  // The 18-byte form adds the two zooms and the extra word. The length is kept in DataSize, so a
  // record is saved in the form it was loaded in.
  if (data.size() != 10 && data.size() != 18) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  Flags = BitOps::GetWord(data, 0);
  TopRow = BitOps::GetWord(data, 2);
  LeftCol = BitOps::GetWord(data, 4);
  GridLinesColor = TExcelColor::FromBiff8ColorIndex(BitOps::GetWord(data, 6));
  if (data.size() > 10) {
    SheetZoomPageBreakPreview = BitOps::GetWord(data, 10);
    SheetZoomNormalView = BitOps::GetWord(data, 12);
    ExtraWord = BitOps::GetWord(data, 14);
  }
  DataSize = static_cast<int32_t>(data.size());
}

std::unique_ptr<TBaseRecord> TWindow2Record::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TWindow2Record>(*this);
  // Clears the selected and the shown bit, so that the copy does not compete with its source for
  // being the visible sheet.
  copy->Set_Selected(false);
  return copy;
}

void TWindow2Record::Set_Selected(bool on) {
  Flags = on ? Flags | kSelected | kShown : Flags & ~(kSelected | kShown);
}

TExcelColor TWindow2Record::GetGridLinesColor() const {
  return HasBit(kAutoGridColor) ? AutomaticGridColor() : GridLinesColor;
}

void TWindow2Record::SetGridLinesColor(const TExcelColor& color) {
  GridLinesColor = color;
  // The stored colour is ignored while this bit is set, both here and on saving, so it must be
  // cleared for the new colour to count.
  SetBit(kAutoGridColor, false);
}

// 0 means that no zoom is set and passes unchanged; 5 becomes 10 and 1000 becomes 400.
int32_t TWindow2Record::LimitedZoom(int32_t zoom) { return zoom == 0 ? 0 : std::clamp(zoom, 10, 400); }

void TWindow2Record::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(DataSize));
  stream.Write16(static_cast<uint16_t>(Flags));
  stream.Write16(static_cast<uint16_t>(TopRow));
  stream.Write16(static_cast<uint16_t>(LeftCol));
  const int32_t color =
      (Flags & kAutoGridColor) ? 64 : GridLinesColor.GetBiff8ColorIndex(save.Xls, TAutomaticColor::DefaultForeground);
  stream.Write16(static_cast<uint16_t>(color));
  // Bytes 8 and 9 are not kept on loading and go out as zero.
  stream.Write16(0);
  // The short form ends here; writing on would exceed the 10 bytes announced in the header.
  if (DataSize != 18) return;
  stream.Write16(static_cast<uint16_t>(SheetZoomPageBreakPreview));
  stream.Write16(static_cast<uint16_t>(SheetZoomNormalView));
  stream.Write16(static_cast<uint16_t>(ExtraWord));
  stream.Write16(0);
}

void TWindow2Record::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  stream.WriteByte(0x3E);
  stream.Write16(static_cast<uint16_t>(TopRow));
  stream.WriteByte(static_cast<uint8_t>(LeftCol));
  // Of all the flags, PXL gets just the two freeze bits.
  stream.Write16(static_cast<uint16_t>(Flags & (kFrozen | kFrozenNoSplit)));
}

TPlvRecord::TPlvRecord(int32_t zoom, bool show_whitespace, bool show_ruler, bool page_layout)
    : TxBaseRecord(kId, TBytes(16, 0)) {
  SetWord(0, kId);
  SetWord(12, zoom);
  // Whitespace is stored inverted, with 0x04 meaning hidden. Page layout with ruler and whitespace
  // gives 0x03, and with neither gives 0x05.
  Data()[14] = static_cast<uint8_t>((page_layout ? 0x01 : 0) | (show_ruler ? 0x02 : 0) | (show_whitespace ? 0 : 0x04));
}

TPlvRecord::TPlvRecord(int32_t id, TBytes data) : TxBaseRecord(id, ExtendedBody(std::move(data), 16)) {}

void TPlvRecord::SetFlag(uint8_t bit, bool on) {
  uint8_t& flags = Data()[14];
  flags = on ? flags | bit : flags & ~bit;
}

TSCLRecord::TSCLRecord(int32_t zoom) : TxBaseRecord(kId, TBytes(4, 0)) { Set_Zoom(zoom); }

TSCLRecord::TSCLRecord(int32_t id, TBytes data) : TxBaseRecord(id, ExtendedBody(std::move(data), 4)) {}

int32_t TSCLRecord::Get_Zoom() const {
  const int32_t denominator = GetWord(2);
  // Avoids a division by zero and reads such a record as 100 percent.
  if (denominator == 0) return 100;
  // The zoom is stored as a fraction: 3 over 4 gives 75. In the default rounding mode halves go to
  // the even number, so 1 over 8 gives 12.
  return static_cast<int32_t>(std::nearbyint(GetWord(0) * 100.0 / denominator));
}

void TSCLRecord::Set_Zoom(int32_t zoom) {
  // Unlike LimitedZoom, this turns 0 into 10, which is why WriteSheetView puts in a default before
  // it calls.
  SetWord(0, std::clamp(zoom, 10, 400));
  SetWord(2, 100);
}

TPaneRecord::TPaneRecord(int32_t id, const TBytes& data) : Id(id) {
  if (data.size() < 10) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  ColSplit = BitOps::GetWord(data, 0);
  RowSplit = BitOps::GetWord(data, 2);
  TopRow = BitOps::GetWord(data, 4);
  LeftCol = BitOps::GetWord(data, 6);
  ActivePane = BitOps::GetWord(data, 8);
}

void TPaneRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  // Checked ahead of the header, so that a scroll position beyond BIFF8 throws before any byte of
  // the record is written.
  Biff8Utils::CheckRow(TopRow);
  Biff8Utils::CheckCol(LeftCol);
  stream.WriteHeader(static_cast<uint16_t>(Id), 10);
  for (int32_t word : {ColSplit, RowSplit, TopRow, LeftCol, ActivePane}) stream.Write16(static_cast<uint16_t>(word));
}

void TPaneRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  stream.WriteByte(0x41);
  for (int32_t word : {ColSplit, RowSplit, TopRow, LeftCol}) stream.Write16(static_cast<uint16_t>(word));
  stream.WriteByte(static_cast<uint8_t>(ActivePane));
}

// Derives the pane from the splits alone and does not look at ActivePane: both splits give 0, rows
// only 2, columns only 1, none 3.
int32_t TPaneRecord::ActivePaneForSelection() const {
  if (RowSplit > 0) return ColSplit > 0 ? 0 : 2;
  return ColSplit > 0 ? 1 : 3;
}

bool TPaneRecord::IncludesPaneForSelection(int32_t pane) const {
  if (pane == 3) return true;
  if (pane == 1) return ColSplit > 0;
  if (pane == 2) return RowSplit > 0;
  return pane == 0 && ColSplit > 0 && RowSplit > 0;
}

// Moves ActivePane off a pane that the splits do not create, so it has to run after RowSplit and
// ColSplit are set. With pane 0 active, a row split alone gives 2 and no split gives 3.
void TPaneRecord::EnsureSelectedVisible() {
  switch (ActivePane) {
    case 0:
      if (ColSplit <= 0) ActivePane = RowSplit > 0 ? 2 : 3;
      else if (RowSplit <= 0) ActivePane = 1;
      break;
    case 1:
      if (ColSplit <= 0) ActivePane = 3;
      break;
    case 2:
      if (RowSplit <= 0) ActivePane = 3;
      break;
    default:
      break;
  }
}

void TPaneRecord::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, bool frozen, int32_t col_count) {
  // Only a frozen split counts rows and columns; an unfrozen one is a position in the window,
  // which inserted cells do not move.
  if (!frozen) return;
  if (row_count != 0 && range.Left == 0 && range.Right >= TWbConsts::Get_Max_Columns() && range.Top < RowSplit) {
    // Whole rows that start above the split move it. With 5 frozen rows, inserting 2 rows at index
    // 1 gives 5 + 2 = 7. A count of -1 over rows 1 to 6 gives 5 - 6 = -1, raised to range.Top, 1,
    // because the one row above the range remains.
    RowSplit = std::max(RowSplit + row_count * range.RowCount(), range.Top);
    TopRow = RowSplit;
  }
  if (col_count != 0 && range.Top == 0 && range.Bottom >= TWbConsts::Get_Max_Rows() && range.Left < ColSplit) {
    ColSplit = std::max(ColSplit + col_count * range.ColCount(), range.Left);
    LeftCol = ColSplit;
  }
}

TSheetView ReadSheetView(const TWindow2Record& window, const TPlvRecord* plv) {
  TSheetView view;
  // Page break preview wins when the page layout flag is set too.
  if (window.Get_Flags() & TWindow2Record::kPageBreakPreview) view.ViewType = TSheetViewType::PageBreakPreview;
  else if (plv && plv->Get_PageLayoutPreview()) view.ViewType = TSheetViewType::PageLayout;
  view.ZoomNormal = window.SheetZoomNormalView;
  view.ZoomPageBreakPreview = window.SheetZoomPageBreakPreview;
  view.ShowWhitespace = plv ? plv->Get_ShowWhitespace() : true;
  view.ShowRuler = plv ? plv->Get_ShowRuler() : true;
  view.ZoomPageLayout = plv ? plv->Get_ZoomPageLayout() : 0;
  return view;
}

void WriteSheetView(const TSheetView& view, TWindow2Record& window, std::unique_ptr<TPlvRecord>& plv,
                    std::unique_ptr<TSCLRecord>& scl) {
  const bool page_layout = view.ViewType == TSheetViewType::PageLayout;
  if (!plv) plv = std::make_unique<TPlvRecord>(0, view.ShowWhitespace, view.ShowRuler, page_layout);
  plv->Set_ZoomPageLayout(view.ZoomPageLayout);
  plv->Set_PageLayoutPreview(page_layout);
  plv->Set_ShowRuler(view.ShowRuler);
  plv->Set_ShowWhitespace(view.ShowWhitespace);
  window.Set_SheetZoomNormalView(view.ZoomNormal);
  window.Set_SheetZoomPageBreakPreview(view.ZoomPageBreakPreview);
  if (!scl) scl = std::make_unique<TSCLRecord>(100);
  const bool preview = view.ViewType == TSheetViewType::PageBreakPreview;
  window.Flags = preview ? window.Flags | TWindow2Record::kPageBreakPreview
                         : window.Flags & ~TWindow2Record::kPageBreakPreview;
  const int32_t zoom = preview ? view.ZoomPageBreakPreview : page_layout ? view.ZoomPageLayout : view.ZoomNormal;
  // SCL takes the zoom of the view in use. An unset zoom falls back to 60 in page break preview
  // and to 100 in the other views.
  scl->Set_Zoom(zoom != 0 ? zoom : preview ? 60 : 100);
}

std::unique_ptr<TWindow> TWindow::Clone(const TSheetInfo* info) const {
  auto copy = std::make_unique<TWindow>();
  copy->Window2Record = CloneRecordAs(Window2Record.get(), info);
  copy->Plv = CloneRecordAs(Plv.get(), info);
  copy->Scl = CloneRecordAs(Scl.get(), info);
  copy->Pane = CloneRecordAs(Pane.get(), info);
  // TSheetSelection cannot be assigned, so each pane goes through Select, which takes the active
  // column before the active row.
  for (int32_t pane = 0; pane < 4; ++pane)
    if (const TPaneSelection* selection = Selection.Get_Pane(pane))
      copy->Selection.Select(pane, selection->GetSelection(), selection->GetActiveCellId(), selection->ActiveCol(),
                             selection->ActiveRow());
  copy->ZoomToFit = ZoomToFit;
  copy->FutureStorage.CopyFrom(&FutureStorage, info);
  return copy;
}

void TWindow::EnsureRequiredRecords(bool chart_sheet) {
  if (!Window2Record) Window2Record = std::make_unique<TWindow2Record>(chart_sheet);
}

TWindow2Record& TWindow::Window2() const {
  // Turns a missing WINDOW2 record into an error for the methods that go through here, instead of
  // a null access.
  if (!Window2Record) XlsMessages::ThrowException(XlsErr::xeSectionNotLoaded);
  return *Window2Record;
}

void TWindow::SaveToStream(IDataStream& stream, TSaveData& save, bool dialog) const {
  Window2().SaveToStream(stream, save, 0);
  // A dialog sheet is written without these two records. TotalSize leaves them out on the same
  // condition, and the two must stay in step.
  if (!dialog) {
    if (Plv) Plv->SaveToStream(stream, save, 0);
    if (Scl) Scl->SaveToStream(stream, save, 0);
  }
  if (Pane) Pane->SaveToStream(stream, save, 0);
  Selection.SaveToStream(stream, save, Window2(), Pane.get());
}

int64_t TWindow::TotalSize(bool dialog, const TSaveData* save) const {
  return AddSizes({Window2().TotalSize(), dialog ? 0 : SizeOf(Plv.get()), dialog ? 0 : SizeOf(Scl.get()),
                   SizeOf(Pane.get()), Selection.TotalSize(Window2(), Pane.get(), save)});
}

void TWindow::SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const {
  Window2().SaveToPxl(stream, 0, save);
  if (Pane) Pane->SaveToPxl(stream, 0, save);
  Selection.SaveToPxl(stream);
}

void TWindow::MergeFromPxl(TWindow& other) {
  // Swapped, so the other window ends up with this one's old records. Selection, zoom and page
  // layout stay as they were.
  std::swap(Window2Record, other.Window2Record);
  std::swap(Pane, other.Pane);
}

void TWindow::FreezePanes(int32_t rows, int32_t cols) {
  TWindow2Record& window = Window2();
  const bool frozen = rows > 0 || cols > 0;
  window.Set_IsFrozen(frozen);
  window.Set_IsFrozenButNoSplit(frozen);
  // Has to run before AddOrRemovePane, while Pane still tells whether the window was divided
  // before. Changing the size of an existing freeze moves no selection.
  if (!Pane && frozen) Selection.SwitchPanes(true);
  if (Pane && !frozen) Selection.SwitchPanes(false);
  AddOrRemovePane(frozen);
  if (!Pane) return;
  Pane->RowSplit = rows;
  Pane->ColSplit = cols;
  // The lower pane cannot start inside the frozen rows: with 3 rows, a TopRow of 0 becomes 3,
  // while 10 stays. The minimum is 1 even when just columns are frozen.
  Pane->TopRow = std::max(Pane->TopRow, std::max(rows, 1));
  Pane->LeftCol = std::max(Pane->LeftCol, std::max(cols, 1));
  Pane->EnsureSelectedVisible();
}

void TWindow::SplitWindow(int32_t x, int32_t y) {
  TWindow2Record& window = Window2();
  // A plain split reuses the pane record of a freeze, so the flags must go, or x and y would be
  // read as counts of columns and rows.
  window.Set_IsFrozen(false);
  window.Set_IsFrozenButNoSplit(false);
  AddOrRemovePane(x > 0 || y > 0);
  if (!Pane) return;
  Pane->ColSplit = x;
  Pane->RowSplit = y;
  Pane->TopRow = std::max(Pane->TopRow, 1);
  Pane->LeftCol = std::max(Pane->LeftCol, 1);
  Pane->EnsureSelectedVisible();
}

TCellRowAndCol TWindow::GetFrozenPanes() const {
  if (Pane && Window2().Get_IsFrozen()) return TCellRowAndCol::Create(Pane->RowSplit, Pane->ColSplit);
  return {};
}

TCellRowAndCol TWindow::GetSplitWindow() const {
  // Here x sits in the row place and y in the column place, matching the argument order of
  // SplitWindow and not that of GetFrozenPanes.
  if (Pane && !Window2().Get_IsFrozen()) return TCellRowAndCol::Create(Pane->ColSplit, Pane->RowSplit);
  return {};
}

int32_t TWindow::GetActivePaneForSelection() const {
  // An unfrozen split counts as pane 3, even when its pane record names another active pane.
  return Pane && Window2().Get_IsFrozen() ? Pane->ActivePaneForSelection() : 3;
}

void TWindow::AddOrRemovePane(bool on) {
  if (on && !Pane) Pane = std::make_unique<TPaneRecord>();
  if (!on) Pane.reset();
}

void TWindow::ScrollWindow(int32_t pane, int32_t row, int32_t col) {
  TWindow2Record& window = Window2();
  // Panes side by side share their top row, and panes above each other their left column. The
  // window record holds the values for the upper and left panes, the pane record those for the
  // lower and right ones. Scrolling pane 1 thus sets the window's TopRow and the pane's LeftCol.
  if (pane == 3 || pane == 1) window.TopRow = row;
  if (pane == 3 || pane == 2) window.LeftCol = col;
  if (!Pane) return;
  if (pane == 2 || pane == 0) Pane->TopRow = row;
  if (pane == 1 || pane == 0) Pane->LeftCol = col;
}

TCellRowAndCol TWindow::GetWindowScroll(int32_t pane) const {
  const TWindow2Record& window = Window2();
  TCellRowAndCol scroll;
  // Reads by the same mapping as ScrollWindow. Without a pane record, a coordinate that would come
  // from it keeps its default.
  if (pane == 3 || pane == 1) scroll.Row = window.TopRow;
  else if (Pane && (pane == 2 || pane == 0)) scroll.Row = Pane->TopRow;
  if (pane == 3 || pane == 2) scroll.Col = window.LeftCol;
  else if (Pane && (pane == 1 || pane == 0)) scroll.Col = Pane->LeftCol;
  return scroll;
}

void TWindow::Set_Zoom(int32_t zoom) {
  if (!Scl) Scl = std::make_unique<TSCLRecord>(100);
  Scl->Set_Zoom(zoom);
  // Only the current view's own zoom follows the SCL record; the other views keep theirs.
  switch (GetViewType()) {
    case TSheetViewType::Normal: Window2().Set_SheetZoomNormalView(zoom); break;
    case TSheetViewType::PageBreakPreview: Window2().Set_SheetZoomPageBreakPreview(zoom); break;
    case TSheetViewType::PageLayout:
      if (Plv) Plv->Set_ZoomPageLayout(zoom);
      break;
  }
}

}  // namespace vl::xls
