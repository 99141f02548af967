#include "Font.Type1BlockPool.h"

#include <new>
#include <utility>

#include "platform/AddressSanitizer.h"

namespace vl {

// Under the address sanitizer every block goes to the general allocator, which checks its use.
#if defined(VL_ADDRESS_SANITIZER)
void* Type1PoolAllocate(size_t size) { return ::operator new(size); }
void Type1PoolFree(void* block, size_t) { ::operator delete(block); }
#else
namespace {

// Free blocks of one size class, per thread.
struct TType1BlockList {
  struct TFreeBlock {
    TFreeBlock* Next;
  };
  TFreeBlock* Head;
  void* Take(size_t size) {
    if (Head == nullptr) return ::operator new(size);
    TFreeBlock* block = std::exchange(Head, Head->Next);
    // The blocks of a whole freed program are cold by the time the next one is read: the block after
    // this one is fetched while this one is used.
    __builtin_prefetch(Head);
    return block;
  }
  void Give(void* block) { Head = new (block) TFreeBlock{Head}; }
  void Release() {
    while (Head != nullptr) ::operator delete(std::exchange(Head, Head->Next));
  }
};

constexpr size_t kT1BlockGranule = 16;
constexpr size_t kT1BlockClasses = 8;

// Trivially destructible, so that reaching them needs neither a call into the dynamic linker
// (initial-exec) nor a guard; a second thread-local object gives the blocks back when the thread ends.
struct TType1BlockLists {
  TType1BlockList Lists[kT1BlockClasses];
  bool CleanupRegistered;
};
__attribute__((tls_model("initial-exec"))) thread_local TType1BlockLists t1_block_lists;

struct TType1BlockCleanup {
  ~TType1BlockCleanup() {
    for (TType1BlockList& list : t1_block_lists.Lists) list.Release();
  }
};

[[gnu::noinline]] void T1RegisterBlockCleanup() {
  static thread_local TType1BlockCleanup cleanup;
  (void)cleanup;
  t1_block_lists.CleanupRegistered = true;
}

// The list for blocks of the size's class, or null for sizes the lists do not keep.
TType1BlockList* T1BlockListFor(size_t size) {
  const size_t index = (size + kT1BlockGranule - 1) / kT1BlockGranule;
  if (index < 1 || index > kT1BlockClasses) return nullptr;
  if (!t1_block_lists.CleanupRegistered) T1RegisterBlockCleanup();
  return &t1_block_lists.Lists[index - 1];
}

size_t T1BlockSize(size_t size) { return (size + kT1BlockGranule - 1) / kT1BlockGranule * kT1BlockGranule; }

}  // namespace

void* Type1PoolAllocate(size_t size) {
  TType1BlockList* list = T1BlockListFor(size);
  return list == nullptr ? ::operator new(size) : list->Take(T1BlockSize(size));
}

void Type1PoolFree(void* block, size_t size) {
  if (TType1BlockList* list = T1BlockListFor(size)) list->Give(block);
  else ::operator delete(block);
}
#endif

}  // namespace vl
