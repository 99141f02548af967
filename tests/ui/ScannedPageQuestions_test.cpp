// The questions about scanned pages: their answers and "do not ask again" in the settings.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "UiHarness.h"
#include "WindowDriver.h"
#include "shell/Vellicor.Config.h"
#include "ui/AskOCRDialog.h"
#include "ui/VectorizeDialog.h"

namespace vl {
namespace {

using test::TQuestionAnswerer;

class ScannedPageQuestionsTest : public ::testing::Test {
 protected:
  ScannedPageQuestionsTest()
      : application_(test::TestApplication()) {
    config_.Initialize();
  }

  QApplication& application_;
  TVellicorConfiguration config_;
};

TEST_F(ScannedPageQuestionsTest, OcrAnswersAndDoNotAskAgain) {
  // The first four flags are what the user meets and does, the last five what must come of it.
  // Answer is the value handed back in use_ocr.
  struct TCase {
    const char* Name;
    bool Prompt, Confirm, UseOCR, NotAgain;
    bool Result, Answer, Asked, PromptAfter, StoredOCR;
  };
  // Storing needs both OK and the tick. In the first row OCR is chosen without the tick, so the
  // answer is true but StoredOCR stays false. In the cancelled row the tick is set, yet the prompt
  // stays on and nothing is stored.
  const TCase cases[] = {
      {"ocr, ask again", true, true, true, false, true, true, true, true, false},
      {"no ocr, do not ask again", true, true, false, true, true, false, true, false, false},
      {"ocr, do not ask again", true, true, true, true, true, true, true, false, true},
      {"cancelled", true, false, true, true, false, false, true, true, false},
      {"switched off", false, true, true, true, true, false, false, false, false},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    // Rows switch the prompt off or store OCR, so each starts from fresh settings.
    config_.Initialize();
    config_.GetExportOptions().FPromptOCRScans = row.Prompt;
    std::string question;
    // Runs while the question is open. The text is copied out because the form belongs to
    // AskOCRDialog and cannot be read after the call.
    TQuestionAnswerer<TFormAskOCR> answerer([&row, &question](TFormAskOCR& AForm) {
      question = AForm.GetLabelQuestion().text().toStdString();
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
    // One answer is stored for both the text and the Word format.
    EXPECT_EQ(config_.GetFormatOptions().FTxtOptions.FOptions.FScannedPageOCR, row.StoredOCR);
    EXPECT_EQ(config_.GetFormatOptions().FWordOptions.FOptions.FScannedPageOCR, row.StoredOCR);
    if (row.Asked) {
      EXPECT_EQ(answerer.Caption, "Texterkennung (OCR) bei gescannter Seite");
      EXPECT_EQ(question.rfind("Seite 3 enthält nur ein Bild", 0), 0u) << question;
    }
  }
}

TEST_F(ScannedPageQuestionsTest, VectorizeAnswersAndDoNotAskAgain) {
  // Choice names the button to tick through a member function pointer; nullptr leaves the preset
  // alone. Shown is what the form offers on opening, Answer what the caller gets, Stored what the
  // settings keep.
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
  // An ioImage preset is shown as ioNone and, when confirmed, comes back as ioNone. Cancelling
  // also sets the output to ioNone, here from ioPathsFill. With the prompt switched off the call
  // succeeds without a form and leaves the caller's ioPathsFill as it was.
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
    // Stays ioNone when no form opens, which is what the switched off row expects as Shown.
    TDxfImageOutput shown = O::ioNone;
    TQuestionAnswerer<TFormVectorize> answerer([&row, &shown](TFormVectorize& AForm) {
      shown = AForm.GetImageOutput();
      if (row.Choice) (AForm.*row.Choice)().setChecked(true);
      AForm.GetNotShowAgain().setChecked(row.NotAgain);
      row.Confirm ? AForm.accept() : AForm.reject();
    });
    // Passed in as the preset and overwritten with the answer, so every row needs its own copy.
    TDxfImageOutput output = row.Preset;
    EXPECT_EQ(AskVectorizeDialog(config_, nullptr, u"scan.pdf", 1, output), row.Result);
    EXPECT_EQ(shown, row.Shown);
    EXPECT_EQ(output, row.Answer);
    EXPECT_EQ(config_.GetFormatOptions().FDXFOptions.FOptions.FImageOutputScan, row.Stored);
    // The prompt goes off only after OK with the tick set: the first row gives true && !(true &&
    // true), so false, while the cancelled row gives true && !(false && true), so true.
    EXPECT_EQ(config_.GetExportOptions().FPromptVectorizeScans, row.Prompt && !(row.Confirm && row.NotAgain));
  }
}

}  // namespace
}  // namespace vl
