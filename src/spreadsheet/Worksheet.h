#pragma once
// The worksheet kind of sheet, with its BIFF8 and Pocket Excel forms.
#include <memory>

#include "Sheet.h"

namespace vl::xls {

class TWorkSheet : public TSheet {
 public:
  TWorkSheet(ISheetGlobals& globals, const TGuid& guid, bool shell = false, bool partial = false)
      : TSheet(globals, false, true, guid, shell, partial) {}

  // A dialog sheet when its sheet flags say so.
  TSheetType Get_SheetType() const override;
  std::unique_ptr<TSheet> CreateSheet(ISheetGlobals& globals, bool partial, const TGuid& guid, bool shell) const override {
    return std::make_unique<TWorkSheet>(globals, guid, shell, partial);
  }
  void SaveToStream(IDataStream& stream, TSaveData& save) const override {
    SaveGenericSheet(stream, save, TXlsCellRange::Null());
  }
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const override {
    SaveGenericSheet(stream, save, range);
  }
  // BOF, sheet globals, default column width, cells, window and the selection of pane 3, EOF.
  void SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const override;
};

}  // namespace vl::xls
