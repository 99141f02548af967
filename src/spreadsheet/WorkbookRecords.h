/*
 * Gives typed access to record bodies that stay in their stored byte form: getters decode on each
 * call and setters patch the bytes, so unknown bits survive a load and save. The workbook globals
 * hold many of these records as optional pointers and supply a default when one is absent, so a
 * new record's initial body decides what changes when it is created. Records without an object are
 * static writers, some paired with a size function that must agree with the bytes written, because
 * sizes are totalled separately from saving.
 */
#pragma once
// Records of the workbook globals and the BOF and EOF of every substream: file identification, the
// workbook window, calculation settings, workbook options and code names.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellRecords.h"
#include "WbConsts.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// Opens a substream and states its type in the word at offset 2. Construction fails for other
// versions, so an existing object has passed the version check. The factories below all go through
// one template.
class TBOFRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0809;
  static constexpr int32_t kGlobals = 0x0005, kWorksheet = 0x0010, kChart = 0x0020, kMacro = 0x0040;
  // xeOldExcelVersion for a version other than BIFF8.
  TBOFRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  // Overridden in each concrete record so that a copy made through a base pointer keeps its real
  // type and its own save behaviour.
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBOFRecord>(*this); }

  // The globals BOF of the generation last edited (4 for Excel 2007, 5, 6 and later); build -1 for none.
  static std::unique_ptr<TBOFRecord> CreateEmptyWorkbook(int32_t last_edited, int32_t build);
  // Dialog sheets share the worksheet type; a sheet type without a case of its own gets the
  // globals type.
  static std::unique_ptr<TBOFRecord> CreateEmptyWorksheet(TSheetType type);
  static std::unique_ptr<TBOFRecord> CreateFromBiff5(const TBytes& older);
  static std::unique_ptr<TBOFRecord> CreateSheetFromBiff2_4();

  // Derived from byte 13 of the body in memory, so it must be asked of the loaded or created
  // record. SaveToStream writes fixed bytes there.
  TExcelFileFormat BiffFileFormat() const;
  int32_t Get_BOFType() const { return GetWord(2); }
  // Always unencrypted, with the identification of the BIFF version saved.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // Throws for types other than globals and worksheet.
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;

 private:
  static std::unique_ptr<TBOFRecord> FromTemplate(int32_t type);
};

// Closes a substream. It has no body, and the PXL form is the single byte 10.
class TEOFRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x000A;
  TEOFRecord() : TxBaseRecord(kId, {}) {}
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TEOFRecord>(*this); }
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
};

// Position, size, options and tab state of one workbook window, 18 bytes in a new record. With the
// 4-byte header that makes the 22 bytes the globals count for a default window, so the two must
// change together.
class TWindow1Record : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x003D;
  TWindow1Record();
  using TxBaseRecord::TxBaseRecord;
  // The copy owns its own XML elements.
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TWindow1Record>(*this); }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;

  // Read as signed because a window can start left of or above the screen origin: -10 is stored as
  // 0xFFF6 and reads back as -10. Width and height are unsigned.
  int32_t Get_xWin() const { return GetInt16(0); }
  void Set_xWin(int32_t value) { SetWord(0, value & 0xFFFF); }
  int32_t Get_yWin() const { return GetInt16(2); }
  void Set_yWin(int32_t value) { SetWord(2, value & 0xFFFF); }
  // A stored 0 reads as 1.
  int32_t Get_dxWin() const { return std::max<int32_t>(1, GetWord(4)); }
  void Set_dxWin(int32_t value) { SetWord(4, value & 0xFFFF); }
  int32_t Get_dyWin() const { return std::max<int32_t>(1, GetWord(6)); }
  void Set_dyWin(int32_t value) { SetWord(6, value & 0xFFFF); }
  // Returns the whole word, high byte included, although that byte is saved as 0. The globals mask
  // the value before handing it out.
  int32_t Get_Options() const { return GetWord(8); }
  void Set_Options(int32_t value) { SetWord(8, value & 0xFFFF); }
  int32_t Get_ActiveSheet() const { return GetWord(10); }
  // Also makes the first tab visible and one sheet selected.
  void Set_ActiveSheet(int32_t index);
  int32_t Get_FirstSheetVisible() const { return GetWord(12); }
  void Set_FirstSheetVisible(int32_t value) { SetWord(12, value & 0xFFFF); }
  int32_t Get_TabRatio() const { return GetWord(16); }
  void Set_TabRatio(int32_t value) { SetWord(16, value & 0xFFFF); }

  // These elements are kept beside the body; the two save methods of this class write only the
  // body.
  void AddFutureStorage(const TFutureStorageRecord& element) { FutureStorage.push_back(element); }
  std::vector<TFutureStorageRecord> FutureStorage;

 private:
  // The body as saved: zero width and height become 1, the high option byte 0.
  TBytes SavedBody() const;
};

