/*
 * Implements the 32-bit bitmap, with its clipping, transforms, drawing and BMP streaming, and the
 * colour, fixed-point and rectangle helpers it rests on. The pixels belong to a replaceable
 * backend; the bitmap holds FBits, a cached pointer that BackendChangedHandler renews, so a
 * pointer taken earlier must not be kept across a resize or a backend swap. Changes are announced
 * through Changed, which drops the notice while FUpdateCount is above zero, so code that brackets
 * several steps calls it once more afterwards. Drawing is governed by the source bitmap's modes
 * and the target's clip rectangle. TBitmap32 adds text, canvas and device-context calls, found as
 * interfaces on its backend.
 */
#include "RasterLib.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "KV_Classes.h"
#include "KV_SysExceptions.h"
#include "RasterLib_Backends.h"
#include "RasterLib_Blend.h"
#include "RasterLib_LowLevel.h"
#include "RasterLib_Resamplers.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {
namespace rlcore {

// The 14-byte file header and the 40-byte info header together, as SaveToStream writes them.
constexpr int kHeaderSize = 54;
constexpr int kInfoHeaderSize = 40;

// A value outside the 32-bit range gives INT32_MIN, since converting it directly would be
// undefined. The test is written in the negative so that NaN, which fails every comparison, also
// ends up there.
int32_t ToInt32(long double v) {
  if (!(v >= -2147483648.0L && v < 2147483648.0L)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void PutU16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Writes the lowest byte first by shifting, so the result is the same whatever the byte order of
// the host.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU16(const uint8_t* at) { return at[0] | (uint32_t{at[1]} << 8); }

uint32_t GetU32(const uint8_t* at) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

// Pixels are stored little-endian, as the memory of this host holds them.
constexpr bool kPixelsAsStored = std::endian::native == std::endian::little;

// On a little-endian host the pixels go out directly from memory. Elsewhere a temporary buffer of
// the same size takes them byte by byte, so the stream holds the same bytes on both.
void WritePixelRun(TStream& stream, const TColor32* pixels, int64_t count) {
  if constexpr (kPixelsAsStored) {
    stream.WriteBuffer(pixels, count * 4);
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  for (int64_t x = 0; x < count; ++x) PutU32(&bytes[static_cast<size_t>(x) * 4], pixels[x]);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void ReadPixelRun(TStream& stream, TColor32* pixels, int64_t count) {
  if constexpr (kPixelsAsStored) {
    stream.ReadBuffer(pixels, count * 4);
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  for (int64_t x = 0; x < count; ++x) pixels[x] = GetU32(&bytes[static_cast<size_t>(x) * 4]);
}

// Width x height pixels must fit into the bytes left in the stream.
void CheckPixelCount(int64_t width, int64_t height, int64_t available) {
  // Dividing the available bytes avoids a product that could overflow. With 100 bytes left and a
  // width of 5, 100 / 4 / 5 allows 5 rows, so a height of 6 is refused. A width of 0 needs no
  // bytes and passes with any height in range.
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX || available < 0 ||
      (width > 0 && height > available / 4 / width))
    throw EReadError(TranslateText(u"Bitmap-Daten sind unvollständig"));
}

// Nearest: every edge rounded; outward: floor left and top, ceiling right and bottom; inward the
// reverse, with right and bottom raised to left and top when smaller.
template <typename Rect, typename Round, typename Floor, typename Ceil>
TRect RoundRect(const Rect& r, TRectRoundingMode mode, Round round, Floor floor, Ceil ceil) {
  switch (mode) {
    case TRectRoundingMode::rmOutward: return {floor(r.Left), floor(r.Top), ceil(r.Right), ceil(r.Bottom)};
    case TRectRoundingMode::rmInward: {
      // A rectangle lying within one pixel has no whole pixel inside: from 0.2 to 0.7 the edges
      // become 1 and 0. Raising the right edge to 1 gives zero width at 1, not a negative one.
      const TRect inner{ceil(r.Left), ceil(r.Top), floor(r.Right), floor(r.Bottom)};
      return {inner.Left, inner.Top, std::max(inner.Right, inner.Left), std::max(inner.Bottom, inner.Top)};
    }
    default: return {round(r.Left), round(r.Top), round(r.Right), round(r.Bottom)};
  }
}

// A rectangle of zero width or height counts as an intersection; none gives all zeros.
template <typename Rect>
bool Intersect(Rect& dst, const Rect& r1, const Rect& r2) {
  // Rectangles that only touch still count: 0 to 10 and 10 to 20 meet in 10 to 10, and the result
  // is true. Building r apart from dst lets dst be one of the inputs.
  const Rect r{std::max(r1.Left, r2.Left), std::max(r1.Top, r2.Top), std::min(r1.Right, r2.Right),
               std::min(r1.Bottom, r2.Bottom)};
  const bool overlap = r.Right >= r.Left && r.Bottom >= r.Top;
  dst = overlap ? r : Rect{};
  return overlap;
}

}  // namespace rlcore
}  // namespace

// SetGamma(0.7f)'s table, written out so that no process computes it at start-up.
std::array<uint8_t, 256> GammaTable{
    0, 5, 9, 11, 14, 16, 18, 21, 23, 25, 26, 28, 30, 32, 33, 35, 37, 38, 40, 41,
    43, 44, 46, 47, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62, 64, 65, 66, 67, 69,
    70, 71, 72, 73, 75, 76, 77, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90, 92,
    93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 131,
    132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 142, 143, 144, 145, 146, 147, 148, 149, 150,
    150, 151, 152, 153, 154, 155, 156, 157, 157, 158, 159, 160, 161, 162, 163, 163, 164, 165, 166, 167,
    168, 168, 169, 170, 171, 172, 173, 173, 174, 175, 176, 177, 178, 178, 179, 180, 181, 182, 182, 183,
    184, 185, 186, 186, 187, 188, 189, 190, 190, 191, 192, 193, 194, 194, 195, 196, 197, 197, 198, 199,
    200, 201, 201, 202, 203, 204, 204, 205, 206, 207, 208, 208, 209, 210, 211, 211, 212, 213, 214, 214,
    215, 216, 217, 217, 218, 219, 220, 220, 221, 222, 223, 223, 224, 225, 226, 226, 227, 228, 228, 229,
    230, 231, 231, 232, 233, 234, 234, 235, 236, 237, 237, 238, 239, 239, 240, 241, 242, 242, 243, 244,
    244, 245, 246, 247, 247, 248, 249, 249, 250, 251, 251, 252, 253, 254, 254, 255};

// nearbyint follows the current rounding mode, by default to the nearest even number at a tie, so
// 2.5 gives 2 and 3.5 gives 4.
int32_t RoundInt(long double V) { return rlcore::ToInt32(std::nearbyint(V)); }
int32_t TruncInt(long double V) { return rlcore::ToInt32(std::trunc(V)); }
int32_t FloorInt(long double V) { return rlcore::ToInt32(std::floor(V)); }
int32_t CeilInt(long double V) { return rlcore::ToInt32(std::ceil(V)); }

TColor32 Color32(uint32_t WinColor) {
  // Swaps red and blue, since the Windows colour keeps red in its lowest byte, and makes the
  // result opaque: 0x00112233 becomes 0xFF332211.
  return 0xFF000000u | ((WinColor & 0xFF) << 16) | (WinColor & 0xFF00) | ((WinColor >> 16) & 0xFF);
}

uint32_t WinColor(TColor32 Color32) {
  // The reverse exchange; alpha is dropped, so a round trip through both functions returns an
  // opaque colour.
  return ((Color32 >> 16) & 0xFF) | (Color32 & 0xFF00) | ((Color32 & 0xFF) << 16);
}

void Color32ToRGBA(TColor32 Color32, uint8_t& R, uint8_t& G, uint8_t& B, uint8_t& A) {
  A = static_cast<uint8_t>(Color32 >> 24);
  R = static_cast<uint8_t>(Color32 >> 16);
  G = static_cast<uint8_t>(Color32 >> 8);
  B = static_cast<uint8_t>(Color32);
}

// Maps each level through the power curve on a scale of 0 to 1: with 0.7, level 1 becomes 255 *
// (1/255)^0.7, about 5.3, stored as 5. A gamma of 1 maps every level to itself. The table is
// shared by the whole process, so a call affects all its users.
void SetGamma(float Gamma) {
  for (int i = 0; i < 256; ++i)
    GammaTable[static_cast<size_t>(i)] =
        static_cast<uint8_t>(RoundInt(255 * std::pow(static_cast<long double>(i) / 255, static_cast<long double>(Gamma))));
}

// Fixed point with 16 fraction bits: 1.5 becomes 98304. Going through 64 bits makes a value too
// large for the format wrap as in the integer overload; NaN and values beyond 64 bits give
// INT32_MIN.
TFixed Fixed(float S) {
  const long double v = std::nearbyint(static_cast<long double>(S) * 65536);
  if (!(v >= -9.2e18L && v <= 9.2e18L)) return INT32_MIN;
  return static_cast<TFixed>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

// Shifted as unsigned, so negative input is well defined: -1 becomes -65536. Whole numbers from
// -32768 to 32767 keep their value.
TFixed Fixed(int32_t I) { return static_cast<TFixed>(static_cast<uint32_t>(I) << 16); }

TRect MakeRect(int32_t L, int32_t T, int32_t R, int32_t B) { return {L, T, R, B}; }

TRect MakeRect(const TFloatRect& FR, TRectRoundingMode Rounding) {
  return rlcore::RoundRect(FR, Rounding, [](float v) { return RoundInt(v); }, [](float v) { return FloorInt(v); },
                           [](float v) { return CeilInt(v); });
}

TRect MakeRect(const TFixedRect& FXR, TRectRoundingMode Rounding) {
  return rlcore::RoundRect(FXR, Rounding, FixedRound, FixedFloor, FixedCeil);
}

TFloatRect FloatRect(float L, float T, float R, float B) { return {L, T, R, B}; }

TFloatRect FloatRect(const TRect& R) {
  return {static_cast<float>(R.Left), static_cast<float>(R.Top), static_cast<float>(R.Right),
          static_cast<float>(R.Bottom)};
}

bool IntersectRect(TRect& Dst, const TRect& R1, const TRect& R2) { return rlcore::Intersect(Dst, R1, R2); }
bool IntersectRect(TFloatRect& Dst, const TFloatRect& R1, const TFloatRect& R2) { return rlcore::Intersect(Dst, R1, R2); }

bool UnionRect(TFloatRect& Rect, const TFloatRect& R1, const TFloatRect& R2) {
  Rect = R1;
  // An empty R2 must not stretch the result, so it is passed over and R1 stands alone.
  if (!IsRectEmpty(R2)) {
    Rect.Left = std::min(Rect.Left, R2.Left);
    Rect.Top = std::min(Rect.Top, R2.Top);
    Rect.Right = std::max(Rect.Right, R2.Right);
    Rect.Bottom = std::max(Rect.Bottom, R2.Bottom);
  }
  const bool result = !IsRectEmpty(Rect);
  // An empty result is always handed back as all zeros, whatever edges the input had.
  if (!result) Rect = TFloatRect{};
  return result;
}

void OffsetRect(TRect& R, int32_t Dx, int32_t Dy) {
  R.Left += Dx;
  R.Right += Dx;
  R.Top += Dy;
  R.Bottom += Dy;
}

bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// Written as a negated test so that a rectangle with a NaN edge counts as empty.
bool IsRectEmpty(const TFloatRect& FR) { return !(FR.Right > FR.Left && FR.Bottom > FR.Top); }

bool EqualRect(const TRect& R1, const TRect& R2) {
  return R1.Left == R2.Left && R1.Top == R2.Top && R1.Right == R2.Right && R1.Bottom == R2.Bottom;
}

TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }

// Notifiable objects and maps

void TNotifiablePersistent::Changed() {
  // A notice raised while updates are held back is dropped, not queued. Whoever ends the update
  // has to call Changed again.
  if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

bool TCustomMap::SetSize(int32_t NewWidth, int32_t NewHeight) {
  // Negative sizes become 0. An unchanged size returns false without any event, and the existing
  // contents stay.
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  if (NewWidth == FWidth && NewHeight == FHeight) return false;
  // The size fields are passed by reference and set by ChangeSize itself, so an override has to
  // assign them; the two events afterwards already see the new size.
  ChangeSize(FWidth, FHeight, NewWidth, NewHeight);
  Changed();
  Resized();
  return true;
}

void TCustomMap::ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight) {
  Width = NewWidth;
  Height = NewHeight;
}

void TCustomMap::Resized() {
  if (FOnResize) FOnResize(this);
}

// Samplers

TColor32 TCustomSampler::GetSampleInt(int32_t X, int32_t Y) {
  return GetSampleFixed(static_cast<TFixed>(static_cast<uint32_t>(X) << 16),
                        static_cast<TFixed>(static_cast<uint32_t>(Y) << 16));
}

// This method and GetSampleFloat call each other by default. A sampler must override at least one
// of them, or any sample would recurse without end.
TColor32 TCustomSampler::GetSampleFixed(TFixed X, TFixed Y) {
  // A float has 24 significant bits, so from coordinate 256 upwards not all 16 fraction bits
  // survive this step. A sampler that needs them overrides the fixed-point method.
  return GetSampleFloat(static_cast<float>(X * (1.0f / 65536)), static_cast<float>(Y * (1.0f / 65536)));
}

TColor32 TCustomSampler::GetSampleFloat(float X, float Y) {
  return GetSampleFixed(RoundInt(static_cast<long double>(X) * 65536), RoundInt(static_cast<long double>(Y) * 65536));
}

// Infinite bounds mean that the sampler can be asked for any position.
TFloatRect TCustomSampler::GetSampleBounds() {
  const float inf = INFINITY;
  return {-inf, -inf, inf, inf};
}

void TCustomResampler::Changed() {
  if (FBitmap) FBitmap->Changed();
}

void TCustomResampler::PrepareSampling() {
  // A copy, taken once so that sampling need not ask the bitmap each time. After a change of the
  // clip rectangle it is out of date until this runs again.
  if (FBitmap) FClipRect = FBitmap->GetClipRect();
}

TFloatRect TCustomResampler::GetSampleBounds() {
  TFloatRect r = FloatRect(FBitmap ? FBitmap->GetClipRect() : TRect{});
  // One pixel more on each side leaves room for the edge to fade out: a clip of 0 to 10 is sampled
  // from -1 to 11.
  if (FPixelAccessMode == TPixelAccessMode::pamTransparentEdge) r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  return r;
}

void TCustomResampler::Assign(const TCustomResampler& Source) { SetPixelAccessMode(Source.FPixelAccessMode); }

void TCustomResampler::SetPixelAccessMode(TPixelAccessMode Value) {
  if (FPixelAccessMode == Value) return;
  FPixelAccessMode = Value;
  Changed();
}

// The bitmap

TCustomBitmap32::TCustomBitmap32() {
  // During this constructor the call cannot reach an override, so every bitmap starts with a
  // TMemoryBackend, and TBitmap32 exchanges it in its own constructor.
  InitializeBackend();
  WrapProcHorz = WrapProcVert = GetWrapProcEx(FWrapMode);
  BlendProc = BlendMemOf(FCombineMode);
  FResampler = std::make_unique<TNearestResampler>();
  FResampler->SetBitmap(this);
}

TCustomBitmap32::~TCustomBitmap32() {
  // Notices are held back and the handlers cleared before anything is torn down, so that no
  // handler is called with a half-destroyed bitmap. The resampler goes before the backend whose
  // pixels it samples.
  BeginUpdate();
  Lock();
  FOnAreaChanged = nullptr;
  FOnChange = nullptr;
  FOnResize = nullptr;
  FResampler.reset();
  FinalizeBackend();
  Unlock();
}

void TCustomBitmap32::InitializeBackend() { SetBackend(std::make_unique<TMemoryBackend>()); }

void TCustomBitmap32::FinalizeBackend() {
  // Runs twice for a TBitmap32, from both destructors; the second call finds no backend and
  // returns.
  if (!FBackend) return;
  // The owner and both handlers are taken off first, so nothing that happens while the backend is
  // released can call back into this bitmap.
  FBackend->SetOwner(nullptr);
  FBackend->SetOnChange(nullptr);
  FBackend->SetOnChanging(nullptr);
  FBackend.reset();
  FBits = nullptr;
}

// Takes ownership of the new backend. The order matters: it is assigned from the old one while
// that still exists, and gets its handlers only afterwards, so the transfer raises none of them.
void TCustomBitmap32::SetBackend(std::unique_ptr<TCustomBackend> Value) {
  if (!Value || Value == FBackend) return;
  BeginUpdate();
  Value->SetOwner(this);
  if (FBackend) {
    Value->Assign(*FBackend);
    FinalizeBackend();
  }
  FBackend = std::move(Value);
  FBackend->SetOnChange([this](TObject*) { BackendChangedHandler(); });
  FBackend->SetOnChanging([this](TObject*) { BackendChangingHandler(); });
  EndUpdate();
  // FinalizeBackend has set FBits to null, and BackendChangedHandler is what fetches the new
  // pointer, so this notice comes before the bitmap's own Changed, whose listeners may read
  // pixels.
  FBackend->Changed();
  Changed();
}

void TCustomBitmap32::BackendChangedHandler() {
  FBits = FBackend->GetBits();
  // The old clip rectangle may not fit the new surface, so it returns to the full bitmap, and a
  // clip set by the caller is lost on a resize.
  ResetClipRect();
}

void TCustomBitmap32::ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight) {
  // The final true asks for a cleared surface; CopyMapTo passes false because it overwrites
  // everything.
  FBackend->ChangeSize(Width, Height, NewWidth, NewHeight, true);
}


bool TCustomBitmap32::Empty() const { return !FBackend || FBackend->Empty() || FWidth == 0 || FHeight == 0; }

void TCustomBitmap32::SetSizeFrom(const TObject* Source) {
  if (!Source) {
    SetSize(0, 0);
  } else if (const auto* map = dynamic_cast<const TCustomMap*>(Source)) {
    SetSize(map->GetWidth(), map->GetHeight());
  } else {
    const std::string name = typeid(*Source).name();
    throw Exception(u"Can't set size from '" + UnicodeString(name.begin(), name.end()) + u"'");
  }
}

// Keeps the clip within the bitmap and derives everything that depends on it: the fixed-point
// copies, FClipping and the wrap functions. FClipRect must therefore not be set elsewhere without
// these steps. A rectangle wholly outside gives all zeros.
void TCustomBitmap32::SetClipRect(const TRect& Value) {
  IntersectRect(FClipRect, Value, BoundsRect());
  FFixedClipRect = {Fixed(FClipRect.Left), Fixed(FClipRect.Top), Fixed(FClipRect.Right), Fixed(FClipRect.Bottom)};
  // Fixed point with 8 fraction bits, so an edge at 10 is stored as 2560; the unsigned shift keeps
  // negative input defined.
  const auto by256 = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); };
  F256ClipRect = {by256(FClipRect.Left), by256(FClipRect.Top), by256(FClipRect.Right), by256(FClipRect.Bottom)};
  FClipping = !EqualRect(FClipRect, BoundsRect());
  RebuildWrapProcs();
}

