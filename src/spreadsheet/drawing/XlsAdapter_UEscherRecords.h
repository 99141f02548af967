#pragma once
// Office Drawing (Escher) record trees: the 8-byte record header, the abstract record, the owning
// child list, containers and raw-data records, loaded from BIFF8 records and their CONTINUE records,
// sized, planned into BIFF8 records of at most 8224 bytes, written back, copied and ordered.
#include <cstdint>
#include <memory>
#include <vector>

#include "BitOps.h"
#include "CopiedGen.h"
#include "DataStream.h"
#include "KV_Strings.h"
#include "SheetInfo.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TBreakList;
class TEscherContainerRecord;
class TEscherDwgCache;
class TEscherDwgGroupCache;
class TBaseClientData;

inline constexpr int32_t MsoDrawingGroupRecordId = 0xEB;
inline constexpr int32_t MsoDrawingRecordId = 0xEC;
inline constexpr int32_t ContinueRecordId = 0x3C;
inline constexpr int32_t HeaderPictureRecordId = 0x866;
// The data bytes of one BIFF8 record of a drawing.
inline constexpr int32_t MaxDrawingRecordData = 8224;
// How deep containers may nest in a loaded tree.
inline constexpr int32_t MaxEscherDepth = 64;

struct TEscherRecordHeader {
  int32_t Pre = 0;
  int32_t RecordType = 0;
  uint32_t Size = 0;

  static constexpr int32_t Length = 8;
  // ERangeError for a Pre or type of 0x10000 or more, or a size of 2^32 or more, or below 0.
  static TEscherRecordHeader Create(int64_t pre, int64_t record_type, int64_t size);
  static TEscherRecordHeader FromBytes(const uint8_t* bytes);
  void ToBytes(uint8_t* bytes) const;
};

// The picture kinds of the workbook model.
enum class TXlsImgType : int32_t { Emf = 0, Wmf = 1, Jpeg = 2, Png = 3, Bmp = 4, Pict = 5, Tiff = 6, Gif = 7, Unrecognised = 8 };

struct XlsEscherConsts {
  static uint8_t XlsImgConv(TXlsImgType kind);          // blip type
  static int32_t XlsBlipHeaderConv(TXlsImgType kind);   // blip record type
  static int32_t XlsBlipSignConv(TXlsImgType kind);     // blip signature
};

enum class TClientType : int32_t { None = 0, Txo = 1, Obj = 2 };

class TEscherRecord {
 public:
  TEscherRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                TEscherDwgGroupCache* group_cache);
  virtual ~TEscherRecord() = default;
  TEscherRecord& operator=(const TEscherRecord&) = delete;

  virtual std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                  TEscherDwgGroupCache* group_cache,
                                                  TEscherDwgCache* dwg_cache) const;
  virtual std::unique_ptr<TEscherRecord> MemberwiseClone() const = 0;
  virtual TEscherContainerRecord* Get_Parent() const { return parent_; }
  virtual void Set_Parent(TEscherContainerRecord* parent) { parent_ = parent; }
  virtual void AfterCreate() {}
  virtual bool HasExternRefs() const { return false; }
  // Loads from the BIFF8 record at the position, moving both on through its CONTINUE records.
  virtual void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
                    bool header_picture) = 0;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const;
  virtual int64_t TotalSizeNoSplit() const { return TEscherRecordHeader::Length; }
  virtual bool Loaded() const;
  virtual bool WaitingClientData(TClientType& kind) const;
  // A record that takes the client data moves it out of `data`.
  virtual void AssignClientData(std::unique_ptr<TBaseClientData>& data, bool flag);
  // Plans the BIFF8 records of this record; `breaks` may be none to count sizes only.
  virtual void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id,
                            TBreakList* breaks, int32_t& pending_id, int64_t& real_size) const;
  virtual int32_t CompareRec(const TEscherRecord& other) const;

  static int32_t Instance(int32_t pre) { return (pre >> 4) & 0xFFF; }
  static bool IsContainer(int32_t pre) { return (pre & 0xF) == 0xF; }
  int32_t Instance() const { return Instance(Pre); }
  // None for none.
  static std::unique_ptr<TEscherRecord> Clone(const TEscherRecord* record, int32_t row_offset, int32_t col_offset,
                                              TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                              TEscherDwgCache* dwg_cache);
  TEscherRecord* CopiedTo(const TCopiedGen& generation) const;
  TEscherRecord* FindRoot() const;
  TEscherContainerRecord* Patriarch() const;
  // The whole top-level object holding this record, copied with new ids and moved into the patriarch;
  // the result is this record's copy. xeEscherLoad without a patriarch or a top-level object.
  TEscherRecord* CopyDwg(int32_t row_offset, int32_t col_offset, TSheetInfo& info) const;
  int32_t CompareTo(const TEscherRecord& other) const { return CompareRec(other); }

  // The split steps shared by every record kind.
  static void IncNextPos(int32_t& next_pos, int64_t size, int64_t& real_size, int32_t extra_len, int32_t continue_id,
                         TBreakList* breaks);
  static void CheckSplit(IDataStream& stream, TBreakList& breaks);
  static void WriteNewRecord(IDataStream& stream, TBreakList& breaks);
  // Writes bytes in pieces across the planned record breaks.
  static void WriteSplit(IDataStream& stream, TBreakList& breaks, const uint8_t* bytes, int64_t count);

  TEscherDwgCache* Get_DwgCache() const { return dwg_cache_; }
  TEscherDwgGroupCache* Get_DwgGroupCache() const { return group_cache_; }
  // Nesting depth: 0 for a root.
  int32_t Depth() const;

  int32_t Pre;
  int32_t RecordType;
  uint32_t DataSize;
  uint32_t LoadedSize = 0;

 protected:
  TEscherRecord(const TEscherRecord& other);
  TEscherRecordHeader Header() const;
  // Reads what the stream holds of the data still missing into `into` (sized to the data) at the
  // loaded size; xeEscherLoad when nothing is left or nothing is missing.
  void LoadBytes(uint8_t* into, TxBaseRecord*& record, int32_t& position, IRecordSource* source);

  TEscherDwgCache* dwg_cache_;
  TEscherDwgGroupCache* group_cache_;

 private:
  mutable TEscherRecord* copy_target_ = nullptr;
  mutable TCopiedGen copy_generation_;
  TEscherContainerRecord* parent_;
};

