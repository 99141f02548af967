#include "SheetGlobals.h"

#include "CellList.h"
#include "ColumnInfo.h"
#include "ExcelMetrics.h"
#include "SheetSection.h"

namespace vl::xls {

std::unique_ptr<TSheetGlobals> TSheetGlobals::Clone(const TSheetInfo* info) const {
  auto copy = std::make_unique<TSheetGlobals>();
  copy->PrintHeaders = PrintHeaders;
  copy->PrintGridLines = PrintGridLines;
  copy->GridSet = GridSet;
  copy->Guts = CloneRecordAs(Guts.get(), info);
  if (copy->Guts) copy->Guts->RecalcGuts = Guts->RecalcGuts;
  copy->DefRowHeight = CloneRecordAs(DefRowHeight.get(), info);
  copy->WsBool = WsBool;
  copy->Sync = TBaseRecord::Clone(Sync.get(), info);
  copy->Lpr = TBaseRecord::Clone(Lpr.get(), info);
  copy->HPageBreaks.CopyFrom(HPageBreaks);
  copy->VPageBreaks.CopyFrom(VPageBreaks);
  return copy;
}

void TSheetGlobals::EnsureRequiredRecords() {
  if (!Guts) Guts = std::make_unique<TGutsRecord>();
  if (!DefRowHeight) DefRowHeight = std::make_unique<TDefaultRowHeightRecord>();
}

void TSheetGlobals::PrepareToSave(const TCellList& cells, const TColInfoList& columns) {
  if (!Guts || !Guts->RecalcGuts) return;
  cells.CalcRowGuts(*Guts);
  columns.CalcGuts(*Guts);
  Guts->RecalcGuts = false;
}

void TSheetGlobals::SaveToStream(const TCellList& cells, const TColInfoList& columns, const TXlsCellRange& range,
                                 TSaveData& save, IDataStream& stream) {
  PrepareToSave(cells, columns);
  SaveWordRecord(stream, TSheetWordId::PrintHeaders, PrintHeaders ? 1 : 0);
  SaveWordRecord(stream, TSheetWordId::PrintGridLines, PrintGridLines ? 1 : 0);
  SaveWordRecord(stream, TSheetWordId::GridSet, GridSet ? 1 : 0);
  for (const TBaseRecord* record : {static_cast<const TBaseRecord*>(Guts.get()), static_cast<const TBaseRecord*>(DefRowHeight.get())})
    if (record) record->SaveToStream(stream, save, 0);
  TWsBoolRecord::SaveWsBool(stream, WsBool);
  if (Sync) Sync->SaveToStream(stream, save, 0);
  if (Lpr) Lpr->SaveToStream(stream, save, 0);
  HPageBreaks.SaveToStream(stream, save, range);
  VPageBreaks.SaveToStream(stream, save, range);
}

int64_t TSheetGlobals::TotalSize(const TXlsCellRange& range) const {
  return AddSizes({3 * TWordRecord::StandardSize(), SizeOf(Guts.get()), SizeOf(DefRowHeight.get()),
                   TWsBoolRecord::StandardSize(), SizeOf(Sync.get()), SizeOf(Lpr.get()), HPageBreaks.TotalSize(range),
                   VPageBreaks.TotalSize(range)});
}

void TSheetGlobals::SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const {
  if (DefRowHeight) DefRowHeight->SaveToPxl(stream, 0, save);
}

int32_t TSheetGlobals::VisualDefRowHeight(const TWbFont& default_font, bool use_font) const {
  if (!DefRowHeight) return 255;
  const int32_t flags = DefRowHeight->Get_Flags();
  if (flags & TDefaultRowHeightRecord::kZeroHeight) return 0;
  if (!use_font || (flags & TDefaultRowHeightRecord::kCustomHeight)) return DefRowHeight->Get_Height();
  return TExcelMetrics::GetRowHeightInPixels(default_font);
}

}  // namespace vl::xls
