#pragma once
// Records of a sheet as a whole: outline gutters, default row height, sheet flags, default column width,
// the loaded used range, the tab colour, and the one-word flag records of sheets and workbooks.
#include <cstdint>
#include <memory>

#include "ExcelColor.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

enum class TXlsImgType : int32_t;  // in full in XlsAdapter_UEscherRecords.h

// GUTS: gutter widths and the deepest row and column outline levels + 1.
class TGutsRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0080;
  TGutsRecord() : TxBaseRecord(kId, TBytes(8, 0)), RecalcGuts(true) {}
  // A shorter body is extended with zeros.
  TGutsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TGutsRecord>(*this); }

  int32_t Get_RowLevel() const { return GetWord(4); }
  int32_t Get_ColLevel() const { return GetWord(6); }
  // The deepest outline level: the gutter width and the stored level + 1.
  void Set_RowLevel(int32_t level) { SetLevel(0, 4, level); }
  void Set_ColLevel(int32_t level) { SetLevel(2, 6, level); }

  bool RecalcGuts = false;

 private:
  void SetLevel(size_t width_offset, size_t level_offset, int32_t level);
};

// DEFAULTROWHEIGHT: option word and the height of rows without their own.
class TDefaultRowHeightRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0225;
  static constexpr int32_t kCustomHeight = 1, kZeroHeight = 2, kThickTop = 4, kThickBottom = 8;
  TDefaultRowHeightRecord() : TxBaseRecord(kId, TBytes{0, 0, 0xFF, 0}) {}
  TDefaultRowHeightRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override {
    return std::make_unique<TDefaultRowHeightRecord>(*this);
  }
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;

  int32_t Get_Height() const { return GetWord(2); }
  void Set_Height(int32_t height) { SetWord(2, height); }
  int32_t Get_Flags() const { return GetWord(0); }
  void Set_Flags(int32_t flags) { SetWord(0, flags); }
};

// The WSBOOL flags.
struct TWsBool {
  bool ShowAutoBreaks = true, Dialog = false, ApplyStyles = false, RowSumsBelow = true, ColSumsRight = true,
       FitToPage = false, ShowOutlineSymbols = true, SyncHoriz = false, SyncVert = false, AltExprEval = false,
       AltFormulaEntry = false;
  void Init() { *this = TWsBool(); }
  uint16_t ToWord() const;
  bool operator==(const TWsBool&) const = default;
};

struct TWordRecord {
  // The first word of a body, 0 when shorter.
  static int32_t Value(const TBytes& body);
  static constexpr int32_t StandardSize() { return 6; }
  // The record header (id, 2) and the word.
  static void SaveRecord(IDataStream& stream, int32_t id, int32_t value);
};

struct TWsBoolRecord {
  static constexpr int32_t kId = 0x0081;
  // xeExcelInvalid for a body shorter than 2 bytes; bit 0x0800 also shows outline symbols.
  static TWsBool GetData(const TBytes& body);
  static void SaveWsBool(IDataStream& stream, const TWsBool& flags) { TWordRecord::SaveRecord(stream, kId, flags.ToWord()); }
  static constexpr int32_t StandardSize() { return 6; }
};

struct TDefColWidthRecord {
  static constexpr int32_t kId = 0x0055;
  // The width in characters, limited to 0 to 255.
  static void SaveRecord(IDataStream& stream, int32_t width);
  static void SaveToPxl(TPxlStream& stream, int32_t width);
};

// The one-word flag records, by id.
enum class TSheetWordId : int32_t {
  PrintHeaders = 0x002A, PrintGridLines = 0x002B, GridSet = 0x0082, Units = 0x1001, HideObj = 0x008D,
  Date1904 = 0x0022, Backup = 0x0040, RefreshAll = 0x01B7, Precision = 0x000E, UsesELFs = 0x0160,
  StandardWidth = 0x0099
};
inline void SaveWordRecord(IDataStream& stream, TSheetWordId id, int32_t value) {
  TWordRecord::SaveRecord(stream, static_cast<int32_t>(id), value);
}

// DIMENSIONS as read: rows and columns, the last ones one past the used range.
class TDimensionsRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0200;
  // A shorter body is extended with zeros.
  TDimensionsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TDimensionsRecord>(*this); }
  int64_t FirstRow() const { return GetCardinal(0); }
  int64_t LastRow() const { return GetCardinal(4); }
  int32_t FirstCol() const { return GetWord(8); }
  int32_t LastCol() const { return GetWord(10); }
};

// SHEETEXT: the colour of the sheet tab.
class TSheetExtRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x0862;
  explicit TSheetExtRecord(const TExcelColor& color) : tab_color_(color) {}
  TSheetExtRecord(int32_t id, const TBytes& data);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TSheetExtRecord>(*this); }
  int32_t Get_GetId() const override { return id_; }
  // xeExcelInvalid for a colour of no known kind.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override { return 44; }
  int32_t TotalSizeNoHeaders() const override { return 40; }

  const TExcelColor& GetTabColor() const { return tab_color_; }
  void SetTabColor(const TExcelColor& color) { tab_color_ = color; }
  bool CondFmtCalc() const { return cond_fmt_calc_; }
  bool NotPublished() const { return not_published_; }

 private:
  int32_t id_ = kId;
  TExcelColor tab_color_;
  bool cond_fmt_calc_ = true;
  bool not_published_ = false;
};

// BKHIM: the sheet's background picture, saved as a device-independent bitmap with a core header.
class TBgPicRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x00E9;
  // A loaded body and its CONTINUE chain; xeExcelInvalid when they run past the declared size.
  TBgPicRecord(int32_t id, const TContinueRecord* first_continue, const TBytes& data);
  // A picture file of the type.
  TBgPicRecord(TXlsImgType image_type, std::shared_ptr<const TBytes> picture);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBgPicRecord>(*this); }
  int32_t Get_GetId() const override { return kId; }
  // xeExcelInvalid when loaded bytes fell short of the declared size.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override { return static_cast<int32_t>(SavedBody().size()); }

  // The picture as the XLSX part holds it: bitmaps as PNG; Unrecognised and no bytes when it cannot be
  // shown.
  TBytes GetXlsxData(TXlsImgType& type) const;
  TXlsImgType ImageType() const { return image_type_; }

 private:
  const TBytes& SavedBody() const;
  TBytes BuildBody() const;

  std::shared_ptr<const TBytes> picture_;
  mutable std::shared_ptr<const TBytes> saved_body_;
  bool is_biff8_data_ = false;
  size_t loaded_size_ = 0;
  size_t declared_size_ = 0;  // of loaded data: the 8-byte header and the bitmap's declared size
  TXlsImgType image_type_;
};

// A loader's marker that is never saved, sized or copied.
class TNotStorableRecord : public TBaseRecord {
 public:
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return DoCopyTo(nullptr); }
  int32_t Get_GetId() const override { return -1; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;
};

}  // namespace vl::xls
