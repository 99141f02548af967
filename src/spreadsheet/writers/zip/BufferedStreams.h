#pragma once
// Stream wrappers for the compound-file code: the reader answers position queries from its own
// bookkeeping, the writer gathers small writes into 32 KiB blocks. Neither owns the stream it wraps.
#include <cstdint>
#include <vector>

#include "KV_Classes.h"

namespace vl::xls {

class TBufferedReadStream : public TStream {
 public:
  explicit TBufferedReadStream(TStream& stream);
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return size_; }
  void SetSize(int64_t size) override;
  TStream& Wrapped() { return stream_; }

 private:
  TStream& stream_;
  int64_t size_;
  int64_t position_;
};

class TBufferedWriteStream : public TStream {
 public:
  static constexpr int64_t kBufferSize = 32768;
  static constexpr int64_t kFlushLimit = 32767;
  static constexpr int64_t kDirectBlock = 16384;

  explicit TBufferedWriteStream(TStream& stream);
  ~TBufferedWriteStream() override;
  TBufferedWriteStream(const TBufferedWriteStream&) = delete;
  TBufferedWriteStream& operator=(const TBufferedWriteStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return size_; }
  void SetSize(int64_t size) override;
  void Flush();

 private:
  void Buffer(const uint8_t* bytes, int64_t count);

  TStream& stream_;
  int64_t size_;
  int64_t position_;
  std::vector<uint8_t> buffer_;
  int64_t waiting_ = 0;
};

}  // namespace vl::xls
