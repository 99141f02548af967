/*
 * Fills runs of 32-bit words and brings out-of-range integers back into a range by clamping,
 * wrapping or mirroring. The fill is called through a pointer that a registry binds during static
 * initialization. GetWrapProcEx returns the mapping function for a wrap mode, and its overload
 * with bounds takes the mask variants only when the range size is a power of two.
 */
#include "RasterLib_LowLevel.h"

#include <cwchar>

#include "RasterLib_Bindings.h"

namespace vl {

namespace {
namespace lowlevel {

// The C library's wide-character fill stores 32-bit words with the widest stores the processor has.
void FillLongwordPas(void* X, int32_t Count, uint32_t Value) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  // A negative Count would turn into a huge size_t, so it is skipped along with zero.
  if (Count > 0) std::wmemset(static_cast<wchar_t*>(X), static_cast<wchar_t>(Value), static_cast<size_t>(Count));
}

bool IsPowerOfTwo(int64_t value) { return value > 0 && (value & (value - 1)) == 0; }

bool Bind() {
  TFunctionRegistry& registry = NewRegistry(u"RasterLib_LowLevel bindings");
  registry.RegisterBinding(0, &FillLongword);
  registry.Add(0, &FillLongwordPas);
  registry.RebindAll();
  return true;
}

}  // namespace lowlevel
}  // namespace

// Initialized with a constant address, so a call made before Bind runs still reaches a function.
TFillLongwordProc FillLongword = lowlevel::FillLongwordPas;
static const bool kLowLevelBound = lowlevel::Bind();

// Stop is exclusive: A = 12 and B = 3 with 0 and 10 become 3 and 9.
bool TestClip(int32_t& A, int32_t& B, int32_t Start, int32_t Stop) {
  if (B < A) std::swap(A, B);
  if (A < Start) A = Start;
  if (B >= Stop) B = Stop - 1;
  return B >= A;
}

int32_t SwapConstrain(int32_t Value, int32_t Constrain1, int32_t Constrain2) {
  if (Constrain1 > Constrain2) std::swap(Constrain1, Constrain2);
  if (Value < Constrain1) return Constrain1;
  if (Value > Constrain2) return Constrain2;
  return Value;
}

int32_t Clamp(int32_t Value, int32_t Min, int32_t Max) {
  if (Value > Max) return Max;
  if (Value < Min) return Min;
  return Value;
}

int32_t Wrap(int32_t Value, int32_t Min, int32_t Max) {
  const int32_t size = Max - Min + 1;
  // The remainder takes the dividend's sign, so values below Min count back from Max: -2 in 0 .. 9
  // gives 9 + (-11 % 10) = 8.
  if (Value < Min) return Max + (Value - Max) % size;
  return Min + (Value - Min) % size;
}

int32_t WrapPow2(int32_t Value, int32_t Min, int32_t Max) { return Min + ((Value - Min) & (Max - Min)); }

int32_t DivMod(int32_t Dividend, int32_t Divisor, int32_t& Remainder) {
  Remainder = Dividend % Divisor;
  return Dividend / Divisor;
}

int32_t Mirror(int32_t Value, int32_t Min, int32_t Max) {
  const int32_t size = Max - Min + 1;
  int32_t r = 0, d = 0;
  if (Value < Min) {
    d = DivMod(Value - Max, size, r);
    r += Max;
  } else {
    d = DivMod(Value - Min, size, r);
    r += Min;
  }
  // An odd d marks a reflected pass, and the edge repeats: 10 in 0 .. 9 has d = 1, r = 0 and gives
  // 9.
  return (d & 1) ? Max + Min - r : r;
}

int32_t MirrorPow2(int32_t Value, int32_t Min, int32_t Max) {
  const int32_t t = Value - Min, m = Max - Min;
  // The bit m + 1 tells reflected passes from straight ones: 8 in 0 .. 7 gives 7.
  return (t & (m + 1)) == 0 ? Min + (t & m) : Max - (t & m);
}

TWrapProcEx GetWrapProcEx(TWrapMode WrapMode) {
  switch (WrapMode) {
    case TWrapMode::wmRepeat: return Wrap;
    case TWrapMode::wmMirror: return Mirror;
    default: return Clamp;
  }
}

TWrapProcEx GetWrapProcEx(TWrapMode WrapMode, int32_t Min, int32_t Max) {
  const bool pow2 = Min >= 0 && Min <= Max && lowlevel::IsPowerOfTwo(int64_t{Max} - Min + 1);
  switch (WrapMode) {
    case TWrapMode::wmRepeat: return pow2 ? WrapPow2 : Wrap;
    case TWrapMode::wmMirror: return pow2 ? MirrorPow2 : Mirror;
    default: return Clamp;
  }
}

}  // namespace vl
