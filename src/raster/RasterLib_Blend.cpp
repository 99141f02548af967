/*
 * Mixes 32-bit colours channel by channel and publishes the routines through replaceable function
 * pointers. The arithmetic comes in three families: rounded lookup tables, integer products
 * shifted by 8, and a signed interpolation with one final shift, so results can differ by small
 * rounding steps from one family to another. The pointers start out on table-based or plain forms;
 * Bind then registers each pointer and its candidates under a shared number, lets the registry
 * choose, and copies the chosen BlendReg for merging. Several loops call through the pointers
 * instead of naming a function, so rebinding a single-pixel routine changes them too.
 */
#include "RasterLib_Blend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RasterLib_Bindings.h"

namespace vl {

namespace {

// i * j / 255 and i * 255 / j rounded to the nearest, halves to even, in integers: a product's
// remainder never makes an exact half, a quotient's may. Built by the compiler, so that no process
// computes them or writes their pages at start-up.
constexpr TByteTable MakeProductTable() {
  // The braces zero the whole table, and the loop starts at 1 because row 0 is already right: a
  // product with 0 is 0.
  TByteTable table{};
  for (uint32_t j = 1; j < 256; ++j)
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t product = i * j, productFloor = product / 255;
      // Doubling the remainder compares it with half of 255 without fractions. For i = 100 and j =
      // 50, 5000 / 255 is 19 with remainder 155; 310 exceeds 255, so the entry is 20.
      table[j][i] = static_cast<uint8_t>(2 * (product % 255) > 255 ? productFloor + 1 : productFloor);
    }
  return table;
}

constexpr TByteTable MakeQuotientTable() {
  TByteTable table{};
  // Starting at 1 keeps the divisions below from dividing by zero; row 0 stays all zero.
  for (uint32_t j = 1; j < 256; ++j)
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t scaled = i * 255, quotient = scaled / j, twice = 2 * (scaled % j);
      // A tie goes to the even neighbour. For i = 1 and j = 2, 255 / 2 is 127 with remainder 1, an
      // exact half, and the odd 127 becomes 128.
      const uint32_t rounded = twice > j ? quotient + 1 : (twice == j ? quotient + (quotient & 1) : quotient);
      // The quotient passes 255 once i is greater than j, and then just its low byte is stored: i
      // = 2, j = 1 gives 510, kept as 254. A caller that wants a true quotient must keep i at or
      // below j.
      table[j][i] = static_cast<uint8_t>(rounded & 0xFFu);
    }
  return table;
}

}  // namespace

// constinit makes the build fail if a table ever stops being a compile-time constant. The tables
// are therefore filled before any initialiser that runs at start-up can read them.
constinit const TByteTable ProductTable = MakeProductTable();
constinit const TByteTable QuotientTable = MakeQuotientTable();

