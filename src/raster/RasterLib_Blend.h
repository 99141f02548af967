#pragma once
// Per-pixel blending, combining and merging of colours, bound at start-up to the forms of the processor.
#include <array>

#include "RasterLib.h"

namespace vl {

using TEMMSProc = void (*)();
using TBlendReg = TColor32 (*)(TColor32 F, TColor32 B);
using TBlendMem = void (*)(TColor32 F, TColor32& B);
using TBlendMems = void (*)(TColor32 F, PColor32 B, int32_t Count);
using TBlendLine = void (*)(const TColor32* Src, PColor32 Dst, int32_t Count);
using TBlendRegEx = TColor32 (*)(TColor32 F, TColor32 B, TColor32 M);
using TBlendMemEx = void (*)(TColor32 F, TColor32& B, TColor32 M);
using TBlendLineEx = void (*)(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 M);
using TCombineReg = TColor32 (*)(TColor32 X, TColor32 Y, TColor32 W);
using TCombineMem = void (*)(TColor32 X, TColor32& Y, TColor32 W);
using TCombineLine = void (*)(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 W);
using TColorOp = TColor32 (*)(TColor32 C1, TColor32 C2);
using TColorScaleProc = TColor32 (*)(TColor32 C, TColor32 W);
using TLightenRegProc = TColor32 (*)(TColor32 C, int32_t Amount);
using TBlendRegRGB = TColor32 (*)(TColor32 F, TColor32 B, TColor32 W);
using TBlendMemRGB = void (*)(TColor32 F, TColor32& B, TColor32 W);

// The bindings, numbered 0 to 29 in the registry "RasterLib_Blend bindings".
extern TEMMSProc EMMS;
extern TBlendReg MergeReg;
extern TBlendMem MergeMem;
extern TBlendLine MergeLine;
extern TBlendRegEx MergeRegEx;
extern TBlendMemEx MergeMemEx;
extern TBlendLineEx MergeLineEx;
extern TCombineReg CombineReg;
extern TCombineMem CombineMem;
extern TCombineLine CombineLine;
extern TBlendReg BlendReg;
extern TBlendMem BlendMem;
extern TBlendMems BlendMems;
extern TBlendLine BlendLine;
extern TBlendRegEx BlendRegEx;
extern TBlendMemEx BlendMemEx;
extern TBlendLineEx BlendLineEx;
extern TColorOp ColorMax;
extern TColorOp ColorMin;
extern TColorOp ColorAverage;
extern TColorOp ColorAdd;
extern TColorOp ColorSub;
extern TColorOp ColorDiv;
extern TColorOp ColorModulate;
extern TColorOp ColorDifference;
extern TColorOp ColorExclusion;
extern TColorScaleProc ColorScale;
extern TLightenRegProc LightenReg;
extern TBlendRegRGB BlendRegRGB;
extern TBlendMemRGB BlendMemRGB;

// BlendReg as bound at start-up; MergeReg uses it over an opaque background.
extern TBlendReg MergeBlendReg;

// The registry the blend unit fills; other units may add bindings to it.
class TFunctionRegistry;
TFunctionRegistry& BlendRegistry();

// Addresses of the binding variables per combine mode, so callers reach the form bound now.
extern const std::array<TBlendMem*, 2> BlendMemByMode;
extern const std::array<TBlendMemEx*, 2> BlendMemExByMode;
extern const std::array<TBlendLine*, 2> BlendLineByMode;
extern const std::array<TBlendLineEx*, 2> BlendLineExByMode;
inline TBlendMem BlendMemOf(TCombineMode Mode) { return *BlendMemByMode[static_cast<size_t>(Mode)]; }
inline TBlendMemEx BlendMemExOf(TCombineMode Mode) { return *BlendMemExByMode[static_cast<size_t>(Mode)]; }
inline TBlendLine BlendLineOf(TCombineMode Mode) { return *BlendLineByMode[static_cast<size_t>(Mode)]; }
inline TBlendLineEx BlendLineExOf(TCombineMode Mode) { return *BlendLineExByMode[static_cast<size_t>(Mode)]; }

// P[j][i] = i * j / 255 rounded; Q[j][i] = the low byte of i * 255 / j rounded (row 0 all zero).
using TByteTable = std::array<std::array<uint8_t, 256>, 256>;
extern const TByteTable ProductTable;
extern const TByteTable QuotientTable;

}  // namespace vl
