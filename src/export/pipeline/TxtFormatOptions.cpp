/*
 * Describes the plain text export to the format registry and carries its options over to the
 * output device. Registration fills one row with a factory for the options, the flags that parse
 * into their fields, and callbacks. The row's device callback checks the device's type and then
 * hands the parsed options to the function that sets them on the device.
 */
#include "TxtFormatOptions.h"

#include <limits>

#include "ExportFormats.h"
#include "TxtOutputDevice.h"

namespace vl {

// Returns true in every case, so a false from the registered callback means that the device was of
// another type.
bool OptionsToDevice(const TTxtFormatOptions& AOptions, bool AUseTagInfo, TTxtOutputDevice& ADevice) {
  const bool textFlow = AOptions.FDocumentType == TTxtDocumentType::txtTextFlow;
  ADevice.SetDocumentType(AOptions.FDocumentType);
  ADevice.SetCharsPerRow(AOptions.FCharPerRow);
  ADevice.SetRowsPerPage(AOptions.FRowsPerPage);
  ADevice.SetFormFieldContents(AOptions.FFormFieldContents);
  // The next three apply to text flow only and are forced off for layout, so a "yes" left in the
  // options, such as the default for empty lines, has no effect there.
  ADevice.SetStripEmptyLines(textFlow && AOptions.FStripEmptyLines);
  ADevice.SetTextFlowCrLf(textFlow && AOptions.FTextFlowCrLf);
  ADevice.SetDeHyphenate(textFlow && AOptions.FDeHyphenate);
  ADevice.SetEncoding(AOptions.FEncoding);
  OcrOptionsToDevice(AOptions, ADevice);
  // Reads the OCR switch back from the device, so it has to come after the OCR options are set.
  ADevice.SetDelayedImageRendering(!ADevice.GetUseOCR());
  // Only text flow asks for structure analysis, from the tags or from the page; in layout mode
  // AUseTagInfo changes nothing.
  if (textFlow)
    ADevice.InitPreprocessing(AUseTagInfo ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP,
                              {TOutputType::otColumn}, false, false);
  else
    ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return true;
}

namespace {

using TTxt = TTxtFormatOptions;

// Counts as the device takes them: it keeps its own value for 0 and below.
TFlagError TxtCount(const std::string& AValue, int32_t& AField) {
  // The bounds span the whole int32_t range, so 0 or -5 is within them and reaches the device.
  return ParseCount(AValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), AField);
}

std::vector<TFormatFlag> TxtFlags() {
  const std::map<std::string, TTxtDocumentType> modes = {{"layout", TTxtDocumentType::txtLayout},
                                                         {"flow", TTxtDocumentType::txtTextFlow}};
  const std::map<std::string, TTxtCharacterEncoding> encodings = {
      {"ansi", TTxtCharacterEncoding::teANSI},
      {"unicode", TTxtCharacterEncoding::teUnicode},
      {"unicode-be", TTxtCharacterEncoding::teUnicodeBigEndian},
      {"utf8", TTxtCharacterEncoding::teUTF8}};
  // The inner lambda holds its own copy of the map, because the flags outlive this function's
  // local maps. Its generic field parameter lets one helper serve both enums.
  auto choice = [](auto AChoices) {
    return [AChoices](const std::string& AValue, auto& AField) { return ParseChoice(AValue, AChoices, AField); };
  };
  std::vector<TFormatFlag> flags = {
      OptionFlag("--mode", "layout|flow", "page layout on a character grid, or text flow (default: layout)",
                 &TTxt::FDocumentType, choice(modes)),
      OptionFlag("--encoding", "ansi|unicode|unicode-be|utf8",
                 "utf8: UTF-8 without byte-order mark, lines ending in LF; unicode, unicode-be: UTF-16 with "
                 "byte-order mark; ansi: Windows-1252; the last three end lines in CR LF (default: utf8)",
                 &TTxt::FEncoding, choice(encodings)),
      OptionFlag("--chars-per-row", "N", "layout: characters per row (default: 136)", &TTxt::FCharPerRow, TxtCount),
      OptionFlag("--rows-per-page", "N", "layout: rows per page (default: 65)", &TTxt::FRowsPerPage, TxtCount),
      OptionFlag("--strip-empty-lines", "yes|no", "text flow: no empty lines for vertical gaps (default: yes)",
                 &TTxt::FStripEmptyLines, ParseYesNo),
      OptionFlag("--line-breaks", "yes|no", "text flow: a line break after every text line (default: yes)",
                 &TTxt::FTextFlowCrLf, ParseYesNo),
      OptionFlag("--dehyphenate", "yes|no", "text flow: join words hyphenated at line ends (default: no)",
                 &TTxt::FDeHyphenate, ParseYesNo),
      OptionFlag("--form-fields", "yes|no", "write the values of text form fields (default: yes)",
                 &TTxt::FFormFieldContents, ParseYesNo),
  };
  // The OCR flags follow the text format's own.
  for (TFormatFlag& flag : OcrFormatFlags()) flags.push_back(std::move(flag));
  return flags;
}

}  // namespace

void RegisterTxtExportFormat() {
  TExportFormat row;
  row.Name = "txt";
  row.Description = "text files, one .txt file per document";
  row.OutputFormat = TPdfOutputFormat::ofTxt;
  row.RegisterDevice = RegisterTxtOutputDevice;
  row.NewOptions = [] { return std::make_unique<TTxtFormatOptions>(); };
  row.Flags = TxtFlags();
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings& ASettings,
                           TCustomOutputDevice& ADevice) {
    // The device's type is checked, but the options are cast unchecked: they must be the kind
    // NewOptions makes.
    auto* device = dynamic_cast<TTxtOutputDevice*>(&ADevice);
    return device && OptionsToDevice(static_cast<const TTxt&>(AOptions), ASettings.UseTagInfo, *device);
  };
  // A text file holds no fonts: embedded programs are neither repaired, written nor installed.
  row.AdjustSettings = [](const TCustomFormatOptions&, TExportSettings& ASettings) {
    ASettings.ExtractSubset = false;
    ASettings.InstallFonts = false;
  };
  // Moves the row away, so every field has to be filled before this.
  RegisterExportFormat(std::move(row));
}

}  // namespace vl
