#pragma once
// The base of every export format's options frame: a heading, a reset menu, the right-aligned label
// column, translated texts, the change notification and the once-only loading of the option set
// that the frame edits.
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"
#include "platform/KV_SysUtils.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;

namespace vl {

class TCustomOutputDevice;

class TFrameOptionsBase : public QWidget {
 public:
  // The frame edits AOptions, which outlives it.
  explicit TFrameOptionsBase(TCustomFormatOptions& AOptions, QWidget* AParent = nullptr);

  // Loads the option set into the controls unless they hold it already.
  void SetFormatData();
  void GetFormatData() { DoGetFormatData(); }
  void ReAnchorFrameControls();
  void SwitchLanguage() { DoSwitchLanguage(); }
  // The next SetFormatData loads the controls again.
  virtual void Reset() { FInitialized = false; }
  // Puts the controls' values into the export device of the format; true lets the conversion go on.
  virtual bool OptionsToDevice(TCustomOutputDevice& ADevice) = 0;
  double GetDisplayHeight() { return DoGetDisplayHeight(); }
  static int GetPropertyLabelRight() { return 255; }

  // The part of the frame that the format options frame shows.
  QWidget& GetLayoutClient() { return *FLayoutClient; }
  QMenu& GetPopupMenu() { return *FPopupMenu; }
  TPdfOutputFormat GetOutputFormat() const { return FOutputFormat; }
  bool GetInitialized() const { return FInitialized; }

  std::function<void()> OnChanged;
  std::function<void(TFrameOptionsBase& ASender, double ANewFrameHeight)> OnFrameHeightChanging;

 protected:
  virtual void DoSwitchLanguage();
  virtual double DoGetDisplayHeight() = 0;
  virtual void DoReAnchorFrameControls() = 0;
  virtual void DoSetFormatData() = 0;
  virtual void DoGetFormatData() = 0;

  // Each frame calls it once its controls exist: they take the system font.
  void FormCreate();
  // Change handlers of the controls end here: the notification goes out once the frame is loaded.
  void BaseSomethingChanged();
  void BaseComboBoxApplyStyleLookup(QComboBox& AComboBox);
  // Moves the label so that its right edge lies on the label column.
  void BasePropertyLabelResize(QLabel& ALabel);
  // Sets the control's text to the translation of ASource, again on every language switch; a
  // property label keeps its right edge on the label column.
  void SetTranslatedText(QLabel& ALabel, const UnicodeString& ASource, bool APropertyLabel = false);
  void SetTranslatedText(QWidget& AControl, const UnicodeString& ASource);
  void SetTranslatedText(QAction& AAction, const UnicodeString& ASource);
  // The question of the reset menu; then the option set's defaults are loaded.
  void ResetToDefaults();
  void FireFrameHeightChanging(double AHeight);

  TCustomFormatOptions& FOptions;
  TPdfOutputFormat FOutputFormat = TPdfOutputFormat::ofWord;
  bool FInitialized = false;
  QWidget* FLayoutClient;
  QMenu* FPopupMenu;
  QAction* FMenReset;
  QLabel* FLabelExportOptions;

 private:
  struct TTranslatedText {
    QObject* Control;
    UnicodeString Source;
    bool PropertyLabel;
  };
  // A control's text is kept once; setting it again replaces its source.
  void KeepTranslatedText(TTranslatedText AText);
  void ApplyTranslation(const TTranslatedText& AText);
  void Retranslate();

  std::vector<TTranslatedText> FTranslatedTexts;
};

}  // namespace vl
