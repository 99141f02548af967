/*
 * Scales and samples bitmaps. BlockTransfer and StretchTransfer clip their rectangles and then
 * either copy rows through BlendBlock or hand over to a resampler, whose Resample leads to
 * nearest, linear, block average or two-pass kernel filtering. The kernels supply the filter
 * curves, from which BuildMappingTable derives integer weights in units of 1/256. For sampling
 * pixel by pixel, PrepareSampling must come before the GetSample calls and FinalizeSampling after
 * them; nested samplers pass both on to the sampler they wrap. Function pointers, resamplers and
 * kernels are registered during static initialisation.
 */
#include "RasterLib_Resamplers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "RasterLib_Bindings.h"
#include "RasterLib_Blend.h"
#include "RasterLib_LowLevel.h"
#include "RasterLib_Transforms.h"

namespace vl {

namespace {
namespace resamplers {

constexpr long double kPi = std::numbers::pi_v<long double>;

// Calls EMMS when the transfer ends, exceptions included.
struct EmmsOnExit {
  ~EmmsOnExit() { EMMS(); }
};

int32_t Width(const TRect& r) { return r.Right - r.Left; }
int32_t Height(const TRect& r) { return r.Bottom - r.Top; }

// Averages each channel on its own over Dlx by Dly pixels. OffSrc is the step between rows in
// bytes, hence the byte pointer. Neither count may be zero, because their product is a divisor.
TColor32 BlockAveragePas(uint32_t Dlx, uint32_t Dly, const TColor32* RowSrc, uint32_t OffSrc) {
  uint32_t a = 0, r = 0, g = 0, b = 0;
  const auto* row = reinterpret_cast<const uint8_t*>(RowSrc);
  for (uint32_t y = 0; y < Dly; ++y, row += OffSrc) {
    const auto* pixel = reinterpret_cast<const TColor32*>(row);
    for (uint32_t x = 0; x < Dlx; ++x) {
      a += pixel[x] >> 24;
      r += (pixel[x] >> 16) & 0xFF;
      g += (pixel[x] >> 8) & 0xFF;
      b += pixel[x] & 0xFF;
    }
  }
  // The division is done once, as a 24-bit fraction. For a 2 by 2 block d is 0x400000, and a
  // channel sum of 400 gives 400 * 0x400000 >> 24 = 100. A sum is at most 255 times the pixel
  // count, so the product stays below 2^32.
  const uint32_t d = 0x1000000u / (Dlx * Dly);
  return (((a * d) >> 24) << 24) | (((r * d) >> 24) << 16) | (((g * d) >> 24) << 8) | ((b * d) >> 24);
}

// Blends two pixels of the upper row, two of the lower row, and then both results. It reads C11[1]
// and C21[1], so the pixel to the right must exist. A full weight of 256 is cut to 255.
TColor32 InterpolatorPas(uint32_t WX_256, uint32_t WY_256, const TColor32* C11, const TColor32* C21) {
  const uint32_t wx = std::min(WX_256, 255u), wy = std::min(WY_256, 255u);
  return CombineReg(CombineReg(C11[0], C11[1], wx), CombineReg(C21[0], C21[1], wx), wy);
}

// The index ties a function pointer variable to its implementations: 0 for BlockAverage, 1 for
// Interpolator. RebindAll comes last, when the variables and their candidates are both known to
// the registry.
bool Bind() {
  TFunctionRegistry& registry = NewRegistry(u"RasterLib_Resamplers bindings");
  registry.RegisterBinding(0, &BlockAverage);
  registry.RegisterBinding(1, &Interpolator);
  registry.Add(0, &BlockAveragePas);
  registry.Add(1, &InterpolatorPas);
  registry.RebindAll();
  return true;
}

// Adds one prototype of each class. TKernelResampler can be built before the kernels are
// registered because its constructor creates its own TBoxKernel, and TAlbrechtKernel can read its
// coefficients this early because that table is constexpr.
bool RegisterClasses() {
  RegisterResampler(std::make_unique<TNearestResampler>());
  RegisterResampler(std::make_unique<TLinearResampler>());
  RegisterResampler(std::make_unique<TDraftResampler>());
  RegisterResampler(std::make_unique<TKernelResampler>());
  RegisterKernel(std::make_unique<TBoxKernel>());
  RegisterKernel(std::make_unique<TLinearKernel>());
  RegisterKernel(std::make_unique<TCosineKernel>());
  RegisterKernel(std::make_unique<TSplineKernel>());
  RegisterKernel(std::make_unique<TCubicKernel>());
  RegisterKernel(std::make_unique<TMitchellKernel>());
  RegisterKernel(std::make_unique<TAlbrechtKernel>());
  RegisterKernel(std::make_unique<TLanczosKernel>());
  RegisterKernel(std::make_unique<TGaussianKernel>());
  RegisterKernel(std::make_unique<TBlackmanKernel>());
  RegisterKernel(std::make_unique<THannKernel>());
  RegisterKernel(std::make_unique<THammingKernel>());
  RegisterKernel(std::make_unique<TSinshKernel>());
  RegisterKernel(std::make_unique<THermiteKernel>());
  return true;
}

// Writes one colour into the destination pixel by the draw mode.
struct TPixelWriter {
  TDrawMode Mode;
  TBlendMemEx Blend;
  TColor32 MasterAlpha;
  TColor32 OuterColor;
  // A reference, not a copy: the callback has to outlive the writer, which the functions below
  // ensure by building the writer as a local.
  const TPixelCombineEvent& Callback;

