/*
 * Moves sampled colours into a destination bitmap. SetCombineInfo unpacks draw settings, given
 * directly or read from a source bitmap, into fields that AssignColor consults for each pixel it
 * writes, so they have to be in place before drawing starts. The Rasterize overloads funnel into
 * the one taking a bitmap and a rectangle, which prepares the sampler, clips the rectangle and
 * passes it to the virtual DoRasterize; the sampler is finalised when that call ends, by exception
 * too.
 */
#include "RasterLib_Rasterizers.h"

namespace vl {

TCombineInfo CombineInfo(const TCustomBitmap32& Bitmap) {
  TCombineInfo info;
  info.SrcAlpha = static_cast<int32_t>(Bitmap.GetMasterAlpha());
  info.DrawMode = Bitmap.GetDrawMode();
  info.CombineMode = Bitmap.GetCombineMode();
  info.CombineCallBack = Bitmap.GetOnPixelCombine();
  info.TransparentColor = Bitmap.GetOuterColor();
  if (info.DrawMode == TDrawMode::dmCustom && !info.CombineCallBack) info.DrawMode = TDrawMode::dmOpaque;
  return info;
}

TRasterizer::TRasterizer() { SetCombineInfo(TCombineInfo{}); }

void TRasterizer::SetSampler(TCustomSampler* Value) {
  if (FSampler == Value) return;
  FSampler = Value;
  Changed();
}

void TRasterizer::SetCombineInfo(const TCombineInfo& CombineInfo) {
  FTransparentColor = CombineInfo.TransparentColor;
  FSrcAlpha = CombineInfo.SrcAlpha;
  FCombineCallBack = CombineInfo.CombineCallBack;
  FBlendMemEx = BlendMemExOf(CombineInfo.CombineMode);
  FAssignMode = CombineInfo.DrawMode;
  // Without a callback dmCustom turns into dmBlend here, so AssignColor can call FCombineCallBack
  // untested.
  if (FAssignMode == TDrawMode::dmCustom && !FCombineCallBack) FAssignMode = TDrawMode::dmBlend;
}

void TRasterizer::Assign(const TCustomBitmap32& Source) {
  BeginUpdate();
  // The destructor runs on an exception too, and closes the update block before Changed is called.
  struct EndAndNotify {
    TRasterizer* self;
    ~EndAndNotify() {
      self->EndUpdate();
      self->Changed();
    }
  } end{this};
  SetCombineInfo(CombineInfo(Source));
}

void TRasterizer::AssignColor(TColor32& Dst, TColor32 Src) const {
  switch (FAssignMode) {
    case TDrawMode::dmOpaque: Dst = Src; break;
    case TDrawMode::dmBlend:
      FBlendMemEx(Src, Dst, static_cast<TColor32>(FSrcAlpha));
      EMMS();
      break;
    case TDrawMode::dmTransparent:
      if (Src != FTransparentColor) Dst = Src;
      break;
    case TDrawMode::dmCustom: FCombineCallBack(Src, Dst, static_cast<TColor32>(FSrcAlpha)); break;
  }
}

void TRasterizer::Rasterize(TCustomBitmap32& Dst) { Rasterize(Dst, Dst.BoundsRect()); }

void TRasterizer::Rasterize(TCustomBitmap32& Dst, const TRect& DstRect, const TCombineInfo& CombineInfo) {
  SetCombineInfo(CombineInfo);
  Rasterize(Dst, DstRect);
}

void TRasterizer::Rasterize(TCustomBitmap32& Dst, const TRect& DstRect, const TCustomBitmap32& Src) {
  Rasterize(Dst, DstRect, CombineInfo(Src));
}

void TRasterizer::Rasterize(TCustomBitmap32& Dst, const TRect& DstRect) {
  const int32_t updateCount = Dst.GetUpdateCount();
  if (!FSampler) return;
  struct Restore {
    TCustomBitmap32& dst;
    TCustomSampler& sampler;
    int32_t count;
    ~Restore() {
      while (dst.GetUpdateCount() > count) dst.EndUpdate();
      sampler.FinalizeSampling();
    }
  };
  FSampler->PrepareSampling();
  // Built only after PrepareSampling has returned, so a failed preparation is not finalised; the
  // count read at the top lets it close updates that an exception left open.
  Restore restore{Dst, *FSampler, updateCount};
  TRect r;
  IntersectRect(r, DstRect, Dst.BoundsRect());
  if (FSampler->HasBounds())
    IntersectRect(r, r, MakeRect(FSampler->GetSampleBounds(), TRectRoundingMode::rmOutward));
  DoRasterize(Dst, r);
}

void TRegularRasterizer::DoRasterize(TCustomBitmap32& Dst, const TRect& DstRect) {
  int32_t firstPending = DstRect.Top;
  for (int32_t y = DstRect.Top; y < DstRect.Bottom; ++y) {
    PColor32Array row = Dst.GetOnReadDstRow() ? Dst.GetOnReadDstRow()(y) : Dst.GetScanLine(y);
    for (int32_t x = DstRect.Left; x < DstRect.Right; ++x) AssignColor(row[x], FSampler->GetSampleInt(x, y));
    // With FUpdateRowCount 4 and Top 10, the first notice comes after row 13 and covers 10 to 14;
    // firstPending then becomes 14.
    if (FUpdateRowCount != 0 && y + 1 - firstPending == FUpdateRowCount) {
      Dst.Changed({DstRect.Left, firstPending, DstRect.Right, y + 1}, AREAINFO_RECT);
      firstPending = y + 1;
    }
    if (Dst.GetOnWriteDstRow()) Dst.GetOnWriteDstRow()(y, Dst.GetOnReadDstRow() ? row : nullptr);
  }
  // Reports the rows left over; max keeps the bottom from falling below firstPending when the
  // rectangle is inverted.
  Dst.Changed({DstRect.Left, firstPending, DstRect.Right, std::max(DstRect.Bottom, firstPending)}, AREAINFO_RECT);
}

}  // namespace vl
