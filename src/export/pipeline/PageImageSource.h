#pragma once
// Page and appearance bitmaps for exporters that write pictures of a page (thumbnails, covers,
// annotation appearances). The raster image export provides them when it is loaded, so that the
// other exporters need not include it.
#include <cstdint>

#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"

namespace vl {

class TPdfDocument;
class TPdfDictionary;

// Bitmaps of more pixels than this are not made.
inline constexpr int64_t kMaxPageBitmapPixels = int64_t{1} << 28;

class TPageImageSource {
 public:
  virtual ~TPageImageSource() = default;
  // The page at the resolution, with shadings and patterns drawn as images; a bitmap of a size
  // other than 0 gets the page stretched onto it. False when the page cannot be rendered.
  virtual bool RenderPage(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap, int32_t ADpi) = 0;
  // The page's embedded thumbnail at its own size; false without one.
  virtual bool Thumbnail(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap) = 0;
  // The annotation's appearance of that state into the bitmap's rectangle (pixels).
  virtual bool RenderAppearance(TPdfDocument& ADocument, TPdfAppearanceState AState, TPdfDictionary* AAnnotation,
                                int32_t APageRotation, const TFloatRect& ARect, TBitmap32& ABitmap) = 0;
};

// Nil until the raster image export is loaded.
TPageImageSource* PageImageSource();
void SetPageImageSource(TPageImageSource* ASource);

}  // namespace vl