  void operator()(TColor32 c, TColor32& d) const {
    switch (Mode) {
      case TDrawMode::dmOpaque: d = c; break;
      case TDrawMode::dmBlend: Blend(c, d, MasterAlpha); break;
      case TDrawMode::dmTransparent:
        // The comparison covers all 32 bits, alpha included, and sees the filtered colour. A mix
        // of the outer colour and a neighbour therefore differs from it and is written.
        if (c != OuterColor) d = c;
        break;
      case TDrawMode::dmCustom: Callback(c, d, MasterAlpha); break;
    }
  }
};

// The mode should have been through EffectiveMode, since the writer calls the callback of dmCustom
// without testing it.
TPixelWriter WriterFor(TCustomBitmap32& Src, TDrawMode mode, const TPixelCombineEvent& callback) {
  return {mode, BlendMemExOf(Src.GetCombineMode()), Src.GetMasterAlpha(), Src.GetOuterColor(), callback};
}

// A custom mode with no callback falls back to a plain copy. TRasterizer::SetCombineInfo falls
// back to blending instead.
TDrawMode EffectiveMode(TDrawMode mode, const TPixelCombineEvent& callback) {
  return mode == TDrawMode::dmCustom && !callback ? TDrawMode::dmOpaque : mode;
}

void CheckBitmaps(const TCustomBitmap32* Dst, const TCustomBitmap32* Src) {
  if (!Dst) throw EBitmapException(u"Destination bitmap is nil");
  if (!Src) throw EBitmapException(u"Source bitmap is nil");
}

// Writes a row of gathered source pixels by the draw mode (all but the opaque one).
void WriteRow(const TColor32* row, PColor32 dst, int32_t count, TCustomBitmap32& Src, TDrawMode mode,
              const TPixelCombineEvent& callback) {
  switch (mode) {
    case TDrawMode::dmBlend:
      // A master alpha of 255 leaves the source alpha as it is, so the blend that takes no extra
      // alpha will do.
      if (Src.GetMasterAlpha() < 255)
        BlendLineExOf(Src.GetCombineMode())(row, dst, count, Src.GetMasterAlpha());
      else
        BlendLineOf(Src.GetCombineMode())(row, dst, count);
      break;
    case TDrawMode::dmTransparent:
      for (int32_t i = 0; i < count; ++i)
        if (row[i] != Src.GetOuterColor()) dst[i] = row[i];
      break;
    case TDrawMode::dmCustom:
      for (int32_t i = 0; i < count; ++i) callback(row[i], dst[i], Src.GetMasterAlpha());
      break;
    // memmove copes with rows that overlap, as they can when source and destination are the same
    // bitmap. The count is in pixels of four bytes.
    case TDrawMode::dmOpaque: std::memmove(dst, row, static_cast<size_t>(count) * 4); break;
  }
}

// Bilinear taps of one axis: one per clipped destination pixel, the weight that of the first pixel.
std::vector<TPointRec> LinearTaps(int32_t srcLo, int32_t srcHi, int32_t dstLo, int32_t dstHi, int32_t clipLo,
                                  int32_t clipHi, int32_t srcSize) {
  // Source pixels per destination pixel, so above 1 when shrinking. BuildMappingTable uses the
  // reciprocal under the same name. The destination range must not be empty.
  const float scale = static_cast<float>(srcHi - srcLo) / static_cast<float>(dstHi - dstLo);
  std::vector<TPointRec> taps(static_cast<size_t>(std::max(clipHi - clipLo, 0)));
  for (size_t i = 0; i < taps.size(); ++i) {
    // Maps pixel centre to pixel centre. Stretching 2 pixels to 4 gives a scale of 0.5 and
    // positions -0.25, 0.25, 0.75 and 1.25; after clamping, the second has Pos 0 and weight 192,
    // the third Pos 0 and weight 64.
    float x = static_cast<float>((srcLo - 0.5L) + (static_cast<long double>(i) + clipLo - dstLo + 0.5L) * scale);
    // srcSize is the size of the bitmap, not of the source range, so next to an inner edge of the
    // range the pixel before srcLo can take part.
    x = std::clamp(x, 0.0f, static_cast<float>(srcSize - 1));
    const int32_t pos = FloorInt(x);
    taps[i] = {pos, 256 - RoundInt((static_cast<long double>(x) - pos) * 256)};
  }
  // Interpolator reads Pos and Pos + 1. Taps that start on the last source pixel therefore step
  // back by one with weight 0, which still yields that pixel but reads nothing past it. The source
  // range needs at least two pixels, or Pos would drop below srcLo. Positions rise with i, so the
  // loop can stop at the first tap that does not match.
  for (size_t i = taps.size(); i-- > 0;) {
    if (taps[i].Pos + 1 != srcHi) break;
    taps[i] = {taps[i].Pos - 1, 0};
  }
  return taps;
}

// The weight of each tap, from the kernel, and the sum brought to 256.
void AddTaps(TCluster& cluster, float centre, long double scale, long double width, const TCustomKernel& kernel,
             int32_t srcLo, int32_t srcHi) {
  const bool minify = scale < 1;
  // When shrinking, the kernel is stretched over more source pixels: a width of 1 at a scale of
  // 0.25 reaches 4 pixels to each side.
  const long double reach = minify ? width / scale : width;
  const int32_t first = FloorInt(centre - reach), last = CeilInt(centre + reach);
  int32_t sum = 0;
  for (int32_t j = first; j <= last; ++j) {
    const long double offset = static_cast<long double>(centre) - j;
    // A stretched kernel covers 1 / scale times as many taps, so each weight is multiplied by
    // scale to keep the sum near 256. The peak of a triangle at scale 0.5 becomes 128.
    const int32_t weight = minify ? RoundInt(kernel.Filter(static_cast<float>(offset * scale)) * 256 * scale)
                                  : RoundInt(kernel.Filter(static_cast<float>(offset)) * 256);
    if (weight == 0) continue;
    // Taps beyond the source range are moved onto its edge pixel, which may then appear several
    // times in a cluster.
    cluster.push_back({std::clamp(j, srcLo, srcHi - 1), weight});
    sum += weight;
  }
  // With strong shrinking the weights can all round to zero: at a scale of 1/600 a peak of 1 gives
  // 256 / 600, about 0.43. The pixel below the centre then takes the full weight. When enlarging,
  // the cluster stays empty and adds nothing to the sums.
  if (cluster.empty()) {
    if (minify) cluster.push_back({FloorInt(centre), 256});
    return;
  }
  // The middle tap absorbs the rounding error, so the weights add up to exactly 256 and an area of
  // one colour keeps that colour. A sum of 255 raises this tap by 1.
  cluster[(cluster.size() - 1) / 2].Weight -= sum - 256;
}

// 16.16 channel sum to a byte: clamped with the range check, else its bits 16-23.
inline uint32_t PackChannel(int32_t sum, bool useRange) {
  if (useRange) {
    // Two passes with weights that sum to 256 scale a channel by 65536, so 0xFF0000 stands for 255
    // and larger sums are clamped. Without the range check a negative sum would wrap to a high
    // byte.
    if (sum >= 0xFF0001) return 255;
    if (sum < 0) return 0;
  }
  return (static_cast<uint32_t>(sum) >> 16) & 0xFF;
}

}  // namespace resamplers
}  // namespace

// Both pointers start from constants, so they are callable even before Bind has run.
TBlockAverageProc BlockAverage = resamplers::BlockAveragePas;
TInterpolatorProc Interpolator = resamplers::InterpolatorPas;
// The value goes unread; the variable exists so that its initialiser runs Bind at start-up.
static const bool kResamplersBound = resamplers::Bind();

// A static inside the function is built on first use, so the list is ready whenever a registration
// during static initialisation reaches it.
TClassList<TCustomResampler>& ResamplerList() {
  static TClassList<TCustomResampler> list;
  return list;
}

TClassList<TCustomKernel>& KernelList() {
  static TClassList<TCustomKernel> list;
  return list;
}

// Ownership of the prototype passes to the list.
void RegisterResampler(std::unique_ptr<TCustomResampler> Prototype) { ResamplerList().Add(std::move(Prototype)); }
void RegisterKernel(std::unique_ptr<TCustomKernel> Prototype) { KernelList().Add(std::move(Prototype)); }

static const bool kResamplerClassesRegistered = resamplers::RegisterClasses();

// Transfers

void BlendBlock(TCustomBitmap32& Dst, const TRect& DstRect, TCustomBitmap32& Src, int32_t SrcX, int32_t SrcY,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  // Source and destination bounds are not checked here, nor is a missing callback: callers clip
  // both rectangles and settle the mode beforehand. An empty or inverted rectangle draws nothing.
  const int32_t w = resamplers::Width(DstRect), h = resamplers::Height(DstRect);
  if (h <= 0 || w <= 0) return;
  for (int32_t y = 0; y < h; ++y)
    resamplers::WriteRow(Src.GetPixelPtr(SrcX, SrcY + y), Dst.GetPixelPtr(DstRect.Left, DstRect.Top + y), w, Src,
                         CombineOp, CombineCallBack);
}

void BlockTransfer(TCustomBitmap32* Dst, int32_t DstX, int32_t DstY, TRect DstClip, TCustomBitmap32* Src,
                   TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  resamplers::CheckBitmaps(Dst, Src);
  if (Dst->Empty() || Src->Empty() || (CombineOp == TDrawMode::dmBlend && Src->GetMasterAlpha() == 0)) return;
  CombineOp = resamplers::EffectiveMode(CombineOp, CombineCallBack);
  // The original corner is kept because clipping to the source bitmap may move SrcRect, while the
  // offset between the bitmaps must stay the same.
  const int32_t srcX = SrcRect.Left, srcY = SrcRect.Top;
  IntersectRect(DstClip, DstClip, Dst->BoundsRect());
  IntersectRect(SrcRect, SrcRect, Src->BoundsRect());
  // Clipping happens in destination coordinates and the result is shifted back. A source of 0 to
  // 10 drawn at -3 becomes -3 to 7, is clipped to 0 to 7, and returns as source columns 3 to 10.
  OffsetRect(SrcRect, DstX - srcX, DstY - srcY);
  IntersectRect(SrcRect, DstClip, SrcRect);
  if (IsRectEmpty(SrcRect)) return;
  DstClip = SrcRect;
  OffsetRect(SrcRect, srcX - DstX, srcY - DstY);
  // In measuring mode no pixel is written, but the clipped area is still reported below.
  if (!Dst->GetMeasuringMode()) {
    resamplers::EmmsOnExit emms;
    BlendBlock(*Dst, DstClip, *Src, SrcRect.Left, SrcRect.Top, CombineOp, CombineCallBack);
  }
  Dst->Changed(DstClip, AREAINFO_RECT);
}

void StretchTransfer(TCustomBitmap32* Dst, TRect DstRect, TRect DstClip, TCustomBitmap32* Src, TRect SrcRect,
                     TCustomResampler* Resampler, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  resamplers::CheckBitmaps(Dst, Src);
  // A source rectangle that sticks out of the bitmap is cut, and the destination shrinks in
  // proportion. The scales are taken before cutting: source -10 to 90 onto 0 to 200 has a scale of
  // 2, so the destination starts at 20 and the source at 0.
  if (SrcRect.Left < 0 || SrcRect.Top < 0 || SrcRect.Right > Src->GetWidth() || SrcRect.Bottom > Src->GetHeight()) {
    const float xScale = static_cast<float>(resamplers::Width(DstRect)) / static_cast<float>(resamplers::Width(SrcRect));
    const float yScale = static_cast<float>(resamplers::Height(DstRect)) / static_cast<float>(resamplers::Height(SrcRect));
    if (SrcRect.Left < 0) {
      DstRect.Left += CeilInt(-static_cast<long double>(SrcRect.Left) * xScale);
      SrcRect.Left = 0;
    }
    if (SrcRect.Top < 0) {
      DstRect.Top += CeilInt(-static_cast<long double>(SrcRect.Top) * yScale);
      SrcRect.Top = 0;
    }
    if (SrcRect.Right > Src->GetWidth()) {
      DstRect.Right -= FloorInt(static_cast<long double>(SrcRect.Right - Src->GetWidth()) * xScale);
      SrcRect.Right = Src->GetWidth();
    }
    if (SrcRect.Bottom > Src->GetHeight()) {
      DstRect.Bottom -= FloorInt(static_cast<long double>(SrcRect.Bottom - Src->GetHeight()) * yScale);
      SrcRect.Bottom = Src->GetHeight();
    }
  }
  // Tested after the cut, because a source rectangle lying wholly outside the bitmap has nothing
  // left by then.
  if (Src->Empty() || Dst->Empty() || (CombineOp == TDrawMode::dmBlend && Src->GetMasterAlpha() == 0) ||
      IsRectEmpty(SrcRect))
    return;
  // Measuring reports the whole target rectangle, before the clip is applied.
  if (Dst->GetMeasuringMode()) {
    Dst->Changed(DstRect, AREAINFO_RECT);
    return;
  }
  IntersectRect(DstClip, DstClip, Dst->BoundsRect());
  IntersectRect(DstClip, DstClip, DstRect);
  if (IsRectEmpty(DstClip)) return;
  CombineOp = resamplers::EffectiveMode(CombineOp, CombineCallBack);
  {
    resamplers::EmmsOnExit emms;
    // Equal sizes need no filter. The source start follows the clip: with DstRect.Left at 10 and
    // DstClip.Left at 15, copying begins 5 columns into SrcRect.
    if (resamplers::Width(SrcRect) == resamplers::Width(DstRect) &&
        resamplers::Height(SrcRect) == resamplers::Height(DstRect)) {
      BlendBlock(*Dst, DstClip, *Src, SrcRect.Left + DstClip.Left - DstRect.Left,
                 SrcRect.Top + DstClip.Top - DstRect.Top, CombineOp, CombineCallBack);
    } else if (Resampler) {
      // With differing sizes and no resampler nothing is drawn, though the change is reported all
      // the same.
      Resampler->Resample(*Dst, DstRect, DstClip, *Src, SrcRect, CombineOp, CombineCallBack);
    }
  }
  Dst->Changed(DstRect, AREAINFO_RECT);
}

void StretchNearest(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                    TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  IntersectRect(DstClip, DstClip, Dst.BoundsRect());
  IntersectRect(DstClip, DstClip, DstRect);
  if (IsRectEmpty(DstClip)) return;
  // The clip is checked first, so a bad source rectangle throws only if there is something to
  // draw.
  if (SrcRect.Left < 0 || SrcRect.Top < 0 || SrcRect.Right > Src.GetWidth() || SrcRect.Bottom > Src.GetHeight())
    throw Exception(u"Invalid SrcRect");
  CombineOp = resamplers::EffectiveMode(CombineOp, CombineCallBack);
  const int32_t dstW = resamplers::Width(DstRect), dstH = resamplers::Height(DstRect);
  if (resamplers::Width(SrcRect) == dstW && resamplers::Height(SrcRect) == dstH) {
    BlendBlock(Dst, DstClip, Src, SrcRect.Left + DstClip.Left - DstRect.Left, SrcRect.Top + DstClip.Top - DstRect.Top,
               CombineOp, CombineCallBack);
    return;
  }
  const int32_t clipW = resamplers::Width(DstClip);
  // Source columns are worked out once and reused by each row. Stretching 3 columns to 6 gives 0,
  // 0, 1, 1, 2, 2; a target one pixel wide takes the middle source column, such as 2 of 0 to 5.
  std::vector<int32_t> columns(static_cast<size_t>(clipW));
  const float xScale = static_cast<float>(resamplers::Width(SrcRect)) / static_cast<float>(dstW);
  for (int32_t i = 0; i < clipW; ++i)
    columns[static_cast<size_t>(i)] =
        dstW < 2 ? (SrcRect.Left + SrcRect.Right - 1) / 2
                 : TruncInt(static_cast<long double>(i + DstClip.Left - DstRect.Left) * xScale + SrcRect.Left);
  const float yScale = dstH <= 1 ? 0.0f : static_cast<float>(resamplers::Height(SrcRect)) / static_cast<float>(dstH);
  std::vector<TColor32> buffer(static_cast<size_t>(clipW));
  // No valid source row is -1, so the first pass through the loop fills the buffer and cannot copy
  // from the row above.
  int32_t previous = -1;
  for (int32_t y = DstClip.Top; y < DstClip.Bottom; ++y) {
    // Blending may leave the MMX state active, which must be cleared before the floating-point
    // arithmetic of the next row.
    if (CombineOp != TDrawMode::dmOpaque) EMMS();
    const int32_t srcY = dstH < 2 ? (SrcRect.Top + SrcRect.Bottom - 1) / 2
                                  : TruncInt(static_cast<long double>(y - DstRect.Top) * yScale + SrcRect.Top);
    PColor32 dst = Dst.GetPixelPtr(DstClip.Left, y);
    if (srcY != previous) {
      const TColor32* row = Src.GetScanLine(srcY);
      for (int32_t i = 0; i < clipW; ++i) buffer[static_cast<size_t>(i)] = row[columns[static_cast<size_t>(i)]];
    }
    // When enlarging, neighbouring target rows often share a source row. In opaque mode the
    // finished row above is duplicated; in the other modes the result may depend on what the
    // target holds, so the buffered source row is written again.
    if (CombineOp == TDrawMode::dmOpaque && srcY == previous)
      std::memcpy(dst, Dst.GetPixelPtr(DstClip.Left, y - 1), static_cast<size_t>(clipW) * 4);
    else
      resamplers::WriteRow(buffer.data(), dst, clipW, Src, CombineOp, CombineCallBack);
    previous = srcY;
  }
}

void StretchHorzStretchVertLinear(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src,
                                  TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  // Taps for both axes are prepared up front, leaving the inner loop with one interpolation and
  // one write per pixel. The clip must already lie inside the destination, and the source must be
  // at least 2 by 2, as LinearTaps requires.
  const auto columns = resamplers::LinearTaps(SrcRect.Left, SrcRect.Right, DstRect.Left, DstRect.Right, DstClip.Left,
                                              DstClip.Right, Src.GetWidth());
  const auto rows = resamplers::LinearTaps(SrcRect.Top, SrcRect.Bottom, DstRect.Top, DstRect.Bottom, DstClip.Top,
                                           DstClip.Bottom, Src.GetHeight());
  const resamplers::TPixelWriter write = resamplers::WriterFor(Src, resamplers::EffectiveMode(CombineOp, CombineCallBack),
                                                               CombineCallBack);
  for (size_t j = 0; j < rows.size(); ++j) {
    PColor32 dst = Dst.GetPixelPtr(DstClip.Left, DstClip.Top + static_cast<int32_t>(j));
    const TColor32* upper = Src.GetScanLine(rows[j].Pos);
    const TColor32* lower = Src.GetScanLine(std::min(rows[j].Pos + 1, Src.GetHeight() - 1));
    for (size_t i = 0; i < columns.size(); ++i) {
      const TPointRec& c = columns[i];
      const TColor32 colour = Interpolator(static_cast<uint32_t>(c.Weight), static_cast<uint32_t>(rows[j].Weight),
                                           upper + c.Pos, lower + c.Pos);
      write(colour, dst[i]);
    }
  }
}

// Builds one list of source positions and weights per clipped destination pixel. Resample uses it
// for columns and rows alike, and takes an empty table to mean that there is nothing to draw.
TMappingTable BuildMappingTable(int32_t DstLo, int32_t DstHi, int32_t ClipLo, int32_t ClipHi, int32_t SrcLo,
                                int32_t SrcHi, const TCustomKernel& Kernel) {
  const int32_t srcW = SrcHi - SrcLo, clipW = std::max(ClipHi - ClipLo, 0);
  if (srcW == 0) return {};
  // A single source pixel fills the whole range at full weight, with no call to the kernel.
  if (srcW == 1) return TMappingTable(static_cast<size_t>(clipW), TCluster{{SrcLo, 256}});
  TMappingTable result(static_cast<size_t>(clipW));
  if (result.empty()) return result;
  const float scale = static_cast<float>(DstHi - DstLo) / static_cast<float>(srcW);
  // A target range without extent would make 1 / scale a division by zero. The first entry takes
  // the middle source pixel and the others stay empty.
  if (scale == 0) {
    result[0] = {{(SrcLo + SrcHi) / 2, 256}};
    return result;
  }
  const long double width = Kernel.GetWidth();
  for (int32_t i = 0; i < clipW; ++i) {
    // Destination centres are carried over to source centres. Shrinking 4 pixels to 2 puts the
    // first centre at 0.5 * 2 - 0.5 = 0.5, halfway between source pixels 0 and 1.
    const float centre = static_cast<float>((static_cast<long double>(i) + ClipLo - DstLo + 0.5L) * (1.0L / scale) +
                                            (SrcLo - 0.5L));
    resamplers::AddTaps(result[static_cast<size_t>(i)], centre, scale, width, Kernel, SrcLo, SrcHi);
  }
  return result;
}

// Filters in two passes per destination row: a vertical one sums the needed source columns into
// buffer, and a horizontal one combines those sums into pixels. The clip must lie inside the
// destination. Channels are weighted independently of alpha, unlike in
// TKernelResampler::GetSampleFloat, which premultiplies.
void Resample(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
              const TCustomKernel& Kernel, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  resamplers::EmmsOnExit emms;
  const TMappingTable mapX = BuildMappingTable(DstRect.Left, DstRect.Right, DstClip.Left, DstClip.Right, SrcRect.Left,
                                               SrcRect.Right, Kernel);
  const TMappingTable mapY = BuildMappingTable(DstRect.Top, DstRect.Bottom, DstClip.Top, DstClip.Bottom, SrcRect.Top,
                                               SrcRect.Bottom, Kernel);
  const resamplers::TPixelWriter write = resamplers::WriterFor(Src, resamplers::EffectiveMode(CombineOp, CombineCallBack),
                                                               CombineCallBack);
  const bool writeRows = static_cast<bool>(Dst.GetOnWriteDstRow());
  if ((CombineOp == TDrawMode::dmBlend && Src.GetMasterAlpha() == 0) || mapX.empty() || mapY.empty()) return;
  const bool useRange = Kernel.RangeCheck();
  // Finds the range of source columns that the horizontal taps touch, so the vertical pass skips
  // the rest and the buffer is no wider than needed. If lo is still above hi, all clusters are
  // empty.
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (const TCluster& cluster : mapX)
    for (const TPointRec& tap : cluster) lo = std::min(lo, tap.Pos), hi = std::max(hi, tap.Pos);
  if (lo > hi) return;
  std::vector<TBufferEntry> buffer(static_cast<size_t>(hi - lo + 1));
  const TKVOnGetSrcPixelEvent& getSrcPixel = Src.GetOnGetSrcPixel();
  for (int32_t y = DstClip.Top; y < DstClip.Bottom; ++y) {
    const TCluster& vertical = mapY[static_cast<size_t>(y - DstClip.Top)];
    for (int32_t x = lo; x <= hi; ++x) {
      TBufferEntry sums;
      for (const TPointRec& tap : vertical) {
        uint32_t sample = 0;
        if (getSrcPixel) {
          // A callback that returns false ends the whole operation; rows already written stay as
          // they are.
          if (!getSrcPixel(x, tap.Pos, sample)) return;
        } else {
          sample = Src.GetPixel(x, tap.Pos);
        }
        // Nothing is shifted down between the passes. A constant channel of 200 gives 200 * 256 =
        // 51200 here and 13107200 after the horizontal pass, whose bits 16 to 23 are 200 again.
        sums.A += static_cast<int32_t>(sample >> 24) * tap.Weight;
        sums.R += static_cast<int32_t>((sample >> 16) & 0xFF) * tap.Weight;
        sums.G += static_cast<int32_t>((sample >> 8) & 0xFF) * tap.Weight;
        sums.B += static_cast<int32_t>(sample & 0xFF) * tap.Weight;
      }
      buffer[static_cast<size_t>(x - lo)] = sums;
    }
    // A row supplied by the callback is indexed by the absolute x, just like a scan line.
    PColor32Array row = Dst.GetOnReadDstRow() ? Dst.GetOnReadDstRow()(y) : Dst.GetScanLine(y);
    for (int32_t i = DstClip.Left; i < DstClip.Right; ++i) {
      TBufferEntry sums;
      for (const TPointRec& tap : mapX[static_cast<size_t>(i - DstClip.Left)]) {
        const TBufferEntry& e = buffer[static_cast<size_t>(tap.Pos - lo)];
        sums.A += e.A * tap.Weight;
        sums.R += e.R * tap.Weight;
        sums.G += e.G * tap.Weight;
        sums.B += e.B * tap.Weight;
      }
      const TColor32 colour = (resamplers::PackChannel(sums.A, useRange) << 24) |
                              (resamplers::PackChannel(sums.R, useRange) << 16) |
                              (resamplers::PackChannel(sums.G, useRange) << 8) | resamplers::PackChannel(sums.B, useRange);
      write(colour, row[i]);
    }
    if (writeRows) Dst.GetOnWriteDstRow()(y, row);
  }
}

void DraftResample(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                   const TCustomKernel& Kernel, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  const int32_t srcW = resamplers::Width(SrcRect), srcH = resamplers::Height(SrcRect);
  const int32_t dstW = resamplers::Width(DstRect), dstH = resamplers::Height(DstRect);
  // Averaging blocks works only when neither axis grows. Otherwise bilinear stretching takes over,
  // or the kernel when the source is a single pixel wide or high, since bilinear taps need two.
  if (srcW < dstW || srcH < dstH) {
    if (srcW < 2 || srcH < 2)
      Resample(Dst, DstRect, DstClip, Src, SrcRect, Kernel, CombineOp, CombineCallBack);
    else
      StretchHorzStretchVertLinear(Dst, DstRect, DstClip, Src, SrcRect, CombineOp, CombineCallBack);
    return;
  }
  resamplers::EmmsOnExit emms;
  const float xScale = static_cast<float>(srcW) / static_cast<float>(dstW);
  const float yScale = static_cast<float>(srcH) / static_cast<float>(dstH);
  const int32_t fx = TruncInt(static_cast<long double>(xScale) * 65536), fy = TruncInt(static_cast<long double>(yScale) * 65536);
  const int32_t startX = SrcRect.Left + TruncInt(static_cast<long double>(DstClip.Left - DstRect.Left) * xScale);
  const int32_t startY = SrcRect.Top + TruncInt(static_cast<long double>(DstClip.Top - DstRect.Top) * yScale);
  // Block k (from 1) ends at (k * step) >> 16, the first one at the truncated scale.
  const auto blockEnd = [](int32_t k, int32_t step) { return static_cast<int32_t>((int64_t{k} * step) >> 16); };
  const resamplers::TPixelWriter write = resamplers::WriterFor(Src, resamplers::EffectiveMode(CombineOp, CombineCallBack),
                                                               CombineCallBack);
  const uint32_t stride = static_cast<uint32_t>(Src.GetWidth()) * 4;
  int32_t top = startY;
  for (int32_t j = 1; j <= resamplers::Height(DstClip); ++j) {
    // Block sizes vary so that they follow the scale on average: at 2.5 the ends are 2, 5, 7 and
    // 10, giving sizes 2, 3, 2 and 3.
    const int32_t rows = std::max(j == 1 ? TruncInt(yScale) : blockEnd(j, fy) - blockEnd(j - 1, fy), 1);
    // The last block is cut at the edge of the source rectangle. If nothing is left, the pixel is
    // skipped, which also keeps BlockAverage from dividing by zero.
    const int32_t usedRows = std::min(rows, SrcRect.Bottom - top);
    PColor32 dst = Dst.GetPixelPtr(DstClip.Left, DstClip.Top + j - 1);
    int32_t left = startX;
    for (int32_t i = 1; i <= resamplers::Width(DstClip); ++i) {
      const int32_t columns = std::max(i == 1 ? TruncInt(xScale) : blockEnd(i, fx) - blockEnd(i - 1, fx), 1);
      const int32_t usedColumns = std::min(columns, SrcRect.Right - left);
      if (usedColumns > 0 && usedRows > 0)
        write(BlockAverage(static_cast<uint32_t>(usedColumns), static_cast<uint32_t>(usedRows), Src.GetPixelPtr(left, top),
                           stride),
              dst[i - 1]);
      left += columns;
    }
    top += rows;
  }
}

// Kernels

float TBoxKernel::Filter(float Value) const { return Value >= -0.5f && Value <= 0.5f ? 1.0f : 0.0f; }

float TLinearKernel::Filter(float Value) const {
  return Value >= -1.0f && Value < 1.0f ? static_cast<float>(1.0L - std::fabs(static_cast<long double>(Value))) : 0.0f;
}

float TCosineKernel::Filter(float Value) const {
  // Written as a negated test so that NaN yields 0 as well.
  if (!(std::fabs(Value) < 1)) return 0;
  return static_cast<float>((std::cos(resamplers::kPi * Value) + 1) * 0.5L);
}

// Both pieces give 1/6 at distance 1, so the curve is continuous. On a pixel centre the weights
// are 1/6, 2/3 and 1/6: they sum to 1, but the image is softened even without scaling.
float TSplineKernel::Filter(float Value) const {
  const long double t = std::fabs(static_cast<long double>(Value));
  if (t < 1) return static_cast<float>(t * (t * t * 0.5L) - t * t + 2.0L / 3);
  if (t < 2) return static_cast<float>((2 - t) * (2 - t) * (2 - t) / 6);
  return 0;
}

// The value is 8/9 at 0 and 1/18 at 1, where the pieces meet, so three taps on a pixel centre sum
// to 1. Between 1 and 2 the curve dips below zero, about -0.035 at 1.5, so results can overshoot.
float TMitchellKernel::Filter(float Value) const {
  const long double t = std::fabs(static_cast<long double>(Value)), t2 = t * t, t3 = t2 * t;
  if (t < 1) return static_cast<float>((21 * t3 - 36 * t2 + 16) / 18);
  if (t < 2) return static_cast<float>((-7 * t3 + 36 * t2 - 60 * t + 32) / 18);
  return 0;
}

// Whatever the coefficient, the value is 1 at 0 and 0 at 1 and 2, so pixels are reproduced exactly
// at their centres. The coefficient shapes the curve in between: at 1.5 the value is a / 8.
float TCubicKernel::Filter(float Value) const {
  const long double t = std::fabs(static_cast<long double>(Value)), t2 = t * t, t3 = t2 * t, a = FCoeff;
  if (t < 1) return static_cast<float>(t3 * (a + 2) - t2 * (a + 3) + 1);
  if (t < 2) return static_cast<float>((t3 - 5 * t2 + 8 * t - 4) * a);
  return 0;
}

// A target of another class is left untouched. Going through the setter means that Changed is
// called on the target if the value differs.
void TCubicKernel::AssignTo(TCustomKernel& Dst) const {
  if (auto* cubic = dynamic_cast<TCubicKernel*>(&Dst)) cubic->SetCoeff(FCoeff);
}

void TCubicKernel::SetCoeff(float Value) {
  if (FCoeff == Value) return;
  FCoeff = Value;
  Changed();
}

// Evaluates one of four cubic pieces, chosen by the unit interval z that holds Value, with t as
// the position inside it. With bias and tension 0, tb and tc are 0.5, and Value -0.5 gives z = -1,
// t = 0.5 and a result of 0.5625.
float THermiteKernel::Filter(float Value) const {
  const long double t0 = (1 - static_cast<long double>(FTension)) * 0.5L;
  const float tb = static_cast<float>((1 + static_cast<long double>(FBias)) * t0);
  const float tc = static_cast<float>((1 - static_cast<long double>(FBias)) * t0);
  // The sign of Value is kept, because a bias other than zero makes tb and tc differ and the curve
  // lopsided.
  const int32_t z = FloorInt(Value);
  const float t = static_cast<float>(std::fabs(static_cast<long double>(z) - Value));
  const float t2 = t * t, t3 = t2 * t;
  const float m1 = static_cast<float>(static_cast<long double>(t3) - 2.0L * t2 + t);
  const float m2 = t3 - t2;
  const float h = static_cast<float>(-2.0L * t3 + 3.0L * t2);
  const long double tbc = static_cast<long double>(tb) - tc;
  switch (z) {
    case -2: return m2 * tc;
    case -1: return static_cast<float>(static_cast<long double>(m1) * tc + h + tbc * m2);
    case 0: return static_cast<float>(tbc * m1 + (1.0L - h) - static_cast<long double>(m2) * tb);
    case 1: return -m1 * tb;
    default: return 0;
  }
}

void THermiteKernel::AssignTo(TCustomKernel& Dst) const {
  if (auto* hermite = dynamic_cast<THermiteKernel*>(&Dst)) {
    hermite->SetBias(FBias);
    hermite->SetTension(FTension);
  }
}

void THermiteKernel::SetBias(float Value) {
  if (FBias == Value) return;
  FBias = Value;
  Changed();
}

void THermiteKernel::SetTension(float Value) {
  if (FTension == Value) return;
  FTension = Value;
  Changed();
}

float TSinshKernel::Filter(float Value) const {
  // The formula would be 0 / 0 here; its limit is 1.
  if (Value == 0) return 1;
  const long double x = Value, c = FCoeff;
  return static_cast<float>(std::sin(resamplers::kPi * x) * c / std::sinh(resamplers::kPi * c * x));
}

void TSinshKernel::AssignTo(TCustomKernel& Dst) const {
  if (auto* sinsh = dynamic_cast<TSinshKernel*>(&Dst)) {
    sinsh->SetWidth(FWidth);
    sinsh->SetCoeff(FCoeff);
  }
}

void TSinshKernel::SetWidth(float Value) {
  // The limit of 16 matches the 33 weights per axis, 2 * 16 + 1, that
  // TKernelResampler::GetSampleFloat has room for. The negated test turns NaN into 16 too.
  if (!(Value <= 16)) Value = 16;
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TSinshKernel::SetCoeff(float Value) {
  // Zero is ignored, as Filter would then divide 0 by sinh(0).
  if (FCoeff == Value || Value == 0) return;
  FCoeff = Value;
  Changed();
}

// Multiplies a sinc by the Window of the derived class. Window receives a distance from 0 up to,
// but not including, FWidth, so derived classes need not handle signs or the cut-off.
float TWindowedSincKernel::Filter(float Value) const {
  const float t = std::fabs(Value);
  if (t >= FWidth) return 0;
  // The sinc tends to 1 at zero, which leaves just the window and avoids dividing by zero.
  if (t == 0) return Window(0);
  const float pit = static_cast<float>(resamplers::kPi * t);
  return static_cast<float>(Window(t) * (std::sin(static_cast<long double>(pit)) / pit));
}

void TWindowedSincKernel::AssignTo(TCustomKernel& Dst) const {
  if (auto* sinc = dynamic_cast<TWindowedSincKernel*>(&Dst)) sinc->SetWidth(FWidth);
}

void TWindowedSincKernel::SetWidth(float Value) {
  if (!(Value <= 16)) Value = 16;
  if (FWidth == Value) return;
  FWidth = Value;
  // The windows scale by this reciprocal, so it must change together with FWidth and before
  // Changed is called.
  FWidthReciprocal = 1.0f / Value;
  Changed();
}

// The window is itself a sinc, stretched so that its first zero falls on FWidth.
float TLanczosKernel::Window(float Value) const {
  const float u = Value * FWidthReciprocal;
  if (u == 0) return 1;
  const long double piu = resamplers::kPi * u;
  return static_cast<float>(std::sin(piu) / piu);
}

float TBlackmanKernel::Window(float Value) const {
  const float c = static_cast<float>(std::cos(resamplers::kPi * Value * FWidthReciprocal));
  return static_cast<float>(0.34L + 0.5L * c + 0.16L * c * c);
}

float THannKernel::Window(float Value) const {
  return static_cast<float>(0.5L + 0.5L * std::cos(resamplers::kPi * Value * FWidthReciprocal));
}

// Ends at 0.08 instead of 0 at FWidth. For a whole-number width the sinc factor vanishes there
// anyway.
float THammingKernel::Window(float Value) const {
  return static_cast<float>(0.54L + 0.46L * std::cos(resamplers::kPi * Value * FWidthReciprocal));
}

// The initialiser reads FSigma, which must therefore be set before this field.
TGaussianKernel::TGaussianKernel() : FSigmaReciprocalLn2(static_cast<float>(-std::log(2.0L) / FSigma)) {}

// Equals 2 to the power of -Value² / FSigma: with FSigma 4 the window is one half at distance 2.
// FWidth plays no part here and merely cuts the curve off in Filter.
float TGaussianKernel::Window(float Value) const {
  return static_cast<float>(std::exp(static_cast<long double>(Value) * Value * FSigmaReciprocalLn2));
}

// The base copies the width to any windowed sinc kernel; sigma follows only if the target is a
// Gaussian one.
void TGaussianKernel::AssignTo(TCustomKernel& Dst) const {
  TWindowedSincKernel::AssignTo(Dst);
  if (auto* gaussian = dynamic_cast<TGaussianKernel*>(&Dst)) gaussian->SetSigma(FSigma);
}

void TGaussianKernel::SetSigma(float Value) {
  if (FSigma == Value || Value == 0) return;
  FSigma = Value;
  // The cached factor is renewed before Changed, so whoever reacts to the change finds it matching
  // FSigma.
  FSigmaReciprocalLn2 = static_cast<float>(-std::log(2.0L) / Value);
  Changed();
}

namespace {
namespace resamplers {

// Coefficients of the Albrecht window for 2 to 11 terms, the constant term first.
constexpr std::array<std::array<double, 11>, 10> kAlbrechtCoefficients{{
    {0.5383553946707251, 0.4616446053292749},
    {0.346100822018625, 0.497340635096738, 0.156558542884637},
    {0.226982412792069, 0.457254070828427, 0.273199027957384, 0.0425644884221201},
    {0.14894260601583, 0.386001173639176, 0.340977403214053, 0.1139879604246, 0.0100908567063414},
    {0.0971676200107429, 0.308845222524055, 0.362623371437917, 0.188953325525116, 0.0402095714148751,
     0.0022008890872942},
    {0.0639644241143904, 0.239938645993528, 0.350159563238205, 0.247741118970808, 0.085438256055858,
     0.0123202033692932, 0.000437788257917735},
    {0.0421072107042137, 0.182076226633776, 0.317713781059942, 0.284438001373442, 0.136762237777383,
     0.0334038053504025, 0.00341677216705768, 0.0000819649337831348},
    {0.0276143731612611, 0.135382228758844, 0.275287234472237, 0.298843335317801, 0.185319330279284,
     0.0648884482549063, 0.0117641910285655, 0.000885987580106899, 0.0000148711469943406},
    {0.0179908225352538, 0.098795958606521, 0.229883817001211, 0.294113019095183, 0.224338977814325,
     0.103248806248099, 0.0275674109448523, 0.00383958622947123, 0.000218971708430106, 0.00000262981665347889},
    {0.0118717127796602, 0.0719533651951142, 0.187887160922585, 0.275808174097291, 0.248904243244464,
     0.141729867200712, 0.0502002976228256, 0.0104589649084984, 0.0011361511274166, 0.0000496285981703436,
     0.00000043430326268572},
}};

}  // namespace resamplers
}  // namespace

// FTerms must not already be 7 at this point, or SetTerms would return before loading the
// coefficients.
TAlbrechtKernel::TAlbrechtKernel() { SetTerms(7); }

// Evaluates a polynomial in the cosine by Horner's rule, from the highest coefficient down. With 2
// terms it is 0.4616c + 0.5384, which is 1 at the centre and about 0.077 at FWidth.
float TAlbrechtKernel::Window(float Value) const {
  const double c = std::cos(std::numbers::pi * Value * FWidthReciprocal);
  float r = static_cast<float>(FCoefficients[static_cast<size_t>(FTerms - 1)]);
  for (int32_t k = FTerms - 2; k >= 0; --k) r = static_cast<float>(r * c + FCoefficients[static_cast<size_t>(k)]);
  return r;
}

void TAlbrechtKernel::AssignTo(TCustomKernel& Dst) const {
  TWindowedSincKernel::AssignTo(Dst);
  if (auto* albrecht = dynamic_cast<TAlbrechtKernel*>(&Dst)) albrecht->SetTerms(FTerms);
}

void TAlbrechtKernel::SetTerms(int32_t Value) {
  // The table has rows for 2 to 11 terms, so the clamp keeps the index Value - 2 in range. Seven
  // terms select row 5.
  Value = std::clamp(Value, 2, 11);
  if (FTerms == Value) return;
  FTerms = Value;
  FCoefficients = resamplers::kAlbrechtCoefficients[static_cast<size_t>(Value - 2)];
}

// Nearest

void TNearestResampler::PrepareSampling() {
  TCustomResampler::PrepareSampling();
  // The access mode is resolved to a member pointer once per run, sparing a switch per pixel.
  switch (FPixelAccessMode) {
    case TPixelAccessMode::pamUnsafe: FGetSampleInt = &TNearestResampler::ReadUnsafe; break;
    case TPixelAccessMode::pamSafe: FGetSampleInt = &TNearestResampler::ReadSafe; break;
    case TPixelAccessMode::pamWrap: FGetSampleInt = &TNearestResampler::ReadWrapped; break;
    case TPixelAccessMode::pamTransparentEdge: FGetSampleInt = &TNearestResampler::ReadTransparentEdge; break;
  }
}

TColor32 TNearestResampler::GetSampleFixed(TFixed X, TFixed Y) { return GetSampleInt(FixedRound(X), FixedRound(Y)); }

TColor32 TNearestResampler::GetSampleFloat(float X, float Y) { return GetSampleInt(RoundInt(X), RoundInt(Y)); }

// Outside the clip, the nearest edge pixel is returned with its alpha cleared. Keeping its colour
// lets a later blend fade out without drawing in a foreign colour. The clip must not be empty,
// because clamp needs its lower bound not to exceed the upper.
TColor32 TNearestResampler::ReadTransparentEdge(int32_t X, int32_t Y) {
  const int32_t x = std::clamp(X, FClipRect.Left, FClipRect.Right - 1);
  const int32_t y = std::clamp(Y, FClipRect.Top, FClipRect.Bottom - 1);
  const TColor32 c = FBitmap->GetPixel(x, y);
  return x != X || y != Y ? c & 0x00FFFFFFu : c;
}

void TNearestResampler::Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src,
                                 TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  StretchNearest(Dst, DstRect, DstClip, Src, SrcRect, CombineOp, CombineCallBack);
}

// Linear

TLinearResampler::TLinearResampler() : FLinearKernel(std::make_unique<TLinearKernel>()) {}
TLinearResampler::~TLinearResampler() = default;

// Converts to 16.16 fixed point, so 1.5 becomes 98304. Coordinates beyond about 32767 in size do
// not fit.
TColor32 TLinearResampler::GetSampleFloat(float X, float Y) {
  return GetSampleFixed(RoundInt(static_cast<long double>(X) * 65536), RoundInt(static_cast<long double>(Y) * 65536));
}

void TLinearResampler::PrepareSampling() {
  TCustomResampler::PrepareSampling();
  switch (FPixelAccessMode) {
    case TPixelAccessMode::pamUnsafe: FGetSampleFixed = &TLinearResampler::ReadUnsafe; break;
    case TPixelAccessMode::pamSafe: FGetSampleFixed = &TLinearResampler::ReadSafe; break;
    case TPixelAccessMode::pamWrap: FGetSampleFixed = &TLinearResampler::ReadWrapped; break;
    case TPixelAccessMode::pamTransparentEdge: FGetSampleFixed = &TLinearResampler::ReadTransparentEdge; break;
  }
}

// Interpolates bilinearly, fading to transparent over one pixel around the clip. In c11 to c22 the
// first digit is the column and the second the row, so c21 is to the right of c11.
TColor32 TLinearResampler::ReadTransparentEdge(TFixed X, TFixed Y) {
  const int32_t l = FClipRect.Left, t = FClipRect.Top, r = FClipRect.Right - 1, b = FClipRect.Bottom - 1;
  const int32_t xi = X >> 16, yi = Y >> 16;
  // The quick path needs the right and lower neighbours inside the clip too, hence the strict
  // comparison with the last column and row. Shifting by 8 turns 16.16 into the 24.8 format passed
  // on.
  if (xi >= l && xi < r && yi >= t && yi < b) {
    const TColor32 c = FBitmap->GET_T256(static_cast<int32_t>(static_cast<uint32_t>(X) >> 8),
                                         static_cast<int32_t>(static_cast<uint32_t>(Y) >> 8));
    EMMS();
    return c;
  }
  if (xi < l - 1 || yi < t - 1 || xi > r || yi > b) return 0;
  const auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
  // Beyond an edge both positions fall on the edge pixel. With a last column of 9, X = 9.25 gives
  // x1 = 9 and x2 = 9 after clamping; the second copy then loses its alpha below, so the edge
  // fades out by a quarter.
  const int32_t x1 = X < 0 ? 0 : xi, x2 = std::clamp(xi + sign(X), 0, r);
  const int32_t y1 = Y < 0 ? 0 : yi, y2 = std::clamp(yi + sign(Y), 0, b);
  TColor32 c11 = FBitmap->GetPixel(x1, y1), c21 = FBitmap->GetPixel(x2, y1);
  TColor32 c12 = FBitmap->GetPixel(x1, y2), c22 = FBitmap->GetPixel(x2, y2);
  if (Fixed(l) >= X) {
    c11 &= 0x00FFFFFFu;
    c12 &= 0x00FFFFFFu;
  } else if (xi == r) {
    c21 &= 0x00FFFFFFu;
    c22 &= 0x00FFFFFFu;
  }
  if (Fixed(t) >= Y) {
    c11 &= 0x00FFFFFFu;
    c21 &= 0x00FFFFFFu;
  } else if (yi == b) {
    c12 &= 0x00FFFFFFu;
    c22 &= 0x00FFFFFFu;
  }
  // The weight of the x1 or y1 pixel is 255 minus the 8-bit fraction: for X = 9.25 that is 255 -
  // 64 = 191, before the gamma table is applied.
  const uint32_t wx = GammaTable[255 - ((static_cast<uint32_t>(X) >> 8) & 255)];
  const uint32_t wy = GammaTable[255 - ((static_cast<uint32_t>(Y) >> 8) & 255)];
  const TColor32 result = CombineReg(CombineReg(c11, c21, wx), CombineReg(c12, c22, wx), wy);
  EMMS();
  return result;
}

void TLinearResampler::Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src,
                                TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  const float srcW = static_cast<float>(resamplers::Width(SrcRect)), srcH = static_cast<float>(resamplers::Height(SrcRect));
  // Two taps per axis are enough only when both axes grow; when shrinking they would skip source
  // pixels, so the kernel path takes over. It also serves sources a single pixel wide or high.
  if (resamplers::Width(DstRect) > srcW && resamplers::Height(DstRect) > srcH && srcW > 1 && srcH > 1)
    StretchHorzStretchVertLinear(Dst, DstRect, DstClip, Src, SrcRect, CombineOp, CombineCallBack);
  else
    vl::Resample(Dst, DstRect, DstClip, Src, SrcRect, *FLinearKernel, CombineOp, CombineCallBack);
}

