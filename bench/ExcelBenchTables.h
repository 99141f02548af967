#pragma once
// The spreadsheet benchmarks' source: pages of ruled tables of 40 rows by 8 columns of numbers, which
// LibreOffice prints once for both.
#include <string>
#include <vector>

#include "export/excel/ExcelWorkbookReader.h"

namespace bench {

inline vl::test::TSourceTable NumberTable(int APage) {
  vl::test::TSourceTable table;
  for (int r = 0; r < 40; ++r) {
    std::vector<vl::test::TSourceCell> row;
    row.push_back({"Posten " + std::to_string(APage) + "." + std::to_string(r)});
    for (int c = 1; c < 8; ++c) row.push_back({std::to_string((APage * 40 + r) * 7 + c) + "." + std::to_string(c * 5)});
    table.push_back(row);
  }
  return table;
}

inline std::string TablePages(int APages) {
  std::vector<vl::test::TSourceTable> tables;
  for (int p = 0; p < APages; ++p) tables.push_back(NumberTable(p));
  return vl::test::FodsDocument("Tabellen", tables, true);
}

}  // namespace bench
