/*
 * Registers the ppt format and carries a conversion's choices to its device. The row built here
 * supplies callbacks that create the option set, let two yes/no flags fill it, and finally pass it
 * on through OptionsToDevice. Of the option fields, only the picture and drawing choices reach the
 * device.
 */
#include "PPTFormatOptions.h"

#include "PPT.OutputDevice.h"
#include "export/pipeline/ExportFormats.h"

namespace vl::ppt {

bool OptionsToDevice(bool AExportImages, bool ADrawingsAsImage, bool AUseTagInfo, TPptOutputDevice& ADevice) {
  // The sense flips here: the default FDrawingsAsImage of false arrives as FProcessDrawings true.
  ADevice.FProcessDrawings = !ADrawingsAsImage;
  ADevice.FExportImages = AExportImages;
  ADevice.FGrayScale = false;
  ADevice.FFontEmbedding = false;
  ADevice.FFileType = TPptFileType::pptNative;
  ADevice.InitPreprocessing(AUseTagInfo ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP, {}, false,
                            false);
  return true;
}

void RegisterPptExportFormat() {
  using TPpt = TPPTFormatOptions;
  TExportFormat row;
  row.Name = "ppt";
  row.Description = "PowerPoint 97-2003 presentations, one .ppt file per document, a slide per page";
  row.OutputFormat = TPdfOutputFormat::ofPPT;
  row.RegisterDevice = RegisterPptOutputDevice;
  row.NewOptions = [] { return std::make_unique<TPPTFormatOptions>(); };
  row.Flags = {
      OptionFlag("--export-images", "yes|no", "write the pictures (default: yes)", &TPpt::FExportImages, ParseYesNo),
      OptionFlag("--drawings-as-image", "yes|no", "lines and fills as one picture behind each slide (default: no)",
                 &TPpt::FDrawingsAsImage, ParseYesNo),
  };
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings& ASettings,
                           TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TPptOutputDevice*>(&ADevice);
    // This cast is unchecked and relies on NewOptions of the same row creating a
    // TPPTFormatOptions.
    const auto& options = static_cast<const TPpt&>(AOptions);
    // A device of another class makes the cast null, so the result is false and the device is
    // never dereferenced.
    return device && OptionsToDevice(options.FExportImages, options.FDrawingsAsImage, ASettings.UseTagInfo, *device);
  };
  RegisterExportFormat(std::move(row));
}

}  // namespace vl::ppt
