#pragma once
// The calculation settings of a workbook, which every worksheet writes into its substream.
#include <cstdint>

#include "DataStream.h"

namespace vl::xls {

struct TCalcOptions {
  int32_t CalcMode = 1;  // automatic
  int32_t CalcCount = 100;
  bool A1 = true;  // false: R1C1 references
  bool Iterate = false;
  double Delta = 0.001;
  bool SaveRecalc = true;

  // CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA, SAVERECALC.
  void SaveToStream(IDataStream& stream) const;
  static constexpr int32_t TotalSize() { return 42; }
};

}  // namespace vl::xls