void TDraftResampler::Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src,
                               TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  // The kernel is used only for sources too thin for bilinear stretching; plain shrinking averages
  // blocks without it.
  DraftResample(Dst, DstRect, DstClip, Src, SrcRect, *FLinearKernel, CombineOp, CombineCallBack);
}

// Kernel resampler

TKernelResampler::TKernelResampler() : FKernel(std::make_unique<TBoxKernel>()) { FKernel->SetObserver(this); }
TKernelResampler::~TKernelResampler() = default;

void TKernelResampler::Assign(const TCustomResampler& Source) {
  TCustomResampler::Assign(Source);
  const auto* kernel = dynamic_cast<const TKernelResampler*>(&Source);
  if (!kernel) return;
  // The class is matched first, since AssignTo copies settings only into a kernel of a fitting
  // type. The order of these two lines matters.
  SetKernelClassName(kernel->GetKernelClassName());
  kernel->FKernel->AssignTo(*FKernel);
  SetKernelMode(kernel->FKernelMode);
  SetTableSize(kernel->FTableSize);
}

// Takes ownership and destroys the previous kernel, so references to that one become invalid. A
// null pointer is ignored, which keeps FKernel non-null for the code that uses it unchecked.
void TKernelResampler::SetKernel(std::unique_ptr<TCustomKernel> Value) {
  if (!Value || Value == FKernel) return;
  FKernel = std::move(Value);
  FKernel->SetObserver(this);
  Changed();
}

