// The export panel on the offscreen platform: a real text export on its thread against the command's
// output, status texts and the log, the overwrite and password questions, and cancelling.
#include "ui/ExportFrame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "UiHarness.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Classes.h"
#include "ui/PasswordDialog.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

UnicodeString Native(const fs::path& APath) { return UTF8ToString(APath.string()); }

fs::path SamplePdf() { return fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf"; }

// Returns bare names in sorted order, since directory_iterator promises no order and the tests
// compare with literal lists.
std::vector<fs::path> FilesIn(const fs::path& ADir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ADir)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

// Members are destroyed in reverse order, so frame_, declared last, goes first. The options and
// the error list that its callbacks use are then still alive; keep it at the end when adding
// members.
class ExportFrameTest : public ::testing::Test {
 protected:
  ExportFrameTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("export_frame_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // This is a static setting that applies to the frames of all tests, so a test that turns it on
    // has to turn it off again.
    TFrameExport::SetAnimationsEnabled(false);
    RegisterTxtExportFormat();
    FindExportFormat("txt")->RegisterDevice();
    options_.FEncoding = TTxtCharacterEncoding::teUTF8;
    // Reads options_ and the producer's settings at the time of the call, so changes a test makes
    // before exporting still take effect.
    frame_.FOnSetDeviceOptions = [this](TCustomOutputDevice& ADevice) {
      return FindExportFormat("txt")->OptionsToDevice(options_, frame_.GetExportProducer().GetSettings(), ADevice);
    };
    fs::create_directories(dir_ / "out");
  }

  // Runs one export of the files into the output folder until the panel has faded out.
  void Export(const std::vector<fs::path>& AFiles, const std::function<void()>& AWhileRunning = {}) {
    TExportProducer& producer = frame_.GetExportProducer();
    // Dropping the earlier inputs allows several exports in one test, each with just its own
    // files.
    producer.GetInputFiles().Clear();
    for (const fs::path& file : AFiles) producer.GetInputFiles().Add(Native(file), u"", -1, true);
    producer.SetOutputDirectory(Native(dir_ / "out") + u"/");
    producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
    bool finished = false;
    frame_.FOnFinished = [&finished] { finished = true; };
    // Errors of the job are answered and kept.
    QTimer errors;
    // An error box is modal and would keep the export from finishing. The timer still fires while
    // the box is open, stores its text and presses its first button. Boxes with another icon are
    // left alone, so that the overwrite question stays with the answer the test has prepared.
    QObject::connect(&errors, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->icon() != QMessageBox::Critical) return;
      errors_.push_back(box->text().toStdString());
      box->buttons().front()->click();
    });
    errors.start(20);
    frame_.BeforeExport();
    frame_.StartExport();
    if (AWhileRunning) AWhileRunning();
    const auto start = std::chrono::steady_clock::now();
    // The finish callback arrives through the event loop, so events have to be processed while
    // waiting. The limit of five minutes turns a stuck export into a failure instead of an endless
    // test.
    while (!finished && std::chrono::steady_clock::now() - start < std::chrono::minutes(5))
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    // A failed ASSERT leaves just this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(finished);
    frame_.AfterExport();
  }

  QApplication& application_;
  fs::path dir_;
  std::vector<std::string> errors_;
  TTxtFormatOptions options_;
  TFrameExport frame_;
};

// Answers the next modal dialog once it is shown.
void AnswerDialog(const std::function<void(QDialog&)>& AAnswer) {
  // Looks again every 10 ms until a modal dialog is active. It has to be started before the
  // export, because the dialog opens while Export is still running and no later line of the test
  // could answer it.
  QTimer::singleShot(10, [AAnswer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return AnswerDialog(AAnswer);
    AAnswer(*dialog);
  });
}

// With AConfirm false the text is typed but the dialog is left with Escape, so the password is not
// submitted. This tests a cancelled question, not a rejected password.
void AnswerPassword(const char* APassword, bool AConfirm) {
  AnswerDialog([APassword, AConfirm](QDialog& ADialog) {
    auto* form = dynamic_cast<TPasswordDlgForm*>(&ADialog);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(&form->GetEditPassword(), APassword);
    QTest::keyClick(&form->GetEditPassword(), AConfirm ? Qt::Key_Return : Qt::Key_Escape);
  });
}

