#pragma once
// Owning lists of records, and the comparison of cell values that ignores the case of texts.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CellValue.h"
#include "WbMessages.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

template <class T>
class TBaseRecordList {
 public:
  using TComparer = std::function<int32_t(const T&, const T&)>;  // a strict weak order through its sign
  explicit TBaseRecordList(TComparer comparer = {}) : comparer_(std::move(comparer)) {}
  virtual ~TBaseRecordList() = default;

  int32_t Get_Count() const { return static_cast<int32_t>(records_.size()); }
  T* Get_Item(int32_t index) const { return records_.at(static_cast<size_t>(index)).get(); }
  bool Sorted() const { return sorted_; }
  void Add(std::unique_ptr<T> record) {
    records_.push_back(std::move(record));
    OnAdd(records_.back().get(), Get_Count() - 1);
    sorted_ = false;
  }
  void Insert(int32_t index, std::unique_ptr<T> record) {
    records_.insert(records_.begin() + index, std::move(record));
    OnAdd(records_[static_cast<size_t>(index)].get(), index);
  }
  // Replaces the record at the position, freeing the old one.
  virtual void Set_Item(int32_t index, std::unique_ptr<T> record) {
    auto& slot = records_.at(static_cast<size_t>(index));
    if (slot) OnDelete(slot.get(), index);
    slot = std::move(record);
    if (slot) OnAdd(slot.get(), index);
  }
  // Takes the record out; the slot stays empty.
  virtual std::unique_ptr<T> NilRecord(int32_t index) { return std::move(records_.at(static_cast<size_t>(index))); }
  virtual void Delete(int32_t index) {
    if (T* record = Get_Item(index)) OnDelete(record, index);
    records_.erase(records_.begin() + index);
  }
  virtual void Clear() {
    for (int32_t i = Get_Count(); i-- > 0;)
      if (T* record = records_[static_cast<size_t>(i)].get()) OnDelete(record, i);
    records_.clear();
  }
  virtual void Sort() {
    if (comparer_)
      std::stable_sort(records_.begin(), records_.end(),
                       [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return comparer_(*a, *b) < 0; });
    sorted_ = true;
  }
  // The internal error for the list itself.
  virtual void CopyFrom(const TBaseRecordList* other, const TSheetInfo* info) {
    if (other == this) XlsMessages::ThrowException(XlsErr::xeInternalError);
    if (!other) return;
    records_.reserve(records_.size() + other->records_.size());
    for (int32_t i = 0; i < other->Get_Count(); ++i) {
      records_.push_back(CloneRecord(other->Get_Item(i), info));
      if (T* copy = records_.back().get()) OnAdd(copy, Get_Count() - 1);
    }
  }
  virtual int64_t Get_TotalSize() const {
    int64_t total = 0;
    for (const auto& record : records_)
      if (record) total += record->TotalSize();
    return total;
  }
  virtual int64_t Get_TotalSizeNoHeaders() const {
    int64_t total = 0;
    for (const auto& record : records_)
      if (record) total += record->TotalSizeNoHeaders();
    return total;
  }
  virtual void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
    for (const auto& record : records_)
      if (record) record->SaveToStream(stream, save, row);
  }
  virtual void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const {
    for (const auto& record : records_)
      if (record) record->SaveToPxl(stream, row, save);
  }

 protected:
  virtual std::unique_ptr<T> CloneRecord(const T* record, const TSheetInfo* info) const {
    return std::unique_ptr<T>(static_cast<T*>(TBaseRecord::Clone(record, info).release()));
  }
  virtual void OnAdd(T*, int32_t) {}
  virtual void OnDelete(T*, int32_t) {}
  // The slot itself, for lists that keep their own bookkeeping on a replacement.
  std::unique_ptr<T>& SlotAt(int32_t index) { return records_.at(static_cast<size_t>(index)); }

 private:
  TComparer comparer_;
  std::vector<std::unique_ptr<T>> records_;
  bool sorted_ = true;
};

// Records of any class.
class TMiscRecordList : public TBaseRecordList<TBaseRecord> {};

// Cell values compared with texts in any case, for finding repeated values.
struct TObjectCaseInsensitiveComparer {
  static const TObjectCaseInsensitiveComparer& Instance();
  int32_t Compare(const TCellValue& left, const TCellValue& right) const;
  bool Equals(const TCellValue& left, const TCellValue& right) const;
  int32_t GetHashCode(const TCellValue& value) const;
};

}  // namespace vl::xls
