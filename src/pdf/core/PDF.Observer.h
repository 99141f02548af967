#pragma once
// A list of callbacks of one kind, called in the order they were added. A callback is known by
// the object that registered it, so registering twice keeps one entry.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vl {

template <typename... Args>
class TObserver {
 public:
  using TCallback = std::function<void(Args...)>;

  void Add(const void* owner, TCallback callback) {
    if (Contains(owner)) return;
    FItems.emplace_back(owner, std::move(callback));
  }
  void Remove(const void* owner) {
    std::erase_if(FItems, [owner](const auto& item) { return item.first == owner; });
  }
  bool Contains(const void* owner) const {
    return std::any_of(FItems.begin(), FItems.end(), [owner](const auto& item) { return item.first == owner; });
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  // A copy is walked, so a callback may remove itself.
  void Notify(Args... args) const {
    const auto items = FItems;
    for (const auto& item : items) item.second(args...);
  }

 private:
  std::vector<std::pair<const void*, TCallback>> FItems;
};

}  // namespace vl
