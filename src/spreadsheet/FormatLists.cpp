/*
 * Stores borders and fills that XF records index by position. A vector of entries runs parallel to
 * a vector of use counts, and a dictionary finds the position of an equal value. Entries are never
 * removed, so a position stays valid even when its count falls to 0.
 */
#include "FormatLists.h"

#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "WbMessages.h"

namespace vl::xls {

template <class T>
size_t TFormatList<T>::CheckPosition(int32_t position) const {
  if (position < 0 || static_cast<size_t>(position) >= entries_.size())
    throw EListError(u"List index out of bounds (" + IntToStr(position) + u")");
  return static_cast<size_t>(position);
}

template <class T>
int32_t TFormatList<T>::Add(const T& value) {
  CheckValue(value);
  if (auto found = positions_.find(value); found != positions_.end()) {
    ++counts_[static_cast<size_t>(found->second)];
    return found->second;
  }
  const auto position = static_cast<int32_t>(entries_.size());
  entries_.push_back(value.Clone());
  positions_.emplace(entries_.back(), position);
  counts_.push_back(1);
  return position;
}

template <class T>
int32_t TFormatList<T>::AddForced(const T& value) {
  const auto position = static_cast<int32_t>(entries_.size());
  entries_.push_back(value);
  positions_.insert_or_assign(value, position);
  counts_.push_back(1);
  return position;
}

template <class T>
int32_t TFormatList<T>::Replace(int32_t position, const T& value, int32_t shared_below, bool map_always) {
  const size_t i = CheckPosition(position);
  // A shared entry must not change under its other users, so the value goes through Add and one
  // use moves to the position found there. For fills, positions 0 and 1 take this path whatever
  // their count.
  if (counts_[i] > 1 || position < shared_below) {
    const int32_t result = Add(value);
    if (result != position && counts_[i] > 0) --counts_[i];
    return result;
  }
  CheckValue(value);
  bool mapped = false;
  // The old value is looked up before the entry is overwritten. Its mapping stays when it names
  // another position, as it can when AddForced has stored duplicates.
  if (auto old = positions_.find(entries_[i]); old != positions_.end() && old->second == position) {
    positions_.erase(old);
    mapped = true;
  }
  if (mapped || map_always) positions_.insert_or_assign(value, position);
  entries_[i] = value.Clone();
  counts_[i] = 1;
  return position;
}

template <class T>
int32_t TFormatList<T>::MakeUnique(int32_t position) {
  const size_t i = CheckPosition(position);
  if (position <= fixed_) return position;
  auto found = positions_.find(entries_[i]);
  if (found == positions_.end() || found->second == position) return position;
  if (counts_[i] > 0) --counts_[i];
  ++counts_[static_cast<size_t>(found->second)];
  return found->second;
}

template class TFormatList<TWbBorders>;
template class TFormatList<TWbFillPattern>;

void TPatternList::CheckValue(const TWbFillPattern& value) const {
  if (value.Pattern == TWbPatternStyle::Gradient && !value.Get_Gradient())
    XlsMessages::ThrowException(XlsErr::xeGradientMissing);
}

// An empty table gets None at position 0 and Gray125 at 1, a table with one entry gets Gray125
// alone, and a longer one is left unchanged.
void TPatternList::EnsureRequiredFills() {
  if (Get_Count() == 0) AddForced(TWbFillPattern::Create(TWbPatternStyle::None));
  if (Get_Count() <= 1) AddForced(TWbFillPattern::Create(TWbPatternStyle::Gray125));
}

}  // namespace vl::xls