// Owns its records.
class TEscherRecordList {
 public:
  TEscherRecordList() = default;
  TEscherRecordList(const TEscherRecordList&) = delete;
  TEscherRecordList& operator=(const TEscherRecordList&) = delete;

  int32_t Get_Count() const { return static_cast<int32_t>(items_.size()); }
  // A negative index is 0; std::out_of_range at or past the end.
  TEscherRecord* Get_Item(int32_t index) const;
  void Add(std::unique_ptr<TEscherRecord> record);
  void Insert(int32_t index, std::unique_ptr<TEscherRecord> record);
  void Delete(int32_t index);
  // Frees the records first to last.
  void Clear();
  void Remove(const TEscherRecord* record);
  // Takes a record out without freeing it.
  std::unique_ptr<TEscherRecord> Extract(int32_t index);
  void Swap(int32_t i, int32_t j);
  void Sort();
  int32_t IndexOf(const TEscherRecord* record) const;
  // Sorts first when needed; the position of an equal record, else the insertion position.
  bool Find(const TEscherRecord& record, int32_t& index);
  void CopyFrom(int32_t row_offset, int32_t col_offset, TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                TEscherDwgCache* dwg_cache, const TEscherRecordList* source);
  int64_t TotalSizeNoSplit() const;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const;
  bool Get_Sorted() const { return sorted_; }

 private:
  std::vector<std::unique_ptr<TEscherRecord>> items_;
  bool sorted_ = false;
};

class TEscherContainerRecord : public TEscherRecord {
 public:
  TEscherContainerRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                         TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  bool HasExternRefs() const override;
  void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
            bool header_picture) override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  int64_t TotalSizeNoSplit() const override;
  bool WaitingClientData(TClientType& kind) const override;
  void AssignClientData(std::unique_ptr<TBaseClientData>& data, bool flag) override;
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;

  template <class T>
  T* FindRec() const {
    for (int32_t i = 0; i < FRecords.Get_Count(); ++i)
      if (T* found = dynamic_cast<T*>(FRecords.Get_Item(i))) return found;
    return nullptr;
  }
  TEscherRecord* Get_LastRecord() const;
  // The container named by an object index (0-based) and an object path: a leading "\n\" names object n (1-based)
  // and replaces the index, "@name" and "|id" name a shape, and the rest is a list of child positions.
  // None for a top-level object that is no container; xeObjectPathNotFound for a path that resolves to nothing.
  static TEscherContainerRecord* Navigate(TEscherDwgCache* dwg_cache, int32_t index, const UnicodeString& path);

  TEscherRecordList FRecords;

 protected:
  TEscherContainerRecord(const TEscherContainerRecord& other) : TEscherRecord(other) {}
};

class TEscherDataRecord : public TEscherRecord {
 public:
  // The data is zero-filled to the header's size.
  TEscherDataRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                    TEscherDwgGroupCache* group_cache);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  void Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
            bool header_picture) override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  int64_t TotalSizeNoSplit() const override { return TEscherRecordHeader::Length + int64_t{DataSize}; }
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;
  int32_t CompareRec(const TEscherRecord& other) const override;

  void ClearData() { std::fill(Data.begin(), Data.end(), 0); }
  // Sets the data and marks the record loaded with its size.
  void SetData(TBytes data);

  TBytes Data;

 protected:
  TEscherDataRecord(const TEscherDataRecord& other) = default;
};

// The bytes of the BIFF8 record and its CONTINUE records from the position on.
int64_t EscherBytesLeft(const TxBaseRecord* record, int32_t position);

// The record of the class that the header names; its bytes are not loaded yet.
std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                  TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                  bool header_picture);

// Reads the header of a root record at the position and makes its record. `bytes_left` is what the
// stream still holds; a record claiming more raises xeEscherLoad before anything is allocated.
std::unique_ptr<TEscherRecord> CreateEscherRoot(TxBaseRecord*& record, int32_t& position, IRecordSource* source,
                                                int64_t bytes_left, TEscherDwgCache* dwg_cache,
                                                TEscherDwgGroupCache* group_cache, bool header_picture);

}  // namespace vl::xls
