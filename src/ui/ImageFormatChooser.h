#pragma once
// The format choosers of the two image exports: a list of five formats and the option frame of the
// chosen one below it. Values the formats share follow the user from one format to the next.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "ImageFormatFrames.h"

class QComboBox;
class QLabel;

namespace vl {

class TImageFormatChooser : public QWidget {
 public:
  // AFormat: the option set's format field, which Finalize writes.
  explicit TImageFormatChooser(TImageFormat& AFormat);

  // Selects the format, or JPEG when it has no frame, and shows its frame.
  void Initialize(TImageFormat AFormat);
  // Stores the shown frame's format and controls into the option set.
  void Finalize();
  double DisplayHeight() const;
  void ReAnchorFrameControls();
  void SwitchLanguage();
  void ResetInitializedStateOfFrames(bool AIncludeCurrentFrame);
  bool OptionsToDevice(TCustomOutputDevice& ADevice);
  // The frame of a format; nil for formats without one.
  TImageFormatFrame* GetFormatFrame(TImageFormat AFormat) const;
  void ShowFormatFrame(TImageFormat AFormat);
  TImageFormatFrame* GetCurrentFrame() const { return FCurrentFrame; }

  QComboBox* cbxImageFormat;
  std::function<void()> FOnOptionsChanged;
  std::function<void(double ANewHeight)> FOnFormatFrameChanging;

 protected:
  // Each family makes its five frames.
  void AddFrame(std::unique_ptr<TImageFormatFrame> AFrame);
  void FormatOptionsChanged();

 private:
  void CbxImageFormatChange();

  TImageFormat& FFormat;
  QLabel* lblImageFormat;
  QWidget* FLayoutImageFormat;
  QWidget* FLayoutFormatOptions;
  std::map<TImageFormat, std::unique_ptr<TImageFormatFrame>> FFrames;
  TImageFormatFrame* FCurrentFrame = nullptr;
  bool FIsChanged = false;
};

// The formats of the embedded images.
class TFrameImage : public TImageFormatChooser {
 public:
  explicit TFrameImage(TImageFormatOptions& AOptions);
};

// The formats of whole pages.
class TFrameThumb : public TImageFormatChooser {
 public:
  explicit TFrameThumb(TThumbFormatOptions& AOptions);
};

}  // namespace vl
