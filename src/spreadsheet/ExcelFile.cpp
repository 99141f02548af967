#include "ExcelFile.h"

#include "WbMessages.h"

namespace vl::xls {

void TExcelFile::CheckRange(int32_t value, int32_t minimum, int32_t maximum, WbParam param) {
  if (maximum < minimum) TWbMessages::ThrowException(WbErr::feParamEmptyList, {TWbParamRTTI(param), value});
  if (value < minimum || value > maximum)
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {TWbParamRTTI(param), value, minimum, maximum});
}

void TExcelFile::CheckRangeObjPath(const UnicodeString& path, int32_t value, int32_t minimum, int32_t maximum,
                                   WbParam param) {
  if (!path.empty() && (path[0] == u'\\' || path[0] == u'@' || path[0] == u'|')) return;
  CheckRange(value, minimum, maximum, param);
}

int32_t TExcelFile::GetCellVisibleFormat(int32_t row, int32_t col) const {
  if (const int32_t own = GetCellFormat(row, col); own >= 0) return own;
  if (const int32_t row_format = GetRowFormat(row); row_format >= 0) return row_format;
  if (const int32_t col_format = GetColFormat(col); col_format >= 0) return col_format;
  return kDefaultFormatId;
}

}  // namespace vl::xls
