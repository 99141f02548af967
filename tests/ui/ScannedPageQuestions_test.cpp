// The questions about scanned pages: their answers and "do not ask again" in the settings, and in the
// window a text export of a scanned document that asks once and a CAD export that the question cancels.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

// Answers each question of type T that is shown with AAnswer, until the guard ends.
template <class T>
class TQuestionAnswerer {
 public:
  explicit TQuestionAnswerer(std::function<void(T&)> AAnswer) {
    QObject::connect(&FTimer, &QTimer::timeout, [this, AAnswer] {
      auto* question = dynamic_cast<T*>(QApplication::activeModalWidget());
      if (!question || question == FLast) return;
      FLast = question;
      ++Asked;
      Caption = question->windowTitle().toStdString();
      Page = question->GetLabelQuestion().text().toStdString();
      test::SaveScreenshot(*question, question->objectName().toStdString());
      AAnswer(*question);
    });
    FTimer.start(10);
  }

  int Asked = 0;
  std::string Caption, Page;

 private:
  QTimer FTimer;
  T* FLast = nullptr;
};

class ScannedPageQuestionsTest : public ::testing::Test {
 protected:
  ScannedPageQuestionsTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("scanned_questions_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    TFrameExport::SetAnimationsEnabled(false);
    config_.Initialize();
  }

