#include "Recycler.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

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
    const bool mainThread = IsMainThread();
    for (TBlockStack& stack : lists.Stacks) {
      stack.Capacity = 0;  // every block given back from now on goes to the allocator
      if (mainThread) continue;
      for (std::uint32_t i = 0; i < stack.Count; ++i) ::operator delete(stack.Blocks[i]);
      ::operator delete(stack.Blocks);
      stack = {};
    }
  }
};

[[gnu::noinline]] void RegisterRecycleCleanup() {
  static thread_local TRecycleCleanup cleanup;
  (void)cleanup;
  lists.Keeping = true;
}

// Room for twice the blocks; false when there is no memory for it.
bool Grow(TBlockStack& Stack) {
  const std::uint32_t capacity = Stack.Capacity == 0 ? 64 : 2 * Stack.Capacity;
  auto* blocks = static_cast<void**>(::operator new(capacity * sizeof(void*), std::nothrow));
  if (blocks == nullptr) return false;
  std::copy_n(Stack.Blocks, Stack.Count, blocks);
  ::operator delete(Stack.Blocks);
  Stack.Blocks = blocks;
  Stack.Capacity = capacity;
  return true;
}

}  // namespace

void* AllocateOutOfLine(std::size_t Size) {
  const std::size_t index = ClassOf(Size);
  if (index == 0 || lists.Closed) return ::operator new(Size);
  return ::operator new(index * kGranule);
}

void FreeOutOfLine(void* Block, std::size_t Size) {
  const std::size_t index = ClassOf(Size);
  if (index != 0 && !lists.Closed) {
    if (!lists.Keeping) RegisterRecycleCleanup();
    TBlockStack& stack = lists.Stacks[index - 1];
    if (Grow(stack)) {
      stack.Blocks[stack.Count++] = Block;
      return;
    }
  }
  ::operator delete(Block);
}

}  // namespace recycler
#endif

}  // namespace vl
