#pragma once
// Doubles of the sheet and workbook that the drawing tests share.
#include <cstdint>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "ExcelMetrics.h"
#include "UBreakList.h"
#include "UDrawingWorkbook.h"
#include "XlsAdapter_UEscherRecords.h"
#include "../SheetSizesDefaults.h"

namespace vl::xls::fixture {

struct TWrittenRecordSize {
  uint16_t Id, Size;
};

// Rows of 300 twips (20 pixels) and columns of 2560 units (70 pixels with the default font), unless set.
class TSheetSizesDouble : public TSheetSizesDefaults<IRowColSize> {
 public:
  std::map<int32_t, int32_t> RowTwips, ColUnits;  // 1-based

  int32_t DefaultRowHeightVisual() const override { return 300; }
  bool IsEmptyRow(int32_t row) const override { return !RowTwips.count(row); }
  int32_t GetRowHeight(int32_t row, bool) const override {
    auto it = RowTwips.find(row);
    return it == RowTwips.end() ? 300 : it->second;
  }
  int32_t GetColWidth(int32_t col, bool) const override {
    auto it = ColUnits.find(col);
    return it == ColUnits.end() ? 2560 : it->second;
  }
  TCachedFontWidth GetCachedFont0() const override { return {}; }
  void SetCachedFont0(const TCachedFontWidth&) override {}
};

// Sheets "Sheet1", "Sheet2", … whose external-sheet index is the sheet's 0-based number; index 99 is
// another workbook's.
class TDrawingWorkbookDouble : public IDrawingWorkbook {
 public:
  int32_t Sheets = 3;

  int32_t Get_SheetCount() const override { return Sheets; }
  UnicodeString GetSheetName(int32_t sheet) const override { return u"Sheet" + IntToStr(sheet); }
  int32_t GetExternSheet(const UnicodeString& sheet_name) override {
    return sheet_name.size() > 5 ? sheet_name[5] - u'1' : 0;
  }
  int32_t GetSheetOfExternSheet(int32_t extern_sheet) const override { return extern_sheet == 99 ? 0 : extern_sheet + 1; }
  bool IsExternalWorkbook(int32_t extern_sheet) const override { return extern_sheet == 99; }
  bool GetNamedRange(int32_t name_index, int32_t& top, int32_t& left, int32_t& bottom, int32_t& right,
                     int32_t& sheet) const override {
    if (name_index != 1) return false;
    top = 2, left = 1, bottom = 4, right = 1, sheet = 2;
    return true;
  }
  UnicodeString GetNameText(int32_t name_index, int32_t) const override {
    return name_index >= 1 && name_index <= static_cast<int32_t>(Names.size()) ? Names[name_index - 1] : u"";
  }
  int32_t FindName(const UnicodeString& name) const override {
    for (size_t i = 0; i < Names.size(); ++i)
      if (SameText(Names[i], name)) return static_cast<int32_t>(i) + 1;
    return 0;
  }
  // Names are texts without blanks; they are reached through entry 7.
  int32_t AddMacroName(const UnicodeString& name, int32_t& extern_sheet) override {
    if (name.empty() || name.find(u' ') != UnicodeString::npos) return 0;
    extern_sheet = 7;
    if (const int32_t found = FindName(name)) return found;
    Names.push_back(name);
    return static_cast<int32_t>(Names.size());
  }
  uint32_t GetLongColorPalette(int32_t, uint32_t default_color) const override { return default_color; }

  // Name 1 refers to Sheet2!A2:A4.
  std::vector<UnicodeString> Names{u"Items"};
};

inline TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes joined;
  for (const TBytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A BIFF8 record of the given id holding the bytes, cut into CONTINUE records of `chunk` bytes.
inline std::unique_ptr<TxBaseRecord> RecordRun(int32_t id, const TBytes& bytes, size_t chunk = MaxDrawingRecordData) {
  auto piece = [&](size_t at) {
    return TBytes(bytes.begin() + static_cast<ptrdiff_t>(at),
                  bytes.begin() + static_cast<ptrdiff_t>(std::min(bytes.size(), at + chunk)));
  };
  auto record = std::make_unique<TxBaseRecord>(id, piece(0));
  TxBaseRecord* last = record.get();
  for (size_t at = chunk; at < bytes.size(); at += chunk)
    last = TxBaseRecord::AppendContinuation(*last, ContinueRecordId, piece(at));
  return record;
}

// The tree held in an Office Drawing stream, loaded as one record run.
inline std::unique_ptr<TEscherRecord> LoadTree(const TBytes& bytes, TEscherDwgGroupCache* group_cache = nullptr,
                                               TEscherDwgCache* dwg_cache = nullptr, size_t chunk = MaxDrawingRecordData) {
  std::unique_ptr<TxBaseRecord> run = RecordRun(MsoDrawingGroupRecordId, bytes, chunk);
  TxBaseRecord* record = run.get();
  int32_t position = 0;
  std::unique_ptr<TEscherRecord> root = CreateEscherRoot(record, position, nullptr, static_cast<int64_t>(bytes.size()),
                                                         dwg_cache, group_cache, false);
  root->Load(record, position, nullptr, false, false);
  if (root->Loaded()) root->AfterCreate();  // what a parent container does for its children
  return root;
}

struct TSavedTree {
  TBytes Stream;     // the BIFF8 records
  int64_t RealSize;  // as planned
  TBytes Escher;     // the record bodies joined, headers taken out
  std::vector<TWrittenRecordSize> Records;
};

// Plans the tree into MSODRAWINGGROUP and CONTINUE records and writes it.
inline TSavedTree SaveTree(const TEscherRecord& root, const TBytes& extra = {},
                           int32_t first_id = MsoDrawingGroupRecordId) {
  TBreakList breaks(extra, 0);
  int32_t next_pos = 0, pending = first_id;
  int64_t real_size = 0;
  root.SplitRecords(nullptr, next_pos, static_cast<int32_t>(extra.size()), ContinueRecordId, &breaks, pending, real_size);
  breaks.Add(0, next_pos);
  TMemoryDataStream stream;
  TSaveData save;
  root.SaveToStream(stream, save, breaks);
  TSavedTree saved{stream.Bytes(), real_size, {}, {}};
  for (size_t at = 0; at + 4 <= saved.Stream.size();) {
    const uint16_t id = BitOps::GetWord(saved.Stream, at), size = BitOps::GetWord(saved.Stream, at + 2);
    saved.Records.push_back({id, size});
    const size_t body = at + 4 + extra.size();
    saved.Escher.insert(saved.Escher.end(), saved.Stream.begin() + static_cast<ptrdiff_t>(std::min(body, saved.Stream.size())),
                        saved.Stream.begin() + static_cast<ptrdiff_t>(std::min(at + 4 + size, saved.Stream.size())));
    at += 4 + size;
  }
  return saved;
}

}  // namespace vl::xls::fixture
