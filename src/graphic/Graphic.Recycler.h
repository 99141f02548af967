#pragma once
// Reuse of the memory of page-model items that are made and dropped by the thousand on every page
// (texts, their runs, their rotation info): a class deriving from TRecycled<Self> takes its blocks
// from lists of the thread, by size, and gives them back there, where the C library keeps only a few
// blocks of each size at hand and falls back to its slow paths.
#include <cstddef>

namespace vl {

void* RecycledAllocate(std::size_t Size);
void RecycledFree(void* Block, std::size_t Size);

template <typename T>
class TRecycled {
 public:
  static void* operator new(std::size_t Size) { return RecycledAllocate(Size); }
  static void operator delete(void* Block, std::size_t Size) { RecycledFree(Block, Size); }
};

}  // namespace vl
