#pragma once
// The embedded-image export device: every raster image the pages contain is written as an image
// file of its own while the page is processed, trimmed of a transparent border and scaled, followed
// by the appearances of the page's stamp, 3D and rich-media annotations.
#include <cstdint>

#include "export/pipeline/CustomOutputDevice.h"

namespace vl {

class TPdfImage;
class TCustomGraphicAnnotation;

class TImageOutputDevice : public TCustomOutputDevice {
 public:
  TImageOutputDevice();

  UnicodeString GetOutputFileExtension() override;
  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;

  // The file of the page's next image: the output folder, the source name without its first ".pdf",
  // " Seite_<page>_Bild_<number>" and the format's extension.
  UnicodeString ImageFileName() const;
  // The bitmap scaled by the scale factor and the resolution over 72.
  void ScaleBitmap(TBitmap32& ABitmap, int32_t AResolution) const;

  TImageFormat FImageFormat = TImageFormat::ifBmp;
  bool FGrayScale = false;
  double FScaleFactor = 1.0;
  int32_t FDensity = 72;
  bool FCompress = false;
  int32_t FJPGCompressionQuality = 0;
  TTIFFCompressionMethod FTIFFCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat FTiffImageFormat = TTiffImageFormat::tifAuto;
  TBmpPixelFormat FBmpPixelFormat = TBmpPixelFormat::bpf24bit;
  bool FExportAnnotations = true;

 private:
  void WriteElements(TCustomGraphicRegion& ARegion);
  void WriteImage(TPdfImage& AImage);
  void WriteAnnotation(TCustomGraphicAnnotation& AAnnotation);
  void WriteBitmap32(TBitmap32& ABitmap);

  int32_t FImageNo = 0;
  int32_t FImageCount = 0;
};

void RegisterImageOutputDevice();

}  // namespace vl
