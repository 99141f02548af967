// The image page of the export options on the offscreen platform: the format frames' lists and
// slider, the values that follow the user across formats, the choice of export kind, the fixed
// values the frames give the devices, and the edit menu.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "export/image/PDF.ImageOutputDevice.h"
#include "export/image/PDF.ThumbOutputDevice.h"
#include "ui/KVEditMenu.h"
#include "ui/OptionsImageFrame.h"

namespace vl {
namespace {

// The frame receives both option sets and the last used kind of export. Frame() loads them at
// once, so tests assign their values first. GetFormatData writes the results back into these same
// members.
class ImageOptionsFrames : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();  // before any widget
  TImageFormatOptions ImageOptions;
  TThumbFormatOptions ThumbOptions;
  TPdfOutputFormat LastFormat = TPdfOutputFormat::ofThumb;

  std::unique_ptr<TFrameOptionsImage> Frame() {
    auto frame = std::make_unique<TFrameOptionsImage>(ImageOptions, ThumbOptions, LastFormat);
    frame->SetFormatData();
    return frame;
  }
};

TEST_F(ImageOptionsFrames, DensityListsByFamily) {
  // The texts are padded to four characters, hence the leading blanks. A stored 96 shows as 72 on
  // the image page but as 300 on the thumb page, while 2400 ends at 1200 on both; 150 and 72 are
  // kept as they are.
  const struct {
    int32_t Stored;
    const char* Image;
    const char* Thumb;
  } cases[] = {{96, "  72", " 300"}, {2400, "1200", "1200"}, {150, " 150", " 150"}, {72, "  72", "  72"}};
  for (const auto& c : cases) {
    ImageOptions.TiffDensity = ThumbOptions.TiffDensity = c.Stored;
    ImageOptions.ImageFormat = ThumbOptions.ImageFormat = TImageFormat::ifPng;
    auto frame = Frame();
    EXPECT_EQ(frame->GetImageFrame().GetCurrentFrame()->cbxDensity->currentText().toStdString(), c.Image) << c.Stored;
    EXPECT_EQ(frame->GetThumbFrame().GetCurrentFrame()->cbxDensity->currentText().toStdString(), c.Thumb) << c.Stored;
  }
}

TEST_F(ImageOptionsFrames, QualitySliderRoundsToEven) {
  // The slider works in steps of ten and halves go to the even step: 86 gives 9, 85 (8.5) gives 8
  // and 95 (9.5) gives 10. Storing writes ten times the position, so 85 comes back as 80 even if
  // the user touches nothing.
  for (const auto& [stored, position] : {std::pair{86, 9}, {85, 8}, {95, 10}}) {
    ThumbOptions.ImageFormat = TImageFormat::ifJpeg;
    ThumbOptions.JPGCompressionQuality = stored;
    auto frame = Frame();
    TImageFormatFrame& jpeg = *frame->GetThumbFrame().GetCurrentFrame();
    EXPECT_EQ(jpeg.tbCompress->value(), position) << stored;
    frame->GetFormatData();
    EXPECT_EQ(ThumbOptions.JPGCompressionQuality, 10 * position);
  }
}

TEST_F(ImageOptionsFrames, SharedValuesFollowToTheNextFormat) {
  ImageOptions.ImageFormat = TImageFormat::ifPng;
  LastFormat = TPdfOutputFormat::ofImage;
  auto frame = Frame();
  TFrameImage& chooser = frame->GetImageFrame();
  chooser.GetCurrentFrame()->sbScale->setValue(250);
  // Selecting by text keeps the test independent of the order in the list. The change makes
  // another format frame current, so GetCurrentFrame has to be asked again; the 250 entered for
  // PNG must have moved along.
  chooser.cbxImageFormat->setCurrentIndex(chooser.cbxImageFormat->findText("JPEG"));
  ASSERT_EQ(chooser.GetCurrentFrame()->GetImageFormat(), TImageFormat::ifJpeg);
  EXPECT_EQ(chooser.GetCurrentFrame()->sbScale->value(), 250);
  frame->GetFormatData();
  EXPECT_EQ(ImageOptions.ImageFormat, TImageFormat::ifJpeg);
  EXPECT_EQ(ImageOptions.ImageResolution, 250);
}

TEST_F(ImageOptionsFrames, TheKindOfExportIsChosenAndRestored) {
  LastFormat = TPdfOutputFormat::ofImage;
  auto frame = Frame();
  EXPECT_TRUE(frame->rbOutputImage->isChecked());
  EXPECT_EQ(frame->GetOutputFormat(), TPdfOutputFormat::ofImage);
  QTest::mouseClick(frame->rbOutputThumb, Qt::LeftButton);
  EXPECT_EQ(frame->GetOutputFormat(), TPdfOutputFormat::ofThumb);
  // The device has to match the chosen kind: the thumb device is filled while the thumb button is
  // checked, the image device after switching back.
  TThumbOutputDevice thumb;
  EXPECT_TRUE(frame->OptionsToDevice(thumb));
  QTest::mouseClick(frame->rbOutputImage, Qt::LeftButton);
  EXPECT_EQ(frame->GetOutputFormat(), TPdfOutputFormat::ofImage);
  TImageOutputDevice image;
  EXPECT_TRUE(frame->OptionsToDevice(image));
  LastFormat = TPdfOutputFormat::ofThumb;
  EXPECT_TRUE(Frame()->rbOutputThumb->isChecked());
}

TEST_F(ImageOptionsFrames, ThumbBmpGivesNoTransparencyAnd72Dpi) {
  // Transparency and a density of 600 are stored on purpose. For BMP the frame passes its fixed
  // values instead, no transparency and 72, whereas the pixel format comes through from the
  // options.
  ThumbOptions.ImageFormat = TImageFormat::ifBmp;
  ThumbOptions.TransparentBackground = true;
  ThumbOptions.TiffDensity = 600;
  ThumbOptions.BmpPixelFormat = TBmpPixelFormat::bpf8bit;
  auto frame = Frame();
  TThumbOutputDevice device;
  ASSERT_TRUE(frame->OptionsToDevice(device));
  EXPECT_EQ(device.GetImageFormat(), TImageFormat::ifBmp);
  EXPECT_FALSE(device.FTransparentBackground);
  EXPECT_EQ(device.FDensity, 72);
  EXPECT_EQ(device.FBmpPixelFormat, TBmpPixelFormat::bpf8bit);
  EXPECT_FALSE(device.FCompress);
}

TEST_F(ImageOptionsFrames, ControlsOfTheFormats) {
  ThumbOptions.ImageFormat = TImageFormat::ifTiff;
  auto frame = Frame();
  // The controls depend on the format: a null pointer means that the frame has no such control, so
  // code using these members must check them first.
  TImageFormatFrame& tiff = *frame->GetThumbFrame().GetCurrentFrame();
  EXPECT_EQ(tiff.cbGrayScale->text().toStdString(), "Schwarzweiß");
  EXPECT_NE(tiff.cbMultiPageTiff, nullptr);
  EXPECT_EQ(tiff.cbxColorSpace, nullptr);  // the page-image device keeps the automatic layout
  EXPECT_EQ(tiff.cbxCompress->count(), 5);
  EXPECT_EQ(tiff.cbxCompress->currentText().toStdString(), "LZW");
  EXPECT_EQ(tiff.sbScale->minimum(), 1);
  EXPECT_EQ(tiff.sbScale->maximum(), 500);
  EXPECT_GT(frame->GetDisplayHeight(), 200);
}

TEST(KVEditMenu, ItemsFollowTheEdit) {
  // This test has no fixture, so it creates the application itself; a QLineEdit cannot be built
  // without one.
  test::TestApplication();
  // Lists the menu in order with "-" for a separator. Entries that do not apply are missing from
  // the menu altogether, not just disabled.
  auto texts = [](QLineEdit& AEdit) {
    std::vector<std::string> items;
    TKVEditMenu menu(AEdit);
    for (QAction* action : menu.actions()) items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return items;
  };
  // The read-only edit loses every entry that would change its text. The password edit loses just
  // the cut entry.
  QLineEdit plain, readOnly, password;
  readOnly.setReadOnly(true);
  password.setEchoMode(QLineEdit::Password);
  EXPECT_EQ(texts(plain), (std::vector<std::string>{"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "-", "Alles markieren"}));
  EXPECT_EQ(texts(readOnly), (std::vector<std::string>{"Kopieren", "-", "Alles markieren"}));
  EXPECT_EQ(texts(password), (std::vector<std::string>{"Kopieren", "Einfügen", "Löschen", "-", "Alles markieren"}));
}

}  // namespace
}  // namespace vl
