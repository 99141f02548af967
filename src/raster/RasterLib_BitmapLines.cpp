// Runs, lines, stippled lines and rectangles of TCustomBitmap32.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RasterLib.h"
#include "RasterLib_Blend.h"
#include "RasterLib_DrawingEx.h"
#include "RasterLib_LowLevel.h"
#include "RasterLib_Math.h"

namespace vl {

namespace {
namespace lines {

constexpr uint32_t kLineInfo = AREAINFO_LINE | 2;
constexpr uint32_t kStippleLineInfo = AREAINFO_LINE | 4;

// A logical shift: -65536 >> 16 gives 65535, not -1, so callers that turn fixed coordinates into
// pixels with it need them non-negative.
inline int32_t Ushr(int32_t v, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(v) >> bits); }
// Adds modulo 2^32, because signed overflow would be undefined behaviour.
inline int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Reports an area when leaving, exceptions included.
struct ReportOnExit {
  TCustomBitmap32& bitmap;
  TRect area;
  uint32_t info;
  ~ReportOnExit() { bitmap.Changed(area, info); }
};

struct EmmsAtEnd {
  ~EmmsAtEnd() { EMMS(); }
};

// The pixels of the integer line: step k (0 .. major, the last only with L) lies at major offset k
// and minor offset (major div 2 + k * minor) div major. Only the steps inside the clip are visited.
template <typename Visit>
void ForLinePixels(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool L, const TRect* clip, Visit visit) {
  // The difference of two int32_t values can need 33 bits, hence 64-bit arithmetic throughout.
  const int64_t dx = int64_t{X2} - X1, dy = int64_t{Y2} - Y1;
  // Equal extents count as y-major; the major axis gets one pixel per step, so dm <= dM holds from
  // here on.
  const bool xMajor = std::llabs(dy) < std::llabs(dx);
  const int64_t dM = xMajor ? std::llabs(dx) : std::llabs(dy), dm = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t sM = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1), sm = xMajor ? (dy < 0 ? -1 : 1) : (dx < 0 ? -1 : 1);
  // Starting at half of dM rounds the minor offset to the nearest pixel. For (0,0)-(4,2), dM = 4,
  // dm = 2 and h = 2, so steps 0 to 4 have minor offsets 0, 1, 1, 2, 2.
  const int64_t M1 = xMajor ? X1 : Y1, m1 = xMajor ? Y1 : X1, h = dM / 2;
  // A line whose ends coincide has dM = 0: it visits one pixel with L and none without.
  int64_t kLo = 0, kHi = L ? dM : dM - 1;
  if (clip) {
    const int64_t majLo = xMajor ? clip->Left : clip->Top, majHi = (xMajor ? clip->Right : clip->Bottom) - 1;
    const int64_t minLo = xMajor ? clip->Top : clip->Left, minHi = (xMajor ? clip->Bottom : clip->Right) - 1;
    // Major offset range.
    int64_t a = sM > 0 ? majLo - M1 : M1 - majHi, b = sM > 0 ? majHi - M1 : M1 - majLo;
    kLo = std::max(kLo, a);
    kHi = std::min(kHi, b);
    // Minor offset f(k) = (h + k dm) div dM must lie in [a, b].
    a = sm > 0 ? minLo - m1 : m1 - minHi;
    b = sm > 0 ? minHi - m1 : m1 - minLo;
    // With no minor movement the offset stays 0, so the whole line is either within the minor
    // range or out of it; this also avoids dividing by zero below.
    if (dm == 0) {
      if (a > 0 || b < 0) return;
    } else {
      // Products of two 33-bit values need 128 bits.
      const auto ceilDiv = [](__int128 n, int64_t d) {
        // Division truncates toward zero, so a negative n already rounds up: 7 / 2 gives 4 and -7
        // / 2 gives -3. The clamp makes the quotient fit int64_t and is far beyond any real step
        // number.
        const __int128 q = n >= 0 ? (n + d - 1) / d : -((-n) / d), limit = int64_t{1} << 62;
        return static_cast<int64_t>(std::clamp(q, -limit, limit));
      };
      // f(k) >= a means k * dm >= a * dM - h, hence the ceiling. f(k) <= b means h + k * dm < (b +
      // 1) * dM, hence one less than the ceiling of that bound. In the example above, a = b = 1
      // gives steps 1 to 2, the two with offset 1.
      kLo = std::max(kLo, ceilDiv(static_cast<__int128>(a) * dM - h, dm));
      kHi = std::min(kHi, ceilDiv(static_cast<__int128>(b + 1) * dM - h, dm) - 1);
    }
  }
  if (kLo > kHi) return;
  // Jumps straight to step kLo with the error term it would have had by walking there, so a
  // clipped line hits the same pixels as the unclipped one.
  const __int128 start = h + static_cast<__int128>(kLo) * dm;
  int64_t e = dM == 0 ? 0 : static_cast<int64_t>(start % dM);
  int64_t minor = m1 + sm * (dM == 0 ? 0 : static_cast<int64_t>(start / dM)), major = M1 + sM * kLo;
  for (int64_t k = kLo; k <= kHi; ++k) {
    if (xMajor)
      visit(static_cast<int32_t>(major), static_cast<int32_t>(minor));
    else
      visit(static_cast<int32_t>(minor), static_cast<int32_t>(major));
    e += dm;
    major += sM;
    // One minor step is enough, as dm never exceeds dM.
    if (e >= dM && dM > 0) {
      minor += sm;
      e -= dM;
    }
  }
}

// Tells only that both ends lie beyond the same side of the clip; a false result does not mean
// that the line crosses it, so callers still clip.
bool LineOutside(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& clip) {
  return (X1 < clip.Left && X2 < clip.Left) || (X1 >= clip.Right && X2 >= clip.Right) ||
         (Y1 < clip.Top && Y2 < clip.Top) || (Y1 >= clip.Bottom && Y2 >= clip.Bottom);
}

}  // namespace lines
}  // namespace

