#pragma once
// The options of the SVG export as plain data: the option frame edits them, the command line sets
// them, and OptionsToDevice hands them to the SVG device of a conversion.
#include <cstdint>

#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TSVGOutputDevice;

class TSVGFormatOptions : public TCustomFormatOptions {
 public:
  double FScaleFactor = 1.0;
  TSVGDrawingOptions FSVGDrawingOptions = {TSVGDrawingOption::svgPaths, TSVGDrawingOption::svgTexts,
                                           TSVGDrawingOption::svgImages, TSVGDrawingOption::svgAnnots};
  bool FCompress = true;

 protected:
  void DoInitialize() override { *this = TSVGFormatOptions(); }
};

// The frame's set-up: the four kinds of content, plain SVG always, no structure analysis.
bool OptionsToDevice(const TSVGFormatOptions& AOptions, TSVGOutputDevice& ADevice);

// The row "svg" of the table of output formats.
void RegisterSVGExportFormat();

}  // namespace vl
