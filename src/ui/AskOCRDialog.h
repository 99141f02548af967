#pragma once
// The question whether a page that holds only a scanned image is recognised by OCR.
#include "ScannedPageQuestion.h"

namespace vl {

class TVellicorConfiguration;

class TFormAskOCR : public TScannedPageQuestionForm {
 public:
  TFormAskOCR(QWidget* AMainForm, const UnicodeString& AFileName, int32_t APageNumber);

  QRadioButton& GetUseOCR() { return GetAction(0); }
  QRadioButton& GetUseNotOCR() { return GetAction(1); }
};

// True when confirmed, or at once when the question is switched off (AUseOCR then stays). "Do not
// ask again" stores the answer as the Word and text sets' choice and switches the question off.
bool AskOCRDialog(TVellicorConfiguration& AConfig, QWidget* AMainForm, const UnicodeString& AFileName,
                  int32_t APageNumber, bool& AUseOCR);

}  // namespace vl