void TCustomBitmap32::RebuildWrapProcs() {
  // The clip's right and bottom edges are exclusive while the wrap range includes its maximum,
  // hence the 1 taken off: a clip of 0 to 10 wraps within 0 to 9.
  WrapProcHorz = GetWrapProcEx(FWrapMode, FClipRect.Left, FClipRect.Right - 1);
  WrapProcVert = GetWrapProcEx(FWrapMode, FClipRect.Top, FClipRect.Bottom - 1);
}

void TCustomBitmap32::SetDrawMode(TDrawMode Value) {
  if (FDrawMode == Value) return;
  FDrawMode = Value;
  Changed();
}

void TCustomBitmap32::SetCombineMode(TCombineMode Value) {
  if (FCombineMode == Value) return;
  FCombineMode = Value;
  // BlendProc is a cached choice for the mode and has to change together with it, or drawing would
  // go on with the old blending.
  BlendProc = BlendMemOf(Value);
  Changed();
}

void TCustomBitmap32::SetWrapMode(TWrapMode Value) {
  if (FWrapMode == Value) return;
  FWrapMode = Value;
  RebuildWrapProcs();
  Changed();
}

void TCustomBitmap32::SetMasterAlpha(uint32_t Value) {
  if (FMasterAlpha == Value) return;
  FMasterAlpha = Value;
  Changed();
}

