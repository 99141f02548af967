#pragma once
// Fills of 32-bit words, clamping, wrapping and mirroring of coordinates, arithmetic right shifts.
#include "RasterLib.h"

namespace vl {

// Writes Value into Count words from X on; Count <= 0 writes nothing.
using TFillLongwordProc = void (*)(void* X, int32_t Count, uint32_t Value);
extern TFillLongwordProc FillLongword;

// Orders A and B and clips them to Start..Stop - 1; true when something is left.
bool TestClip(int32_t& A, int32_t& B, int32_t Start, int32_t Stop);
int32_t SwapConstrain(int32_t Value, int32_t Constrain1, int32_t Constrain2);
int32_t Clamp(int32_t Value, int32_t Min, int32_t Max);
int32_t Wrap(int32_t Value, int32_t Min, int32_t Max);
int32_t WrapPow2(int32_t Value, int32_t Min, int32_t Max);
int32_t Mirror(int32_t Value, int32_t Min, int32_t Max);
int32_t MirrorPow2(int32_t Value, int32_t Min, int32_t Max);
int32_t DivMod(int32_t Dividend, int32_t Divisor, int32_t& Remainder);
TWrapProcEx GetWrapProcEx(TWrapMode WrapMode);
TWrapProcEx GetWrapProcEx(TWrapMode WrapMode, int32_t Min, int32_t Max);

// Division by a power of two truncating toward zero: SAR_8 (-1) is 0.
template <int N>
inline int32_t SarTruncating(int32_t Value) {
  return (Value < 0 ? Value + ((1 << N) - 1) : Value) >> N;
}
inline int32_t SAR_8(int32_t Value) { return SarTruncating<8>(Value); }
inline int32_t SAR_9(int32_t Value) { return SarTruncating<9>(Value); }
inline int32_t SAR_11(int32_t Value) { return SarTruncating<11>(Value); }
inline int32_t SAR_12(int32_t Value) { return SarTruncating<12>(Value); }
inline int32_t SAR_13(int32_t Value) { return SarTruncating<13>(Value); }
inline int32_t SAR_14(int32_t Value) { return SarTruncating<14>(Value); }
inline int32_t SAR_15(int32_t Value) { return SarTruncating<15>(Value); }
inline int32_t SAR_16(int32_t Value) { return SarTruncating<16>(Value); }

}  // namespace vl
