#pragma once
// Whole-bitmap filters: intensity to alpha, channel inversion and bit masks.
#include "RasterLib.h"
#include "KV_Set.h"

namespace vl {

enum class TColor32Channel : uint8_t { chBlue, chGreen, chRed, chAlpha };
using TColor32Channels = TSet<TColor32Channel>;
enum class TBitmaskOperator { boXor, boAnd, boOr };

using TLogicalOperatorProc = void (*)(PColor32 Dst, TColor32 Mask, int32_t Count);
using TLogicalOperatorProcEx = void (*)(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 Mask);

// Bindings of the registry "RasterLib_Filters bindings".
extern TLogicalOperatorProc AndLine;
extern TLogicalOperatorProc OrLine;
extern TLogicalOperatorProc XorLine;
extern TLogicalOperatorProcEx AndLineEx;
extern TLogicalOperatorProcEx OrLineEx;
extern TLogicalOperatorProcEx XorLineEx;

// Raises "The source is nil" / "Destination is nil"; sizes Dst like Src when ResizeDst.
void CheckParams(TCustomBitmap32* Dst, TCustomBitmap32* Src, bool ResizeDst = true);
// The alpha of each Dst pixel becomes (61 R + 174 G + 21 B) >> 8 of the same Src pixel.
void IntensityToAlpha(TCustomBitmap32* Dst, TCustomBitmap32* Src);
void Invert(TCustomBitmap32* Dst, TCustomBitmap32* Src, TColor32Channels Components);
TColor32 CreateBitmask(TColor32Channels Components);
// Src rows from the clipped source rectangle, combined with the mask into Dst from (DstX, DstY).
void ApplyBitmask(TCustomBitmap32* Dst, int32_t DstX, int32_t DstY, TCustomBitmap32* Src, TRect SrcRect,
                  TColor32 Bitmask, TBitmaskOperator LogicalOperator);
void ApplyBitmask(TCustomBitmap32* Dst, TRect DstRect, TColor32 Bitmask, TBitmaskOperator LogicalOperator);

}  // namespace vl
