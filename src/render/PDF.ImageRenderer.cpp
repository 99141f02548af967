/*
 * Turns a PDF image stream into a 32-bit bitmap that suits the output device, in two passes.
 * Decoding sizes the bitmap, picks a codec by the stream's filters and lends it the renderer's
 * colour objects. Transforming merges the mask, reshapes extreme or tiny images and applies
 * rotation and skew; a step that changes the size builds a second bitmap and assigns it back to
 * the image. Sizes go through SizeBitmap, which reports a refusal on FProgress, and the step then
 * ends early. Where the device reads no pixels, the sizes are still worked out.
 */
#include "render/PDF.ImageRenderer.h"

#include <algorithm>
#include <cmath>

#include "PdfImageParams.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_Filters.h"
#include "raster/RasterLib_Resamplers.h"
#include "raster/RasterLib_Transforms.h"
#include "render/PDF.ImageCodec.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// Restores the channel's detail-progress setting however decoding ends.
class TImageProgressShown {
 public:
  // The old setting is read before the body switches the progress on; read afterwards, it would no
  // longer be the one to restore.
  explicit TImageProgressShown(IPdfProgress& AProgress) : FProgress(AProgress), FWasShown(AProgress.GetIsShowProgress()) {
    FProgress.ShowProgress(true);
  }
  ~TImageProgressShown() { FProgress.ShowProgress(FWasShown); }
  TImageProgressShown(const TImageProgressShown&) = delete;
  TImageProgressShown& operator=(const TImageProgressShown&) = delete;

 private:
  IPdfProgress& FProgress;
  bool FWasShown;
};

TStreamFilter ImageCodecFilter(TPdfStream& AStream) {
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  // The order decides for a stream with several filters: one with Flate and DCT is decoded as DCT.
  // Without any of the four, or without a filter list, the Flate codec takes the data.
  for (TStreamFilter filter : {TStreamFilter::sfJBig2, TStreamFilter::sfJPeg2000, TStreamFilter::sfDCT,
                               TStreamFilter::sfCCITTFax})
    if (filters && filters->HasFilter(filter)) return filter;
  return TStreamFilter::sfFlate;
}

// Stretches the source over the whole target with the given resampler.
template <class TResampler>
void ImageStretch(TBitmap32& ATarget, TBitmap32& ASource, TDrawMode AMode) {
  // Draw mode and resampler are set on the source itself and stay set after the call.
  ASource.SetDrawMode(AMode);
  ASource.SetResampler(std::make_unique<TResampler>());
  ATarget.Draw(TRect{0, 0, ATarget.GetWidth(), ATarget.GetHeight()}, ASource.BoundsRect(), &ASource);
}

// The image takes the target's size; its pixels are stretched over it only where someone reads them.
template <class TResampler>
void ImageReplace(TBitmap32& AImage, TBitmap32& ATarget, TDrawMode AMode, bool APixelsRead) {
  // When nobody reads the pixels, the target keeps the content it had and only its size matters to
  // the image.
  if (APixelsRead) ImageStretch<TResampler>(ATarget, AImage, AMode);
  AImage.Assign(&ATarget);
}

int32_t ImageRound(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

}  // namespace

TPdfImageRenderer::TPdfImageRenderer(TPdfOutputDevice* ADevice, TPSGraphicState* AGraphicState,
                                     TPsCustomColorSpace* AColorSpace, bool AIsInline, TColorRenderer* AColorRender)
    : FOutputDevice(ADevice),
      FGraphicState(AGraphicState),
      FColorSpace(AColorSpace),
      FColorRender(AColorRender),
      FProgress(std::make_shared<TPdfProgressObject>()),
      FIsInline(AIsInline) {}

void TPdfImageRenderer::StretchNearest(TBitmap32& ATarget, TBitmap32& ASource) {
  ImageStretch<TNearestResampler>(ATarget, ASource, TDrawMode::dmOpaque);
}

bool TPdfImageRenderer::PixelsRead() const { return !FOutputDevice || FOutputDevice->GetUsesImagePixels(); }

