/*
 * Composites row spans of pixels in place, combining a source colour with the pixels already
 * there. The caller first sizes the buffers with SetMaxLineLength and picks a mode, then loads
 * opacity and shape for a span and calls one of the composite methods. PrepareSpan folds those
 * values and the constant alpha into one alpha per pixel and marks them used, so they must be
 * loaded again for the next span. Solid colours and source rows share span templates that take the
 * source as a callable. The group variants also accumulate alpha and shape in arrays of the
 * caller, and BackDropRemoval later reads that alpha. Pending values live in the object, so one
 * instance can work on only one span at a time.
 */
#include "export/image/PDF.BlendFunctions.h"

#include <algorithm>
#include <array>

#include "raster/RasterLib_Math.h"

namespace vl {

namespace {

constexpr TFixed One = 65536;
constexpr TFixed Half = 32768;
constexpr TFixed Quarter = 16384;

inline TFixed Mul(TFixed A, TFixed B) { return FixedMul(A, B); }

// A / B truncated; 0 for B = 0, limited to the 32-bit range.
inline TFixed Div(TFixed A, TFixed B) {
  // A zero divisor yields 0, so callers need no guard of their own. The 64-bit product matters
  // because One * One already exceeds 32 bits.
  if (B == 0) return 0;
  const int64_t q = (int64_t{A} * One) / B;
  return static_cast<TFixed>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// x / 256 rounded as FixedRound(x * 256) rounds, limited to a byte.
inline uint32_t ToByte(TFixed X) {
  // Adding 127 rounds an exact half down: 128 gives 0 and 129 gives 1. One itself would give 256
  // and is limited to 255, and negative results of colour arithmetic become 0.
  const int64_t v = (int64_t{X} + 127) >> 8;
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255));
}

// A byte becomes 16.16 by a shift of 8, so 255 maps to 65280 and not to One. ToByte brings 65280
// back to exactly 255, so unpacking and packing a pixel loses nothing.
inline TFixed Channel(TColor32 C, int Shift) { return static_cast<TFixed>((C >> Shift) & 0xFFu) << 8; }
inline TFixed AlphaOf(TColor32 C) { return Channel(C, 24); }

inline TColor32Fixed Unpack(TColor32 C) { return {Channel(C, 16), Channel(C, 8), Channel(C, 0), Channel(C, 24)}; }

inline TColor32 Pack(TFixed R, TFixed G, TFixed B, TFixed A) {
  return (ToByte(A) << 24) | (ToByte(R) << 16) | (ToByte(G) << 8) | ToByte(B);
}

// Separable modes.
TFixed SepMultiply(TFixed S, TFixed B) { return Mul(B, S); }
TFixed SepScreen(TFixed S, TFixed B) { return B + S - Mul(B, S); }
// Both branches meet at S = Half: multiplying by 2 * S = One gives B, and screening with 0 gives B
// as well.
TFixed SepHardLight(TFixed S, TFixed B) { return S <= Half ? Mul(B, 2 * S) : SepScreen(2 * S - One, B); }
// Hard light with the arguments swapped, so the backdrop decides between multiplying and
// screening.
TFixed SepOverlay(TFixed S, TFixed B) { return SepHardLight(B, S); }
TFixed SepDarken(TFixed S, TFixed B) { return std::min(S, B); }
TFixed SepLighten(TFixed S, TFixed B) { return std::max(S, B); }
// The test on S keeps the divisor positive and makes a full source give One even over black. For
// example B = 16384 and S = 32768 give 16384 / 32768, which is 32768.
TFixed SepColorDodge(TFixed S, TFixed B) { return S >= One ? One : std::min(One, Div(B, One - S)); }
// A zero source gives 0 whatever the backdrop is. For example B = 49152 and S = 32768 give 16384 /
// 32768 = 32768, and One minus that is 32768.
TFixed SepColorBurn(TFixed S, TFixed B) { return S <= 0 ? 0 : One - std::min(One, Div(One - B, S)); }
TFixed SepSoftLight(TFixed S, TFixed B) {
  if (S <= Half) return B - Mul(Mul(One - 2 * S, B), One - B);
  // The polynomial replaces the square root for dark backdrops and meets it at Quarter: the inner
  // factor is -524288, its product with B is -131072, adding 4 * One gives 131072, and times B
  // that is 32768, the root of 0.25.
  const TFixed d = B <= Quarter ? Mul(Mul(16 * B - 12 * One, B) + 4 * One, B) : FixedSqrtHP(std::max(B, 0));
  return B + Mul(2 * S - One, d - B);
}
TFixed SepDifference(TFixed S, TFixed B) { return B > S ? B - S : S - B; }
TFixed SepExclusion(TFixed S, TFixed B) { return B + S - 2 * Mul(B, S); }

// Applies one channel formula to red, green and blue independently. Alpha passes through from the
// source, since coverage is worked out by the compositing loops.
template <TFixed (*F)(TFixed, TFixed)>
void Separable(const TColor32Fixed& S, const TColor32Fixed& B, TColor32Fixed& R) {
  R.R = F(S.R, B.R);
  R.G = F(S.G, B.G);
  R.B = F(S.B, B.B);
  R.A = S.A;
}

void BlendNormal(const TColor32Fixed& S, const TColor32Fixed&, TColor32Fixed& R) { R = S; }

// Non-separable modes, ISO 32000-1 11.3.5.3.
using TRgb = std::array<int64_t, 3>;

TRgb Rgb(const TColor32Fixed& C) { return {C.R, C.G, C.B}; }

// The weights add up to 65536, so a grey colour has exactly its own channel value as luminosity,
// and adding the same amount to all channels shifts the luminosity by that amount.
int64_t Lum(const TRgb& C) { return (19661 * C[0] + 38666 * C[1] + 7209 * C[2]) >> 16; }

// Pulls out-of-range channels towards the luminosity until they fit, which keeps the luminosity
// apart from rounding. The lowest channel lands on 0, as l + (n - l) * l / (l - n) is 0, and the
// highest lands on One in the same way. The three measures are taken before the loop because it
// overwrites the channels they come from.
TRgb ClipColor(TRgb C) {
  const int64_t l = Lum(C);
  const int64_t n = std::min({C[0], C[1], C[2]});
  const int64_t x = std::max({C[0], C[1], C[2]});
  for (int64_t& c : C) {
    // The second condition avoids a division by zero when all channels are equal.
    if (n < 0 && l - n != 0) c = l + (c - l) * l / (l - n);
    if (x > One && x - l != 0) c = l + (c - l) * (One - l) / (x - l);
  }
  return C;
}

// The shift can push channels below 0 or above One, so the result must go through ClipColor before
// it is stored.
TRgb SetLum(TRgb C, int64_t L) {
  const int64_t d = L - Lum(C);
  for (int64_t& c : C) c += d;
  return ClipColor(C);
}

int64_t Sat(const TRgb& C) { return std::max({C[0], C[1], C[2]}) - std::min({C[0], C[1], C[2]}); }

// Stretches the channel spread to S while keeping the channel order, with the lowest channel at 0.
// For example (10000, 30000, 50000) with S = 20000 becomes (0, 10000, 20000). A grey input has no
// spread to stretch and gives black; the callers then restore a luminosity with SetLum.
TRgb SetSat(const TRgb& C, int64_t S) {
  std::array<int, 3> order{0, 1, 2};
  std::sort(order.begin(), order.end(), [&C](int a, int b) { return C[static_cast<size_t>(a)] < C[static_cast<size_t>(b)]; });
  const int64_t mn = C[static_cast<size_t>(order[0])], mid = C[static_cast<size_t>(order[1])],
                mx = C[static_cast<size_t>(order[2])];
  TRgb r{0, 0, 0};
  if (mx > mn) {
    r[static_cast<size_t>(order[1])] = (mid - mn) * S / (mx - mn);
    r[static_cast<size_t>(order[2])] = S;
  }
  return r;
}

void Store(const TRgb& C, const TColor32Fixed& S, TColor32Fixed& R) {
  R.R = static_cast<TFixed>(C[0]);
  R.G = static_cast<TFixed>(C[1]);
  R.B = static_cast<TFixed>(C[2]);
  R.A = S.A;
}

// Hue comes from the source, saturation and luminosity from the backdrop. Saturation has to be set
// first, because SetSat changes the luminosity.
void BlendHue(const TColor32Fixed& S, const TColor32Fixed& B, TColor32Fixed& R) {
  const TRgb b = Rgb(B);
  Store(SetLum(SetSat(Rgb(S), Sat(b)), Lum(b)), S, R);
}
// Only the saturation comes from the source. A grey backdrop stays as it is, since SetSat returns
// black for it and SetLum lifts that back to the same grey.
void BlendSaturation(const TColor32Fixed& S, const TColor32Fixed& B, TColor32Fixed& R) {
  const TRgb b = Rgb(B);
  Store(SetLum(SetSat(b, Sat(Rgb(S))), Lum(b)), S, R);
}
// Hue and saturation come from the source, luminosity from the backdrop; BlendLuminosity is the
// same with the roles exchanged.
void BlendColor(const TColor32Fixed& S, const TColor32Fixed& B, TColor32Fixed& R) {
  Store(SetLum(Rgb(S), Lum(Rgb(B))), S, R);
}
void BlendLuminosity(const TColor32Fixed& S, const TColor32Fixed& B, TColor32Fixed& R) {
  Store(SetLum(Rgb(B), Lum(Rgb(S))), S, R);
}

}  // namespace

