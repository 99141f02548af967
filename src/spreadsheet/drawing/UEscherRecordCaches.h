#pragma once
// Flat indexes of a sheet drawing's records, kept up to date by the records themselves: client anchors
// in object order, shape records by shape id, client-data records by object id. None owns a record.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "CellAddress.h"
#include "KV_Strings.h"
#include "WbStrings.h"

namespace vl::xls {

class TEscherBaseClientAnchorRecord;
class TEscherSpRecord;
class TEscherClientDataRecord;
class TEscherOPTRecord;
struct TSheetInfo;

template <class T>
class TEscherRecordCache {
 public:
  int32_t Get_Count() const { return static_cast<int32_t>(list_.size()); }
  // std::invalid_argument outside 0 .. count − 1.
  T* Get_Item(int32_t index) const;
  void Add(T* record) {
    list_.push_back(record);
    sorted_ = false;
    positions_outdated_ = true;
  }
  // The first occurrence.
  void Remove(const T* record);
  int32_t IndexOf(const T* record) const;

 protected:
  std::vector<T*> list_;
  bool sorted_ = false;
  bool positions_outdated_ = false;
};

// The object order (z-order, back-most first): the object index of the drawing.
class TEscherAnchorCache : public TEscherRecordCache<TEscherBaseClientAnchorRecord> {
 public:
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info,
                          bool force);
  void Swap(int32_t i, int32_t j);
  int32_t VisibleCount() const { return Get_Count(); }
  TEscherBaseClientAnchorRecord* VisibleItem(int32_t index) const { return Get_Item(index); }
  int32_t VisibleIndex(int32_t index) const { return index; }
};

class TEscherShapeCache : public TEscherRecordCache<TEscherSpRecord> {
 public:
  void Sort();
  void Delete(int32_t index);
  // Sorts first when needed; the first record of the id, else where it would go.
  bool Find(int64_t shape_id, int32_t& index);
};

class TEscherObjCache {
 public:
  void Add(TEscherClientDataRecord* record) { records_.Add(record); }
  void Remove(TEscherClientDataRecord* record);
  // The dictionary is filled lazily with what was added since the last lookup.
  TEscherClientDataRecord* GetObj(int32_t object_id);
  int32_t Get_Count() const { return records_.Get_Count(); }
  TEscherClientDataRecord* Get_Item(int32_t index) const { return records_.Get_Item(index); }
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info,
                          bool force);
  void ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info);

 private:
  TEscherRecordCache<TEscherClientDataRecord> records_;
  std::unique_ptr<std::unordered_map<int32_t, TEscherClientDataRecord*>> by_id_;
  std::mutex lock_;
  int32_t indexed_count_ = 0;
};

// The options records that carry a picture, in the order they got it: the image index.
class TEscherOPTCache : public TEscherRecordCache<TEscherOPTRecord> {
 public:
  // Numbers the records from 1 in cache order when an addition or removal outdated the numbers.
  void FixOPTPositions();
};

// Options records by shape name (letter case ignored) and by shape id.
class TEscherOptByNameCache {
 public:
  void AddShapeId(TEscherOPTRecord* record);
  void AddShapeName(TEscherOPTRecord* record);
  void RemoveShapeId(int64_t shape_id);
  void Remove(TEscherOPTRecord* record);
  // "@" and the name when exactly one record has it, else empty.
  UnicodeString Find(const UnicodeString& name) const;
  TEscherOPTRecord* FindObj(const UnicodeString& name) const;
  // None for a text that is no integer.
  TEscherOPTRecord* FindObjByShapeId(const UnicodeString& text);
  TEscherOPTRecord* FindObjByShapeId(int64_t shape_id);

 private:
  // Enters the records whose shape id became known; one still unknown raises the internal error when
  // asked to (removals, which run in destructors, keep it waiting instead).
  void FillNotLoaded(bool raise);

  std::unordered_map<UnicodeString, std::vector<TEscherOPTRecord*>, TOrdinalIgnoreCaseComparer,
                     TOrdinalIgnoreCaseComparer>
      by_name_;
  std::unordered_map<int64_t, TEscherOPTRecord*> by_shape_id_;
  std::vector<TEscherOPTRecord*> not_loaded_;
};

}  // namespace vl::xls