bool TPdfImageRenderer::SizeBitmap(TBitmap32& ABitmap, int64_t AWidth, int64_t AHeight) {
  // The limit admits 16384 x 16384 pixels exactly. The 64-bit parameters let callers pass computed
  // sizes without wrapping, and the narrowing casts run only once this test has passed.
  const bool fits = AWidth > 0 && AHeight > 0 && AWidth * AHeight <= MaxImagePixels;
  try {
    if (fits) ABitmap.SetSize(static_cast<int32_t>(AWidth), static_cast<int32_t>(AHeight));
  } catch (const std::bad_alloc&) {
    // An empty bitmap sends a failed allocation into the same report as a refused size.
    ABitmap.SetSize(0, 0);
  }
  if (fits && !ABitmap.Empty()) return true;
  FProgress->RaiseErrorEvent(TranslateFormat(u"Bild konnte nicht erzeugt werden (%d x %d Pixel).", {AWidth, AHeight}));
  return false;
}

bool TPdfImageRenderer::DecodeImage(TPdfStream& AStreamObj, TBitmap32& ABitmap, int32_t AWidth, int32_t AHeight,
                                    int32_t ABits, TMaskType AMaskType) {
  if (!SizeBitmap(ABitmap, AWidth, AHeight)) return false;
  TPdfDictionary& dictionary = *AStreamObj.GetDictionary();
  int32_t bits = 0;
  if (!dictionary.LookupInteger(u"BitsPerComponent", bits) && !dictionary.LookupInteger(u"BPC", bits))
    bits = FColorSpace && FColorSpace->GetBaseColorSpace() ? FColorSpace->GetBaseColorSpace()->GetColorComponents() : 0;
  // A negative depth is reported but does not stop the decoding; the codec gets 0 instead.
  if (bits < 0) {
    FProgress->RaiseErrorEvent(TranslateFormat(u"Ungültige Daten für ein Bild: BitsPerComponent: %d", {bits}));
    bits = 0;
  }
  const TStreamFilter filter = ImageCodecFilter(AStreamObj);
  const TPdfImageCodecClass codecClass = FindImageCodecClass(filter);
  if (!codecClass) {
    FProgress->RaiseErrorEvent(
        TranslateFormat(u"Nicht unterstützte Methode für Dekodierung von Bildern (Filtername: \"%s\")",
                        {StreamFilterToString(filter)}));
    return false;
  }
  TImageProgressShown shown(*FProgress);
  std::unique_ptr<TPdfCustomImageCodec> codec = codecClass();
  // The renderer given to the constructor goes before the device's; with neither, the codec gets a
  // null pointer.
  codec->FColorRenderer = FColorRender ? FColorRender : FOutputDevice ? FOutputDevice->GetColorRenderer() : nullptr;
  codec->FGraphicState = FGraphicState;
  codec->FColorSpace = FColorSpace;
  codec->FIsInline = FIsInline;
  codec->FPdfStream = &AStreamObj;
  codec->FBitmap = &ABitmap;
  codec->FBits = ABits;
  codec->FBitsPerComponent = bits;
  codec->FMaskType = AMaskType;
  codec->FProgress = FProgress;
  // The update has to be closed on both ways out, so the handler ends it before passing the
  // exception on.
  ABitmap.BeginUpdate();
  try {
    const bool decoded = codec->DecodeImage();
    ABitmap.EndUpdate();
    return decoded;
  } catch (...) {
    ABitmap.EndUpdate();
    throw;
  }
}