namespace {
namespace blend {

using CI = TCPUInstructionSet;

inline uint32_t Ch(TColor32 c, int shift) { return (c >> shift) & 0xFFu; }
inline uint32_t Alpha(TColor32 c) { return c >> 24; }
inline uint32_t Sat(int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }
inline uint8_t P(uint32_t j, uint32_t i) { return ProductTable[j][i]; }

// Applies Op to the four channels (shift 24, 16, 8, 0) and packs the results.
template <typename Op>
inline TColor32 PerChannel(Op op) {
  // The results are shifted without a mask, so op must return at most 255; a larger value would
  // spill into the channel above.
  return (op(24) << 24) | (op(16) << 16) | (op(8) << 8) | op(0);
}
// The same for red, green and blue, keeping the given alpha.
template <typename Op>
inline TColor32 PerColour(uint32_t alpha, Op op) {
  return (alpha << 24) | (op(16) << 16) | (op(8) << 8) | op(0);
}

// Vector forms: ((X - Y) * W + 256 * Y + 128) >> 8 on all four lanes.
inline TColor32 Lerp(TColor32 x, TColor32 y, uint32_t w) {
  // The difference is signed because x may be darker than y. Weight 0 returns y exactly, but
  // weight 255 falls short of x: from 0 to 255 it gives (255 * 255 + 128) >> 8 = 254. Callers that
  // need x itself test for 255 first. Alpha is interpolated like the colours.
  return PerChannel([&](int s) {
    const int32_t xc = static_cast<int32_t>(Ch(x, s)), yc = static_cast<int32_t>(Ch(y, s));
    return static_cast<uint32_t>(((xc - yc) * static_cast<int32_t>(w) + 256 * yc + 128) >> 8) & 0xFFu;
  });
}

// Does nothing, so that callers can call EMMS without knowing which forms are bound.
void EmmsNone() {}

TColor32 BlendRegVec(TColor32 F, TColor32 B) { return Lerp(F, B, Alpha(F)); }
void BlendMemVec(TColor32 F, TColor32& B) {
  const uint32_t fa = Alpha(F);
  // A transparent F leaves B unwritten, and an opaque one is stored whole, which avoids the
  // shortfall of Lerp at weight 255.
  if (fa == 0) return;
  B = fa == 255 ? F : Lerp(F, B, fa);
}
void BlendMemsVec(TColor32 F, PColor32 B, int32_t Count) {
  const uint32_t fa = Alpha(F);
  if (Count <= 0 || fa == 0) return;
  for (int32_t i = 0; i < Count; ++i) B[i] = fa == 255 ? F : Lerp(F, B[i], fa);
}
// The premultiplied over operator, saturating.
void BlendLineVec(const TColor32* Src, PColor32 Dst, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    const TColor32 s = Src[i], d = Dst[i];
    const int32_t sa = static_cast<int32_t>(Alpha(s));
    Dst[i] = PerChannel([&](int sh) {
      const int32_t sc = static_cast<int32_t>(Ch(s, sh)), dc = static_cast<int32_t>(Ch(d, sh));
      // Alpha is the union of both coverages: 128 over 128 gives 128 + 128 - 64 = 192. The clamp
      // matters at the top, where 255 over 255 gives 510 - 254 = 256.
      if (sh == 24) return Sat(sa + dc - ((dc * sa + 128) >> 8));
      // The source colour is weighted by its own alpha here, so it is expected unweighted. With sc
      // = 200, dc = 100 and sa = 128 the result is 100 + 100 - 50 = 150. A source alpha of 0
      // leaves the pixel as it was.
      return Sat(((sc * sa + 128) >> 8) + dc - ((dc * sa + 128) >> 8));
    });
  }
}
TColor32 BlendRegExVec(TColor32 F, TColor32 B, TColor32 M) {
  // Adding 1 to M makes 255 neutral: the weight is then exactly F's alpha. M = 127 with alpha 200
  // gives 200 * 128 >> 8 = 100. M is not masked, so it must lie in 0 to 255.
  const uint32_t w = (Alpha(F) * (M + 1)) >> 8;
  return w == 0 ? B : Lerp(F, B, w);
}
void BlendMemExVec(TColor32 F, TColor32& B, TColor32 M) {
  if (Alpha(F) == 0) return;
  B = BlendRegExVec(F, B, M);
}
void BlendLineExVec(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 M) {
  for (int32_t i = 0; i < Count; ++i) {
    const uint32_t sa = Alpha(Src[i]);
    if (sa == 0) continue;
    // The 1 is added to the alpha here, not to M as in BlendRegExVec, so small weights can differ:
    // alpha 1 with M = 128 gives 1 here and 0 there.
    const uint32_t w = ((sa + 1) * M) >> 8;
    if (w != 0) Dst[i] = Lerp(Src[i], Dst[i], w);
  }
}
// The weight is W alone; the alpha of X is mixed as an ordinary channel and does not affect the
// strength. W must lie in 0 to 255.
TColor32 CombineRegVec(TColor32 X, TColor32 Y, TColor32 W) { return Lerp(X, Y, W); }
void CombineMemVec(TColor32 X, TColor32& Y, TColor32 W) {
  if (W == 0) return;
  Y = W == 255 ? X : Lerp(X, Y, W);
}
TColor32 BlendRegRGBVec(TColor32 F, TColor32 B, TColor32 W) {
  // The weight bytes are taken in reverse order: blue from the top byte, alpha from the lowest.
  return PerChannel([&](int s) {
    const int32_t w = static_cast<int32_t>(Ch(W, 24 - s));
    const int32_t fc = static_cast<int32_t>(Ch(F, s)), bc = static_cast<int32_t>(Ch(B, s));
    return static_cast<uint32_t>(((fc - bc) * w + 256 * bc + 128) >> 8) & 0xFFu;
  });
}
void BlendMemRGBVec(TColor32 F, TColor32& B, TColor32 W) { B = BlendRegRGBVec(F, B, W); }

// Portable forms, through the product and quotient tables.
TColor32 BlendRegPas(TColor32 F, TColor32 B) {
  const uint32_t fa = Alpha(F);
  if (fa == 0) return B;
  if (fa == 255) return F;
  // The background's alpha is kept, whereas the opaque shortcut above returns F with its own. The
  // two weights add up to 255, so the sum cannot pass 255. For alpha 128, 200 over 100 gives 100 +
  // 50 = 150.
  return PerColour(Alpha(B), [&](int s) { return uint32_t{P(fa, Ch(F, s))} + P(255 - fa, Ch(B, s)); });
}
void BlendMemPas(TColor32 F, TColor32& B) {
  if (Alpha(F) != 0) B = BlendRegPas(F, B);
}
void BlendMemsPas(TColor32 F, PColor32 B, int32_t Count) {
  // Calls through the BlendMem pointer, so this loop uses whichever single-pixel form is bound at
  // the time.
  for (int32_t i = 0; i < Count; ++i) BlendMem(F, B[i]);
}
void BlendLinePas(const TColor32* Src, PColor32 Dst, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) BlendMem(Src[i], Dst[i]);
}
TColor32 BlendRegExPas(TColor32 F, TColor32 B, TColor32 M) {
  // M is masked to its low byte because it indexes a table row.
  const uint32_t w = P(M & 0xFF, Alpha(F));
  if (w == 0) return B;
  if (w == 255) return F;
  return PerColour(Alpha(B), [&](int s) { return uint32_t{P(w, Ch(F, s))} + P(255 - w, Ch(B, s)); });
}
void BlendMemExPas(TColor32 F, TColor32& B, TColor32 M) { B = BlendRegExPas(F, B, M); }
void BlendLineExPas(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 M) {
  for (int32_t i = 0; i < Count; ++i) BlendMemEx(Src[i], Dst[i], M);
}
TColor32 CombineRegPas(TColor32 X, TColor32 Y, TColor32 W) {
  if (W == 0) return Y;
  // Catches weights above 255 as well, which would otherwise index past the table and make 255 - W
  // wrap around.
  if (W >= 255) return X;
  // The result takes the alpha of X, the first colour, unlike BlendRegPas, which keeps that of the
  // second.
  return PerColour(Alpha(X), [&](int s) { return uint32_t{P(W, Ch(X, s))} + P(255 - W, Ch(Y, s)); });
}
void CombineMemPas(TColor32 X, TColor32& Y, TColor32 W) { Y = CombineRegPas(X, Y, W); }
void CombineLinePas(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 W) {
  for (int32_t i = 0; i < Count; ++i) CombineMem(Src[i], Dst[i], W);
}
TColor32 BlendRegRGBPas(TColor32 F, TColor32 B, TColor32 W) {
  const auto move = [&](int s, int weightShift) {
    const int32_t w = static_cast<int32_t>(Ch(W, weightShift));
    const int32_t fc = static_cast<int32_t>(Ch(F, s)), bc = static_cast<int32_t>(Ch(B, s));
    // Signed arithmetic lets a channel move down as well as up. The division truncates towards
    // zero, so a move stops at or just short of its exact place: from 100 towards 0 with w = 128
    // it is -12800 / 255 = -50, giving 50. Weight 255 reaches fc exactly.
    return static_cast<uint32_t>(bc + (fc - bc) * w / 255);
  };
  return (Alpha(B) << 24) | (move(16, 0) << 16) | (move(8, 8) << 8) | move(0, 16);
}
void BlendMemRGBPas(TColor32 F, TColor32& B, TColor32 W) { B = BlendRegRGBPas(F, B, W); }

