#pragma once
// What a record copy between sheets needs to know.
#include <cstdint>

namespace vl::xls {

class TSheet;
class TWorkbookGlobals;

struct TSheetInfo {
  const TSheet* SourceSheet = nullptr;
  const TSheet* DestSheet = nullptr;
  const TWorkbookGlobals* SourceGlobals = nullptr;
  const TWorkbookGlobals* DestGlobals = nullptr;
  int32_t InsSheet = -1;      // the sheet in which rows or columns are inserted or deleted
  int32_t FormulaSheet = -1;  // the sheet whose formulas are being arranged

  bool SameSheet() const { return SourceSheet == DestSheet; }
};

}  // namespace vl::xls
