/*
 * Adds record sizes with an overflow check, holds the BOF, EOF and unread records that sections
 * share, and counts the defined names about to go. Both the BOF and the EOF must be set before a
 * size is asked for. The base size covers just these two records; the unread ones are sized and
 * written by separate helpers that a derived section has to call itself.
 */
#include "SheetSection.h"

#include "WbMessages.h"

namespace vl::xls {

int64_t AddSizes(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  return sum;
}

int64_t AddSizes(std::initializer_list<int64_t> sizes) {
  int64_t sum = 0;
  for (int64_t size : sizes) sum = AddSizes(sum, size);
  return sum;
}

void TBaseSection::AddFutureStorage(std::unique_ptr<TBaseRecord> record) {
  if (!future_storage_) future_storage_ = std::make_unique<TMiscRecordList>();
  future_storage_->Add(std::move(record));
}

void TBaseSection::CheckLoaded() const {
  if (!bof_ || !eof_) XlsMessages::ThrowException(XlsErr::xeSectionNotLoaded);
}

int64_t TBaseSection::TotalSize() const {
  CheckLoaded();
  return AddSizes(eof_->TotalSize(), bof_->TotalSize());
}

int64_t TBaseSection::TotalRangeSize(const TXlsCellRange&) const { return TBaseSection::TotalSize(); }

void TBaseSection::CopySectionFrom(const TBaseSection& source, const TSheetInfo* info) {
  bof_ = CloneRecordAs(source.bof_.get(), info);
  eof_ = CloneRecordAs(source.eof_.get(), info);
  // Dropped first, so that a source without such records does not leave this section's old ones
  // behind.
  future_storage_.reset();
  if (source.future_storage_) {
    future_storage_ = std::make_unique<TMiscRecordList>();
    future_storage_->CopyFrom(source.future_storage_.get(), info);
  }
}

void TBaseSection::SaveFutureStorage(IDataStream& stream, TSaveData& save) const {
  if (future_storage_) future_storage_->SaveToStream(stream, save, 0);
}

TDeletedRanges::TDeletedRanges(int32_t count, const TNameRecordList* names, const TReferences* references)
    : referenced_(static_cast<size_t>(std::max(count, 0)), false),
      offsets_(static_cast<size_t>(std::max(count, 0)), 0),
      names_(names),
      references_(references) {}

void TDeletedRanges::AddNameForDelete(int32_t index) {
  // Of 4 names, deleting index 1 gives offsets 0, 1, 1, 1, and index 2 as well gives 0, 1, 2, 2.
  // The last offset is thus the total, which Get_NeedsUpdate relies on.
  for (size_t i = static_cast<size_t>(std::max(index, 0)); index >= 0 && i < offsets_.size(); ++i) ++offsets_[i];
}

}  // namespace vl::xls