// Integer forms: two rounded products per channel.
inline TColor32 MixInt(TColor32 x, TColor32 y, uint32_t w) {
  // All four channels are mixed, alpha included. The two rounded terms never add up to more than
  // 255, but can lose one: 255 mixed with 255 at w = 1 gives 1 + 253 = 254. w must not exceed 255,
  // or 255 - w wraps.
  return PerChannel([&](int s) { return ((Ch(x, s) * w + 128) >> 8) + ((Ch(y, s) * (255 - w) + 128) >> 8); });
}
TColor32 BlendRegInt(TColor32 F, TColor32 B) {
  const uint32_t fa = Alpha(F);
  if (fa == 255) return F;
  if (fa == 0) return B;
  return MixInt(F, B, fa);
}
void BlendMemInt(TColor32 F, TColor32& B) { B = BlendRegInt(F, B); }
void BlendMemsInt(TColor32 F, PColor32 B, int32_t Count) {
  // Calls the integer form directly, so rebinding BlendMem does not affect this loop or the next.
  for (int32_t i = 0; i < Count; ++i) BlendMemInt(F, B[i]);
}
void BlendLineInt(const TColor32* Src, PColor32 Dst, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) BlendMemInt(Src[i], Dst[i]);
}
TColor32 BlendRegExInt(TColor32 F, TColor32 B, TColor32 M) {
  const uint32_t w = (Alpha(F) * (M + 1)) >> 8;
  if (w == 0) return B;
  if (w == 255) return F;
  return MixInt(F, B, w);
}
void BlendMemExInt(TColor32 F, TColor32& B, TColor32 M) { B = BlendRegExInt(F, B, M); }
TColor32 CombineRegInt(TColor32 X, TColor32 Y, TColor32 W) {
  if (W == 0) return Y;
  if (W == 255) return X;
  return MixInt(X, Y, W);
}
void CombineMemInt(TColor32 X, TColor32& Y, TColor32 W) { Y = CombineRegInt(X, Y, W); }