// An empty or unregistered name leaves the current kernel in place. Naming the current class does
// too, so its settings are not reset.
void TKernelResampler::SetKernelClassName(const UnicodeString& Value) {
  if (Value.empty() || Value == FKernel->ClassName()) return;
  if (const TCustomKernel* prototype = KernelList().Find(Value)) SetKernel(prototype->NewInstance());
}

void TKernelResampler::SetKernelMode(TKernelMode Value) {
  if (FKernelMode == Value) return;
  FKernelMode = Value;
  Changed();
}

void TKernelResampler::SetTableSize(int32_t Value) {
  // At least 2, because PrepareSampling divides by FTableSize - 1.
  Value = std::max(Value, 2);
  if (FTableSize == Value) return;
  FTableSize = Value;
  Changed();
}

void TKernelResampler::PrepareSampling() {
  TCustomResampler::PrepareSampling();
  FOuterColor = FBitmap ? FBitmap->GetOuterColor() : 0;
  // Dynamic mode evaluates the kernel for each sample, so it needs no table.
  if (FKernelMode == TKernelMode::kmDynamic) return;
  const int32_t w = std::min(CeilInt(FKernel->GetWidth()), 16);
  FWeightTable = std::make_unique<TIntegerMap>();
  // One column per tap and one row more than FTableSize, so that the interpolating lookup can read
  // row + 1. With a size of 3 the rows hold the fractions 0, 0.5, 1 and a spare 1.5.
  FWeightTable->SetSize(2 * w + 1, FTableSize + 1);
  for (int32_t i = 0; i <= FTableSize; ++i) {
    const float fraction = static_cast<float>(static_cast<long double>(i) / (FTableSize - 1));
    int32_t sum = 0;
    for (int32_t j = -w; j <= w; ++j) {
      const int32_t weight = RoundInt(FKernel->Filter(static_cast<float>(j + fraction)) * 256.0L);
      FWeightTable->SetValue(w + j, i, weight);
      sum += weight;
    }
    // The centre column takes up the rounding error, so that each row sums to 256.
    FWeightTable->SetValue(w, i, FWeightTable->GetValue(w, i) - (sum - 256));
  }
}

