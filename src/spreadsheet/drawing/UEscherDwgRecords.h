#pragma once
// Shape ids handed out in clusters of 1024 per drawing: the drawing-group record with the cluster table
// and the workbook's counters, the drawing record of each sheet drawing, and the two caches every
// record points to.
#include <cstdint>
#include <memory>

#include "UDrawingWorkbook.h"
#include "UEscherRecordCaches.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherBStoreRecord;
class TEscherDggRecord;
class TEscherDgRecord;

// One per workbook drawing group; the records fill the links themselves.
class TEscherDwgGroupCache {
 public:
  TEscherBStoreRecord* BStore = nullptr;
  TEscherDggRecord* Dgg = nullptr;
  const IDrawingWorkbook* Workbook = nullptr;  // whose palette the records' colours use
};

// One per sheet drawing and one for the drawing group. The record caches of the sheet drawing join it
// with the sheet drawing itself.
class TEscherDwgCache {
 public:
  bool Destroying = false;  // set before the owner frees its tree
  int32_t HighestObjectId = 0;
  TEscherDgRecord* Dg = nullptr;
  TEscherContainerRecord* Solver = nullptr;
  TEscherContainerRecord* Patriarch = nullptr;
  // Present in a sheet drawing's cache; records register themselves while they live.
  std::unique_ptr<TEscherAnchorCache> AnchorCache;
  std::unique_ptr<TEscherShapeCache> ShapeCache;
  std::unique_ptr<TEscherObjCache> ObjCache;
  std::unique_ptr<TEscherOPTCache> OptCache;
  std::unique_ptr<TEscherOptByNameCache> NameCache;

  // A cache with every record cache.
  static std::unique_ptr<TEscherDwgCache> CreateWithCaches();
};

class TEscherDggRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF006;
  // xeEscherDupDgg when the cache already has one.
  TEscherDggRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                   TEscherDwgGroupCache* group_cache);
  // A new drawing group: no drawings, no clusters.
  static std::unique_ptr<TEscherDggRecord> Create(TEscherDwgGroupCache* group_cache, TEscherContainerRecord* parent,
                                                  TEscherDwgCache* dwg_cache);
  ~TEscherDggRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

  void GetNewDgIdAndCluster(uint32_t& drawing_id, uint32_t& first_shape_id);
  void AddNewCluster(uint32_t drawing_id, uint32_t& first_shape_id, uint32_t ids_used);
  uint32_t AddImage(uint32_t drawing_id, uint32_t last_shape_id);
  void RemoveImage();
  void DestroyClusters(uint32_t drawing_id);
  bool IsEmpty() const { return Get_DwgSaved() == 0; }
  uint32_t Get_DwgSaved() const { return BitOps::GetCardinal(Data, 12); }
  void Set_DwgSaved(uint32_t value) { BitOps::SetCardinal(Data, 12, value); }
  uint32_t Get_MaxShapeId() const { return BitOps::GetCardinal(Data, 0); }
  uint32_t Get_ShapesSaved() const { return BitOps::GetCardinal(Data, 8); }
  int32_t ClusterCount() const;
  uint32_t ClusterDrawing(int32_t index) const { return BitOps::GetCardinal(Data, 16 + 8 * size_t(index)); }
  uint32_t ClusterIdsUsed(int32_t index) const { return BitOps::GetCardinal(Data, 20 + 8 * size_t(index)); }

 private:
  TEscherDggRecord(const TEscherDggRecord& other) = default;
  void Register();
  // Chooses or appends a cluster for the drawing and returns its index.
  int32_t TakeCluster(uint32_t& drawing_id, bool new_drawing, uint32_t ids_used);
};

class TEscherDgRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF008;
  // xeEscherDupDg when the drawing cache already has one.
  TEscherDgRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                  TEscherDwgGroupCache* group_cache);
  static std::unique_ptr<TEscherDgRecord> Create(uint32_t drawing_id, TEscherContainerRecord* parent,
                                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                 uint32_t first_shape_id, uint32_t shape_count);
  // Frees the drawing's clusters.
  ~TEscherDgRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

  uint32_t IncMaxShapeId();
  void DecShapeCount();
  uint32_t Get_ShapeCount() const { return BitOps::GetCardinal(Data, 0); }
  uint32_t Get_LastShapeId() const { return BitOps::GetCardinal(Data, 4); }

 private:
  TEscherDgRecord(const TEscherDgRecord& other) = default;
  void Register();

  bool owns_clusters_ = false;
  TEscherDggRecord& Dgg() const;
};

}  // namespace vl::xls
