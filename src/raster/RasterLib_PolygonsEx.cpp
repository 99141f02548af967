/*
 * Fills float polygons by turning spans of pixel coverage into alpha. Each free function sets up a
 * local TPolygonRenderer32, which Render binds to the bitmap and feeds with the spans from
 * RenderPolyPolygon. For a span the renderer cuts the length to the bitmap, fills FBuffer through
 * FFillProcUnpacked, and then blends the buffer or hands it to the filler's callback. That
 * function pointer depends on both fill mode and filler, so their setters refresh it.
 */
#include "RasterLib_PolygonsEx.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "RasterLib_Blend.h"

namespace vl {

namespace {
namespace polygonsex {

// The alpha builders run inside the rasteriser's round-down mode, so lrint floors.
inline uint32_t ColorIndexNonZero(float c, uint32_t m) {
  uint32_t v = static_cast<uint32_t>(std::labs(std::lrint(c * 65536.0f)));
  // Overlapping contours can push coverage past 1.0; without the cap the 32-bit product below
  // could wrap.
  if (v > 65536) v = 65536;
  // m is at most 65535, so 65536 * 65535 still fits in 32 bits. Coverage 0.5 with alpha 128 gives
  // 32768 * 32896 >> 24 = 64.
  return static_cast<uint32_t>(v * m) >> 24;
}

inline uint32_t ColorIndexEvenOdd(float c, uint32_t m) {
  uint32_t v = static_cast<uint32_t>(std::labs(std::lrint(c * 65536.0f))) & 0x1FFFFu;
  // The pattern repeats every 2.0 and its upper half folds back: 1.5 is 0x18000 and becomes
  // 0x7FFF, about one half, while 2.0 was already masked to 0.
  if (v >= 0x10000u) v ^= 0x1FFFFu;
  return static_cast<uint32_t>(v * m) >> 24;
}

inline uint32_t MaskNonZero(float c) {
  const long a = std::lrint(std::fabs(c) * 256.0f);
  // Coverage 0.5 gives 128, but 1.0 gives 256 and has to be capped to stay an 8-bit table index.
  return a < 0 ? 0u : a > 255 ? 255u : static_cast<uint32_t>(a);
}

inline uint32_t MaskEvenOdd(float c) {
  uint32_t a = static_cast<uint32_t>(std::lrint(std::fabs(c) * 256.0f)) & 0x1FFu;
  // Folds as above in steps of 1/256: 1.5 is 384 and becomes 127.
  if (a >= 256) a ^= 0x1FFu;
  return a;
}

// Runs of bit-identical coverage (the inside of a shape) reuse the last result.
template <uint32_t (*Index)(float, uint32_t)>
void MakeAlphaColor(const float* Coverage, TColor32* AlphaValues, int32_t Count, TColor32 Color) {
  // 257 widens alpha from 8 to 16 bits, so 255 becomes 65535.
  const uint32_t m = (Color >> 24) * 257;
  const TColor32 rgb = Color & 0xFFFFFFu;
  uint32_t lastBits = 0x7F800000u;  // +infinity
  TColor32 last = 0;
  for (int32_t i = 0; i < Count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &Coverage[i], sizeof bits);
    // Comparing bits rather than floats lets repeated NaNs match too; i == 0 forces a computation
    // even if the first coverage equals the starting pattern.
    if (bits != lastBits || i == 0) {
      lastBits = bits;
      last = (static_cast<TColor32>(GammaTable[Index(Coverage[i], m)]) << 24) | rgb;
    }
    AlphaValues[i] = last;
  }
}

template <uint32_t (*Mask)(float)>
void MakeAlphaFiller(const float* Coverage, TColor32* AlphaValues, int32_t Count, TColor32) {
  // Stores bare alpha without colour, as a filler's callback expects; the unnamed colour argument
  // only keeps the signature of TUnpackedFillProc.
  for (int32_t i = 0; i < Count; ++i) AlphaValues[i] = GammaTable[Mask(Coverage[i])];
}

void MakeAlphaNonZeroUP(const float* C, TColor32* A, int32_t N, TColor32 Color) {
  MakeAlphaColor<ColorIndexNonZero>(C, A, N, Color);
}
void MakeAlphaEvenOddUP(const float* C, TColor32* A, int32_t N, TColor32 Color) {
  MakeAlphaColor<ColorIndexEvenOdd>(C, A, N, Color);
}
void MakeAlphaNonZeroUPF(const float* C, TColor32* A, int32_t N, TColor32 Color) {
  MakeAlphaFiller<MaskNonZero>(C, A, N, Color);
}
void MakeAlphaEvenOddUPF(const float* C, TColor32* A, int32_t N, TColor32 Color) {
  MakeAlphaFiller<MaskEvenOdd>(C, A, N, Color);
}

TFloatRect ClipRectOf(const TCustomBitmap32& Bitmap) { return FloatRect(Bitmap.GetClipRect()); }

void Render(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TPolygonRenderer32& Renderer,
            bool WithFiller) {
  Renderer.SetBitmap(&Bitmap);
  // WithFiller has to agree with the renderer's filler: FillSpan dereferences it, and RenderSpan
  // would blend bare alpha values as if they were colours.
  if (WithFiller)
    RenderPolyPolygon(Points, ClipRectOf(Bitmap),
                      [&Renderer](const TCoverageSpan& Span, int32_t Y) { Renderer.FillSpan(Span, Y); });
  else
    RenderPolyPolygon(Points, ClipRectOf(Bitmap),
                      [&Renderer](const TCoverageSpan& Span, int32_t Y) { Renderer.RenderSpan(Span, Y); });
}

}  // namespace polygonsex
}  // namespace

