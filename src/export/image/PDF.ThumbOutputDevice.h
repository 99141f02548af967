/*
 * Declares an export device that receives the pipeline's page, state, text, path, group and mask
 * callbacks as overrides and owns a second device, FBitmapDevice, that produces the pixels. The
 * callbacks share the private state at the end of the class: the image format, the list of page
 * bitmaps and a flag for pages that are too large. The options are public fields with defaults,
 * while the image format goes through a setter because one value is refused.
 */
#pragma once
// The page-image export device: every page drawn into a bitmap by the bitmap device, with the
// appearances of its stamp, markup and widget annotations on top, saved as one image file per page
// or collected into one multi-page TIFF per document.
#include <cstdint>
#include <memory>
#include <vector>

#include "export/pipeline/CustomOutputDevice.h"
#include "raster/RasterLib.h"

namespace vl {

// Only a unique_ptr to this type is held here, so its definition stays out of the header. The
// constructor and destructor must be defined where the type is complete, because both may have to
// delete it.
class TBitmap32OutputDevice;
class TPdfDictionary;

// The unique_ptr member and the declared destructor mean that a device can be neither copied nor
// moved. It keeps no graphic state of its own: that comes by reference with each drawing callback.
class TThumbOutputDevice : public TCustomOutputDevice {
 public:
  TThumbOutputDevice();
  ~TThumbOutputDevice() override;

  // The const covers this object only: the bitmap handed out is not const, so a caller can change
  // its pixels.
  TBitmap32* GetBitmap32() const;
  // Raises "Metafile not supported with TThumbExOutputDevice" for ifEMF.
  void SetImageFormat(TImageFormat Value);
  TImageFormat GetImageFormat() const { return FImageFormat; }
  // Returns a reference to the live list, which follows later changes and ends with the device;
  // copy it to keep a snapshot.
  const std::vector<UnicodeString>& GetPageBitmaps() const { return FPageBitmaps; }

  UnicodeString GetOutputFileExtension() override;
  bool SavePerPage() override;

