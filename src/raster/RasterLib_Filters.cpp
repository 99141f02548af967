/*
 * Changes bitmap pixels through channel masks and weighted intensity. The mask functions clip
 * their rectangles, fetch a line routine through function pointers that a registry binds during
 * static initialization, and run it over the rows. Invert builds its mask with CreateBitmask and
 * hands over to one of the two ApplyBitmask overloads, in place or from source to destination. The
 * altered area is reported to the destination once the pixels are written.
 */
#include "RasterLib_Filters.h"

#include <algorithm>
#include <array>

#include "RasterLib_Bindings.h"

namespace vl {

namespace {
namespace filters {

template <typename Op>
void LineOp(PColor32 Dst, TColor32 Mask, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) Dst[i] = Op()(Dst[i], Mask);
}

template <typename Op>
void LineOpEx(const TColor32* Src, PColor32 Dst, int32_t Count, TColor32 Mask) {
  for (int32_t i = 0; i < Count; ++i) Dst[i] = Op()(Src[i], Mask);
}

bool Bind() {
  // RegisterBinding ties a number to the address of a pointer and Add supplies a routine under the
  // same number, so the two lists must agree in operator and signature.
  TFunctionRegistry& r = NewRegistry(u"RasterLib_Filters bindings");
  r.RegisterBinding(0, &AndLine);
  r.RegisterBinding(1, &OrLine);
  r.RegisterBinding(2, &XorLine);
  r.RegisterBinding(3, &AndLineEx);
  r.RegisterBinding(4, &OrLineEx);
  r.RegisterBinding(5, &XorLineEx);
  r.Add(0, &LineOp<std::bit_and<TColor32>>);
  r.Add(1, &LineOp<std::bit_or<TColor32>>);
  r.Add(2, &LineOp<std::bit_xor<TColor32>>);
  r.Add(3, &LineOpEx<std::bit_and<TColor32>>);
  r.Add(4, &LineOpEx<std::bit_or<TColor32>>);
  r.Add(5, &LineOpEx<std::bit_xor<TColor32>>);
  r.RebindAll();
  return true;
}

// Indexed by TBitmaskOperator; the addresses follow a rebinding.
const std::array<TLogicalOperatorProc*, 3> kInPlace{&XorLine, &AndLine, &OrLine};
// Both tables must keep the enum's order Xor, And, Or, which differs from the binding numbers,
// where And comes first.
const std::array<TLogicalOperatorProcEx*, 3> kFromSource{&XorLineEx, &AndLineEx, &OrLineEx};

// Ends the update in its destructor, so BeginUpdate is matched even when the drawing loop throws.
struct EndUpdateOnExit {
  TCustomBitmap32& bitmap;
  ~EndUpdateOnExit() { bitmap.EndUpdate(); }
};

}  // namespace filters
}  // namespace

TLogicalOperatorProc AndLine = filters::LineOp<std::bit_and<TColor32>>;
TLogicalOperatorProc OrLine = filters::LineOp<std::bit_or<TColor32>>;
TLogicalOperatorProc XorLine = filters::LineOp<std::bit_xor<TColor32>>;
TLogicalOperatorProcEx AndLineEx = filters::LineOpEx<std::bit_and<TColor32>>;
TLogicalOperatorProcEx OrLineEx = filters::LineOpEx<std::bit_or<TColor32>>;
TLogicalOperatorProcEx XorLineEx = filters::LineOpEx<std::bit_xor<TColor32>>;
// The pointers above already hold plain routines as constants, so they can be called before this
// dynamic initialization runs Bind.
static const bool kFiltersBound = filters::Bind();

void CheckParams(TCustomBitmap32* Dst, TCustomBitmap32* Src, bool ResizeDst) {
  if (!Src) throw Exception(u"The source is nil");
  if (!Dst) throw Exception(u"Destination is nil");
  if (ResizeDst) Dst->SetSize(Src->GetWidth(), Src->GetHeight());
}

void IntensityToAlpha(TCustomBitmap32* Dst, TCustomBitmap32* Src) {
  CheckParams(Dst, Src, true);
  const int32_t count = Src->GetWidth() * Src->GetHeight();
  const TColor32* src = Src->GetBits();
  PColor32 dst = Dst->GetBits();
  for (int32_t i = 0; i < count; ++i) {
    const TColor32 c = src[i];
    // The weights add up to 256, so white gives 255 and the result fits a byte; pure red gives 61
    // * 255 >> 8 = 60.
    const uint32_t alpha = (61 * ((c >> 16) & 0xFF) + 174 * ((c >> 8) & 0xFF) + 21 * (c & 0xFF)) >> 8;
    dst[i] = (dst[i] & 0x00FFFFFFu) | (alpha << 24);
  }
  Dst->Changed();
}

