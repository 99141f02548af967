#pragma once
// Workbook globals for the sheet tests: the cell-store globals with the calculation options a new workbook
// has and Calibri 11 as the default font.
#include "SharedStrings.h"
#include "Sheet.h"
#include "FormatGlobalsDouble.h"
#include "WorkbookRecords.h"

namespace vl::xls::fixture {

class TSheetGlobalsDouble : public TFormatGlobalsOf<ISheetGlobals> {
 public:
  TSheetGlobalsDouble() { AddNormal(); }
  TSST& SST() const override { return sst_; }
  bool Dates1904() const override { return false; }
  bool AllowEnteringEmptyStrings() const override { return false; }
  void SaveCalcOptions(IDataStream& stream) const override {
    TCalcModeRecord::SaveRecord(stream, 1);
    TCalcCountRecord::SaveRecord(stream, 100);
    TRefModeRecord::SaveRecord(stream, true);
    TIterationRecord::SaveRecord(stream, false);
    TDeltaRecord::SaveRecord(stream, 0.001);
    TSaveRecalcRecord::SaveRecord(stream, true);
  }
  int64_t CalcOptionsSize() const override { return 42; }
  TWbFont GetDefaultFont() const override {
    TWbFont font = TWbFont::Create();
    font.Name = u"Calibri";
    font.Size = 220;
    return font;
  }
  TCachedFontWidth GetCachedFont0() const override { return cached_; }
  void SetCachedFont0(const TCachedFontWidth& widths) override { cached_ = widths; }

 private:
  mutable TSST sst_;
  TCachedFontWidth cached_;
};

}  // namespace vl::xls::fixture