// Never returns null: bmNormal and values without a case give BlendNormal. The compositing loops
// compare against that very pointer to skip the blend step.
TBlendFunction BlendFunctionOf(TPdfBlendMode AMode) {
  using M = TPdfBlendMode;
  switch (AMode) {
    case M::bmMultiply: return Separable<SepMultiply>;
    case M::bmScreen: return Separable<SepScreen>;
    case M::bmOverlay: return Separable<SepOverlay>;
    case M::bmDarken: return Separable<SepDarken>;
    case M::bmLighten: return Separable<SepLighten>;
    case M::bmColorDodge: return Separable<SepColorDodge>;
    case M::bmColorBurn: return Separable<SepColorBurn>;
    case M::bmHardLight: return Separable<SepHardLight>;
    case M::bmSoftLight: return Separable<SepSoftLight>;
    case M::bmDifference: return Separable<SepDifference>;
    case M::bmExclusion: return Separable<SepExclusion>;
    case M::bmHue: return BlendHue;
    case M::bmSaturation: return BlendSaturation;
    case M::bmColor: return BlendColor;
    case M::bmLuminosity: return BlendLuminosity;
    default: return BlendNormal;
  }
}

// The function pointer has no default in the class, so it is set here to agree with the initial
// bmNormal.
TPdfBlendFunctions2::TPdfBlendFunctions2() : FBlendFunction(BlendNormal) {}

