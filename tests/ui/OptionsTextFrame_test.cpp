// The text format's options frame on the offscreen platform: the mode switch with its controls and
// heights, storing, the OCR language, the reset, and the frame without the OCR library.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "export/image/TesseractLibrary.h"
#include "export/image/TesseractUtils.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "ui/OptionsTextFrame.h"

namespace vl {
namespace {

// Heights records each height a frame reports. The callback set in Frame() captures this fixture,
// so a frame must not outlive the test that made it.
class TextOptionsFrame : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();  // before any widget
  TTxtFormatOptions Options;
  TExportSettings Settings;
  std::vector<double> Heights;

  // The library name outlives a single test, so it is put back even for tests that did not change
  // it. Otherwise a hidden OCR library would carry over into the next test.
  void TearDown() override { SetTesseractLibName("libtesseract.so.5"); }

  std::unique_ptr<TFrameOptionsText> Frame() {
    auto frame = std::make_unique<TFrameOptionsText>(Options, Settings);
    // Set before SetFormatData so that heights reported while loading are recorded as well. The
    // mode test relies on this: exactly one entry after its click means that loading in layout
    // mode reported none.
    frame->OnFrameHeightChanging = [this](TFrameOptionsBase&, double AHeight) { Heights.push_back(AHeight); };
    frame->SetFormatData();
    return frame;
  }
};

TEST_F(TextOptionsFrame, SwitchingModesShowsTheirControlsAndReportsTheHeight) {
  // Without the library the frame is 48 lower in both modes, 169 instead of 217 and 207 instead of
  // 255. Switching to text flow adds 38 in either case.
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    SetTesseractLibName(installed ? "libtesseract.so.5" : "libtesseract-hidden-for-the-test.so.5");
    // The fixture lives through both passes, so the heights of the first would otherwise be
    // counted in the second.
    Heights.clear();
    auto frame = Frame();
    EXPECT_DOUBLE_EQ(frame->GetDisplayHeight(), installed ? 217 : 169);
    // The frame is never shown here, so isVisible() would be false for every control. isHidden()
    // tells whether the control itself was hidden.
    EXPECT_FALSE(frame->sbRowsPerPage->isHidden());
    EXPECT_TRUE(frame->rbCrLf->isHidden());
    frame->rbTextFlow->click();
    EXPECT_EQ(Heights, std::vector<double>({installed ? 255.0 : 207.0}));
    EXPECT_DOUBLE_EQ(frame->GetDisplayHeight(), installed ? 255 : 207);
    EXPECT_TRUE(frame->sbRowsPerPage->isHidden() && frame->lblRowsPerPage->isHidden());
    EXPECT_FALSE(frame->rbCrLf->isHidden() || frame->rbDehyphenate->isHidden() ||
                 frame->cbStripEmptyLines->isHidden());
    EXPECT_EQ(frame->cbUseOCR->isHidden(), !installed);
    if (installed) {
      EXPECT_EQ(frame->cbUseOCR->y(), frame->cbStripEmptyLines->y() + 24);
    }
  }
}

// Text flow choices are loaded and even changed before the switch to layout. They must still be
// stored as off, because they belong to the mode that is no longer selected.
TEST_F(TextOptionsFrame, LayoutStoresNoTextFlowChoices) {
  Options.FDocumentType = TTxtDocumentType::txtTextFlow;
  Options.FStripEmptyLines = Options.FTextFlowCrLf = true;
  auto frame = Frame();
  EXPECT_TRUE(frame->rbCrLf->isChecked() && frame->cbStripEmptyLines->isChecked());
  frame->rbDehyphenate->click();
  frame->rbLayout->click();
  frame->GetFormatData();
  EXPECT_EQ(Options.FDocumentType, TTxtDocumentType::txtLayout);
  EXPECT_FALSE(Options.FStripEmptyLines || Options.FTextFlowCrLf || Options.FDeHyphenate);
  TTxtOutputDevice device;
  // Switched on beforehand, so that false afterwards shows that the frame cleared them on the
  // device.
  device.SetStripEmptyLines(true);
  device.SetTextFlowCrLf(true);
  device.SetDeHyphenate(true);
  ASSERT_TRUE(frame->OptionsToDevice(device));
  EXPECT_FALSE(device.GetStripEmptyLines() || device.GetTextFlowCrLf() || device.GetDeHyphenate());
  EXPECT_EQ(device.GetDocumentType(), TTxtDocumentType::txtLayout);
}