// Once the table is gone, Weights falls back to evaluating the kernel directly.
void TKernelResampler::FinalizeSampling() { FWeightTable.reset(); }

// The 2W + 1 weights for a sample Offset = ceil(P) - P away from its tap centre, summing to 256.
void TKernelResampler::Weights(float Offset, int32_t W, int32_t* Out) const {
  const bool table = FKernelMode != TKernelMode::kmDynamic && FWeightTable;
  if (table && FKernelMode == TKernelMode::kmTableNearest) {
    // With a table size of 32, an offset of 0.25 falls at 7.75 and uses row 8. No correction is
    // needed, as the stored rows already sum to 256.
    const int32_t row = std::clamp(RoundInt(static_cast<long double>(Offset) * (FTableSize - 1)), 0, FTableSize);
    for (int32_t i = -W; i <= W; ++i) Out[i + W] = FWeightTable->GetValue(i + W, row);
    return;
  }
  int32_t sum = 0;
  if (table) {
    // The row position in 16.16 fixed point: 7.75 becomes row 7 with f = 49152, so the result lies
    // three quarters of the way to row 8.
    const int32_t p = RoundInt(static_cast<long double>(Offset) * (FTableSize - 1) * 65536);
    const int32_t row = std::clamp(p >> 16, 0, FTableSize - 1), f = p & 0xFFFF;
    for (int32_t i = -W; i <= W; ++i) {
      const int32_t w0 = FWeightTable->GetValue(i + W, row), w1 = FWeightTable->GetValue(i + W, row + 1);
      Out[i + W] = w0 + static_cast<int32_t>((int64_t{w1 - w0} * f + 0x7FFF) / 65536);
      sum += Out[i + W];
    }
  } else {
    for (int32_t i = -W; i <= W; ++i) {
      Out[i + W] = RoundInt(FKernel->Filter(static_cast<float>(i + static_cast<long double>(Offset))) * 256.0L);
      sum += Out[i + W];
    }
  }
  // Rounding each weight separately can shift the sum, so the centre tap makes up the difference.
  Out[W] -= sum - 256;
}

