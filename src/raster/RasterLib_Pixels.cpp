// Pixel access of TCustomBitmap32: clipped, wrapped, blended and antialiased forms.
#include "RasterLib.h"
#include "RasterLib_Blend.h"
#include "RasterLib_Resamplers.h"

namespace vl {

namespace {
namespace pixels {

// Shifts in zeros, so a negative value becomes a large positive one; callers use it where
// coordinates are not negative.
inline int32_t Ushr(int32_t value, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(value) >> bits); }
inline int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Masking keeps the index within 0..255.
inline uint32_t G(int32_t index) { return GammaTable[static_cast<size_t>(index & 255)]; }

}  // namespace pixels
}  // namespace

void TCustomBitmap32::SetPixelS(int32_t X, int32_t Y, TColor32 Value) {
  // Right and Bottom are exclusive: a clip from 0 to 100 admits 0 to 99.
  if (X >= FClipRect.Left && X < FClipRect.Right && Y >= FClipRect.Top && Y < FClipRect.Bottom) SetPixel(X, Y, Value);
}

TColor32 TCustomBitmap32::GetPixelS(int32_t X, int32_t Y) {
  if (X >= FClipRect.Left && X < FClipRect.Right && Y >= FClipRect.Top && Y < FClipRect.Bottom) return GetPixel(X, Y);
  return FOuterColor;
}

void TCustomBitmap32::SetPixelW(int32_t X, int32_t Y, TColor32 Value) {
  // The wrap functions take an inclusive upper bound, hence the - 1.
  SetPixel(WrapProcHorz(X, FClipRect.Left, FClipRect.Right - 1), WrapProcVert(Y, FClipRect.Top, FClipRect.Bottom - 1),
           Value);
}

TColor32 TCustomBitmap32::GetPixelW(int32_t X, int32_t Y) {
  return GetPixel(WrapProcHorz(X, FClipRect.Left, FClipRect.Right - 1),
                  WrapProcVert(Y, FClipRect.Top, FClipRect.Bottom - 1));
}

void TCustomBitmap32::SetPixelT(int32_t X, int32_t Y, TColor32 Value) {
  // There is no clipping here, so X and Y must lie inside the bitmap.
  BlendProc(Value, *GetPixelPtr(X, Y));
  EMMS();
}

void TCustomBitmap32::SetPixelT(PColor32& Ptr, TColor32 Value) {
  BlendProc(Value, *Ptr);
  // Moves the caller's pointer on, so repeated calls walk along a row.
  ++Ptr;
  EMMS();
}

void TCustomBitmap32::SetPixelTS(int32_t X, int32_t Y, TColor32 Value) {
  if (X >= FClipRect.Left && X < FClipRect.Right && Y >= FClipRect.Top && Y < FClipRect.Bottom) SetPixelT(X, Y, Value);
}

// Touches four pixels without clipping, so the neighbours to the right and below must exist. Like
// the other 256-based forms it leaves EMMS() to the callers.
void TCustomBitmap32::SET_T256(int32_t X, int32_t Y, TColor32 C) { Put256(X, Y, C, true, true, true, true); }

void TCustomBitmap32::SET_TS256(int32_t X, int32_t Y, TColor32 C) {
  if (X < F256ClipRect.Left - 256 || X >= F256ClipRect.Right || Y < F256ClipRect.Top - 256 || Y >= F256ClipRect.Bottom)
    return;
  const int32_t xi = X / 256, yi = Y / 256;
  // The right column and bottom row are written while xi + 1 and yi + 1 are still inside the clip
  // rectangle. With Right = 100, xi = 99 leaves out the right column.
  Put256(X, Y, C, xi >= FClipRect.Left, yi >= FClipRect.Top, xi < FClipRect.Right - 1, yi < FClipRect.Bottom - 1);
}

