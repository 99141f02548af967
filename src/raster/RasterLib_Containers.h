#pragma once
// A list of classes, each held as a prototype that makes new instances and tells its class name.
#include <memory>
#include <vector>

#include "KV_Strings.h"

namespace vl {

template <typename Base>
class TClassList {
 public:
  void Add(std::unique_ptr<Base> Prototype) { FItems.push_back(std::move(Prototype)); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const Base* Items(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  // The first class whose name equals AClassName exactly, else nil.
  const Base* Find(const UnicodeString& AClassName) const {
    for (const auto& item : FItems)
      if (item->ClassName() == AClassName) return item.get();
    return nullptr;
  }
  void GetClassNames(std::vector<UnicodeString>& Strings) const {
    for (const auto& item : FItems) Strings.push_back(item->ClassName());
  }

 private:
  std::vector<std::unique_ptr<Base>> FItems;
};

}  // namespace vl
