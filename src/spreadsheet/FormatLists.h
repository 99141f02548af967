#pragma once
// The border and fill tables that XF records index: equal values are stored once, with use counts.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "WbFormat.h"

namespace vl::xls {

template <class T>
struct TFormatHash {
  size_t operator()(const T& value) const { return static_cast<uint32_t>(value.GetHashCode()); }
};
template <class T>
struct TFormatEquality {
  bool operator()(const T& a, const T& b) const { return a.Equals(b); }
};
using TBorderEqualityComparer = TFormatEquality<TWbBorders>;
using TPatternEqualityComparer = TFormatEquality<TWbFillPattern>;

template <class T>
class TFormatList {
 public:
  int32_t Get_Count() const { return static_cast<int32_t>(entries_.size()); }
  const T& Get_Item(int32_t position) const { return entries_[CheckPosition(position)]; }
  uint32_t UseCount(int32_t position) const { return counts_[CheckPosition(position)]; }

  // The position of an equal entry, whose use count rises, or of a new one.
  int32_t Add(const T& value);
  // Appends without looking for an equal entry.
  int32_t AddForced(const T& value);
  // Moves one use of the entry to the entry the dictionary holds for an equal value.
  int32_t MakeUnique(int32_t position);

 protected:
  explicit TFormatList(int32_t fixed_positions) : fixed_(fixed_positions) {}
  virtual ~TFormatList() = default;
  virtual void CheckValue(const T&) const {}
  // The XF that held the entry at the position now wants the value; `shared_below` positions always count as
  // shared.
  int32_t Replace(int32_t position, const T& value, int32_t shared_below, bool map_always);
  size_t CheckPosition(int32_t position) const;

 private:
  int32_t fixed_;  // positions at or below it are never remapped
  std::vector<T> entries_;
  std::unordered_map<T, int32_t, TFormatHash<T>, TFormatEquality<T>> positions_;
  std::vector<uint32_t> counts_;
};

class TBorderList : public TFormatList<TWbBorders> {
 public:
  TBorderList() : TFormatList(0) {}
  int32_t AddOrReplaceBorder(int32_t position, const TWbBorders& value) { return Replace(position, value, 0, false); }
};

class TPatternList : public TFormatList<TWbFillPattern> {
 public:
  TPatternList() : TFormatList(1) {}
  int32_t AddOrReplacePattern(int32_t position, const TWbFillPattern& value) { return Replace(position, value, 2, true); }
  // The no-fill and gray125 entries that every fill table starts with.
  void EnsureRequiredFills();

 protected:
  // xeGradientMissing for a gradient pattern without a gradient.
  void CheckValue(const TWbFillPattern& value) const override;
};

extern template class TFormatList<TWbBorders>;
extern template class TFormatList<TWbFillPattern>;

}  // namespace vl::xls
