#pragma once
// A string list with attached objects, used for operands and dash patterns of content-stream
// commands. Sorting and searching compare by character code.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"

namespace vl {

class TFasterStringList {
 public:
  // Appends; a sorted list inserts in order and ignores a string it holds already.
  int32_t Add(const UnicodeString& text) { return AddObject(text, nullptr); }
  int32_t AddObject(const UnicodeString& text, TObject* object);
  void Delete(int32_t index);
  void Clear() { FItems.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // No range check: the caller keeps the index in range.
  const UnicodeString& Get(int32_t index) const { return FItems[index].first; }
  TObject* GetObject(int32_t index) const { return FItems[index].second; }

  bool GetSorted() const { return FSorted; }
  // Switching sorting on sorts the list.
  void SetSorted(bool value);
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value) { FCaseSensitive = value; }

  // A sorted list copies a sorted source as it stands, keeping the source's order.
  void Assign(const TFasterStringList& source);
  void Sort();
  // Linear (honouring the case flag) when unsorted, binary when sorted; -1 when absent.
  int32_t IndexOf(const UnicodeString& text) const;
  // Binary search: the leftmost position whose string is not less than the text; true when an
  // equal string is there.
  bool Find(const UnicodeString& text, int32_t& index) const;
  static int CompareStrings(const UnicodeString& a, const UnicodeString& b) { return a.compare(b); }

 private:
  std::vector<std::pair<UnicodeString, TObject*>> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
};

}  // namespace vl
