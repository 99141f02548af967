#pragma once
// The row "xls-grid" of the table of output formats: the cell-grid device of output format 2, with its
// published properties as flags.
namespace vl::excel {

void RegisterXlsGridExportFormat();

}  // namespace vl::excel