// F over a background with alpha, in premultiplied terms.
TColor32 MergeRegInt(TColor32 F, TColor32 B) {
  const uint32_t fa = Alpha(F), ba = Alpha(B);
  if (fa == 0) return B;
  // The blend may mix the alpha channel too: the vector form turns alpha 128 over 255 into 192.
  // Over an opaque background the result must stay opaque, so the alpha is forced back to 255.
  if (ba == 255) return MergeBlendReg(F, B) | 0xFF000000u;
  if (fa == 255 || ba == 0) return F;
  // Coverage of the two layers together. Both alphas are above 0 here, so ra is too, and the empty
  // row 0 of the quotient table is not reached.
  const uint32_t ra = fa + ba - P(fa, ba);
  return PerColour(ra, [&](int s) {
    const uint32_t bp = P(ba, Ch(B, s)), fc = Ch(F, s);
    // bp is the background colour weighted by its alpha, and t moves it towards F by fa. Two
    // branches are needed because a table index cannot be negative. With both alphas 128, F = 200
    // and B = 100: bp = 50, t = 50 + 75 = 125.
    const uint32_t t = fc >= bp ? bp + P(fa, fc - bp) : bp - P(fa, bp - fc);
    // Dividing by the joint alpha turns the weighted colour back into a plain one: t = 125 with ra
    // = 192 gives 166. t does not exceed ra, so the quotient fits a byte.
    return uint32_t{QuotientTable[ra][t]};
  });
}
void MergeMemPas(TColor32 F, TColor32& B) { B = MergeReg(F, B); }
void MergeLinePas(const TColor32* Src, PColor32 Dst, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) Dst[i] = MergeReg(Src[i], Dst[i]);
}
// Scales F's alpha by M and leaves its colours alone, so the master alpha variants can reuse
// MergeReg. If the scaled alpha is 0, MergeRegInt returns the background.
inline TColor32 WithMasterAlpha(TColor32 F, TColor32 M) { return (F & 0x00FFFFFFu) | (uint32_t{P(M & 0xFF, Alpha(F))} << 24); }
TColor32 MergeRegExPas(TColor32 F, TColor32 B, TColor32 M) { return MergeReg(WithMasterAlpha(F, M), B); }
void MergeMemExPas(TColor32 F, TColor32& B, TColor32 M) { B = MergeRegExPas(F, B, M); }
void MergeLineExPas(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 M) {
  for (int32_t i = 0; i < Count; ++i) Dst[i] = MergeReg(WithMasterAlpha(Src[i], M), Dst[i]);
}

