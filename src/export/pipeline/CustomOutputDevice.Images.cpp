// Drawn images become image items, cut to the clip in force and with their transparency prepared;
// the export driver may take an image over first.
#include <algorithm>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.ImageList.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

constexpr TColor32 kImageOpaqueWhite = 0xFFFFFFFFu;

TPdfRect ImageIntersect(const TPdfRect& A, const TPdfRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

bool ImageLeftOrAbovePage(const TPdfRect& ABounds) {
  return (ABounds.Left < 0 && ABounds.Right < 0) || (ABounds.Top < 0 && ABounds.Bottom < 0);
}

bool InvalidBitmap(const TBitmap32& ABitmap, const TPdfRect& ABounds) {
  return ABitmap.Empty() || ABitmap.GetWidth() == 0 || ABitmap.GetHeight() == 0 || ImageLeftOrAbovePage(ABounds);
}

// For a device that reads no pixels the renderer sizes an image without decoding it, and hands a
// delayed image over without even its size.
bool InvalidUndecodedImage(const TPdfImageParams& AParams, const TPdfRect& ABounds) {
  return AParams.GetRenderingMethod() == TImageRenderingMethod::rmDelayed || AParams.GetSourceWidth() <= 0 ||
         AParams.GetSourceHeight() <= 0 || ImageLeftOrAbovePage(ABounds);
}

// Restores the device's path state and clip however the image event ends.
class TImageEventScope {
 public:
  TImageEventScope(TPdfPathState& AState, TPdfObjectClipPath*& AClip) : FState(AState), FClip(AClip) {
    FSavedState.Assign(AState);
    FSavedClip = AClip;
    AState.Initialize();
    AClip = nullptr;
  }
  ~TImageEventScope() {
    FState = FSavedState;
    FClip = FSavedClip;
  }
  TImageEventScope(const TImageEventScope&) = delete;
  TImageEventScope& operator=(const TImageEventScope&) = delete;

 private:
  TPdfPathState& FState;
  TPdfObjectClipPath*& FClip;
  TPdfPathState FSavedState;
  TPdfObjectClipPath* FSavedClip;
};

}  // namespace

void TCustomOutputDevice::ChromaKey(TBitmap32& ABitmap, TColor32 AKey) {
  const size_t count = static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(ABitmap.GetHeight());
  TColor32* pixels = ABitmap.GetBits();
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] & 0xFFFFFFu) == (AKey & 0xFFFFFFu)) pixels[i] &= 0xFFFFFFu;
  ABitmap.Changed();
}

// Fully transparent pixels of an explicitly masked image become transparent white.
bool TCustomOutputDevice::MaskBitmap(TBitmap32& ABitmap, TMaskType AMaskType, const TPdfRect& ABounds) {
  if (InvalidBitmap(ABitmap, ABounds)) return false;
  if (AMaskType != TMaskType::mtExplicit) return true;
  const size_t count = static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(ABitmap.GetHeight());
  TColor32* pixels = ABitmap.GetBits();
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] >> 24) == 0) pixels[i] = kImageOpaqueWhite & 0xFFFFFFu;
  ABitmap.Changed();
  return !InvalidBitmap(ABitmap, ABounds);
}

bool TCustomOutputDevice::ImageOnPage(const TPdfRect& ABounds) const {
  if (FOutputFormat == TPdfOutputFormat::ofPdf) return true;
  const TPdfRect& range = FPage->GetPageClipRect();
  if (!RectOnClipRange(ABounds, range)) return false;
  return !FPdfObjectClipPath || RectOnClipRange(FPdfObjectClipPath->GetDimRect(), range);
}

TPdfRect TCustomOutputDevice::ClippedImageRect(const TPdfRect& ABounds) const {
  TPdfRect clipped = ImageIntersect(ABounds, FPage->GetPageClipRect());
  if (FPdfObjectClipPath) clipped = ImageIntersect(clipped, FPdfObjectClipPath->GetDimRect());
  return clipped;
}

// True when the handler dealt with the image itself.
bool TCustomOutputDevice::RunImageEvent(TPSGraphicState& AGraphicState, TBitmap32& AImage,
                                        const TPdfImageParams& AImageParams) {
  if (!FOnProcessImage) return false;
  TPdfImageParams params = AImageParams;
  bool handled = false;
  TImageEventScope scope(FPathState, FPdfObjectClipPath);
  // The handler may detach itself while it runs.
  const TImageProcessingEvent handler = FOnProcessImage;
  handler(this, AGraphicState, AImage, params, handled);
  return handled;
}

void TCustomOutputDevice::DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image,
                                     const TPdfImageParams& ImageParams) {
  if (!FFillObjectLists) return;
  const TBounds& b = ImageParams.GetBounds();
  const TPdfRect bounds{b.Left, b.Top, b.Right, b.Bottom};
  if (!ImageOnPage(bounds)) return;
  const TPdfRect clipped = ClippedImageRect(bounds);
  std::unique_ptr<TBitmap32> copy;
  TBitmap32* bitmap = &Image;
  const bool pixelsUsed = GetUsesImagePixels();
  if (FPage->GetOutputFormat() != TPdfOutputFormat::ofPdf) {
    if (pixelsUsed && (FPdfObjectClipPath || FApplySelectionRect || ImageParams.GetMaskType() != TMaskType::mtNoMask)) {
      // The renderer's bitmap is never changed: without a copy the image is dropped.
      try {
        copy = std::make_unique<TBitmap32>();
        copy->Assign(Image);
      } catch (const std::bad_alloc&) {
        return;
      }
      bitmap = copy.get();
    }
    if (FBitmapClipper) {
      TBounds deviceBounds = b;
      const TPdfTransformParams* transform = FSupportsRotation ? &ImageParams.GetTransformParams() : nullptr;
      if (FBitmapClipper->ClipBitmap(*bitmap, transform, FPdfObjectClipPath, pixelsUsed, deviceBounds) ==
          TBitmapClipResult::bcrFullTransparent)
        return;
    }
    if (pixelsUsed ? !MaskBitmap(*bitmap, ImageParams.GetMaskType(), bounds)
                   : bitmap->Empty() ? InvalidUndecodedImage(ImageParams, bounds) : InvalidBitmap(*bitmap, bounds))
      return;
  }
  // The background is the page's drawings, not one of its images: it is neither recognised nor left out
  // with the images.
  const bool background = ImageParams.GetIsBackground();
  if (!background && RunImageEvent(GraphicState, *bitmap, ImageParams)) return;
  if (!FProcessImages && !background) return;
  TPdfImage* item = FPage->GetGraphicObjects()->FImageList->AddImage(pixelsUsed ? bitmap : nullptr, bounds, clipped,
                                                                      GetZOrder(), GetMarkedContent(), FCurrGroupRegion,
                                                                      FPdfObjectClipPath, ImageParams);
  if (!item) return;
  PdfExtendedState(GraphicState, item->FExtendedGraphicStateID, item->FIsExtStateEminent);
  item->FObjectClipPath = nullptr;
  SetClipPathForGraphicItem(*item);
}

}  // namespace vl