// Stipple pattern

void TCustomBitmap32::SetStipple(TArrayOfColor32 NewStipple) {
  // The counter is a position within the pattern, so a new pattern starts at its beginning.
  FStippleCounter = 0;
  FStipplePattern = std::move(NewStipple);
}

void TCustomBitmap32::AdvanceStippleCounter(float LengthPixels) {
  const float length = static_cast<float>(FStipplePattern.size());
  const float delta = LengthPixels * FStippleStep;
  if (length == 0 || delta == 0) return;
  const long double counter = static_cast<long double>(FStippleCounter) + delta;
  // Floor wraps the position into the pattern for either sign of delta: with length 4, 3 + 6 = 9
  // becomes 1, and 1 - 3 = -2 becomes 2.
  FStippleCounter = static_cast<float>(counter - length * std::floor(counter / length));
}

// Returns the colour at the current pattern position, mixing two neighbouring entries when the
// position is fractional, then moves on by FStippleStep. Each call changes the state, so callers
// must call it once per pixel and in drawing order.
TColor32 TCustomBitmap32::GetStippleColor() {
  const int32_t length = static_cast<int32_t>(FStipplePattern.size());
  if (length == 0) return 0xFF000000u;
  long double c = FStippleCounter;
  // An infinite or NaN counter would make fmod return NaN and spoil the later positions as well.
  if (!std::isfinite(c)) c = 0;
  c = std::fmod(c, static_cast<long double>(length));
  if (c < 0) c += length;
  FStippleCounter = static_cast<float>(c);
  // Taking off a half before rounding picks the entry below c. At c = 2.25, i is 2, w is 255 - 64
  // = 191 and the partner j is 3. The clamp covers c = 0, where the rounded value is -0.5.
  const int32_t i = std::clamp(RoundInt(c - 0.5L), 0, length - 1);
  const uint32_t w = static_cast<uint32_t>(255 - RoundInt((c - i) * 255));
  // The last entry blends into the first, so the pattern repeats without a jump.
  const int32_t j = i + 1 >= length ? 0 : i + 1;
  TColor32 result = FStipplePattern[static_cast<size_t>(i)];
  if (w != 255) {
    result = CombineReg(result, FStipplePattern[static_cast<size_t>(j)], w);
    EMMS();
  }
  // May leave the counter at or past the length; the next call wraps it.
  FStippleCounter = static_cast<float>(FStippleCounter + static_cast<long double>(FStippleStep));
  return result;
}

// Runs

void TCustomBitmap32::HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  // X2 is inclusive, and a reversed run draws nothing. There is no clipping or notification here:
  // the pixels must lie inside the bitmap, and ClippedRun does both for the S form.
  if (X2 >= X1) FillLongword(GetPixelPtr(X1, Y), X2 - X1 + 1, Value);
}

void TCustomBitmap32::HorzLineS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  ClippedRun(X1, Y, X2, Value, false, &TCustomBitmap32::HorzLine);
}

// A clipped run along a row (Vertical false, Across the row) or a column, drawn by Draw.
void TCustomBitmap32::ClippedRun(int32_t From, int32_t Across, int32_t To, TColor32 Value, bool Vertical, TRunProc Draw) {
  // A lambda rather than a value: it reads From and To when called, so the report after drawing
  // uses them as TestClip left them, while measuring mode reports the run as given.
  const auto area = [&] { return Vertical ? TRect{Across, From, Across + 1, To} : TRect{From, Across, To, Across + 1}; };
  if (FMeasuringMode) {
    Changed(area(), AREAINFO_RECT);
    return;
  }
  const int32_t acrossLo = Vertical ? FClipRect.Left : FClipRect.Top, acrossHi = Vertical ? FClipRect.Right : FClipRect.Bottom;
  if (Across < acrossLo || Across >= acrossHi ||
      !TestClip(From, To, Vertical ? FClipRect.Top : FClipRect.Left, Vertical ? FClipRect.Bottom : FClipRect.Right))
    return;
  if (Vertical)
    (this->*Draw)(Across, From, To, Value);
  else
    (this->*Draw)(From, Across, To, Value);
  Changed(area(), AREAINFO_RECT);
}

// Step is counted in pixels: 1 walks along a row, FWidth down a column. EMMS is called once after
// the run instead of after each pixel.
void TCustomBitmap32::BlendRun(PColor32 P, int32_t Count, int32_t Step, TColor32 Value) {
  for (int32_t i = 0; i < Count; ++i, P += Step) BlendProc(Value, *P);
  EMMS();
}

void TCustomBitmap32::HorzLineT(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  if (X2 >= X1) BlendRun(GetPixelPtr(X1, Y), X2 - X1 + 1, 1, Value);
}

void TCustomBitmap32::HorzLineTS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  ClippedRun(X1, Y, X2, Value, false, &TCustomBitmap32::HorzLineT);
}

void TCustomBitmap32::VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  PColor32 p = GetPixelPtr(X, Y1);
  // Rows lie FWidth pixels apart without padding, so adding the width moves one row down.
  for (int32_t y = Y1; y <= Y2; ++y, p += FWidth) *p = Value;
}

