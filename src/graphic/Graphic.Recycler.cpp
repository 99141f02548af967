#include "Graphic.Recycler.h"

#include <new>
#include <utility>

#include "platform/AddressSanitizer.h"

namespace vl {

// Under the address sanitizer every block goes to the general allocator, which checks its use.
#if defined(VL_ADDRESS_SANITIZER)
void* RecycledAllocate(std::size_t Size) { return ::operator new(Size); }
void RecycledFree(void* Block, std::size_t) { ::operator delete(Block); }
#else
namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kClasses = 80;  // blocks up to 640 bytes

struct TFreeBlock {
  TFreeBlock* Next;
};

// Trivially destructible, so that reaching it needs neither a call into the dynamic linker
// (initial-exec) nor a guard; a second thread-local object gives the blocks back when the thread
// ends, after which blocks go straight to the general allocator (static destructors run later).
struct TRecycleLists {
  TFreeBlock* Heads[kClasses];
  bool CleanupRegistered;
  bool Closed;
};
__attribute__((tls_model("initial-exec"))) thread_local TRecycleLists recycle_lists;

struct TRecycleCleanup {
  ~TRecycleCleanup() {
    recycle_lists.Closed = true;
    for (TFreeBlock*& head : recycle_lists.Heads)
      while (head != nullptr) ::operator delete(std::exchange(head, head->Next));
  }
};

[[gnu::noinline]] void RegisterRecycleCleanup() {
  static thread_local TRecycleCleanup cleanup;
  (void)cleanup;
  recycle_lists.CleanupRegistered = true;
}

// The class of a size, 0 for sizes the lists do not keep.
std::size_t ClassOf(std::size_t Size) {
  const std::size_t index = (Size + kGranule - 1) / kGranule;
  return index <= kClasses && !recycle_lists.Closed ? index : 0;
}

}  // namespace

void* RecycledAllocate(std::size_t Size) {
  const std::size_t index = ClassOf(Size);
  if (index == 0) return ::operator new(Size);
  TFreeBlock*& head = recycle_lists.Heads[index - 1];
  if (head != nullptr) return std::exchange(head, head->Next);
  if (!recycle_lists.CleanupRegistered) RegisterRecycleCleanup();
  return ::operator new(index * kGranule);
}

void RecycledFree(void* Block, std::size_t Size) {
  if (Block == nullptr) return;
  const std::size_t index = ClassOf(Size);
  if (index == 0) {
    ::operator delete(Block);
    return;
  }
  if (!recycle_lists.CleanupRegistered) RegisterRecycleCleanup();
  TFreeBlock*& head = recycle_lists.Heads[index - 1];
  head = new (Block) TFreeBlock{head};
}
#endif

}  // namespace vl
