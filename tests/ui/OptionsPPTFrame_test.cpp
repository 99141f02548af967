// The PowerPoint options frame on the offscreen platform: its height, storing, and the device it sets.
#include <QCheckBox>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/ppt/PPT.OutputDevice.h"
#include "ui/OptionsPPTFrame.h"

namespace vl {
namespace {

class PptOptionsFrame : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();  // before any widget
  ppt::TPPTFormatOptions Options;
  TExportSettings Settings;
};

TEST_F(PptOptionsFrame, StoresItsTwoChoicesAndIsTallerThanItsLowerBox) {
  TFrameOptionsPPT frame(Options, Settings);
  frame.SetFormatData();
  EXPECT_EQ(frame.GetOutputFormat(), TPdfOutputFormat::ofPPT);
  EXPECT_TRUE(frame.cbExportImages->isChecked());
  EXPECT_FALSE(frame.cbBackgroundBmp->isChecked());
  // The frame ends 32 below the top of its lower box, so moving that box changes the reported
  // height too.
  EXPECT_DOUBLE_EQ(frame.GetDisplayHeight(), frame.cbBackgroundBmp->y() + 32);
  EXPECT_EQ(frame.cbBackgroundBmp->text(), QString::fromUtf8("Linien als Grafik ausgeben"));
  // Each click flips a box away from its loaded state, images from on to off and graphics from off
  // to on. A GetFormatData that stored nothing would therefore fail both checks.
  frame.cbExportImages->click();
  frame.cbBackgroundBmp->click();
  frame.GetFormatData();
  EXPECT_FALSE(Options.FExportImages);
  EXPECT_TRUE(Options.FDrawingsAsImage);
}

TEST_F(PptOptionsFrame, TheDeviceFollowsTheBoxesAndNeverEmbedsOrGreys) {
  Options.FFontEmbedding = true;
  Options.FGrayScale = true;
  Options.FDrawingsAsImage = true;
  TFrameOptionsPPT frame(Options, Settings);
  frame.SetFormatData();
  ppt::TPptOutputDevice device;
  // Both flags are on in the options and on the device, so false afterwards means that the frame
  // clears them itself instead of passing the stored values on.
  device.FFontEmbedding = device.FGrayScale = true;
  ASSERT_TRUE(frame.OptionsToDevice(device));
  // The box and the device flag have opposite senses: FDrawingsAsImage true becomes
  // FProcessDrawings false.
  EXPECT_FALSE(device.FProcessDrawings) << "\"Linien als Grafik ausgeben\" is checked";
  EXPECT_TRUE(device.FExportImages);
  EXPECT_FALSE(device.FFontEmbedding);
  EXPECT_FALSE(device.FGrayScale);
  EXPECT_EQ(device.FFileType, TPptFileType::pptNative);
  // No box of the frame stands for this. OptionsToDevice also sets how the device's page analyses
  // structure.
  EXPECT_EQ(device.GetPage().GetStructureAnalyze(), TStructureAnalyze::saTaggedPdf);
}

}  // namespace
}  // namespace vl