void TCustomBitmap32::VertLineS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  ClippedRun(Y1, X, Y2, Value, true, &TCustomBitmap32::VertLine);
}

void TCustomBitmap32::VertLineT(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  if (Y2 >= Y1) BlendRun(GetPixelPtr(X, Y1), Y2 - Y1 + 1, FWidth, Value);
}

void TCustomBitmap32::VertLineTS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  ClippedRun(Y1, X, Y2, Value, true, &TCustomBitmap32::VertLineT);
}

// A stippled run along a row (Vertical false, Fixed the row) or a column, from From toward To.
void TCustomBitmap32::StippledRun(int32_t Across, int32_t From, int32_t To, bool Vertical) {
  const TRect area = Vertical ? TRect{Across, From, Across + 1, To} : TRect{From, Across, To, Across + 1};
  if (FMeasuringMode) {
    Changed(area, AREAINFO_RECT);
    return;
  }
  if (Empty()) return;
  // Both ends are inclusive and To may lie before From, in which case the run is drawn backwards;
  // FrameRectTSP relies on that.
  const int32_t n = std::abs(To - From) + 1;
  const int32_t fixedLo = Vertical ? FClipRect.Left : FClipRect.Top, fixedHi = Vertical ? FClipRect.Right : FClipRect.Bottom;
  const int32_t lo = Vertical ? FClipRect.Top : FClipRect.Left, hi = Vertical ? FClipRect.Bottom : FClipRect.Right;
  // A run wholly outside the clip still uses up its n pattern positions, so that whatever is drawn
  // next continues the pattern as if this run had been visible.
  if (Across < fixedLo || Across >= fixedHi || std::max(From, To) < lo || std::min(From, To) >= hi) {
    AdvanceStippleCounter(static_cast<float>(n));
    return;
  }
  // Pixels cut off before the start advance the pattern first. With a clip of 10 to 20 and a run
  // from 5 to 25, 5 positions are skipped, pixels 10 to 19 are drawn and cut becomes 6: 21
  // positions in all, equal to n.
  if (From < lo) {
    AdvanceStippleCounter(static_cast<float>(lo - From));
    From = lo;
  } else if (From >= hi) {
    AdvanceStippleCounter(static_cast<float>(From - hi + 1));
    From = hi - 1;
  }
  // The tail is only counted here and applied after drawing, since advancing now would shift the
  // colours of the visible pixels.
  int32_t cut = 0;
  if (To < lo) {
    cut = lo - To;
    To = lo;
  } else if (To >= hi) {
    cut = To - hi + 1;
    To = hi - 1;
  }
  const int32_t step = To >= From ? 1 : -1;
  for (int32_t v = From;; v += step) {
    if (Vertical)
      SetPixelT(Across, v, GetStippleColor());
    else
      SetPixelT(v, Across, GetStippleColor());
    // Tested after drawing and before stepping, so a run with From equal to To still draws its one
    // pixel.
    if (v == To) break;
  }
  Changed(Vertical ? TRect{Across, From, Across + 1, To} : TRect{From, Across, To, Across + 1}, AREAINFO_RECT);
  if (cut >= 1) AdvanceStippleCounter(static_cast<float>(cut));
}

void TCustomBitmap32::HorzLineTSP(int32_t X1, int32_t Y, int32_t X2) { StippledRun(Y, X1, X2, false); }
void TCustomBitmap32::VertLineTSP(int32_t X, int32_t Y1, int32_t Y2) { StippledRun(X, Y1, Y2, true); }

void TCustomBitmap32::HorzLineX(TFixed X1, TFixed Y, TFixed X2, TColor32 Value) { AntialiasedRun(X1, Y, X2, Value, false); }
void TCustomBitmap32::VertLineX(TFixed X, TFixed Y1, TFixed Y2, TColor32 Value) { AntialiasedRun(Y1, X, Y2, Value, true); }

// A run of sub-pixel extent along a row (Vertical false, Across its fixed y) or a column: the two
// rows or columns it touches get the coverage of Across, the end pixels that of From and To.
void TCustomBitmap32::AntialiasedRun(TFixed From, TFixed Across, TFixed To, TColor32 Value, bool Vertical) {
  // The weights below assume that From is the lower end.
  if (To < From) std::swap(From, To);
  const TFixed after = lines::Plus(Across, 1);
  const TFixedRect given = Vertical ? TFixedRect{Across, From, after, To} : TFixedRect{From, Across, To, after};
  // Destructors run in reverse order, so emms ends the MMX state before report calls Changed; keep
  // this order of declaration.
  lines::ReportOnExit report{*this, MakeRect(given, TRectRoundingMode::rmNearest), lines::kLineInfo};
  lines::EmmsAtEnd emms;
  // From 1.5 to 4.25 gives first = 1 and inner = 2: pixel 1 is partly covered, 2 and 3 fully, 4
  // partly. The run must end in a later pixel than it starts in, because the final CombineMem
  // writes at least one step past first.
  const int32_t first = lines::Ushr(From, 16), inner = lines::Ushr(To, 16) - first - 1, line = lines::Ushr(Across, 16);
  // wa is the part of the first pixel right of or below From, wb the part of the last pixel before
  // To, both in 0 to 65535.
  const uint32_t wa = (static_cast<uint32_t>(From) & 0xFFFF) ^ 0xFFFF, wb = static_cast<uint32_t>(To) & 0xFFFF;
  const int32_t step = Vertical ? FWidth : 1;
  // The nearer line's share of the thickness; flipping the bits gives the other line the rest. At
  // Across = 3.25, row 3 gets 0xBFFF and row 4 gets 0x4000.
  uint32_t w = (static_cast<uint32_t>(Across) & 0xFFFF) ^ 0xFFFF;
  for (int32_t l = line; l <= line + 1; ++l, w ^= 0xFFFF) {
    // When Across is a whole number the second line has no coverage and is not touched, which
    // matters at the last row or column.
    if (w == 0) continue;
    PColor32 p = Vertical ? GetPixelPtr(l, first) : GetPixelPtr(first, l);
    // The product of two 16-bit weights fits in 32 bits, and its top 8 bits index the gamma table.
    CombineMem(Value, *p, GammaTable[(w * wa) >> 24]);
    for (int32_t i = 0; i < inner; ++i) CombineMem(Value, *(p += step), GammaTable[w >> 8]);
    CombineMem(Value, *(p + step), GammaTable[(w * wb) >> 24]);
  }
}

