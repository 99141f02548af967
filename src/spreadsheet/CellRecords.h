/*
 * Gives cell and row records a common interface for size, copying and output, so that a holder can
 * treat them alike and supply the position and format itself. Sizes build up through the class
 * levels: four bytes for row and column, two more for the XF of a cell, then the value. RK and
 * blank cells can also join a run, whose pieces have their own sizes and must match what the
 * SaveFirstMul, SaveMidMul and SaveLastMul methods write. Rows stand apart, with a fixed body and
 * a save method that needs column bounds.
 */
#pragma once
// The records of cell values and rows: BLANK, NUMBER, RK, BOOLERR and ROW, with the pieces of MULRK
// and MULBLANK runs and their XLSX values.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellValue.h"
#include "FutureStorage.h"
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class IWorkbookFonts;

// The translation of file XF numbers into cell XF positions while a file is read.
class IBiff8XFNumbers {
 public:
  virtual ~IBiff8XFNumbers() = default;
  virtual int32_t GetCellXF2007(int32_t biff8_xf) const = 0;
};

// A record that lives in a cell slot or a row; row, column and XF come from its holder.
class TBaseRowColRecord : public TBaseRecord {
 public:
  // The sheet information is ignored, so a copy to another sheet equals a plain clone unless a
  // derived class overrides this.
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  // Adds the four bytes of record id and length to the body size. Derived classes change
  // TotalSizeNoHeaders and get the right total from here.
  int32_t TotalSize() const override { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const override { return 4; }
  virtual bool Get_AllowCopyOnOnlyFormula() const { return false; }
  virtual int32_t GetPxlId() const = 0;
  virtual void ArrangeCopyRange() {}
  // Adds delta to value; `message` (with the result + 1 and max + 1) when it leaves 0 to max.
  static void IncRef(int32_t& value, int32_t delta, int32_t max, XlsErr message);
};

class TCellRecord : public TBaseRowColRecord {
 public:
  // The two extra bytes are the XF, which follows row and column in a cell body.
  int32_t TotalSizeNoHeaders() const override { return TBaseRowColRecord::TotalSizeNoHeaders() + 2; }
  // Tells apart the records that can form runs: TRKRecord gives 1 and TBlankRecord 2, and both
  // override the run methods. The default 0 goes with the empty run methods below.
  virtual int32_t CellType() const { return 0; }
  virtual TCellValue GetValue(const IWorkbookFonts* workbook) const;
  // The value as a double, its kind as numbered in TCellType, and an error code (255: none).
  virtual double GetNumericValue(TCellType& kind, uint8_t& error) const = 0;
  // Runs of neighbours written as one record; records that never join write nothing and count whole.
  virtual void SaveFirstMul(IDataStream&, TSaveData&, int32_t /*total_size*/, int32_t /*xf*/, int32_t /*col*/,
                            int32_t /*row*/) const {}
  virtual void SaveMidMul(IDataStream&, int32_t /*xf*/, TSaveData&) const {}
  virtual void SaveLastMul(IDataStream&, int32_t /*col*/, TSaveData&, int32_t /*xf*/) const {}
  // A record that stays single counts its full size, header included, in whichever position it is
  // asked for. A class that writes run pieces must override all three sizes along with the three
  // save methods.
  virtual int32_t TotalSizeFirst() const { return TotalSize(); }
  virtual int32_t TotalSizeMid() const { return TotalSize(); }
  virtual int32_t TotalSizeLast() const { return TotalSize(); }
  virtual void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const = 0;
};

// The one blank record that every blank cell shares; releasing it does nothing.
class TBlankRecord : public TCellRecord {
 public:
  static TBlankRecord* Shared();
  // The shared object is a static, so releasing it must not delete it.
  void ReleaseRecVirt() override {}
  // A clone is a separate heap object owned by the returned pointer, not the shared record.
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBlankRecord>(); }
  int32_t Get_GetId() const override { return 0x0201; }
  // A blank has nothing after its XF, so there is no value part to write.
  void SaveToStream(IDataStream&, TSaveData&, int32_t) const override {}
  int32_t CellType() const override { return 2; }
  int32_t GetPxlId() const override { return 1; }
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t total_size, int32_t xf, int32_t col,
                    int32_t row) const override;
  void SaveMidMul(IDataStream& stream, int32_t xf, TSaveData& save) const override;
  void SaveLastMul(IDataStream& stream, int32_t col, TSaveData& save, int32_t xf) const override;
  // Four header bytes, four for row and column and two for the XF. A middle blank adds just its
  // XF, and the last one an XF and the closing column: three blanks take 10 + 2 + 4 = 16 bytes.
  int32_t TotalSizeFirst() const override { return 10; }
  int32_t TotalSizeMid() const override { return 2; }
  int32_t TotalSizeLast() const override { return 4; }
  void SaveToXlsx(TOpenXmlWriter&, const IWorkbookFonts*) const override {}
};

