#pragma once
// The preferences window: the export, font and update pages, and the reset of all settings.
#include <QDialog>
#include <functional>

#include "PrefBaseFrame.h"

class QToolButton;
class QWidget;

namespace vl {

class TFramePrefExport;
class TFramePrefFont;
class TFramePrefUpdate;

class TFormPreferences : public QDialog {
 public:
  explicit TFormPreferences(TVellicorConfiguration& AConfig, QWidget* AParent = nullptr);

  void ShowOptionFrame(TPrefOption APage);
  void ResetFrames();
  // Asks, then deletes the settings file and rewrites it with the defaults, keeping the format sets.
  void ButtonResetClick();

  TFramePrefExport& GetExportFrame() { return *FExportFrame; }
  TFramePrefFont& GetFontFrame() { return *FFontFrame; }
  TFramePrefUpdate& GetUpdateFrame() { return *FUpdateFrame; }
  TFramePrefBase* GetCurrentFrame() { return FCurrentFrame; }
  QToolButton& GetPageButton(TPrefOption APage);

  // After a reset: the main window reloads its format options.
  std::function<void()> FOnReset;

  // Writes the pages back unless Escape closed the window.
  void done(int AResult) override;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TFramePrefBase& Page(TPrefOption APage);

  TVellicorConfiguration& FConfig;
  QWidget* FLayoutOptions;
  QToolButton* FMenExport;
  QToolButton* FMenFont;
  QToolButton* FMenUpdates;
  TFramePrefExport* FExportFrame;
  TFramePrefFont* FFontFrame;
  TFramePrefUpdate* FUpdateFrame;
  TFramePrefBase* FCurrentFrame = nullptr;
  bool FAbortWithEscape = false;
};

}  // namespace vl