void TCustomBitmap32::HorzLineXS(TFixed X1, TFixed Y, TFixed X2, TColor32 Value) { ClippedAntialiasedRun(X1, Y, X2, Value, false); }
void TCustomBitmap32::VertLineXS(TFixed X, TFixed Y1, TFixed Y2, TColor32 Value) { ClippedAntialiasedRun(Y1, X, Y2, Value, true); }

void TCustomBitmap32::ClippedAntialiasedRun(TFixed From, TFixed Across, TFixed To, TColor32 Value, bool Vertical) {
  if (To < From) std::swap(From, To);
  const TFixed after = lines::Plus(Across, 1);
  // Computed before clamping, as the report at the end covers the run as given, even when little
  // or none of it was drawn.
  const TRect given = MakeRect(Vertical ? TFixedRect{Across, From, after, To} : TFixedRect{From, Across, To, after},
                               TRectRoundingMode::rmNearest);
  if (!FMeasuringMode) {
    const TFixedRect& c = FFixedClipRect;
    const TFixed lo = Vertical ? c.Top : c.Left, hi = Vertical ? c.Bottom : c.Right;
    const TFixed acrossLo = Vertical ? c.Left : c.Top, acrossHi = Vertical ? c.Right : c.Bottom;
    From = std::clamp(From, lo, hi);
    To = std::clamp(To, lo, hi);
    // The direct path needs more than one pixel of length and both touched lines inside the clip.
    // With a lower clip edge at 20.0, Across may be 19.0 at most; 19.5 would also cover row 20, so
    // it goes through LineXS, which clips. The 64-bit operands keep the subtractions from
    // wrapping.
    if (int64_t{To} - From > 0x10000 && Across >= acrossLo && int64_t{Across} <= int64_t{acrossHi} - 0x10000)
      AntialiasedRun(From, Across, To, Value, Vertical);
    else if (Vertical)
      LineXS(Across, From, Across, To, Value, false);
    else
      LineXS(From, Across, To, Across, Value, false);
  }
  Changed(given, lines::kLineInfo);
}

// Integer lines

void TCustomBitmap32::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  // The pixels are stored without clipping, so every visited point must lie inside the bitmap. The
  // end pixel is included only with L, which lets joined segments share a corner without drawing
  // it twice.
  lines::ReportOnExit report{*this, {X1, Y1, X2, Y2}, lines::kLineInfo};
  lines::ForLinePixels(X1, Y1, X2, Y2, L, nullptr, [&](int32_t x, int32_t y) { SetPixel(x, y, Value); });
}

void TCustomBitmap32::LineT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  lines::ReportOnExit report{*this, {X1, Y1, X2, Y2}, lines::kLineInfo};
  lines::EmmsAtEnd emms;
  lines::ForLinePixels(X1, Y1, X2, Y2, L, nullptr, [&](int32_t x, int32_t y) { BlendProc(Value, *GetPixelPtr(x, y)); });
}

// The pixels of Line inside the clip rectangle, stored or blended.
void TCustomBitmap32::LineSClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L, bool Blended) {
  if (FMeasuringMode) {
    Changed({X1, Y1, X2, Y2}, lines::kLineInfo);
    return;
  }
  // Opaque horizontal and vertical lines become runs. Run ends are inclusive, so each call stops
  // one pixel short of the line's end, which is left to L: (2,5)-(6,5) fills 2 to 5 and the
  // reverse line fills 3 to 6. A single point matches none of the four cases and appears only with
  // L.
  if ((X1 == X2 || Y1 == Y2) && !Blended) {
    if (X1 == X2 && Y1 < Y2) VertLineS(X1, Y1, Y2 - 1, Value);
    if (X1 == X2 && Y1 > Y2) VertLineS(X1, Y2 + 1, Y1, Value);
    if (X1 != X2 && X1 < X2) HorzLineS(X1, Y1, X2 - 1, Value);
    if (X1 != X2 && X1 > X2) HorzLineS(X2 + 1, Y1, X1, Value);
    if (L) SetPixelS(X2, Y2, Value);
    Changed({X1, Y1, X2, Y2}, AREAINFO_RECT);
    return;
  }
  if (lines::LineOutside(X1, Y1, X2, Y2, FClipRect)) return;
  {
    lines::EmmsAtEnd emms;
    const TBlendMemProc blend = BlendMemOf(FCombineMode);
    // Given the clip, the walk visits only pixels inside it, so neither branch has to test the
    // coordinates.
    lines::ForLinePixels(X1, Y1, X2, Y2, L, &FClipRect, [&](int32_t x, int32_t y) {
      if (Blended)
        blend(Value, *GetPixelPtr(x, y));
      else
        SetPixel(x, y, Value);
    });
  }
  Changed({X1, Y1, X2, Y2}, lines::kLineInfo);
}

