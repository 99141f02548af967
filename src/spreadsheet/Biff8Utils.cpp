#include "Biff8Utils.h"

#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls::Biff8Utils {

void CheckRow(int64_t row) {
  if (row < 0 || row > 65535) XlsMessages::ThrowException(XlsErr::xeTooManyRows, {row + 1, int32_t{65536}});
}

void CheckCol(int64_t column) {
  if (column < 0 || column > 255) XlsMessages::ThrowException(XlsErr::xeTooManyColumns, {column + 1, int32_t{256}});
}

void CheckXF(int64_t xf) {
  if (xf < 0 || xf > 4000) XlsMessages::ThrowException(XlsErr::xeTooManyCellFormats);
}

void CheckChart(int32_t& coordinate, int32_t& offset) {
  if (coordinate < 0 || coordinate > 4000) {
    coordinate = coordinate < 0 ? 0 : 4000;
    offset = 0;
  }
}

int32_t ExpandBiff8Row(int32_t row) { return row == 65535 ? TWbConsts::Get_Max_Rows() : row; }
int32_t ExpandBiff8Col(int32_t column) { return column == 255 ? TWbConsts::Get_Max_Columns() : column; }

int32_t CheckAndContractBiff8Row(int32_t row) {
  if (row == 1048575) return 65535;
  CheckRow(row);
  return row;
}

int32_t CheckAndContractBiff8Col(int32_t column) {
  if (column == 16383) return 255;
  CheckCol(column);
  return column;
}

int32_t CheckAndContractRelativeBiff8Row(int32_t offset) {
  if (offset < -32768 || offset > 32766) XlsMessages::ThrowException(XlsErr::xeTooManyRows, {offset, int32_t{65536}});
  return offset & 0xFFFF;
}

int32_t CheckAndContractRelativeBiff8Col(int32_t offset) {
  if (offset < -128 || offset > 126) XlsMessages::ThrowException(XlsErr::xeTooManyColumns, {offset, int32_t{256}});
  return offset & 0xFF;
}

}  // namespace vl::xls::Biff8Utils
