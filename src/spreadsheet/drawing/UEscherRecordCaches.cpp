#include "UEscherRecordCaches.h"

#include <algorithm>
#include <stdexcept>

#include "UEscherAnchorRecords.h"
#include "UEscherShapeRecords.h"

namespace vl::xls {

template <class T>
T* TEscherRecordCache<T>::Get_Item(int32_t index) const {
  if (index < 0 || index >= Get_Count()) throw std::invalid_argument("cache index out of range");
  return list_[static_cast<size_t>(index)];
}

template <class T>
void TEscherRecordCache<T>::Remove(const T* record) {
  auto it = std::find(list_.begin(), list_.end(), record);
  if (it != list_.end()) list_.erase(it);
}

template <class T>
int32_t TEscherRecordCache<T>::IndexOf(const T* record) const {
  auto it = std::find(list_.begin(), list_.end(), record);
  return it == list_.end() ? -1 : static_cast<int32_t>(it - list_.begin());
}

template class TEscherRecordCache<TEscherBaseClientAnchorRecord>;
template class TEscherRecordCache<TEscherSpRecord>;
template class TEscherRecordCache<TEscherClientDataRecord>;

// TEscherAnchorCache

void TEscherAnchorCache::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                            TSheetInfo& info, bool force) {
  for (TEscherBaseClientAnchorRecord* anchor : list_) anchor->ArrangeInsertRange(range, row_count, col_count, info, force);
}

void TEscherAnchorCache::Swap(int32_t i, int32_t j) {
  std::swap(list_.at(static_cast<size_t>(i)), list_.at(static_cast<size_t>(j)));
  sorted_ = false;
}

// TEscherShapeCache

void TEscherShapeCache::Sort() {
  std::stable_sort(list_.begin(), list_.end(),
                   [](const TEscherSpRecord* a, const TEscherSpRecord* b) { return a->Get_ShapeId() < b->Get_ShapeId(); });
  sorted_ = true;
  positions_outdated_ = true;
}

void TEscherShapeCache::Delete(int32_t index) {
  Get_Item(index);
  list_.erase(list_.begin() + index);
  positions_outdated_ = true;
}

bool TEscherShapeCache::Find(int64_t shape_id, int32_t& index) {
  if (!sorted_) Sort();
  auto it = std::lower_bound(list_.begin(), list_.end(), shape_id,
                             [](const TEscherSpRecord* record, int64_t id) { return int64_t{record->Get_ShapeId()} < id; });
  index = static_cast<int32_t>(it - list_.begin());
  return it != list_.end() && int64_t{(*it)->Get_ShapeId()} == shape_id;
}

// TEscherObjCache

void TEscherObjCache::Remove(TEscherClientDataRecord* record) {
  if (!record) return;
  records_.Remove(record);
  std::lock_guard<std::mutex> guard(lock_);
  if (by_id_) {
    auto it = by_id_->find(record->Get_ObjId());
    if (it != by_id_->end() && it->second == record) by_id_->erase(it);
  }
  if (indexed_count_ >= 1) --indexed_count_;
}

TEscherClientDataRecord* TEscherObjCache::GetObj(int32_t object_id) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!by_id_) by_id_ = std::make_unique<std::unordered_map<int32_t, TEscherClientDataRecord*>>();
  for (int32_t i = records_.Get_Count() - 1; i >= indexed_count_; --i) {
    TEscherClientDataRecord* record = records_.Get_Item(i);
    (*by_id_)[record->Get_ObjId()] = record;
  }
  indexed_count_ = records_.Get_Count();
  auto it = by_id_->find(object_id);
  return it == by_id_->end() ? nullptr : it->second;
}

void TEscherObjCache::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                         TSheetInfo& info, bool) {
  for (int32_t i = 0; i < records_.Get_Count(); ++i)
    records_.Get_Item(i)->ArrangeInsertRange(range, row_count, col_count, info);
}

void TEscherObjCache::ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col,
                                       TSheetInfo& info) {
  for (int32_t i = 0; i < records_.Get_Count(); ++i)
    records_.Get_Item(i)->ArrangeMoveRange(range, dest_row, dest_col, info);
}

}  // namespace vl::xls
