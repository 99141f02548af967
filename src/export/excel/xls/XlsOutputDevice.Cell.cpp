// Cell mode and multi-page mode: the page painted into a point matrix, sections, grid and cell ranges
// read off it.
#include "XlsOutputDevice.h"

namespace vl::excel {

void TXlsOutputDevice::WriteCellPage(TPdfTextList& /*ATexts*/) {}

void TXlsOutputDevice::WriteMultiPage(TPdfTextList& /*ATexts*/) {}

void TXlsOutputDevice::BeginMultiSecondPass() { FExcel->AddSheet(1, true); }

}  // namespace vl::excel
