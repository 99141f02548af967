// A document with any bytes opened while the certificate service holds a key (see PubsecRoad.h).
#include <cstddef>
#include <cstdint>

#include "PubsecRoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vl::TX509Certificate* const key = vl::fuzz::NewPubsecFuzzKey();
  (void)key;
  vl::fuzz::RunPubsecRoad(data, size);
  return 0;
}
