#pragma once
// The checks that keep rows, columns, XF indexes and chart coordinates inside the BIFF8 limits.
#include <cstdint>

namespace vl::xls {

namespace Biff8Utils {

void CheckRow(int64_t row);     // xeTooManyRows (row + 1, 65536) outside 0 to 65535
void CheckCol(int64_t column);  // xeTooManyColumns (column + 1, 256) outside 0 to 255
void CheckXF(int64_t xf);       // xeTooManyCellFormats outside 0 to 4000
// Clamped to 0 to 4000; the offset inside the cell becomes 0 when it is.
void CheckChart(int32_t& coordinate, int32_t& offset);
int32_t ExpandBiff8Row(int32_t row);
int32_t ExpandBiff8Col(int32_t column);
// The last row or column of the large grid becomes the last of BIFF8; any other is checked.
int32_t CheckAndContractBiff8Row(int32_t row);
int32_t CheckAndContractBiff8Col(int32_t column);
// Relative offsets as their low 16 or 8 bits.
int32_t CheckAndContractRelativeBiff8Row(int32_t offset);
int32_t CheckAndContractRelativeBiff8Col(int32_t offset);

}  // namespace Biff8Utils

}  // namespace vl::xls
