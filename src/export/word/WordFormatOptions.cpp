#include "WordFormatOptions.h"

#include "Word.OutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/ExportFormats.h"

namespace vl {

bool OptionsToDevice(const TWordFormatOptions& AOptions, bool AEmbedFonts, bool AUseTagInfo, TWordOutputDevice& ADevice) {
  const bool flow = AOptions.FDocumentType == TWordDocumentType::wdtTextFlow;
  ADevice.FWordOutputFormat = AOptions.FOutputFormat;
  // Only a DOCX package carries font programs that readers use: RTF readers pass over embedded fonts and
  // a single XML file has no part to hold them, so those name the families a reader has.
  ADevice.SetEmbeddFonts(AEmbedFonts && AOptions.FOutputFormat == TWordOutputFormat::wofWord2007DocX);
  ADevice.FDocumentType = AOptions.FDocumentType;
  ADevice.FExportImages = !AOptions.FSuppressImages && !flow;
  ADevice.FBuildTables = AOptions.FBuildTables && !flow;
  ADevice.FBuildLists = !flow;
  ADevice.FProcessDrawings = !(flow || AOptions.FDrawingsAsImage);
  ADevice.FTextFlowCrLf = flow && AOptions.FTextFlowCrLf;
  ADevice.FDeHyphenate = flow && AOptions.FDeHyphenate;
  OcrOptionsToDevice(AOptions, ADevice);
  TOutputTypes types;
  if (!flow) types.Include(TOutputType::otList);
  if (ADevice.FBuildTables) types.Include(TOutputType::otTable);
  if (AOptions.FDocumentType != TWordDocumentType::wdtTextBox) types.Include(TOutputType::otColumn);
  ADevice.InitPreprocessing(AUseTagInfo ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP, types, false,
                            false);
  TOutputTypes pageTypes = ADevice.GetPage().GetOutputTypes();
  pageTypes.Exclude(TOutputType::otBackground);
  ADevice.GetPage().SetOutputTypes(pageTypes);
  return true;
}

namespace {

using TWord = TWordFormatOptions;

std::vector<TFormatFlag> WordFlags() {
  const std::map<std::string, TWordDocumentType> modes = {{"paragraph", TWordDocumentType::wdtParagraph},
                                                          {"columns", TWordDocumentType::wdtTextColumn},
                                                          {"textbox", TWordDocumentType::wdtTextBox},
                                                          {"flow", TWordDocumentType::wdtTextFlow}};
  std::vector<TFormatFlag> flags = {
      OptionFlag("--mode", "paragraph|columns|textbox|flow",
                 "editable paragraphs, paragraphs in column sections, an exact layout of text boxes, or running text "
                 "(default: paragraph)",
                 &TWord::FDocumentType,
                 [modes](const std::string& AValue, TWordDocumentType& AField) { return ParseChoice(AValue, modes, AField); }),
      OptionFlag("--build-tables", "yes|no", "recognised tables become Word tables; not in flow (default: no)",
                 &TWord::FBuildTables, ParseYesNo),
      OptionFlag("--suppress-images", "yes|no", "leave the pictures out (default: no)", &TWord::FSuppressImages,
                 ParseYesNo),
      OptionFlag("--drawings-as-image", "yes|no", "lines and fills as one picture behind the page (default: no)",
                 &TWord::FDrawingsAsImage, ParseYesNo),
      OptionFlag("--line-breaks", "yes|no", "flow: a paragraph for every text line (default: no)", &TWord::FTextFlowCrLf,
                 ParseYesNo),
      OptionFlag("--dehyphenate", "yes|no", "flow: join words hyphenated at line ends (default: no)",
                 &TWord::FDeHyphenate, ParseYesNo),
      OptionFlag("--font-embedding", "yes|no",
                 "DOCX: embed the fonts the document does not find installed (default: yes)",
                 &TWord::FFontEmbedding, ParseYesNo),
  };
  for (TFormatFlag& flag : OcrFormatFlags()) flags.push_back(std::move(flag));
  return flags;
}

void RegisterWordRow(const std::string& AName, const std::string& ADescription, TWordOutputFormat AFormat) {
  TExportFormat row;
  row.Name = AName;
  row.Description = ADescription;
  row.OutputFormat = TPdfOutputFormat::ofWord;
  row.RegisterDevice = RegisterWordOutputDevice;
  row.NewOptions = [AFormat] {
    auto options = std::make_unique<TWordFormatOptions>();
    options->FOutputFormat = AFormat;
    return options;
  };
  row.Flags = WordFlags();
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings& ASettings,
                           TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TWordOutputDevice*>(&ADevice);
    return device && OptionsToDevice(static_cast<const TWord&>(AOptions), ASettings.ExtractSubset,
                                     ASettings.UseTagInfo, *device);
  };
  row.AdjustSettings = [](const TCustomFormatOptions& AOptions, TExportSettings& ASettings) {
    ASettings.ExtractSubset = static_cast<const TWord&>(AOptions).FFontEmbedding;
  };
  RegisterExportFormat(std::move(row));
}

}  // namespace

void RegisterWordExportFormats() {
  RegisterWordRow("docx", "Word documents, one .docx file per document", TWordOutputFormat::wofWord2007DocX);
  RegisterWordRow("rtf", "Word documents as RTF, one .rtf file per document", TWordOutputFormat::wofRTF);
  RegisterWordRow("word2003-xml", "Word 2003 XML documents, one .xml file per document",
                  TWordOutputFormat::wofWord2003XML);
}

}  // namespace vl