// Writes those of the four pixels around (X, Y) in 1/256 pixel that the flags allow, in the order
// top-left, top-right, bottom-right, bottom-left.
void TCustomBitmap32::Put256(int32_t X, int32_t Y, TColor32 C, bool Left, bool Top, bool Right, bool Bottom) {
  // The fraction within the pixel: X = 640 lies in column 2 with fx = 128.
  const int32_t fx = X & 255, fy = Y & 255;
  PColor32 p = GetPixelPtr(X / 256, Y / 256);
  const bool blend = FCombineMode == TCombineMode::cmBlend;
  const uint32_t a = blend ? C >> 24 : 1;
  // fx ^ 255 equals 255 - fx, so the nearer column gets the larger weight. GammaTable bends both
  // weights before they are multiplied.
  const uint32_t wx0 = a * pixels::G(fx ^ 255), wx1 = a * pixels::G(fx);
  const uint32_t wy0 = pixels::G(fy ^ 255), wy1 = pixels::G(fy);
  // Brings the weight back to 8 bits. Blending multiplies three factors of up to 255 (alpha, x and
  // y), otherwise there are two: 255 * 255 * 255 >> 16 is 253 and 255 * 255 >> 8 is 254.
  const int shift = blend ? 16 : 8;
  const auto put = [&](TColor32& pixel, uint32_t weight) {
    // In blend mode alpha is already in the weight; otherwise C is first merged with the pixel and
    // the weight covers position alone.
    CombineMem(blend ? C : MergeReg(C, pixel), pixel, weight >> shift);
  };
  if (Left && Top) put(p[0], wx0 * wy0);
  if (Right && Top) put(p[1], wx1 * wy0);
  if (Right && Bottom) put(p[1 + FWidth], wx1 * wy1);
  if (Left && Bottom) put(p[FWidth], wx0 * wy1);
}

TColor32 TCustomBitmap32::GET_T256(int32_t X, int32_t Y) {
  const int32_t xi = pixels::Ushr(X, 8), yi = pixels::Ushr(Y, 8);
  // The weights passed belong to the left column and the upper row. Row yi + 1 must exist, which
  // GET_TS256 ensures before it calls.
  return Interpolator(static_cast<int32_t>(pixels::G((X & 255) ^ 255)), static_cast<int32_t>(pixels::G((Y & 255) ^ 255)),
                      GetPixelPtr(xi, yi), GetPixelPtr(xi, yi + 1));
}

TColor32 TCustomBitmap32::GET_TS256(int32_t X, int32_t Y) {
  if (X < F256ClipRect.Left || Y < F256ClipRect.Top) return FOuterColor;
  // Position of the last column and row in 1/256 pixel; beyond them there is no neighbour to
  // interpolate with.
  const int32_t r1 = (FClipRect.Right - 1) << 8, b1 = (FClipRect.Bottom - 1) << 8;
  if (X < r1 && Y < b1) return GET_T256(X, Y);
  // Exactly on the last column or row the pixel is returned without interpolation. With Right =
  // 100, r1 is 25344: that X reads column 99, while 25345 gives FOuterColor.
  if (X == r1 && Y <= b1) return GetPixel(FClipRect.Right - 1, pixels::Ushr(Y, 8));
  if (X <= r1 && Y == b1) return GetPixel(pixels::Ushr(X, 8), FClipRect.Bottom - 1);
  return FOuterColor;
}

void TCustomBitmap32::SetPixelX(TFixed X, TFixed Y, TColor32 Value) {
  // Converts 16.16 to 1/256 pixel; adding 127 rounds to the nearest step, with halves going down.
  // 0x18080 becomes 384, or 1.5 pixels. The unsigned shift needs coordinates that are not
  // negative.
  SET_T256(pixels::Ushr(pixels::Plus(X, 127), 8), pixels::Ushr(pixels::Plus(Y, 127), 8), Value);
  EMMS();
}

TColor32 TCustomBitmap32::GetPixelX(TFixed X, TFixed Y) {
  const TColor32 result = GET_T256(pixels::Ushr(pixels::Plus(X, 127), 8), pixels::Ushr(pixels::Plus(Y, 127), 8));
  EMMS();
  return result;
}

void TCustomBitmap32::SetPixelXS(TFixed X, TFixed Y, TColor32 Value) {
  // Divides as signed numbers, unlike SetPixelX, so that negative positions stay recognisable to
  // the clip test.
  SET_TS256(pixels::Plus(X, 127) / 256, pixels::Plus(Y, 127) / 256, Value);
  EMMS();
}

