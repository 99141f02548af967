#pragma once
// The options of the DXF export as plain data: the option frame edits them, the command line sets
// them, and OptionsToDevice hands them to the DXF device of a conversion.
#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TDxfOutputDevice;

class TDXFFormatOptions : public TCustomFormatOptions {
 public:
  TDxfSpecification FSpec = TDxfSpecification::dxfR15;
  bool FGrayScale = false;
  bool FExportTexts = true;
  TDxfFontAdapt FFontAdapt = TDxfFontAdapt::faStandard;
  bool FDrawFills = false;
  TDxfFillDraw FFillDraw = TDxfFillDraw::fdOutline;
  bool FDisplayLineWidths = true;
  TDxfImageOutput FImageOutput = TDxfImageOutput::ioNone;
  TDxfImageOutput FImageOutputScan = TDxfImageOutput::ioNone;
  TDxfLayerBase FLayerBase = TDxfLayerBase::lbColor;

 protected:
  void DoInitialize() override { *this = TDXFFormatOptions(); }
};

// Configures the device as the options frame does: no texts gives no font mapping, R12 writes no
// images, and line widths are shown only in R2004.
bool OptionsToDevice(const TDXFFormatOptions& AOptions, TDxfOutputDevice& ADevice);

// The DXF format's row of the table of output formats: "dxf", its flags and its device.
void RegisterDxfExportFormat();

}  // namespace vl
