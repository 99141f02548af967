/*
 * Keeps lists and maps of raw record pointers so that a drawing's records can be found by
 * position, shape id, object id or name. The costlier work is put off: adding a record sets a flag
 * or leaves it in a waiting list, and a later lookup sorts, indexes or files it. Records must
 * therefore be removed here before they are destroyed, while their ids and names can still be
 * read, since removal looks them up by those values.
 */
#include "UEscherRecordCaches.h"

#include <algorithm>
#include <stdexcept>

#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

template <class T>
T* TEscherRecordCache<T>::Get_Item(int32_t index) const {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= Get_Count()) throw std::invalid_argument("cache index out of range");
  return list_[static_cast<size_t>(index)];
}

// Removing an absent record changes nothing. Erasing keeps the order of the rest, so a sorted list
// stays sorted.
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

// The member templates are defined in this source file, so other units can link them just for the
// types instantiated here; a cache of a new record type needs its own line.
template class TEscherRecordCache<TEscherBaseClientAnchorRecord>;
template class TEscherRecordCache<TEscherSpRecord>;
template class TEscherRecordCache<TEscherClientDataRecord>;
template class TEscherRecordCache<TEscherOPTRecord>;

// TEscherAnchorCache

void TEscherAnchorCache::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                            TSheetInfo& info, bool force) {
  // The loop holds iterators into the list, so no anchor may be added or removed while it runs.
  for (TEscherBaseClientAnchorRecord* anchor : list_) anchor->ArrangeInsertRange(range, row_count, col_count, info, force);
}

void TEscherAnchorCache::Swap(int32_t i, int32_t j) {
  std::swap(list_.at(static_cast<size_t>(i)), list_.at(static_cast<size_t>(j)));
  sorted_ = false;
}

// TEscherShapeCache

void TEscherShapeCache::Sort() {
  // Stable, so records sharing an id stay in the order they had and Find returns the earliest of
  // them.
  std::stable_sort(list_.begin(), list_.end(),
                   [](const TEscherSpRecord* a, const TEscherSpRecord* b) { return a->Get_ShapeId() < b->Get_ShapeId(); });
  sorted_ = true;
  positions_outdated_ = true;
}

void TEscherShapeCache::Delete(int32_t index) {
  // Called for its range check alone: it throws before erase could get a bad iterator.
  Get_Item(index);
  list_.erase(list_.begin() + index);
  positions_outdated_ = true;
}

// With ids 1025 and 1027, looking for 1026 gives false and index 1; looking for 1030 gives false
// and index 2, one past the end, so check the result before using the index.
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
    // The entry goes only if it still points to this record; another record with the same id may
    // have replaced it.
    auto it = by_id_->find(record->Get_ObjId());
    if (it != by_id_->end() && it->second == record) by_id_->erase(it);
  }
  // Later records move down one place, so the boundary moves too. With 3 of 5 indexed, removing
  // position 1 brings the first unindexed record to position 2, which a boundary left at 3 would
  // skip.
  if (indexed_count_ >= 1) --indexed_count_;
}

TEscherClientDataRecord* TEscherObjCache::GetObj(int32_t object_id) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!by_id_) by_id_ = std::make_unique<std::unordered_map<int32_t, TEscherClientDataRecord*>>();
  // Runs backwards over the unindexed tail, so among new records with one id the lowest position
  // wins, while a later batch overwrites entries of an earlier one.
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

// TEscherOPTCache

void TEscherOPTCache::FixOPTPositions() {
  if (!positions_outdated_) return;
  for (size_t i = 0; i < list_.size(); ++i) list_[i]->BlipPosition = static_cast<int64_t>(i) + 1;
  positions_outdated_ = false;
}

// TEscherOptByNameCache

void TEscherOptByNameCache::AddShapeId(TEscherOPTRecord* record) {
  const int64_t id = record->ShapeId();
  if (id < 0)
    not_loaded_.push_back(record);
  else
    by_shape_id_[id] = record;
}

void TEscherOptByNameCache::AddShapeName(TEscherOPTRecord* record) {
  const UnicodeString name = record->Get_ShapeName();
  if (!name.empty()) by_name_[name].push_back(record);
}

// The waiting list is replaced only at the end, so a throw midway leaves it whole; filing the same
// records again later gives the same entries.
void TEscherOptByNameCache::FillNotLoaded(bool raise) {
  std::vector<TEscherOPTRecord*> unknown;
  for (TEscherOPTRecord* record : not_loaded_) {
    const int64_t id = record->ShapeId();
    if (id >= 0) {
      by_shape_id_[id] = record;
      continue;
    }
    if (raise) TWbMessages::ThrowException(WbErr::feInternalError);
    unknown.push_back(record);
  }
  not_loaded_ = std::move(unknown);
}

void TEscherOptByNameCache::RemoveShapeId(int64_t shape_id) {
  // Files waiting records first; otherwise one with this id would enter the map after the erase.
  FillNotLoaded(false);
  by_shape_id_.erase(shape_id);
}

void TEscherOptByNameCache::Remove(TEscherOPTRecord* record) {
  // A record whose shape went first may still wait here.
  not_loaded_.erase(std::remove(not_loaded_.begin(), not_loaded_.end(), record), not_loaded_.end());
  FillNotLoaded(false);
  if (!record) return;
  // The chain is found by the current name, so a record must be removed before its name changes
  // and added again afterwards.
  const UnicodeString name = record->Get_ShapeName();
  auto chain = name.empty() ? by_name_.end() : by_name_.find(name);
  if (chain == by_name_.end()) return;
  auto& records = chain->second;
  records.erase(std::remove(records.begin(), records.end(), record), records.end());
  if (records.empty()) by_name_.erase(chain);
}

UnicodeString TEscherOptByNameCache::Find(const UnicodeString& name) const {
  return FindObj(name) ? u"@" + name : u"";
}

TEscherOPTRecord* TEscherOptByNameCache::FindObj(const UnicodeString& name) const {
  auto chain = by_name_.find(name);
  // A name shared by two records finds neither; once one is removed, the other is found again.
  return chain != by_name_.end() && chain->second.size() == 1 ? chain->second.front() : nullptr;
}

TEscherOPTRecord* TEscherOptByNameCache::FindObjByShapeId(const UnicodeString& text) {
  // Runs before the parse, so a record with a still unknown id raises the error even when the text
  // is no number.
  FillNotLoaded(true);
  int64_t id = 0;
  if (!WbMisc::TryParse(text, id)) return nullptr;
  return FindObjByShapeId(id);
}

TEscherOPTRecord* TEscherOptByNameCache::FindObjByShapeId(int64_t shape_id) {
  FillNotLoaded(true);
  auto it = by_shape_id_.find(shape_id);
  return it == by_shape_id_.end() ? nullptr : it->second;
}

}  // namespace vl::xls
