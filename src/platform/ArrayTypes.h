#pragma once
// Growable arrays of doubles, integers, texts and owned in-memory streams.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Classes.h"
#include "KV_GraphicTypes.h"
#include "KV_Strings.h"

namespace vl {

using TBooleanDynArray = std::vector<bool>;
using TDoubleDynArray = std::vector<double>;
using TIntegerDynArray = std::vector<int32_t>;

// Indexes outside 0 to Count-1 raise ERangeError.
template <typename T>
class TValueArray {
 public:
  TValueArray() = default;
  explicit TValueArray(int32_t count) { SetCount(count); }
  void Clear() { FItems.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Keeps the first elements; new ones are 0 or empty.
  void SetCount(int32_t count);
  const T& GetItem(int32_t index) const { return FItems[Checked(index)]; }
  const T* Data() const { return FItems.data(); }
  void SetItem(int32_t index, const T& value) { FItems[Checked(index)] = value; }
  void Assign(const TValueArray& source) { FItems = source.FItems; }
  void Assign(const std::vector<T>& source) { FItems = source; }

 protected:
  // Inline, as every glyph shown reads its width through it; only the throw is called.
  size_t Checked(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= FItems.size()) ThrowRangeError();
    return static_cast<size_t>(index);
  }
  [[noreturn]] static void ThrowRangeError();
  std::vector<T> FItems;
};

template <typename T>
class TNumberArray : public TValueArray<T> {
 public:
  using TValueArray<T>::TValueArray;
  using TValueArray<T>::Assign;
  void Reset();
  bool AllZero() const;
  // "[" and each element followed by a blank, then "]".
  UnicodeString AsString() const;
};

using TRealArray = TNumberArray<double>;
using TStringArray = TValueArray<UnicodeString>;

class TIntArray : public TNumberArray<int32_t> {
 public:
  using TNumberArray<int32_t>::TNumberArray;
  using TNumberArray<int32_t>::Assign;
  // Left, Bottom, Right, Top.
  void Assign(const TRect& rect) { FItems = {rect.Left, rect.Bottom, rect.Right, rect.Top}; }
};

class TStreamArray {
 public:
  void Clear() { FItems.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // Frees the streams held and holds count new, empty ones.
  void SetCount(int32_t count);
  // The stream stays owned by the array.
  TMemoryStream* GetItem(int32_t index) const;
  // New streams with a copy of each source stream's whole content.
  void Assign(const TStreamArray& source);

 private:
  // Each stream on its own: one block for a font's thousands of them is large enough that freeing it
  // returns it to the system, and the next font faults every page of it in again.
  std::vector<std::unique_ptr<TMemoryStream>> FItems;
};

}  // namespace vl
