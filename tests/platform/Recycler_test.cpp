// Reuse of the memory of dropped page-model items.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/AddressSanitizer.h"
#include "platform/Recycler.h"

namespace vl {
namespace {

struct TSmall : TRecycled<TSmall> {
  virtual ~TSmall() = default;  // deleted through the base, as page items are
  char Bytes[40];
};
struct TLarge : TRecycled<TLarge> {
  char Bytes[4096];  // beyond the sizes the lists keep
};
struct TDerived : TSmall {
  double More[8];
};

// Fills each object with its own pattern and checks that no other object overwrote it.
template <typename T>
void ExpectDistinctAndIntact(std::vector<std::unique_ptr<T>>& AItems) {
  for (size_t i = 0; i < AItems.size(); ++i) std::memset(AItems[i]->Bytes, static_cast<int>(i & 0x7F), sizeof(T::Bytes));
  for (size_t i = 0; i < AItems.size(); ++i)
    for (char b : AItems[i]->Bytes) ASSERT_EQ(b, static_cast<char>(i & 0x7F)) << i;
}

TEST(Recycler, DroppedBlocksComeBackAndLiveObjectsStayApart) {
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<TSmall>> small;
    std::vector<std::unique_ptr<TLarge>> large;
    for (int i = 0; i < 500; ++i) {
      small.push_back(std::make_unique<TSmall>());
      if (i % 50 == 0) large.push_back(std::make_unique<TLarge>());
    }
    ExpectDistinctAndIntact(small);
    ExpectDistinctAndIntact(large);
    for (size_t i = 0; i < small.size(); i += 2) small[i].reset();  // every other one, then refill
    for (size_t i = 0; i < small.size(); i += 2) small[i] = std::make_unique<TSmall>();
    ExpectDistinctAndIntact(small);
  }
#if !defined(VL_ADDRESS_SANITIZER)
  auto* first = new TSmall;
  delete first;
  auto* again = new TSmall;
  EXPECT_EQ(again, first);  // the last block dropped is the first handed out
  delete again;
#endif
}

#if !defined(VL_ADDRESS_SANITIZER)
TEST(Recycler, ABlockGivenBackKeepsItsBytes) {
  // Kept by address: dropping an item the cache no longer holds must not write to it.
  constexpr std::size_t size = 48;
  void* block = RecycledAllocate(size);
  std::memset(block, 0x5A, size);
  RecycledFree(block, size);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0x5A) << i;
  EXPECT_EQ(RecycledAllocate(size), block);
  RecycledFree(block, size);
}
#endif

TEST(Recycler, ALargerDerivedClassAndOtherThreadsGetTheirOwnBlocks) {
  std::vector<std::unique_ptr<TSmall>> items;
  for (int i = 0; i < 100; ++i) items.push_back(i % 3 == 0 ? std::make_unique<TDerived>() : std::make_unique<TSmall>());
  ExpectDistinctAndIntact(items);
  // Blocks made here and dropped on another thread end up in that thread's lists, freed when it ends.
  std::thread worker([&items] {
    items.clear();
    std::vector<std::unique_ptr<TSmall>> own;
    for (int i = 0; i < 100; ++i) own.push_back(std::make_unique<TSmall>());
    ExpectDistinctAndIntact(own);
  });
  worker.join();
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace vl
