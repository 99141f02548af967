// Any bytes through the DER tag tree: a parse that succeeds must encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DerTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<vl::TDerTag> tags;
  if (vl::TDerTag::ParseAll(bytes, tags)) {
    std::string encoded;
    for (const vl::TDerTag& tag : tags) encoded += tag.Encode();
    if (encoded != bytes) std::abort();
  }
  for (const vl::TDerTag& tag : tags) {
    time_t ignored = 0;
    vl::DerTimeValue(tag, ignored);
    if (tag.GetTag() == vl::der::kOid) vl::DerOidText(tag.GetContent());
  }
  return 0;
}