void TCustomBitmap32::SetResampler(std::unique_ptr<TCustomResampler> Value) {
  // Null is ignored, so a bitmap keeps a resampler from construction to destruction. Otherwise it
  // takes ownership and the previous one is destroyed, which makes pointers to it invalid.
  if (!Value || Value == FResampler) return;
  Value->SetBitmap(this);
  FResampler = std::move(Value);
  Changed();
}

UnicodeString TCustomBitmap32::GetResamplerClassName() const { return FResampler ? FResampler->ClassName() : u""; }

void TCustomBitmap32::SetResamplerClassName(const UnicodeString& Value) {
  if (FResampler && FResampler->ClassName() == Value) return;
  // A name that is not in the list leaves the present resampler in place without an error. The
  // listed object is only a prototype; the bitmap gets its own instance.
  if (const TCustomResampler* prototype = ResamplerList().Find(Value)) SetResampler(prototype->NewInstance());
}

void TCustomBitmap32::Changed() { Changed(BoundsRect(), AREAINFO_RECT); }

void TCustomBitmap32::Changed(const TRect& Area, uint32_t Info) {
  // While measuring, areas are reported even inside an update, because the reports are the
  // purpose; the general change notice is left out, as no pixel has changed.
  if ((FUpdateCount == 0 || FMeasuringMode) && FOnAreaChanged) FOnAreaChanged(this, Area, Info);
  if (!FMeasuringMode) TNotifiablePersistent::Changed();
}

