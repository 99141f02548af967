#pragma once
// Named cell styles: the 54 built-in styles with their default formats, STYLE and STYLEEXT records,
// and the workbook's style list ordered by name.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CellRecords.h"
#include "RecordLists.h"
#include "StrOps.h"
#include "WbFormat.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TBiff8XFMap;
class TXFRecordList;

namespace TBuiltInStyles {
constexpr int32_t kLastId = 53;
// Ids 1 and 2 take the level + 1 after their prefix; 54 to 255 are "INTERNAL__" and the id.
UnicodeString GetName(int32_t id, int32_t level);
// The built-in id of the name, -1 when it names none; blanks and control characters around it are ignored.
int32_t GetIdAndLevel(const UnicodeString& name, int32_t& level);
inline bool IsBuiltInGlobal(int32_t id) { return id >= 0; }
int32_t GetCategory(int32_t id);
TWbFormat GetDefaultStyle(int32_t id, int32_t level);
}  // namespace TBuiltInStyles

// A STYLEEXT record as read.
class TStyleExRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0892;
  // xeExcelInvalid for a body shorter than its fixed part, or than the name it announces.
  TStyleExRecord(int32_t id, TBytes data);
  bool Get_IsBuiltIn() const { return Byte(12) & 1; }
  bool Get_Hidden() const { return Byte(12) & 2; }
  bool Get_CustomBuitIn() const { return Byte(12) & 4; }
  int32_t Get_Category() const { return Byte(13); }
  int32_t Get_BuiltInId() const { return Byte(14); }
  UnicodeString Get_Name() const;
  TBytes Get_XFProps() const;

 private:
  uint8_t Byte(size_t offset) const;
};

class TStyleRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x0293;
  static constexpr int32_t kExId = 0x0892;
  // Messages 148 and 149 for an empty or too long name.
  TStyleRecord(const UnicodeString& name, int32_t xf, int32_t built_in_id, int32_t level, bool hidden,
               bool custom_built_in, int32_t category);
  // From a STYLE body, whose name an older file writes in its code page; xeExcelInvalid when it ends
  // inside its fields.
  TStyleRecord(int32_t id, const TBytes& data, const TBiff8XFMap* map,
               const StrOps::TBiff5Encoding* encoding = nullptr);
  static std::unique_ptr<TStyleRecord> CreateBuiltIn(int32_t id, int32_t xf, int32_t level);
  static std::unique_ptr<TStyleRecord> CreateUserDefined(const UnicodeString& name, int32_t xf, bool hidden);
  static std::unique_ptr<TStyleRecord> CreateFromXlsx(const UnicodeString& name, int32_t xf, int32_t built_in_id,
                                                      int32_t level, bool hidden, bool custom_built_in);
  static UnicodeString NormalizedName(int32_t id, const UnicodeString& name, int32_t level);
  // The name when it has 1 to 255 characters; else 148 or 149 when raising, the empty name otherwise.
  static UnicodeString ValidateName(const UnicodeString& name, bool raise);
  static bool IsInternal(const UnicodeString& name) { return name.size() == 1 && name[0] < 32; }

  const UnicodeString& Name() const { return name_; }
  void Set_Name(const UnicodeString& name) { name_ = ValidateName(name, true); }
  void AddStyleEx(const TStyleExRecord& record);
  void AddFutureStorage(const TFutureStorageRecord& item) { FutureStorage.push_back(item); }
  bool IsBuiltInStyle() const { return BuiltInId >= 0; }
  bool Get_IsBiff8BuiltIn() const { return BuiltInId >= 0 && BuiltInId <= 9; }
  bool Get_NeedsStyleEx() const { return BuiltInId > 9 || !XFProps.empty(); }
  int32_t Get_iLevelBiff8() const { return Level < 0 ? 255 : Level; }

  int32_t CompareTo(const TBaseRecord& other) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TStyleRecord>(*this); }
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  int32_t Get_GetId() const override { return kId; }
  // The STYLE record with the style XF's BIFF8 number from the save data, then STYLEEXT when needed.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;
  int32_t StyleSize() const;
  int32_t Get_SizeEx() const { return Get_SizeExNoHeaders() + 4; }
  int32_t Get_SizeExNoHeaders() const;
  void WriteStyleEx(IDataStream& stream) const;

  int32_t Category = 0;
  int32_t XF = 0;
  int32_t BuiltInId = -1;
  int32_t Level = -1;
  bool Hidden = false;
  bool CustomBuiltIn = false;
  TBytes XFProps;
  bool ImplicitOutline = false;
  std::vector<TFutureStorageRecord> FutureStorage;

 private:
  UnicodeString name_;
};

class TStyleRecordList : public TBaseRecordList<TStyleRecord> {
 public:
  TStyleRecordList();
  int32_t Count() const { return Get_Count(); }
  TStyleRecord* GetItem(int32_t position) const { return Get_Item(position); }
  bool Find(const UnicodeString& name, TStyleRecord*& record) const;
  bool HasStyle(const UnicodeString& name) const;
  // Message 150 for a position outside the list.
  int32_t GetStyle(int32_t position) const;
  UnicodeString GetStyleName(int32_t position) const;
  // -1 when no style has the name.
  int32_t GetStyle(const UnicodeString& name) const;
  UnicodeString GetStyleNameFromXF(int32_t xf) const;
  void SetStyle(const UnicodeString& name, int32_t xf);
  // Cell XFs of the deleted style move to "Normal" in the cell XF list.
  void DeleteStyle(const UnicodeString& name, TXFRecordList& cell_xfs);
  void RenameStyle(const UnicodeString& old_name, const UnicodeString& new_name);
  void AddStyleEx(const TStyleExRecord& record);
  void AddBiff8Outlines();

 protected:
  void OnAdd(TStyleRecord* record, int32_t position) override;
  void OnDelete(TStyleRecord* record, int32_t position) override;

 private:
  // The position of the name in name order, sorting first when needed; found tells whether it is there.
  int32_t Search(const UnicodeString& name, bool& found);
  std::unordered_map<UnicodeString, TStyleRecord*> by_name_;  // keys folded to upper case
  TStyleRecord* xf0_ = nullptr;
};

}  // namespace vl::xls
