#pragma once
// The options of the text export as plain data: the option frame edits them, the command line
// sets them, and OptionsToDevice hands them to the text device of a conversion.
#include <cstdint>

#include "FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {

class TTxtOutputDevice;

class TTxtFormatOptions : public TCustomOCRFormatOptions {
 public:
  TTxtDocumentType FDocumentType = TTxtDocumentType::txtLayout;
  int32_t FRowsPerPage = 65;
  int32_t FCharPerRow = 136;
  bool FFormFieldContents = true;
  bool FTextFlowCrLf = true;
  bool FStripEmptyLines = true;
  // UTF-8, the system's Unicode text on Linux.
  TTxtCharacterEncoding FEncoding = TTxtCharacterEncoding::teUTF8;
  bool FDeHyphenate = false;

 protected:
  void DoInitialize() override { *this = TTxtFormatOptions(); }
};

// Configures the device from the options; AUseTagInfo is the export settings' choice to follow the
// document's tags. The text-flow choices reach the device only in text flow.
bool OptionsToDevice(const TTxtFormatOptions& AOptions, bool AUseTagInfo, TTxtOutputDevice& ADevice);

// The text format's row of the table of output formats: "txt", its flags and its device.
void RegisterTxtExportFormat();

}  // namespace vl
