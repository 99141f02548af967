#pragma once
// The picture of an annotation's normal appearance for exporters that place it as an image. The page
// renderer of the image export installs itself here when the program loads; the others ask through it.
#include <cstdint>
#include <functional>

#include "raster/RasterLib.h"

namespace vl {

class TPdfDictionary;
class TPdfDocument;

// Renders the appearance into the bitmap's rectangle (an empty bitmap takes the rectangle's size).
using TAnnotationAppearanceRender =
    std::function<bool(TPdfDocument* ADocument, TPdfDictionary* AAnnotation, int32_t APageRotation,
                       const TFloatRect& ADestRect, TBitmap32& ABitmap)>;

void SetAnnotationAppearanceRender(TAnnotationAppearanceRender ARender);
// False when no renderer is installed or it drew nothing.
bool RenderAnnotationAppearance(TPdfDocument* ADocument, TPdfDictionary* AAnnotation, int32_t APageRotation,
                                const TFloatRect& ADestRect, TBitmap32& ABitmap);

}  // namespace vl