void TPolygonRenderer32::SetFillMode(TPolyFillMode Value) {
  if (FFillMode == Value) return;
  FFillMode = Value;
  UpdateFillProcs();
}

void TPolygonRenderer32::SetFiller(TCustomPolygonFiller* Value) {
  if (FFiller == Value) return;
  FFiller = Value;
  UpdateFillProcs();
}

void TPolygonRenderer32::UpdateFillProcs() {
  using namespace polygonsex;
  const bool evenOdd = FFillMode == TPolyFillMode::pfAlternate;
  if (FFiller)
    FFillProcUnpacked = evenOdd ? MakeAlphaEvenOddUPF : MakeAlphaNonZeroUPF;
  else
    FFillProcUnpacked = evenOdd ? MakeAlphaEvenOddUP : MakeAlphaNonZeroUP;
}

int32_t TPolygonRenderer32::SpanCount(const TCoverageSpan& Span, int32_t DstY) const {
  if (DstY >= FBitmap->GetHeight()) return 0;
  // X2 is inclusive: a span from 10 to 14 counts 5 pixels, cut to 2 in a bitmap 12 wide. A span
  // starting past the right edge ends up below 1 and is reported as 0.
  int32_t count = Span.X2 - Span.X1 + 1;
  if (Span.X1 + count > FBitmap->GetWidth()) count = FBitmap->GetWidth() - Span.X1;
  return count < 1 ? 0 : count;
}

void TPolygonRenderer32::RenderSpan(const TCoverageSpan& Span, int32_t DstY) {
  const int32_t count = SpanCount(Span, DstY);
  if (count == 0) return;
  FBuffer.resize(static_cast<size_t>(count));
  FFillProcUnpacked(Span.Values, FBuffer.data(), count, FColor);
  BlendLine(FBuffer.data(), FBitmap->GetPixelPtr(Span.X1, DstY), count);
  EMMS();
}

void TPolygonRenderer32::FillSpan(const TCoverageSpan& Span, int32_t DstY) {
  const int32_t count = SpanCount(Span, DstY);
  if (count == 0) return;
  FBuffer.resize(static_cast<size_t>(count));
  FFillProcUnpacked(Span.Values, FBuffer.data(), count, FColor);
  const TFillLineEvent fillLine = FFiller->FillLine();
  // Calling an empty std::function would throw, so the span is skipped instead. The alpha pointer
  // is never null here; full coverage arrives as values.
  if (fillLine) fillLine(FBitmap->GetPixelPtr(Span.X1, DstY), Span.X1, DstY, count, FBuffer.data());
  EMMS();
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode) {
  TPolygonRenderer32 renderer;
  renderer.SetColor(Color);
  renderer.SetFillMode(FillMode);
  polygonsex::Render(Bitmap, Points, renderer, false);
}

void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode FillMode) {
  PolyPolygonFS(Bitmap, TArrayOfArrayOfFloatPoint{Points}, Color, FillMode);
}

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TCustomPolygonFiller& Filler,
                   TPolyFillMode FillMode) {
  TPolygonRenderer32 renderer;
  renderer.SetFiller(&Filler);
  renderer.SetFillMode(FillMode);
  polygonsex::Render(Bitmap, Points, renderer, true);
}

void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TCustomPolygonFiller& Filler,
               TPolyFillMode FillMode) {
  PolyPolygonFS(Bitmap, TArrayOfArrayOfFloatPoint{Points}, Filler, FillMode);
}

}  // namespace vl