TColor32 TCustomBitmap32::GetPixelXS(TFixed X, TFixed Y) {
  const TColor32 result = GET_TS256(pixels::Plus(X, 127) / 256, pixels::Plus(Y, 127) / 256);
  EMMS();
  return result;
}

void TCustomBitmap32::SetPixelF(float X, float Y, TColor32 Value) {
  // Scales in long double, so the product is not rounded to float before RoundInt.
  SET_T256(RoundInt(static_cast<long double>(X) * 256), RoundInt(static_cast<long double>(Y) * 256), Value);
  EMMS();
}

TColor32 TCustomBitmap32::GetPixelF(float X, float Y) {
  const TColor32 result = GET_T256(RoundInt(static_cast<long double>(X) * 256), RoundInt(static_cast<long double>(Y) * 256));
  EMMS();
  return result;
}

void TCustomBitmap32::SetPixelFS(float X, float Y, TColor32 Value) {
  SET_TS256(RoundInt(static_cast<long double>(X) * 256), RoundInt(static_cast<long double>(Y) * 256), Value);
  EMMS();
}

TColor32 TCustomBitmap32::GetPixelFS(float X, float Y) {
  const TColor32 result = GET_TS256(RoundInt(static_cast<long double>(X) * 256), RoundInt(static_cast<long double>(Y) * 256));
  EMMS();
  return result;
}

void TCustomBitmap32::SetPixelXW(TFixed X, TFixed Y, TColor32 Value) {
  const int32_t y = WrapProcVert(pixels::Plus(Y, 127) / 256, F256ClipRect.Top, F256ClipRect.Bottom - 128);
  const int32_t x = WrapProcHorz(pixels::Plus(X, 127) / 256, F256ClipRect.Left, F256ClipRect.Right - 128);
  SET_T256(x, y, Value);
  EMMS();
}

// Interpolates between four pixels whose columns and rows are wrapped one by one, so a position
// past the last column mixes it with whatever column the wrap mode supplies.
TColor32 TCustomBitmap32::GetPixelXW(TFixed X, TFixed Y) {
  // The arithmetic shift rounds down and matches the fraction below: X = -0x8000 gives column -1
  // and wx = 128, that is -1 + 0.5.
  const int32_t x0 = WrapProcHorz(X >> 16, FClipRect.Left, FClipRect.Right - 1);
  const int32_t x1 = WrapProcHorz((X >> 16) + 1, FClipRect.Left, FClipRect.Right - 1);
  const int32_t y0 = WrapProcVert(Y >> 16, FClipRect.Top, FClipRect.Bottom - 1);
  const int32_t y1 = WrapProcVert((Y >> 16) + 1, FClipRect.Top, FClipRect.Bottom - 1);
  const uint32_t wx = pixels::Ushr(X, 8) & 255, wy = pixels::Ushr(Y, 8) & 255;
  // Weights the right column by wx in both rows first, then the lower row by wy.
  const TColor32 top = CombineReg(GetPixel(x1, y0), GetPixel(x0, y0), wx);
  const TColor32 bottom = CombineReg(GetPixel(x1, y1), GetPixel(x0, y1), wx);
  const TColor32 result = CombineReg(bottom, top, wy);
  EMMS();
  return result;
}

void TCustomBitmap32::SetPixelFW(float X, float Y, TColor32 Value) {
  SetPixelXW(RoundInt(static_cast<long double>(X) * 65536), RoundInt(static_cast<long double>(Y) * 65536), Value);
}

TColor32 TCustomBitmap32::GetPixelFW(float X, float Y) {
  return GetPixelXW(RoundInt(static_cast<long double>(X) * 65536), RoundInt(static_cast<long double>(Y) * 65536));
}

// Leaves sampling to the resampler, so FResampler must be set.
TColor32 TCustomBitmap32::GetPixelFR(float X, float Y) { return FResampler->GetSampleFloat(X, Y); }

TColor32 TCustomBitmap32::GetPixelXR(TFixed X, TFixed Y) { return FResampler->GetSampleFixed(X, Y); }

}  // namespace vl
