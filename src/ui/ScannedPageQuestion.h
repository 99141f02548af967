#pragma once
// The layout the two scanned-page questions share: the document, the question about the page, a
// choice of actions, "do not ask again" and OK / Cancel, centred over the main window.
#include <QDialog>
#include <vector>

#include "platform/KV_Strings.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace vl {

class TScannedPageQuestionForm : public QDialog {
 public:
  // AQuestion holds "%d" for the page number; AActions are the radio buttons from top to bottom.
  TScannedPageQuestionForm(QWidget* AMainForm, std::u16string_view ACaption, int AClientHeight,
                           const UnicodeString& AFileName, int32_t APageNumber, std::u16string_view AQuestion,
                           const std::vector<std::u16string_view>& AActions);

  QLabel& GetLabelFile() { return *FLabelFile; }
  QLabel& GetLabelQuestion() { return *FLabelQuestion; }
  QCheckBox& GetNotShowAgain() { return *FNotShowAgain; }
  QRadioButton& GetAction(size_t AIndex) { return *FActions[AIndex]; }
  // Centred over the main window, 36 points below its top; true when confirmed.
  bool Ask();

 private:
  QWidget* FMainForm;
  QLabel* FLabelFile;
  QLabel* FLabelQuestion;
  std::vector<QRadioButton*> FActions;
  QCheckBox* FNotShowAgain;
};

}  // namespace vl
