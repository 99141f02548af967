/*
 * Connects the SVG output to the table of export formats. RegisterSVGExportFormat fills one row
 * with callbacks that create the options, parse the command-line flag, adjust the shared settings
 * and configure the device. The parsed set of contents is kept in TSVGFormatOptions until
 * OptionsToDevice splits it into the device's separate switches.
 */
#include "SVGFormatOptions.h"

#include <sstream>

#include "SVGOutputDevice.h"
#include "export/pipeline/ExportFormats.h"

namespace vl {

bool OptionsToDevice(const TSVGFormatOptions& AOptions, TSVGOutputDevice& ADevice) {
  const TSVGDrawingOptions& options = AOptions.FSVGDrawingOptions;
  ADevice.SetDrawTexts(options.Contains(TSVGDrawingOption::svgTexts));
  ADevice.SetDrawPaths(options.Contains(TSVGDrawingOption::svgPaths));
  ADevice.SetDrawImages(options.Contains(TSVGDrawingOption::svgImages));
  ADevice.SetDrawAnnotations(options.Contains(TSVGDrawingOption::svgAnnots));
  ADevice.SetCompress(false);
  ADevice.InitPreprocessing(TStructureAnalyze::saAnalyzePP, {}, false, false);
  return true;
}

namespace {

// A comma list of texts, paths, images and annots.
TFlagError ParseDrawingOptions(const std::string& AValue, TSVGDrawingOptions& AField) {
  const std::map<std::string, TSVGDrawingOption> names = {{"texts", TSVGDrawingOption::svgTexts},
                                                          {"paths", TSVGDrawingOption::svgPaths},
                                                          {"images", TSVGDrawingOption::svgImages},
                                                          {"annots", TSVGDrawingOption::svgAnnots}};
  // Collected in a local set, so a bad name returns its error with AField unchanged. On success
  // the list replaces the former set: "texts,images" leaves paths and annotations off.
  TSVGDrawingOptions options;
  std::stringstream list(AValue);
  for (std::string name; std::getline(list, name, ',');) {
    TSVGDrawingOption option{};
    if (const TFlagError error = ParseChoice(name, names, option)) return error;
    options.Include(option);
  }
  AField = options;
  return std::nullopt;
}

}  // namespace

void RegisterSVGExportFormat() {
  TExportFormat row;
  row.Name = "svg";
  row.Description = "SVG drawings, one .svg file per page";
  row.OutputFormat = TPdfOutputFormat::ofSVG;
  row.RegisterDevice = RegisterSVGOutputDevice;
  row.NewOptions = [] { return std::make_unique<TSVGFormatOptions>(); };
  row.Flags = {OptionFlag("--svg-drawing-options", "texts,paths,images,annots",
                          "the contents to draw, a comma list (default: all four)", &TSVGFormatOptions::FSVGDrawingOptions,
                          ParseDrawingOptions)};
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    // A device of another type gives null, and the callback then returns false. The options are
    // cast unchecked, so they must come from this row's NewOptions.
    auto* device = dynamic_cast<TSVGOutputDevice*>(&ADevice);
    return device && OptionsToDevice(static_cast<const TSVGFormatOptions&>(AOptions), *device);
  };
  // A drawing holds no fonts.
  row.AdjustSettings = [](const TCustomFormatOptions&, TExportSettings& ASettings) {
    ASettings.ExtractSubset = false;
    ASettings.InstallFonts = false;
  };
  // Registration comes last, because the row is moved away here and must be complete.
  RegisterExportFormat(std::move(row));
}

}  // namespace vl
