#pragma once
// The cell slot: column, cell format and either an RK number or the cell's record; and the records
// that only come from read files (LABEL, RSTRING, MULBLANK, MULRK).
#include <cstdint>

#include "CellRecords.h"

namespace vl::xls {

class TSSTEntry;  // an entry of the shared string table
class TFormulaRecord;

class TCell {
 public:
  TCell() = default;  // empty
  static TCell Create() { return {}; }
  // Takes the record: an RK record is stored inline and freed at once.
  static TCell Create(int32_t col, int32_t xf, TBaseRecord* record);
  static TCell Create(int32_t col, int32_t xf, int32_t rk);
  static TCell CreateBlank(int32_t col, int32_t xf) { return Create(col, xf, TBlankRecord::Shared()); }

  TCell ChangeXF(int32_t xf) const;
  TCell ChangeCol(int32_t col) const;
  TCell IncCol(int32_t delta) const;  // EIntOverflow when the column leaves 32 bits
  // A copy that owns copies of the records it owns.
  TCell Clone(const TSheetInfo* info) const { return Clone(info, Get_Col(), Get_XF()); }
  TCell Clone(const TSheetInfo* info, int32_t col) const { return Clone(info, col, Get_XF()); }
  TCell Clone(const TSheetInfo* info, int32_t col, int32_t xf) const;
  void FreeRec();

  int32_t Get_Col() const { return static_cast<int32_t>((first_ >> 16) & 0x3FFF); }
  int32_t Get_XF() const { return static_cast<int32_t>(first_ & 0xFFFF); }
  bool IsRK() const { return first_ & kInlineBit; }
  int32_t RK() const { return static_cast<int32_t>(static_cast<uint32_t>(second_)); }
  TBaseRecord* Get_AsCell() const { return IsRK() ? nullptr : reinterpret_cast<TBaseRecord*>(second_); }
  TBaseRecord* Get_AsNote() const { return Get_AsCell(); }
  bool Get_IsCell() const { return IsRK() || dynamic_cast<TCellRecord*>(Get_AsCell()); }
  bool Get_IsBlank() const { return !IsRK() && Get_AsCell() == TBlankRecord::Shared(); }
  bool Get_AllowCopyOnOnlyFormula() const;
  TFormulaRecord* Get_AsFormula() const;
  // The shared-string entry of a string cell, else none.
  TSSTEntry* Get_AsLabel() const;
  bool Get_IsEmpty() const { return first_ == 0 && second_ == 0; }
  bool Get_NullValue() const { return !IsRK() && second_ == 0; }
  bool Get_HasValue() const { return !Get_NullValue(); }

  TCellValue GetValue(const IWorkbookFonts* workbook) const;
  double GetNumericValue(TCellType& kind, uint8_t& error) const;

  // xf_mode 1 writes the file XF, -1 writes 0, 0 writes no XF. xeTooManyRows / xeTooManyColumns
  // before anything is written when the cell lies outside BIFF8.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t xf_mode, int32_t row) const;
  int32_t TotalSize() const { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const;
  // The next slot continues a MULRK or MULBLANK run.
  bool CanJoinNext(const TCell& next, int32_t last_col) const;
  void SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t run_size, int32_t row) const;
  void SaveMidMul(IDataStream& stream, TSaveData& save) const;
  void SaveLastMul(IDataStream& stream, TSaveData& save) const;
  int32_t TotalSizeFirst() const;
  int32_t TotalSizeMid() const;
  int32_t TotalSizeLast() const;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const;
  bool PxlRecordIsValid(int32_t row) const { return row <= 16383 && Get_Col() < 256; }
  void SaveToPxl(TPxlStream& stream, int32_t row, int32_t xf_mode, bool with_col) const;
  void ArrangeCopyRange() const;

 private:
  static constexpr uint32_t kInlineBit = 0x80000000u;
  TCell(uint32_t first, uintptr_t second) : first_(first), second_(second) {}
  static uint32_t Pack(int32_t col, int32_t xf) {
    return (static_cast<uint32_t>(col) & 0x3FFF) << 16 | (static_cast<uint32_t>(xf) & 0xFFFF);
  }
  const TCellRecord* Record() const { return dynamic_cast<const TCellRecord*>(Get_AsCell()); }

  uint32_t first_ = 0;    // XF, column, inline flag
  uintptr_t second_ = 0;  // the RK, or the record
};

// A string cell of an older file, kept as its bytes (row, column and XF included).
class TLabelRecord : public TCellRecord {
 public:
  TLabelRecord(int32_t id, TBytes data) : id_(id), data_(std::move(data)) {}
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TLabelRecord>(*this); }
  int32_t Get_GetId() const override { return id_; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSizeNoHeaders() const override { return static_cast<int32_t>(data_.size()); }
  int32_t GetPxlId() const override { return 4; }
  TCellValue GetValue(const IWorkbookFonts* workbook) const override;
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const override;

 protected:
  // The string at offset 6 and where it ends.
  UnicodeString ReadText(int32_t& end) const;
  const TBytes& Data() const { return data_; }

 private:
  int32_t id_;
  TBytes data_;
};

// A string with font runs after it.
class TRStringRecord : public TLabelRecord {
 public:
  explicit TRStringRecord(TBytes data) : TLabelRecord(0x00D6, std::move(data)) {}
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TRStringRecord>(*this); }
  TCellValue GetValue(const IWorkbookFonts* workbook) const override;
};

// A MULBLANK or MULRK record of a read file, taken apart into one slot per value.
class TMultipleValueRecord : public TxBaseRecord {
 public:
  // xeExcelInvalid for a body too short for its first value.
  TMultipleValueRecord(int32_t id, TBytes data, const IBiff8XFNumbers* xf_map);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override {
    return std::make_unique<TMultipleValueRecord>(*this);
  }
  bool Eof() const;
  TCell ExtractOneRecord();
  int32_t Row() const { return GetWord(0); }

 private:
  int32_t ItemSize() const { return Id == 0x00BD ? 6 : 2; }
  int32_t MapXF(int32_t biff8) const { return xf_map_ ? xf_map_->GetCellXF2007(biff8) : biff8; }

  int32_t position_ = 0;
  const IBiff8XFNumbers* xf_map_;
};

}  // namespace vl::xls
