#pragma once
// Small blocks kept for reuse by the thread: reading a Type 1 font program makes and frees an object
// for nearly every token and charstring number, and the general allocator would take most of the time.
#include <cstddef>

namespace vl {

void* Type1PoolAllocate(size_t size);
void Type1PoolFree(void* block, size_t size);

// Gives a class operator new and delete through the pool.
struct TType1Pooled {
  static void* operator new(size_t size) { return Type1PoolAllocate(size); }
  static void operator delete(void* block, size_t size) { Type1PoolFree(block, size); }
};

}  // namespace vl
