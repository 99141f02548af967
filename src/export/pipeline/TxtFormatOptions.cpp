#include "TxtFormatOptions.h"

#include "TxtOutputDevice.h"

namespace vl {

bool OptionsToDevice(const TTxtFormatOptions& AOptions, bool AUseTagInfo, TTxtOutputDevice& ADevice) {
  const bool textFlow = AOptions.FDocumentType == TTxtDocumentType::txtTextFlow;
  ADevice.SetDocumentType(AOptions.FDocumentType);
  ADevice.SetCharsPerRow(AOptions.FCharPerRow);
  ADevice.SetRowsPerPage(AOptions.FRowsPerPage);
  ADevice.SetFormFieldContents(AOptions.FFormFieldContents);
  ADevice.SetStripEmptyLines(textFlow && AOptions.FStripEmptyLines);
  ADevice.SetTextFlowCrLf(textFlow && AOptions.FTextFlowCrLf);
  ADevice.SetDeHyphenate(textFlow && AOptions.FDeHyphenate);
  ADevice.SetEncoding(AOptions.FEncoding);
  ADevice.SetUseOCR(AOptions.FOCRActive);
  ADevice.SetOCRLanguage(AOptions.FOCRLanguage);
  ADevice.SetScannedPageOCR(AOptions.FScannedPageOCR && !ADevice.GetUseOCR());
  ADevice.SetDelayedImageRendering(!ADevice.GetUseOCR());
  if (textFlow)
    ADevice.InitPreprocessing(AUseTagInfo ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP,
                              {TOutputType::otColumn}, false, false);
  else
    ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return true;
}

}  // namespace vl
