/*
 * Keeps freed blocks in per-thread lists by size class, with the global heap behind them. The
 * first use on a thread registers a cleanup that opens the lists and, when the thread ends, closes
 * and empties them; later frees go to the heap. An address sanitizer build bypasses the lists
 * altogether.
 */
#include "Graphic.Recycler.h"

#include <new>
#include <utility>

namespace vl {

#if defined(VL_ADDRESS_SANITIZER)
void* RecycledAllocate(std::size_t Size) { return ::operator new(Size); }
void RecycledFree(void* Block, std::size_t) { ::operator delete(Block); }
#else
namespace recycler {

__thread TRecycleLists lists __attribute__((tls_model("initial-exec")));

namespace {

struct TRecycleCleanup {
  ~TRecycleCleanup() {
    lists.Keeping = false;
    lists.Closed = true;
    for (TFreeBlock*& head : lists.Heads)
      while (head != nullptr) ::operator delete(std::exchange(head, head->Next));
  }
};

[[gnu::noinline]] void RegisterRecycleCleanup() {
  static thread_local TRecycleCleanup cleanup;
  (void)cleanup;
  lists.Keeping = true;
}

}  // namespace

void* AllocateOutOfLine(std::size_t Size) {
  const std::size_t index = ClassOf(Size);
  if (index == 0 || lists.Closed) return ::operator new(Size);
  if (!lists.Keeping) RegisterRecycleCleanup();
  // The block gets the whole class size, not Size, so that once freed it can serve another size of
  // its class.
  return ::operator new(index * kGranule);
}

void FreeOutOfLine(void* Block, std::size_t Size) {
  const std::size_t index = ClassOf(Size);
  if (index == 0 || lists.Closed) {
    ::operator delete(Block);
    return;
  }
  RegisterRecycleCleanup();  // the lists keep no block yet on this thread
  TFreeBlock*& head = lists.Heads[index - 1];
  head = new (Block) TFreeBlock{head};
}

}  // namespace recycler
#endif

}  // namespace vl
