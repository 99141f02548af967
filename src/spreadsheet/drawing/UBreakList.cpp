/*
 * Turns a list of record ids and data sizes into running totals, then answers, for the break the
 * cursor stands on, where the next record header falls and how long the next record is.
 */
#include "UBreakList.h"

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

TBreakList::TBreakList(TBytes extra_data, int64_t zero_position)
    : zero_position_(zero_position), extra_data_(std::move(extra_data)), continued_extra_data_(extra_data_) {
  // A continued header/footer picture record says so in byte 12 of its header.
  if (continued_extra_data_.size() > 12) continued_extra_data_[12] = 6;
}

void TBreakList::Add(int32_t id, int32_t size) {
  TRBreak item{id, size, size};
  // Later records repeat the extra bytes: with 10 of them, adding 100 and then 50 stores sizes 100
  // and 60, totals 100 and 160.
  if (!breaks_.empty()) {
    const int64_t grown = int64_t{size} + ExtraDataLen();
    const int64_t acum = grown + breaks_.back().AcumSize;
    if (acum > INT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
    item.Size = static_cast<int32_t>(grown);
    item.AcumSize = static_cast<int32_t>(acum);
  }
  breaks_.push_back(item);
}

const TRBreak& TBreakList::Get_Item(int32_t index) const {
  if (index < 0 || index >= Get_Count()) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return breaks_[static_cast<size_t>(index)];
}

// Each break already passed adds a 4-byte record header.
int64_t TBreakList::AcumSize() const { return zero_position_ + Current().AcumSize + 4 * int64_t{current_}; }

int32_t TBreakList::Get_CurrentId() const { return Current().Id; }

int32_t TBreakList::Get_CurrentSize() const { return Get_Item(current_ + 1).Size; }

}  // namespace vl::xls
