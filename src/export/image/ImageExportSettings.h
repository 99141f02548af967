#pragma once
// What the two image export devices share: the file extension of a format, the resolution stored
// in a file and the converter's settings.
#include <cstdint>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl {

// The extension, dot included; ".svgz" or ".svg" by ACompress.
UnicodeString ImageFileExtension(TImageFormat AFormat, bool ACompress);
// ADensity for JPEG, PNG and TIFF, 72 for the others.
int32_t StoredResolution(TImageFormat AFormat, int32_t ADensity);

// The configuration with the resolution stored for its format at ADensity, and PNG compressed at the
// level of every export's pictures: level 9 searched a page image for seconds to save a few percent.
TBitmap32ImageConvConfig ImageExportConfig(TBitmap32ImageConvConfig AConfig, int32_t ADensity);

}  // namespace vl
