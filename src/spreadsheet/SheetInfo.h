#pragma once
// What a record copy between sheets needs to know.
#include <cstdint>
#include <vector>

#include "CopiedGen.h"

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

  // The destination workbook's copy generation; the context's own while no workbook is given.
  TCopiedGen* DestCopiedGen = nullptr;
  const TCopiedGen& Get_CopiedGen() const { return DestCopiedGen ? *DestCopiedGen : own_copied_gen_; }
  void IncCopiedGen() { CopiedGen().IncGeneration(); }
  // A nested copy runs in a generation of its own; Pop returns to the outer one.
  void PushCopiedGen() {
    pushed_copied_gens_.push_back(CopiedGen());
    CopiedGen().Push();
  }
  void PopCopiedGen() {
    if (pushed_copied_gens_.empty()) return;
    CopiedGen() = pushed_copied_gens_.back();
    pushed_copied_gens_.pop_back();
  }

 private:
  TCopiedGen own_copied_gen_;
  std::vector<TCopiedGen> pushed_copied_gens_;
  TCopiedGen& CopiedGen() { return DestCopiedGen ? *DestCopiedGen : own_copied_gen_; }
};

}  // namespace vl::xls