// Workbook options packed in one word. The zeroed body of a new record means that external values
// are saved and update links is 0, the same answers the globals give without a record, so creating
// it changes neither.
class TBookBoolRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x00DA;
  // Mask for GetFlag and SetFlag; it lies in the second byte of the word, away from the
  // update-links bits.
  static constexpr int32_t kHideBorderUnselLists = 0x0100;
  TBookBoolRecord() : TxBaseRecord(kId, TBytes(2, 0)) {}
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBookBoolRecord>(*this); }

  // The stored bit means "do not save", so both accessors invert it.
  bool Get_SaveExternalLinkValues() const { return !GetFlag(0x0001); }
  void Set_SaveExternalLinkValues(bool value) { SetFlag(0x0001, !value); }
  // Bits 5 and 6 hold the value: a word of 0x0040 gives 2. A loaded word can yield 3, which the
  // setter refuses.
  int32_t Get_UpdateLinks() const { return (GetWord(0) >> 5) & 3; }
  // Values other than 0, 1 and 2 change nothing.
  void Set_UpdateLinks(int32_t value);
  bool GetFlag(int32_t mask) const { return (GetWord(0) & mask) != 0; }
  // Rewrites the whole word from its current value, so the bits outside the mask are kept.
  void SetFlag(int32_t mask, bool value) { SetWord(0, value ? GetWord(0) | mask : GetWord(0) & ~mask); }
};

// Further workbook options in a future record: a word of flags at offset 16 and single bytes at 20
// and 21. A new record is 22 bytes long, stores that length at offset 12 and has ink annotations
// shown.
class TBookExtRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0863;
  TBookExtRecord();
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBookExtRecord>(*this); }

  bool Get_HidePivotList() const { return GetWord(16) & 0x02; }
  void Set_HidePivotList(bool value) { SetWordBit(0x02, value); }
  bool Get_FilterPrivacy() const { return GetWord(16) & 0x04; }
  void Set_FilterPrivacy(bool value) { SetWordBit(0x04, value); }
  // Bytes past a short body read false and are not set.
  bool Get_BuggedUserAboutSolution() const { return ByteBit(20, 0x01); }
  void Set_BuggedUserAboutSolution(bool value) { SetByteBit(20, 0x01, value); }
  bool Get_ShowInkAnnotation() const { return ByteBit(20, 0x02); }
  void Set_ShowInkAnnotation(bool value) { SetByteBit(20, 0x02, value); }
  bool Get_PublishedBookItems() const { return ByteBit(21, 0x02); }
  void Set_PublishedBookItems(bool value) { SetByteBit(21, 0x02, value); }
  bool Get_ShowPivotChartFilter() const { return ByteBit(21, 0x04); }
  void Set_ShowPivotChartFilter(bool value) { SetByteBit(21, 0x04, value); }

 private:
  // Changes one bit of the word at 16 and leaves its neighbours alone. It has no length check of
  // its own, unlike the byte form below.
  void SetWordBit(int32_t bit, bool value) { SetWord(16, value ? GetWord(16) | bit : GetWord(16) & ~bit); }
  bool ByteBit(size_t offset, uint8_t bit) const { return offset < Data().size() && (Data()[offset] & bit); }
  void SetByteBit(size_t offset, uint8_t bit, bool value);
};

// Holds the build id of the calculation engine as 32 bits at offset 4, after the repeated record
// id and a zero word.
class TRecalcIdRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x01C1;
  explicit TRecalcIdRecord(uint32_t build_id);
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TRecalcIdRecord>(*this); }

  // 0 for a body shorter than 8 bytes.
  int64_t Get_RecalcId() const { return Get_DataSize() >= 8 ? GetCardinal(4) : 0; }
  // Keeps the low 32 bits of the value; larger ones lose their upper part.
  void Set_RecalcId(int64_t value);
  // feInternalError for a version without a build id (0, 1 or above 7).
  static uint32_t GetBuildId(int32_t recalc_version);
  // A new RECALCID with the build id of the version.
  static void SaveNewRecord(IDataStream& stream, TSaveData& save, int32_t recalc_version);
};

// Multithreaded calculation settings, three 32-bit fields after the 12-byte header. Get and Set
// combine them into one number, so 0, -1 and counts from 1 to 1024 survive a round trip.
class TMTRSettingsRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x089A;
  TMTRSettingsRecord();
  // A thread count of 0 is read as 1.
  TMTRSettingsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TMTRSettingsRecord>(*this); }

  // 0 switched off, -1 automatic, else the count.
  int32_t Get_NumberOfThreads() const;
  // Counts above 1024 store 1024.
  void Set_NumberOfThreads(int32_t count);
};

