#pragma once
// The font page of the preferences: what happens to the fonts a document carries.
#include "PrefBaseFrame.h"

class QCheckBox;

namespace vl {

class TFramePrefFont : public TFramePrefBase {
 public:
  explicit TFramePrefFont(TVellicorConfiguration& AConfig, QWidget* AParent = nullptr);

  QCheckBox& GetSaveSubset() { return *FSaveSubset; }
  QCheckBox& GetReplaceSubsetFonts() { return *FReplaceSubsetFonts; }
  QCheckBox& GetInstallFonts() { return *FInstallFonts; }
  QCheckBox& GetAutoUninstallFonts() { return *FAutoUninstallFonts; }

 protected:
  void DoSetPrefData() override;
  void DoGetPrefData() override;

 private:
  void SaveSubsetChanged();
  void InstallFontsClicked();

  QCheckBox* FSaveSubset;
  QCheckBox* FReplaceSubsetFonts;
  QCheckBox* FInstallFonts;
  QCheckBox* FAutoUninstallFonts;
};

}  // namespace vl
