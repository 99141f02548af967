/*
 * Asks for one scanned page whether its text is to be recognised, and hands the answer back
 * through AUseOCR. The form adds only its texts and two choices to the shared question, while the
 * function decides whether to ask, preselects the caller's value and stores a lasting answer.
 */
#include "AskOCRDialog.h"

#include <QCheckBox>
#include <QRadioButton>

#include "shell/Vellicor.Config.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TFormAskOCR::TFormAskOCR(QWidget* AMainForm, const UnicodeString& AFileName, int32_t APageNumber)
    : TScannedPageQuestionForm(AMainForm, TextToTranslate(u"Texterkennung (OCR) bei gescannter Seite"), 300, AFileName, APageNumber,
                               TextToTranslate(u"Seite %d enthält nur ein Bild und scheint gescannt zu sein.\r\nMöchten Sie für dieses Bild eine Texterkennung (OCR) durchführen?"),
                               {TextToTranslate(u"Texterkennung (OCR) durchführen"), TextToTranslate(u"Keine Texterkennung")}) {
  setObjectName(QStringLiteral("FormAskOCR"));
}

bool AskOCRDialog(TVellicorConfiguration& AConfig, QWidget* AMainForm, const UnicodeString& AFileName,
                  int32_t APageNumber, bool& AUseOCR) {
  TExportOptions& exports = AConfig.GetExportOptions();
  if (!exports.FPromptOCRScans) return true;
  TFormAskOCR form(AMainForm, AFileName, APageNumber);
  (AUseOCR ? form.GetUseOCR() : form.GetUseNotOCR()).setChecked(true);
  if (!form.Ask()) return false;
  // Read only after confirmation, so a cancelled question leaves AUseOCR and the configuration as
  // they were.
  AUseOCR = form.GetUseOCR().isChecked();
  if (form.GetNotShowAgain().isChecked()) {
    TFormatOptions& formats = AConfig.GetFormatOptions();
    formats.FWordOptions.FOptions.FScannedPageOCR = AUseOCR;
    formats.FTxtOptions.FOptions.FScannedPageOCR = AUseOCR;
    exports.FPromptOCRScans = false;
  }
  return true;
}

}  // namespace vl
