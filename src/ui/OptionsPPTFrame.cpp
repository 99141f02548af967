/*
 * Connects two check boxes with the PowerPoint options: DoSetFormatData loads them,
 * DoGetFormatData stores them, and OptionsToDevice hands their current state to the device
 * together with the tag setting from the export settings.
 */
#include "OptionsPPTFrame.h"

#include <QCheckBox>

#include "FormHelper.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/ppt/PPT.OutputDevice.h"

namespace vl {

TFrameOptionsPPT::TFrameOptionsPPT(ppt::TPPTFormatOptions& AOptions, const TExportSettings& ASettings,
                                   QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FPptOptions(AOptions), FSettings(ASettings) {
  cbExportImages = PlaceFrameControl(new QCheckBox(FLayoutClient), 255, 8);
  cbBackgroundBmp = PlaceFrameControl(new QCheckBox(FLayoutClient), 255, 32);
  SetTranslatedText(*cbExportImages, u"Bilder ausgeben");
  SetTranslatedText(*cbBackgroundBmp, u"Linien als Grafik ausgeben");
  for (QCheckBox* box : {cbExportImages, cbBackgroundBmp}) {
    box->adjustSize();
    connect(box, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
  }
  FormCreate();
  FOutputFormat = TPdfOutputFormat::ofPPT;
}

// The lower box sits at 32, so the frame is 32 + 32 = 64 high.
double TFrameOptionsPPT::DoGetDisplayHeight() { return cbBackgroundBmp->y() + 32; }

void TFrameOptionsPPT::DoSetFormatData() {
  cbExportImages->setChecked(FPptOptions.FExportImages);
  cbBackgroundBmp->setChecked(FPptOptions.FDrawingsAsImage);
}

void TFrameOptionsPPT::DoGetFormatData() {
  FPptOptions.FExportImages = cbExportImages->isChecked();
  FPptOptions.FDrawingsAsImage = cbBackgroundBmp->isChecked();
}

bool TFrameOptionsPPT::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<ppt::TPptOutputDevice*>(&ADevice);
  // A device of another class gives null, and the && then returns false before the pointer is
  // used. UseTagInfo is read through the reference at this moment, so a change made after the
  // frame was built still counts.
  return device && ppt::OptionsToDevice(cbExportImages->isChecked(), cbBackgroundBmp->isChecked(), FSettings.UseTagInfo,
                                        *device);
}

}  // namespace vl
