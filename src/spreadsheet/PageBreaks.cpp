/*
 * Keeps a sheet's manual page breaks in one vector sorted by position and writes them as a single
 * BIFF8 record. The base class does the editing, filtering, counting and writing, while the two
 * derived classes decide whether a position is a row or a column and contract the numbers
 * accordingly. Saving and sizing share SavedCount, so the announced size and the written bytes
 * agree.
 */
#include "PageBreaks.h"

#include <algorithm>

#include "Biff8Utils.h"
#include "WbMessages.h"

namespace vl::xls {

void TBasePageBreakList::AddBreak(int32_t position, int32_t first, int32_t last, bool flag) {
  // Finds the first break at or after the position; one at the same position is overwritten, so
  // positions stay unique and sorted.
  auto at = std::lower_bound(breaks_.begin(), breaks_.end(), position,
                             [](const TPageBreak& item, int32_t value) { return item.Position < value; });
  const TPageBreak item{position, first, last, flag};
  if (at != breaks_.end() && at->Position == position) *at = item;
  else breaks_.insert(at, item);
}

void TBasePageBreakList::DeleteBreak(int32_t position) {
  std::erase_if(breaks_, [position](const TPageBreak& item) { return item.Position == position; });
}

bool TBasePageBreakList::HasBreak(int32_t position) const {
  return std::any_of(breaks_.begin(), breaks_.end(), [position](const TPageBreak& item) { return item.Position == position; });
}

void TBasePageBreakList::InsertRows(int32_t from, int32_t count) {
  for (TPageBreak& item : breaks_)
    if (item.Position >= from) item.Position += count;
}

void TBasePageBreakList::DeleteRows(int32_t from, int32_t count) {
  // The removed part is erased before the rest moves up, or moved breaks would mix with it.
  // Deleting 3 from 5 drops the breaks at 5, 6 and 7, and one at 8 moves to 5.
  std::erase_if(breaks_, [&](const TPageBreak& item) { return item.Position >= from && item.Position < from + count; });
  InsertRows(from + count, -count);
}

size_t TBasePageBreakList::MatchingCount(const TXlsCellRange& range) const {
  // The null range means the whole sheet, so no break is tested.
  if (range.IsNull()) return breaks_.size();
  return static_cast<size_t>(
      std::count_if(breaks_.begin(), breaks_.end(), [&](const TPageBreak& item) { return InRange(item, range); }));
}

int32_t TBasePageBreakList::SavedCount(const TXlsCellRange& range) const {
  return static_cast<int32_t>(std::min<size_t>(MatchingCount(range), kMaxBreaks));
}

void TBasePageBreakList::SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  const int32_t count = SavedCount(range);
  // Without breaks there is no record at all, and TotalSize returns 0 to match.
  if (count == 0) return;
  // Checked before the header goes out. When the save does not ask for the error, the breaks
  // beyond the limit are dropped.
  if (save.Get_ThrowExceptionOnTooManyPageBreaks() && MatchingCount(range) > kMaxBreaks)
    XlsMessages::ThrowException(XlsErr::xeTooManyPageBreaks);
  // 2 bytes for the count and 6 for each break: 3 breaks give 20 bytes.
  stream.WriteHeader(static_cast<uint16_t>(Id()), static_cast<uint16_t>(2 + 6 * count));
  stream.Write16(static_cast<uint16_t>(count));
  int32_t written = 0;
  for (const TPageBreak& item : breaks_) {
    // More breaks may match than the count already written; those with the lowest positions are
    // kept.
    if (written == count) break;
    if (!range.IsNull() && !InRange(item, range)) continue;
    stream.Write16(static_cast<uint16_t>(ContractPosition(item.Position)));
    stream.Write16(static_cast<uint16_t>(ContractSpan(item.First)));
    stream.Write16(static_cast<uint16_t>(ContractSpan(item.Last)));
    ++written;
  }
}

int64_t TBasePageBreakList::TotalSize(const TXlsCellRange& range) const {
  const int32_t count = SavedCount(range);
  // The 4-byte record header plus the 2-byte count, then 6 for each break: 3 breaks give 24.
  return count == 0 ? 0 : 6 + 6 * static_cast<int64_t>(count);
}

bool THPageBreakList::InRange(const TPageBreak& item, const TXlsCellRange& range) const {
  // Only the row decides; the column span is not clipped to the range.
  return range.HasRow(item.Position);
}
int32_t THPageBreakList::ContractPosition(int32_t position) const { return Biff8Utils::CheckAndContractBiff8Row(position); }
int32_t THPageBreakList::ContractSpan(int32_t index) const { return Biff8Utils::CheckAndContractBiff8Col(index); }

bool TVPageBreakList::InRange(const TPageBreak& item, const TXlsCellRange& range) const {
  return range.HasCol(item.Position);
}
int32_t TVPageBreakList::ContractPosition(int32_t position) const { return Biff8Utils::CheckAndContractBiff8Col(position); }
// The roles swap here: the position is a column and the span runs over rows.
int32_t TVPageBreakList::ContractSpan(int32_t index) const { return Biff8Utils::CheckAndContractBiff8Row(index); }

}  // namespace vl::xls
