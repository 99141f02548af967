// A person's walk through the window, step by step with screenshots under build/screenshots/: files
// dropped on the list, a text export against the command's, cancelling a long one, two encrypted
// documents, and the next start on the same settings.
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <regex>

#include "ExportCommand.h"
#include "app/TextGroundTruthDocuments.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/KV_Classes.h"
#include "ui/DocumentGrid.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/PasswordDialog.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::Native;

// A step's checks: each failed one is reported and fails the step.
class TStep {
 public:
  // Only the pointer is kept, so the name has to outlive the step, as a string literal does.
  explicit TStep(const char* AName) : FName(AName) {}
  // A failure is recorded without leaving the test, so the later checks and steps still run. The
  // condition is handed back for callers whose next checks make sense only if this one held.
  bool Check(bool ACondition, const std::string& AWhat) {
    if (!ACondition) {
      ADD_FAILURE() << FName << ": " << AWhat;
      FPassed = false;
    }
    return ACondition;
  }
  bool Passed() const { return FPassed; }

 private:
  const char* FName;
  // Once false it stays false: a later check that succeeds does not make up for an earlier one
  // that failed.
  bool FPassed = true;
};

int PdfInfoPages(const fs::path& APdf) {
  const test::TProgramResult info = test::RunProgram({"pdfinfo", APdf.string()});
  // The match points into info.Output, which therefore has to be a named variable that lives as
  // long as the match is read.
  std::smatch match;
  const std::regex pages("Pages:\\s+(\\d+)");
  // A line such as "Pages:   3" gives 3. Without such a line, as when pdfinfo cannot read the
  // file, the result is -1, which equals no page count shown in the list.
  return std::regex_search(info.Output, match, pages) ? std::stoi(match[1]) : -1;
}

// Sends the three events of a real drag in their order: enter, move, drop. sendEvent returns only
// when the event has been handled, so the events and the mime data can live on the stack.
void DropFiles(QWidget& AViewport, const std::vector<fs::path>& AFiles) {
  QMimeData data;
  QList<QUrl> urls;
  for (const fs::path& file : AFiles) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  data.setUrls(urls);
  const QPoint at(40, 40);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AViewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AViewport, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AViewport, &drop);
}

class WindowWalkTest : public ::testing::Test {
 protected:
  WindowWalkTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir("window_walk")),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    TFrameExport::SetAnimationsEnabled(false);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
    // "in" holds the PDFs and "out" is the folder chosen in step 2. Step 3 lists everything in
    // "out", so nothing else may be written there.
    fs::create_directories(dir_ / "in");
    fs::create_directories(dir_ / "out");
  }

  // Only the rows of the files are checked, by clicks in the check column.
  static void CheckOnly(TFormMain& AWindow, const std::vector<fs::path>& AFiles) {
    TDocumentGrid& grid = AWindow.GetDocumentsFrame().GetDocumentGrid();
    TDocumentCollection& documents = grid.GetDocuments();
    for (int32_t i = 0; i < documents.GetCount(); ++i) {
      const TDocumentCollectionItem& item = *documents.GetItem(i);
      bool listed = false;
      for (const fs::path& file : AFiles) listed = listed || item.GetFileName() == Native(file);
      // A click toggles the box, so only rows in the wrong state are clicked; clicking a row that
      // is already right would undo it.
      if (item.GetChecked() != listed)
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(i, 0)).center());
      // The item is a reference into the list, so this reads the state after the click.
      EXPECT_EQ(item.GetChecked(), listed) << StringToUTF8(item.GetFileName());
    }
  }

  // The command's text export of the file into the folder, with the password file's flag when given.
  std::string CommandText(const fs::path& APdf, const std::string& APassword = {}) {
    // One folder per document, so headings.pdf ends up in cmd/headings/headings.txt and the runs
    // do not meet each other's files.
    const fs::path out = dir_ / "cmd" / APdf.stem();
    std::vector<std::string> command = {VELLICOR_PROGRAM, "--export", "--quiet", "-o", out.string()};
    // An empty password means that the flag is left out altogether, not that an empty password is
    // passed.
    if (!APassword.empty()) {
      WriteFileBytes(Native(dir_ / "password.txt"), APassword + "\n");
      command.insert(command.end(), {"--password-file", (dir_ / "password.txt").string()});
    }
    command.push_back(APdf.string());
    const test::TProgramResult run = test::RunProgram(command, true);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return ReadFileBytes(Native(out / (APdf.stem().string() + ".txt")));
  }

  // Gives empty text when the file is missing, so callers that expect an export also check that
  // the text is not empty.
  std::string WindowText(const fs::path& APdf) {
    const fs::path file = dir_ / "out" / (APdf.stem().string() + ".txt");
    return fs::exists(file) ? ReadFileBytes(Native(file)) : std::string();
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
};

