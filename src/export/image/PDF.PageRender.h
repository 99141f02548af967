#pragma once
// Pages, annotation appearances and page thumbnails as bitmaps, in one call each.
#include <cstdint>
#include <functional>

#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"

namespace vl {

class TBitmap32OutputDevice;
class TPdfDictionary;
class TPdfDocument;

class TPdfPageRender {
 public:
  explicit TPdfPageRender(TPdfDocument* ADocument) : FDocument(ADocument) {}

  // Raises "Invalid page index: %d" for an index outside the document and "Invalid page size: %d x %d"
  // for a bitmap beyond the pixel bound. A bitmap of the page's size is drawn into; an empty one takes
  // the page's size; any other gets the page stretched onto it.
  void Render(int32_t APageIndex, TBitmap32& ABitmap, bool ATransparentBackground, int32_t AResolutionDPI);

  TPdfDocument* FDocument;
  bool FLimitToCropBox = true;
  TPdfShadingRenderType FShadingRenderType = TPdfShadingRenderType::srtNone;
  TPdfPatternRenderType FPatternRenderType = TPdfPatternRenderType::prtNone;
  // Called with the device before the content is painted, and after the page has ended.
  std::function<void(TBitmap32OutputDevice&)> FOnDeviceReady;
  std::function<void(TBitmap32OutputDevice&)> FOnPageEnded;
};

// Serialises all appearance rendering in the process.
class TPdfAnnotationRenderer {
 public:
  explicit TPdfAnnotationRenderer(TPdfDocument* ADocument) : FPdfDocument(ADocument) {}

  // True when an appearance was rendered into the bitmap's rectangle (pixels); an empty bitmap is
  // sized to the rectangle and drawn from its top-left corner.
  bool RenderAppearance(TPdfAppearanceState AState, TPdfDictionary* Annotation, int32_t PageRotation,
                        const TFloatRect& DstRect, TBitmap32& Bitmap32);

  TPdfDocument* FPdfDocument;
};

// The page's /Thumb image decoded into the bitmap at its own size.
bool GetThumbnail(TPdfDocument* ADocument, int32_t APageIndex, TBitmap32& ABitmap);

}  // namespace vl
