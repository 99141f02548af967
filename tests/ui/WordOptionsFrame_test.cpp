// The Word page of the export options on the offscreen platform: what it stores from its controls,
// the controls it shows without an OCR engine, the OCR language it falls back to, and its transfer.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "analysis/Graphic.Page.h"
#include "export/image/TesseractLibrary.h"
#include "export/image/TesseractUtils.h"
#include "export/word/Word.OutputDevice.h"
#include "ui/OptionsWordFrame.h"

namespace vl {
namespace {

// Each test fills Options, lets a frame load them into its controls, and reads them again after
// GetFormatData has stored the controls. The frame writes to this very Options object, so a test
// that needs the earlier values must copy them first.
class WordOptionsFrame : public ::testing::Test {
 protected:
  QApplication& Application = test::TestApplication();  // before any widget
  // The library name is set by a free function and outlives the fixture; without this line a test
  // that called WithoutOCREngine would hide the engine from the tests after it.
  void TearDown() override { SetTesseractLibName("libtesseract.so.5"); }
  // SetFormatData copies Options into the controls here, so a test has to set Options before it
  // calls this; later changes do not reach the controls by this path.
  std::unique_ptr<TFrameOptionsWord> Frame() {
    auto frame = std::make_unique<TFrameOptionsWord>(Options, Settings);
    frame->SetFormatData();
    return frame;
  }
  static void WithoutOCREngine() { SetTesseractLibName("libvellicor-no-such-ocr-engine.so"); }

