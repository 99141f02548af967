#include "UEscherDwgRecords.h"

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr uint32_t ClusterSize = 1024;

void Increment(TBytes& data, size_t offset) {
  const uint32_t value = BitOps::GetCardinal(data, offset);
  if (value == UINT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
  BitOps::SetCardinal(data, offset, value + 1);
}

// Counts read from a file may already be 0; they stay there.
void Decrement(TBytes& data, size_t offset) {
  if (data.size() < offset + 4) return;
  const uint32_t value = BitOps::GetCardinal(data, offset);
  if (value > 0) BitOps::SetCardinal(data, offset, value - 1);
}

}  // namespace

// TEscherDggRecord

TEscherDggRecord::TEscherDggRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                   TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(header, parent, dwg_cache, group_cache) {
  // The counters are read while the group is torn down: they must be there.
  if (header.Size < 16) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  Register();
}

void TEscherDggRecord::Register() {
  if (!group_cache_) return;
  if (group_cache_->Dgg) XlsMessages::ThrowException(XlsErr::xeEscherDupDgg);
  group_cache_->Dgg = this;
}

TEscherDggRecord::~TEscherDggRecord() {
  if (group_cache_ && group_cache_->Dgg == this) group_cache_->Dgg = nullptr;
}

std::unique_ptr<TEscherDggRecord> TEscherDggRecord::Create(TEscherDwgGroupCache* group_cache,
                                                           TEscherContainerRecord* parent,
                                                           TEscherDwgCache* dwg_cache) {
  auto record = std::make_unique<TEscherDggRecord>(TEscherRecordHeader::Create(0, Type, 16), parent, dwg_cache,
                                                   group_cache);
  BitOps::SetCardinal(record->Data, 0, 2);
  BitOps::SetCardinal(record->Data, 4, 1);
  record->LoadedSize = 16;
  return record;
}

std::unique_ptr<TEscherRecord> TEscherDggRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherDggRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherDggRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                          TEscherDwgGroupCache* group_cache,
                                                          TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone =
      TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  static_cast<TEscherDggRecord&>(*clone).Register();
  return clone;
}

int32_t TEscherDggRecord::ClusterCount() const {
  return Data.size() < 16 ? 0 : static_cast<int32_t>((Data.size() - 16) / 8);
}

int32_t TEscherDggRecord::TakeCluster(uint32_t& drawing_id, bool new_drawing, uint32_t ids_used) {
  const int32_t count = ClusterCount();
  int32_t chosen = -1;
  if (new_drawing) {
    drawing_id = 1;
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t owner = ClusterDrawing(i);
      if (owner == 0 && chosen < 0) chosen = i;
      if (owner >= drawing_id) {
        if (owner == UINT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
        drawing_id = owner + 1;
      }
    }
  } else {
    // Only free clusters after the drawing's last one keep its clusters ascending.
    for (int32_t i = count - 1; i >= 0; --i) {
      const uint32_t owner = ClusterDrawing(i);
      if (owner == drawing_id) break;
      if (owner == 0 && chosen < 0) chosen = i;
    }
  }
  if (chosen < 0) {
    if (DataSize > UINT32_MAX - 8) throw EIntOverflow(u"Arithmetic overflow");
    Data.resize(Data.size() + 8);
    DataSize += 8;
    LoadedSize += 8;
    Increment(Data, 4);
    chosen = count;
  }
  BitOps::SetCardinal(Data, 16 + 8 * size_t(chosen), drawing_id);
  BitOps::SetCardinal(Data, 20 + 8 * size_t(chosen), ids_used);
  return chosen;
}

void TEscherDggRecord::GetNewDgIdAndCluster(uint32_t& drawing_id, uint32_t& first_shape_id) {
  const int32_t index = TakeCluster(drawing_id, true, 0);
  first_shape_id = (uint32_t(index) + 1) * ClusterSize;
  Increment(Data, 12);
}

void TEscherDggRecord::AddNewCluster(uint32_t drawing_id, uint32_t& first_shape_id, uint32_t ids_used) {
  const int32_t index = TakeCluster(drawing_id, false, ids_used);
  first_shape_id = (uint32_t(index) + 1) * ClusterSize;
}

