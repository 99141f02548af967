#pragma once
// The workbook's sheet list: BOUNDSHEET8 records in tab order, and the index from sheet names to sheet
// positions with the rules for valid and free names.
#include <cstdint>
#include <memory>
#include <unordered_map>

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

}  // namespace vl::xls
