/*
 * Serves reads and seeks from borrowed memory, which must outlive the stream, and keeps FPosition
 * within 0..FSize.
 */
#include "UserMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace vl {

int64_t TUserMemoryStream::Read(void* buffer, int64_t count) {
  // A negative count or a position at the end gives 0. With 10 bytes, position 8 and count 5, 2
  // bytes are copied.
  const int64_t available = std::max<int64_t>(0, std::min(count, FSize - FPosition));
  if (available > 0) std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(available));
  FPosition += available;
  return available;
}

int64_t TUserMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : FSize;
  FPosition = std::clamp<int64_t>(base + offset, 0, FSize);
  return FPosition;
}

}  // namespace vl
