#pragma once
// The workbook's sheet list: BOUNDSHEET8 records in tab order, the index from sheet names to sheet
// positions with the rules for valid and free names, and the tab ids of the sheets.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "RecordLists.h"
#include "WbConsts.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// BOUNDSHEET8: the position of the sheet's BOF, visibility, sheet type and name.
class TBoundSheetRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0085;
  TBoundSheetRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr)
      : TxBaseRecord(id, std::move(data), std::move(continuation)) {}
  // xeInvalidString for a name of 256 characters or more.
  TBoundSheetRecord(int32_t options, int64_t offset, const UnicodeString& name);
  TBoundSheetRecord(int32_t options, const UnicodeString& name, const UnicodeString& relationship_id)
      : TBoundSheetRecord(options, 0, name) {
    RelationshipId = relationship_id;
  }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBoundSheetRecord>(*this); }
  // The offset is written unencrypted.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;

  int64_t GetOffset() const { return GetCardinal(0); }
  void SetOffset(int64_t position) { SetCardinal(0, position & 0xFFFFFFFF); }
  int32_t Get_OptionFlags() const { return GetWord(4); }
  uint8_t Get_OptionFlags1() const { return Data().at(4); }
  void Set_OptionFlags1(uint8_t value) { Data().at(4) = value; }
  uint8_t Get_OptionFlags2() const { return Data().at(5); }
  UnicodeString Get_SheetName() const;
  void Set_SheetName(const UnicodeString& name);

  UnicodeString RelationshipId;
};

class TBoundSheetRecordList : public TBaseRecordList<TBoundSheetRecord> {
 public:
  UnicodeString GetSheetName(int32_t index) const { return Get_Item(index)->Get_SheetName(); }
  void SetSheetName(int32_t index, const UnicodeString& name) { Get_Item(index)->Set_SheetName(name); }
  TXlsSheetVisible GetSheetVisible(int32_t index) const;
  void SetSheetVisible(int32_t index, TXlsSheetVisible visible);
};

// Names compare without regard to the case of a to z only.
class TSheetNameList {
 public:
  // xeDuplicateSheetName for a name present; the sheets of the list from `first` on move one on.
  void Add(const TBoundSheetRecordList* list, int32_t first, const UnicodeString& name, int32_t position);
  static UnicodeString MakeValidSheetName(const UnicodeString& text);
  // The base name with the first free number from the name count + 1, added and returned.
  UnicodeString AddUniqueName(const TBoundSheetRecordList* list, int32_t index, const UnicodeString& base,
                              int32_t position);
  void DeleteSheet(const UnicodeString& name, const TBoundSheetRecordList* list, int32_t index);
  void FixSheetPos(const TBoundSheetRecordList* list, int32_t first, int32_t delta);
  // xeDuplicateSheetName when another name equals the new one; the internal error for a missing old name.
  void Rename(const UnicodeString& old_name, const UnicodeString& new_name);
  // feSheetNotFound for a missing name.
  int32_t GetSheet(const UnicodeString& name) const;
  // -1 for a missing name.
  int32_t Get_Item(const UnicodeString& name) const;
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }

 private:
  static UnicodeString Key(const UnicodeString& name);
  std::unordered_map<UnicodeString, int32_t> names_;
};

// The workbook-level side of the sheets: one BOUNDSHEET entry per sheet, the name index and the tab ids
// ("sheetId" in XLSX, TABID in BIFF8), which are either absent (the 1-based positions) or one per sheet.
class TBoundSheetList {
 public:
  static constexpr int32_t kTabIdId = 0x013D;
  static constexpr size_t kMaxTabIds = 4112;
  static constexpr uint32_t kMaxTabId = 65534;

  int32_t Get_Count() const { return Sheets.Get_Count(); }
  // xeDuplicateSheetName for a name present.
  void AddFromFile(std::unique_ptr<TBoundSheetRecord> entry);
  // The base name with the first free number; the new entry has offset 0.
  void InsertSheet(int32_t index, int32_t option_flags, const UnicodeString& base_name);
  void DeleteSheet(int32_t index);
  // Made valid first; xeDuplicateSheetName when another sheet has the name.
  void SetSheetName(int32_t index, const UnicodeString& name);
  int32_t FindSheet(const UnicodeString& name) const { return Names.Get_Item(name); }

  // The 16-bit ids of a TABID body; a 0 drops them all; xeExcelInvalid for an odd length.
  void AddTabIdFromFile(const TBytes& body);
  void AddTabIdFromFile(uint32_t id);
  void CheckTabId();
  uint32_t GetTabId(int32_t index);
  int32_t TabIdCount() const { return static_cast<int32_t>(tab_ids_.size()); }
  int64_t TabIdsTotalSize() const;
  void SaveTabIds(IDataStream& stream) const;

  int64_t TotalSize() const { return Sheets.Get_TotalSize(); }
  // xeInvalidSheetNumber for a sheet outside the list.
  int64_t TotalRangeSize(int32_t sheet) const;
  void SaveToStream(IDataStream& stream, TSaveData& save) const { Sheets.SaveToStream(stream, save, 0); }
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, int32_t sheet) const;

  TSheetNameList Names;
  TBoundSheetRecordList Sheets;

 private:
  bool TabIdsSaved() const;
  void CheckSheet(int32_t sheet) const;
  std::vector<uint32_t> tab_ids_;
  uint32_t highest_tab_id_ = 0;
};

}  // namespace vl::xls
