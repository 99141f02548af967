#pragma once
// What the two image export devices share: the file extension of a format, the resolution stored in
// a file, and the converter set up with the device's options.
#include <cstdint>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

// The extension, dot included; ".svgz" or ".svg" by ACompress.
UnicodeString ImageFileExtension(TImageFormat AFormat, bool ACompress);
// ADensity for JPEG, PNG and TIFF, 72 for the others.
int32_t StoredResolution(TImageFormat AFormat, int32_t ADensity);

struct TImageSaveOptions {
  TImageFormat ImageFormat = TImageFormat::ifPng;
  int32_t JPGCompressionQuality = 90;
  TTIFFCompressionMethod TiffCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat TiffImageFormat = TTiffImageFormat::tifAuto;
  bool Compress = true;
  TBmpPixelFormat BmpPixelFormat = TBmpPixelFormat::bpf32bit;
  int32_t Density = 72;
};

// The converter's configuration for the options, with the stored resolution.
TBitmap32ImageConvConfig ImageConvConfig(const TImageSaveOptions& AOptions);

}  // namespace vl