// Must run before compositing, as spans are cut to this length and it starts at 0, where the
// composites draw nothing. It also discards opacity and shape loaded for a span not yet
// composited.
void TPdfBlendFunctions2::SetMaxLineLength(int32_t ALength) {
  FMaxLineLength = std::max(ALength, 0);
  FShapeValues.assign(static_cast<size_t>(FMaxLineLength), 0);
  FAlphaValues.assign(static_cast<size_t>(FMaxLineLength), 0);
  FHasAlpha = FHasShape = false;
}

void TPdfBlendFunctions2::SetBlendMode(TPdfBlendMode AMode) {
  FBlendmode = AMode;
  FBlendFunction = BlendFunctionOf(AMode);
}

// Exactly one of the two sources is used: AValues when it is not null, else the low bytes of
// ARasterValues. The flag decides between overwriting what an earlier span left and multiplying,
// so a clip and a mask set one after the other combine. Entries past ALength are not touched, so a
// call should cover the whole span.
void TPdfBlendFunctions2::SetValues(std::vector<TFixed>& ATarget, bool& AHas, const TFixed* AValues,
                                    const uint32_t* ARasterValues, int32_t ALength) {
  const int32_t n = std::min(ALength, static_cast<int32_t>(ATarget.size()));
  for (int32_t i = 0; i < n; ++i) {
    const TFixed v = AValues ? AValues[i] : static_cast<TFixed>((ARasterValues[i] & 0xFFu) << 8);
    ATarget[static_cast<size_t>(i)] = AHas ? Mul(ATarget[static_cast<size_t>(i)], v) : v;
  }
  AHas = true;
}

