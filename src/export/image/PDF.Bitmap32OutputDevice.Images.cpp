// Images: resampled once into a scratch bitmap of the pixels they cover, then composited row by row.
#include <algorithm>
#include <cmath>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "render/PdfImageParams.h"
#include "platform/KV_System.Platform.h"
#include "raster/RasterLib_Resamplers.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// Opaque mode makes the draw replace the scratch pixels; blending with the page is left to
// FRenderImageCallback.
void UseResampler(TBitmap32& AImage, bool ABilinear) {
  if (ABilinear)
    AImage.SetResampler(std::make_unique<TLinearResampler>());
  else
    AImage.SetResampler(std::make_unique<TNearestResampler>());
  AImage.SetDrawMode(TDrawMode::dmOpaque);
}

// Restores the soft mask an image that brings its own set aside, on every way out.
class TSoftmaskSuspension {
 public:
  // FMask refers to the device's own pointer, so clearing it here switches the mask off for
  // everything drawn during this object's lifetime.
  TSoftmaskSuspension(TSoftmaskCacheItem*& AMask, bool ASuspend) : FMask(AMask), FSaved(AMask) {
    if (ASuspend) FMask = nullptr;
  }
  ~TSoftmaskSuspension() { FMask = FSaved; }
  TSoftmaskSuspension(const TSoftmaskSuspension&) = delete;
  TSoftmaskSuspension& operator=(const TSoftmaskSuspension&) = delete;

 private:
  TSoftmaskCacheItem*& FMask;
  TSoftmaskCacheItem* FSaved;
};

// False for NaN too, which is why callers test the negated result before they convert to integers.
bool InRange(double v) { return std::fabs(v) <= TBitmap32OutputDevice::MaxPixelCoordinate; }

}  // namespace

// Decides between the plain stretch into upright bounds and the full matrix. Rotation is measured
// against the page's: an image at 90 on a page at 90 differs by 0 and, unless skewed or flipped,
// is only stretched.
bool TBitmap32OutputDevice::NeedsTransformation(TPSGraphicState& AGraphicState, const TPdfImageParams& AParams) const {
  const TPdfTransformParams& t = AParams.GetTransformParams();
  if (t.GetTransformType() == TTransformParamsType::ttNoTransform) return false;
  if (t.GetTransformType() == TTransformParamsType::ttComplexTransform) return true;
  return std::fabs(t.GetRotation() - AGraphicState.GetPageRotation()) >= 1 || t.GetIsSkewed() || t.GetFlipX() ||
         t.GetFlipY();
}

// An empty Image means that the pixels are delivered piecewise through
// FOnIncrementalImageRendering; from here on that case is a null image pointer, with the size
// taken from the parameters.
void TBitmap32OutputDevice::DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image,
                                       const TPdfImageParams& ImageParams) {
  if (!FRenderImages) return;
  UpdateClip();
  FPdfBlendFunctions.SetConstantAlpha(FFillOpacity * 256);
  TBitmap32* image = Image.Empty() ? nullptr : &Image;
  const int32_t w = image ? Image.GetWidth() : ImageParams.GetSourceWidth();
  const int32_t h = image ? Image.GetHeight() : ImageParams.GetSourceHeight();
  if (w <= 0 || h <= 0) return;
  if (!image && !(FOnIncrementalImageRendering &&
                  ImageParams.GetRenderingMethod() == TImageRenderingMethod::rmIncremental))
    return;
  // Must stay a named local: it keeps the mask suspended until the function returns, through each
  // of the drawing paths below.
  const TSoftmaskSuspension suspension(FCurrentSoftmask, ImageParams.GetMaskType() == TMaskType::mtSoft);
  if (!NeedsTransformation(GraphicState, ImageParams)) {
    DrawBitmapStreched(image, ImageParams, w, h);
    return;
  }
  // One short side is enough: 100 by 8 pixels at 72 dpi counts as small, since 8 * 72 / 72 <= 15.
  // Such an image is enlarged to 500 by 40 before it is transformed, unless that size is too large
  // for the platform.
  const bool small = image && (int64_t{w} * ImageParams.GetDpiX() / 72 <= 15 || int64_t{h} * ImageParams.GetDpiY() / 72 <= 15) &&
                     !SystemPlatform().IsLargeSize(5 * w, 5 * h);
  if (!small) {
    DrawBitmapTransformed(image, ImageParams, w, h);
    return;
  }
  ++FEnlargedImageCount;
  TBitmap32 enlarged;
  enlarged.SetSize(5 * w, 5 * h);
  enlarged.Clear(0);
  image->SetDrawMode(TDrawMode::dmOpaque);
  enlarged.Draw(enlarged.BoundsRect(), image->BoundsRect(), image);
  TPdfImageParams params;
  params.Assign(ImageParams);
  params.SetDpiX(ImageParams.GetDpiX() * 5);
  params.SetDpiY(ImageParams.GetDpiY() * 5);
  // The enlarged size is passed as the source size, so the matrix still maps the whole image to
  // the same place on the page.
  DrawBitmapTransformed(&enlarged, params, 5 * w, 5 * h);
}

// Does no clipping of its own: both callers size the scratch bitmap so that it lies within
// FBitmap32 at this position.
void TBitmap32OutputDevice::RenderScratchRows(TBitmap32& AScratch, int32_t ALeft, int32_t ATop) {
  for (int32_t i = 0; i < AScratch.GetHeight(); ++i)
    FRenderImageCallback(FBitmap32->GetPixelPtr(ALeft, ATop + i), ALeft, ATop + i, AScratch.GetWidth(),
                         AScratch.GetScanLine(i));
}

