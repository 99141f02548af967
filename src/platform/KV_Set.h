#pragma once
// A set over an enumeration with at most 64 values; a set over a few values may keep its bits in a
// smaller type, to fit in the padding of what holds it.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace vl {

template <typename E, typename TBits = uint64_t>
class TSet {
  static_assert(std::is_enum_v<E>);
  static_assert(std::is_unsigned_v<TBits>);

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.bits_ = static_cast<TBits>(bits);
    return s;
  }

  constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
  constexpr TSet& Include(E v) {
    bits_ |= Bit(v);
    return *this;
  }
  constexpr TSet& Exclude(E v) {
    bits_ &= static_cast<TBits>(~Bit(v));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint64_t Bits() const { return bits_; }

  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr TSet& operator+=(TSet o) {
    bits_ |= o.bits_;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    bits_ &= static_cast<TBits>(~o.bits_);
    return *this;
  }
  constexpr bool operator==(const TSet&) const = default;
  // True when every member of this set is in o.
  constexpr bool SubsetOf(TSet o) const { return (bits_ & ~o.bits_) == 0; }

 private:
  static constexpr TBits Bit(E v) { return static_cast<TBits>(TBits{1} << static_cast<unsigned>(v)); }
  TBits bits_ = 0;
};

}  // namespace vl
