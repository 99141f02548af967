#pragma once
// The options frame of the text format: page layout or text flow, the encoding, the character grid
// of the layout, the text-flow choices and OCR with its language.
#include <vector>

#include "OptionsBaseFrame.h"
#include "export/pipeline/TxtFormatOptions.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace vl {

struct TExportSettings;

class TFrameOptionsText : public TFrameOptionsBase {
 public:
  // ASettings: the export settings, read when a conversion starts; both outlive the frame.
  TFrameOptionsText(TTxtFormatOptions& AOptions, const TExportSettings& ASettings, QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QLabel* lblDocType;
  QRadioButton* rbLayout;
  QRadioButton* rbTextFlow;
  QLabel* lblEncoding;
  QComboBox* cbxEncoding;
  QLabel* lblCharPerRow;
  QSpinBox* sbCharsPerRow;
  QLabel* lblRowsPerPage;
  QSpinBox* sbRowsPerPage;
  QRadioButton* rbCrLf;
  QRadioButton* rbDehyphenate;
  QCheckBox* cbStripEmptyLines;
  QCheckBox* cbUseOCR;
  QLabel* lblOCRLanguage;
  QComboBox* cbxOCRLanguage;

 protected:
  void DoSwitchLanguage() override;
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  struct TListItem {
    UnicodeString Source;  // the untranslated text
    int Value;
  };

  void CreateControls();
  void FormCreate();
  void rbLayoutClick() { ShowHideOptionControls(true); }
  void rbTextFlowClick() { ShowHideOptionControls(false); }
  void cbUseOCRClick();
  void ShowHideOptionControls(bool ALayout);
  double CalcMinFrameHeight(bool ALayout) const;
  // The controls' choices in the option set; the options the frame shows no control for stay.
  void StoreControls(TTxtFormatOptions& AOptions) const;
  static void FillList(QComboBox& ABox, const std::vector<TListItem>& AItems);

  TTxtFormatOptions& FTxtOptions;
  const TExportSettings& FSettings;
  std::vector<TListItem> FEncodings, FOcrLanguages;
};

}  // namespace vl
