#pragma once
// BIFF8 records: the abstract record, the record held as its raw body with a chain of CONTINUE
// records, the record header and the context of one save.
#include <cstdint>
#include <memory>
#include <vector>

#include "DataStream.h"
#include "KV_Strings.h"
#include "PxlStream.h"

namespace vl::xls {

struct TSheetInfo;  // the sheet-copy context of the cell layer
class TBorderList;
class IWorkbookColors;
class IXlsFormatGlobals;

// What a save reads of the workbook globals.
class ISaveGlobals {
 public:
  virtual ~ISaveGlobals() = default;
  virtual int32_t StyleXFCount() const = 0;
  // The format lists, which XF records read while they are written; none when the globals keep none.
  virtual const IXlsFormatGlobals* Get_FormatGlobals() const { return nullptr; }
};

// The context of one save, handed to every record.
struct TSaveData {
  uint8_t ErrorActions = 0;  // bit 0: too many manual page breaks raise
  const IWorkbookColors* Xls = nullptr;  // the workbook being saved
  const void* SavingSheet = nullptr;
  TBorderList* BorderList = nullptr;
  const ISaveGlobals* Globals = nullptr;
  bool Repeatable = false;  // the content hashed to identify a workbook
  uint8_t ExcludedRecords = 0;  // bit 0 WRITEACCESS, 1 selections, 2 WINDOW1, 3 BOF
  int32_t XlsBiffVersion = 0;
  double ListBoxHeight = 0;  // of the list box whose OBJ record is being written; 0 for none
  std::vector<int32_t> StyleXFMap;
  std::vector<int32_t> CellXFOffset;

  TSaveData() = default;
  TSaveData(const IWorkbookColors* xls, TBorderList* borders, const ISaveGlobals* globals, uint8_t error_actions,
            int32_t biff_version);
  TSaveData(const IWorkbookColors* xls, TBorderList* borders, const ISaveGlobals* globals, bool repeatable, uint8_t excluded,
            uint8_t error_actions, int32_t biff_version);
  // The file XF index of a cell XF: 0 for none, 15 for XF 0, else after the style XFs and the
  // default XFs written for missing styles.
  int32_t GetBiff8FromCellXF(int32_t cell_xf) const;
  bool Get_ThrowExceptionOnTooManyPageBreaks() const { return (ErrorActions & 1) != 0; }
};

class TBaseRecord {
 public:
  virtual ~TBaseRecord() = default;
  // The copy for a sheet copy; none for none.
  static std::unique_ptr<TBaseRecord> Clone(const TBaseRecord* record, const TSheetInfo* info);

  // Frees a record that a cell slot held; records shared by many slots stay.
  static void ReleaseRec(TBaseRecord*& record);
  virtual void ReleaseRecVirt() { delete this; }

  virtual std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const = 0;
  // A copy of the same class that shares what the record holds.
  virtual std::unique_ptr<TBaseRecord> MemberwiseClone() const = 0;
  virtual int32_t Get_GetId() const = 0;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const = 0;
  virtual void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const;
  // The bytes SaveToStream writes, with and without the 4-byte headers.
  virtual int32_t TotalSize() const = 0;
  virtual int32_t TotalSizeNoHeaders() const = 0;
  virtual int32_t CompareTo(const TBaseRecord& other) const;
};

class TContinueRecord;

// A record kept as its raw BIFF8 body, read and changed through typed accessors.
class TxBaseRecord : public TBaseRecord {
 public:
  // The record takes the body and the chain over.
  TxBaseRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override;
  int32_t Get_GetId() const override { return Id; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;

  int32_t Get_DataSize() const { return static_cast<int32_t>(Data().size()); }
  const TBytes& Data() const { return *data_; }
  TBytes& Data() { return *data_; }
  TContinueRecord* Continue() const { return continue_.get(); }

  // A field must lie inside the body, else ERangeError.
  uint16_t GetWord(size_t offset) const;
  int16_t GetInt16(size_t offset) const;
  void SetWord(size_t offset, int64_t value);
  int64_t GetCardinal(size_t offset) const;
  void SetCardinal(size_t offset, int64_t value);
  TBytes GetArray(size_t offset, size_t count) const;
  // A header with Id and the length of the bytes, then the bytes; a body that does not fit the 16-bit
  // length raises the internal error.
  void SaveDataToStream(IDataStream& stream, const TBytes& bytes) const;

  // ReadMem's hook: the continuation appended after `last`.
  static TxBaseRecord* AppendContinuation(TxBaseRecord& last, int32_t id, TBytes data);

  int32_t Id;

 protected:
  friend class TContinueRecord;
  std::shared_ptr<TBytes> data_;
  std::shared_ptr<TContinueRecord> continue_;
};

class TContinueRecord : public TxBaseRecord {
 public:
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override;
  // A record that already has a continuation raises the internal error.
  static void AddContinue(TxBaseRecord& record, std::shared_ptr<TContinueRecord> continuation);
};

// The 4-byte header as read from a file.
struct TRecordHeader {
  uint16_t Id = 0;
  uint16_t Size = 0;
  // xeExcelInvalid above 8233.
  uint16_t Get_Size() const;
  void Set_Size(uint16_t value) { Size = value; }
  [[noreturn]] static void RaiseExcelInvalid();
};

// A read body at least `size` bytes long: a shorter one is extended with zeros.
TBytes ExtendedBody(TBytes data, size_t size);

// The ids that continue the record before them.
bool IsContinueId(int32_t id);

}  // namespace vl::xls
