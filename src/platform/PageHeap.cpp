#include "PageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vl {

namespace {

// Every page's model is freed when the page is written: the freed memory stays with the process for
// the next page instead of going back to the system and being faulted in again.
void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// A page model fills several megabytes, and faulting them in 4 KB at a time costs more than much of
// the work done on them. Needs the thresholds above, so that the block comes from the heap and stays
// with it.
void UseHugePagesForHeap() {
  constexpr uintptr_t kHugePage = 2 << 20;
  constexpr size_t kReserve = 24 << 20;
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile block = std::malloc(kReserve);  // volatile: the pair would be optimised away
  std::free(block);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

void PreparePageHeap() {
  KeepFreedMemory();
  UseHugePagesForHeap();
}

}  // namespace vl
