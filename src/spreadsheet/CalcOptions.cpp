#include "CalcOptions.h"

#include "WorkbookRecords.h"

namespace vl::xls {

void TCalcOptions::SaveToStream(IDataStream& stream) const {
  TCalcModeRecord::SaveRecord(stream, CalcMode);
  TCalcCountRecord::SaveRecord(stream, CalcCount);
  TRefModeRecord::SaveRecord(stream, A1);
  TIterationRecord::SaveRecord(stream, Iterate);
  TDeltaRecord::SaveRecord(stream, Delta);
  TSaveRecalcRecord::SaveRecord(stream, SaveRecalc);
}

}  // namespace vl::xls
