#pragma once
// The image page of the export options: whole pages as images or the images the pages contain,
// each with its format chooser below.
#include "ImageFormatChooser.h"
#include "OptionsBaseFrame.h"

class QRadioButton;

namespace vl {

// Both option sets of the page, reset together.
class TImagePageOptions : public TCustomFormatOptions {
 public:
  TImagePageOptions(TImageFormatOptions& AImage, TThumbFormatOptions& AThumb) : Image(AImage), Thumb(AThumb) {}
  TImageFormatOptions& Image;
  TThumbFormatOptions& Thumb;

 protected:
  void DoInitialize() override {
    Image.Initialize();
    Thumb.Initialize();
  }
};

// Built before the frame base, which keeps a reference to the options.
struct TImagePageOptionsHolder {
  TImagePageOptions FPageOptions;
};

class TFrameOptionsImage : private TImagePageOptionsHolder, public TFrameOptionsBase {
 public:
  // ALastOptionsFormat: the format of the settings shown last, read when the frame is filled.
  TFrameOptionsImage(TImageFormatOptions& AImageOptions, TThumbFormatOptions& AThumbOptions,
                     const TPdfOutputFormat& ALastOptionsFormat, QWidget* AParent = nullptr);

  void Reset() override;
  bool OptionsToDevice(TCustomOutputDevice& ADevice) override;
  TFrameImage& GetImageFrame() { return *FImageFrame; }
  TFrameThumb& GetThumbFrame() { return *FThumbFrame; }

  QRadioButton* rbOutputThumb;
  QRadioButton* rbOutputImage;

 protected:
  void DoSwitchLanguage() override;
  double DoGetDisplayHeight() override;
  void DoReAnchorFrameControls() override;
  void DoSetFormatData() override;
  void DoGetFormatData() override;

 private:
  void ShowChooser(TImageFormatChooser& AChooser, TPdfOutputFormat AFormat);
  void ImageThumbFormatChanging(double AHeight);

  const TPdfOutputFormat& FLastOptionsFormat;
  QLabel* lblOutputFormat;
  QWidget* FLayoutOutputFormat;
  QWidget* FLayoutImgThumbOptions;
  TFrameImage* FImageFrame;
  TFrameThumb* FThumbFrame;
  TImageFormatChooser* FCurrentFrame = nullptr;
};

}  // namespace vl
