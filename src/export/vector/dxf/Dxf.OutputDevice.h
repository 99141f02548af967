#pragma once
// The DXF export device: every page becomes a drawing of its own, its paths, fills, texts and
// images handed to one DXF writer, its images written as PNG files in the folder "Images".
#include <memory>
#include <vector>

#include "Dxf.Writer.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/Output.RunFonts.h"

namespace vl {

class TPdfPath;
class TPdfText;
class TPdfImage;
class TFreeTextAnnotation;

class TDxfOutputDevice : public TCustomOutputDevice {
 public:
  TDxfOutputDevice();
  ~TDxfOutputDevice() override;

  void InitializeDxfWriter(TDxfSpecification ASpec, TDxfLayerBase ALayerBase, bool bGrayScale,
                           bool bDisplayLineWidths);
  TDxfWriter& GetWriter() { return *FDxfWriter; }
  bool GetExportTexts() const { return FExportTexts; }
  void SetExportTexts(bool Value) { FExportTexts = Value; }
  TDxfFillDraw GetFillDraw() const { return FFillDraw; }
  void SetFillDraw(TDxfFillDraw Value) { FFillDraw = Value; }
  TDxfImageOutput GetImageOutput() const override { return FImageOutput; }
  void SetImageOutput(TDxfImageOutput Value) { FImageOutput = Value; }
  TDxfImageOutput GetImageOutputScan() const override { return FImageOutputScan; }
  void SetImageOutputScan(TDxfImageOutput Value) override { FImageOutputScan = Value; }
  TDxfFontAdapt GetFontAdapt() const { return FFontAdapt; }
  void SetFontAdapt(TDxfFontAdapt Value) { FFontAdapt = Value; }

  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteMargin() override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override;
  bool DoIsSuppressedContent() override;
  bool DoWriteSubPaths() override;
  UnicodeString GetOutputFileExtension() override { return u".dxf"; }
  bool SavePerPage() override { return true; }

  // The layer name of a marked content's optional-content group, letters and digits kept.
  UnicodeString GetOCLayerName(TMarkedContent* AMarkedContent);

 private:
  void WriteElements(TCustomGraphicList& AList);
  void WriteRegion(TCustomGraphicRegion& ARegion);
  void WritePath(TPdfPath& APath);
  void WriteFillPart(TPdfPath& APath);
  void WritePathToDxf(TPdfPath& APath, bool AIsFill);
  bool IsVisiblePath(TPdfPath& APath, bool AIsFill);
  void UpdateTableItems(TCustomGraphic& AItem, bool AIsFill);
  void UpdateLayerFor(TMarkedContent* AMarkedContent, TColor AColor, TGraphicType AType, double AWidth, bool AIsFill);
  void WriteText(TPdfText& AText);
  bool CanUpdateStyle(TPdfText& AText);
  double GetTextAscent(TPdfText& AText) const;
  void WriteFreeTextAnnotation(TFreeTextAnnotation& AAnnotation);
  bool FreeTextAnnotUpdateStyle(const UnicodeString& AFontName, const TFontStyles& AStyles);
  void WriteImage(TPdfImage& AImage);
  bool SaveDxfToFile(const UnicodeString& AFileName);
  double PageBottom() const;

  std::unique_ptr<TDxfWriter> FDxfWriter;
  TRunFonts FRunFonts;  // a drawing carries no font programs: its texts name a family a reader has
  bool FExportTexts = true;
  TDxfFillDraw FFillDraw = TDxfFillDraw::fdOutline;
  TDxfImageOutput FImageOutput = TDxfImageOutput::ioNone;
  TDxfImageOutput FImageOutputScan = TDxfImageOutput::ioNone;
  TDxfFontAdapt FFontAdapt = TDxfFontAdapt::faStandard;
  UnicodeString FCurrentFontName = u"Arial";
  int32_t FTextFailedCount = 0;
  int32_t FImageCount = 0;
  std::vector<TPdfRect> FarrFillRects;
  size_t FarrFillRectsIndex = 0;
};

// Makes the DXF device the one of the DXF format; the program calls it once at its start.
void RegisterDxfOutputDevice();

}  // namespace vl