void TCustomBitmap32::LineS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  LineSClipped(X1, Y1, X2, Y2, Value, L, false);
}

void TCustomBitmap32::LineTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  LineSClipped(X1, Y1, X2, Y2, Value, L, true);
}

// The antialiased line as pairs of pixels weighted from a 16-bit slope accumulator; with Clipped only
// the pixels inside the clip rectangle are written.
void TCustomBitmap32::LineAPairs(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L, bool Clipped) {
  const TBlendMemEx blendEx = BlendMemExOf(FCombineMode);
  // Without Clipped each pixel passes, so the caller must keep the line and its neighbouring
  // pixels inside the bitmap.
  const auto inside = [&](int64_t x, int64_t y) {
    return !Clipped || (x >= FClipRect.Left && x < FClipRect.Right && y >= FClipRect.Top && y < FClipRect.Bottom);
  };
  const auto put = [&](int64_t x, int64_t y, uint32_t weight) {
    if (inside(x, y)) blendEx(Value, *GetPixelPtr(static_cast<int32_t>(x), static_cast<int32_t>(y)), weight);
  };
  // The start pixel is drawn at full strength, which is why the loop begins at step 1.
  if (inside(X1, Y1)) BlendMemOf(FCombineMode)(Value, *GetPixelPtr(X1, Y1));
  const int64_t dx = int64_t{X2} - X1, dy = int64_t{Y2} - Y1, sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const uint64_t major = static_cast<uint64_t>(xMajor ? std::llabs(dx) : std::llabs(dy));
  const uint64_t minor = static_cast<uint64_t>(xMajor ? std::llabs(dy) : std::llabs(dx));
  // The minor movement per major step in 1/65536 pixel. major must not be zero: the callers send
  // horizontal and vertical lines elsewhere before they get here.
  const uint64_t slope = (minor << 16) / major;
  const int64_t count = static_cast<int64_t>(L ? major : major - 1);
  // Step i lies i major steps on; the accumulator holds i * slope, whose carries are the minor steps.
  // A clipped line visits only the steps whose major coordinate lies inside the clip.
  int64_t first = 1, last = count;
  if (Clipped) {
    const int64_t origin = xMajor ? X1 : Y1, step = xMajor ? sx : sy;
    const int64_t lo = xMajor ? FClipRect.Left : FClipRect.Top, hi = (xMajor ? FClipRect.Right : FClipRect.Bottom) - 1;
    // Cuts the major axis alone; put still tests the minor axis, since the two pixels of a pair
    // can lie on different sides of the clip edge. Multiplying by i instead of accumulating lets
    // the loop start at any step with the same weights.
    first = std::max(first, step > 0 ? lo - origin : origin - hi);
    last = std::min(last, step > 0 ? hi - origin : origin - lo);
  }
  for (int64_t i = first; i <= last; ++i) {
    const uint64_t sum = static_cast<uint64_t>(i) * slope;
    const uint32_t e = static_cast<uint32_t>(sum & 0xFFFF);
    const int64_t along = i, aside = static_cast<int64_t>(sum >> 16);
    const int64_t x = X1 + (xMajor ? along : aside) * sx, y = Y1 + (xMajor ? aside : along) * sy;
    // The two table indexes add up to 255. For (0,0)-(4,1) the slope is 16384, so step 1 gives e =
    // 0x4000: (1,0) takes entry 191 and (1,1), one minor step further on, takes entry 64.
    put(x, y, GammaTable[(e >> 8) ^ 255]);
    put(xMajor ? x : x + sx, xMajor ? y + sy : y, GammaTable[e >> 8]);
  }
}

void TCustomBitmap32::LineA(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  if (X1 == X2 || Y1 == Y2) {
    // LineT sends its own notification, so returning here avoids a second one.
    LineT(X1, Y1, X2, Y2, Value, L);
    return;
  }
  {
    lines::EmmsAtEnd emms;
    LineAPairs(X1, Y1, X2, Y2, Value, L, false);
  }
  Changed({X1, Y1, X2, Y2}, lines::kLineInfo);
}

void TCustomBitmap32::LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  // Comes before the measuring test, so with an empty clip no area is reported either.
  if (IsRectEmpty(FClipRect)) return;
  if (FMeasuringMode) {
    Changed({X1, Y1, X2, Y2}, lines::kLineInfo);
    return;
  }
  // On these lines and on exact diagonals each step lands on a pixel centre, leaving nothing to
  // smooth, so the plain blended line is used and does its own clipping and reporting.
  if (X1 == X2 || Y1 == Y2 || std::llabs(int64_t{X2} - X1) == std::llabs(int64_t{Y2} - Y1)) {
    LineTS(X1, Y1, X2, Y2, Value, L);
    return;
  }
  if (lines::LineOutside(X1, Y1, X2, Y2, FClipRect)) return;
  {
    lines::EmmsAtEnd emms;
    LineAPairs(X1, Y1, X2, Y2, Value, L, true);
  }
  Changed({X1, Y1, X2, Y2}, lines::kLineInfo);
}