// A number packed into four bytes. The static methods work on a bare RK word, so the same encoding
// and output can be used without creating a record; the virtual overrides pass rk_ to them.
class TRKRecord : public TCellRecord {
 public:
  explicit TRKRecord(const TBytes& body);  // the RK at offset 6
  explicit TRKRecord(double value);         // feInvalidCellValue when the value is no RK
  int32_t RK() const { return rk_; }

  static bool IsRK(double value);
  // Returns false without changing rk when the value has no RK form, as with NaN and the
  // infinities.
  static bool EncodeRK(int32_t& rk, double value);
  static double GetValue(int32_t rk);
  static void SaveToPxl(TPxlStream& stream, int32_t rk);
  // Writes the decoded number, since the packed word has meaning just in the binary format.
  static void SaveToXlsx(TOpenXmlWriter& writer, int32_t rk) { writer.WriteElement(u"v", GetValue(rk)); }
  static void SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t total_size, int32_t xf, int32_t col,
                           int32_t row, int32_t rk);
  static void SaveMidMul(IDataStream& stream, int32_t xf, TSaveData& save, int32_t rk);
  static void SaveLastMul(IDataStream& stream, int32_t col, TSaveData& save, int32_t xf, int32_t rk);

  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TRKRecord>(*this); }
  int32_t Get_GetId() const override { return 0x027E; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // PXL output expands the word to an eight-byte double, the same form that TNumberRecord writes,
  // which is why both return the PXL id 3.
  void SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const override { SaveToPxl(stream, rk_); }
  int32_t TotalSizeNoHeaders() const override { return TCellRecord::TotalSizeNoHeaders() + 4; }
  int32_t CellType() const override { return 1; }
  int32_t GetPxlId() const override { return 3; }
  TCellValue GetValue(const IWorkbookFonts*) const override { return GetValue(rk_); }
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t total_size, int32_t xf, int32_t col,
                    int32_t row) const override {
    SaveFirstMul(stream, save, total_size, xf, col, row, rk_);
  }
  void SaveMidMul(IDataStream& stream, int32_t xf, TSaveData& save) const override { SaveMidMul(stream, xf, save, rk_); }
  void SaveLastMul(IDataStream& stream, int32_t col, TSaveData& save, int32_t xf) const override {
    SaveLastMul(stream, col, save, xf, rk_);
  }
  // Each piece is four bytes larger than that of a blank, because the RK word follows the XF.
  int32_t TotalSizeFirst() const override { return 14; }
  int32_t TotalSizeMid() const override { return 6; }
  int32_t TotalSizeLast() const override { return 8; }
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const override { SaveToXlsx(writer, rk_); }

 private:
  // Bit 0 means that the stored number is to be divided by 100. Bit 1 chooses a signed integer in
  // the upper 30 bits; without it they are the top bits of a double.
  int32_t rk_ = 0;
};

