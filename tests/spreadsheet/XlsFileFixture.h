#pragma once
// A new workbook object holding the given number of empty sheets.
#include <memory>

#include "XlsFile.h"

namespace vl::xls::fixture {

inline std::unique_ptr<TXlsFile> NewBook(int32_t sheets = 1, TExcelFileFormat generation = TExcelFileFormat::v2010) {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(sheets, generation);
  return book;
}

}  // namespace vl::xls::fixture
