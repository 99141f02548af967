// Pages of a document opened from bytes rendered into bitmaps at 36 dpi, with shadings and patterns
// drawn: every drawing road of the bitmap device on hostile paths, groups, masks, text and images.
#include "FontconfigStart.h"
#include "PageRenderRoad.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vl::fuzz::StartFontconfigBeforeInputs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::fuzz::RunPageRenderRoad(data, size);
  return 0;
}
