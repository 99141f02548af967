/*
 * Turns the options shared by the HTML and e-book exports into device settings and describes both
 * formats to the table of output formats. Registration builds two rows with HTMLRow. Each row
 * carries a factory for its options object, the command-line flags that write into that object,
 * and a callback that casts the device and hands it to OptionsToDevice. The flags and the device
 * set-up test the page resolution against the same list, but a flag refuses an unlisted value
 * while the set-up falls back to 72 dpi.
 */
#include "HTMLFormatOptions.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "EBookOutputDevice.h"
#include "HTMLOutputDevice.h"
#include "export/pipeline/ExportFormats.h"

namespace vl {

bool OptionsToDevice(const THTMLFormatOptions& AOptions, bool AHTMLFrame, bool AUseTagInfo,
                     THTMLOutputDevice& ADevice) {
  // For a book the stored standard is not read at all and the device keeps the one it already has.
  if (AHTMLFrame) {
    const THTMLStandard standard = AOptions.FStandard;
    const bool shown = standard == THTMLStandard::dtHTML401 || standard == THTMLStandard::dtXHTML ||
                       standard == THTMLStandard::dtHTML5;
    ADevice.SetHTMLStandard(shown ? standard : THTMLStandard::dtHTML401);
  }
  ADevice.SetImageFormat(AOptions.FImageFormat);
  ADevice.SetOutlineMode(AOptions.FOutlineMode);
  ADevice.SetFontEmbedding(AOptions.FFontEmbedding);
  ADevice.SetPageBorder(true);
  const bool offered = std::find(std::begin(kHTMLPageResolutions), std::end(kHTMLPageResolutions),
                                 AOptions.FPageDPI) != std::end(kHTMLPageResolutions);
  // At 72 dpi one PDF point is one pixel, so the scale is 1. 96 dpi gives 96 / 72.0 = 1.333, and a
  // stored 150 is not in the list and gives 1. The divisor has to stay floating-point: 96 / 72 in
  // integers would be 1.
  ADevice.SetScale((offered ? AOptions.FPageDPI : 72) / 72.0);
  ADevice.InitPreprocessing(AUseTagInfo ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP, {}, false,
                            false);
  return true;
}

namespace {

using THtml = THTMLFormatOptions;

// Makes the parser of a flag whose values are names. The table is captured by value because the
// returned closure outlives this call.
template <typename T>
auto Choice(std::map<std::string, T> AChoices) {
  return [AChoices](const std::string& AValue, T& AField) { return ParseChoice(AValue, AChoices, AField); };
}

// The list is searched only once ParseCount reports no error, and AField is written last, so a
// refused value leaves the option as it was. "96" is stored; "150" passes the count range but is
// refused by the list.
TFlagError ParseResolution(const std::string& AValue, int32_t& AField) {
  int32_t value = 0;
  if (ParseCount(AValue, 1, 100000, value) ||
      std::find(std::begin(kHTMLPageResolutions), std::end(kHTMLPageResolutions), value) ==
          std::end(kHTMLPageResolutions))
    return CommandFormat("expected 72, 96, 100, 300 or 600, not '%s'", {AValue});
  AField = value;
  return std::nullopt;
}

// The defaults named in these help texts repeat the initialisers in THTMLFormatOptions, so a
// change to one needs the same change in the other.
std::vector<TFormatFlag> SharedFlags() {
  return {
      OptionFlag("--image-format", "png|gif|jpeg", "format of the image files (default: png)", &THtml::FImageFormat,
                 Choice<THTMLImageFormat>({{"png", THTMLImageFormat::himPNG},
                                           {"gif", THTMLImageFormat::himGIF},
                                           {"jpeg", THTMLImageFormat::himJPEG}})),
      OptionFlag("--outline-mode", "pdf|thumbs|simple|none",
                 "navigation: the PDF's bookmarks, page thumbnails, page links or none (default: thumbs)",
                 &THtml::FOutlineMode,
                 Choice<THtmlOutlineMode>({{"pdf", THtmlOutlineMode::omPDF},
                                           {"thumbs", THtmlOutlineMode::omThumbs},
                                           {"simple", THtmlOutlineMode::omSimple},
                                           {"none", THtmlOutlineMode::omNone}})),
      OptionFlag("--font-embedding", "yes|no", "embed the fonts (default: yes)", &THtml::FFontEmbedding, ParseYesNo),
      OptionFlag("--page-dpi", "72|96|100|300|600", "resolution of the pages (default: 72)", &THtml::FPageDPI,
                 ParseResolution),
  };
}

// Fonts are embedded from the programs the PDF brings, which the font manager writes out.
void HTMLAdjustSettings(const TCustomFormatOptions& AOptions, TExportSettings& ASettings) {
  // The setting is only ever switched on here; without font embedding it keeps the value it came
  // with. The unchecked cast relies on the options having been made by the row's NewOptions.
  if (static_cast<const THtml&>(AOptions).FFontEmbedding) ASettings.ExtractSubset = true;
  ASettings.InstallFonts = false;
}

TExportFormat HTMLRow(bool AEBook) {
  TExportFormat row;
  row.Name = AEBook ? "epub" : "html";
  row.Description = AEBook ? "EPUB 2 books, one .epub file per document"
                           : "HTML pages, one file per page with images, fonts and navigation";
  row.OutputFormat = AEBook ? TPdfOutputFormat::ofEPUB : TPdfOutputFormat::ofHTML;
  row.RegisterDevice = AEBook ? RegisterEBookOutputDevice : RegisterHTMLOutputDevice;
  row.NewOptions = [AEBook] {
    auto options = std::make_unique<THtml>();
    if (AEBook) options->FStandard = THTMLStandard::dtEPUB;
    return options;
  };
  row.Flags = SharedFlags();
  // The standard can be chosen for HTML only. It goes to the front of the shared flags, so it is
  // listed first.
  if (!AEBook)
    row.Flags.insert(row.Flags.begin(),
                     OptionFlag("--standard", "html401|xhtml|html5", "the HTML variant (default: html401)",
                                &THtml::FStandard,
                                Choice<THTMLStandard>({{"html401", THTMLStandard::dtHTML401},
                                                       {"xhtml", THTMLStandard::dtXHTML},
                                                       {"html5", THTMLStandard::dtHTML5}})));
  row.OptionsToDevice = [AEBook](const TCustomFormatOptions& AOptions, const TExportSettings& ASettings,
                                 TCustomOutputDevice& ADevice) {
    // A device of another class gives null here, and the row reports false without touching it.
    auto* device = dynamic_cast<THTMLOutputDevice*>(&ADevice);
    return device && OptionsToDevice(static_cast<const THtml&>(AOptions), !AEBook, ASettings.UseTagInfo, *device);
  };
  row.AdjustSettings = HTMLAdjustSettings;
  return row;
}

}  // namespace

void RegisterHTMLExportFormats() {
  RegisterExportFormat(HTMLRow(false));
  RegisterExportFormat(HTMLRow(true));
}

}  // namespace vl