void TPdfBlendFunctions2::SetOpacityValues(const TFixed* AValues, int32_t ALength) {
  SetValues(FAlphaValues, FHasAlpha, AValues, nullptr, ALength);
}
void TPdfBlendFunctions2::SetShapeValues(const TFixed* AValues, int32_t ALength) {
  SetValues(FShapeValues, FHasShape, AValues, nullptr, ALength);
}
void TPdfBlendFunctions2::SetRasterLibOpacityValues(const uint32_t* AValues, int32_t ALength) {
  SetValues(FAlphaValues, FHasAlpha, nullptr, AValues, ALength);
}
void TPdfBlendFunctions2::SetRasterLibShapeValues(const uint32_t* AValues, int32_t ALength) {
  SetValues(FShapeValues, FHasShape, nullptr, AValues, ALength);
}

// Leaves the product of opacity, constant alpha and shape in FAlphaValues; three halves give 8192.
// The shape also stays separately in FShapeValues for the group methods, filled with One if none
// was set. Pass false for AKeepShape only when the caller does not read the shape.
int32_t TPdfBlendFunctions2::PrepareSpan(int32_t ALength, bool AKeepShape) {
  const int32_t n = std::clamp(ALength, 0, static_cast<int32_t>(FAlphaValues.size()));
  TFixed* a = FAlphaValues.data();
  TFixed* s = FShapeValues.data();
  if (FHasAlpha) {
    if (FConstantAlpha != One)
      for (int32_t i = 0; i < n; ++i) a[i] = Mul(a[i], FConstantAlpha);
  } else {
    std::fill(a, a + n, FConstantAlpha);
  }
  if (FHasShape)
    for (int32_t i = 0; i < n; ++i) a[i] = Mul(a[i], s[i]);
  else if (AKeepShape)
    std::fill(s, s + n, One);
  // Ends the life of the loaded values. Without this the next span would multiply into the current
  // one.
  FHasAlpha = FHasShape = false;
  return n;
}

// The mode takes effect only as far as the backdrop is opaque: with AlphaB = 0 the source colour
// comes back unchanged.
TColor32Fixed TPdfBlendFunctions2::Blend(const TColor32Fixed& S, const TColor32Fixed& B, TFixed AlphaB) const {
  TColor32Fixed blended;
  FBlendFunction(S, B, blended);
  // (1 - ab) Cs + ab B(Cs, Cb)
  const TFixed rest = One - AlphaB;
  return {Mul(rest, S.R) + Mul(AlphaB, blended.R), Mul(rest, S.G) + Mul(AlphaB, blended.G),
          Mul(rest, S.B) + Mul(AlphaB, blended.B), S.A};
}

namespace {

// Cb + t (Cs - Cb) per colour component.
inline TColor32 Mix(const TColor32Fixed& Cb, const TColor32Fixed& Cs, TFixed T, TFixed Alpha) {
  return Pack(Cb.R + Mul(T, Cs.R - Cb.R), Cb.G + Mul(T, Cs.G - Cb.G), Cb.B + Mul(T, Cs.B - Cb.B), Alpha);
}

}  // namespace

// Source(i) gives the source colour of pixel i and its alpha after the span's opacity.
template <typename TSource>
void TPdfBlendFunctions2::CompositeBasicSpan(TColor32* DstLine, int32_t DstLength, TSource Source) {
  // Has to precede the first Source call, since the callables read the alpha it prepares.
  const int32_t n = PrepareSpan(DstLength, false);
  const bool normal = FBlendFunction == BlendNormal;
  for (int32_t i = 0; i < n; ++i) {
    const auto [cs, as] = Source(i);
    if (as <= 0) continue;
    // Over a transparent pixel every mode gives the source colour with the source's alpha.
    if ((DstLine[i] >> 24) == 0) {
      DstLine[i] = Pack(cs.R, cs.G, cs.B, as);
      continue;
    }
    const TColor32Fixed cb = Unpack(DstLine[i]);
    // Union of both alphas. With 32768 each, the result is 49152 and the source's share in the
    // colour is 32768 / 49152, about 43690.
    const TFixed ar = cb.A + as - Mul(cb.A, as);
    if (ar <= 0) {
      DstLine[i] = 0;
      continue;
    }
    DstLine[i] = Mix(cb, normal ? cs : Blend(cs, cb, cb.A), Div(as, ar), ar);
  }
}

