#pragma once
// The Word page of the export options: the document type, tables, drawings, columns, pictures, the
// line breaks and de-hyphenation of the text flow, and OCR with its language. It edits the plain Word
// option set that the command line fills and hands the device to the same transfer.
#include "OptionsBaseFrame.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/word/WordFormatOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace vl {

class TFrameOptionsWord : public TFrameOptionsBase {
 public:
  // ASettings: the program's font and export settings, read by the transfer.
  TFrameOptionsWord(TWordFormatOptions& AOptions, const TExportSettings& ASettings, QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QLabel* lblDocType;
  QCheckBox* cbBuildTables;
  QCheckBox* cbBackgroundBmp;
  QRadioButton* rbTextBox;
  QRadioButton* rbTabulator;
  QCheckBox* cbPageColumns;
  QRadioButton* rbTextFlow;
  QRadioButton* rbCrLf;
  QRadioButton* rbDehyphenate;
  QCheckBox* cbExportImages;
  QCheckBox* cbUseOCR;
  QComboBox* cbxOCRLanguage;
  QLabel* lblOCRLanguage;

 protected:
  void DoSwitchLanguage() override;
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  void FormCreate();
  void FillOCRLanguages();
  double CalcMinFrameHeight(TWordDocumentType ADocumentType) const;
  void ShowHideOptionControls(TWordDocumentType ADocumentType);
  void cbUseOCRClick();
  void SomethingChanged() { BaseSomethingChanged(); }
  // The document type the radio buttons and "Spalten setzen" show.
  TWordDocumentType SelectedDocumentType() const;
  int32_t SelectedOCRLanguage() const;
  void StoreInto(TWordFormatOptions& AOptions) const;

  TWordFormatOptions& FWordOptions;
  const TExportSettings& FSettings;
  bool FOCRInstalled = false;
};

}  // namespace vl
