#pragma once
// The print and layout records every sheet writes as one group: print headings and gridlines, grid set,
// outline gutters, default row height, sheet flags, SYNC and LPR, and the manual page breaks.
#include <cstdint>
#include <memory>

#include "CellAddress.h"
#include "PageBreaks.h"
#include "SheetRecords.h"
#include "WbFormat.h"

namespace vl::xls {

class TCellList;
class TColInfoList;

class TSheetGlobals {
 public:
  TSheetGlobals() = default;
  // Own copies of every record and of the page breaks.
  std::unique_ptr<TSheetGlobals> Clone(const TSheetInfo* info) const;
  void EnsureRequiredRecords();
  // Recomputes GUTS from the outline levels when it is marked for it.
  void PrepareToSave(const TCellList& cells, const TColInfoList& columns);
  void SaveToStream(const TCellList& cells, const TColInfoList& columns, const TXlsCellRange& range, TSaveData& save,
                    IDataStream& stream);
  int64_t TotalSize(const TXlsCellRange& range) const;
  void SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const;
  void MergeFromPxl(TSheetGlobals& other) { std::swap(DefRowHeight, other.DefRowHeight); }
  // Twips: 255 without DEFAULTROWHEIGHT, 0 when rows are hidden by default, else the stored height unless
  // the font is to be used and the height is not custom.
  int32_t VisualDefRowHeight(const TWbFont& default_font, bool use_font) const;

  bool PrintHeaders = false;
  bool PrintGridLines = false;
  bool GridSet = true;
  std::unique_ptr<TGutsRecord> Guts;
  std::unique_ptr<TDefaultRowHeightRecord> DefRowHeight;
  TWsBool WsBool;
  std::unique_ptr<TBaseRecord> Sync;
  std::unique_ptr<TBaseRecord> Lpr;
  THPageBreakList HPageBreaks;
  TVPageBreakList VPageBreaks;
};

}  // namespace vl::xls
