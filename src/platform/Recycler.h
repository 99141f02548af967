#pragma once
// Reuse of the memory of items that are made and dropped by the thousand (page-model texts, their
// runs and regions, parsed PDF objects and cross-reference entries): a class deriving from
// TRecycled<Self> takes its blocks from lists of the thread, by size, and gives them back there, where
// the C library keeps only a few blocks of each size at hand and falls back to its slow paths.
#include <cstddef>
#include <cstdint>

#include "platform/AddressSanitizer.h"

namespace vl {

// Under the address sanitizer every block goes to the general allocator, which checks its use.
#if defined(VL_ADDRESS_SANITIZER)
void* RecycledAllocate(std::size_t Size);
void RecycledFree(void* Block, std::size_t Size);
inline void RecycledPrefetch(std::size_t) {}
#else
namespace recycler {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kClasses = 80;  // blocks up to 640 bytes

// The blocks at hand of one size, kept by their addresses: giving a block back writes none of its
// bytes, so dropping an item the cache no longer holds does not bring it back.
struct TBlockStack {
  void** Blocks;
  std::uint32_t Count;
  std::uint32_t Capacity;  // a full stack takes the out-of-line path, which grows it; 0 once closed
};

// Plain data, so that reaching it needs neither a call into the dynamic linker (initial-exec) nor a
// guard; a second thread-local object gives the blocks back when the thread ends, after which blocks
// go straight to the general allocator (static destructors run later).
struct TRecycleLists {
  TBlockStack Stacks[kClasses];
  bool Keeping;  // the clean-up is registered and has not run
  bool Closed;
};
extern __thread TRecycleLists lists __attribute__((tls_model("initial-exec")));

// The class of a size, 0 for sizes the lists do not keep.
constexpr std::size_t ClassOf(std::size_t Size) {
  const std::size_t index = (Size + kGranule - 1) / kGranule;
  return index <= kClasses ? index : 0;
}

// The paths that reach the general allocator, grow a stack or register the clean-up.
void* AllocateOutOfLine(std::size_t Size);
void FreeOutOfLine(void* Block, std::size_t Size);

}  // namespace recycler

// Inline, with the size known where they are called: a block at hand is taken, a block given back
// is kept, in a few instructions. Once closed, the lists give out what they still keep and keep no more.
inline void* RecycledAllocate(std::size_t Size) {
  const std::size_t index = recycler::ClassOf(Size);
  if (index == 0) return recycler::AllocateOutOfLine(Size);
  recycler::TBlockStack& stack = recycler::lists.Stacks[index - 1];
  if (stack.Count == 0) return recycler::AllocateOutOfLine(Size);
  return stack.Blocks[--stack.Count];
}

// Brings the block the next allocation of Size will return into the cache for writing: a block
// given back pages ago is no longer there, and filling it would wait for memory.
inline void RecycledPrefetch(std::size_t Size) {
  constexpr std::size_t kLine = 64;
  const std::size_t index = recycler::ClassOf(Size);
  if (index == 0) return;
  const recycler::TBlockStack& stack = recycler::lists.Stacks[index - 1];
  if (stack.Count == 0) return;
  const char* block = static_cast<const char*>(stack.Blocks[stack.Count - 1]);
  // Unrolled: the size is known where it is called, and a loop would cost as much as the prefetches.
#pragma GCC unroll 16
  for (std::size_t offset = 0; offset < Size; offset += kLine) __builtin_prefetch(block + offset, 1);
}

inline void RecycledFree(void* Block, std::size_t Size) {
  if (Block == nullptr) return;
  const std::size_t index = recycler::ClassOf(Size);
  if (index == 0) return recycler::FreeOutOfLine(Block, Size);
  recycler::TBlockStack& stack = recycler::lists.Stacks[index - 1];
  if (stack.Count >= stack.Capacity) return recycler::FreeOutOfLine(Block, Size);
  stack.Blocks[stack.Count++] = Block;
}
#endif

template <typename T>
class TRecycled {
 public:
  static void* operator new(std::size_t Size) { return RecycledAllocate(Size); }
  static void operator delete(void* Block, std::size_t Size) { RecycledFree(Block, Size); }
};

}  // namespace vl