// The future records that hold one 32-bit flag after their 12-byte header.
class TFutureFlagRecord : public TxBaseRecord {
 public:
  using TxBaseRecord::TxBaseRecord;

 protected:
  // Allocates 16 bytes, the header and the flag. The derived default constructors pass their
  // starting value here.
  TFutureFlagRecord(int32_t id, uint32_t flag);
  // Compares all 32 bits, not one bit: a stored 2 equals neither 0 nor 1, so what it means depends
  // on which value the derived class tests.
  bool FlagIs(uint32_t value) const { return GetCardinal(12) == value; }
  void SetFlag(uint32_t value) { SetCardinal(12, value); }
};

// Starts at 0, so creating the record does not force a recalculation until Set_FullRecalc is
// called.
class TForceFullCalculationRecord : public TFutureFlagRecord {
 public:
  static constexpr int32_t kId = 0x08A3;
  TForceFullCalculationRecord() : TFutureFlagRecord(kId, 0) {}
  using TFutureFlagRecord::TFutureFlagRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override {
    return std::make_unique<TForceFullCalculationRecord>(*this);
  }
  bool Get_FullRecalc() const { return FlagIs(1); }
  void Set_FullRecalc(bool value) { SetFlag(value ? 1 : 0); }
};

// Starts at 1, so a new record means compression is on, while the globals report off when there is
// no record. Creating one without setting it therefore changes the answer.
class TCompressPicturesRecord : public TFutureFlagRecord {
 public:
  static constexpr int32_t kId = 0x089B;
  TCompressPicturesRecord() : TFutureFlagRecord(kId, 1) {}
  using TFutureFlagRecord::TFutureFlagRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override {
    return std::make_unique<TCompressPicturesRecord>(*this);
  }
  bool Get_Compression() const { return FlagIs(1); }
  void Set_Compression(bool value) { SetFlag(value ? 1 : 0); }
};

// The flag is stored inverted: 0 checks compatibility.
class TCompat12Record : public TFutureFlagRecord {
 public:
  static constexpr int32_t kId = 0x088C;
  TCompat12Record() : TFutureFlagRecord(kId, 0) {}
  using TFutureFlagRecord::TFutureFlagRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TCompat12Record>(*this); }
  // Only an exact 0 checks compatibility; other stored values read as off.
  bool Get_CompatCheck() const { return FlagIs(0); }
  void Set_CompatCheck(bool value) { SetFlag(value ? 0 : 1); }
};

// The body is one Excel string holding the code name. It is sized when constructed from a name and
// decoded again on each read, so no decoded copy can get out of step.
class TCodeNameRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x01BA;
  explicit TCodeNameRecord(const UnicodeString& name);
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TCodeNameRecord>(*this); }
  UnicodeString Get_SheetName() const;
};

// The code page of the user interface; an empty body reads as 1200 (UTF-16).
class TInterfaceHdrRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x00E1;
  // Only an empty body is replaced by the default; other data is kept as read.
  TInterfaceHdrRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TInterfaceHdrRecord>(*this); }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
};

// Records written from values the workbook keeps; they have no objects.
struct TCalcModeRecord {
  // The mode is written as a plain word without a range check, so callers must pass a value valid
  // for the format.
  static void SaveRecord(IDataStream& stream, int32_t mode);
};
struct TCalcCountRecord {
  static void SaveRecord(IDataStream& stream, int32_t count);
};
struct TRefModeRecord {
  static void SaveRecord(IDataStream& stream, bool r1c1);
};
struct TIterationRecord {
  static void SaveRecord(IDataStream& stream, bool on);
};
struct TSaveRecalcRecord {
  static void SaveRecord(IDataStream& stream, bool on);
};
struct TDeltaRecord {
  static void SaveRecord(IDataStream& stream, double delta);
  // Header of 4 bytes plus the 8-byte double.
  static constexpr int32_t StandardSize() { return 12; }
};
struct TInternationalRecord {
  static void SaveRecord(IDataStream& stream);
};
struct TTemplateRecord {
  static void SaveNewRecord(IDataStream& stream);
  // The record is a bare header whose presence alone marks a template, hence 4 bytes or none. The
  // caller must write it under the same condition as it passes here.
  static int32_t GetSize(bool is_template) { return is_template ? 4 : 0; }
};
struct TDSFRecord {
  static void SaveDSF(IDataStream& stream);
  // Header of 4 bytes plus the single zero word that SaveDSF writes.
  static constexpr int32_t StandardSize() { return 6; }
};
struct TInterfaceEndRecord {
  static constexpr int32_t kId = 0x00E2;
};

}  // namespace vl::xls