// Weighs up to 33 by 33 pixels around the point. Colours are summed premultiplied by alpha and
// divided by the resulting alpha at the end, so transparent pixels do not tint the result.
TColor32 TKernelResampler::GetSampleFloat(float X, float Y) {
  const int32_t w = std::min(CeilInt(FKernel->GetWidth()), 16);
  // Rounding up keeps the offset from 0 to below 1. For X = 4.3 the centre is 5 and the offset
  // 0.7, so tap -1 is pixel 4 at distance -0.3.
  const int32_t cx = CeilInt(X), cy = CeilInt(Y);
  int32_t startX = -w, endX = w, startY = -w, endY = w;
  const bool clipped = FPixelAccessMode == TPixelAccessMode::pamSafe || FPixelAccessMode == TPixelAccessMode::pamTransparentEdge;
  if (clipped) {
    // A centre equal to Right is still let through, because a point just past the last pixel
    // rounds up to it while its left taps lie inside.
    if (cx < FClipRect.Left || cx > FClipRect.Right || cy < FClipRect.Top || cy > FClipRect.Bottom)
      return FPixelAccessMode == TPixelAccessMode::pamSafe ? FOuterColor : 0;
    // Trims the taps to the clip: with Left 0, a centre of 1 and w = 3, the first tap used is -1,
    // which is pixel 0.
    if (cx - w < FClipRect.Left) startX = FClipRect.Left - cx;
    if (cx + w >= FClipRect.Right) endX = FClipRect.Right - cx - 1;
    if (cy - w < FClipRect.Top) startY = FClipRect.Top - cy;
    if (cy + w >= FClipRect.Bottom) endY = FClipRect.Bottom - cy - 1;
  }
  const bool partial = startX != -w || endX != w || startY != -w || endY != w;
  std::array<int32_t, 33> wx{}, wy{};
  Weights(static_cast<float>(cx - static_cast<long double>(X)), w, wx.data());
  Weights(static_cast<float>(cy - static_cast<long double>(Y)), w, wy.data());

  const bool wrap = FPixelAccessMode == TPixelAccessMode::pamWrap;
  const TWrapProcEx wrapX = GetWrapProcEx(FBitmap->GetWrapMode(), FClipRect.Left, FClipRect.Right - 1);
  const TWrapProcEx wrapY = GetWrapProcEx(FBitmap->GetWrapMode(), FClipRect.Top, FClipRect.Bottom - 1);
  // Taps outside the clip count as the outer colour in this mode. If that colour is fully
  // transparent they would add nothing, so they are skipped.
  const bool fillOuter = FPixelAccessMode == TPixelAccessMode::pamSafe && partial && (FOuterColor >> 24) > 0;
  int64_t total[4] = {0, 0, 0, 0};  // A, R, G, B in premultiplied alpha
  const auto accumulate = [](int64_t* sums, TColor32 c, int64_t weight) {
    const uint32_t a = c >> 24;
    if (a == 0) return;
    sums[0] += a * weight;
    for (int ch = 1; ch < 4; ++ch) {
      const uint32_t v = (c >> (24 - 8 * ch)) & 0xFF;
      sums[ch] += (a == 255 ? v : v * a / 255) * weight;
    }
  };
  for (int32_t j = -w; j <= w; ++j) {
    const int64_t vy = wy[static_cast<size_t>(j + w)];
    if (vy == 0) continue;
    const bool rowInside = j >= startY && j <= endY;
    // Skipped rows leave their weight out of the totals, alpha included, so the result fades near
    // the edge.
    if (!rowInside && !fillOuter) continue;
    int64_t row[4] = {0, 0, 0, 0};
    for (int32_t i = -w; i <= w; ++i) {
      const int64_t vx = wx[static_cast<size_t>(i + w)];
      if (rowInside && i >= startX && i <= endX) {
        const int32_t x = wrap ? wrapX(cx + i, FClipRect.Left, FClipRect.Right - 1) : cx + i;
        const int32_t y = wrap ? wrapY(cy + j, FClipRect.Top, FClipRect.Bottom - 1) : cy + j;
        accumulate(row, FBitmap->GetPixel(x, y), vx);
      } else if (fillOuter) {
        accumulate(row, FOuterColor, vx);
      }
    }
    for (int ch = 0; ch < 4; ++ch) total[ch] += row[ch] * vy;
  }
  const bool range = FKernel->RangeCheck();
  // Each value read as a signed 16-bit number and clamped with the range check, else its low byte.
  const auto pack = [range](int64_t v) -> uint32_t {
    if (!range) return static_cast<uint32_t>(v) & 0xFF;
    return static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(v)), 0, 255));
  };
  // The two sets of weights scale the totals by 65536; adding 0x7FFF rounds before the shift.
  const uint32_t a = pack((total[0] + 0x7FFF) >> 16);
  // Besides giving transparent black, this return protects the division by a below.
  if (a == 0) return 0;
  uint32_t result = a << 24;
  for (int ch = 1; ch < 4; ++ch) {
    int64_t c = (total[ch] + 0x7FFF) >> 16;
    if (range) c = std::clamp<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(c)), 0, 255);
    // Undoes the premultiplication: a sum of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
    if (a < 255) c = c * 255 / a;
    result |= pack(c) << (24 - 8 * ch);
  }
  return result;
}