  void BeginPage(TPSGraphicState& AGraphicState, const TBounds& APageBounds, int32_t Rotate, double AScaleX,
                 double AScaleY) override;
  void EndPage(int32_t AImageCount) override;
  void SaveState(TPSGraphicState& AGraphicState) override;
  void RestoreState(TPSGraphicState& AGraphicState) override;
  void UpdateCTM(TPSGraphicState& AGraphicState, double m11, double m12, double m21, double m22, double m31,
                 double m32) override;
  void UpdateFillColor(TPSGraphicState& AGraphicState) override;
  void UpdateStrokeColor(TPSGraphicState& AGraphicState) override;
  void UpdateStrokeOpacity(TPSGraphicState& AGraphicState) override;
  void UpdateFillOpacity(TPSGraphicState& AGraphicState) override;
  void UpdateBlendMode(TPSGraphicState& AGraphicState) override;
  void UpdateSoftmask(TPSGraphicState& AGraphicState) override;
  void BeginText(TPSGraphicState& AGraphicState) override;
  void EndText(TPSGraphicState& AGraphicState) override;
  void UpdateFont(TPSGraphicState& AGraphicState) override;
  void UpdateTextMat(TPSGraphicState& AGraphicState) override;
  void UpdateHorizScaling(TPSGraphicState& AGraphicState) override;
  void Stroke(TPSGraphicState& AGraphicState) override;
  void Fill(TPSGraphicState& AGraphicState) override;
  void EoFill(TPSGraphicState& AGraphicState) override;
  void FillStroke(TPSGraphicState& AGraphicState) override;
  void EoFillStroke(TPSGraphicState& AGraphicState) override;
  void Clip(TPSGraphicState& AGraphicState) override;
  void EoClip(TPSGraphicState& AGraphicState) override;
  void BeginTransparencyGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, TPdfDictionary* AGroupDict,
                              int32_t AExtGraphicStateID, bool IsPageGroup) override;
  void EndTransparencyGroup(TPSGraphicState& AGraphicState) override;
  void BeginSoftmaskGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, bool Alpha,
                          int32_t TransferFunctionResourceID, const TPostscriptColor& ABackdropColor,
                          int32_t AResourceId) override;
  // Comes after the EndTransparencyGroup of the group that renders the mask, since
  // TSoftmaskStackItem takes over that group once it has ended.
  void EndSoftmaskGroup(TPSGraphicState& AGraphicState) override;
  void DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode, int32_t NumCharcodeBytes,
                int32_t Unicode, int32_t CharWidth) override;
  // The span only refers to the caller's glyphs, so whatever is needed after the call has to be
  // copied.
  void DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs) override;
  // The image is passed as non-const, so a caller must not count on its pixels being unchanged
  // afterwards.
  void DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image, const TPdfImageParams& ImageParams) override;
  // Optional content and masks are the bitmap device's to judge.
  bool IsSuppressedContent() override;
  bool IncludeMarkedContent() override;
  void BeginMarkedContentSequence(TPSGraphicState& AGraphicState, const RawByteString& ATagName) override;
  // Both begin forms are closed by the same EndMarkedContentSequence, so anything that tracks
  // nesting has to count the two alike.
  void BeginMarkedContentSequenceProps(TPSGraphicState& AGraphicState, const RawByteString& ATagName,
                                       TPdfBaseObject* AProperties, bool AContentDisabled) override;
  void EndMarkedContentSequence(TPSGraphicState& AGraphicState) override;

  void DoUpdateRenderOptions() override;
  void DoBeginDocument() override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  double DoGetPageScaleFactor(double APageWidth, double APageHeight) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;

  // The annotation's /Rect in page-bitmap pixels, left, top, right, bottom.
  TFloatRect ComputeAnnotBounds(TPdfDictionary& AAnnotation);

  double FScaleFactor = 1.0;
  int32_t FDensity = 72;
  bool FGrayScale = false;
  bool FExportTexts = true;
  int32_t FJPGCompressionQuality = 90;
  bool FCompress = true;
  bool FMultiPage = false;
  // A wish rather than a fixed result: ChooseLayout in the TIFF writer replaces LZW by CCITT G4
  // when the page layout is monochrome.
  TTIFFCompressionMethod FTiffCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat FTiffImageFormat = TTiffImageFormat::tifAuto;
  TBmpPixelFormat FBmpPixelFormat = TBmpPixelFormat::bpf32bit;
  bool FTransparentBackground = false;
  bool FExportAnnotations = true;
  TExportedAnnotations FExportedAnnotations{TExportedAnnotationType::toStamp, TExportedAnnotationType::toMarkup,
                                            TExportedAnnotationType::toWidgets};

 private:
  // Evaluated afresh at each call, so the option and the format may be set in either order.
  // FMultiPage alone is not enough: with the default ifPng the answer is false.
  bool MultiPageTiff() const { return FMultiPage && FImageFormat == TImageFormat::ifTiff; }
  void WriteAnnotations();
  void WriteAnnotation(TPdfDictionary& AAnnotation);
  bool AnnotationSelected(TPdfDictionary& AAnnotation) const;
  // Takes a bitmap despite the parameter name shared with the dictionary methods above, and whole
  // pixels, whereas ComputeAnnotBounds yields fractions that must be rounded first.
  void WriteBitmap(TBitmap32& AAnnotation, int32_t ALeft, int32_t ATop);
  bool SaveImageToFile(const UnicodeString& AFilename);
  void ReportPageFailure(const UnicodeString& AText);
  // True when a file was written.
  bool SaveMultipageTIFF(const UnicodeString& AFilename);

  std::unique_ptr<TBitmap32OutputDevice> FBitmapDevice;
  // Private, unlike the options above, because a direct assignment would get past the refusal of
  // ifEMF in SetImageFormat.
  TImageFormat FImageFormat = TImageFormat::ifPng;
  std::vector<UnicodeString> FPageBitmaps;
  bool FPageTooLarge = false;
};

void RegisterThumbOutputDevice();

}  // namespace vl
