// Scanned pages in the window's exports: an OCR text export whose "do not ask again" holds for the
// rest of the export and the next one, and a CAD export that its vectorise question cancels.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "ExportCommand.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/KV_Classes.h"
#include "ui/AskOCRDialog.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/VectorizeDialog.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::Native;
using test::TQuestionAnswerer;

// Runs whole exports through the main window on a PDF whose pages are just images, with the
// questions answered by key presses. ScannedPdf makes the file with pdftoppm and img2pdf, and
// WindowExport sets folder, format and file before it runs the export. The tests then compare the
// number of questions, the files in dir_/out and config_, which the window shares, so that choices
// made in a dialog can be read there afterwards. An answerer has to exist before WindowExport is
// called, because the question comes up while that call runs.
class ScannedPagesInTheWindowTest : public ::testing::Test {
 protected:
  ScannedPagesInTheWindowTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("scanned_window_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    TFrameExport::SetAnimationsEnabled(false);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
  }

  // The sample's first page as a grey 150 ppi image, twice, wrapped into a PDF: two scanned pages.
  fs::path ScannedPdf() {
    // The name has no extension: with -singlefile pdftoppm adds just ".png" and no page number,
    // which gives the name passed to img2pdf below.
    const fs::path image = dir_ / "page";
    EXPECT_EQ(test::RunProgram({"pdftoppm", "-r", "150", "-gray", "-png", "-singlefile", "-f", "1", "-l", "1",
                                test::SamplePdf().string(), image.string()})
                  .ExitCode,
              0);
    const fs::path scan = dir_ / "scan.pdf";
    EXPECT_EQ(test::RunProgram({"img2pdf", "-o", scan.string(), image.string() + ".png", image.string() + ".png"})
                  .ExitCode,
              0);
    return scan;
  }

  // Exports the file in the window in the format into dir_/out.
  void WindowExport(TFormMain& AWindow, TPdfOutputFormat AFormat, const fs::path& AFile) {
    fs::create_directories(dir_ / "out");
    config_.GetExportOptions().SetOutputDir(Native(dir_ / "out"));
    AWindow.GetFormatOptionsFrame().ShowFormatFrame(AFormat);
    AWindow.OpenFileEvent(Native(AFile));
    test::RunWindowExport(AWindow);
    ASSERT_NE(AWindow.GetExportFrame(), nullptr);
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
  // Declared after config_env_, so XDG_CONFIG_HOME already points into the scratch folder when the
  // configuration is constructed.
  TVellicorConfiguration config_;
};

TEST_F(ScannedPagesInTheWindowTest, DoNotAskAgainHoldsForTheRestOfTheExportAndTheNextOne) {
  const fs::path scan = ScannedPdf();
  TFormMain window(config_);
  window.show();
  TQuestionAnswerer<TFormAskOCR> answerer([](TFormAskOCR& AForm) {
    AForm.GetUseOCR().setChecked(true);
    AForm.GetNotShowAgain().setChecked(true);
    QTest::keyClick(&AForm, Qt::Key_Return);
  });
  WindowExport(window, TPdfOutputFormat::ofTxt, scan);
  EXPECT_FALSE(window.GetExportFrame()->GetFailed()) << StringToUTF8(window.GetExportFrame()->GetErrorMsg());
  // Two scanned pages but one question: the second page goes by the stored answer.
  EXPECT_EQ(answerer.Asked, 1);
  EXPECT_FALSE(config_.GetExportOptions().FPromptOCRScans);
  EXPECT_TRUE(config_.GetFormatOptions().FTxtOptions.FOptions.FScannedPageOCR);
  // The answer given in a text export is stored for Word as well.
  EXPECT_TRUE(config_.GetFormatOptions().FWordOptions.FOptions.FScannedPageOCR);
  // Both pages were recognised: the sample's words appear twice.
  const test::TProgramResult text = test::RunProgram({"pdftotext", test::SamplePdf().string(), "-"});
  const std::string first_word = text.Output.substr(0, text.Output.find_first_of(" \n"));
  std::string written = ReadFileBytes(Native(dir_ / "out" / "scan.txt"));
  std::string utf8;
  // Starts behind the two bytes of the byte order mark and takes the low byte of each pair: FF FE
  // 41 00 42 00 gives "AB".
  for (size_t i = 2; i + 1 < written.size(); i += 2) utf8 += written[i];  // the ASCII of UTF-16LE
  size_t found = 0;
  for (size_t at = utf8.find(first_word); at != std::string::npos; at = utf8.find(first_word, at + 1)) ++found;
  EXPECT_GE(found, 2u) << first_word << " in " << utf8;

  // With the first result gone, the file found at the end must come from the second export.
  fs::remove(dir_ / "out" / "scan.txt");
  WindowExport(window, TPdfOutputFormat::ofTxt, scan);
  EXPECT_EQ(answerer.Asked, 1) << "the question stays off";
  EXPECT_TRUE(fs::exists(dir_ / "out" / "scan.txt"));
}

TEST_F(ScannedPagesInTheWindowTest, CancellingTheVectorizeQuestionCancelsTheExport) {
  const fs::path scan = ScannedPdf();
  TFormMain window(config_);
  window.show();
  TQuestionAnswerer<TFormVectorize> answerer([](TFormVectorize& AForm) {
    QTest::keyClick(&AForm, Qt::Key_Escape);
  });
  WindowExport(window, TPdfOutputFormat::ofDXF, scan);
  EXPECT_EQ(answerer.Asked, 1);
  // The caption is the German source text, as this fixture switches no catalogue.
  EXPECT_EQ(answerer.Caption, "Vektorisierung bei gescannter Seite");
  // WindowExport created the folder, so it can be listed even if the export wrote nothing.
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) EXPECT_NE(entry.path().extension(), ".dxf");
  const std::vector<UnicodeString> log = window.GetExportFrame()->GetLogMessages();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().ends_with(u"Abbruchanforderung")) << StringToUTF8(log.back());
  // Cancelling does not switch the question off.
  EXPECT_TRUE(config_.GetExportOptions().FPromptVectorizeScans);
}

}  // namespace
}  // namespace vl
