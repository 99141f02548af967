#pragma once
// The Excel page of the export options: the whole page or only the recognised tables, with the check
// boxes of the chosen mode.
#include "OptionsBaseFrame.h"
#include "export/excel/ExcelFormatOptions.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace vl {

class TFrameOptionsExcel : public TFrameOptionsBase {
 public:
  explicit TFrameOptionsExcel(excel::TExcelFormatOptions& AOptions, QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QLabel* lblDocType;
  QRadioButton* rbExportPage;
  QRadioButton* rbExportTables;
  QCheckBox* cbFormatCells;
  QCheckBox* cbDrawTextBoxes;
  QCheckBox* cbDrawImages;
  QCheckBox* cbDrawShapes;
  QCheckBox* cbOneSheet;

 protected:
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  excel::TExcelOptionControls Controls() const;
  bool IsExportPage() const;
  void ShowHideOptionControls(bool AExportPage);

  excel::TExcelFormatOptions& FExcelOptions;
};

}  // namespace vl
