#pragma once
// The options of the text export as plain data: the option frame edits them, the command line
// sets them, and OptionsToDevice hands them to the text device of a conversion.
#include <cstdint>

#include "platform/ExportTypes.h"

namespace vl {

class TTxtOutputDevice;

struct TTxtFormatOptions {
  bool FOCRActive = false;
  int32_t FOCRLanguage = 9;
  TTxtDocumentType FDocumentType = TTxtDocumentType::txtLayout;
  int32_t FRowsPerPage = 65;
  int32_t FCharPerRow = 136;
  bool FFormFieldContents = true;
  bool FTextFlowCrLf = true;
  bool FStripEmptyLines = true;
  TTxtCharacterEncoding FEncoding = TTxtCharacterEncoding::teUnicode;
  bool FDeHyphenate = false;
  bool FScannedPageOCR = false;

  // Back to the defaults of a new option set.
  void Initialize() { *this = TTxtFormatOptions(); }
};

// Configures the device from the options; AUseTagInfo is the export settings' choice to follow the
// document's tags. The text-flow choices reach the device only in text flow.
bool OptionsToDevice(const TTxtFormatOptions& AOptions, bool AUseTagInfo, TTxtOutputDevice& ADevice);

}  // namespace vl