// Fixed and float lines: dots of one pixel along the line, the last one weighted by the remainder.
void TCustomBitmap32::LineXDots(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L, bool Stippled,
                                bool Clipped) {
  // The direction is taken before the bias is added below, so wrapping in the biased ends cannot
  // affect it.
  const int64_t nx0 = int64_t{X2} - X1, ny0 = int64_t{Y2} - Y1;
  // 127 is just under half of 1/256 pixel, so the later shift by 8 rounds to the nearest 1/256
  // instead of down.
  X1 = lines::Plus(X1, 127), Y1 = lines::Plus(Y1, 127), X2 = lines::Plus(X2, 127), Y2 = lines::Plus(Y2, 127);
  int64_t h = Hypot(static_cast<int32_t>(nx0), static_cast<int32_t>(ny0));
  if (L) h += 0x10000;
  // Lines shorter than 1/256 pixel draw nothing; LineXSClipped repeats this limit to decide
  // whether to notify.
  if (h < 256) return;
  const int64_t n = h >> 16;
  int32_t nx = static_cast<int32_t>(nx0), ny = static_cast<int32_t>(ny0);
  // Turns the whole delta into the movement per dot. Without L, a delta of (3.0, 4.0) has h = 5.0,
  // so n = 5 and the step is about (0.6, 0.8). With n = 0 the whole delta stays in place, as the
  // last dot's position needs it.
  if (n > 0) {
    if (Stippled) {
      nx = RoundInt(static_cast<long double>(nx0) / h * 65536);
      ny = RoundInt(static_cast<long double>(ny0) / h * 65536);
    } else {
      const float k = 65536.0f / static_cast<float>(h);
      nx = RoundInt(static_cast<long double>(nx0) * k);
      ny = RoundInt(static_cast<long double>(ny0) * k);
    }
  }
  const auto dot = [&](int32_t x, int32_t y, TColor32 c) {
    if (Clipped)
      SET_TS256(x, y, c);
    else
      SET_T256(x, y, c);
  };
  // Clipped lines may start up to one pixel before the clip, at negative coordinates, so their
  // shift must keep the sign; the unclipped form expects non-negative ones.
  const auto pos8 = [Clipped](int32_t v) { return Clipped ? SAR_8(v) : lines::Ushr(v, 8); };
  const auto pos9 = [Clipped](int64_t v) {
    const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    return Clipped ? SAR_9(w) : lines::Ushr(w, 9);
  };
  for (int64_t i = 0; i < n; ++i) {
    dot(pos8(X1), pos8(Y1), Stippled ? GetStippleColor() : Value);
    if (Stippled) EMMS();
    X1 = lines::Plus(X1, nx);
    Y1 = lines::Plus(Y1, ny);
  }
  const TColor32 last = Stippled ? GetStippleColor() : Value;
  // Scales the last dot's alpha by the length left after n whole dots: alpha 255 with half a pixel
  // left gives 255 * 32768 / 65536 = 127, which the shift and mask put into the top byte.
  const uint64_t a = uint64_t{last >> 24} * static_cast<uint64_t>(h - n * 65536);
  const TColor32 alpha = static_cast<TColor32>(a << 8) & 0xFF000000u;
  // The last dot sits midway between the current position and the end less one step; shifting the
  // sum by 9 halves it and converts it to 1/256 pixel at once.
  dot(pos9(int64_t{X1} + X2 - nx), pos9(int64_t{Y1} + Y2 - ny), (last & 0x00FFFFFFu) + alpha);
}

void TCustomBitmap32::LineX(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L) {
  lines::ReportOnExit report{*this, MakeRect(TFixedRect{X1, Y1, X2, Y2}, TRectRoundingMode::rmNearest), lines::kLineInfo};
  lines::EmmsAtEnd emms;
  LineXDots(X1, Y1, X2, Y2, Value, L, false, false);
}

void TCustomBitmap32::LineXP(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, bool L) {
  lines::ReportOnExit report{*this, MakeRect(TFixedRect{X1, Y1, X2, Y2}, TRectRoundingMode::rmNearest), lines::kLineInfo};
  lines::EmmsAtEnd emms;
  // The colours come from the pattern, so the 0 passed as Value is not used.
  LineXDots(X1, Y1, X2, Y2, 0, L, true, false);
}

// The clipped fixed lines; the stippled form advances the pattern over the parts cut away.
void TCustomBitmap32::LineXSClipped(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L, bool Stippled) {
  const TRect given = MakeRect(TFixedRect{X1, Y1, X2, Y2}, TRectRoundingMode::rmNearest);
  const uint32_t info = Stippled ? lines::kStippleLineInfo : lines::kLineInfo;
  if (FMeasuringMode) {
    Changed(given, info);
    return;
  }
  const int32_t inc = L ? 1 : 0;
  const auto pixels = [](int32_t a, int32_t b) { return lines::Ushr(static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)), 16); };
  // The given ends are kept to tell afterwards which of them ClipLine moved and how much of the
  // pattern was cut away.
  const int32_t ox1 = X1, oy1 = Y1, ox2 = X2, oy2 = Y2;
  const TFixedRect& c = FFixedClipRect;
  // The window reaches one pixel further left and up, because a dot placed at a fraction also
  // colours the next column and row: one at Left - 0.5 still shows in column Left.
  if (!ClipLine(X1, Y1, X2, Y2, lines::Plus(c.Left, -0x10000), lines::Plus(c.Top, -0x10000), c.Right, c.Bottom)) {
    if (Stippled) AdvanceStippleCounter(Hypot(static_cast<float>(pixels(ox2, ox1)), static_cast<float>(pixels(oy2, oy1) - inc)));
    return;
  }
  const bool endMoved = X2 != ox2 || Y2 != oy2;
  // If the end was cut off, the real line goes on beyond the border, so the shortened line must
  // include its last pixel or a gap would show there.
  if (endMoved) L = true;
  // Has to come before drawing, so that the first visible dot gets the colour it would have in the
  // full line.
  if (Stippled && (X1 != ox1 || Y1 != oy1)) AdvanceStippleCounter(static_cast<float>(Hypot(pixels(X1, ox1), pixels(Y1, oy1))));
  const auto strictlyInside = [&](int32_t x, int32_t y) {
    // The margin of two pixels at the right and bottom leaves room for the extra dot of L and for
    // the spill into the next pixel. Two such ends put the whole segment inside, so the unclipped
    // and self-reporting LineX or LineXP can take over.
    return x > c.Left && int64_t{x} < int64_t{c.Right} - 0x20000 && y > c.Top && int64_t{y} < int64_t{c.Bottom} - 0x20000;
  };
  if (strictlyInside(X1, Y1) && strictlyInside(X2, Y2)) {
    if (Stippled)
      LineXP(X1, Y1, X2, Y2, L);
    else
      LineX(X1, Y1, X2, Y2, Value, L);
  } else {
    {
      lines::EmmsAtEnd emms;
      LineXDots(X1, Y1, X2, Y2, Value, L, Stippled, true);
    }
    const int64_t h = Hypot(static_cast<int32_t>(int64_t{X2} - X1), static_cast<int32_t>(int64_t{Y2} - Y1)) + (L ? 0x10000 : 0);
    // LineXDots sends no notification itself, and below this length it drew nothing.
    if (h >= 256) Changed(given, info);
  }
  // The part cut from the end is counted after drawing, as in StippledRun, so that a following
  // segment continues the pattern.
  if (Stippled && endMoved)
    AdvanceStippleCounter(Hypot(static_cast<float>(pixels(lines::Plus(ox2, 127), lines::Plus(X2, 127))),
                                static_cast<float>(pixels(lines::Plus(oy2, 127), lines::Plus(Y2, 127)) - inc)));
}