TEST_F(TextOptionsFrame, ControlsReachTheDevice) {
  Options.FScannedPageOCR = true;  // no control shows it: it comes from the stored options
  auto frame = Frame();
  frame->rbTextFlow->click();
  frame->cbxEncoding->setCurrentIndex(frame->cbxEncoding->findData(static_cast<int>(TTxtCharacterEncoding::teUTF8)));
  frame->sbCharsPerRow->setValue(90);
  TTxtOutputDevice device;
  ASSERT_TRUE(frame->OptionsToDevice(device));
  EXPECT_EQ(device.GetDocumentType(), TTxtDocumentType::txtTextFlow);
  EXPECT_EQ(device.GetEncoding(), TTxtCharacterEncoding::teUTF8);
  EXPECT_EQ(device.GetCharsPerRow(), 90);
  EXPECT_TRUE(device.GetScannedPageOCR());
  EXPECT_FALSE(device.GetUseOCR());
  frame->cbUseOCR->click();
  // The same device is set up a second time, so the frame has to take the scanned page flag back,
  // not merely leave it unset.
  ASSERT_TRUE(frame->OptionsToDevice(device));
  EXPECT_TRUE(device.GetUseOCR());
  EXPECT_FALSE(device.GetScannedPageOCR());  // every image is recognised already
  // The stored options change only when the frame stores them.
  EXPECT_EQ(Options.FDocumentType, TTxtDocumentType::txtLayout);
}

TEST_F(TextOptionsFrame, UnofferedOcrLanguageSelectsTheSystemOne) {
  // A language that the list does not offer. The box then falls back to the system language
  // instead of staying without a selection.
  Options.FOCRLanguage = 0x7777;
  auto frame = Frame();
  EXPECT_EQ(frame->cbxOCRLanguage->currentData().toInt(), TTesseract3Utils::GetSysLanguage());
  Options.FOCRLanguage = 7;
  // Options was changed after the frame had loaded it, so it must be loaded again before the box
  // can show 7.
  frame->Reset();
  frame->SetFormatData();
  EXPECT_EQ(frame->cbxOCRLanguage->currentData().toInt(), 7);
  frame->SwitchLanguage();  // the lists are filled again
  EXPECT_EQ(frame->cbxOCRLanguage->currentData().toInt(), 7);
  // Refilling has to clear the lists first. Appending would leave more than the four encodings and
  // could lose the chosen language.
  EXPECT_EQ(frame->cbxEncoding->count(), 4);
  EXPECT_FALSE(frame->cbxOCRLanguage->isEnabled());  // OCR is off
}

TEST_F(TextOptionsFrame, ResetLoadsTheDefaults) {
  // The presets for mode, characters and rows differ from the defaults expected below (80 against
  // 136, 40 against 65), so a reset that did nothing cannot pass.
  Options.FDocumentType = TTxtDocumentType::txtTextFlow;
  Options.FCharPerRow = 80;
  Options.FRowsPerPage = 40;
  Options.FEncoding = TTxtCharacterEncoding::teANSI;
  auto frame = Frame();
  frame->GetLayoutClient().show();
  // The answer is arranged before the trigger, because the question comes up while the action is
  // still running.
  test::AnswerNextMessageBox(QMessageBox::Yes);
  frame->GetPopupMenu().actions().front()->trigger();
  EXPECT_TRUE(frame->rbLayout->isChecked());
  EXPECT_EQ(frame->sbCharsPerRow->value(), 136);
  EXPECT_EQ(frame->sbRowsPerPage->value(), 65);
  EXPECT_EQ(frame->cbxEncoding->currentText().toStdString(), "Unicode UTF-8");
}

TEST_F(TextOptionsFrame, WithoutTheOcrLibraryOcrIsHiddenAndStoredOff) {
  Options.FOCRActive = true;
  SetTesseractLibName("libtesseract-hidden-for-the-test.so.5");
  auto frame = Frame();
  EXPECT_TRUE(frame->cbUseOCR->isHidden() && frame->lblOCRLanguage->isHidden() && frame->cbxOCRLanguage->isHidden());
  // The stored true must not survive behind a hidden box, where the user could not switch it off.
  // It is shown as unticked and stored as false.
  EXPECT_FALSE(frame->cbUseOCR->isChecked());
  frame->GetFormatData();
  EXPECT_FALSE(Options.FOCRActive);
}

}  // namespace
}  // namespace vl
