#include "SheetProtection.h"

#include "SheetSection.h"

namespace vl::xls {

namespace {

void SaveProtectRecords(IDataStream& stream, TSaveData& save, std::initializer_list<const TBaseRecord*> records) {
  for (const TBaseRecord* record : records)
    if (record) record->SaveToStream(stream, save, 0);
}

int64_t ProtectRecordsSize(std::initializer_list<const TBaseRecord*> records) {
  int64_t total = 0;
  for (const TBaseRecord* record : records)
    if (record) total = AddSizes(total, record->TotalSize());
  return total;
}

// The FRT header, the shared-feature type 2, a reserved byte 1 and an unused sheet range.
TBytes NewSheetProtectBody() {
  TBytes body(23, 0);
  body[0] = TSheetProtectRecord::kId & 0xFF;
  body[1] = TSheetProtectRecord::kId >> 8;
  body[12] = 2;
  body[14] = 1;
  for (size_t i = 15; i < 19; ++i) body[i] = 0xFF;
  return body;
}

}  // namespace

TBaseProtectRecord::TBaseProtectRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 2), std::move(continuation)) {}

TSheetProtectRecord::TSheetProtectRecord() : TxBaseRecord(kId, NewSheetProtectBody()) {}

TSheetProtectRecord::TSheetProtectRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 23), std::move(continuation)) {}

void TSheetProtectRecord::SetProtect(int32_t bit, bool on) {
  const int32_t flags = GetWord(kFlags);
  SetWord(kFlags, on ? flags | (1 << bit) : flags & ~(1 << bit));
}

std::unique_ptr<TSheetProtection> TSheetProtection::Clone(const TSheetInfo* info) const {
  auto copy = std::make_unique<TSheetProtection>();
  copy->Protect = CloneRecordAs(Protect.get(), info);
  copy->ScenProtect = CloneRecordAs(ScenProtect.get(), info);
  copy->ObjProtect = CloneRecordAs(ObjProtect.get(), info);
  copy->Password = CloneRecordAs(Password.get(), info);
  copy->SheetProtect = CloneRecordAs(SheetProtect.get(), info);
  copy->ProtectedRanges = ProtectedRanges;
  return copy;
}

void TSheetProtection::SaveFirstPart(IDataStream& stream, TSaveData& save) const {
  SaveProtectRecords(stream, save, {Protect.get(), ScenProtect.get(), ObjProtect.get(), Password.get()});
}

int64_t TSheetProtection::FirstPartSize() const {
  return ProtectRecordsSize({Protect.get(), ScenProtect.get(), ObjProtect.get(), Password.get()});
}

void TSheetProtection::SaveSecondPart(IDataStream& stream, TSaveData& save) const {
  SaveProtectRecords(stream, save, {SheetProtect.get()});
}

int64_t TSheetProtection::SecondPartSize() const { return ProtectRecordsSize({SheetProtect.get()}); }

void TSheetProtection::SaveDialogSheetProtect(IDataStream& stream, TSaveData& save) const {
  SaveProtectRecords(stream, save, {Protect.get(), ObjProtect.get()});
}

int64_t TSheetProtection::DialogSheetProtectSize() const { return ProtectRecordsSize({Protect.get(), ObjProtect.get()}); }

}  // namespace vl::xls
