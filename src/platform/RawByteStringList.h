#pragma once
// A list of byte strings, each with an attached object pointer that the list does not own.
#include <string_view>
#include <utility>
#include <vector>

#include "KV_Strings.h"

namespace vl {

class TRawByteStringList {
 public:
  void Clear() { FList.clear(); }
  int Add(std::string_view bytes) { return AddObject(bytes, nullptr); }
  int AddObject(std::string_view bytes, void* object);
  int GetCount() const { return static_cast<int>(FList.size()); }
  RawByteString GetItem(int index) const;
  void* GetObject(int index) const { return FList.at(index).second; }
  void Assign(const TRawByteStringList& source);

 private:
  std::vector<std::pair<RawByteString, void*>> FList;
};

}  // namespace vl