void TCustomBitmap32::LineXS(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L) {
  LineXSClipped(X1, Y1, X2, Y2, Value, L, false);
}

void TCustomBitmap32::LineXSP(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, bool L) {
  LineXSClipped(X1, Y1, X2, Y2, 0, L, true);
}

void TCustomBitmap32::LineF(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L) {
  LineX(Fixed(X1), Fixed(Y1), Fixed(X2), Fixed(Y2), Value, L);
}

void TCustomBitmap32::LineFS(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L) {
  LineXS(Fixed(X1), Fixed(Y1), Fixed(X2), Fixed(Y2), Value, L);
}

void TCustomBitmap32::LineFP(float X1, float Y1, float X2, float Y2, bool L) {
  LineXP(Fixed(X1), Fixed(Y1), Fixed(X2), Fixed(Y2), L);
}

void TCustomBitmap32::LineFSP(float X1, float Y1, float X2, float Y2, bool L) {
  LineXSP(Fixed(X1), Fixed(Y1), Fixed(X2), Fixed(Y2), L);
}

// Pen position

void TCustomBitmap32::LineToS(int32_t X, int32_t Y) {
  // Draws from the old pen position and moves the pen afterwards; the other order would give a
  // line of no length.
  LineS(RasterX, RasterY, X, Y, FPenColor);
  MoveTo(X, Y);
}

void TCustomBitmap32::LineToTS(int32_t X, int32_t Y) {
  LineTS(RasterX, RasterY, X, Y, FPenColor);
  MoveTo(X, Y);
}

void TCustomBitmap32::LineToAS(int32_t X, int32_t Y) {
  LineAS(RasterX, RasterY, X, Y, FPenColor);
  MoveTo(X, Y);
}

void TCustomBitmap32::MoveToF(float X, float Y) { MoveToX(Fixed(X), Fixed(Y)); }

void TCustomBitmap32::LineToXS(TFixed X, TFixed Y) {
  // The fixed and float forms start from RasterXF and RasterYF, not from the integer pen used by
  // LineToS and its siblings.
  LineXS(RasterXF, RasterYF, X, Y, FPenColor);
  MoveToX(X, Y);
}

void TCustomBitmap32::LineToXSP(TFixed X, TFixed Y) {
  LineXSP(RasterXF, RasterYF, X, Y);
  MoveToX(X, Y);
}

void TCustomBitmap32::LineToFS(float X, float Y) { LineToXS(Fixed(X), Fixed(Y)); }
void TCustomBitmap32::LineToFSP(float X, float Y) { LineToXSP(Fixed(X), Fixed(Y)); }

// Rectangles

void TCustomBitmap32::FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  // X2 and Y2 are exclusive and nothing is clipped here. An empty rectangle or a bitmap without
  // pixels is skipped but still reported.
  if (FBits && Y2 > Y1 && X2 > X1)
    for (int32_t y = Y1; y < Y2; ++y) FillLongword(GetPixelPtr(X1, y), X2 - X1, Value);
  Changed({X1, Y1, X2, Y2}, AREAINFO_RECT);
}

void TCustomBitmap32::FillRectT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  const uint32_t alpha = Value >> 24;
  // Opaque colours need no blending, and FillRect already notifies; fully transparent ones leave
  // without a report.
  if (alpha == 255) {
    FillRect(X1, Y1, X2, Y2, Value);
    return;
  }
  if (alpha == 0) return;
  {
    lines::EmmsAtEnd emms;
    for (int32_t y = Y1; y < Y2; ++y) {
      PColor32 p = GetPixelPtr(X1, y);
      for (int32_t x = X1; x < X2; ++x, ++p) {
        if (FCombineMode == TCombineMode::cmBlend)
          CombineMem(Value, *p, alpha);
        else
          MergeMem(Value, *p);
      }
    }
  }
  Changed({X1, Y1, X2, Y2}, AREAINFO_RECT);
}

