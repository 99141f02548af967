#pragma once
// Operations on 32-bit bitmaps shared by the renderer and the exporters: trimming transparent borders.
#include <cstdint>

#include "RasterLib.h"

namespace vl {

// The rectangle of the visible (alpha not 0) pixels, corners included: 0 when it is the whole
// bitmap, 1 when a transparent border surrounds it, 2 with (0, 0, -1, -1) when nothing is visible.
// An empty bitmap gives 0 and leaves the rectangle as it is.
int32_t GetTransparentImageBorder(TBitmap32& ABitmap, TRect& ARect);
// Crops the bitmap in place to the rectangle, corners included; a rectangle one pixel wide or high,
// or one of the bitmap's size, changes nothing.
void CutBitmap(TBitmap32& ABitmap, const TRect& ARect);

}  // namespace vl
