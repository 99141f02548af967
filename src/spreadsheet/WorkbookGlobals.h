#pragma once
// What the cell store and the sheet records reach of the workbook globals and of their sheet.
#include <cstdint>

#include "FormatGlobals.h"

namespace vl::xls {

class TSST;
class TRangeList;
class TDefaultRowHeightRecord;

class IWorkbookGlobals : public IXlsFormatGlobals {
 public:
  virtual TSST& SST() const = 0;
  virtual bool Dates1904() const = 0;
  // When false an empty text stores no string cell.
  virtual bool AllowEnteringEmptyStrings() const = 0;
};

// The rows of the sheet's notes, empty until comments exist.
class INoteList {
 public:
  virtual ~INoteList() = default;
  virtual int32_t RowCount() const = 0;
  // The first and last column of the notes of the row; false when the row has none.
  virtual bool NoteColumns(int32_t row, int32_t& first, int32_t& last) const = 0;
};

// What the cell store reads of its sheet; any part may be absent.
class ICellSheet {
 public:
  virtual ~ICellSheet() = default;
  virtual const TDefaultRowHeightRecord* DefaultRowHeight() const = 0;
  virtual const TRangeList* MergedCells() const = 0;
  virtual const INoteList* Notes() const = 0;
};

}  // namespace vl::xls
