#pragma once
// The protection records of a sheet: PROTECT, SCENPROTECT, OBJPROTECT and PASSWORD before the column
// information, SHEETPROTECTION (the allowed actions) near the end of the sheet.
#include <cstdint>
#include <memory>

#include "ProtectionRecords.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// A record whose one word is a protected flag (PROTECT, SCENPROTECT, OBJPROTECT) or the password hash.
class TBaseProtectRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kProtect = 0x0012, kScenProtect = 0x00DD, kObjProtect = 0x0063, kPassword = 0x0013;
  TBaseProtectRecord(int32_t id, bool on) : TxBaseRecord(id, TBytes{static_cast<uint8_t>(on ? 1 : 0), 0}) {}
  // A shorter body is extended with zeros.
  TBaseProtectRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBaseProtectRecord>(*this); }
  bool Get_Protected() const { return GetWord(0) != 0; }
  void Set_Protected(bool on) { SetWord(0, on ? 1 : 0); }
};

// SHEETPROTECTION: bits 0 to 14 allow the actions on a protected sheet.
class TSheetProtectRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0867;
  TSheetProtectRecord();
  // A shorter body is extended with zeros.
  TSheetProtectRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TSheetProtectRecord>(*this); }
  bool GetProtect(int32_t bit) const { return (GetWord(kFlags) >> bit) & 1; }
  void SetProtect(int32_t bit, bool on);

 private:
  static constexpr size_t kFlags = 19;
};

class TSheetProtection {
 public:
  std::unique_ptr<TSheetProtection> Clone(const TSheetInfo* info) const;
  void SaveFirstPart(IDataStream& stream, TSaveData& save) const;
  int64_t FirstPartSize() const;
  void SaveSecondPart(IDataStream& stream, TSaveData& save) const;
  int64_t SecondPartSize() const;
  // Dialog sheets keep PROTECT and OBJPROTECT only.
  void SaveDialogSheetProtect(IDataStream& stream, TSaveData& save) const;
  int64_t DialogSheetProtectSize() const;

  std::unique_ptr<TBaseProtectRecord> Protect, ScenProtect, ObjProtect, Password;
  std::unique_ptr<TSheetProtectRecord> SheetProtect;
  std::vector<TProtectedRange> ProtectedRanges;
};

}  // namespace vl::xls