// Colour arithmetic: each channel alike, alpha included.
template <typename Op>
TColor32 EachChannel(TColor32 c1, TColor32 c2, Op op) {
  // Channels are widened to signed integers so that op can subtract without wrapping.
  return PerChannel([&](int s) { return op(static_cast<int32_t>(Ch(c1, s)), static_cast<int32_t>(Ch(c2, s))); });
}
TColor32 ColorAddAll(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return Sat(a + b); });
}
TColor32 ColorSubAll(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return Sat(a - b); });
}
TColor32 ColorModulateAll(TColor32 C1, TColor32 C2) {
  // The shift divides by 256, not 255, so full white is not quite neutral: 255 * 255 >> 8 is 254.
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>((a * b) >> 8); });
}
TColor32 ColorMaxAll(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>(std::max(a, b)); });
}
TColor32 ColorMinAll(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>(std::min(a, b)); });
}
TColor32 ColorDifferenceAll(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>(std::abs(a - b)); });
}
TColor32 ColorExclusionAll(TColor32 C1, TColor32 C2) {
  // The shift by 7 takes away about twice the product over 256, so two bright channels cancel out:
  // 255 with 255 gives 510 - 508 = 2, while 255 with 0 stays 255.
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>(a + b - ((a * b) >> 7)) & 0xFFu; });
}
TColor32 ColorAveragePas(TColor32 C1, TColor32 C2) {
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return static_cast<uint32_t>((a + b) >> 1); });
}
// C1 is the divisor.
TColor32 ColorDivPas(TColor32 C1, TColor32 C2) {
  // A zero divisor counts as full brightness instead of dividing by zero. Otherwise 64 divided by
  // 128 gives 64 * 256 / 128 = 128, and equal non-zero channels give 256, clamped to 255.
  return EachChannel(C1, C2, [](int32_t a, int32_t b) { return a == 0 ? 255u : Sat(b * 256 / a); });
}
TColor32 ColorScaleAll(TColor32 C, TColor32 W) {
  // W is a factor in 256ths: 256 leaves a channel unchanged and 384 turns 100 into 150. W may use
  // all 32 bits, so the product is formed in 64 bits before it is capped.
  return PerChannel([&](int s) { return static_cast<uint32_t>(std::min<uint64_t>(255, (uint64_t{Ch(C, s)} * W) >> 8)); });
}
TColor32 LightenRegAll(TColor32 C, int32_t Amount) {
  // A negative Amount darkens. Each colour channel is clamped on its own, so a strong change can
  // shift the hue; alpha is kept.
  return PerColour(Alpha(C), [&](int s) { return Sat(static_cast<int32_t>(Ch(C, s)) + Amount); });
}

void RegisterVariables(TFunctionRegistry& r) {
  // The number ties a pointer to its candidates: a form added below must use the number of the
  // pointer whose signature it has.
  r.RegisterBinding(0, &EMMS);
  r.RegisterBinding(1, &MergeReg);
  r.RegisterBinding(2, &MergeMem);
  r.RegisterBinding(3, &MergeLine);
  r.RegisterBinding(4, &MergeRegEx);
  r.RegisterBinding(5, &MergeMemEx);
  r.RegisterBinding(6, &MergeLineEx);
  r.RegisterBinding(7, &CombineReg);
  r.RegisterBinding(8, &CombineMem);
  r.RegisterBinding(9, &CombineLine);
  r.RegisterBinding(10, &BlendReg);
  r.RegisterBinding(11, &BlendMem);
  r.RegisterBinding(12, &BlendMems);
  r.RegisterBinding(13, &BlendLine);
  r.RegisterBinding(14, &BlendRegEx);
  r.RegisterBinding(15, &BlendMemEx);
  r.RegisterBinding(16, &BlendLineEx);
  r.RegisterBinding(17, &ColorMax);
  r.RegisterBinding(18, &ColorMin);
  r.RegisterBinding(19, &ColorAverage);
  r.RegisterBinding(20, &ColorAdd);
  r.RegisterBinding(21, &ColorSub);
  r.RegisterBinding(22, &ColorDiv);
  r.RegisterBinding(23, &ColorModulate);
  r.RegisterBinding(24, &ColorDifference);
  r.RegisterBinding(25, &ColorExclusion);
  r.RegisterBinding(26, &ColorScale);
  r.RegisterBinding(27, &LightenReg);
  r.RegisterBinding(28, &BlendRegRGB);
  r.RegisterBinding(29, &BlendMemRGB);
}

