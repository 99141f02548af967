#pragma once
// The order-sensitive hash combiner of the spreadsheet values: equal sequences give equal hashes.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace vl::xls {

class THashCoder {
 public:
  static int32_t Of(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
  }
  static int32_t Of(double value) {
    if (value == 0) value = 0;  // -0.0 equals 0.0
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Of(bits);
  }
  static int32_t Of(std::u16string_view text) {
    uint32_t hash = 2166136261u;  // FNV-1a over the code units
    for (char16_t c : text) hash = (hash ^ c) * 16777619u;
    return static_cast<int32_t>(hash);
  }
  // The hashes in order folded into one.
  static int32_t Combine(std::initializer_list<int32_t> hashes) {
    uint32_t hash = 17;
    for (int32_t h : hashes) hash = Mix(hash, static_cast<uint32_t>(h));
    return static_cast<int32_t>(hash);
  }
  static int32_t Combine(int32_t seed, int32_t hash) {
    return static_cast<int32_t>(Mix(static_cast<uint32_t>(seed), static_cast<uint32_t>(hash)));
  }

 private:
  static uint32_t Mix(uint32_t seed, uint32_t value) {
    return seed ^ (value + 0x9E3779B9u + (seed << 6) + (seed >> 2));
  }
};

}  // namespace vl::xls
