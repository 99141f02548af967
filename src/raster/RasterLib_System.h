#pragma once
// The instruction-set extensions of the processor, and the inert timer and processor count.
#include <cstdint>
#include <string>

#include "KV_Set.h"

namespace vl {

enum class TCPUInstructionSet : uint8_t { ciMMX, ciEMMX, ciSSE, ciSSE2, ci3DNow, ci3DNowExt };
using TCPUFeatures = TSet<TCPUInstructionSet>;

// The processor identification is not read here: an x86-64 processor always has MMX, extended MMX,
// SSE and SSE2 and nothing else is used; other processors report none.
bool HasInstructionSet(TCPUInstructionSet InstructionSet);
TCPUFeatures CPUFeatures();

int32_t GetProcessorCount();

class TPerfTimer {
 public:
  void Start() {}
  std::u16string ReadNanoseconds() const { return {}; }
  std::u16string ReadMilliseconds() const { return {}; }
  int64_t ReadValue() const { return 0; }
};

TPerfTimer& GlobalPerfTimer();

}  // namespace vl
