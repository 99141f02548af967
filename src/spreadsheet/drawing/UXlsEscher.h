#pragma once
// The workbook's drawing group with the picture store, and the drawing of one sheet: their record
// trees, written into MSODRAWINGGROUP and MSODRAWING records (HFPicture for header and footer
// pictures) with the OBJ and TXO records between them, and read back.
#include <cstdint>
#include <memory>

#include "UEscherDwgRecords.h"
#include "XlsAdapter_UEscherRecords.h"
#include "XlsAdapter_UXlsClientData.h"

namespace vl::xls {

class TEscherBStoreRecord;
class TEscherSpContainerRecord;
class TEscherSpgrContainerRecord;

inline constexpr int32_t DrawingContainerType = 0xF002;
inline constexpr int32_t DrawingGroupContainerType = 0xF000;
inline constexpr int32_t SplitMenuColorsType = 0xF11E;

// The record of a run with the CONTINUE records that follow it in the loader.
std::unique_ptr<TxBaseRecord> ReadWithContinues(IObjRecordLoader& loader, int32_t id, TBytes data);

class TDrawingGroup {
 public:
  // 235 without header bytes for the main group, 2150 with 14 for header and footer pictures.
  TDrawingGroup(int32_t record_id, int32_t header_length);
  ~TDrawingGroup();
  TDrawingGroup(const TDrawingGroup&) = delete;
  TDrawingGroup& operator=(const TDrawingGroup&) = delete;

  void StartDestroying();
  void Clear();
  void ClearIfEmpty();
  // Builds what is missing of the container: Dgg, blip store, default options, split menu colours.
  TEscherRecord* EnsureDwgGroup();
  void FixBSEPositions();
  TEscherBStoreRecord* Get_BStore() const;
  bool Get_HeaderImage() const { return !header_.empty(); }
  TEscherDwgGroupCache* GroupCache() const { return group_cache_.get(); }
  TEscherContainerRecord* Container() const { return container_.get(); }
  int32_t RecordId() const { return record_id_; }

  void SaveToStream(IDataStream& stream, TSaveData& save) const;
  int64_t TotalSize() const;
  // The first record comes with its CONTINUE records; the run's later records come from the loader.
  // `bytes_left` is what the stream holds from the first record on. xeExcelInvalid for a group loaded
  // twice or a run broken by another record.
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left);

 private:
  std::unique_ptr<TEscherContainerRecord> container_;
  std::unique_ptr<TEscherDwgGroupCache> group_cache_;
  int32_t record_id_;
  TBytes header_;
  std::unique_ptr<TEscherDwgCache> dwg_cache_;
  TEscherDwgCache* DwgCache();
};

class TDrawing {
 public:
  // 236 without header bytes for the sheet's objects, 2150 with 14 for header and footer pictures.
  TDrawing(TDrawingGroup* group, int32_t header_length, int32_t record_id);
  ~TDrawing();
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;

  void Clear();
  void CreateBasicDrawingInfo();
  // A new container under the parent (the patriarch for none), not yet in its parent's list.
  std::unique_ptr<TEscherSpContainerRecord> CreateSPContainer(TEscherContainerRecord* parent);
  std::unique_ptr<TEscherSpgrContainerRecord> CreateSPGrContainer(TEscherContainerRecord* parent);
  int32_t Get_ObjectCount() const;
  bool Get_HeaderImage() const { return !header_.empty(); }
  const TBytes& BlankPicture() const { return blank_picture_; }
  TEscherDwgCache* DwgCache() const { return dwg_cache_.get(); }
  TEscherContainerRecord* Container() const { return container_.get(); }
  TDrawingGroup* Group() const { return group_; }

  void SaveToStream(IDataStream& stream, TSaveData& save) const;
  int64_t TotalSize() const;
  // As for the group; the OBJ and TXO records that follow the drawing records are read too.
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left);

 private:
  std::unique_ptr<TEscherContainerRecord> container_;
  std::unique_ptr<TEscherDwgCache> dwg_cache_;
  TDrawingGroup* group_;
  TBytes header_;
  int32_t record_id_;
  TBytes blank_picture_;
  void ResetCache();
};

}  // namespace vl::xls