uint32_t TEscherDggRecord::AddImage(uint32_t drawing_id, uint32_t last_shape_id) {
  const int64_t index = int64_t{last_shape_id} / ClusterSize - 1;
  uint32_t new_id = 0;
  if (index >= 0 && index < ClusterCount() && ClusterDrawing(int32_t(index)) == drawing_id &&
      ClusterIdsUsed(int32_t(index)) < ClusterSize) {
    new_id = ClusterIdsUsed(int32_t(index)) + (uint32_t(index) + 1) * ClusterSize;
    Increment(Data, 20 + 8 * size_t(index));
  } else {
    AddNewCluster(drawing_id, new_id, 1);
  }
  Increment(Data, 8);
  if (Get_MaxShapeId() < new_id + 1) BitOps::SetCardinal(Data, 0, new_id + 1);
  return new_id;
}

void TEscherDggRecord::RemoveImage() { Decrement(Data, 8); }

void TEscherDggRecord::DestroyClusters(uint32_t drawing_id) {
  for (int32_t i = 0; i < ClusterCount(); ++i)
    if (ClusterDrawing(i) == drawing_id) {
      BitOps::SetCardinal(Data, 16 + 8 * size_t(i), 0);
      BitOps::SetCardinal(Data, 20 + 8 * size_t(i), 0);
    }
  Decrement(Data, 12);
}

// TEscherDgRecord

std::unique_ptr<TEscherDwgCache> TEscherDwgCache::CreateWithCaches() {
  auto cache = std::make_unique<TEscherDwgCache>();
  cache->AnchorCache = std::make_unique<TEscherAnchorCache>();
  cache->ShapeCache = std::make_unique<TEscherShapeCache>();
  cache->ObjCache = std::make_unique<TEscherObjCache>();
  cache->OptCache = std::make_unique<TEscherOPTCache>();
  cache->NameCache = std::make_unique<TEscherOptByNameCache>();
  return cache;
}

TEscherDgRecord::TEscherDgRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(header, parent, dwg_cache, group_cache) {
  Register();
  owns_clusters_ = true;
}

void TEscherDgRecord::Register() {
  if (!dwg_cache_) return;
  if (dwg_cache_->Dg) XlsMessages::ThrowException(XlsErr::xeEscherDupDg);
  dwg_cache_->Dg = this;
}

TEscherDgRecord::~TEscherDgRecord() {
  if (owns_clusters_ && group_cache_ && group_cache_->Dgg) group_cache_->Dgg->DestroyClusters(uint32_t(Instance()));
  if (dwg_cache_ && !dwg_cache_->Destroying && dwg_cache_->Dg == this) dwg_cache_->Dg = nullptr;
}

std::unique_ptr<TEscherDgRecord> TEscherDgRecord::Create(uint32_t drawing_id, TEscherContainerRecord* parent,
                                                         TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                         uint32_t first_shape_id, uint32_t shape_count) {
  auto record = std::make_unique<TEscherDgRecord>(TEscherRecordHeader::Create(int64_t{drawing_id} * 16, Type, 8),
                                                  parent, dwg_cache, group_cache);
  BitOps::SetCardinal(record->Data, 0, shape_count);
  BitOps::SetCardinal(record->Data, 4, int64_t{first_shape_id} + 1);
  record->LoadedSize = 8;
  return record;
}

std::unique_ptr<TEscherRecord> TEscherDgRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherDgRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherDgRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                         TEscherDwgGroupCache* group_cache,
                                                         TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone =
      TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherDgRecord&>(*clone);
  copy.owns_clusters_ = false;  // until it has clusters of its own
  copy.Register();
  BitOps::SetCardinal(copy.Data, 0, 0);
  uint32_t drawing_id = 0, first_shape_id = 0;
  copy.Dgg().GetNewDgIdAndCluster(drawing_id, first_shape_id);
  copy.Pre = int32_t((drawing_id << 4) | uint32_t(copy.Pre & 0xF));
  BitOps::SetCardinal(copy.Data, 4, int64_t{first_shape_id} + 1);
  copy.owns_clusters_ = true;
  return clone;
}

TEscherDggRecord& TEscherDgRecord::Dgg() const {
  if (!group_cache_ || !group_cache_->Dgg) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return *group_cache_->Dgg;
}

uint32_t TEscherDgRecord::IncMaxShapeId() {
  Increment(Data, 0);
  const uint32_t new_id = Dgg().AddImage(uint32_t(Instance()), Get_LastShapeId());
  BitOps::SetCardinal(Data, 4, new_id);
  return new_id;
}

void TEscherDgRecord::DecShapeCount() {
  Decrement(Data, 0);
  Dgg().RemoveImage();
}

}  // namespace vl::xls
