#pragma once
// A stand-in for the text format's frame, whose height the tests set: a check box and a row count over
// the text option set, and the format's options-to-device function of the table of formats.
#include <QCheckBox>
#include <QSpinBox>

#include "shell/Vellicor.Config.h"
#include "export/image/ImageFormatOptions.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/OptionsBaseFrame.h"

namespace vl::test {

class TStandInTextFrame : public TFrameOptionsBase {
 public:
  TStandInTextFrame(TTxtFormatOptions& AOptions, QWidget* AParent, double AHeight = 120)
      : TFrameOptionsBase(AOptions, AParent), FText(AOptions), FHeight(AHeight) {
    FOutputFormat = TPdfOutputFormat::ofTxt;
    DeHyphenate = new QCheckBox(QStringLiteral("Silbentrennung"), FLayoutClient);
    Rows = new QSpinBox(FLayoutClient);
    Rows->setRange(1, 1000);
    Rows->move(0, 30);
    connect(DeHyphenate, &QCheckBox::toggled, this, [this] { BaseSomethingChanged(); });
    FormCreate();
  }

  bool OptionsToDevice(TCustomOutputDevice& ADevice) override {
    GetFormatData();
    TExportSettings settings;
    return FindExportFormat("txt")->OptionsToDevice(FText, settings, ADevice);
  }
  void SetHeight(double AHeight) {
    FHeight = AHeight;
    FireFrameHeightChanging(AHeight);
  }

  QCheckBox* DeHyphenate;
  QSpinBox* Rows;

 protected:
  double DoGetDisplayHeight() override { return FHeight; }
  void DoReAnchorFrameControls() override {}
  void DoSetFormatData() override {
    DeHyphenate->setChecked(FText.FDeHyphenate);
    Rows->setValue(FText.FRowsPerPage);
  }
  void DoGetFormatData() override {
    FText.FDeHyphenate = DeHyphenate->isChecked();
    FText.FRowsPerPage = Rows->value();
  }

 private:
  TTxtFormatOptions& FText;
  double FHeight;
};

// Registers the text and image formats with their devices, every frame, and the stand-in in place of
// the text frame.
inline void RegisterStandInFrames() {
  RegisterTxtExportFormat();
  RegisterImageExportFormats();
  for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
  RegisterFormatFrames();
  RegisterFormatFrame(TPdfOutputFormat::ofTxt, [](TFormatOptions& AOptions, const TExportSettings&, QWidget* AParent) {
    return new TStandInTextFrame(AOptions.FTxtOptions.FOptions, AParent);
  });
}

}  // namespace vl::test