TColor32 CreateBitmask(TColor32Channels Components) {
  // Alpha and blue together give 0xFF0000FF; an empty set gives 0.
  TColor32 mask = 0;
  if (Components.Contains(TColor32Channel::chAlpha)) mask |= 0xFF000000u;
  if (Components.Contains(TColor32Channel::chRed)) mask |= 0x00FF0000u;
  if (Components.Contains(TColor32Channel::chGreen)) mask |= 0x0000FF00u;
  if (Components.Contains(TColor32Channel::chBlue)) mask |= 0x000000FFu;
  return mask;
}

void Invert(TCustomBitmap32* Dst, TCustomBitmap32* Src, TColor32Channels Components) {
  // An empty set returns before the nil checks, so it raises nothing and leaves Dst unsized.
  if (Components.Empty()) return;
  const TColor32 mask = CreateBitmask(Components);
  if (Dst && Dst == Src) {
    CheckParams(Dst, Src, false);
    ApplyBitmask(Src, Src->BoundsRect(), mask, TBitmaskOperator::boXor);
  } else {
    CheckParams(Dst, Src, true);
    // Xor from the source also copies the channels outside the mask unchanged into Dst.
    ApplyBitmask(Dst, 0, 0, Src, Src->BoundsRect(), mask, TBitmaskOperator::boXor);
  }
}

void ApplyBitmask(TCustomBitmap32* Dst, int32_t DstX, int32_t DstY, TCustomBitmap32* Src, TRect SrcRect,
                  TColor32 Bitmask, TBitmaskOperator LogicalOperator) {
  CheckParams(Dst, Src, false);
  const TLogicalOperatorProcEx op = *filters::kFromSource[static_cast<size_t>(LogicalOperator)];
  if (!op) return;
  IntersectRect(SrcRect, SrcRect, Src->BoundsRect());
  if (SrcRect.Right < SrcRect.Left || SrcRect.Bottom < SrcRect.Top) return;
  // A negative start is pulled to 0 before the wanted rectangle is formed, so it shifts the image
  // and cuts nothing off the source. A cut by the clip rectangle does move the source: DstX 10
  // with clip left 15 starts 5 columns further in.
  DstX = std::clamp(DstX, 0, Dst->GetWidth());
  DstY = std::clamp(DstY, 0, Dst->GetHeight());
  const TRect wanted{DstX, DstY, DstX + SrcRect.Right - SrcRect.Left, DstY + SrcRect.Bottom - SrcRect.Top};
  TRect dstRect;
  IntersectRect(dstRect, wanted, Dst->BoundsRect());
  IntersectRect(dstRect, dstRect, Dst->GetClipRect());
  if (dstRect.Right < dstRect.Left || dstRect.Bottom < dstRect.Top) return;
  // The source start moves with any cut on the destination's left or top.
  const int32_t srcX = SrcRect.Left + dstRect.Left - wanted.Left, srcY = SrcRect.Top + dstRect.Top - wanted.Top;
  // In measuring mode no pixel is written, but the area is still reported below.
  if (!Dst->GetMeasuringMode()) {
    Dst->BeginUpdate();
    filters::EndUpdateOnExit end{*Dst};
    const int32_t w = dstRect.Right - dstRect.Left;
    for (int32_t i = 0; w > 0 && i < dstRect.Bottom - dstRect.Top; ++i)
      op(Src->GetPixelPtr(srcX, srcY + i), Dst->GetPixelPtr(dstRect.Left, dstRect.Top + i), w, Bitmask);
  }
  // The guard's scope has closed, so EndUpdate has run before this call.
  Dst->Changed(dstRect, AREAINFO_RECT);
}

void ApplyBitmask(TCustomBitmap32* Dst, TRect DstRect, TColor32 Bitmask, TBitmaskOperator LogicalOperator) {
  if (!Dst) throw Exception(u"The bitmap is nil");
  const TLogicalOperatorProc op = *filters::kInPlace[static_cast<size_t>(LogicalOperator)];
  if (!op) return;
  IntersectRect(DstRect, DstRect, Dst->BoundsRect());
  IntersectRect(DstRect, DstRect, Dst->GetClipRect());
  if (DstRect.Right < DstRect.Left || DstRect.Bottom < DstRect.Top) return;
  if (!Dst->GetMeasuringMode()) {
    Dst->BeginUpdate();
    filters::EndUpdateOnExit end{*Dst};
    const int32_t w = DstRect.Right - DstRect.Left, h = DstRect.Bottom - DstRect.Top;
    if (w > 0 && h > 0) {
      // At full width the rows follow each other in memory, so one call covers w * h pixels.
      if (w == Dst->GetWidth())
        op(Dst->GetPixelPtr(DstRect.Left, DstRect.Top), Bitmask, w * h);
      else
        for (int32_t y = DstRect.Top; y < DstRect.Bottom; ++y) op(Dst->GetPixelPtr(DstRect.Left, y), Bitmask, w);
    }
  }
  Dst->Changed(DstRect, AREAINFO_RECT);
}

}  // namespace vl
