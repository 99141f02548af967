#pragma once
// The option frames of the image formats, one family for the embedded images and one for whole
// pages: each frame shows the controls of its format, loads them from the family's option set,
// stores them back and hands the set to the device.
#include <QWidget>
#include <functional>
#include <vector>

#include "export/image/ImageFormatOptions.h"
#include "platform/ExportTypes.h"
#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vl {

class TCustomOutputDevice;

enum class TFormatControl : uint8_t {
  fcExportTexts, fcExportAnnotations, fcGrayScale, fcScale, fcDensity, fcCompression, fcColorSpace, fcPixelFormat,
  fcQuality, fcCompress, fcTransparent, fcMultiPage
};
using TFormatControls = TSet<TFormatControl>;

// What both families share: the controls, their lists and the change notification.
class TImageFormatFrame : public QWidget {
 public:
  TImageFormatFrame(TImageFormat AFormat, TFormatControls AControls, bool AThumb);

  // Loads the controls unless they were loaded since the last reset.
  void SetFormatOptions();
  void ResetInitializedState() { FIsInitialized = false; }
  bool GetIsInitialized() const { return FIsInitialized; }
  // Stores the controls into the option set.
  virtual void GetFormatOptions() = 0;
  virtual bool FormatOptionsToDevice(TCustomOutputDevice& ADevice) = 0;
  void SwitchLanguage();
  void ReAnchorFrameControls();
  // The top of the lowest control and its margin.
  double GetDisplayHeight() const;
  TImageFormat GetImageFormat() const { return FImageFormat; }
  static int GetPropertyLabelRight() { return 255; }

  std::function<void()> FOnChanged;

  QCheckBox* cbExportTexts = nullptr;
  QCheckBox* cbExportAnnotations = nullptr;
  QCheckBox* cbGrayScale = nullptr;
  QSpinBox* sbScale = nullptr;
  QComboBox* cbxDensity = nullptr;
  QComboBox* cbxCompress = nullptr;
  QComboBox* cbxColorSpace = nullptr;
  QComboBox* cbxPixelFormat = nullptr;
  QSlider* tbCompress = nullptr;
  QCheckBox* cbCompress = nullptr;
  QCheckBox* cbTransparent = nullptr;
  QCheckBox* cbMultiPageTiff = nullptr;

 protected:
  virtual void DoSetFormatOptions() = 0;
  void BaseSomethingChanged();

  void SetDensityToComboBox(int32_t AValue);
  int32_t GetDensityFromComboBox() const;
  void SetCompressionToComboBox(TTIFFCompressionMethod AValue);
  TTIFFCompressionMethod GetCompressionFromComboBox() const;
  void SetColorSpaceToComboBox(TTiffImageFormat AValue);
  TTiffImageFormat GetColorSpaceFromComboBox() const;
  void SetPixelFormatToComboBox(TBmpPixelFormat AValue);
  TBmpPixelFormat GetPixelFormatFromComboBox() const;
  void SetQualityToTrackBar(int32_t AQuality);
  int32_t GetQualityFromTrackBar() const;

  TImageFormat FImageFormat;
  bool FThumb;
  bool FIsInitialized = false;
  bool FIsUpdating = true;

 private:
  struct TText {
    QWidget* Control;
    UnicodeString Source;
    bool PropertyLabel;
  };
  QCheckBox* AddCheckBox(const char16_t* ACaption);
  QComboBox* AddComboBox(const char16_t* ALabel, const char16_t* AUnit);
  QLabel* AddLabel(const char16_t* AText, int AX, int AY, bool APropertyLabel);
  void FillCompressionComboBox();
  void FillColorSpaceComboBox();
  void ApplyText(const TText& AText);
  void ControlAdded(QWidget* AControl, int AMargin);

  std::vector<TText> FTexts;
  int FNextTop = 8;
  int FLowestTop = 0;
  int FLowestMargin = 0;
};

// The embedded-image family: the scale is stored in percent.
class TFrameImageFormatBase : public TImageFormatFrame {
 public:
  TFrameImageFormatBase(TImageFormat AFormat, TImageFormatOptions& AOptions);
  void GetFormatOptions() override;
  bool FormatOptionsToDevice(TCustomOutputDevice& ADevice) override;

 protected:
  void DoSetFormatOptions() override;

 private:
  TImageFormatOptions& FOptions;
};

// The page-image family: the scale is stored as a factor.
class TFrameThumbFormatBase : public TImageFormatFrame {
 public:
  TFrameThumbFormatBase(TImageFormat AFormat, TThumbFormatOptions& AOptions);
  void GetFormatOptions() override;
  bool FormatOptionsToDevice(TCustomOutputDevice& ADevice) override;

 protected:
  void DoSetFormatOptions() override;

 private:
  TThumbFormatOptions& FOptions;
};

}  // namespace vl