void TCustomBitmap32::PropertyChanged() { TNotifiablePersistent::Changed(); }

// Lets drawing code run only to learn which areas it would touch: Callback receives them, and
// methods such as Clear skip writing pixels. There is one place for the saved handler, so
// measuring must not be nested, and each call needs its EndMeasuring.
void TCustomBitmap32::BeginMeasuring(TAreaChangedEvent Callback) {
  FMeasuringMode = true;
  FOldOnAreaChanged = std::move(FOnAreaChanged);
  FOnAreaChanged = std::move(Callback);
}

void TCustomBitmap32::EndMeasuring() {
  FMeasuringMode = false;
  FOnAreaChanged = std::move(FOldOnAreaChanged);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  FOldOnAreaChanged = nullptr;
}

void TCustomBitmap32::Clear(TColor32 FillColor) {
  if (Empty()) return;
  if (!FMeasuringMode) {
    // With a clip set only that part is filled; without one the whole surface is a single run of
    // pixels and can be filled at once.
    if (FClipping)
      FillRect(FClipRect.Left, FClipRect.Top, FClipRect.Right, FClipRect.Bottom, FillColor);
    else
      FillLongword(FBits, FWidth * FHeight, FillColor);
  }
  Changed();
}

void TCustomBitmap32::ResetAlpha(uint8_t AlphaValue) {
  if (!FMeasuringMode && !Empty()) {
    const TColor32 alpha = TColor32{AlphaValue} << 24;
    // Only the top byte is replaced: with 255, 0x00112233 becomes 0xFF112233. The clip rectangle
    // plays no part here.
    for (int32_t i = FWidth * FHeight - 1; i >= 0; --i) FBits[i] = (FBits[i] & 0x00FFFFFFu) | alpha;
  }
  Changed();
}

