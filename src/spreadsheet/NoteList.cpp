#include "NoteList.h"

namespace vl::xls {

bool TNoteList::NoteColumns(int32_t row, int32_t& first, int32_t& last) const {
  if (row < 0 || row >= Get_Count()) return false;
  const TBaseRowColRecordList* notes = Get_Item(row);
  if (!notes || notes->Get_Count() == 0) return false;
  first = notes->Get_Item(0).Get_Col();
  last = notes->Get_Item(notes->Get_Count() - 1).Get_Col();
  return true;
}

}  // namespace vl::xls