// The portable forms of MergeReg have no arithmetic of their own here: they are never bound.
void AddPortableForms(TFunctionRegistry& r) {
  // Each number from 0 to 29 gets a form here with no processor feature attached, so every pointer
  // has a candidate on any processor.
  r.Add(0, &EmmsNone);
  r.Add(1, &MergeRegInt);
  r.Add(2, &MergeMemPas);
  r.Add(3, &MergeLinePas);
  r.Add(4, &MergeRegExPas);
  r.Add(5, &MergeMemExPas);
  r.Add(6, &MergeLineExPas);
  r.Add(7, &CombineRegPas);
  r.Add(8, &CombineMemPas);
  r.Add(9, &CombineLinePas);
  r.Add(10, &BlendRegPas);
  r.Add(11, &BlendMemPas);
  r.Add(12, &BlendMemsPas);
  r.Add(13, &BlendLinePas);
  r.Add(14, &BlendRegExPas);
  r.Add(15, &BlendMemExPas);
  r.Add(16, &BlendLineExPas);
  r.Add(17, &ColorMaxAll);
  r.Add(18, &ColorMinAll);
  r.Add(19, &ColorAveragePas);
  r.Add(20, &ColorAddAll);
  r.Add(21, &ColorSubAll);
  r.Add(22, &ColorDivPas);
  r.Add(23, &ColorModulateAll);
  r.Add(24, &ColorDifferenceAll);
  r.Add(25, &ColorExclusionAll);
  r.Add(26, &ColorScaleAll);
  r.Add(27, &LightenRegAll);
  r.Add(28, &BlendRegRGBPas);
  r.Add(29, &BlendMemRGBPas);
}

void AddIntegerForms(TFunctionRegistry& r) {
  r.Add(0, &EmmsNone);
  // These also ask for no feature, so they stand beside the portable forms of the same numbers,
  // and the choice between them is left to the registry. CombineLine and BlendLineEx get no
  // integer form; their portable loops pick one up through CombineMem and BlendMemEx.
  r.Add(7, &CombineRegInt);
  r.Add(8, &CombineMemInt);
  r.Add(10, &BlendRegInt);
  r.Add(11, &BlendMemInt);
  r.Add(12, &BlendMemsInt);
  r.Add(13, &BlendLineInt);
  r.Add(14, &BlendRegExInt);
  r.Add(15, &BlendMemExInt);
  r.Add(27, &LightenRegAll);
}

// The 64-bit and 128-bit vector forms compute the same values; they differ in the features they need.
void AddVectorForms(TFunctionRegistry& r, TCPUFeatures need, bool sse2) {
  r.Add(0, &EmmsNone, need);
  // The flag marks entries that belong to one of the two calls. MergeReg, BlendMems and the
  // maximum and minimum under the plain need are added in the SSE2 call.
  if (sse2) r.Add(1, &MergeRegInt, need);
  r.Add(7, &CombineRegVec, need);
  r.Add(8, &CombineMemVec, need);
  r.Add(10, &BlendRegVec, need);
  r.Add(11, &BlendMemVec, need);
  if (sse2) r.Add(12, &BlendMemsVec, need);
  r.Add(13, &BlendLineVec, need);
  r.Add(14, &BlendRegExVec, need);
  r.Add(15, &BlendMemExVec, need);
  r.Add(16, &BlendLineExVec, need);
  if (sse2) {
    r.Add(17, &ColorMaxAll, need);
    r.Add(18, &ColorMinAll, need);
  }
  r.Add(20, &ColorAddAll, need);
  r.Add(21, &ColorSubAll, need);
  r.Add(23, &ColorModulateAll, need);
  r.Add(24, &ColorDifferenceAll, need);
  r.Add(25, &ColorExclusionAll, need);
  r.Add(26, &ColorScaleAll, need);
  // Skipped in the SSE2 call; Bind registers LightenReg for SSE separately.
  if (!sse2) r.Add(27, &LightenRegAll, need);
  r.Add(28, &BlendRegRGBVec, need);
  r.Add(29, &BlendMemRGBVec, need);
  if (!sse2) {
    // In the MMX call the maximum and minimum ask for ciEMMX instead of the feature passed in.
    r.Add(17, &ColorMaxAll, TCPUFeatures{CI::ciEMMX});
    r.Add(18, &ColorMinAll, TCPUFeatures{CI::ciEMMX});
  }
}