void TCustomBitmap32::Roll(int32_t Dx, int32_t Dy, bool FillBack, TColor32 FillColor) {
  if (Empty() || (Dx == 0 && Dy == 0)) return;
  // Shifted by a full width or height, no pixel stays visible, so there is nothing to move and
  // only the fill remains.
  if (std::abs(Dx) >= FWidth || std::abs(Dy) >= FHeight) {
    if (FillBack) Clear(FillColor);
    return;
  }
  // Moves the surface as one run. With width 10, Dx 2 and Dy 1 the shift is 12 pixels; memmove is
  // needed because source and target overlap. Pixels pushed past the end of a row land in the
  // exposed columns of the next, where they stay unless FillBack covers them.
  const int64_t shift = Dx + int64_t{Dy} * FWidth, total = int64_t{FWidth} * FHeight;
  if (shift > 0)
    std::memmove(FBits + shift, FBits, static_cast<size_t>(total - shift) * 4);
  else
    std::memmove(FBits, FBits - shift, static_cast<size_t>(total + shift) * 4);
  if (FillBack) {
    TRect r;
    // What is left of the moved image. For a 10 x 5 bitmap moved by 2 and 1 it is 2, 1, 10, 5, so
    // row 0 is filled first and then columns 0 and 1 of the other rows.
    IntersectRect(r, {Dx, Dy, Dx + FWidth, Dy + FHeight}, BoundsRect());
    if (r.Top > 0)
      FillRect(0, 0, FWidth, r.Top, FillColor);
    else if (r.Top == 0)
      FillRect(0, r.Bottom, FWidth, FHeight, FillColor);
    if (r.Left > 0)
      FillRect(0, r.Top, r.Left, r.Bottom, FillColor);
    else if (r.Left == 0)
      FillRect(r.Right, r.Top, FWidth, r.Bottom, FillColor);
  }
  Changed();
}

void TCustomBitmap32::FlipHorz(TCustomBitmap32* Dst) {
  if (!Dst || Dst == this) {
    for (int32_t y = 0; y < FHeight; ++y) std::reverse(GetScanLine(y), GetScanLine(y) + FWidth);
    Changed();
    return;
  }
  // Holds back the notice SetSize would raise, so that listeners hear of Dst once, when its pixels
  // are complete.
  Dst->BeginUpdate();
  Dst->SetSize(FWidth, FHeight);
  for (int32_t y = 0; y < FHeight; ++y) std::reverse_copy(GetScanLine(y), GetScanLine(y) + FWidth, Dst->GetScanLine(y));
  Dst->EndUpdate();
  Dst->Changed();
}

void TCustomBitmap32::FlipVert(TCustomBitmap32* Dst) {
  if (!Dst || Dst == this) {
    // Half the rows are enough, as each step exchanges two. With 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays; going on to the end would undo the flip.
    for (int32_t y = 0; y < FHeight / 2; ++y)
      std::swap_ranges(GetScanLine(y), GetScanLine(y) + FWidth, GetScanLine(FHeight - 1 - y));
    Changed();
    return;
  }
  Dst->SetSize(FWidth, FHeight);
  for (int32_t y = 0; y < FHeight; ++y)
    std::copy(GetScanLine(y), GetScanLine(y) + FWidth, Dst->GetScanLine(FHeight - 1 - y));
  Dst->Changed();
}

