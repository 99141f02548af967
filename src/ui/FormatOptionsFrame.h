#pragma once
// The format bar of the main window with the options frame of the chosen format below the document
// list: one frame per format group, made from the frames the formats register, and the changed
// options written back into the settings at the end.
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "shell/Vellicor.Config.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "platform/ExportTypes.h"

class QToolButton;

namespace vl {

class TCustomOutputDevice;
class TFrameOptionsBase;

// Makes a format's options frame over the settings' stored option sets; ASettings are the export
// settings of the conversion under way, which the frame may read when it sets up a device.
using TFormatFrameFactory = std::function<TFrameOptionsBase*(TFormatOptions& AOptions, const TExportSettings& ASettings,
                                                             QWidget* AParent)>;

// The frame of a bar button's format (ofWord, ofExcel, ofPPT, ofTxt, ofImage, ofDXF, ofHTML, ofEPUB,
// ofSVG); a frame of the same format is replaced.
void RegisterFormatFrame(TPdfOutputFormat AFormat, TFormatFrameFactory AFactory);
void UnregisterFormatFrame(TPdfOutputFormat AFormat);
// The frames that have landed.
void RegisterFormatFrames();

class TFrameFormatOptions : public QWidget {
 public:
  // The frames edit the option sets of AOptions, which outlives the frame.
  explicit TFrameFormatOptions(TFormatOptions& AOptions, QWidget* AParent = nullptr);

  // Shows the format stored as the last one.
  void Initialize() { ShowFormatFrame(FOptions.FLastOptionsFormat); }
  // Stores the current format and writes back the frames that reported a change.
  void Finalize();
  void ShowFormatFrame(TPdfOutputFormat AFormat);
  // False when no frame is shown.
  bool GetCurrentFormat(TPdfOutputFormat& AFormat) const;
  // The current frame's options for a device of its format; true for a device of another format.
  bool GetCurrentOptions(TCustomOutputDevice& ADevice);
  // The export settings the current format fixes, as the table of formats gives them for its options;
  // the frames read the result while the export runs.
  void AdjustSettings(TExportSettings& ASettings);
  // Every frame reads the settings again.
  void ReloadFormatOptions();
  void SetEnabled(bool AValue);
  // The frame of the format's group; none for a format without a button or without a frame.
  TFrameOptionsBase* GetFormatFrame(TPdfOutputFormat AFormat) const;
  TFrameOptionsBase* GetCurrentFrame() const { return FCurrentFrame; }

  QWidget& GetLayoutMenu() { return *FLayoutMenu; }
  QWidget& GetLayoutOptions() { return *FLayoutOptions; }
  // The bar's buttons in bar order.
  QToolButton& GetButton(size_t AIndex) { return *FButtons[AIndex]; }
  static constexpr size_t ButtonCount = 9;

  // The options area needs the frame's height.
  std::function<void(double ANewFrameHeight)> FOnFrameChanging;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void CreateButtons();
  void CreateFrames();
  void HideCurrentFrame();
  void ShowCurrentFrame();
  void PressButtonOf(TPdfOutputFormat AFormat);
  void MoveToNeighbour(int ADirection);

  TFormatOptions& FOptions;
  TExportSettings FExportSettings;
  QWidget* FLayoutMenu;
  QWidget* FLayoutOptions;
  std::array<QToolButton*, ButtonCount> FButtons{};
  // By the format of the bar button.
  std::map<TPdfOutputFormat, TFrameOptionsBase*> FFrames;
  TFrameOptionsBase* FCurrentFrame = nullptr;
  TSet<TPdfOutputFormat, uint32_t> FChangedFormats;
  bool FEnabled = true;
};

}  // namespace vl