  TWordFormatOptions Options;
  TExportSettings Settings;
};

TEST_F(WordOptionsFrame, TextFlowStoresNoTablesDrawingsOrPicturesWhateverTheHiddenBoxesShow) {
  Options.FDocumentType = TWordDocumentType::wdtTextFlow;
  auto frame = Frame();
  // The frame itself is never shown, so isVisible would be false for every control; isVisibleTo
  // asks whether the box would show if the frame did.
  EXPECT_FALSE(frame->cbBuildTables->isVisibleTo(frame.get()));
  // Checked by code although hidden, so that storing has something to ignore. FSuppressImages has
  // the opposite sense of cbExportImages: a checked box would otherwise store false.
  for (QCheckBox* box : {frame->cbBuildTables, frame->cbBackgroundBmp, frame->cbExportImages}) box->setChecked(true);
  frame->GetFormatData();
  EXPECT_EQ(Options.FDocumentType, TWordDocumentType::wdtTextFlow);
  EXPECT_TRUE(Options.FSuppressImages);
  EXPECT_FALSE(Options.FBuildTables);
  EXPECT_FALSE(Options.FDrawingsAsImage);
}

TEST_F(WordOptionsFrame, TheDocumentTypeFollowsTheRadioButtonsAndTheColumnsBox) {
  const struct {
    QRadioButton* TFrameOptionsWord::*Button;
    bool Columns;
    TWordDocumentType Type;
  } cases[] = {
      {&TFrameOptionsWord::rbTextBox, true, TWordDocumentType::wdtTextBox},
      {&TFrameOptionsWord::rbTabulator, true, TWordDocumentType::wdtTextColumn},
      {&TFrameOptionsWord::rbTabulator, false, TWordDocumentType::wdtParagraph},
      {&TFrameOptionsWord::rbTextFlow, true, TWordDocumentType::wdtTextFlow},
  };
  // Options carry over from round to round. In the third round they still hold wdtTextColumn from
  // the second, yet the device must receive wdtParagraph, so OptionsToDevice has to go by the
  // controls and not by the set as it was loaded.
  for (const auto& c : cases) {
    auto frame = Frame();
    ((*frame).*c.Button)->click();
    // Only the tabulator choice depends on this box: checked gives wdtTextColumn, unchecked
    // wdtParagraph. The text box and text flow rows have it checked and keep their own type.
    frame->cbPageColumns->setChecked(c.Columns);
    TWordOutputDevice device;
    ASSERT_TRUE(frame->OptionsToDevice(device));
    EXPECT_EQ(device.FDocumentType, c.Type);
    frame->GetFormatData();
    EXPECT_EQ(Options.FDocumentType, c.Type);
  }
}

TEST_F(WordOptionsFrame, WithoutAnOCREngineTheOCRControlsAreHiddenAndTheFrameIsShorter) {
  const int columnsY = 140;
  // Checked only where an engine is installed: 140 + 72 + 35 = 247. Without one the height is 140
  // + 24 + 35 = 199, so hiding the OCR controls saves 48.
  if (TTesseract3Utils::IsTesseract3Installed()) {
    EXPECT_EQ(Frame()->GetDisplayHeight(), columnsY + 72 + 35);
  }
  WithoutOCREngine();
  // Switched on beforehand, so that the last check shows storing to clear it when no engine is
  // there.
  Options.FOCRActive = true;
  auto frame = Frame();
  EXPECT_EQ(frame->GetDisplayHeight(), columnsY + 24 + 35);
  for (QWidget* control : std::initializer_list<QWidget*>{frame->cbUseOCR, frame->cbxOCRLanguage, frame->lblOCRLanguage})
    EXPECT_FALSE(control->isVisibleTo(frame.get()));
  frame->GetFormatData();
  EXPECT_FALSE(Options.FOCRActive);
}

TEST_F(WordOptionsFrame, AnOCRLanguageNotInstalledSelectsTheSystemsLanguage) {
  Options.FOCRLanguage = 0x7FFF;  // no language has this id
  auto frame = Frame();
  // findData gives -1 for a language the list lacks; the test then expects no selection.
  const int system = frame->cbxOCRLanguage->findData(TTesseract3Utils::GetSysLanguage());
  EXPECT_EQ(frame->cbxOCRLanguage->currentIndex(), system);
  frame->GetFormatData();
  EXPECT_EQ(Options.FOCRLanguage, TTesseract3Utils::GetSysLanguage());
}

TEST_F(WordOptionsFrame, StoringAnUntouchedFrameGivesTheLoadedSet) {
  const struct {
    TWordDocumentType Type;
    bool SuppressImages, BuildTables, DrawingsAsImage, CrLf, DeHyphenate;
  } cases[] = {
      {TWordDocumentType::wdtParagraph, false, true, true, false, false},
      {TWordDocumentType::wdtTextColumn, true, false, false, false, false},
      {TWordDocumentType::wdtTextBox, false, true, false, false, false},
      {TWordDocumentType::wdtTextFlow, true, false, false, false, true},  // the two flow choices exclude each other
  };
  // The text flow row has pictures suppressed and tables and drawings off, because storing that
  // type forces these values; others would not survive the round trip.
  for (const auto& c : cases) {
    Options.FDocumentType = c.Type;
    Options.FSuppressImages = c.SuppressImages;
    Options.FBuildTables = c.BuildTables;
    Options.FDrawingsAsImage = c.DrawingsAsImage;
    Options.FTextFlowCrLf = c.CrLf;
    Options.FDeHyphenate = c.DeHyphenate;
    // A language that is not installed would be replaced on loading, and the comparison below
    // would fail.
    Options.FOCRLanguage = TTesseract3Utils::GetSysLanguage();
    const TWordFormatOptions loaded = Options;
    Frame()->GetFormatData();
    EXPECT_EQ(Options.FDocumentType, loaded.FDocumentType);
    EXPECT_EQ(Options.FSuppressImages, loaded.FSuppressImages);
    EXPECT_EQ(Options.FBuildTables, loaded.FBuildTables);
    EXPECT_EQ(Options.FDrawingsAsImage, loaded.FDrawingsAsImage);
    EXPECT_EQ(Options.FTextFlowCrLf, loaded.FTextFlowCrLf);
    EXPECT_EQ(Options.FDeHyphenate, loaded.FDeHyphenate);
    EXPECT_EQ(Options.FOCRLanguage, loaded.FOCRLanguage);
  }
}

TEST_F(WordOptionsFrame, TheTransferGivesTheDeviceWhatTheCommandLineGives) {
  Options.FDocumentType = TWordDocumentType::wdtTextColumn;
  Options.FBuildTables = true;
  Options.FSuppressImages = true;
  Settings.ExtractSubset = false;
  Settings.UseTagInfo = false;
  TWordOutputDevice fromFrame, fromCommand;
  ASSERT_TRUE(Frame()->OptionsToDevice(fromFrame));
  // The free function takes the option set directly, without controls. Comparing two devices
  // instead of fixed values keeps the test valid when a default changes for both ways.
  ASSERT_TRUE(OptionsToDevice(Options, Settings.ExtractSubset, Settings.UseTagInfo, fromCommand));
  EXPECT_EQ(fromFrame.FDocumentType, fromCommand.FDocumentType);
  EXPECT_EQ(fromFrame.FBuildTables, fromCommand.FBuildTables);
  EXPECT_EQ(fromFrame.FBuildLists, fromCommand.FBuildLists);
  EXPECT_EQ(fromFrame.FExportImages, fromCommand.FExportImages);
  EXPECT_EQ(fromFrame.FProcessDrawings, fromCommand.FProcessDrawings);
  EXPECT_EQ(fromFrame.GetEmbeddFonts(), fromCommand.GetEmbeddFonts());
  EXPECT_EQ(fromFrame.GetPage().GetOutputTypes(), fromCommand.GetPage().GetOutputTypes());
  EXPECT_EQ(fromFrame.GetPage().GetStructureAnalyze(), fromCommand.GetPage().GetStructureAnalyze());
  EXPECT_EQ(fromFrame.GetOutputFileExtension(), u".docx");
}

}  // namespace
}  // namespace vl