template <typename TSource>
void TPdfBlendFunctions2::CompositeGroupSpan(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha,
                                             TFixed* GroupShape, const TColor32* GroupBackDrop, TSource Source) {
  const int32_t n = PrepareSpan(DstLength);
  const bool normal = FBlendFunction == BlendNormal;
  for (int32_t i = 0; i < n; ++i) {
    const auto [cs, as] = Source(i);
    const TFixed fs = FShapeValues[static_cast<size_t>(i)];
    // Shape and alpha are accumulated before the test for a zero source alpha, because a fully
    // transparent element still adds to the group's shape.
    GroupShape[i] = fs + GroupShape[i] - Mul(fs, GroupShape[i]);
    const TFixed ag = as + GroupAlpha[i] - Mul(as, GroupAlpha[i]);
    GroupAlpha[i] = ag;
    // In a group that is not isolated the destination alpha includes the initial backdrop, while
    // GroupAlpha covers the group's elements alone. When isolated, a0 is 0, both agree and
    // GroupBackDrop is not read here.
    const TFixed a0 = FIsolated ? 0 : AlphaOf(GroupBackDrop[i]);
    const TFixed ai = ag + a0 - Mul(ag, a0);
    if (as <= 0) continue;
    if (ai <= 0) {
      DstLine[i] = 0;
      continue;
    }
    const TColor32Fixed prev = Unpack(DstLine[i]);
    DstLine[i] = Mix(prev, normal ? cs : Blend(cs, prev, prev.A), Div(as, ai), ai);
  }
}

void TPdfBlendFunctions2::CompositeBasic(TColor32* DstLine, int32_t DstLength, TColor32 Color) {
  const TColor32Fixed cs = Unpack(Color);
  CompositeBasicSpan(DstLine, DstLength,
                     [&](int32_t i) { return std::pair{cs, FAlphaValues[static_cast<size_t>(i)]}; });
}

void TPdfBlendFunctions2::CompositeBasic(TColor32* DstLine, int32_t DstLength, const TColor32* SrcLine) {
  CompositeBasicSpan(DstLine, DstLength, [&](int32_t i) { return SourceWithOpacity(SrcLine[i], i); });
}

void TPdfBlendFunctions2::CompositeGroup(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, TFixed* GroupShape,
                                         const TColor32* GroupBackDrop, TColor32 Color) {
  // The choice is made before any PrepareSpan, as that call consumes the span's values and must
  // run once per composite.
  if (FKnockout) {
    CompositeGroupKnockout(DstLine, DstLength, GroupAlpha, GroupShape, GroupBackDrop, Color);
    return;
  }
  const TColor32Fixed cs = Unpack(Color);
  CompositeGroupSpan(DstLine, DstLength, GroupAlpha, GroupShape, GroupBackDrop,
                     [&](int32_t i) { return std::pair{cs, FAlphaValues[static_cast<size_t>(i)]}; });
}

void TPdfBlendFunctions2::CompositeGroup(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha, TFixed* GroupShape,
                                         const TColor32* GroupBackDrop, const TColor32* SrcLine) {
  CompositeGroupSpan(DstLine, DstLength, GroupAlpha, GroupShape, GroupBackDrop,
                     [&](int32_t i) { return SourceWithOpacity(SrcLine[i], i); });
}

// The source's own alpha times the span's opacity, returned beside the colour. The colour channels
// are not scaled, since the loops expect them without alpha multiplied in.
std::pair<TColor32Fixed, TFixed> TPdfBlendFunctions2::SourceWithOpacity(TColor32 Source, int32_t Index) const {
  const TColor32Fixed cs = Unpack(Source);
  const TFixed opacity = FAlphaValues[static_cast<size_t>(Index)];
  return {cs, opacity == One ? cs.A : Mul(cs.A, opacity)};
}

