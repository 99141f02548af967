#pragma once
// The workbook's picture store: one entry (BSE record) per distinct picture, identified by its MD5
// digest, with a reference count per entry, kept sorted in the blip store container, and read back
// as a picture file.
#include <cstdint>
#include <memory>

#include "KV_Classes.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherBSERecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF007;
  static constexpr size_t BSEHeaderLength = 36;
  static constexpr size_t BlipOffset = 36;  // of the embedded blip record

  using TEscherDataRecord::TEscherDataRecord;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  // The store order: data size, then identifier, then (for an all-zero identifier) the data.
  int32_t CompareRec(const TEscherRecord& other) const override;
  int32_t CompareFullData(const TEscherBSERecord& other) const;

  // xeInternalError when the data size is not 36 + 8 + the body's length.
  void CopyFromData(const TBytes& header, const TBytes& blip_header, const TBytes& body);
  void AddRef();
  // At 0 references the entry leaves its store and is destroyed. A count that is already 0 stays 0.
  void Release();
  uint32_t Get_References() const;
  // A reference read from a file holds none of its own; where the file counts fewer references than
  // are read, the count is raised, so that no entry leaves the store while a shape still shows it.
  void AddLoadedReference();
  TXlsImgType ImageType() const { return ImageType(Data); }
  static TXlsImgType ImageType(const TBytes& data);
  // The picture as a file; with no stream only the kind.
  void SaveGraphicToStream(TStream* stream, TXlsImgType& kind) const;
  static void SaveGraphicToStream(const TBytes& data, TStream* stream, TXlsImgType& kind);
  static void SaveGraphicToStream(const TBytes& data, size_t blip_offset, TStream* stream, TXlsImgType& kind);

  int32_t Position = 0;  // 1-based place in the store, as last numbered

 private:
  uint32_t loaded_references_ = 0;
  TEscherBSERecord(const TEscherBSERecord& other) = default;
};

class TEscherBStoreRecord : public TEscherContainerRecord {
 public:
  static constexpr int32_t Type = 0xF001;
  // xeEscherDupBStore when the drawing group already has a store.
  TEscherBStoreRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                      TEscherDwgGroupCache* group_cache);
  ~TEscherBStoreRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

  void FixBSEPositions();
  int32_t Get_Count() const { return FRecords.Get_Count(); }
  // Stores the entry once: an equal entry already stored takes its place. The entry used gains a reference.
  TEscherBSERecord* AddEntry(std::unique_ptr<TEscherBSERecord> entry);
  // Takes the entry out and frees it.
  void RemoveEntry(TEscherBSERecord* entry);

 private:
  TEscherBStoreRecord(const TEscherBStoreRecord& other) : TEscherContainerRecord(other) {}
  void Init();
};

struct EscherGraphToBSE {
  // A loaded entry whose parent is the cache's store, owned by the caller until it is stored.
  static std::unique_ptr<TEscherBSERecord> Convert(const TBytes& data, TXlsImgType kind,
                                                   TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache);
  static TBytes GetBSEHeader(const TBytes& data, size_t length, size_t offset);
  static void LoadDataBitmap(const TBytes& data, TXlsImgType kind, TStream& stream);
  static void LoadDataBmp(const TBytes& data, TXlsImgType kind, TStream& stream);
};

}  // namespace vl::xls
