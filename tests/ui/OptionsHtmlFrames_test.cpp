// The HTML, e-book and SVG options frames on the offscreen platform: what they show of the stored
// options and how they set up a device.
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "export/html/EBookOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/vector/svg/SVGOutputDevice.h"
#include "ui/OptionsHtmlFrame.h"
#include "ui/OptionsSVGFrame.h"

namespace vl {
namespace {

class HtmlOptionsFrames : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();
  THTMLFormatOptions Options;
  TExportSettings Settings;
};

// The last constructor argument selects the plain HTML frame here. Its list has no dtEPUB, so the
// stored book standard leaves the box at index -1, and the stored 150 dpi is shown as 72.
TEST_F(HtmlOptionsFrames, AStoredBookShowsNoStandardAndSetsUpHtml401) {
  Options.FStandard = THTMLStandard::dtEPUB;
  Options.FPageDPI = 150;
  Options.FPageBorder = false;
  TFrameOptionsHtml frame(Options, Settings, false);
  frame.SetFormatData();
  EXPECT_EQ(frame.cbxHtmlStandard->currentIndex(), -1);
  EXPECT_EQ(frame.cbxPageResolution->currentText().toStdString(), "72");
  THTMLOutputDevice device;
  // Standard and border start with values other than the expected ones, so the checks below prove
  // that OptionsToDevice wrote them. The border becomes true although the stored option is false
  // as well.
  device.SetHTMLStandard(THTMLStandard::dtHTML5);
  device.SetPageBorder(false);
  ASSERT_TRUE(frame.OptionsToDevice(device));
  EXPECT_EQ(device.GetHTMLStandard(), THTMLStandard::dtHTML401);
  EXPECT_TRUE(device.GetPageBorder());
  EXPECT_DOUBLE_EQ(device.GetScale(), 1.0);
  frame.cbxPageResolution->setCurrentIndex(frame.cbxPageResolution->findText("300"));
  ASSERT_TRUE(frame.OptionsToDevice(device));
  // The scale is the resolution over 72: 72 dpi gives 1.0 and 300 dpi about 4.17.
  EXPECT_DOUBLE_EQ(device.GetScale(), 300.0 / 72);
  frame.GetFormatData();
  // With nothing selected the frame stores HTML 4.01, so the dtEPUB and 150 it was loaded with are
  // replaced by dtHTML401 and 300.
  EXPECT_EQ(Options.FStandard, THTMLStandard::dtHTML401);
  EXPECT_EQ(Options.FPageDPI, 300);
}

TEST_F(HtmlOptionsFrames, TheBookFrameKeepsTheBookStandard) {
  TFrameOptionsHtml frame(Options, Settings, true);
  frame.SetFormatData();
  // The book variant has no standard box at all. Code that handles both variants must check this
  // pointer before using it.
  EXPECT_EQ(frame.cbxHtmlStandard, nullptr);
  EXPECT_EQ(frame.GetOutputFormat(), TPdfOutputFormat::ofEPUB);
  EXPECT_DOUBLE_EQ(frame.GetDisplayHeight(), frame.cbxOutlineFormat->y() + 35);
  frame.cbxOutlineFormat->setCurrentIndex(frame.cbxOutlineFormat->findData(static_cast<int>(THtmlOutlineMode::omNone)));
  frame.cbFontEmbedding->setChecked(false);
  TEBookOutputDevice device;
  ASSERT_TRUE(frame.OptionsToDevice(device));
  EXPECT_EQ(device.GetHTMLStandard(), THTMLStandard::dtEPUB);
  EXPECT_EQ(device.GetOutlineMode(), THtmlOutlineMode::omNone);
  EXPECT_FALSE(device.GetFontEmbedding());
  frame.GetFormatData();
  // Without a box to read, the frame itself supplies dtEPUB, both for the device above and for the
  // stored options.
  EXPECT_EQ(Options.FStandard, THTMLStandard::dtEPUB);
}

// The stored set decides the ticks: texts and annotations start on, paths and images off. Ticking
// images adds them for the device, and paths stay off.
TEST_F(HtmlOptionsFrames, SvgBoxesChooseTheContents) {
  TSVGFormatOptions svg;
  svg.FSVGDrawingOptions = {TSVGDrawingOption::svgTexts, TSVGDrawingOption::svgAnnots};
  svg.FCompress = true;
  TFrameOptionsSVG frame(svg);
  frame.SetFormatData();
  EXPECT_TRUE(frame.cbExportTexts->isChecked());
  EXPECT_FALSE(frame.cbExportPaths->isChecked());
  frame.cbExportImages->setChecked(true);
  TSVGOutputDevice device;
  ASSERT_TRUE(frame.OptionsToDevice(device));
  EXPECT_TRUE(device.GetDrawTexts() && device.GetDrawImages() && device.GetDrawAnnotations());
  EXPECT_FALSE(device.GetDrawPaths());
  // The stored FCompress is true, yet the device stays uncompressed and keeps the plain .svg
  // extension.
  EXPECT_FALSE(device.GetCompress());
  EXPECT_EQ(device.GetOutputFileExtension(), u".svg");
  EXPECT_DOUBLE_EQ(frame.GetDisplayHeight(), frame.cbExportAnnotations->y() + 32);
}

}  // namespace
}  // namespace vl