void TCustomBitmap32::FillRectClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool Blended) {
  TRect r{X1, Y1, X2, Y2};
  // The measuring test must come first: IntersectRect overwrites r, and measuring mode has to
  // report the rectangle as given. Otherwise the report covers the part inside the clip.
  if (!FMeasuringMode && X1 < X2 && Y1 < Y2 && IntersectRect(r, r, FClipRect) && !IsRectEmpty(r)) {
    if (Blended)
      FillRectT(r.Left, r.Top, r.Right, r.Bottom, Value);
    else
      FillRect(r.Left, r.Top, r.Right, r.Bottom, Value);
  }
  Changed(r, AREAINFO_RECT);
}

void TCustomBitmap32::FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  FillRectClipped(X1, Y1, X2, Y2, Value, false);
}

void TCustomBitmap32::FillRectS(const TRect& ARect, TColor32 Value) {
  FillRectClipped(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Value, false);
}

void TCustomBitmap32::FillRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  FillRectClipped(X1, Y1, X2, Y2, Value, true);
}

void TCustomBitmap32::FillRectTS(const TRect& ARect, TColor32 Value) {
  FillRectClipped(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Value, true);
}

void TCustomBitmap32::FrameRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  Frame(X1, Y1, X2, Y2, Value, &TCustomBitmap32::HorzLineS, &TCustomBitmap32::VertLineS);
}

void TCustomBitmap32::FrameRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  Frame(X1, Y1, X2, Y2, Value, &TCustomBitmap32::HorzLineTS, &TCustomBitmap32::VertLineTS);
}

void TCustomBitmap32::Frame(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, TRunProc Horz,
                            TRunProc Vert) {
  // X2 and Y2 are exclusive, while runs and LineOutside take inclusive ends, hence the - 1.
  if (X1 >= X2 || Y1 >= Y2 || lines::LineOutside(X1, Y1, X2 - 1, Y2 - 1, FClipRect)) return;
  const int32_t r = X2 - 1;
  (this->*Horz)(X1, Y1, r, Value);
  if (Y1 < Y2 - 1) (this->*Horz)(X1, Y2 - 1, r, Value);
  // The columns leave out the corner pixels that the rows already drew, so a translucent frame
  // does not blend them twice. For (0,0,4,3) the rows cover x 0 to 3 at y 0 and 2, and the columns
  // only y = 1. The other tests skip a second row or column that would coincide with the first.
  if (Y1 + 1 < Y2 - 1) {
    (this->*Vert)(X1, Y1 + 1, Y2 - 2, Value);
    if (X1 < r) (this->*Vert)(r, Y1 + 1, Y2 - 2, Value);
  }
}

void TCustomBitmap32::FrameRectTSP(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (X1 >= X2 || Y1 >= Y2 || X1 >= FWidth || Y1 >= FHeight || X2 <= 0 || Y2 <= 0) return;
  // The test above has placed this pixel inside the bitmap: X2 > 0 with a width of 1 means X1 >=
  // 0, and likewise for Y1.
  if (X2 - X1 == 1 && Y2 - Y1 == 1) {
    SetPixelT(X1, Y1, GetStippleColor());
    Changed({X1, Y1, X1 + 1, Y1 + 1}, AREAINFO_RECT);
  } else if (X2 - X1 == 1) {
    VertLineTSP(X1, Y1, Y2 - 1);
  } else if (Y2 - Y1 == 1) {
    HorzLineTSP(X1, Y1, X2 - 1);
  } else {
    // Goes clockwise, each side stopping one pixel before the next corner, so the pattern runs on
    // unbroken and each pixel takes one colour. For (0,0,4,3) the sides have 3, 2, 3 and 2 pixels,
    // the 10 of the outline. The order of the calls and their reversed ends matter, as all four
    // share the stipple counter.
    HorzLineTSP(X1, Y1, X2 - 2);
    VertLineTSP(X2 - 1, Y1, Y2 - 2);
    HorzLineTSP(X2 - 1, Y2 - 1, X1 + 1);
    VertLineTSP(X1, Y2 - 1, Y1 + 1);
  }
}

void TCustomBitmap32::RaiseRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Contrast) {
  if (X2 <= X1 || Y2 <= Y1 || Contrast == 0 || lines::LineOutside(X1, Y1, X2 - 1, Y2 - 1, FClipRect)) return;
  // Widened first, because the absolute value of the smallest int32_t does not fit in 32 bits.
  const int64_t c = std::llabs(int64_t{Contrast});
  // White gets about twice the alpha of black: a contrast of 20 gives 102 against 51. White
  // reaches its limit at 50, black at 100. A negative contrast swaps the two, so the rectangle
  // looks sunken.
  const TColor32 light = 0x00FFFFFFu | (static_cast<TColor32>(std::clamp<int64_t>(c * 512 / 100, 0, 255)) << 24);
  const TColor32 dark = static_cast<TColor32>(std::clamp<int64_t>(c * 255 / 100, 0, 255)) << 24;
  const TColor32 topLeft = Contrast > 0 ? light : dark, bottomRight = Contrast > 0 ? dark : light;
  HorzLineTS(X1, Y1, X2 - 1, topLeft);
  HorzLineTS(X1, Y2 - 1, X2 - 1, bottomRight);
  // The columns start below the top row and end above the bottom one, so the corners keep the
  // colour of their row.
  VertLineTS(X1, Y1 + 1, Y2 - 2, topLeft);
  VertLineTS(X2 - 1, Y1 + 1, Y2 - 2, bottomRight);
}

}  // namespace vl
