/*
 * Holds file records as raw bytes with an optional chain of continuations, and supplies the
 * defaults that other record classes inherit. Copying, measuring and writing all start at the head
 * record and recurse down the chain, so a caller handles just the first one. Body and chain sit
 * behind shared pointers: a memberwise clone shares them, while DoCopyTo makes them independent.
 * The save context travels with the write and turns cell format positions into file positions.
 */
#include "XlsBaseRecord.h"

#include <limits>

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Callers add in 64 bits and narrow here, so an oversized chain raises instead of wrapping to a
// negative size.
int32_t CheckedSize(int64_t size) {
  if (size > std::numeric_limits<int32_t>::max()) throw EIntOverflow(u"Integer overflow");
  return static_cast<int32_t>(size);
}

// Subtracting after the offset test avoids the wrap that offset + width could suffer. With 8
// bytes, offset 6 and width 4 raise because 4 > 2; offset 8 with width 0 passes.
void CheckBodyField(const TBytes& data, size_t offset, size_t width) {
  if (offset > data.size() || width > data.size() - offset) throw ERangeError(u"Range check error");
}

}  // namespace

TSaveData::TSaveData(const IWorkbookColors* xls, TBorderList* borders, const ISaveGlobals* globals, uint8_t error_actions,
                     int32_t biff_version)
    : ErrorActions(error_actions), Xls(xls), BorderList(borders), Globals(globals), XlsBiffVersion(biff_version),
      CellXFOffset{0} {}

TSaveData::TSaveData(const IWorkbookColors* xls, TBorderList* borders, const ISaveGlobals* globals, bool repeatable,
                     uint8_t excluded, uint8_t error_actions, int32_t biff_version)
    : TSaveData(xls, borders, globals, error_actions, biff_version) {
  Repeatable = repeatable;
  ExcludedRecords = excluded;
}

// With 20 style XFs and a first offset of 2, cell XF 3 becomes 3 + 20 + 2 = 25. Null globals count
// as no styles, and an empty offset list, as a default-constructed context has, counts as 0.
int32_t TSaveData::GetBiff8FromCellXF(int32_t cell_xf) const {
  if (cell_xf < 0) return 0;
  if (cell_xf == 0) return 15;
  int32_t index = 0;
  const int32_t styles = Globals ? Globals->StyleXFCount() : 0;
  const int32_t offset = CellXFOffset.empty() ? 0 : CellXFOffset[0];
  if (__builtin_add_overflow(cell_xf, styles, &index) || __builtin_add_overflow(index, offset, &index))
    throw EIntOverflow(u"Integer overflow");
  return index;
}

std::unique_ptr<TBaseRecord> TBaseRecord::Clone(const TBaseRecord* record, const TSheetInfo* info) {
  return record ? record->DoCopyTo(info) : nullptr;
}

// A record class that does not override this adds nothing to the Pocket Excel output.
void TBaseRecord::SaveToPxl(TPxlStream&, int32_t, TPxlSaveData&) const {}

int32_t TBaseRecord::CompareTo(const TBaseRecord&) const { return 0; }

// The caller's pointer is cleared even when the override keeps the record alive.
void TBaseRecord::ReleaseRec(TBaseRecord*& record) {
  if (record) record->ReleaseRecVirt();
  record = nullptr;
}

TxBaseRecord::TxBaseRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : Id(id), data_(std::make_shared<TBytes>(std::move(data))), continue_(std::move(continuation)) {}

// Copies the shared pointers, not the bytes, so a SetWord on the clone also changes the source.
std::unique_ptr<TBaseRecord> TxBaseRecord::MemberwiseClone() const { return std::make_unique<TxBaseRecord>(*this); }

std::unique_ptr<TBaseRecord> TxBaseRecord::DoCopyTo(const TSheetInfo* info) const {
  std::unique_ptr<TBaseRecord> copy = MemberwiseClone();
  auto& record = static_cast<TxBaseRecord&>(*copy);
  // Replacing the shared body detaches the copy; the chain below gets the same treatment, link by
  // link.
  record.data_ = std::make_shared<TBytes>(*data_);
  if (continue_) {
    std::unique_ptr<TBaseRecord> chain = continue_->DoCopyTo(info);
    record.continue_.reset(static_cast<TContinueRecord*>(chain.release()));
  }
  return copy;
}

void TxBaseRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  SaveDataToStream(stream, Data());
  if (continue_) continue_->SaveToStream(stream, save, row);
}

int32_t TxBaseRecord::TotalSize() const {
  // A 10-byte body with one 6-byte continuation gives 4 + 10 + 4 + 6 = 24, or 16 without headers.
  return CheckedSize(int64_t{4} + static_cast<int64_t>(Data().size()) + (continue_ ? continue_->TotalSize() : 0));
}

int32_t TxBaseRecord::TotalSizeNoHeaders() const {
  return CheckedSize(static_cast<int64_t>(Data().size()) + (continue_ ? continue_->TotalSizeNoHeaders() : 0));
}

uint16_t TxBaseRecord::GetWord(size_t offset) const { return BitOps::GetWord(Data(), offset); }
int16_t TxBaseRecord::GetInt16(size_t offset) const { return static_cast<int16_t>(GetWord(offset)); }
void TxBaseRecord::SetWord(size_t offset, int64_t value) { BitOps::SetWord(Data(), offset, value); }
int64_t TxBaseRecord::GetCardinal(size_t offset) const { return BitOps::GetCardinal(Data(), offset); }
void TxBaseRecord::SetCardinal(size_t offset, int64_t value) { BitOps::SetCardinal(Data(), offset, value); }

TBytes TxBaseRecord::GetArray(size_t offset, size_t count) const {
  CheckBodyField(Data(), offset, count);
  return TBytes(Data().begin() + static_cast<std::ptrdiff_t>(offset),
                Data().begin() + static_cast<std::ptrdiff_t>(offset + count));
}

void TxBaseRecord::SaveDataToStream(IDataStream& stream, const TBytes& bytes) const {
  // Tested before the header goes out, so an oversized body leaves the stream untouched.
  if (bytes.size() > 0xFFFF) XlsMessages::ThrowException(XlsErr::xeInternalError);
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(bytes.size()));
  stream.Write(bytes.data(), bytes.size());
}

// The chain owns the returned record; pass it as `last` next time, since a record accepts one
// continuation.
TxBaseRecord* TxBaseRecord::AppendContinuation(TxBaseRecord& last, int32_t id, TBytes data) {
  auto continuation = std::make_shared<TContinueRecord>(id, std::move(data));
  TContinueRecord::AddContinue(last, continuation);
  return continuation.get();
}

std::unique_ptr<TBaseRecord> TContinueRecord::MemberwiseClone() const {
  return std::make_unique<TContinueRecord>(*this);
}

void TContinueRecord::AddContinue(TxBaseRecord& record, std::shared_ptr<TContinueRecord> continuation) {
  if (record.continue_) TWbMessages::ThrowException(WbErr::feInternalError);
  record.continue_ = std::move(continuation);
}

uint16_t TRecordHeader::Get_Size() const {
  if (Size > 8233) RaiseExcelInvalid();
  return Size;
}

void TRecordHeader::RaiseExcelInvalid() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

// A 14-byte body with size 20 gains six zeros; a longer body is never cut.
TBytes ExtendedBody(TBytes data, size_t size) {
  if (data.size() < size) data.resize(size, 0);
  return data;
}

bool IsContinueId(int32_t id) {
  return id == 0x003C || id == 0x043C || id == 0x0812 || id == 0x0875 || id == 0x087F || id == 0x089F;
}

}  // namespace vl::xls
