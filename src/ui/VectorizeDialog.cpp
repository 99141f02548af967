/*
 * Asks how a scanned page is to be traced and carries the answer back to the export.
 * AskVectorizeDialog preselects the caller's output, shows the form and, on request, stores the
 * answer in the configuration so that later pages pass without a question.
 */
#include "VectorizeDialog.h"

#include <QCheckBox>
#include <QRadioButton>

#include "shell/Vellicor.Config.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

// The order of the three answers is fixed by the indexes in the header: outline 0, fill 1, none 2.
TFormVectorize::TFormVectorize(QWidget* AMainForm, const UnicodeString& AFileName, int32_t APageNumber)
    : TScannedPageQuestionForm(AMainForm, TextToTranslate(u"Vektorisierung bei gescannter Seite"), 314, AFileName, APageNumber,
                               TextToTranslate(u"Seite %d enthält nur ein Bild und scheint gescannt zu sein.\r\nMöchten Sie für dieses Bild eine Vektorisierung durchführen?"),
                               {TextToTranslate(u"Vektorisierung, nur Umrisse"), TextToTranslate(u"Vektorisierung, Flächen füllen"),
                                TextToTranslate(u"Keine Vektorisierung")}) {
  setObjectName(QStringLiteral("FormVectorize"));
}

TDxfImageOutput TFormVectorize::GetImageOutput() {
  if (GetVectorizeFill().isChecked()) return TDxfImageOutput::ioPathsFill;
  if (GetVectorizeOutline().isChecked()) return TDxfImageOutput::ioPathsOutline;
  return TDxfImageOutput::ioNone;
}

void TFormVectorize::SetImageOutput(TDxfImageOutput AValue) {
  if (AValue == TDxfImageOutput::ioPathsFill)
    GetVectorizeFill().setChecked(true);
  else if (AValue == TDxfImageOutput::ioPathsOutline)
    GetVectorizeOutline().setChecked(true);
  else
    GetVectorizeNone().setChecked(true);
}

bool AskVectorizeDialog(TVellicorConfiguration& AConfig, QWidget* AMainForm, const UnicodeString& AFileName,
                        int32_t APageNumber, TDxfImageOutput& AOutput) {
  TExportOptions& exports = AConfig.GetExportOptions();
  if (!exports.FPromptVectorizeScans) return true;
  TFormVectorize form(AMainForm, AFileName, APageNumber);
  form.SetImageOutput(AOutput);
  // Cleared only after the form has taken its preselection from it; a cancel then leaves ioNone
  // behind.
  AOutput = TDxfImageOutput::ioNone;
  if (!form.Ask()) return false;
  AOutput = form.GetImageOutput();
  if (form.GetNotShowAgain().isChecked()) {
    // "No tracing" is stored like the other answers. A cancelled form never gets here, so its
    // check box has no effect.
    AConfig.GetFormatOptions().FDXFOptions.FOptions.FImageOutputScan = AOutput;
    exports.FPromptVectorizeScans = false;
  }
  return true;
}

}  // namespace vl