void TCustomBitmap32::Rotate90(TCustomBitmap32* Dst) {
  // Clockwise: in a bitmap 3 wide and 2 high, the top left pixel (0, 0) goes to (1, 0), the top
  // right corner of the result, which is 2 wide and 3 high.
  RotateQuarter(Dst, [this](int32_t x, int32_t y) { return TPoint{FHeight - 1 - y, x}; });
}

void TCustomBitmap32::Rotate270(TCustomBitmap32* Dst) {
  // Counterclockwise: with a width of 3, pixel (0, 0) goes to (0, 2), the bottom left corner.
  RotateQuarter(Dst, [this](int32_t x, int32_t y) { return TPoint{y, FWidth - 1 - x}; });
}

// Into Dst, or in place through a temporary when Dst is nil; Target gives where pixel (x, y) goes.
void TCustomBitmap32::RotateQuarter(TCustomBitmap32* Dst, const std::function<TPoint(int32_t, int32_t)>& Target) {
  TCustomBitmap32 temporary;
  TCustomBitmap32& target = Dst ? *Dst : temporary;
  target.BeginUpdate();
  // Width and height change places. Dst has to be another bitmap, because this runs before the
  // first source pixel is read.
  target.SetSize(FHeight, FWidth);
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x) {
      const TPoint to = Target(x, y);
      target.SetPixel(to.X, to.Y, GetPixel(x, y));
    }
  target.EndUpdate();
  if (Dst)
    Dst->Changed();
  else
    temporary.CopyMapTo(*this);
}

void TCustomBitmap32::Rotate180(TCustomBitmap32* Dst) {
  const int32_t count = FWidth * FHeight;
  if (!Dst) {
    // Rows follow each other without gaps, so reversing the whole run turns the image by 180
    // degrees: at 3 x 2, index 0, pixel (0, 0), becomes index 5, pixel (2, 1).
    std::reverse(FBits, FBits + count);
    Changed();
    return;
  }
  Dst->SetSize(FWidth, FHeight);
  std::reverse_copy(FBits, FBits + count, Dst->GetBits());
  Dst->Changed();
}

void TCustomBitmap32::CopyMapTo(TCustomBitmap32& Dst) const {
  if (Empty()) {
    Dst.SetSize(FWidth, FHeight);
    return;
  }
  // SetSize without clearing the new surface: the copy covers all of it.
  if (Dst.FWidth != FWidth || Dst.FHeight != FHeight) {
    // Going to the backend directly bypasses SetSize, so both of its notices are raised by hand.
    // With equal sizes no notice is raised here, which is why Assign calls Changed itself.
    Dst.FBackend->ChangeSize(Dst.FWidth, Dst.FHeight, FWidth, FHeight, false);
    Dst.Changed();
    Dst.Resized();
  }
  Dst.CopyBitsFrom(*this);
}

void TCustomBitmap32::CopyBitsFrom(const TCustomBitmap32& Source) {
  // Copies as many pixels as this bitmap has, without a check: both bitmaps must already have the
  // same size.
  std::memcpy(FBits, Source.FBits, static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
}

void TCustomBitmap32::CopyPropertiesTo(TCustomBitmap32& Dst) const {
  Dst.SetDrawMode(FDrawMode);
  Dst.SetCombineMode(FCombineMode);
  Dst.SetWrapMode(FWrapMode);
  Dst.SetMasterAlpha(FMasterAlpha);
  Dst.FOuterColor = FOuterColor;
  // The resampler is not shared. Dst gets its own instance of the same class, and then the
  // settings are copied into it.
  Dst.SetResamplerClassName(GetResamplerClassName());
  if (Dst.FResampler && FResampler) Dst.FResampler->Assign(*FResampler);
}

// Takes over pixels and drawing properties but no event handlers. Null empties the bitmap, and
// assigning to itself does nothing. The steps in between are bracketed so that one notice follows
// at the end.
void TCustomBitmap32::Assign(const TCustomBitmap32* Source) {
  if (Source == this) return;
  BeginUpdate();
  if (!Source) {
    SetSize(0, 0);
  } else {
    Source->CopyMapTo(*this);
    Source->CopyPropertiesTo(*this);
  }
  EndUpdate();
  Changed();
}

bool TCustomBitmap32::Equal(const TCustomBitmap32& Source) const {
  // Two empty bitmaps are equal even if their sizes or classes differ.
  if (Empty() && Source.Empty()) return true;
  if (Empty() || Source.Empty() || typeid(*this) != typeid(Source)) return false;
  // Compares the saved forms, whose header holds the size, so equal bytes mean equal size and
  // pixels, alpha included. Drawing properties do not count. Each call holds two full copies in
  // memory.
  TMemoryStream mine, theirs;
  SaveToStream(mine, false);
  Source.SaveToStream(theirs, false);
  return mine.Data() == theirs.Data();
}

void TCustomBitmap32::Draw(int32_t DstX, int32_t DstY, TCustomBitmap32* Src) {
  if (Src) Src->DrawTo(*this, DstX, DstY);
}

void TCustomBitmap32::Draw(int32_t DstX, int32_t DstY, const TRect& SrcRect, TCustomBitmap32* Src) {
  if (Src) Src->DrawTo(*this, DstX, DstY, SrcRect);
}

void TCustomBitmap32::Draw(const TRect& DstRect, const TRect& SrcRect, TCustomBitmap32* Src) {
  if (Src) Src->DrawTo(*this, DstRect, SrcRect);
}

void TCustomBitmap32::DrawTo(TCustomBitmap32& Dst) { DrawTo(Dst, 0, 0, BoundsRect()); }

void TCustomBitmap32::DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY) { DrawTo(Dst, DstX, DstY, BoundsRect()); }

