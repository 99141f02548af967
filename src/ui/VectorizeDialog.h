#pragma once
// The question how a page that holds only a scanned image is traced in the CAD export.
#include "ScannedPageQuestion.h"
#include "platform/ExportTypes.h"

namespace vl {

class TVellicorConfiguration;

class TFormVectorize : public TScannedPageQuestionForm {
 public:
  TFormVectorize(QWidget* AMainForm, const UnicodeString& AFileName, int32_t APageNumber);

  // Fill, else outline, else none.
  TDxfImageOutput GetImageOutput();
  // Tracing outputs check their button; every other value checks "none".
  void SetImageOutput(TDxfImageOutput AValue);

  QRadioButton& GetVectorizeOutline() { return GetAction(0); }
  QRadioButton& GetVectorizeFill() { return GetAction(1); }
  QRadioButton& GetVectorizeNone() { return GetAction(2); }
};

// True when confirmed, or at once when the question is switched off (AOutput then stays); AOutput is
// ioNone on cancel. "Do not ask again" stores the answer as the CAD set's choice and switches the
// question off.
bool AskVectorizeDialog(TVellicorConfiguration& AConfig, QWidget* AMainForm, const UnicodeString& AFileName,
                        int32_t APageNumber, TDxfImageOutput& AOutput);

}  // namespace vl
