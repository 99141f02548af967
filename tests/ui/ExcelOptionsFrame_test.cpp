// The Excel page of the export options on the offscreen platform: the mode the stored options open in,
// the controls of each mode, the frame's height, and what reaches the options and the device.
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "export/excel/ExcelOutputDevice.h"
#include "graphic/Graphic.Objects.h"
#include "ui/OptionsExcelFrame.h"

namespace vl {
namespace {

// Options is the object the frame loads from and writes back to, as the checks after GetFormatData
// show, so it has to outlive the frame. The frames are locals of the tests and go before the
// fixture does.
class ExcelOptionsFrame : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();  // before any widget
  excel::TExcelFormatOptions Options;

  // SetFormatData fills the controls from Options at this point, so a test sets its stored values
  // first and then calls this.
  std::unique_ptr<TFrameOptionsExcel> Frame() {
    auto frame = std::make_unique<TFrameOptionsExcel>(Options);
    frame->SetFormatData();
    return frame;
  }
};

// Asks isHidden, not isVisible: the frame is not shown here, and isVisible would be false for a
// child of an unshown window. The fixed order of the list makes the result comparable with a
// literal vector.
std::vector<QCheckBox*> Visible(TFrameOptionsExcel& AFrame) {
  std::vector<QCheckBox*> visible;
  for (QCheckBox* box : {AFrame.cbFormatCells, AFrame.cbDrawTextBoxes, AFrame.cbDrawImages, AFrame.cbDrawShapes,
                         AFrame.cbOneSheet})
    if (!box->isHidden()) visible.push_back(box);
  return visible;
}

TEST_F(ExcelOptionsFrame, StoredOptionsWithoutDrawingOpenInTablesModeWithItsTwoCheckBoxes) {
  Options.FDrawShapes = Options.FDrawTextboxes = Options.FDrawImages = false;
  auto frame = Frame();
  EXPECT_TRUE(frame->rbExportTables->isChecked());
  EXPECT_EQ(Visible(*frame), (std::vector<QCheckBox*>{frame->cbFormatCells, frame->cbOneSheet}));
  // cbOneSheet moves up into the row of the hidden cbDrawTextBoxes, and the height ends 32 below
  // that row.
  EXPECT_EQ(frame->cbOneSheet->y(), frame->cbDrawTextBoxes->y());
  EXPECT_EQ(frame->GetDisplayHeight(), frame->cbDrawTextBoxes->y() + 32);
  frame->rbExportPage->click();
  EXPECT_EQ(Visible(*frame).size(), 4u);
  EXPECT_EQ(frame->GetDisplayHeight(), frame->cbDrawShapes->y() + 32);
}

TEST_F(ExcelOptionsFrame, HiddenCheckBoxesReachNeitherTheOptionsNorTheDevice) {
  Options.FOneSheet = true;  // hidden in page mode
  auto frame = Frame();
  ASSERT_TRUE(frame->rbExportPage->isChecked());
  excel::TExcelOutputDevice device;
  // Starts as true so that the false below proves OptionsToDevice wrote the field and did not
  // merely leave it alone.
  device.FOneSheet = true;
  EXPECT_TRUE(frame->OptionsToDevice(device));
  EXPECT_FALSE(device.FOneSheet);
  EXPECT_EQ(device.FExcelOutputFormat, TExcelOutputFormat::ffXLSX);
  frame->GetFormatData();
  EXPECT_FALSE(Options.FOneSheet);

  // In tables mode the roles swap: cbOneSheet counts, while the three drawing boxes are hidden and
  // arrive as false.
  frame->rbExportTables->click();
  frame->cbOneSheet->setChecked(true);
  EXPECT_TRUE(frame->OptionsToDevice(device));
  EXPECT_TRUE(device.FOneSheet);
  EXPECT_FALSE(device.FDrawShapes || device.FDrawTextboxes || device.FDrawImages);
  frame->GetFormatData();
  EXPECT_TRUE(Options.FOneSheet);
  EXPECT_FALSE(Options.FDrawShapes || Options.FDrawTextboxes || Options.FDrawImages);
  EXPECT_TRUE(Options.FFormatCells);
}

}  // namespace
}  // namespace vl