void TCustomBitmap32::DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY, const TRect& SrcRect) {
  // Draw mode and pixel callback come from this bitmap, the source, and only the clip rectangle
  // from Dst. To change how something is drawn, set the properties of the bitmap being drawn.
  BlockTransfer(&Dst, DstX, DstY, Dst.GetClipRect(), this, SrcRect, FDrawMode, FOnPixelCombine);
}

void TCustomBitmap32::DrawTo(TCustomBitmap32& Dst, const TRect& DstRect) { DrawTo(Dst, DstRect, BoundsRect()); }

void TCustomBitmap32::DrawTo(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& SrcRect) {
  // The scaled form also uses the source's resampler; the unscaled one above needs none.
  StretchTransfer(&Dst, DstRect, Dst.GetClipRect(), this, SrcRect, FResampler.get(), FDrawMode, FOnPixelCombine);
}

// Streams and files

void TCustomBitmap32::SaveToStream(TStream& Stream, bool SaveTopDown) const {
  const uint32_t image_size = static_cast<uint32_t>(FWidth) * static_cast<uint32_t>(FHeight) * 4;
  std::array<uint8_t, rlcore::kHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  // The total file size: a 3 x 2 bitmap has 24 bytes of pixels and so gives 78. The pixels follow
  // the header directly, hence the offset of 54 in the next field.
  rlcore::PutU32(&header[2], rlcore::kHeaderSize + image_size);
  rlcore::PutU32(&header[10], rlcore::kHeaderSize);
  rlcore::PutU32(&header[14], rlcore::kInfoHeaderSize);
  rlcore::PutU32(&header[18], static_cast<uint32_t>(FWidth));
  // In a BMP file a positive height means that the bottom row comes first and a negative one that
  // the top row does. The sign has to agree with the row order written below.
  rlcore::PutU32(&header[22], static_cast<uint32_t>(SaveTopDown ? FHeight : -FHeight));
  rlcore::PutU16(&header[26], 1);
  rlcore::PutU16(&header[28], 32);
  rlcore::PutU32(&header[34], image_size);
  Stream.WriteBuffer(header.data(), rlcore::kHeaderSize);
  // Rows kept in their own order are the pixels as they are held, written in one piece.
  if (!SaveTopDown) return rlcore::WritePixelRun(Stream, FBits, int64_t{FWidth} * FHeight);
  // A row of 32-bit pixels is a multiple of four bytes long anyway, so no padding is written
  // between rows.
  for (int32_t y = FHeight - 1; y >= 0; --y)
    rlcore::WritePixelRun(Stream, FBits + static_cast<size_t>(y) * static_cast<size_t>(FWidth), FWidth);
}

void TCustomBitmap32::LoadFromStream(TStream& Stream) {
  // Offsets in the header count from the start of the image, so adding this position lets the
  // bitmap stand in the middle of a longer stream.
  const int64_t start = Stream.GetPosition();
  std::array<uint8_t, rlcore::kHeaderSize> header{};
  if (Stream.Read(header.data(), rlcore::kHeaderSize) != rlcore::kHeaderSize || header[0] != 'B' || header[1] != 'M' ||
      rlcore::GetU32(&header[14]) < rlcore::kInfoHeaderSize || rlcore::GetU16(&header[26]) != 1 ||
      rlcore::GetU16(&header[28]) != 32 || rlcore::GetU32(&header[30]) != 0)
    throw EReadError(TranslateText(u"Bitmap-Format wird nicht unterstützt"));
  const int32_t stored_height = static_cast<int32_t>(rlcore::GetU32(&header[22]));
  const int64_t pixels_at = start + rlcore::GetU32(&header[10]);
  // Skips whatever lies between the 54 bytes read and the pixels, such as the rest of a longer
  // info header.
  Stream.SetPosition(pixels_at);
  // The absolute value is taken in 64 bits: for a stored height of -2147483648 it does not fit
  // into 32, and CheckPixelCount then refuses it.
  ReadPixels(Stream, static_cast<int32_t>(rlcore::GetU32(&header[18])), std::abs(int64_t{stored_height}),
             stored_height > 0);
}

// Checks the claimed size against the bytes left before sizing the bitmap.
void TCustomBitmap32::ReadPixels(TStream& Stream, int32_t Width, int64_t Height, bool BottomUp) {
  rlcore::CheckPixelCount(Width, Height, Stream.GetSize() - Stream.GetPosition());
  const TNotifiedUpdate update(*this);
  SetSize(Width, static_cast<int32_t>(Height));
  if (Empty()) return;
  // Rows stored from the top have the order of the memory and are read in one piece; the others
  // are read singly, from the last row upwards.
  if (!BottomUp) return rlcore::ReadPixelRun(Stream, GetScanLine(0), int64_t{FWidth} * FHeight);
  for (int32_t y = FHeight - 1; y >= 0; --y) rlcore::ReadPixelRun(Stream, GetScanLine(y), FWidth);
}

