#pragma once
// The export page of the preferences: the output folder or the sources' folders, and the export
// questions.
#include "PrefBaseFrame.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace vl {

class TFramePrefExport : public TFramePrefBase {
 public:
  explicit TFramePrefExport(TVellicorConfiguration& AConfig, QWidget* AParent = nullptr);

  // Takes the folder the user chose; a folder equal to the current one (ignoring case) changes nothing.
  void FolderChosen(const UnicodeString& AFolder);
  const UnicodeString& GetCurrentDir() const { return FCurrentDir; }

  QRadioButton& GetExportOutputDir() { return *FExportOutputDir; }
  QRadioButton& GetExportSourceDir() { return *FExportSourceDir; }
  QComboBox& GetOutputDir() { return *FOutputDir; }
  QCheckBox& GetPromptOverwrite() { return *FPromptOverwrite; }

 protected:
  void DoSetPrefData() override;
  void DoGetPrefData() override;

 private:
  void OutputDirChosen(int AIndex);
  void SelectFolder();

  QRadioButton* FExportOutputDir;
  QComboBox* FOutputDir;
  QRadioButton* FExportSourceDir;
  QCheckBox* FProcessInvisibleTexts;
  QCheckBox* FPromptOverwrite;
  QCheckBox* FPromptOcrScans;
  QCheckBox* FPromptVectorizeScans;
  UnicodeString FCurrentDir;
};

// The last name of a folder path: the text after its last "/", trailing delimiter left out.
UnicodeString CutLastDirectory(const UnicodeString& APath);

}  // namespace vl
