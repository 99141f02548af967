/*
 * Serves a whole font file as a read-only stream straight from mapped memory. The stream and the
 * holders of its keeper share the mapping, which is released when the last of them is gone. The
 * position stays between 0 and the file size.
 */
#include "Font.MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vl {

std::unique_ptr<TMappedFileStream> TMappedFileStream::Open(const std::string& AFileName) {
  const int descriptor = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  void* start = MAP_FAILED;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    start = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
  // A mapping outlives the descriptor it was made from.
  close(descriptor);
  if (start == MAP_FAILED) return nullptr;
  const auto size = static_cast<size_t>(info.st_size);
  std::shared_ptr<const void> mapping(start, [size](const void* AStart) { munmap(const_cast<void*>(AStart), size); });
  return std::unique_ptr<TMappedFileStream>(
      new TMappedFileStream(std::move(mapping), std::string_view(static_cast<const char*>(start), size)));
}

int64_t TMappedFileStream::Read(void* Buffer, int64_t Count) {
  // substr throws for a start past the end, which the limit in Seek rules out. With 10 bytes left,
  // a request for 100 gives 10.
  const std::string_view part = FBytes.substr(static_cast<size_t>(FPosition), static_cast<size_t>(std::max<int64_t>(Count, 0)));
  if (!part.empty()) std::memcpy(Buffer, part.data(), part.size());
  FPosition += static_cast<int64_t>(part.size());
  return static_cast<int64_t>(part.size());
}

int64_t TMappedFileStream::Write(const void*, int64_t) { throw EWriteError(u"A mapped font file is read only"); }

int64_t TMappedFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t base = Origin == TSeekOrigin::soBeginning ? 0 : Origin == TSeekOrigin::soCurrent ? FPosition : GetSize();
  // A target before the start leaves the position alone; one past the end stops at the end.
  if (base + Offset < 0) return -1;
  FPosition = std::min(base + Offset, GetSize());
  return FPosition;
}

void TMappedFileStream::SetSize(int64_t) { throw EWriteError(u"A mapped font file is read only"); }

}  // namespace vl