void TCustomBitmap32::LoadFromFile(const UnicodeString& FileName) {
  TFileStream stream(FileName, TFileMode::fmOpenRead);
  char signature[2] = {};
  // A file without the BMP signature is passed over without an error and the bitmap stays as it
  // was, whereas a BMP of an unsupported kind throws in LoadFromStream.
  if (stream.Read(signature, 2) != 2 || signature[0] != 'B' || signature[1] != 'M') return;
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TCustomBitmap32::SaveToFile(const UnicodeString& FileName, bool SaveTopDown) const {
  TFileStream stream(FileName, TFileMode::fmCreate);
  SaveToStream(stream, SaveTopDown);
}

// A shorter form than SaveToStream: width and height in 4 bytes each, then the pixels from the top
// row on. ReadData expects exactly this layout.
void TCustomBitmap32::WriteData(TStream& Stream) const {
  uint8_t size[8];
  rlcore::PutU32(size, static_cast<uint32_t>(FWidth));
  rlcore::PutU32(size + 4, static_cast<uint32_t>(FHeight));
  Stream.WriteBuffer(size, 8);
  rlcore::WritePixelRun(Stream, FBits, int64_t{FWidth} * FHeight);
}

void TCustomBitmap32::ReadData(TStream& Stream) {
  uint8_t size[8];
  Stream.ReadBuffer(size, 8);
  // Read as signed, so a size above INT32_MAX turns negative and is refused by CheckPixelCount.
  ReadPixels(Stream, static_cast<int32_t>(rlcore::GetU32(size)), static_cast<int32_t>(rlcore::GetU32(size + 4)), false);
}

// TBitmap32

TBitmap32::TBitmap32() { InitializeBackend(); }

// Done here as well as in the base class, so that the platform backend is released while this
// object is still a whole TBitmap32.
TBitmap32::~TBitmap32() { FinalizeBackend(); }

void TBitmap32::InitializeBackend() { SetBackend(NewPlatformBackend()); }

void TBitmap32::BackendChangedHandler() {
  // The base goes first, so that a listener of HandleChanged already finds the new FBits and clip
  // rectangle.
  TCustomBitmap32::BackendChangedHandler();
  HandleChanged();
}

void TBitmap32::BackendChangingHandler() {
  // A canvas belongs to the surface that is about to change, so it is deleted beforehand. Canvas
  // support is optional, and a backend without it is left alone.
  if (auto* canvas = dynamic_cast<ICanvasSupport*>(FBackend.get())) canvas->DeleteCanvas();
}

void TBitmap32::HandleChanged() {
  if (FOnHandleChanged) FOnHandleChanged(this);
}

namespace {
namespace rlcore {

// For calls that cannot work without the interface: a backend that lacks it, or a missing backend,
// throws EIntfCastError. Where support is optional, the callers use dynamic_cast directly.
template <typename Interface>
Interface& Require(TCustomBackend* backend) {
  auto* found = dynamic_cast<Interface*>(backend);
  if (!found) throw EIntfCastError(TranslateText(u"Schnittstelle nicht unterstützt"));
  return *found;
}

}  // namespace rlcore
}  // namespace

void TBitmap32::CopyPropertiesTo(TCustomBitmap32& Dst) const {
  TCustomBitmap32::CopyPropertiesTo(Dst);
  auto* mine = dynamic_cast<IBackendFontSupport*>(FBackend.get());
  auto* theirs = dynamic_cast<IBackendFontSupport*>(Dst.GetBackend());
  // The font lives in the backend, so it is copied only between two bitmaps of this class whose
  // backends both support one; otherwise it is left out without an error.
  if (mine && theirs && dynamic_cast<TBitmap32*>(&Dst)) theirs->SetFont(mine->GetFont());
}

TBitmapFont& TBitmap32::GetFont() {
  return rlcore::Require<IBackendFontSupport>(FBackend.get()).GetFont();
}

// Assigns into the font object held by the backend, so a reference obtained from GetFont stays
// valid and shows the new font.
void TBitmap32::SetFont(const TBitmapFont& Value) { GetFont() = Value; }

void TBitmap32::Textout(int32_t X, int32_t Y, const UnicodeString& Text) {
  rlcore::Require<ITextSupport>(FBackend.get()).Textout(X, Y, Text);
}

void TBitmap32::Textout(int32_t X, int32_t Y, const TRect& ClipRect, const UnicodeString& Text) {
  rlcore::Require<ITextSupport>(FBackend.get()).Textout(X, Y, ClipRect, Text);
}

void TBitmap32::Textout(const TRect& DstRect, uint32_t Flags, const UnicodeString& Text) {
  rlcore::Require<ITextSupport>(FBackend.get()).Textout(DstRect, Flags, Text);
}

TSize TBitmap32::TextExtent(const UnicodeString& Text) {
  return rlcore::Require<ITextSupport>(FBackend.get()).TextExtent(Text);
}

bool TBitmap32::CanvasAllocated() { return rlcore::Require<ICanvasSupport>(FBackend.get()).CanvasAllocated(); }

void TBitmap32::DeleteCanvas() {
  // Does nothing for a backend without canvas support, unlike CanvasAllocated, which throws there.
  if (auto* canvas = dynamic_cast<ICanvasSupport*>(FBackend.get())) canvas->DeleteCanvas();
}

uintptr_t TBitmap32::GetHandle() { return rlcore::Require<IDeviceContextSupport>(FBackend.get()).GetHandle(); }

void TBitmap32::DrawTo(uintptr_t hDst, int32_t DstX, int32_t DstY) {
  // An empty bitmap returns before the interface is requested, so it draws nothing and does not
  // throw even if the backend has no device context support.
  if (!Empty()) rlcore::Require<IDeviceContextSupport>(FBackend.get()).DrawTo(hDst, DstX, DstY);
}

void TBitmap32::DrawTo(uintptr_t hDst, const TRect& DstRect, const TRect& SrcRect) {
  if (!Empty()) rlcore::Require<IDeviceContextSupport>(FBackend.get()).DrawTo(hDst, DstRect, SrcRect);
}

}  // namespace vl
