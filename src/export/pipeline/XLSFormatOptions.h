#pragma once
// The options of the cell-grid spreadsheet export as plain data: the settings store them.
#include <cstdint>

#include "FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TXLSFormatOptions : public TCustomFormatOptions {
 public:
  bool FGrayScale = false;
  bool FNative = true;
  TExcelOutputFormat FExcelOutputFormat = TExcelOutputFormat::ffXLS97;
  bool FExportImages = true;
  bool FFormatCells = true;
  int32_t FPrecision = 7;
  bool FMultiPage = false;

 protected:
  void DoInitialize() override { *this = TXLSFormatOptions(); }
};

}  // namespace vl
