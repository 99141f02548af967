#pragma once
// The DXF page of the export options: version, black and white, images, fills, layers, line widths,
// texts and their fonts.
#include "OptionsBaseFrame.h"
#include "export/vector/dxf/DxfFormatOptions.h"

class QCheckBox;

namespace vl {

class TFrameOptionsDXF : public TFrameOptionsBase {
 public:
  explicit TFrameOptionsDXF(TDXFFormatOptions& AOptions, QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;
  // The options as the controls show them.
  TDXFFormatOptions ShownOptions() const;

  QLabel* lblSpecification;
  QComboBox* cbxSpecification;
  QCheckBox* cbGrayScale;
  QLabel* lblImageOutput;
  QComboBox* cbxImageOutput;
  QLabel* lblDrawFills;
  QComboBox* cbxDrawFills;
  QLabel* lblCreateLayers;
  QComboBox* cbxCreateLayers;
  QCheckBox* cbxDisplayLineWidths;
  QCheckBox* cbExportTexts;
  QLabel* lblFontReplace;
  QComboBox* cbxFontReplace;

 protected:
  void DoSwitchLanguage() override;
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  void FillComboBoxesLocalised();
  void cbxSpecificationChange();
  void cbExportTextsClick();
  TDxfSpecification SelectedVersion() const;

  TDXFFormatOptions& FDxfOptions;
};

}  // namespace vl
