// A ZIP package opened from arbitrary bytes, every entry read to its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "ZIPPackage.h"

namespace {

// Counts what it is given and keeps nothing, so that a large entry costs no memory.
class TCountingSink : public vl::TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override {
    FSize += count;
    return count;
  }
  int64_t Seek(int64_t offset, vl::TSeekOrigin origin) override {
    return origin == vl::TSeekOrigin::soEnd ? FSize + offset : offset;
  }
  void SetSize(int64_t size) override { FSize = size; }
  int64_t FSize = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TZIPPackage package;
  try {
    package.LoadFromStream(source);
  } catch (const vl::Exception&) {
    return 0;
  }
  for (int32_t i = 0; i < package.GetCount(); ++i) {
    TCountingSink sink;
    try {
      package.Read(package.GetName(i), sink);
    } catch (const vl::Exception&) {
      continue;
    }
    // No entry yields more than its directory promises.
    if (sink.FSize > static_cast<int64_t>(package.GetSize(package.Find(package.GetName(i))))) __builtin_trap();
  }
  return 0;
}