TEST_F(ExportFrameTest, WritesWhatTheCommandWritesAndLogsInUtf8) {
  Export({SamplePdf()});
  EXPECT_FALSE(frame_.GetFailed()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_FALSE(frame_.GetIsRunning());
  const std::string window = ReadFileBytes(Native(dir_ / "out" / "sample.txt"));
  // The command gets the same encoding as options_, so its file can be compared byte for byte with
  // the one written by the panel. It writes to a separate folder to keep the listing of "out"
  // below exact.
  const test::TProgramResult command = test::RunProgram(
      {VELLICOR_PROGRAM, "--export", "--quiet", "--encoding", "utf8", "-o", (dir_ / "cmd").string(), SamplePdf().string()}, true);
  ASSERT_EQ(command.ExitCode, 0) << command.Output;
  EXPECT_EQ(window, ReadFileBytes(Native(dir_ / "cmd" / "sample.txt")));
  EXPECT_FALSE(window.empty());

  const std::string log = ReadFileBytes(Native(dir_ / "out" / "Vellicor.log"));
  // More than three bytes means that text follows the UTF-8 byte order mark checked next.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_EQ(log.back(), '\n');
  EXPECT_EQ(frame_.GetProgressBarTotal().isVisible(), false);
  EXPECT_EQ(FilesIn(dir_ / "out"), (std::vector<fs::path>{"Vellicor.log", "sample.txt"}));

  // A second export deletes the old log first.
  fs::create_directories(dir_ / "other");
  // The output folder already points elsewhere when BeforeExport runs, yet the log in "out"
  // disappears. The panel therefore goes by where the previous log was written, not by the current
  // folder.
  frame_.GetExportProducer().SetOutputDirectory(Native(dir_ / "other"));
  frame_.BeforeExport();
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Vellicor.log"));
}

TEST_F(ExportFrameTest, StatusTextsAreShownAndLoggedOnce) {
  TExportProducer& producer = frame_.GetExportProducer();
  // Each text is sent twice, but the four calls leave two log entries: an immediate repetition of
  // the same status is not logged again.
  producer.OnStatusDetail(&producer, u"Seite 1");
  producer.OnStatusDetail(&producer, u"Seite 1");
  producer.OnStatusTotal(&producer, u"Dokument 1");
  producer.OnStatusTotal(&producer, u"Dokument 1");
  EXPECT_EQ(frame_.GetLogMessages().size(), 2u);
  producer.OnForcedStatusDetail(&producer, u"Abbruchanforderung");
  EXPECT_EQ(frame_.GetLabelStatusDetail().text(), QStringLiteral("Abbruchanforderung"));
  // A forced detail text of blanks is ignored, so the label keeps its text. A forced empty total
  // text does clear its label. Neither adds a log entry, which leaves three in all.
  producer.OnForcedStatusDetail(&producer, u"   ");
  EXPECT_EQ(frame_.GetLabelStatusDetail().text(), QStringLiteral("Abbruchanforderung"));
  producer.OnForcedStatusTotal(&producer, u"");
  EXPECT_EQ(frame_.GetLabelStatusTotal().text(), QString());
  const std::vector<UnicodeString> log = frame_.GetLogMessages();
  ASSERT_EQ(log.size(), 3u);
  // Just the end is compared because the entry has a prefix before the colon.
  EXPECT_TRUE(log[2].ends_with(u": Abbruchanforderung")) << StringToUTF8(log[2]);
}

TEST(ExportFrameFilename, LongNamesAreShortenedInQuotes) {
  const auto never = [](const UnicodeString&) { return false; };
  const auto always = [](const UnicodeString&) { return true; };
  // Without folder and extension the name has 62 characters. The result keeps the first 35 and the
  // last 16 around three dots, 54 in all, plus the quotes.
  const UnicodeString name = u"/x/abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.pdf";
  EXPECT_EQ(TFrameExport::DisplayedFilename(name, never), u"'abcdefghijklmnopqrstuvwxyz012345678...KLMNOPQRSTUVWXYZ'");
  EXPECT_EQ(TFrameExport::DisplayedFilename(u"/x/report.pdf", always), u"'report'");
  // With the same predicate "report.pdf" loses its extension while "Bücher.pdf" keeps it.
  EXPECT_EQ(TFrameExport::DisplayedFilename(u"/x/Bücher.pdf", always), u"'Bücher.pdf'");
}

TEST_F(ExportFrameTest, OverwriteQuestionDecidesWhetherTheFileIsReplaced) {
  frame_.GetExportProducer().GetSettings().PromptReplace = true;
  const fs::path output = dir_ / "out" / "sample.txt";
  WriteFileBytes(Native(output), "old");
  // The answer is prepared before the export because the question comes up while Export is
  // waiting. With No the old content has to survive; with Yes the second run replaces it and
  // leaves no further file behind.
  test::AnswerNextMessageBox(QMessageBox::No);
  Export({SamplePdf()});
  EXPECT_EQ(ReadFileBytes(Native(output)), "old");

  test::AnswerNextMessageBox(QMessageBox::Yes);
  Export({SamplePdf()});
  EXPECT_NE(ReadFileBytes(Native(output)), "old");
  EXPECT_EQ(FilesIn(dir_ / "out"), (std::vector<fs::path>{"Vellicor.log", "sample.txt"}));
}

TEST_F(ExportFrameTest, PasswordDialogOpensAnEncryptedDocument) {
  const fs::path locked = dir_ / "locked.pdf";
  // qpdf takes the user password, the owner password and the key length in this order, so "user"
  // is what the dialog has to be given to open the file.
  const test::TProgramResult qpdf = test::RunProgram(
      {"qpdf", "--encrypt", "user", "owner", "256", "--", SamplePdf().string(), locked.string()}, true);
  ASSERT_EQ(qpdf.ExitCode, 0) << qpdf.Output;
  // The dialog is dismissed, so the document fails: one error box, answered by the timer in
  // Export, and no output file.
  AnswerPassword("wrong", false);
  Export({locked});
  EXPECT_FALSE(fs::exists(dir_ / "out" / "locked.txt"));
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(frame_.GetFailed());

  AnswerPassword("user", true);
  Export({locked});
  ASSERT_TRUE(fs::exists(dir_ / "out" / "locked.txt"));
  // Exports the unlocked original as the reference: decryption must not change the extracted text.
  Export({SamplePdf()});
  EXPECT_EQ(ReadFileBytes(Native(dir_ / "out" / "locked.txt")), ReadFileBytes(Native(dir_ / "out" / "sample.txt")));
}

TEST_F(ExportFrameTest, CancelStopsTheExportAndLeavesNoOutput) {
  const fs::path big = dir_ / "big.pdf";
  {
    // Ten pages make sure that work is still left when the export is held at the second page.
    TPdfDocument document;
    document.NewDocument();
    for (int i = 0; i < 10; ++i) document.NewPage(612, 792);
    document.SaveToFile(Native(big), {});
  }
  // The export waits on its second page until the panel has cancelled it.
  TExportProducer& producer = frame_.GetExportProducer();
  // The panel's own handler is kept and called from the replacement, so progress is still
  // displayed. It is put back after the export because the replacement refers to local variables
  // of this test.
  const TPositionProgressEvent shown = producer.OnProgressTotal;
  // Atomic because the export thread and the timer on the main thread both use them.
  std::atomic<bool> reached{false}, cancelled{false};
  producer.OnProgressTotal = [&](TObject* ASender, int32_t APosition, int32_t AMax) {
    shown(ASender, APosition, AMax);
    // Blocks the export thread, not the main thread, where the cancel timer has to keep firing.
    // The exchange makes it wait once, even if position 2 is reported again.
    if (APosition == 2 && !reached.exchange(true))
      while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (!reached || cancelled) return;
    frame_.CancelExport();
    // Set after CancelExport, so the export thread resumes when the request has already been made
    // and cannot finish the document first.
    cancelled = true;
  });
  cancel.start(10);
  // The second file checks that cancelling ends the whole job and not just the document in
  // progress.
  Export({big, SamplePdf()});
  producer.OnProgressTotal = shown;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "big.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "sample.txt"));
  EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<fs::path>{"Vellicor.log"});
  EXPECT_NE(ReadFileBytes(Native(dir_ / "out" / "Vellicor.log")).find("Abbruchanforderung"), std::string::npos);
}