void TKernelResampler::Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src,
                                TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) {
  vl::Resample(Dst, DstRect, DstClip, Src, SrcRect, *FKernel, CombineOp, CombineCallBack);
}

// Nested samplers

TCustomSampler& TNestedSampler::Inner() const {
  // The forwarding methods all go through here, so a missing sampler is reported as an exception
  // instead of a null dereference.
  if (!FSampler) throw ENestedException(u"Nested sampler is nil");
  return *FSampler;
}

void TNestedSampler::PrepareSampling() { Inner().PrepareSampling(); }
void TNestedSampler::FinalizeSampling() { Inner().FinalizeSampling(); }
bool TNestedSampler::HasBounds() { return Inner().HasBounds(); }
TFloatRect TNestedSampler::GetSampleBounds() { return Inner().GetSampleBounds(); }

void TTransformer::PrepareSampling() {
  // The nested sampler is prepared first, which also throws if none is set. The transformation is
  // prepared only when its stored state is no longer valid.
  TNestedSampler::PrepareSampling();
  if (!FTransformation->TransformValid) FTransformation->PrepareTransform();
}

// The transformation works on pixel centres, so about half a pixel is added before it and removed
// after. Under an identity mapping X = 3 becomes 229375 and returns as 196608, which is 3.0. The
// unsigned cast allows negative coordinates to be shifted.
TColor32 TTransformer::GetSampleInt(int32_t X, int32_t Y) {
  TFixed u = 0, v = 0;
  FTransformation->ReverseTransformFixed(static_cast<TFixed>((static_cast<uint32_t>(X) << 16) + 0x7FFF),
                                         static_cast<TFixed>((static_cast<uint32_t>(Y) << 16) + 0x7FFF), u, v);
  return Inner().GetSampleFixed(u - 0x7FFF, v - 0x7FFF);
}

