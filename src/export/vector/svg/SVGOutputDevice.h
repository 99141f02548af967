/*
 * Declares the output device that builds one SVG drawing per page in FSVG. The Do methods are the
 * hooks the base class calls: options and preprocessing first, then for each page its beginning,
 * its regions and annotations, and its saving. The public Write methods can put content into a
 * given container, and the FDraw switches decide which kinds of content they let through.
 */
#pragma once
// The SVG exporter: every analysed page becomes one SVG 1.1 drawing of its texts, paths, images
// (as PNG data) and annotation appearances.
#include <cstdint>
#include <span>

#include "SVGElements.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/Output.RunFonts.h"

namespace vl {

class TPdfText;
class TPdfTextLineRegion;
class TPdfPath;
class TPdfImage;

class TSVGOutputDevice : public TCustomOutputDevice {
 public:
  TSVGOutputDevice();

  // Holds the drawing of the current page only; the next DoBeginPage clears it, so content must be
  // read before that.
  const TSVGRootContainer& GetSVG() const { return FSVG; }
  double GetScale() const { return FScale; }
  bool GetDrawPaths() const { return FDrawPaths; }
  void SetDrawPaths(bool Value) { FDrawPaths = Value; }
  bool GetDrawTexts() const { return FDrawTexts; }
  void SetDrawTexts(bool Value) { FDrawTexts = Value; }
  bool GetDrawImages() const { return FDrawImages; }
  void SetDrawImages(bool Value) { FDrawImages = Value; }
  bool GetDrawAnnotations() const { return FDrawAnnotations; }
  void SetDrawAnnotations(bool Value) { FDrawAnnotations = Value; }
  bool GetCompress() const { return FCompress; }
  // Takes effect only if set after DoUpdateRenderOptions, which switches compression off.
  void SetCompress(bool Value) { FCompress = Value; }

  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginPage(int32_t APageNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override { WriteRegion(ARegion, FSVG); }
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override;
  UnicodeString GetOutputFileExtension() override { return FCompress ? u".svgz" : u".svg"; }
  // Must stay true: FSVG is cleared at the start of each page, so a page that was not saved by
  // then would be lost.
  bool SavePerPage() override { return true; }

  void WriteRegion(TCustomGraphicRegion& ARegion, TCustomSVGContainer& AContainer);
  void WriteText(TPdfText& AText, TCustomSVGContainer& AContainer);
  void WritePath(TPdfPath& APath, TCustomSVGContainer& AContainer);
  void WriteImage(TPdfImage& AImage, TCustomSVGContainer& AContainer);

 private:
  void WriteElements(TCustomGraphicRegion& ARegion, TCustomSVGContainer& AContainer);
  void WriteTextLine(TPdfTextLineRegion& ALine, TCustomSVGContainer& AContainer);
  void WriteTextBlock(TCustomGraphicRegion& ABlock, TCustomSVGContainer& AContainer);
  void WritePathData(TPdfPath& APath, TSVGPath& AElement) const;
  void WritePolylines(TPdfPath& APath, TCustomSVGContainer& AContainer) const;
  void SetCommonProperties(TPdfPath& APath, TSVGStyles& AStyles) const;
  void SetStrokeProperties(TPdfPath& APath, TSVGStyles& AStyles) const;
  void WriteTexts(std::span<TPdfText* const> ATexts, TCustomSVGContainer& AContainer);
  // ATexts must not be empty, and AElement must already hold its final text, against which the
  // pieces are checked.
  void WriteTextSpans(std::span<TPdfText* const> ATexts, TSVGText& AElement, const TRunFont& AFace, bool AFills);
  TSVGFloatPoint Scaled(const TPdfPoint& APoint) const;

  TSVGRootContainer FSVG;
  // Kept as a member, so the face descriptions outlive the single text; WriteTextSpans holds
  // references to them while it asks for more.
  TRunFonts FRunFonts;
  // Drawing units per page unit, applied to positions, sizes and line widths alike.
  double FScale = 1.0;
  bool FDrawPaths = true;
  bool FDrawTexts = true;
  bool FDrawImages = true;
  bool FDrawAnnotations = true;
  bool FCompress = false;
};

// Makes the SVG device the one of the SVG format; the program calls it once at its start.
void RegisterSVGOutputDevice();

}  // namespace vl
