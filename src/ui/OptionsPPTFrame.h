#pragma once
// The options frame of the PowerPoint format: whether pictures are written and whether lines and
// fills go into a picture behind each slide.
#include "OptionsBaseFrame.h"
#include "export/ppt/PPTFormatOptions.h"

class QCheckBox;

namespace vl {

struct TExportSettings;

class TFrameOptionsPPT : public TFrameOptionsBase {
 public:
  // ASettings: the export settings, read when a conversion starts; both outlive the frame.
  TFrameOptionsPPT(ppt::TPPTFormatOptions& AOptions, const TExportSettings& ASettings, QWidget* AParent = nullptr);

  // From the check boxes, not from the stored option set.
  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QCheckBox* cbExportImages;
  QCheckBox* cbBackgroundBmp;

 protected:
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override {}
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  ppt::TPPTFormatOptions& FPptOptions;
  const TExportSettings& FSettings;
};

}  // namespace vl
