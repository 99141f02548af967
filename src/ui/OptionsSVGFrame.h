#pragma once
// The options frame of the SVG export: which kinds of page content the drawings hold.
#include "OptionsBaseFrame.h"
#include "export/vector/svg/SVGFormatOptions.h"

class QCheckBox;

namespace vl {

class TFrameOptionsSVG : public TFrameOptionsBase {
 public:
  explicit TFrameOptionsSVG(TSVGFormatOptions& AOptions, QWidget* AParent = nullptr);

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;

  QCheckBox* cbExportTexts;
  QCheckBox* cbExportPaths;
  QCheckBox* cbExportImages;
  QCheckBox* cbExportAnnotations;

 protected:
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override {}
  void DoSetFormatData() override;
  void DoGetFormatData() override { FSVGOptions.FSVGDrawingOptions = Chosen(); }

 private:
  TSVGDrawingOptions Chosen() const;

  TSVGFormatOptions& FSVGOptions;
};

}  // namespace vl
