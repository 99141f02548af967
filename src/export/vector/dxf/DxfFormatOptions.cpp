/*
 * Turns the DXF options into device settings and adds the "dxf" row to the table of output
 * formats. The row carries the command line flags, which write straight into the fields of an
 * options object through member pointers, and a callback that later applies that object to the
 * device. Combinations the chosen DXF version cannot take are settled when the options reach the
 * device, not while flags are parsed, so the order of the flags does not matter here.
 */
#include "DxfFormatOptions.h"

#include "Dxf.OutputDevice.h"
#include "export/pipeline/ExportFormats.h"

namespace vl {

bool OptionsToDevice(const TDXFFormatOptions& AOptions, TDxfOutputDevice& ADevice) {
  const bool r12 = AOptions.FSpec == TDxfSpecification::dxfR12;
  ADevice.SetExportTexts(AOptions.FExportTexts);
  ADevice.SetFillDraw(AOptions.FFillDraw);
  // With texts off the chosen mapping is overridden, not merely ignored: faAdaptCAD in the options
  // reaches the device as faNone.
  ADevice.SetFontAdapt(AOptions.FExportTexts ? AOptions.FFontAdapt : TDxfFontAdapt::faNone);
  // Only ioImage is replaced for R12. The traced modes end up as paths, so R12 with ioPathsFill
  // keeps ioPathsFill.
  ADevice.SetImageOutput(r12 && AOptions.FImageOutput == TDxfImageOutput::ioImage ? TDxfImageOutput::ioNone
                                                                                   : AOptions.FImageOutput);
  ADevice.SetImageOutputScan(AOptions.FImageOutputScan);
  // The default options hold dxfR15 with FDisplayLineWidths true, so the device gets false for the
  // widths; the option counts only together with dxfR18.
  ADevice.InitializeDxfWriter(AOptions.FSpec, AOptions.FLayerBase, AOptions.FGrayScale,
                              AOptions.FDisplayLineWidths && AOptions.FSpec == TDxfSpecification::dxfR18);
  ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return true;
}

namespace {

using TDxf = TDXFFormatOptions;

template <typename T>
auto Choice(std::map<std::string, T> AChoices) {
  // The map is captured by value because the parser is called long after the argument of Choice is
  // gone.
  return [AChoices](const std::string& AValue, T& AField) { return ParseChoice(AValue, AChoices, AField); };
}

// The defaults quoted in the help texts are typed by hand and have to agree with the initialisers
// in TDXFFormatOptions. The value lists shown to the user are likewise separate from the keys of
// the maps, so a new choice has to be added in both places.
std::vector<TFormatFlag> DxfFlags() {
  using Image = TDxfImageOutput;
  return {
      OptionFlag("--spec", "r12|r2000|r2004", "the DXF version (default: r2000)", &TDxf::FSpec,
                 Choice<TDxfSpecification>({{"r12", TDxfSpecification::dxfR12},
                                            {"r2000", TDxfSpecification::dxfR15},
                                            {"r2004", TDxfSpecification::dxfR18}})),
      OptionFlag("--gray-scale", "yes|no", "black and white only (default: no)", &TDxf::FGrayScale, ParseYesNo),
      OptionFlag("--export-texts", "yes|no", "write the texts (default: yes)", &TDxf::FExportTexts, ParseYesNo),
      OptionFlag("--font-adapt", "none|standard|cad|truetype",
                 "text styles: the CAD standard font, or CAD fonts chosen by name (default: standard)",
                 &TDxf::FFontAdapt,
                 Choice<TDxfFontAdapt>({{"none", TDxfFontAdapt::faNone},
                                        {"standard", TDxfFontAdapt::faStandard},
                                        {"cad", TDxfFontAdapt::faAdaptCAD},
                                        {"truetype", TDxfFontAdapt::faAdaptTTF}})),
      OptionFlag("--fill-draw", "full|outline|none", "filled areas as hatches, outlines or nothing (default: outline)",
                 &TDxf::FFillDraw,
                 Choice<TDxfFillDraw>({{"full", TDxfFillDraw::fdFull},
                                       {"outline", TDxfFillDraw::fdOutline},
                                       {"none", TDxfFillDraw::fdNone}})),
      OptionFlag("--display-line-widths", "yes|no", "r2004: show the line widths (default: yes)",
                 &TDxf::FDisplayLineWidths, ParseYesNo),
      OptionFlag("--image-output", "image|trace-fill|trace-outline|none",
                 "images as PNG files (not in r12), traced into filled or outlined paths (default: none)",
                 &TDxf::FImageOutput,
                 Choice<Image>({{"image", Image::ioImage},
                                {"trace-fill", Image::ioPathsFill},
                                {"trace-outline", Image::ioPathsOutline},
                                {"none", Image::ioNone}})),
      OptionFlag("--image-output-scan", "trace-fill|trace-outline|none",
                 "scanned pages traced into filled or outlined paths (default: none)", &TDxf::FImageOutputScan,
                 Choice<Image>({{"trace-fill", Image::ioPathsFill},
                                {"trace-outline", Image::ioPathsOutline},
                                {"none", Image::ioNone}})),
      OptionFlag("--layer-base", "none|color|width|color-width",
                 "layers by colour, line width or both (default: color)", &TDxf::FLayerBase,
                 Choice<TDxfLayerBase>({{"none", TDxfLayerBase::lbNone},
                                        {"color", TDxfLayerBase::lbColor},
                                        {"width", TDxfLayerBase::lbLineWidth},
                                        {"color-width", TDxfLayerBase::lbColorLineWidth}})),
  };
}

}  // namespace

void RegisterDxfExportFormat() {
  TExportFormat row;
  row.Name = "dxf";
  row.Description = "DXF drawings, one .dxf file per page";
  row.OutputFormat = TPdfOutputFormat::ofDXF;
  row.RegisterDevice = RegisterDxfOutputDevice;
  row.NewOptions = [] { return std::make_unique<TDXFFormatOptions>(); };
  row.Flags = DxfFlags();
  // The device is checked at run time, and one of another class makes the callback return false.
  // The options are cast without a check, so they must be a TDXFFormatOptions, as NewOptions of
  // this same row creates.
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TDxfOutputDevice*>(&ADevice);
    return device && OptionsToDevice(static_cast<const TDXFFormatOptions&>(AOptions), *device);
  };
  RegisterExportFormat(std::move(row));
}

}  // namespace vl
