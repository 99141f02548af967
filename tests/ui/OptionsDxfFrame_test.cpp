// The DXF options frame on the offscreen platform: the image entry follows the version, line widths
// only for R2004, the font box without texts, and what reaches the option set and the device.
#include "ui/OptionsDxfFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "export/vector/dxf/Dxf.OutputDevice.h"

namespace vl {
namespace {

// Collects the item data in list order, so front() tells which entry stands at the top of the box.
std::vector<int> Values(const QComboBox& ABox) {
  std::vector<int> values;
  for (int i = 0; i < ABox.count(); ++i) values.push_back(ABox.itemData(i).toInt());
  return values;
}

int Of(TDxfImageOutput AValue) { return static_cast<int>(AValue); }

// Options holds whatever a test presets, and Load() builds the frame on it, so presets belong
// before Load(). Frame is declared after Options and is therefore destroyed first, while the
// options it was built on still exist.
class OptionsDxfFrame : public ::testing::Test {
 protected:
  OptionsDxfFrame() { test::TestApplication(); }
  void Load() {
    Frame = std::make_unique<TFrameOptionsDXF>(Options);
    Frame->SetFormatData();
  }
  // Selects by item data instead of by position, so the tests do not depend on the order of the
  // versions. findData gives -1 for a version the box does not offer, which would clear the
  // selection.
  void ChooseSpec(TDxfSpecification ASpec) {
    Frame->cbxSpecification->setCurrentIndex(Frame->cbxSpecification->findData(static_cast<int>(ASpec)));
  }
  TDXFFormatOptions Options;
  std::unique_ptr<TFrameOptionsDXF> Frame;
};

TEST_F(OptionsDxfFrame, TheImageEntryFollowsTheVersion) {
  Options.FImageOutput = TDxfImageOutput::ioImage;
  Load();
  QComboBox& images = *Frame->cbxImageOutput;
  EXPECT_EQ(images.currentData().toInt(), Of(TDxfImageOutput::ioImage));
  // R12 takes the selected ioImage entry out of the list, so the selection has to fall back to
  // ioNone.
  ChooseSpec(TDxfSpecification::dxfR12);
  EXPECT_EQ(images.findData(Of(TDxfImageOutput::ioImage)), -1);
  EXPECT_EQ(images.currentData().toInt(), Of(TDxfImageOutput::ioNone));
  // Outline paths are offered for both versions. Going back to R15 inserts ioImage at index 0 and
  // shifts the other entries, so a selection kept by index would land on the wrong one.
  images.setCurrentIndex(images.findData(Of(TDxfImageOutput::ioPathsOutline)));
  ChooseSpec(TDxfSpecification::dxfR15);
  EXPECT_EQ(Values(images).front(), Of(TDxfImageOutput::ioImage)) << "back at the top";
  EXPECT_EQ(images.currentData().toInt(), Of(TDxfImageOutput::ioPathsOutline)) << "the choice stays";
}

TEST_F(OptionsDxfFrame, LineWidthsOnlyForR2004) {
  Options.FDisplayLineWidths = true;
  Options.FSpec = TDxfSpecification::dxfR15;
  Load();
  EXPECT_FALSE(Frame->cbxDisplayLineWidths->isEnabled());
  // The stored true is not shown while the version is R15, but it is not lost either: choosing R18
  // brings the tick back without a click.
  EXPECT_FALSE(Frame->cbxDisplayLineWidths->isChecked());
  ChooseSpec(TDxfSpecification::dxfR18);
  EXPECT_TRUE(Frame->cbxDisplayLineWidths->isEnabled());
  EXPECT_TRUE(Frame->cbxDisplayLineWidths->isChecked());
}

TEST_F(OptionsDxfFrame, FontsWithoutTextsAndAStoredChoiceThatSurvives) {
  Options.FFontAdapt = TDxfFontAdapt::faAdaptTTF;
  Load();
  QComboBox& fonts = *Frame->cbxFontReplace;
  EXPECT_EQ(fonts.currentData().toInt(), static_cast<int>(TDxfFontAdapt::faAdaptTTF));
  EXPECT_EQ(fonts.findData(static_cast<int>(TDxfFontAdapt::faNone)), -1);
  Frame->cbExportTexts->setChecked(false);
  EXPECT_EQ(fonts.currentText().toStdString(), "[ - ]");
  EXPECT_FALSE(fonts.isEnabled());
  TDxfOutputDevice device;
  EXPECT_TRUE(Frame->OptionsToDevice(device));
  // The device gets faNone although the stored choice is faAdaptTTF and the list, while texts are
  // on, has no faNone entry.
  EXPECT_EQ(device.GetFontAdapt(), TDxfFontAdapt::faNone);
  EXPECT_FALSE(device.GetExportTexts());
  Frame->cbExportTexts->setChecked(true);
  EXPECT_TRUE(fonts.isEnabled());
  EXPECT_EQ(fonts.findData(static_cast<int>(TDxfFontAdapt::faNone)), -1);
}

TEST_F(OptionsDxfFrame, AStoredImageOutputOfR12IsStoredBackAsNone) {
  Options.FSpec = TDxfSpecification::dxfR12;
  Options.FImageOutput = TDxfImageOutput::ioImage;
  Options.FImageOutputScan = TDxfImageOutput::ioPathsFill;
  Load();
  Frame->GetFormatData();
  EXPECT_EQ(Options.FImageOutput, TDxfImageOutput::ioNone);
  TDxfOutputDevice device;
  EXPECT_TRUE(Frame->OptionsToDevice(device));
  // Only the ordinary image output falls back to none for R12. The separate choice for scanned
  // pages reaches the device unchanged.
  EXPECT_EQ(device.GetImageOutputScan(), TDxfImageOutput::ioPathsFill);
  EXPECT_EQ(device.GetWriter().GetSpec(), TDxfSpecification::dxfR12);
}

}  // namespace
}  // namespace vl
