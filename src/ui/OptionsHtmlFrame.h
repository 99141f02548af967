#pragma once
// The options frames of the HTML and the e-book export, which share one option set: the HTML
// variant (HTML only), the image format, font embedding, the page resolution and the navigation.
#include <vector>

#include "OptionsBaseFrame.h"
#include "export/html/HTMLFormatOptions.h"

class QCheckBox;

namespace vl {

struct TExportSettings;

class TFrameOptionsHtml : public TFrameOptionsBase {
 public:
  // AEBook: the e-book frame, without the variant; both option sets outlive the frame.
  TFrameOptionsHtml(THTMLFormatOptions& AOptions, const TExportSettings& ASettings, bool AEBook,
                    QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QLabel* lblImageFormat;
  QComboBox* cbxImageFormat;
  QCheckBox* cbFontEmbedding;
  QLabel* lblOutlines;
  QComboBox* cbxOutlineFormat;
  QComboBox* cbxPageResolution;
  QLabel* lblPageResolution;
  QLabel* lblDpi;
  QLabel* LabelOutputFormat = nullptr;  // HTML only
  QComboBox* cbxHtmlStandard = nullptr;

 protected:
  void DoSwitchLanguage() override;
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override { StoreControls(FHtmlOptions); }

 private:
  void CreateControls();
  void FillComboBoxesLocalised();
  // The controls' choices in the option set; what nothing selects stays.
  void StoreControls(THTMLFormatOptions& AOptions) const;

  THTMLFormatOptions& FHtmlOptions;
  const TExportSettings& FSettings;
  bool FEBook;
};

}  // namespace vl