void TPdfImageRenderer::TransformImage(TBitmap32& AImage, TBitmap32* AImageMask, TPdfImageParams& AImageParams) {
  // Masking comes before any reshaping, while image and mask still share one orientation; after a
  // rotation the mask would fall on the wrong pixels.
  switch (AImageParams.GetMaskType()) {
    case TMaskType::mtStencil:
      // Its size still counts: the resizing below reports the images it cannot make.
      if (PixelsRead()) DoStencilMasking(AImage);
      break;
    case TMaskType::mtExplicit:
      if (AImageMask) DoExplicitMasking(AImage, *AImageMask);
      break;
    case TMaskType::mtSoft:
      if (AImageMask) DoSoftMasking(AImage, *AImageMask);
      break;
    default:
      break;
  }
  const int64_t w = AImage.GetWidth(), h = AImage.GetHeight();
  // An image of 3000 x 2 pixels has a ratio of 1500 and is redrawn at the size of its bounds. Both
  // edges count: a left of 10.2 and a right of 110.4 round to 10 and 110 and give 101 pixels.
  if (w > 0 && h > 0 && (static_cast<double>(w) / h > 1000 || static_cast<double>(h) / w > 1000)) {
    const TBounds& b = AImageParams.GetBounds();
    const int64_t L = ImageRound(b.Left), T = ImageRound(b.Top), R = ImageRound(b.Right), B = ImageRound(b.Bottom);
    TBitmap32 resampled;
    if (!SizeBitmap(resampled, R - L + 1, B - T + 1)) return;
    resampled.Clear(0);
    ImageReplace<TLinearResampler>(AImage, resampled, TDrawMode::dmOpaque, PixelsRead());
  }
  // One side below 16 is enough to enlarge both fivefold, 10 x 40 to 50 x 200. The resolution
  // grows by the same factor, so pixels divided by DPI stay the same; a refused size returns
  // before either is changed.
  if (AImage.GetWidth() < 16 || AImage.GetHeight() < 16) {
    TBitmap32 enlarged;
    if (!SizeBitmap(enlarged, int64_t{AImage.GetWidth()} * 5, int64_t{AImage.GetHeight()} * 5)) return;
    enlarged.Clear(0);
    ImageReplace<TNearestResampler>(AImage, enlarged, AImage.GetDrawMode(), PixelsRead());
    AImageParams.SetDpiX(AImageParams.GetDpiX() * 5);
    AImageParams.SetDpiY(AImageParams.GetDpiY() * 5);
  }
  const TPdfTransformParams& t = AImageParams.GetTransformParams();
  // A device that rotates by itself gets simple, unskewed images in their source orientation.
  if (FOutputDevice && FOutputDevice->GetSupportsRotation() &&
      t.GetTransformType() == TTransformParamsType::ttSimpleTransform && !t.GetIsSkewed())
    return;
  if (FOutputDevice && (FOutputDevice->GetOutputFormat() == TPdfOutputFormat::ofThumb ||
                        FOutputDevice->GetOutputFormat() == TPdfOutputFormat::ofBitmap32 || FOutputDevice->GetUseOCR()))
    return;
  TransformBitmap(AImage, AImageParams);
}

void TPdfImageRenderer::DoStencilMasking(TBitmap32& ABitmap) {
  ABitmap.ResetAlpha(0);
  TPsCustomColorSpace* space = FGraphicState ? FGraphicState->GetFillColorSpace() : nullptr;
  TColor color = 0;
  if (space) {
    TColorRenderer* renderer = FOutputDevice && FOutputDevice->GetColorRenderer() ? FOutputDevice->GetColorRenderer() : FColorRender;
    color = renderer ? renderer->RenderColor(space, FGraphicState->GetFillColor()) : space->RenderColor(FGraphicState->GetFillColor());
  }
  const TColor32 paint = Color32(color);
  bool black = false;
  TColor32* bits = ABitmap.GetBits();
  const int64_t count = int64_t{ABitmap.GetWidth()} * ABitmap.GetHeight();
  // Black marks the painted samples: TPdfImageStream::RenderImageStencilMask writes 0xFF000000 for
  // them and 0x00FFFFFF for the rest. The alpha was just cleared, so only the colour bits are
  // compared.
  for (int64_t i = 0; i < count; ++i)
    if ((bits[i] & 0x00FFFFFFu) == 0) {
      bits[i] = paint | 0xFF000000u;
      black = true;
    }
  if (!black) ABitmap.ResetAlpha(255);
}

void TPdfImageRenderer::DoExplicitMasking(TBitmap32& AImage, TBitmap32& AMask) {
  // The image grows only for a mask with clearly more pixels. For a 10 x 10 image the limit is 11
  // x 11 = 121: a 12 x 10 mask leaves it alone, a 20 x 20 mask makes it 20 x 20. Taking the larger
  // of each side keeps either from shrinking.
  if (int64_t{AMask.GetWidth()} * AMask.GetHeight() > (int64_t{AImage.GetWidth()} + 1) * (AImage.GetHeight() + 1)) {
    TBitmap32 enlarged;
    if (!SizeBitmap(enlarged, std::max(AImage.GetWidth(), AMask.GetWidth()), std::max(AImage.GetHeight(), AMask.GetHeight())))
      return;
    ImageReplace<TNearestResampler>(AImage, enlarged, TDrawMode::dmOpaque, PixelsRead());
  }
  if (!PixelsRead()) return;
  // This overwrites the caller's mask.
  IntensityToAlpha(&AMask, &AMask);
  TBitmap32 work;
  if (!SizeBitmap(work, AImage.GetWidth(), AImage.GetHeight())) return;
  work.Clear(0);
  ImageStretch<TNearestResampler>(work, AMask, TDrawMode::dmOpaque);
  TColor32* image = AImage.GetBits();
  const TColor32* mask = work.GetBits();
  const int64_t count = int64_t{AImage.GetWidth()} * AImage.GetHeight();
  // All 32 bits of the mask pixel are tested: zero keeps the image pixel opaque, anything else
  // makes it fully transparent. Nearest-pixel stretching suits this, as mixed values along the
  // edges would all count as masked.
  for (int64_t i = 0; i < count; ++i)
    image[i] = (image[i] & 0x00FFFFFFu) | (mask[i] != 0 ? 0u : 0xFF000000u);
}