// Lets an element replace earlier ones within its shape instead of adding to them. In an isolated
// group with fs = 65536 and as = 32768, the earlier alpha and colour get weight 0, so the group
// alpha becomes 32768 and the pixel takes the source colour.
void TPdfBlendFunctions2::CompositeGroupKnockout(TColor32* DstLine, int32_t ALength, TFixed* GroupAlpha,
                                                 TFixed* GroupShape, const TColor32* GroupBackDrop, TColor32 Color) {
  const int32_t n = PrepareSpan(ALength);
  const TColor32Fixed cs = Unpack(Color);
  const bool normal = FBlendFunction == BlendNormal;
  for (int32_t i = 0; i < n; ++i) {
    const TFixed as = FAlphaValues[static_cast<size_t>(i)], fs = FShapeValues[static_cast<size_t>(i)];
    // Outside the element's shape the group keeps its alpha, its shape and its colour; most of a span
    // of a large group can lie there.
    if (fs == 0) continue;
    // Read even for an isolated group, so GroupBackDrop must point to a full span here; a0 = 0
    // then takes away its influence.
    const TColor32Fixed c0 = Unpack(GroupBackDrop[i]);
    const TFixed a0 = FIsolated ? 0 : c0.A;
    GroupShape[i] = fs + GroupShape[i] - Mul(fs, GroupShape[i]);
    const TFixed ag = Mul(One - fs, GroupAlpha[i]) + Mul(fs - as, a0) + as;
    GroupAlpha[i] = ag;
    const TFixed ai = ag + a0 - Mul(ag, a0);
    if (ai <= 0) {
      DstLine[i] = 0;
      continue;
    }
    const TColor32Fixed prev = Unpack(DstLine[i]);
    // Blends with the group's initial backdrop, not with the accumulated pixel, so earlier
    // elements do not show through the blend mode.
    const TColor32Fixed source = normal ? cs : Blend(cs, c0, a0);
    const TFixed kPrev = Mul(One - fs, prev.A), k0 = Mul(fs - as, a0);
    auto component = [&](TFixed Cp, TFixed C0, TFixed Src) {
      return Div(Mul(kPrev, Cp) + Mul(k0, C0) + Mul(as, Src), ai);
    };
    DstLine[i] = Pack(component(prev.R, c0.R, source.R), component(prev.G, c0.G, source.G),
                      component(prev.B, c0.B, source.B), ai);
  }
}

// Takes the initial backdrop's contribution out of the group's colour and replaces the pixel alpha
// with the group's own. With c0.A and ag both 32768, h is 32768, so a channel of 40960 over a
// backdrop of 32768 moves out by 4096 to 45056. A transparent backdrop gives h = 0 and leaves the
// colour alone.
void TPdfBlendFunctions2::BackDropRemoval(TColor32* DstLine, int32_t DstLength, TFixed* GroupAlpha,
                                          const TColor32* GroupBackDrop) {
  const int32_t n = std::clamp(DstLength, 0, FMaxLineLength);
  for (int32_t i = 0; i < n; ++i) {
    TFixed ag = GroupAlpha[i];
    if (ag <= 0) {
      DstLine[i] &= 0x00FFFFFFu;
      continue;
    }
    // A tiny alpha would make the quotient below very large; with at least 3 it stays within 32
    // bits, as 65280 * 65536 / 3 is 1426063360. The raised value is also written back to the
    // caller's array.
    ag = std::max(ag, 3);
    GroupAlpha[i] = ag;
    const TColor32Fixed c = Unpack(DstLine[i]), c0 = Unpack(GroupBackDrop[i]);
    const TFixed h = Div(c0.A, ag) - c0.A;
    DstLine[i] = Pack(c.R + Mul(c.R - c0.R, h), c.G + Mul(c.G - c0.G, h), c.B + Mul(c.B - c0.B, h), ag);
  }
}

// Mixes each pixel with the given colour by the pixel's alpha, then keeps the original alpha byte;
// the alpha of BackdropColor is ignored. A transparent pixel takes the backdrop colour, and red
// 255 at alpha 128 over black becomes 127. The length is not limited by FMaxLineLength, so DstLine
// must hold DstLength pixels.
void TPdfBlendFunctions2::CompositeGroupWithBackground(TColor32* DstLine, int32_t DstLength, TColor32 BackdropColor) {
  const TColor32Fixed g = Unpack(BackdropColor);
  for (int32_t i = 0; i < DstLength; ++i) {
    const TColor32Fixed c = Unpack(DstLine[i]);
    const TFixed rest = One - c.A;
    DstLine[i] = (DstLine[i] & 0xFF000000u) |
                 (Pack(Mul(rest, g.R) + Mul(c.A, c.R), Mul(rest, g.G) + Mul(c.A, c.G), Mul(rest, g.B) + Mul(c.A, c.B), 0) &
                  0x00FFFFFFu);
  }
}

}  // namespace vl
