/*
 * Supplies the file extension, the stored resolution and the PNG compression level for exported
 * images.
 */
#include "ImageExportSettings.h"

namespace vl {

UnicodeString ImageFileExtension(TImageFormat AFormat, bool ACompress) {
  switch (AFormat) {
    case TImageFormat::ifTiff:
      return u".tif";
    case TImageFormat::ifJpeg:
      return u".jpg";
    case TImageFormat::ifBmp:
      return u".bmp";
    case TImageFormat::ifPng:
      return u".png";
    case TImageFormat::ifEMF:
      return u".emf";
    case TImageFormat::ifJPeg2000:
      return u".jp2";
    case TImageFormat::ifGIF:
      return u".gif";
    case TImageFormat::ifSVG:
      return ACompress ? u".svgz" : u".svg";
  }
  // Reached only by a value outside the enumeration.
  return u"";
}

// TIFF, JPEG and PNG keep the density, the others get 72: at 300, ifPng gives 300 and ifBmp 72.
int32_t StoredResolution(TImageFormat AFormat, int32_t ADensity) {
  const bool kept = AFormat == TImageFormat::ifTiff || AFormat == TImageFormat::ifJpeg || AFormat == TImageFormat::ifPng;
  return kept ? ADensity : 72;
}

// Works on a copy, so the caller's settings stay. ImageFormat must be set before, as it decides
// the resolution.
TBitmap32ImageConvConfig ImageExportConfig(TBitmap32ImageConvConfig AConfig, int32_t ADensity) {
  AConfig.DpiX = AConfig.DpiY = StoredResolution(AConfig.ImageFormat, ADensity);
  AConfig.PngCompressionLevel = kExportPngCompressionLevel;
  return AConfig;
}

}  // namespace vl