bool Bind() {
  TFunctionRegistry& r = BlendRegistry();
  // The pointers are registered before any form is added under their numbers, and RebindAll comes
  // after the last form so that it can consider them all.
  RegisterVariables(r);
  AddPortableForms(r);
  AddIntegerForms(r);
  AddVectorForms(r, {CI::ciMMX}, false);
  AddVectorForms(r, {CI::ciSSE2}, true);
  r.Add(27, &LightenRegAll, TCPUFeatures{CI::ciSSE});
  r.Add(1, &MergeRegInt);
  r.RebindAll();
  // A plain copy, taken after RebindAll so that it holds the chosen form. MergeBlendReg has no
  // number in the registry, so a later rebinding of BlendReg does not reach it.
  MergeBlendReg = BlendReg;
  return true;
}

}  // namespace blend
}  // namespace

// These initial values are constant addresses, in place before any start-up code runs. An
// initialiser in another unit that blends before Bind has run therefore finds a working form, not
// a null pointer.
TEMMSProc EMMS = blend::EmmsNone;
TBlendReg MergeReg = blend::MergeRegInt;
TBlendMem MergeMem = blend::MergeMemPas;
TBlendLine MergeLine = blend::MergeLinePas;
TBlendRegEx MergeRegEx = blend::MergeRegExPas;
TBlendMemEx MergeMemEx = blend::MergeMemExPas;
TBlendLineEx MergeLineEx = blend::MergeLineExPas;
TCombineReg CombineReg = blend::CombineRegPas;
TCombineMem CombineMem = blend::CombineMemPas;
TCombineLine CombineLine = blend::CombineLinePas;
TBlendReg BlendReg = blend::BlendRegPas;
TBlendMem BlendMem = blend::BlendMemPas;
TBlendMems BlendMems = blend::BlendMemsPas;
TBlendLine BlendLine = blend::BlendLinePas;
TBlendRegEx BlendRegEx = blend::BlendRegExPas;
TBlendMemEx BlendMemEx = blend::BlendMemExPas;
TBlendLineEx BlendLineEx = blend::BlendLineExPas;
TColorOp ColorMax = blend::ColorMaxAll;
TColorOp ColorMin = blend::ColorMinAll;
TColorOp ColorAverage = blend::ColorAveragePas;
TColorOp ColorAdd = blend::ColorAddAll;
TColorOp ColorSub = blend::ColorSubAll;
TColorOp ColorDiv = blend::ColorDivPas;
TColorOp ColorModulate = blend::ColorModulateAll;
TColorOp ColorDifference = blend::ColorDifferenceAll;
TColorOp ColorExclusion = blend::ColorExclusionAll;
TColorScaleProc ColorScale = blend::ColorScaleAll;
TLightenRegProc LightenReg = blend::LightenRegAll;
TBlendRegRGB BlendRegRGB = blend::BlendRegRGBPas;
TBlendMemRGB BlendMemRGB = blend::BlendMemRGBPas;
TBlendReg MergeBlendReg = blend::BlendRegPas;

// Entry 0 is blending and entry 1 merging, in all four arrays; the header indexes them with the
// numeric value of TCombineMode, so the order must match that type.
const std::array<TBlendMem*, 2> BlendMemByMode{&BlendMem, &MergeMem};
const std::array<TBlendMemEx*, 2> BlendMemExByMode{&BlendMemEx, &MergeMemEx};
const std::array<TBlendLine*, 2> BlendLineByMode{&BlendLine, &MergeLine};
const std::array<TBlendLineEx*, 2> BlendLineExByMode{&BlendLineEx, &MergeLineEx};

TFunctionRegistry& BlendRegistry() {
  // Created on the first call, so another unit can add bindings from its own initialiser,
  // whichever unit is initialised first.
  static TFunctionRegistry& registry = NewRegistry(u"RasterLib_Blend bindings");
  return registry;
}

// Exists for its initialiser, which runs Bind once when the unit's variables are set up.
static const bool kBlendBound = blend::Bind();

}  // namespace vl