TEST_F(WindowWalkTest, APersonWalksThroughTheWindow) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  // 1,000 pages of text: blank pages would each be a scanned page to ask about.
  const fs::path big = dir_ / "in" / "big.pdf";
  // One "1" and 999 times ",1" make a page range that repeats the sample's first page 1,000 times.
  std::string pages = "1";
  for (int i = 1; i < 1000; ++i) pages += ",1";
  ASSERT_EQ(test::RunProgram({"qpdf", "--empty", "--pages", test::SamplePdf().string(), pages, "--", big.string()})
                .ExitCode,
            0);
  const std::vector<fs::path> made = test::LibreOfficeConvertAll(
      {{test::HeadingsDocument().Fodt, "fodt", "pdf"}, {test::TwoColumnPagesDocument().Fodt, "fodt", "pdf"}});
  // The results come in the order of the jobs: made[0] is the headings document, made[1] the two
  // columns.
  ASSERT_FALSE(made[0].empty() || made[1].empty()) << "LibreOffice made no PDF";
  const fs::path headings = dir_ / "in" / "headings.pdf", columns = dir_ / "in" / "columns.pdf";
  fs::copy_file(made[0], headings);
  fs::copy_file(made[1], columns);
  int passed = 0;
  // Filled at the end of the block and compared in step 6, when the first window no longer exists.
  size_t rows = 0;
  {
    // This block is the program's first run. Its window and configuration are gone before step 6
    // creates new ones on the same settings folder.
    TVellicorConfiguration config;
    TFormMain window(config);
    window.show();
    // Button 3 is the text format; step 6 expects to find it again as the stored one.
    QTest::mouseClick(&window.GetFormatOptionsFrame().GetButton(3), Qt::LeftButton);
    test::SaveScreenshot(window, "walk-1-empty");
    TDocumentGrid& grid = window.GetDocumentsFrame().GetDocumentGrid();

    TStep dropped("1 drop");
    DropFiles(*grid.viewport(), {big, headings, columns});
    test::WaitUntil([&grid] { return grid.CountsDone(); });
    // The counts can be done while their results still wait in the event queue; this delivers them
    // before the cells are read.
    QApplication::processEvents();
    // The cells are read only if the rows exist, since item() gives a null pointer for a missing
    // one.
    if (dropped.Check(grid.rowCount() == 3, "three rows")) {
      const fs::path files[] = {big, headings, columns};
      for (int row = 0; row < 3; ++row)
        dropped.Check(grid.item(row, 2)->text().toInt() == PdfInfoPages(files[row]),
                      files[row].filename().string() + " shows pdfinfo's pages");
    }
    test::SaveScreenshot(window, "walk-2-list");
    passed += dropped.Passed();

    TStep exported("2 export");
    CheckOnly(window, {headings, columns});
    // Both answers are prepared before F9 is pressed. The settings are new and name no output
    // folder, so the start first brings up a message box and then the choice of a folder.
    test::WhenShown<QMessageBox>([](QMessageBox& ABox) {
      test::SaveScreenshot(ABox, "walk-3-no-folder-yet");
      ABox.button(QMessageBox::Ok)->click();
    });
    test::ChooseFolder(dir_ / "out");
    QTest::keyClick(&window, Qt::Key_F9);
    // The bars change at the panel's ticks only; every value the total bar takes is kept. The job's
    // total counts the documents and, within each, its pages, so it starts again with every document.
    std::vector<std::pair<int, int>> totals;
    // Connected after the start, because the frame is asked for only once F9 has been handled, and
    // before the wait, during which the bar moves.
    if (TFrameExport* frame = window.GetExportFrame()) {
      QProgressBar* bar = &frame->GetProgressBarTotal();
      // The maximum is stored with each value, because the range can change during the export and
      // a value has to be judged against the range of its own moment.
      QObject::connect(bar, &QProgressBar::valueChanged,
                       [&totals, bar](int AValue) { totals.emplace_back(AValue, bar->maximum()); });
    }
    test::AwaitWindowExport(window);
    exported.Check(window.GetExportFrame() && !window.GetExportFrame()->GetFailed(), "the export succeeds");
    std::string seen;
    // Starts as false if no value was seen, so a bar that never moved fails too.
    bool within = !totals.empty();
    for (const auto& total : totals) {
      seen += " " + std::to_string(total.first) + "/" + std::to_string(total.second);
      within = within && total.first >= 0 && total.first <= total.second;
    }
    exported.Check(within, "the total bar moves within its range:" + seen);
    if (TFrameExport* frame = window.GetExportFrame())
      exported.Check(frame->GetProgressBarTotal().value() == frame->GetProgressBarTotal().maximum() &&
                         frame->GetProgressBarDetail().value() == frame->GetProgressBarDetail().maximum(),
                     "both bars end at their maximum");
    // The command runs only if the window wrote some text; an empty or missing file fails without
    // it.
    for (const fs::path& pdf : {headings, columns})
      exported.Check(!WindowText(pdf).empty() && WindowText(pdf) == CommandText(pdf),
                     pdf.filename().string() + " as the command writes it");
    passed += exported.Passed();

    TStep cancelled("3 cancel");
    CheckOnly(window, {big});
    QTest::keyClick(&window, Qt::Key_F9);
    // Waits until pages are being converted, so that the cancel hits a running export and not its
    // start.
    test::WaitUntil([&window] {
      TFrameExport* frame = window.GetExportFrame();
      return frame && frame->GetIsRunning() && frame->GetProgressBarDetail().value() > 0;
    });
    test::SaveScreenshot(window, "walk-4-export-panel");
    if (TFrameExport* frame = window.GetExportFrame())
      cancelled.Check(frame->isVisible() && frame->height() == frame->maximumHeight() && frame->height() > 0,
                      "the panel shows over the window");
    // Taken before the key press, so the two seconds include the handling of the key.
    const auto asked = std::chrono::steady_clock::now();
    // The same key that starts an export asks a running one to stop.
    QTest::keyClick(&window, Qt::Key_F9);
    test::AwaitWindowExport(window);
    cancelled.Check(std::chrono::steady_clock::now() - asked < std::chrono::seconds(2), "ends within 2 s");
    cancelled.Check(ReadFileBytes(Native(dir_ / "out" / "Vellicor.log")).find("Abbruchanforderung") != std::string::npos,
                    "the log holds the cancel request");
    // "out" may hold the log and the two texts of step 2 and nothing more; a big.txt, even a
    // partial one, fails here.
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      const std::string name = entry.path().filename().string();
      cancelled.Check(name == "Vellicor.log" || name == "headings.txt" || name == "columns.txt",
                      "no output or temporary file: " + name);
    }
    passed += cancelled.Passed();

    TStep password("4 password");
    const fs::path locked = dir_ / "in" / "locked.pdf";
    test::RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", headings.string(), locked.string()});
    window.OpenFileEvent(Native(locked));
    // Takes the check off the other rows, or the 1,000 pages still checked from step 3 would be
    // exported along.
    CheckOnly(window, {locked});
    {
      // Lives only in this block, so it cannot answer the password dialogs of step 5 with the
      // wrong password.
      test::TQuestionAnswerer<TPasswordDlgForm> typed([](TPasswordDlgForm& AForm) {
        QTest::keyClicks(&AForm.GetEditPassword(), "user");
        QTest::keyClick(&AForm.GetEditPassword(), Qt::Key_Return);
      }, "walk-5-password");
      test::RunWindowExport(window);
      password.Check(typed.Asked == 1, "asked once for the password");
    }
    // The window's text must not be empty, and it has to equal what the command writes when it
    // gets the same password from a file.
    password.Check(!WindowText(locked).empty() && WindowText(locked) == CommandText(locked, "user"),
                   "the command's output with --password-file");
    passed += password.Passed();

    TStep permission("5 copy permission");
    const fs::path nocopy = dir_ / "in" / "nocopy.pdf";
    // The user password is empty, so the document opens without one, but extracting text is
    // forbidden to everyone except the owner. The question therefore comes from the permission and
    // not from opening the file.
    test::RunProgram(
        {"qpdf", "--encrypt", "", "owner", "256", "--extract=n", "--", headings.string(), nocopy.string()});
    window.OpenFileEvent(Native(nocopy));
    CheckOnly(window, {nocopy});
    {
      test::TQuestionAnswerer<TPasswordDlgForm> owner([](TPasswordDlgForm& AForm) {
        QTest::keyClicks(&AForm.GetEditPassword(), "owner");
        QTest::keyClick(&AForm.GetEditPassword(), Qt::Key_Return);
      });
      test::RunWindowExport(window);
      permission.Check(owner.Asked == 1, "a document that forbids copying asks for a password");
      permission.Check(WindowText(nocopy) == CommandText(nocopy, "owner"), "the owner password converts it");
    }
    // Removes the text of the first export; otherwise the check after Escape would find that file
    // and could not tell that nothing was written.
    fs::remove(dir_ / "out" / "nocopy.txt");
    // The same row is still checked, so the second export asks again, and this time the dialog is
    // dismissed.
    test::TQuestionAnswerer<TPasswordDlgForm> escaped([](TPasswordDlgForm& AForm) {
      QTest::keyClick(&AForm.GetEditPassword(), Qt::Key_Escape);
    });
    const std::vector<std::string> messages = test::RunWindowExport(window);
    permission.Check(escaped.Asked == 1 && !fs::exists(dir_ / "out" / "nocopy.txt"), "Escape leaves it unconverted");
    permission.Check(!messages.empty(), "with the producer's message");
    passed += permission.Passed();
    // Counted after locked.pdf and nocopy.pdf were opened, so step 6 expects them in the list
    // besides the three dropped files.
    rows = static_cast<size_t>(grid.rowCount());
    window.Quit();
  }

  TStep next("6 next start");
  TVellicorConfiguration config;
  TFormMain window(config);
  next.Check(static_cast<size_t>(window.GetDocumentsFrame().GetDocumentGrid().rowCount()) == rows, "the same list");
  // Starts as a different format, so the check cannot pass on a value that was never filled in.
  TPdfOutputFormat format = TPdfOutputFormat::ofWord;
  next.Check(window.GetFormatOptionsFrame().GetCurrentFormat(format) && format == TPdfOutputFormat::ofTxt,
             "the same format");
  // The folder was chosen without a slash at its end and is expected back with one: ".../out"
  // becomes ".../out/".
  next.Check(config.GetExportOptions().GetOutputDir() == Native(dir_ / "out") + u"/", "the same output folder");
  passed += next.Passed();

  std::cout << "gui steps: " << passed << " of 6 pass\n";
  // Each step adds 1 only if all of its checks held, so a new step has to raise this number and
  // the one in the printed line.
  EXPECT_EQ(passed, 6);
}

}  // namespace
}  // namespace vl
