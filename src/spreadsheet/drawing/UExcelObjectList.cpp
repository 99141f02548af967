/*
 * Gathers objects and, if asked to, groups the shape ids of their copies by object.
 */
#include "UExcelObjectList.h"

#include <algorithm>

#include "WbMessages.h"

namespace vl::xls {

TExcelObjectList::TExcelObjectList(bool include_copies, int32_t current_index) : CurrentIndex(current_index) {
  if (include_copies) Copies.emplace();
}

int32_t TExcelObjectList::Add(int32_t id, int64_t shape_id) {
  Items.push_back(TIdAndShapeId::Create(id, shape_id));
  return static_cast<int32_t>(Items.size()) - 1;
}

void TExcelObjectList::Reverse() { std::reverse(Items.begin(), Items.end()); }

// Ids must stay the same or rise by one. Starting at index 1, ids 1, 1, 2 store one group of two
// in Copies, while the third shape stays in CurrentCopies.
void TExcelObjectList::AddCopy(int32_t id, int64_t shape_id) {
  if (!Copies) return;
  if (id != CurrentIndex) {
    if (static_cast<int64_t>(id) != int64_t{CurrentIndex} + 1) TWbMessages::ThrowException(WbErr::feInternalError);
    Copies->push_back(std::move(CurrentCopies));
    CurrentCopies.clear();
    CurrentIndex = id;
  }
  CurrentCopies.push_back(shape_id);
}

}  // namespace vl::xls
