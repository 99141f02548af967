#pragma once
// XF records: a cell or style format as indexes into the font, number format, border and fill lists,
// with alignment, protection, the parent style and the parts linked to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellRecords.h"
#include "ExcelColor.h"
#include "FormatGlobals.h"
#include "WbFormat.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TBiff8XFMap;
class TXFExtRecord;
class TFontRecordList;
class TFormatRecordList;
class TStyleRecordList;

// The fields of a stored XF body.
class TXFDat {
 public:
  explicit TXFDat(TBytes& data) : data_(data) {}
  uint16_t Get_Font() const { return Word(0); }
  void Set_Font(uint16_t value) { SetWord(0, value); }
  uint16_t Get_Format() const { return Word(2); }
  void Set_Format(uint16_t value) { SetWord(2, value); }
  uint16_t Get_Options4() const { return Word(4); }
  void Set_Options4(uint16_t value) { SetWord(4, value); }
  uint16_t Get_Options6() const { return Word(6); }
  void Set_Options6(uint16_t value) { SetWord(6, value); }
  uint16_t Get_Options8() const { return Word(8); }
  void Set_Options8(uint16_t value) { SetWord(8, value); }
  uint16_t Get_Options10() const { return Word(10); }
  void Set_Options10(uint16_t value) { SetWord(10, value); }
  uint16_t Get_Options12() const { return Word(12); }
  void Set_Options12(uint16_t value) { SetWord(12, value); }
  uint32_t Get_Options14() const;
  void Set_Options14(uint32_t value);
  uint16_t Get_Options18() const { return Word(18); }
  void Set_Options18(uint16_t value) { SetWord(18, value); }

  bool Get_IsStyle() const { return Word(4) & 0x04; }
  int32_t Get_Parent() const { return Word(4) >> 4; }
  int32_t Get_HAlign() const { return Word(6) & 0x07; }
  int32_t Get_VAlign() const { return (Word(6) >> 4) & 0x07; }
  int32_t Get_CellPattern() const { return static_cast<int32_t>(Get_Options14() >> 26); }
  int32_t Get_CellFgColorIndex() const { return Word(18) & 0x7F; }
  int32_t Get_CellBgColorIndex() const { return (Word(18) >> 7) & 0x7F; }
  int32_t Get_DiagonalStyle() const { return (Word(12) >> 14) & 0x03; }
  int32_t Get_CellPattern95() const { return Word(10) & 0x3F; }
  int32_t Get_CellFgColorIndex95() const { return Word(8) & 0x7F; }
  int32_t Get_CellBgColorIndex95() const { return (Word(8) >> 7) & 0x7F; }

  static int32_t GetBorderStyle(uint16_t value, int32_t shift) { return (value >> shift) & 0x0F; }
  static int32_t GetBorderStyle95(uint16_t value, int32_t shift) { return (value >> shift) & 0x07; }
  static int32_t GetBorderColorIndex(uint16_t value, int32_t shift) { return (value >> shift) & 0x7F; }
  static int32_t GetBorderStyleExt(uint32_t value, int32_t shift) { return (value >> shift) & 0x0F; }
  static int32_t GetBorderColorIndexExt(uint32_t value, int32_t shift) { return (value >> shift) & 0x7F; }

 private:
  uint16_t Word(size_t offset) const;
  void SetWord(size_t offset, uint16_t value);
  TBytes& data_;
};

// The colour caches of one XF, one per colour it writes.
struct TXFColorCaches {
  TColorIndexCache Fg, Bg, Left, Top, Right, Bottom, Diagonal;
};

// The caches, made on the first use, so that the many XFs only compared stay small; a copy takes its own.
class TXFColorCacheBox {
 public:
  TXFColorCacheBox() = default;
  TXFColorCacheBox(const TXFColorCacheBox& other) : caches_(Copy(other)) {}
  TXFColorCacheBox& operator=(const TXFColorCacheBox& other) {
    if (this != &other) caches_ = Copy(other);
    return *this;
  }
  TXFColorCaches& Get() {
    if (!caches_) caches_ = std::make_unique<TXFColorCaches>();
    return *caches_;
  }

 private:
  static std::unique_ptr<TXFColorCaches> Copy(const TXFColorCacheBox& other) {
    return other.caches_ ? std::make_unique<TXFColorCaches>(*other.caches_) : nullptr;
  }
  std::unique_ptr<TXFColorCaches> caches_;
};

class TXFRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x00E0;
  static constexpr int32_t kStyleParent = 4095;

  // From a format; see the font, parent style and automatic-choice rules of the format model.
  TXFRecord(const TWbFormat& format, bool replace_default_font, IXlsFormatGlobals& globals, bool add_missing_style);
  // From a BIFF8 body (xeExcelInvalid when shorter than 20 bytes); borders and fill join their lists.
  TXFRecord(int32_t id, const TBytes& data, TBorderList& borders, TPatternList& fills, const TBiff8XFMap* map);
  // From a BIFF5 body (xeExcelInvalid when shorter than 16 bytes).
  static std::unique_ptr<TXFRecord> FromBiff5(int32_t id, const TBytes& data, TBorderList& borders,
                                              TPatternList& fills, const TBiff8XFMap* map);
  // From ready indexes.
  TXFRecord(int32_t font_index, int32_t format_index, int32_t fill_index, int32_t border_index, bool is_style,
            int32_t parent, THWbAlignment horizontal, TVWbAlignment vertical, bool locked, bool hidden, bool wrap,
            bool shrink, bool quote_prefix, uint8_t rotation, uint8_t reading_order, uint8_t indent, bool pivot_button,
            const TLinkedStyle& linked);

  TWbFormat WbFormat(const TStyleRecordList& styles, const TFontRecordList& fonts, const TPatternList& fills,
                     const TBorderList& borders, const TFormatRecordList& formats) const;
  void MergeWithParentStyle(const TXFRecord& parent);
  // The style XF position of the built-in style of that name, added to the workbook; 0 when none.
  static int32_t AddBuiltIntStyle(const UnicodeString& name, IXlsFormatGlobals& globals);
  void MoveBordersAndPatternsToOtherFile(const TBorderList& source_borders, TBorderList& target_borders,
                                         TPatternList& target_fills, const TPatternList& source_fills);
  // Font index 4 reads position 3 here; outside the list position 0.
  int32_t GetActualFontIndex(const TFontRecordList& fonts) const;
  bool Wraps(THWbAlignment alignment) const;
  bool Get_WillWrap() const;
  static TAutomaticColor GetDefaultFgAutoColor(TWbPatternStyle pattern);
  static TAutomaticColor GetDefaultBgAutoColor(TWbPatternStyle pattern);
  void AddFutureStorage(const TFutureStorageRecord& entry) { FutureStorage.push_back(entry); }
  void InvalidateCachedHashCode() { cached_hash_ = 0; }
  bool Equals(const TBaseRecord& other) const;
  int32_t GetHashCode() const;

  // The 20-byte body; style positions map style XFs to their BIFF8 numbers.
  TBytes SaveToBiff8(TSaveData& save, const std::vector<int32_t>* style_positions) const;
  void SaveToStream(IDataStream& stream, TSaveData& save, uint32_t& check, const std::vector<int32_t>* style_positions) const;
  static void SaveDefaultOutline(IDataStream& stream, uint32_t& check);
  // XF records are only written by their list: the internal error.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // The Pocket Excel form; the save data names the workbook globals (else the internal error).
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSize() const override { return 24; }
  int32_t TotalSizeNoHeaders() const override { return 20; }
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TXFRecord>(*this); }
  int32_t Get_GetId() const override { return id_; }

  // The extension record: RGB and theme colours, gradients, font schemes and indents above 15.
  static bool SpecialColor(const TExcelColor& color);
  bool NeedsXFExt(const IXlsFormatGlobals& globals) const;
  int32_t XFExtLen(const IXlsFormatGlobals& globals) const;
  void SaveXFExt(int32_t number, IDataStream& stream, const IXlsFormatGlobals& globals) const;
  void AddExt(const TXFExtRecord& record, IXlsFormatGlobals& globals);

  // Alignment and protection accessors.
  THWbAlignment Get_HAlignment() const { return Alignment.HAlignment; }
  void Set_HAlignment(THWbAlignment value) { Alignment.HAlignment = value; }
  TVWbAlignment Get_VAlignment() const { return Alignment.VAlignment; }
  void Set_VAlignment(TVWbAlignment value) { Alignment.VAlignment = value; }
  uint8_t Get_Rotation() const { return Alignment.Rotation; }
  void Set_Rotation(uint8_t value) { Alignment.Rotation = value; }
  bool Get_WrapText() const { return Alignment.WrapText; }
  void Set_WrapText(bool value) { Alignment.WrapText = value; }
  uint8_t Get_Indent() const { return Alignment.Indent; }
  void Set_Indent(uint8_t value) { Alignment.Indent = value; }
  bool Get_JustLast() const { return Alignment.JustLast; }
  void Set_JustLast(bool value) { Alignment.JustLast = value; }
  bool Get_ShrinkToFit() const { return Alignment.ShrinkToFit; }
  void Set_ShrinkToFit(bool value) { Alignment.ShrinkToFit = value; }
  uint8_t Get_IReadOrder() const { return Alignment.ReadingOrder; }
  void Set_IReadOrder(uint8_t value) { Alignment.ReadingOrder = value; }
  bool Get_Locked() const { return Protection.Locked; }
  void Set_Locked(bool value) { Protection.Locked = value; }
  bool Get_Hidden() const { return Protection.Hidden; }
  void Set_Hidden(bool value) { Protection.Hidden = value; }

  int32_t FontIndex = 0;
  int32_t BorderIndex = 0;
  int32_t PatternIndex = 0;
  int32_t FormatIndex = 0;
  bool QuotePrefix = false;
  bool PivotButton = false;
  TLinkedStyle LinkedStyle;
  bool IsStyle = false;
  int32_t Parent = 0;
  TWbCellAlignment Alignment;
  TWbProtection Protection;
  std::vector<TFutureStorageRecord> FutureStorage;  // each record holds its own copy

 private:
  TXFRecord() = default;
  void Init(int32_t id);
  void LoadFromBiff8(const TBytes& data, TBorderList& borders, TPatternList& fills, const TBiff8XFMap* map);

  int32_t id_ = kId;
  mutable int32_t cached_hash_ = 0;
  mutable TXFColorCacheBox caches_;
};

}  // namespace vl::xls