TEST_F(ExportFrameTest, DestroyingDuringAnExportCancelsItAndAnswersQuestionsUnseen) {
  const fs::path output = dir_ / "out" / "sample.txt";
  WriteFileBytes(Native(output), "old");
  frame_.GetExportProducer().GetSettings().PromptReplace = true;
  // A separate frame, because it is destroyed in the middle of its export. It borrows the
  // fixture's callback, whose captured objects outlive it.
  auto frame = std::make_unique<TFrameExport>();
  frame->FOnSetDeviceOptions = frame_.FOnSetDeviceOptions;
  TExportProducer& producer = frame->GetExportProducer();
  producer.GetInputFiles().Add(Native(SamplePdf()), u"", -1, true);
  producer.SetOutputDirectory(Native(dir_ / "out"));
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  frame->BeforeExport();
  frame->StartExport();
  QApplication::processEvents();
  // No answer has been prepared for a question here, so the destructor has to come back without
  // anyone pressing a button. The old file must remain, and no log is written either.
  frame.reset();
  EXPECT_EQ(ReadFileBytes(Native(output)), "old");
  EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<fs::path>{"sample.txt"});
}

TEST_F(ExportFrameTest, CancelledBeforeTheFadeInEndsNoExportStarts) {
  // With animations on, the export does not start until the panel has faded in, which gives the
  // test a moment to cancel before that.
  TFrameExport::SetAnimationsEnabled(true);
  TExportProducer& producer = frame_.GetExportProducer();
  producer.GetInputFiles().Add(Native(SamplePdf()), u"", -1, true);
  producer.SetOutputDirectory(Native(dir_ / "out"));
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  frame_.BeforeExport();
  frame_.StartExport();
  frame_.CancelAndWait();
  EXPECT_FALSE(frame_.GetIsRunning());
  // Processes events for 1.2 seconds so that a start still pending from the fade-in would have
  // time to happen and be noticed.
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1200))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Restores the static setting for the tests that follow in the same process.
  TFrameExport::SetAnimationsEnabled(false);
  EXPECT_FALSE(frame_.GetIsRunning());
  EXPECT_TRUE(FilesIn(dir_ / "out").empty());
}

}  // namespace
}  // namespace vl
