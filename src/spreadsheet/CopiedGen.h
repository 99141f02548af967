#pragma once
// The generation of a copy operation: a record remembers its latest copy only within one generation.
#include <cstdint>

namespace vl::xls {

struct TCopiedGen {
  int64_t Generation = 0;
  int32_t Level = 0;

  static TCopiedGen Create(int32_t value) { return {value, 0}; }
  void IncGeneration() { ++Generation; }
  void Push() {
    ++Level;
    Generation = 0;
  }
  friend bool operator==(const TCopiedGen& a, const TCopiedGen& b) = default;
};

}  // namespace vl::xls
