#pragma once
// A read-only stream over memory it does not own; writing stores nothing.
#include "KV_Classes.h"

namespace vl {

class TUserMemoryStream : public TStream {
 public:
  TUserMemoryStream(const void* AMemory, int64_t ASize)
      : FMemory(static_cast<const char*>(AMemory)), FSize(ASize < 0 ? 0 : ASize) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t) override {}

 private:
  const char* FMemory;
  int64_t FSize;
  int64_t FPosition = 0;
};

}  // namespace vl
