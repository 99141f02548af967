// A document opened from arbitrary bytes: its catalog's entries, structure tree (whole and page by
// page), output intents and XMP packet read, and the packet written back.
#include "CatalogRoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::fuzz::RunCatalogRoad(data, size);
  return 0;
}