// Builds the matrix from image pixels to the target and renders the covered part into a scratch
// bitmap. AParams is read only when AImage is null.
void TBitmap32OutputDevice::DrawBitmapTransformed(TBitmap32* AImage, const TPdfImageParams& AParams, int32_t W,
                                                  int32_t H) {
  // Image row 0 is the top of the unit square.
  const TMatrix unit{1.0 / W, 0, 0, -1.0 / H, 0, 1};
  // The unit matrix is applied first: for 200 by 100 pixels, (0, 0) goes to (0, 1) and (200, 100)
  // to (1, 0), and from there to the device.
  const TMatrix m = FUserToDeviceTF.After(unit);
  if (!m.IsFinite()) return;
  TAffineTransformation t;
  t.Matrix = {{{static_cast<float>(m.A), static_cast<float>(m.B), 0},
               {static_cast<float>(m.C), static_cast<float>(m.D), 0},
               {static_cast<float>(m.E), static_cast<float>(m.F), 1}}};
  t.SetSrcRect(FloatRect(0, 0, static_cast<float>(W), static_cast<float>(H)));
  t.Changed();
  const TFloatRect b = t.GetTransformedBounds();
  if (!(InRange(b.Left) && InRange(b.Top) && InRange(b.Right) && InRange(b.Bottom))) return;
  const int32_t width = FBitmap32->GetWidth(), height = FBitmap32->GetHeight();
  if (b.Right < 0 || b.Bottom < 0 || b.Left > width || b.Top > height) return;
  // The scratch bitmap starts at the image's left and top edge, so the translation loses that
  // distance. With a negative edge the scratch starts at pixel 0 of the target and the matrix
  // already fits.
  if (b.Left > 0) t.Matrix[2][0] -= b.Left;
  if (b.Top > 0) t.Matrix[2][1] -= b.Top;
  t.Changed();
  // Linear filtering is used only when the image shrinks in both directions; otherwise the nearest
  // pixel is taken.
  if (AImage) UseResampler(*AImage, b.Right - b.Left < W && b.Bottom - b.Top < H);
  auto clampTo = [](float v, int32_t hi) { return static_cast<int32_t>(std::clamp(std::nearbyint(v), 0.0f, float(hi))); };
  // Inclusive edges, limited to the last column and row: 40.3 to 60.8 becomes 40 to 61, which is
  // 22 columns.
  const TRect r{clampTo(b.Left, width - 1), clampTo(b.Top, height - 1), clampTo(b.Right, width - 1),
                clampTo(b.Bottom, height - 1)};
  TBitmap32 scratch;
  scratch.SetSize(r.Right - r.Left + 1, r.Bottom - r.Top + 1);
  scratch.Clear(0);
  if (AImage)
    Transform(scratch, *AImage, t);
  else
    FOnIncrementalImageRendering(scratch, scratch.BoundsRect(), AParams.GetImageSourceRect(), AParams, &t);
  RenderScratchRows(scratch, r.Left, r.Top);
}

void TBitmap32OutputDevice::DrawBitmapStreched(TBitmap32* AImage, const TPdfImageParams& AParams, int32_t W,
                                               int32_t H) {
  const TBounds& bounds = AParams.GetBounds();
  const double left = bounds.Left + FTransparencyGroupOffset.X, top = bounds.Top + FTransparencyGroupOffset.Y;
  const double right = bounds.Right + FTransparencyGroupOffset.X, bottom = bounds.Bottom + FTransparencyGroupOffset.Y;
  if (!(InRange(left) && InRange(top) && InRange(right) && InRange(bottom))) return;
  // Here right and bottom are exclusive, unlike in DrawBitmapTransformed, so sizes are plain
  // differences.
  const TRect d{static_cast<int32_t>(std::nearbyint(left)), static_cast<int32_t>(std::nearbyint(top)),
                static_cast<int32_t>(std::nearbyint(right)), static_cast<int32_t>(std::nearbyint(bottom))};
  // The part on the bitmap; the rest of the destination lies outside the scratch bitmap.
  const TRect visible{std::max(d.Left, 0), std::max(d.Top, 0), std::min(d.Right, FBitmap32->GetWidth()),
                      std::min(d.Bottom, FBitmap32->GetHeight())};
  if (visible.Right <= visible.Left || visible.Bottom <= visible.Top) return;
  const int32_t dw = d.Right - d.Left, dh = d.Bottom - d.Top;
  if (AImage) UseResampler(*AImage, AParams.GetInterpolate() || (dw < W && dh < H));
  TBitmap32 scratch;
  scratch.SetSize(visible.Right - visible.Left, visible.Bottom - visible.Top);
  scratch.Clear(0);
  // The full destination is kept, even where it starts before the scratch bitmap, so cropping does
  // not change the scale: -30 to 70 gives 70 visible columns, but a target still 100 wide.
  const TRect target{d.Left - visible.Left, d.Top - visible.Top, d.Right - visible.Left, d.Bottom - visible.Top};
  // A difference of at most one pixel in each direction is not resampled: 100 columns meant for
  // 101 are copied one to one.
  if (!AImage)
    FOnIncrementalImageRendering(scratch, target, AParams.GetImageSourceRect(), AParams, nullptr);
  else if (std::abs(dw - W) > 1 || std::abs(dh - H) > 1)
    scratch.Draw(target, AImage->BoundsRect(), AImage);
  else
    scratch.Draw(target.Left, target.Top, AImage);
  RenderScratchRows(scratch, visible.Left, visible.Top);
}

}  // namespace vl
