#pragma once
// The comments of a sheet: per row, cell slots whose records are the NOTE records.
#include <cstdint>
#include <memory>

#include "RowColLists.h"
#include "WorkbookGlobals.h"

namespace vl::xls {

class TNoteList : public TBaseRowColList, public INoteList {
 public:
  std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const override {
    return std::make_unique<TBaseRowColRecordList>(capacity);
  }
  int32_t RowCount() const override { return Get_Count(); }
  bool NoteColumns(int32_t row, int32_t& first, int32_t& last) const override;
};

}  // namespace vl::xls
