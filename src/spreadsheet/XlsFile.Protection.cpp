// Modify, workbook, shared-workbook and sheet protection, and the protected ranges of the active sheet.
#include "WbMessages.h"
#include "WorkbookGlobalsSection.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

using Ids = TProtectionRecordIds;

bool ProtectionWordIsOn(const TBaseRecord* record) { return RecordWordOrZero(record) != 0; }

void SetProtectionWord(std::unique_ptr<TBaseRecord>& record, int32_t id, int32_t value) {
  EnsureWordRecord(record, id).SetWord(0, value);
}

std::vector<TXlsCellRange> ShiftedRanges(std::vector<TXlsCellRange> ranges, int32_t delta) {
  IncRange(ranges, delta);
  return ranges;
}

}  // namespace

void TXlsFile::SetModifyPassword(const std::optional<UnicodeString>& password, bool recommend_read_only,
                                 const UnicodeString& user_name) {
  CheckOpen();
  TFileEncryption& encryption = workbook_->Globals().FileEncryption;
  if (!password) {
    encryption.WriteProt.reset();
    encryption.FileSharing.reset();
    return;
  }
  encryption.WriteProt = std::make_unique<TxBaseRecord>(Ids::kWriteProt, TBytes{});
  encryption.FileSharing = NewFileSharingRecord(recommend_read_only, Biff8PasswordHash(*password), user_name);
}

bool TXlsFile::Get_HasModifyPassword() const {
  CheckOpen();
  const TFileEncryption& encryption = workbook_->Globals().FileEncryption;
  return encryption.WriteProt && encryption.FileSharing;
}

bool TXlsFile::Get_RecommendReadOnly() const {
  CheckOpen();
  return ProtectionWordIsOn(workbook_->Globals().FileEncryption.FileSharing.get());
}

void TXlsFile::Set_RecommendReadOnly(bool value) {
  CheckOpen();
  std::unique_ptr<TBaseRecord>& sharing = workbook_->Globals().FileEncryption.FileSharing;
  if (!sharing)
    sharing = NewFileSharingRecord(value, 0, {});
  else
    SetProtectionWord(sharing, Ids::kFileSharing, value ? 1 : 0);
}

void TXlsFile::SetWorkbookProtection(const UnicodeString& password, const TWorkbookProtectionOptions& options) {
  CheckOpen();
  SetProtectionWord(workbook_->Globals().Protection.Password, Ids::kPassword, Biff8PasswordHash(password));
  Set_WorkbookProtectionOptions(options);
}

bool TXlsFile::Get_HasWorkbookPassword() const {
  CheckOpen();
  const TWorkbookProtection& protection = workbook_->Globals().Protection;
  return ProtectionWordIsOn(protection.Password.get()) && (ProtectionWordIsOn(protection.Protect.get()) || ProtectionWordIsOn(protection.WindowProtect.get()));
}

TWorkbookProtectionOptions TXlsFile::Get_WorkbookProtectionOptions() const {
  CheckOpen();
  const TWorkbookProtection& protection = workbook_->Globals().Protection;
  return {ProtectionWordIsOn(protection.WindowProtect.get()), ProtectionWordIsOn(protection.Protect.get())};
}

void TXlsFile::Set_WorkbookProtectionOptions(const TWorkbookProtectionOptions& options) {
  CheckOpen();
  TWorkbookProtection& protection = workbook_->Globals().Protection;
  SetProtectionWord(protection.WindowProtect, Ids::kWindowProtect, options.Window ? 1 : 0);
  SetProtectionWord(protection.Protect, Ids::kProtect, options.Structure ? 1 : 0);
}

void TXlsFile::SetSharedWorkbookProtection(const UnicodeString& password, const TSharedWorkbookProtectionOptions& options) {
  CheckOpen();
  SetProtectionWord(workbook_->Globals().Protection.Prot4RevPass, Ids::kProt4RevPass, Biff8PasswordHash(password));
  Set_SharedWorkbookProtectionOptions(options);
}

bool TXlsFile::Get_HasSharedWorkbookPassword() const {
  CheckOpen();
  const TWorkbookProtection& protection = workbook_->Globals().Protection;
  return ProtectionWordIsOn(protection.Prot4RevPass.get()) && ProtectionWordIsOn(protection.Prot4Rev.get());
}

TSharedWorkbookProtectionOptions TXlsFile::Get_SharedWorkbookProtectionOptions() const {
  CheckOpen();
  return {ProtectionWordIsOn(workbook_->Globals().Protection.Prot4Rev.get())};
}

void TXlsFile::Set_SharedWorkbookProtectionOptions(const TSharedWorkbookProtectionOptions& options) {
  CheckOpen();
  SetProtectionWord(workbook_->Globals().Protection.Prot4Rev, Ids::kProt4Rev, options.SharingWithTrackChanges ? 1 : 0);
}

void TXlsFile::SetSheetProtection(const UnicodeString& password, const TSheetProtectionOptions& options) {
  TSheetProtection& protection = *CurrentSheet().Protection;
  if (!protection.Password) protection.Password = std::make_unique<TBaseProtectRecord>(TBaseProtectRecord::kPassword, false);
  protection.Password->SetWord(0, Biff8PasswordHash(password));
  Set_SheetProtectionOptions(options);
}

bool TXlsFile::Get_HasSheetPassword() const {
  const TSheetProtection& protection = *CurrentSheet().Protection;
  return protection.Password && protection.Password->GetWord(0) != 0;
}

TSheetProtectionOptions TXlsFile::Get_SheetProtectionOptions() const { return CurrentSheet().GetSheetProtectionOptions(); }

void TXlsFile::Set_SheetProtectionOptions(const TSheetProtectionOptions& options) {
  CurrentSheet().SetSheetProtectionOptions(options);
}

int32_t TXlsFile::GetProtectedRangeCount() const {
  return static_cast<int32_t>(CurrentSheet().Protection->ProtectedRanges.size());
}

TProtectedRange TXlsFile::GetProtectedRange(int32_t index) const {
  const std::vector<TProtectedRange>& list = CurrentSheet().Protection->ProtectedRanges;
  CheckRange(index, 1, static_cast<int32_t>(list.size()), WbParam::Index);
  TProtectedRange copy = list[static_cast<size_t>(index - 1)];
  copy.Ranges = ShiftedRanges(std::move(copy.Ranges), 1);
  return copy;
}

void TXlsFile::AddProtectedRange(const TProtectedRange& range) {
  std::vector<TProtectedRange>& list = CurrentSheet().Protection->ProtectedRanges;
  TProtectedRange copy = range;
  copy.Ranges = ShiftedRanges(std::move(copy.Ranges), -1);
  list.push_back(std::move(copy));
}

void TXlsFile::DeleteProtectedRange(int32_t index) {
  std::vector<TProtectedRange>& list = CurrentSheet().Protection->ProtectedRanges;
  CheckRange(index, 1, static_cast<int32_t>(list.size()), WbParam::Index);
  list.erase(list.begin() + (index - 1));
}

void TXlsFile::ClearProtectedRanges() { CurrentSheet().Protection->ProtectedRanges.clear(); }

}  // namespace vl::xls
