#include "SheetWindow.h"

#include <algorithm>
#include <cmath>

#include "BitOps.h"
#include "Biff8Utils.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

TExcelColor AutomaticGridColor() { return TExcelColor::FromBiff8ColorIndex(64); }

}  // namespace

TWindow2Record::TWindow2Record(bool chart_sheet)
    : Flags(0x00B6), GridLinesColor(AutomaticGridColor()), DataSize(chart_sheet ? 10 : 18) {}

TWindow2Record::TWindow2Record(int32_t id, const TBytes& data) : Id(id) {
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
  SetBit(kAutoGridColor, false);
}

int32_t TWindow2Record::LimitedZoom(int32_t zoom) { return zoom == 0 ? 0 : std::clamp(zoom, 10, 400); }

void TWindow2Record::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(DataSize));
  stream.Write16(static_cast<uint16_t>(Flags));
  stream.Write16(static_cast<uint16_t>(TopRow));
  stream.Write16(static_cast<uint16_t>(LeftCol));
  const int32_t color =
      (Flags & kAutoGridColor) ? 64 : GridLinesColor.GetBiff8ColorIndex(save.Xls, TAutomaticColor::DefaultForeground);
  stream.Write16(static_cast<uint16_t>(color));
  stream.Write16(0);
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
  stream.Write16(static_cast<uint16_t>(Flags & (kFrozen | kFrozenNoSplit)));
}

TPlvRecord::TPlvRecord(int32_t zoom, bool show_whitespace, bool show_ruler, bool page_layout)
    : TxBaseRecord(kId, TBytes(16, 0)) {
  SetWord(0, kId);
  SetWord(12, zoom);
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
  if (denominator == 0) return 100;
  return static_cast<int32_t>(std::nearbyint(GetWord(0) * 100.0 / denominator));
}

void TSCLRecord::Set_Zoom(int32_t zoom) {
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
  if (!frozen) return;
  if (row_count != 0 && range.Left == 0 && range.Right >= TWbConsts::Get_Max_Columns() && range.Top < RowSplit) {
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
  scl->Set_Zoom(zoom != 0 ? zoom : preview ? 60 : 100);
}

}  // namespace vl::xls
