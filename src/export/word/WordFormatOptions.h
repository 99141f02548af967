#pragma once
// The options of the Word export as plain data: the command line sets them, and OptionsToDevice
// hands them to the Word device of a conversion.
#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TWordOutputDevice;

class TWordFormatOptions : public TCustomOCRFormatOptions {
 public:
  TWordOutputFormat FOutputFormat = TWordOutputFormat::wofWord2007DocX;
  TWordDocumentType FDocumentType = TWordDocumentType::wdtParagraph;
  bool FSuppressImages = false;
  bool FBuildLists = true;
  bool FBuildTables = false;
  bool FFontEmbedding = true;
  bool FTextFlowCrLf = false;
  bool FDeHyphenate = false;
  bool FDrawingsAsImage = false;
  bool FDecorateTextStyles = true;

 protected:
  void DoInitialize() override { *this = TWordFormatOptions(); }
};

// Configures the device from the options; AEmbedFonts is the settings' choice to extract embedded
// font subsets, AUseTagInfo their choice to follow the document's tags.
bool OptionsToDevice(const TWordFormatOptions& AOptions, bool AEmbedFonts, bool AUseTagInfo, TWordOutputDevice& ADevice);

// The Word rows of the table of output formats: "docx", "rtf" and "word2003-xml".
void RegisterWordExportFormats();

}  // namespace vl
