#pragma once
// A font file mapped into memory and read as a stream, whose bytes tables may keep without copying them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "KV_Classes.h"

namespace vl {

class TMappedFileStream : public TStream {
 public:
  // None when the file cannot be opened or mapped (an empty file among them).
  static std::unique_ptr<TMappedFileStream> Open(const std::string& AFileName);

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FBytes.size()); }
  void SetSize(int64_t NewSize) override;

  std::string_view Bytes() const { return FBytes; }
  // Keeps Bytes valid for as long as it is held, after the stream is gone.
  std::shared_ptr<const void> Keeper() const { return FMapping; }

 private:
  TMappedFileStream(std::shared_ptr<const void> AMapping, std::string_view ABytes)
      : FMapping(std::move(AMapping)), FBytes(ABytes) {}

  std::shared_ptr<const void> FMapping;
  std::string_view FBytes;
  int64_t FPosition = 0;
};

}  // namespace vl
