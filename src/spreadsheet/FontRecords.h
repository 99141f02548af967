#pragma once
// The fonts of a workbook as FONT records: equal fonts are stored once, and font index 4 names no font.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "RecordLists.h"
#include "RichString.h"
#include "StrOps.h"
#include "WbFormat.h"

namespace vl::xls {

// The fields of a stored FONT body.
class TFontDat {
 public:
  explicit TFontDat(TBytes& data) : data_(data) {}
  static constexpr size_t Get_StaticLength() { return 14; }
  uint16_t Get_Height() const;
  void Set_Height(int32_t height);
  void Set_GrBit(uint16_t bits);
  uint16_t Get_ColorIndex() const;
  void Set_ColorIndex(int32_t index);
  void Set_BoldStyle(uint16_t weight);
  void Set_SuperSub(uint16_t value);
  void Set_Underline(uint8_t value);
  uint8_t Get_Family() const { return data_[11]; }
  void Set_Family(uint8_t value) { data_[11] = value; }
  uint8_t Get_CharSet() const { return data_[12]; }
  void Set_CharSet(uint8_t value) { data_[12] = value; }
  uint8_t Get_Reserved() const { return data_[13]; }
  void Set_Reserved(uint8_t value) { data_[13] = value; }
  bool Get_Reserved1() const;
  TWbFontStyles GetStyle() const;
  TWbUnderline GetUnderline() const;
  UnicodeString GetName() const;

 private:
  TBytes& data_;
};

class TFontRecordList;

class TFontRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x0031;
  // From a stored body, whose name an older file writes in its code page; xeExcelInvalid when it is
  // shorter than its fixed part and name.
  TFontRecord(int32_t id, const TBytes& data, const StrOps::TBiff5Encoding* encoding = nullptr);
  explicit TFontRecord(const TWbFont& font, bool reusable = true);

  TWbFont WbFont() const { return font_; }
  bool SameFont(const TFontRecord& other) const { return font_ == other.font_; }
  bool Equals(const TBaseRecord& other) const;
  int32_t GetHashCode() const;
  void SetColor(TFontRecordList* list, const TExcelColor& color);
  void SetScheme(TFontRecordList* list, TFontScheme scheme);
  // xeInvalidString for a name of 256 characters or more.
  TBytes SaveToBiff8(const IWorkbookColors* workbook) const;

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TFontRecord>(*this); }
  int32_t Get_GetId() const override { return id_; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSize() const override { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const override;

  bool Reserved1() const { return reserved1_; }
  uint8_t Reserved() const { return reserved_; }
  bool Reusable() const { return reusable_; }
  void Set_Reusable(bool reusable) { reusable_ = reusable; }
  int32_t CopiedFontIndex() const { return copied_font_index_; }
  TColorIndexCache& ColorCache() const { return color_cache_; }
  void Set_CopiedFontIndex(int32_t index) { copied_font_index_ = index; }

 private:
  void Init(int32_t id);

  int32_t id_ = kId;
  TWbFont font_;
  bool reserved1_ = false;
  uint8_t reserved_ = 0;
  bool reusable_ = true;
  int32_t copied_font_index_ = -1;
  mutable TColorIndexCache color_cache_;
};

struct TWbFontHash {
  size_t operator()(const TWbFont& font) const;
};

class TFontRecordList : public TBaseRecordList<TFontRecord>, public IWorkbookFonts {
 public:
  // The font index of an equal reusable font, or of a new one.
  int32_t AddFont(const TWbFont& font) override;
  int32_t AddNotReusableFont(std::unique_ptr<TFontRecord> record);
  // Index 4 reads position 0, later indexes the position before; outside the list position 0.
  TWbFont GetFont(int32_t index) const override;
  TFontRecord* GetFontRecord(int32_t index) const;
  void SetFont(int32_t index, const TWbFont& font);
  // Takes the records of the other list: its first replaces this list's first (or is appended).
  void MergeFromPxlFont(TFontRecordList& other);
  void InvalidateCache() { cache_.reset(); }
  void CacheFonts();
  std::unique_ptr<TFontRecord> NilRecord(int32_t index) override;

  static int32_t FontIndexOf(int32_t position) { return position < 4 ? position : position + 1; }
  // -1 when the index names no position of the list.
  int32_t PositionOf(int32_t index) const;

 protected:
  void OnAdd(TFontRecord* record, int32_t position) override;
  void OnDelete(TFontRecord* record, int32_t position) override;

 private:
  std::optional<std::unordered_map<TWbFont, int32_t, TWbFontHash>> cache_;
};

}  // namespace vl::xls