// Holds a number as a full double, so it takes values that EncodeRK refuses. It keeps CellType 0
// and the empty run methods, and is therefore written as a record of its own.
class TNumberRecord : public TCellRecord {
 public:
  explicit TNumberRecord(const TBytes& body);  // the double at offset 6
  explicit TNumberRecord(double value) : value_(value) {}
  double Value() const { return value_; }

  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TNumberRecord>(*this); }
  int32_t Get_GetId() const override { return 0x0203; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSizeNoHeaders() const override { return TCellRecord::TotalSizeNoHeaders() + 8; }
  int32_t GetPxlId() const override { return 3; }
  TCellValue GetValue(const IWorkbookFonts*) const override { return value_; }
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const override { writer.WriteElement(u"v", value_); }

 private:
  double value_ = 0;
};

// The error value of a stored BOOLERR code; unknown codes read as #N/A.
TWbFormulaErrorValue ErrCodeToWbFormulaErrorValue(uint8_t code);

// Holds either a Boolean or an error code in the same byte; the flag beside it decides which, so
// read IsError before Value.
class TBoolErrRecord : public TCellRecord {
 public:
  explicit TBoolErrRecord(const TBytes& body);  // value byte 6, error flag byte 7
  // The second constructor argument is the error flag: 0 here, 1 in FromError.
  static std::unique_ptr<TBoolErrRecord> FromBoolean(bool value) { return std::make_unique<TBoolErrRecord>(value ? 1 : 0, 0); }
  static std::unique_ptr<TBoolErrRecord> FromError(uint8_t code) { return std::make_unique<TBoolErrRecord>(code, 1); }
  TBoolErrRecord(uint8_t value, uint8_t is_error) : value_(value), is_error_(is_error) {}
  uint8_t Value() const { return value_; }
  bool IsError() const { return is_error_ != 0; }

  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBoolErrRecord>(*this); }
  int32_t Get_GetId() const override { return 0x0205; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSizeNoHeaders() const override { return TCellRecord::TotalSizeNoHeaders() + 2; }
  int32_t GetPxlId() const override { return 5; }
  TCellValue GetValue(const IWorkbookFonts*) const override;
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const override;

 private:
  // 0 or 1 when built by FromBoolean, an error code when is_error_ is set. A parsed byte is kept
  // as it came, and an unknown error code is mapped when it is read.
  uint8_t value_ = 0;
  uint8_t is_error_ = 0;
};

// Height, format and outline state of one row. The flags share options_ with the outline level, so
// changes to one must preserve the others; the setters do this by masking.
class TRowRecord : public TBaseRowColRecord {
 public:
  // These masks leave the low three bits of the byte to the outline level.
  static constexpr uint8_t kCollapsed = 0x10, kHidden = 0x20, kCustomHeight = 0x40, kFormatted = 0x80;

  // From a ROW body (xeExcelInvalid when shorter than 16 bytes); with a map, the file XF becomes a cell XF.
  TRowRecord(const TBytes& body, const IBiff8XFNumbers* xf_map);
  TRowRecord(int32_t xf, bool formatted, int32_t height, bool custom_height, bool collapsed, bool hidden,
             int32_t outline_level, bool phonetic, bool thick_top, bool thick_bottom);
  // Leaves options_ at 0, so the row still counts as having automatic height; call ManualHeight to
  // mark the height as fixed.
  explicit TRowRecord(int32_t height) { Set_Height(height); }

