#pragma once
// The style and cell XF lists: equal XFs found in constant time, cell XFs kept in step with their
// styles, the palette colours the XFs use, and both lists written as BIFF8 in Excel's order.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "RecordLists.h"
#include "XFExt.h"
#include "XFRecords.h"

namespace vl::xls {

struct TXFRecordHash {
  size_t operator()(const TXFRecord* record) const { return static_cast<uint32_t>(record->GetHashCode()); }
};
struct TXFRecordEquality {
  bool operator()(const TXFRecord* a, const TXFRecord* b) const { return a->Equals(*b); }
};

// XF records by content to a list position. Each key is the record that sits at its position.
class TSortedXFCache {
 public:
  bool TryGetValue(const TXFRecord* record, int32_t& position) const;
  // Stores the record under the position, replacing the entry of an equal record.
  void Store(const TXFRecord* record, int32_t position);
  // Drops the record's entry and points it at the first other equal record of the list, if any;
  // `shift_after` is how positions behind `position` will move once the record leaves.
  void Remove(const TXFRecord* record, const TBaseRecordList<TXFRecord>& list, int32_t position, int32_t shift_after = 0);
  void Upgrade(int32_t from, int32_t delta);
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }

 private:
  std::unordered_map<const TXFRecord*, int32_t, TXFRecordHash, TXFRecordEquality> entries_;
};

class TXFRecordList : public TBaseRecordList<TXFRecord> {
 public:
  // The position of an equal XF, or -1.
  bool FindFormat(const TXFRecord& record, int32_t& position) const;
  // Replacing a record leaves every other cached position where it is.
  void Set_Item(int32_t position, std::unique_ptr<TXFRecord> record) override;
  std::unique_ptr<TXFRecord> NilRecord(int32_t position) override;
  void Clear() override;
  // Changes the XF at the position inside `action`, keeping the cache right.
  void InvalidateCache(int32_t position, const std::function<void(TXFRecord&)>& action);
  void AddExt(const TXFExtRecord& record, int32_t position, IXlsFormatGlobals& globals);
  // On the cell XF list: cell XFs of the style follow the new style XF, or "Normal" when it was removed.
  void UpdateChangedStyleInCellXF(int32_t style_position, const TXFRecord* style_xf, bool removed);
  void EnsureMinimumCellXFs(IXlsFormatGlobals& globals);
  static void EnsureMinimumStyles(TStyleRecordList& styles);
  // Marks by 1-based palette index, `count` of them.
  std::vector<bool> GetUsedColors(int32_t count, const TFontRecordList& fonts, const TPatternList& fills,
                                  const TBorderList& borders) const;
  // Palette entries 3 to count - 1 that no XF uses receive the RGB and theme colours the XFs use.
  void OptimizeColorPalette(int32_t count, IXlsFormatGlobals& globals);
  void MergeFromPxlXF(TXFRecordList& other, int32_t font_offset, const IXlsFormatGlobals& source,
                      IXlsFormatGlobals& target);
  // On the style XF list: both lists in BIFF8 order, then XFCRC and XFEXT when needed.
  void SaveAllToStream(IDataStream& stream, TSaveData& save, const TXFRecordList& cell_xfs) const;
  int64_t SizeWithXFExt(const IXlsFormatGlobals& globals, const TXFRecordList& cell_xfs) const;
  bool NeedsXFExt(const IXlsFormatGlobals& globals) const;
  void SaveXFExt(IDataStream& stream, TSaveData& save, const std::vector<int32_t>& style_positions, uint32_t check,
                 int32_t outline_count, const TXFRecordList& cell_xfs) const;
  int64_t Get_SizeWithoutExt() const { return TBaseRecordList::Get_TotalSize(); }
  // Only SizeWithXFExt and SaveAllToStream size and write XF lists: the internal error.
  int64_t Get_TotalSize() const override;
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;

  static UnicodeString OutlineStyleName(int32_t number);

 protected:
  void OnAdd(TXFRecord* record, int32_t position) override;
  void OnDelete(TXFRecord* record, int32_t position) override;

 private:
  TSortedXFCache cache_;
};

struct TBiff8XFPos {
  int32_t Index = 0;
  TXFRecordList* List = nullptr;
  bool IsStyle = false;
};
using TBiff8XFPosList = std::vector<TBiff8XFPos>;

// BIFF8 XF numbers of a file being read, and the lists its XFs went to.
class TBiff8XFMap {
 public:
  TBiff8XFMap(TXFRecordList& style_xfs, TXFRecordList& cell_xfs) : style_xfs_(style_xfs), cell_xfs_(cell_xfs) {}
  void Add(std::unique_ptr<TXFRecord> record);
  int32_t GetCellXF2007(int32_t biff8) const;
  int32_t GetStyleXF2007(int32_t biff8) const;
  int32_t GetXF2007(int32_t biff8, bool& is_style) const;
  static int32_t GetPxlCellXF2007(int32_t number, int32_t offset) { return number + offset; }
  int32_t Get_Count() const { return style_xfs_.Get_Count() + cell_xfs_.Get_Count(); }
  void AddExt(const TXFExtRecordList& records, IXlsFormatGlobals& globals);

 private:
  TXFRecordList& style_xfs_;
  TXFRecordList& cell_xfs_;
  TBiff8XFPosList positions_;
};

// The colours XFs use, in the order first met, each marked when it is a palette colour.
class TUsedColorDictionary {
 public:
  void AddColor(uint32_t argb, bool is_palette);
  const std::vector<std::pair<uint32_t, bool>>& Colors() const { return colors_; }

 private:
  std::vector<std::pair<uint32_t, bool>> colors_;
  std::unordered_map<uint32_t, size_t> index_;
};

}  // namespace vl::xls
