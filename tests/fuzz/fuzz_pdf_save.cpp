// A document opened from arbitrary bytes, saved in full and opened again: the saved file must
// open with the same page count.
#include <cstdlib>

#include "SaveRoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!vl::fuzz::RunSaveRoad(data, size)) std::abort();
  return 0;
}
