#pragma once
// The codecs behind the bitmap converter for the formats the raster library does not write: JPEG
// through libjpeg, TIFF through libtiff, JPEG 2000 through OpenJPEG, GIF through giflib, and BMP
// rows of 1, 8 and 24 bits. The module registers them with the converter when it is loaded.
#include "raster/Bitmap32ImageConv.h"

namespace vl {

class TBitmap32ImageConvImplLinux : public TBitmap32ImageConvImpl {
 public:
  bool LoadFromStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig, TStream& AStream) override;
  bool SaveToStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig, TStream& AStream) override;
};

}  // namespace vl
