// A whole document opened from arbitrary bytes and read page by page.
#include "DocumentRoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::fuzz::RunDocumentRoad(data, size);
  return 0;
}
