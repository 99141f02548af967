/*
 * Pops open groups and soft masks, handing their ownership to the caller or null when empty, and
 * caches masks by id, lending out pointers that hold until Clear or the cache's end.
 */
#include "export/image/PDF.TransparencyStacks.h"

namespace vl {

std::unique_ptr<TTransparencyGroupStackItem> TTransparencyGroupStack::Pop() {
  if (FList.empty()) return nullptr;
  std::unique_ptr<TTransparencyGroupStackItem> top = std::move(FList.back());
  FList.pop_back();
  return top;
}

std::unique_ptr<TSoftmaskStackItem> TSoftmaskStack::Pop() {
  if (FList.empty()) return nullptr;
  std::unique_ptr<TSoftmaskStackItem> top = std::move(FList.back());
  FList.pop_back();
  return top;
}

TSoftmaskCacheItem* TSoftmaskCache::Add(int32_t AId, std::vector<uint8_t> AMask, const TRect& ARect, bool AIsAlpha,
                                        uint8_t AOutside) {
  // Indexing inserts a null pointer for a new id, which marks the slot as free. A second Add under
  // id 7 returns the first item and drops its own mask.
  std::unique_ptr<TSoftmaskCacheItem>& slot = FDictionary[AId];
  if (!slot) {
    slot = std::make_unique<TSoftmaskCacheItem>();
    slot->FIsAlpha = AIsAlpha;
    slot->FSoftmaskRect = ARect;
    slot->FSoftmask = std::move(AMask);
    slot->FOutside = AOutside;
  }
  return slot.get();
}

TSoftmaskCacheItem* TSoftmaskCache::Lookup(int32_t AId) const {
  const auto it = FDictionary.find(AId);
  return it == FDictionary.end() ? nullptr : it->second.get();
}

}  // namespace vl