  uint16_t Height() const { return height_; }
  // Clamps to the range from 0 to the maximum row height, so the narrowing to 16 bits follows a
  // bounded value. It does not touch the custom height bit.
  void Set_Height(int32_t height);
  uint8_t Options() const { return options_; }
  void ManualHeight() { options_ |= kCustomHeight; }
  void AutoHeight() { options_ &= static_cast<uint8_t>(~kCustomHeight); }
  bool IsAutoHeight() const { return !(options_ & kCustomHeight); }
  void Hide(bool hidden) { SetOption(kHidden, hidden); }
  bool IsHidden() const { return options_ & kHidden; }
  bool IsCollapsed() const { return options_ & kCollapsed; }
  bool IsFormatted() const { return options_ & kFormatted; }
  // An XF may be present in xf_ while the formatted bit is clear; it is reported as 0 then.
  int32_t Get_XF() const { return IsFormatted() ? xf_ : 0; }
  // Sets the formatted bit together with the index, since Get_XF would otherwise hide the new
  // value. The range is not checked here.
  void Set_XF(int32_t xf) {
    options_ |= kFormatted;
    xf_ = xf;
  }
  // Adds bit 8, which the file's option word carries and the stored byte cannot. Options of 0xC0
  // are written as 0x1C0.
  int32_t GetOptions() const { return options_ + 256; }
  // Keeps the low byte and so accepts a word from GetOptions: 0x1C0 is stored as 0xC0 and read
  // back as 0x1C0.
  void SetOptions(int32_t options) { options_ = static_cast<uint8_t>(options); }
  // The level is reduced to three bits, so 9 is stored as 1.
  void SetRowOutlineLevel(int32_t level) { options_ = static_cast<uint8_t>((options_ & ~7) | (level & 7)); }
  int32_t GetRowOutlineLevel() const { return options_ & 7; }
  bool ThickTop() const { return thick_top_; }
  void Set_ThickTop(bool value) { thick_top_ = value; }
  bool ThickBottom() const { return thick_bottom_; }
  void Set_ThickBottom(bool value) { thick_bottom_ = value; }
  bool Phonetic() const { return phonetic_; }
  void Set_Phonetic(bool value) { phonetic_ = value; }
  bool MarkForAutofit() const { return mark_for_autofit_; }
  void Set_MarkForAutofit(bool value) { mark_for_autofit_ = value; }
  bool HasMergedCell() const { return has_merged_cell_; }
  void Set_HasMergedCell(bool value) { has_merged_cell_ = value; }
  void Collapse(int32_t level, int32_t mode, bool flag);
  // True when the row differs from a default row in its options, visibility or height. The XF
  // itself, the thick borders and the phonetic flag are not compared.
  bool IsModified(int32_t default_height, bool default_hidden) const;
  // Stores a copy of the record; null is ignored.
  void AddFutureStorage(const TFutureStorageRecord* record);
  const std::vector<TFutureStorageRecord>& FutureStorage() const { return future_storage_; }

  // Autofit settings travel with a clone of the row but are not written by its save methods.
  double AutofitAdjustment = 0;
  int32_t AutofitAdjustmentFixed = 0, AutofitMinHeight = 0, AutofitMaxHeight = 0, KeepTogether = 0;

  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TRowRecord>(*this); }
  int32_t Get_GetId() const override { return 0x0208; }
  // The ROW body has a fixed size and does not build on the base size, though the row number is
  // part of it.
  int32_t TotalSizeNoHeaders() const override { return 16; }
  int32_t GetPxlId() const override { return 8; }
  // Rows are written with their row number and columns; this form raises the internal error.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // col_limit is one past the last column, so equal bounds mean a row without cells.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row, int32_t first_col, int32_t col_limit) const;
  // Its range_right is inclusive, unlike col_limit: a range of 3 to 5 cuts columns 0 to 9 to first
  // 3 and limit 6.
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, int32_t range_left, int32_t range_right, int32_t row,
                         int32_t first_col, int32_t col_limit) const;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;

 private:
  void SetOption(uint8_t bit, bool value) { options_ = static_cast<uint8_t>(value ? options_ | bit : options_ & ~bit); }

  uint8_t options_ = 0;
  // Position of the cell XF, or the file's XF number when the row was read without a map.
  int32_t xf_ = 0;
  bool thick_top_ = false, thick_bottom_ = false, phonetic_ = false, mark_for_autofit_ = false,
       has_merged_cell_ = false;
  uint16_t height_ = 0;
  // Kept from the file and written back unchanged; rows built in memory have 0.
  uint16_t reserved_ = 0;
  std::vector<TFutureStorageRecord> future_storage_;
};

}  // namespace vl::xls
