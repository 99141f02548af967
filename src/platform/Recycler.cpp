#include "Recycler.h"

#include <unistd.h>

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

// The main thread ends with the process, which takes back all its memory at once: the blocks kept,
// often hundreds of thousands, stay in its lists, valid, for what static destructors still allocate.
bool IsMainThread() { return gettid() == getpid(); }

struct TRecycleCleanup {
  ~TRecycleCleanup() {
    lists.Keeping = false;
    lists.Closed = true;
    if (IsMainThread()) return;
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
