/*
 * Carries the choices of the Excel export between stored options, option controls and output
 * device, and registers the command-line formats that use them. A format row creates its own
 * option set, its flags write into the controls of that set, and OptionsToDevice then passes the
 * controls through DoGetFormatData, so that the rules for hidden controls hold on this path too.
 * The flags and the row's callbacks cast the option set without a check, so they must be given the
 * kind that the same row's NewOptions creates.
 */
#include "ExcelFormatOptions.h"

#include "ExcelOutputDevice.h"
#include "export/pipeline/ExportFormats.h"
#include "xls/XlsOutputDevice.h"

namespace vl::excel {

// The mode is derived, so a round trip can change it: page mode with all three draw options off is
// stored as three false values and comes back with ExportPage false. The file kind is not carried
// over.
TExcelOptionControls DoSetFormatData(const TExcelFormatOptions& AOptions) {
  TExcelOptionControls controls;
  controls.ExportPage = AOptions.FDrawShapes || AOptions.FDrawTextboxes || AOptions.FDrawImages;
  controls.FormatCells = AOptions.FFormatCells;
  controls.DrawShapes = AOptions.FDrawShapes;
  controls.DrawTextboxes = AOptions.FDrawTextboxes;
  controls.DrawImages = AOptions.FDrawImages;
  controls.OneSheet = AOptions.FOneSheet;
  return controls;
}

void DoGetFormatData(const TExcelOptionControls& AControls, TExcelFormatOptions& AOptions) {
  const bool page = AControls.ExportPage;
  AOptions.FFormatCells = AControls.FormatCells;
  AOptions.FDrawShapes = page && AControls.DrawShapes;
  AOptions.FDrawTextboxes = page && AControls.DrawTextboxes;
  AOptions.FDrawImages = page && AControls.DrawImages;
  // One sheet counts only in tables mode: OneSheet true with ExportPage true gives false here,
  // whatever the draw options are.
  AOptions.FOneSheet = AControls.OneSheet && !page;
}

bool OptionsToDevice(const TExcelOptionControls& AControls, TExcelOutputFormat AFileKind, TExcelOutputDevice& ADevice) {
  // Each switch read below is overwritten by DoGetFormatData, so the defaults of this temporary do
  // not reach the device. Its file kind stays at the default and is not read; AFileKind is used
  // instead.
  TExcelFormatOptions switches;
  DoGetFormatData(AControls, switches);
  ADevice.FFormatCells = switches.FFormatCells;
  ADevice.FDrawShapes = switches.FDrawShapes;
  ADevice.FDrawTextboxes = switches.FDrawTextboxes;
  ADevice.FDrawImages = switches.FDrawImages;
  ADevice.FOneSheet = switches.FOneSheet;
  ADevice.FExcelOutputFormat = AFileKind;
  // The tables alone are read in their own direction: a page whose text runs turned is drawn upright.
  ADevice.InitPreprocessing(TStructureAnalyze::saTaggedPdf, {TOutputType::otTable}, false, !AControls.ExportPage);
  return true;
}

bool OptionsToDevice(const TExcelOptionControls& AControls, TExcelOutputFormat AFileKind, TCustomOutputDevice& ADevice) {
  // The dereferenced pointer has the derived type, which selects the overload above; passing
  // ADevice would call this function again without end.
  if (auto* excel = dynamic_cast<TExcelOutputDevice*>(&ADevice)) return OptionsToDevice(AControls, AFileKind, *excel);
  auto* grid = dynamic_cast<TXlsOutputDevice*>(&ADevice);
  if (!grid) return false;
  grid->SetNative(true);
  grid->InitPreprocessing(TStructureAnalyze::saTaggedPdf, {TOutputType::otTable}, false, false);
  return true;
}

namespace {

using TCommand = TExcelCommandOptions;

// A flag that sets one of the controls.
TFormatFlag ControlFlag(std::string AName, std::string AHelp, bool TExcelOptionControls::*AField) {
  // The member pointer is captured by value, so one parser serves every yes/no control.
  return {std::move(AName), "yes|no", std::move(AHelp), [AField](const std::string& AValue, TCustomFormatOptions& AOptions) {
            return ParseYesNo(AValue, static_cast<TCommand&>(AOptions).FControls.*AField);
          }};
}

std::vector<TFormatFlag> ExcelFlags() {
  // The parser captures this map by value, because the flags outlive the function.
  const std::map<std::string, bool> modes = {{"page", true}, {"tables", false}};
  return {
      {"--mode", "page|tables", "the whole page on a sheet per page, or only the recognised tables (default: page)",
       [modes](const std::string& AValue, TCustomFormatOptions& AOptions) {
         return ParseChoice(AValue, modes, static_cast<TCommand&>(AOptions).FControls.ExportPage);
       }},
      ControlFlag("--format-cells", "numbers, amounts and percentages as numbers (default: yes)",
                  &TExcelOptionControls::FormatCells),
      ControlFlag("--one-sheet", "tables: all tables of the document on one sheet (default: no)",
                  &TExcelOptionControls::OneSheet),
      ControlFlag("--draw-textboxes", "page: write the texts (default: yes)", &TExcelOptionControls::DrawTextboxes),
      ControlFlag("--draw-images", "page: write the pictures (default: yes)", &TExcelOptionControls::DrawImages),
      ControlFlag("--draw-shapes", "page: write the lines and paths (default: yes)", &TExcelOptionControls::DrawShapes),
  };
}

void RegisterExcelRow(const std::string& AName, const std::string& ADescription, TExcelOutputFormat AFileKind) {
  TExportFormat row;
  row.Name = AName;
  row.Description = ADescription;
  row.OutputFormat = TPdfOutputFormat::ofExcel;
  row.RegisterDevice = RegisterExcelOutputDevice;
  row.NewOptions = [AFileKind] {
    auto options = std::make_unique<TExcelCommandOptions>();
    options->FFileKind = AFileKind;
    return options;
  };
  row.Flags = ExcelFlags();
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TExcelOutputDevice*>(&ADevice);
    const auto& options = static_cast<const TCommand&>(AOptions);
    // A device of another class gives false and receives no options.
    return device && OptionsToDevice(options.FControls, options.FFileKind, *device);
  };
  // A spreadsheet holds no fonts.
  row.AdjustSettings = [](const TCustomFormatOptions&, TExportSettings& ASettings) {
    ASettings.ExtractSubset = false;
    ASettings.InstallFonts = false;
  };
  RegisterExportFormat(std::move(row));
}

}  // namespace

void RegisterExcelExportFormats() {
  RegisterExcelRow("xlsx", "Excel workbooks, one .xlsx file per document", TExcelOutputFormat::ffXLSX);
  RegisterExcelRow("xls", "Excel 97-2003 workbooks, one .xls file per document", TExcelOutputFormat::ffXLS97);
}

}  // namespace vl::excel
