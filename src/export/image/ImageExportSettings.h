#pragma once
// What the two image export devices share: the file extension of a format and the resolution stored
// in a file.
#include <cstdint>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

// The extension, dot included; ".svgz" or ".svg" by ACompress.
UnicodeString ImageFileExtension(TImageFormat AFormat, bool ACompress);
// ADensity for JPEG, PNG and TIFF, 72 for the others.
int32_t StoredResolution(TImageFormat AFormat, int32_t ADensity);

// The configuration with the resolution stored for its format at ADensity.
TBitmap32ImageConvConfig WithStoredResolution(TBitmap32ImageConvConfig AConfig, int32_t ADensity);

}  // namespace vl
