/*
 * Both wrappers keep their own size and position, so asking for either does not reach the wrapped
 * stream; nothing else may move that stream meanwhile. The reader forwards its transfers and adds
 * up the counts returned. The writer collects small appended blocks, and its position_ includes
 * the waiting bytes, which belong at the wrapped stream's current position. For that reason it
 * flushes before seeking, resizing, overwriting or writing a large block.
 */
#include "BufferedStreams.h"

#include <algorithm>
#include <cstring>

#include "WbMessages.h"

namespace vl::xls {

TBufferedReadStream::TBufferedReadStream(TStream& stream)
    : stream_(stream), size_(stream.GetSize()), position_(stream.GetPosition()) {}

int64_t TBufferedReadStream::Read(void* buffer, int64_t count) {
  int64_t read = stream_.Read(buffer, count);
  position_ += read;
  return read;
}

int64_t TBufferedReadStream::Write(const void* buffer, int64_t count) {
  int64_t written = stream_.Write(buffer, count);
  position_ += written;
  return written;
}

int64_t TBufferedReadStream::Seek(int64_t offset, TSeekOrigin origin) {
  // A seek by 0 from the current place is a position query and is answered without the stream.
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return position_;
  position_ = stream_.Seek(offset, origin);
  return position_;
}

void TBufferedReadStream::SetSize(int64_t size) {
  stream_.SetSize(size);
  size_ = size;
}

TBufferedWriteStream::TBufferedWriteStream(TStream& stream)
    : stream_(stream), size_(stream.GetSize()), position_(stream.GetPosition()), buffer_(kBufferSize) {}

TBufferedWriteStream::~TBufferedWriteStream() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report; the caller's own Flush would have.
  }
}

int64_t TBufferedWriteStream::Read(void*, int64_t) { throw EDudiDurException(u"Internal error"); }

void TBufferedWriteStream::Flush() {
  if (waiting_ == 0) return;
  int64_t waiting = waiting_;
  // Cleared before the write, so that after an exception the destructor does not send the same
  // bytes again.
  waiting_ = 0;
  stream_.WriteBuffer(buffer_.data(), waiting);
}

int64_t TBufferedWriteStream::Write(const void* buffer, int64_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // With 20000 bytes waiting, a block of 12767 reaches the limit of 32767 and sends the waiting
  // bytes out first.
  if (waiting_ + count >= kFlushLimit) Flush();
  if (count > kDirectBlock) {
    Flush();
    stream_.WriteBuffer(bytes, count);
    position_ += count;
  } else {
    // Only bytes past the end are buffered; those that overwrite existing data go straight out.
    // With size 100, position 90 and count 30, 10 bytes are written directly and 20 wait, giving
    // size 120.
    int64_t before_end = std::clamp<int64_t>(size_ - position_, 0, count);
    if (before_end > 0) {
      Flush();
      stream_.WriteBuffer(bytes, before_end);
      position_ += before_end;
    }
    Buffer(bytes + before_end, count - before_end);
  }
  size_ = std::max(size_, position_);
  return count;
}

void TBufferedWriteStream::Buffer(const uint8_t* bytes, int64_t count) {
  while (count > 0) {
    int64_t piece = std::min(count, kBufferSize - waiting_);
    std::memcpy(buffer_.data() + waiting_, bytes, static_cast<size_t>(piece));
    waiting_ += piece;
    // The position advances with each piece, so Write does not add the buffered part itself.
    position_ += piece;
    bytes += piece;
    count -= piece;
    if (waiting_ == kBufferSize) Flush();
  }
}

int64_t TBufferedWriteStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return position_;
  Flush();
  int64_t result = stream_.Seek(offset, origin);
  switch (origin) {
    case TSeekOrigin::soBeginning: position_ = offset; break;
    // After the flush the wrapped stream stands at position_, so a relative offset means the same
    // to both.
    case TSeekOrigin::soCurrent: position_ += offset; break;
    case TSeekOrigin::soEnd: position_ = size_ + offset; break;
  }
  return result;
}

void TBufferedWriteStream::SetSize(int64_t size) {
  // Bytes still waiting would otherwise land in the stream after it had been resized.
  Flush();
  stream_.SetSize(size);
  size_ = size;
  position_ = std::min(position_, size);
}

}  // namespace vl::xls