TColor32 TTransformer::GetSampleFixed(TFixed X, TFixed Y) {
  TFixed u = 0, v = 0;
  FTransformation->ReverseTransformFixed(X + 0x7FFF, Y + 0x7FFF, u, v);
  return Inner().GetSampleFixed(u - 0x7FFF, v - 0x7FFF);
}

TColor32 TTransformer::GetSampleFloat(float X, float Y) {
  float u = 0, v = 0;
  FTransformation->ReverseTransformFloat(X + 0.5f, Y + 0.5f, u, v);
  return Inner().GetSampleFloat(u - 0.5f, v - 0.5f);
}

// Both the transformation and the nested sampler must be bounded. If either is not,
// TRasterizer::Rasterize leaves its target rectangle uncut.
bool TTransformer::HasBounds() { return FTransformation->HasTransformedBounds() && TNestedSampler::HasBounds(); }

// An empty source rectangle is one that was never given: it restricts nothing.
TFloatRect TTransformer::GetSampleBounds() {
  // Starts from the area the nested sampler covers, trims it to the source rectangle, and then
  // maps it forward, because the rasterizer needs the limits in destination coordinates.
  TFloatRect bounds = TNestedSampler::GetSampleBounds();
  if (!IsRectEmpty(FTransformation->GetSrcRect())) IntersectRect(bounds, bounds, FTransformation->GetSrcRect());
  return FTransformation->GetTransformedBounds(bounds);
}

}  // namespace vl
