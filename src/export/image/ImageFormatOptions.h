#pragma once
// The options of the two image exports as plain data: the image option frames edit them, the
// command line sets them, and the options-to-device functions hand them to the embedded-image and
// the page-image device with the fixed values of their formats.
#include <cstdint>

#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TImageOutputDevice;
class TThumbOutputDevice;

// The embedded images of the pages (format 3).
class TImageFormatOptions : public TCustomFormatOptions {
 public:
  TImageFormat ImageFormat = TImageFormat::ifPng;
  bool GrayScale = false;
  bool ExportAnnotations = false;
  int32_t ImageResolution = 100;  // scale in percent
  int32_t TiffDensity = 72;
  TTIFFCompressionMethod TiffCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat TiffImageFormat = TTiffImageFormat::tifAuto;
  int32_t JPGCompressionQuality = 90;
  bool Compress = true;
  TBmpPixelFormat BmpPixelFormat = TBmpPixelFormat::bpf32bit;

 protected:
  void DoInitialize() override { *this = TImageFormatOptions(); }
};

// Whole pages as images (format 7).
class TThumbFormatOptions : public TCustomFormatOptions {
 public:
  TImageFormat ImageFormat = TImageFormat::ifPng;
  double ScaleFactor = 1.0;
  int32_t TiffDensity = 300;
  TTIFFCompressionMethod TiffCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat TiffImageFormat = TTiffImageFormat::tifAuto;
  TBmpPixelFormat BmpPixelFormat = TBmpPixelFormat::bpf32bit;
  bool GrayScale = false;
  bool ExportTexts = true;
  int32_t JPGCompressionQuality = 90;
  bool Compress = true;
  bool Multipage = true;
  bool TransparentBackground = false;
  bool ExportAnnotations = true;

 protected:
  void DoInitialize() override { *this = TThumbFormatOptions(); }
};

// Both set the device's preprocessing to no structure analysis; true.
bool ImageFormatOptionsToDevice(const TImageFormatOptions& AOptions, TImageOutputDevice& ADevice);
bool ThumbFormatOptionsToDevice(const TThumbFormatOptions& AOptions, TThumbOutputDevice& ADevice);

// The rows "image" and "thumb" of the table of output formats.
void RegisterImageExportFormats();

}  // namespace vl
