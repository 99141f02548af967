#include "RasterLib_System.h"

namespace vl {

TCPUFeatures CPUFeatures() {
#if defined(__x86_64__)
  static const TCPUFeatures features{TCPUInstructionSet::ciMMX, TCPUInstructionSet::ciEMMX,
                                     TCPUInstructionSet::ciSSE, TCPUInstructionSet::ciSSE2};
#else
  static const TCPUFeatures features{};
#endif
  return features;
}

bool HasInstructionSet(TCPUInstructionSet InstructionSet) { return CPUFeatures().Contains(InstructionSet); }

int32_t GetProcessorCount() { return 1; }

TPerfTimer& GlobalPerfTimer() {
  static TPerfTimer timer;
  return timer;
}

}  // namespace vl