  // The sample's first page as a grey 150 ppi image, twice, wrapped into a PDF: two scanned pages.
  fs::path ScannedPdf() {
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

  // Exports the file in the window in the format into dir_/out; message boxes are confirmed.
  void WindowExport(TFormMain& AWindow, TPdfOutputFormat AFormat, const fs::path& AFile) {
    fs::create_directories(dir_ / "out");
    config_.GetExportOptions().SetOutputDir(Native(dir_ / "out"));
    AWindow.GetFormatOptionsFrame().ShowFormatFrame(AFormat);
    AWindow.OpenFileEvent(Native(AFile));
    QTimer messages;
    QObject::connect(&messages, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->buttons().front()->click();
    });
    messages.start(20);
    QTest::keyClick(&AWindow, Qt::Key_F9);
    ASSERT_NE(AWindow.GetExportFrame(), nullptr);
    test::WaitUntil([&AWindow] { return AWindow.GetButtonStartExport().text() == QStringLiteral("Exportieren"); });
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  TVellicorConfiguration config_;
};

TEST_F(ScannedPageQuestionsTest, OcrAnswersAndDoNotAskAgain) {
  struct TCase {
    const char* Name;
    bool Prompt, Confirm, UseOCR, NotAgain;
    bool Result, Answer, Asked, PromptAfter, StoredOCR;
  };
  const TCase cases[] = {
      {"ocr, ask again", true, true, true, false, true, true, true, true, false},
      {"no ocr, do not ask again", true, true, false, true, true, false, true, false, false},
      {"ocr, do not ask again", true, true, true, true, true, true, true, false, true},
      {"cancelled", true, false, true, true, false, false, true, true, false},
      {"switched off", false, true, true, true, true, false, false, false, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    config_.Initialize();
    config_.GetExportOptions().FPromptOCRScans = row.Prompt;
    TQuestionAnswerer<TFormAskOCR> answerer([&row](TFormAskOCR& AForm) {
      EXPECT_TRUE(AForm.GetUseNotOCR().isChecked()) << "the page's preset";
      (row.UseOCR ? AForm.GetUseOCR() : AForm.GetUseNotOCR()).setChecked(true);
      AForm.GetNotShowAgain().setChecked(row.NotAgain);
      row.Confirm ? AForm.accept() : AForm.reject();
    });
    bool use_ocr = false;
    EXPECT_EQ(AskOCRDialog(config_, nullptr, u"/folder/scan.pdf", 3, use_ocr), row.Result);
    EXPECT_EQ(use_ocr, row.Answer);
    EXPECT_EQ(answerer.Asked, row.Asked ? 1 : 0);
    EXPECT_EQ(config_.GetExportOptions().FPromptOCRScans, row.PromptAfter);
    EXPECT_EQ(config_.GetFormatOptions().FTxtOptions.FOptions.FScannedPageOCR, row.StoredOCR);
    EXPECT_EQ(config_.GetFormatOptions().FWordOptions.FOptions.FScannedPageOCR, row.StoredOCR);
    if (row.Asked) {
      EXPECT_EQ(answerer.Caption, "Texterkennung (OCR) bei gescannter Seite");
      EXPECT_EQ(answerer.Page.rfind("Seite 3 enthält nur ein Bild", 0), 0u) << answerer.Page;
    }
  }
}

TEST_F(ScannedPageQuestionsTest, VectorizeAnswersAndDoNotAskAgain) {
  struct TCase {
    const char* Name;
    bool Prompt, Confirm;
    TDxfImageOutput Preset;
    QRadioButton& (TFormVectorize::*Choice)();
    bool NotAgain;
    bool Result;
    TDxfImageOutput Shown, Answer, Stored;
  };
  using O = TDxfImageOutput;
  const TCase cases[] = {
      {"fill, do not ask again", true, true, O::ioNone, &TFormVectorize::GetVectorizeFill, true, true, O::ioNone,
       O::ioPathsFill, O::ioPathsFill},
      {"outline preset kept", true, true, O::ioPathsOutline, nullptr, false, true, O::ioPathsOutline,
       O::ioPathsOutline, O::ioNone},
      {"an image preset shows none", true, true, O::ioImage, nullptr, false, true, O::ioNone, O::ioNone, O::ioNone},
      {"cancelled", true, false, O::ioPathsFill, nullptr, true, false, O::ioPathsFill, O::ioNone, O::ioNone},
      {"switched off", false, true, O::ioPathsFill, nullptr, false, true, O::ioNone, O::ioPathsFill, O::ioNone},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    config_.Initialize();
    config_.GetExportOptions().FPromptVectorizeScans = row.Prompt;
    TDxfImageOutput shown = O::ioNone;
    TQuestionAnswerer<TFormVectorize> answerer([&row, &shown](TFormVectorize& AForm) {
      shown = AForm.GetImageOutput();
      if (row.Choice) (AForm.*row.Choice)().setChecked(true);
      AForm.GetNotShowAgain().setChecked(row.NotAgain);
      row.Confirm ? AForm.accept() : AForm.reject();
    });
    TDxfImageOutput output = row.Preset;
    EXPECT_EQ(AskVectorizeDialog(config_, nullptr, u"scan.pdf", 1, output), row.Result);
    EXPECT_EQ(shown, row.Shown);
    EXPECT_EQ(output, row.Answer);
    EXPECT_EQ(config_.GetFormatOptions().FDXFOptions.FOptions.FImageOutputScan, row.Stored);
    EXPECT_EQ(config_.GetExportOptions().FPromptVectorizeScans, row.Prompt && !(row.Confirm && row.NotAgain));
  }
}

class ScannedPagesInTheWindowTest : public ScannedPageQuestionsTest {
 protected:
  ScannedPagesInTheWindowTest() {
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
  }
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
  EXPECT_EQ(answerer.Asked, 1);
  EXPECT_FALSE(config_.GetExportOptions().FPromptOCRScans);
  EXPECT_TRUE(config_.GetFormatOptions().FTxtOptions.FOptions.FScannedPageOCR);
  EXPECT_TRUE(config_.GetFormatOptions().FWordOptions.FOptions.FScannedPageOCR);
  // Both pages were recognised: the sample's words appear twice.
  const test::TProgramResult text = test::RunProgram({"pdftotext", test::SamplePdf().string(), "-"});
  const std::string first_word = text.Output.substr(0, text.Output.find_first_of(" \n"));
  std::string written = ReadFileBytes(Native(dir_ / "out" / "scan.txt"));
  std::string utf8;
  for (size_t i = 2; i + 1 < written.size(); i += 2) utf8 += written[i];  // the ASCII of UTF-16LE
  size_t found = 0;
  for (size_t at = utf8.find(first_word); at != std::string::npos; at = utf8.find(first_word, at + 1)) ++found;
  EXPECT_GE(found, 2u) << first_word << " in " << utf8;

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
  EXPECT_EQ(answerer.Caption, "Vektorisierung bei gescannter Seite");
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) EXPECT_NE(entry.path().extension(), ".dxf");
  const std::vector<UnicodeString> log = window.GetExportFrame()->GetLogMessages();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().ends_with(u"Abbruchanforderung")) << StringToUTF8(log.back());
  EXPECT_TRUE(config_.GetExportOptions().FPromptVectorizeScans);
}

}  // namespace
}  // namespace vl
