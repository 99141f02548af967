#pragma once
// Workbook globals for the cell-store tests: the format lists with a shared string table, and a sheet
// that hands the store its default row height and merged cells.
#include "FormatGlobalsDouble.h"
#include "RowColLists.h"
#include "SharedStrings.h"
#include "SheetRecords.h"
#include "WorkbookGlobals.h"

namespace vl::xls::fixture {

class TWorkbookGlobalsDouble : public TFormatGlobalsOf<IWorkbookGlobals> {
 public:
  TWorkbookGlobalsDouble() { AddNormal(); }
  TSST& SST() const override { return sst_; }
  bool Dates1904() const override { return dates1904; }
  bool AllowEnteringEmptyStrings() const override { return allow_empty_strings; }

  bool dates1904 = false;
  bool allow_empty_strings = false;

 private:
  mutable TSST sst_;
};

class TCellSheetDouble : public ICellSheet {
 public:
  const TDefaultRowHeightRecord* DefaultRowHeight() const override { return default_row_height.get(); }
  const TRangeList* MergedCells() const override { return &merged; }
  const INoteList* Notes() const override { return nullptr; }

  std::unique_ptr<TDefaultRowHeightRecord> default_row_height;
  TRangeList merged;
};

}  // namespace vl::xls::fixture