void TPdfImageRenderer::DoSoftMasking(TBitmap32& AImage, TBitmap32& ASoftMask) {
  // Unlike the explicit mask, one smaller side is enough here: a 100 x 50 image with an 80 x 60
  // mask becomes 100 x 60.
  if (AImage.GetWidth() < ASoftMask.GetWidth() || AImage.GetHeight() < ASoftMask.GetHeight()) {
    TBitmap32 enlarged;
    if (!SizeBitmap(enlarged, std::max(AImage.GetWidth(), ASoftMask.GetWidth()),
                    std::max(AImage.GetHeight(), ASoftMask.GetHeight())))
      return;
    ImageReplace<TNearestResampler>(AImage, enlarged, TDrawMode::dmOpaque, PixelsRead());
  }
  if (!PixelsRead()) return;
  TBitmap32 work;
  if (!SizeBitmap(work, AImage.GetWidth(), AImage.GetHeight())) return;
  IntensityToAlpha(&ASoftMask, &ASoftMask);
  ImageStretch<TNearestResampler>(work, ASoftMask, TDrawMode::dmOpaque);
  // Graded alpha shows only in blend mode, and TransformImage reuses this mode when it enlarges a
  // small image.
  AImage.SetDrawMode(TDrawMode::dmBlend);
  IntensityToAlpha(&AImage, &work);
}

void TPdfImageRenderer::TransformBitmap(TBitmap32& ABitmap, TPdfImageParams& AImageParams) {
  const TPdfTransformParams& t = AImageParams.GetTransformParams();
  const int32_t pageRotation = FGraphicState ? FGraphicState->GetPageRotation() : 0;
  // A simple transform within one degree of the page rotation, without flips or skew, needs no
  // work. Without a graphic state the work is done regardless, with a page rotation of 0.
  const bool work = t.GetTransformType() != TTransformParamsType::ttSimpleTransform || !FGraphicState ||
                    std::fabs(t.GetRotation() - pageRotation) >= 1 || t.GetFlipX() || t.GetFlipY() || t.GetIsSkewed();
  if (!work) return;
  // A scale of practically zero has no usable inverse and counts as 1.
  auto unit = [](double s) { return std::fabs(s) <= 1e-8 ? 1.0f : static_cast<float>(1 / s); };
  const TFloatMatrix S = {{{unit(t.GetScaleX()), 0, 0}, {0, unit(t.GetScaleY()), 0}, {0, 0, 1}}};
  const TCTM& m = t.GetMatrix();
  // The off-diagonal terms change sign because PDF's y axis points up while bitmap rows run down.
  const TFloatMatrix M = {{{static_cast<float>(m[0]), static_cast<float>(-m[1]), 0},
                           {static_cast<float>(-m[2]), static_cast<float>(m[3]), 0},
                           {0, 0, 1}}};
  TAffineTransformation transformation;
  transformation.Matrix = Mult(M, S);
  transformation.SetSrcRect({0, 0, static_cast<float>(ABitmap.GetWidth() - 1), static_cast<float>(ABitmap.GetHeight() - 1)});
  // Brings the angle into 0 to 359 for any page rotation: 90 gives 270, -90 gives 90 and 450 gives
  // 270.
  const int32_t angle = (((360 - pageRotation) % 360) + 360) % 360;
  transformation.Rotate(0, 0, static_cast<float>(angle));
  // Turning about the origin can move the image to negative coordinates. The shift puts its top
  // left corner at 0, 0 and has to follow all other changes of the matrix, since the bounds depend
  // on them.
  const TFloatRect bounds = transformation.GetTransformedBounds();
  transformation.Translate(-bounds.Left, -bounds.Top);
  TBitmap32 target;
  if (!SizeBitmap(target, static_cast<int64_t>(bounds.Right - bounds.Left), static_cast<int64_t>(bounds.Bottom - bounds.Top)))
    return;
  target.Clear(0);
  if (PixelsRead()) Transform(target, ABitmap, transformation);
  ABitmap.Assign(&target);
}

}  // namespace vl
