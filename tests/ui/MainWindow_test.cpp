// The main window and its format bar on the offscreen platform: the start without settings, the
// output folder question, a text export against the command's output, Quit and the next start.
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "StandInFrames.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "platform/KV_Classes.h"
#include "render/PDF.OutputDevice.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportFrame.h"
#include "ui/FormHelper.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/ManageMenu.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using test::WhenShown;
using test::ChooseFolder;
using test::Native;
using test::SamplePdf;
using test::SaveScreenshot;

// Gives each test its own scratch folder with separate settings and output. dir_ is declared
// before config_env_ because the settings path is built from it, and members are initialised in
// declaration order.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("main_window_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    // The tests wait for an export's end and measure sizes, so no animation should be running
    // meanwhile.
    TFrameExport::SetAnimationsEnabled(false);
    test::RegisterStandInFrames();
    // Only "out" is created. "config" is left absent on purpose of the tests: one of them puts a
    // plain file at that name.
    fs::create_directories(dir_ / "out");
  }

  static void WaitUntil(const std::function<bool()>& ADone) { test::WaitUntil(ADone); }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
};

// Walks through the conditions for an export in order: without a document F9 does nothing, and
// with a document but no output folder it asks for one.
TEST_F(MainWindowTest, StartsWithTheDefaultPlacementAndAsksForAnOutputFolder) {
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  EXPECT_EQ(window.height(), 680);
  // On the harness's screen, 1080 high, the vertical position is (1080 - 680) / 2 = 200.
  EXPECT_EQ(window.pos(), QPoint(620, 200));
  EXPECT_FALSE(window.GetButtonStartExport().isEnabled());
  QTest::keyClick(&window, Qt::Key_F9);
  EXPECT_EQ(window.GetExportFrame(), nullptr);

  window.OpenFileEvent(Native(SamplePdf()));
  EXPECT_TRUE(window.GetButtonStartExport().isEnabled());
  QString asked;
  // Armed before the key press, because F9 opens a modal box and returns only once that box has
  // been answered.
  WhenShown<QMessageBox>([&asked](QMessageBox& ABox) {
    asked = ABox.text();
    ABox.button(QMessageBox::Cancel)->click();
  });
  QTest::keyClick(&window, Qt::Key_F9);
  EXPECT_EQ(asked.toStdString(), "Es wurde noch kein Ausgabe-Verzeichnis festgelegt.\r\nJetzt Verzeichnis wählen?");
  // Cancel ends the attempt before an export frame is created, the same outcome as without a
  // document.
  EXPECT_EQ(window.GetExportFrame(), nullptr);
}

// The first window lives in its own block, so it has quit and is destroyed before the output is
// compared and a second configuration and window play the next start.
TEST_F(MainWindowTest, ExportsTextAsTheCommandDoesAndKeepsEverythingForTheNextStart) {
  {
    TVellicorConfiguration config;
    TFormMain window(config);
    window.show();
    window.GetFormatOptionsFrame().ShowFormatFrame(TPdfOutputFormat::ofTxt);
    test::SaveScreenshot(window, "window-empty");
    window.OpenFileEvent(Native(SamplePdf()));
    test::SaveScreenshot(window, "window-list");
    // Two dialogs follow one key press: the question, then the folder dialog. Both answers have to
    // be in place before F9, since control does not come back here between them.
    WhenShown<QMessageBox>([](QMessageBox& ABox) {
      test::SaveScreenshot(ABox, "dialog-output-folder");
      ABox.button(QMessageBox::Ok)->click();
    });
    ChooseFolder(dir_ / "out");
    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_NE(window.GetExportFrame(), nullptr);
    // The button's caption returning to "Exportieren" marks the end of the export. The wait is
    // meaningful only after the frame check above has shown that an export began.
    WaitUntil([&window] { return window.GetButtonStartExport().text() == QStringLiteral("Exportieren"); });
    EXPECT_FALSE(window.GetExportFrame()->GetFailed());
    // The folder is stored with a trailing slash, although it was chosen without one.
    EXPECT_EQ(config.GetExportOptions().GetOutputDir(), Native(dir_ / "out") + u"/");
    window.Quit();
  }
  // The command writes to "cmd" and the window wrote to "out", so the byte comparison below sets
  // two separately produced files against each other.
  const test::TProgramResult command = test::RunProgram(
      {VELLICOR_PROGRAM, "--export", "--quiet", "-o", (dir_ / "cmd").string(), SamplePdf().string()}, true);
  // The command's output is part of the message, and stopping here avoids comparing a file that
  // was never written.
  ASSERT_EQ(command.ExitCode, 0) << command.Output;
  EXPECT_EQ(ReadFileBytes(Native(dir_ / "out" / "sample.txt")), ReadFileBytes(Native(dir_ / "cmd" / "sample.txt")));
  EXPECT_TRUE(fs::exists(dir_ / "config" / "Korvald" / "Vellicor" / "Vellicor8_MAC.xml"));

  TVellicorConfiguration config;
  TFormMain window(config);
  // Starts with a different format, so a call that left the argument untouched could not pass for
  // the restored text format.
  TPdfOutputFormat format = TPdfOutputFormat::ofWord;
  ASSERT_TRUE(window.GetFormatOptionsFrame().GetCurrentFormat(format));
  EXPECT_EQ(format, TPdfOutputFormat::ofTxt);
  EXPECT_EQ(window.GetDocumentsFrame().GetDocumentGrid().rowCount(), 1);
  EXPECT_EQ(config.GetExportOptions().GetOutputDir(), Native(dir_ / "out") + u"/");
}

// No folder dialog is prepared here: in this mode the export must start without asking for an
// output folder.
TEST_F(MainWindowTest, BesideTheSourcesEachDocumentIsWrittenIntoItsFolder) {
  for (const char* folder : {"a", "b"}) {
    fs::create_directories(dir_ / folder);
    // Works on copies, so the results land beside them in the scratch folder and not beside the
    // shared sample. Different base names show which source each text came from.
    fs::copy_file(SamplePdf(), dir_ / folder / (std::string(folder) + ".pdf"));
  }
  TVellicorConfiguration config;
  TFormMain window(config);
  config.GetExportOptions().FOutputDirectoryMode = TOutputDirectoryMode::odmSource;
  window.GetFormatOptionsFrame().ShowFormatFrame(TPdfOutputFormat::ofTxt);
  window.OpenFileEvent(Native(dir_ / "a" / "a.pdf"));
  window.OpenFileEvent(Native(dir_ / "b" / "b.pdf"));
  QTest::keyClick(&window, Qt::Key_F9);
  ASSERT_NE(window.GetExportFrame(), nullptr);
  WaitUntil([&window] { return window.GetButtonStartExport().text() == QStringLiteral("Exportieren"); });
  EXPECT_TRUE(fs::exists(dir_ / "a" / "a.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "b" / "b.txt"));
}

// A format frame that grows must push the window's height and leave its width alone, which is tied
// to the format bar.
TEST_F(MainWindowTest, AnotherFrameHeightChangesTheWindowHeightOnly) {
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  window.GetFormatOptionsFrame().ShowFormatFrame(TPdfOutputFormat::ofTxt);
  auto* frame = dynamic_cast<test::TStandInTextFrame*>(window.GetFormatOptionsFrame().GetCurrentFrame());
  ASSERT_NE(frame, nullptr);
  const int width = window.width();
  const int height = window.height();
  frame->SetHeight(300);
  // Lets pending layout work finish before the window is measured.
  QApplication::processEvents();
  EXPECT_EQ(window.width(), width);
  EXPECT_GT(window.height(), height);
  // The added height must not be taken from the document list, which keeps at least 190.
  EXPECT_GE(window.GetLayoutDocuments().height(), 190);
  // The width may vary by one point past the format bar's last button, the height freely.
  const QToolButton& last = window.GetFormatOptionsFrame().GetButton(TFrameFormatOptions::ButtonCount - 1);
  // The right edge of the last button in window coordinates: its own top right corner, mapped up
  // to the window. If that edge is at 700, the allowed widths are 705 to 706.
  const int barWidth = last.mapTo(&window, QPoint(last.width(), 0)).x();
  EXPECT_EQ(window.minimumWidth(), barWidth + 5);
  EXPECT_EQ(window.maximumWidth(), barWidth + 6);
  // Asks for less than the minimum, so the window stops at the minimum: with an edge at 700, a
  // request for 700 gives 705.
  window.resize(barWidth, window.height());
  EXPECT_EQ(window.width(), barWidth + 5);
}

// Tests the bar on its own, without a main window, from which buttons are enabled to what it does
// to settings and devices.
TEST_F(MainWindowTest, FormatBarFollowsTheFormatsThatCanBeShown) {
  UnregisterFormatFrame(TPdfOutputFormat::ofHTML);
  TVellicorConfiguration config;
  config.Initialize();
  TFrameFormatOptions bar(config.GetFormatOptions());
  // Bar order: Word, Excel, PowerPoint, Text, Bilder, CAD, Webseite, EBook, Vektor.
  EXPECT_TRUE(bar.GetButton(3).isEnabled());
  EXPECT_TRUE(bar.GetButton(4).isEnabled());
  EXPECT_FALSE(bar.GetButton(6).isEnabled());
  EXPECT_EQ(bar.GetFormatFrame(TPdfOutputFormat::ofHTML), nullptr);

  // RTF has a frame but none of the bar's buttons, so showing it must clear every check mark and
  // still yield a current frame.
  bar.ShowFormatFrame(TPdfOutputFormat::ofRTF);
  for (size_t i = 0; i < TFrameFormatOptions::ButtonCount; ++i) EXPECT_FALSE(bar.GetButton(i).isChecked()) << i;
  EXPECT_NE(bar.GetCurrentFrame(), nullptr);

  // Thumbnails and images share button 4, so moving between these two formats keeps the same
  // button checked.
  bar.ShowFormatFrame(TPdfOutputFormat::ofThumb);
  EXPECT_TRUE(bar.GetButton(4).isChecked());
  bar.ShowFormatFrame(TPdfOutputFormat::ofImage);
  EXPECT_TRUE(bar.GetButton(4).isChecked());
  // The arrow key does more than move the focus: it checks the neighbouring button and makes its
  // format current, which the calls below rely on.
  QTest::keyClick(&bar.GetButton(4), Qt::Key_Left);
  EXPECT_TRUE(bar.GetButton(3).isChecked());
  TPdfOutputFormat format = TPdfOutputFormat::ofWord;
  ASSERT_TRUE(bar.GetCurrentFormat(format));
  EXPECT_EQ(format, TPdfOutputFormat::ofTxt);
  // The text format's row fixes its settings in the window as on the command line.
  TExportSettings settings;
  bar.AdjustSettings(settings);
  EXPECT_FALSE(settings.InstallFonts);
  EXPECT_FALSE(settings.ExtractSubset);

  // A device of another format gets nothing and goes on.
  std::unique_ptr<TPdfOutputDevice> device = FindOutputDeviceClass(TPdfOutputFormat::ofImage)();
  EXPECT_TRUE(bar.GetCurrentOptions(*dynamic_cast<TCustomOutputDevice*>(device.get())));
}

// Shows when edits in a frame reach the options: Finalize writes only after the frame has reported
// a change, and then writes all of its fields.
TEST_F(MainWindowTest, ChangedFramesAreWrittenBackAndReloadShowsTheSettings) {
  TVellicorConfiguration config;
  config.Initialize();
  TFrameFormatOptions bar(config.GetFormatOptions());
  bar.ShowFormatFrame(TPdfOutputFormat::ofTxt);
  auto* frame = dynamic_cast<test::TStandInTextFrame*>(bar.GetCurrentFrame());
  ASSERT_NE(frame, nullptr);
  // The spin box alone reports nothing, so the first Finalize leaves the stored default of 65 in
  // place.
  frame->Rows->setValue(40);
  bar.Finalize();
  EXPECT_EQ(config.GetFormatOptions().FTxtOptions.FOptions.FRowsPerPage, 65) << "no change was reported";
  // The checkbox does report its change. The next Finalize therefore stores this flag and also the
  // 40 entered earlier.
  frame->DeHyphenate->setChecked(true);
  bar.Finalize();
  EXPECT_EQ(config.GetFormatOptions().FTxtOptions.FOptions.FRowsPerPage, 40);
  EXPECT_TRUE(config.GetFormatOptions().FTxtOptions.FOptions.FDeHyphenate);
  EXPECT_EQ(config.GetFormatOptions().FLastOptionsFormat, TPdfOutputFormat::ofTxt);

  // Resets the options behind the frame's back; the controls keep 40 and the check mark until
  // ReloadFormatOptions loads the options again.
  config.GetFormatOptions().Initialize();
  bar.ReloadFormatOptions();
  EXPECT_EQ(frame->Rows->value(), 65);
  EXPECT_FALSE(frame->DeHyphenate->isChecked());
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReportedOnceAndQuitEnds) {
  // A plain file at the settings folder's name makes creating the folder fail. It works because
  // the fixture does not create "config" itself.
  WriteFileBytes(Native(dir_ / "config"), "a file where the settings folder belongs");
  TVellicorConfiguration config;
  // Held by pointer so that the test can destroy the window in the middle, while the timer is
  // still watching for boxes.
  auto window = std::make_unique<TFormMain>(config);
  window->show();
  int errors = 0;
  QString text;
  // A repeating timer rather than a single prepared answer: it also catches and counts a second
  // box, which is what the test must rule out. Its events are delivered inside the modal box's own
  // event loop.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++errors;
      text = box->text();
      box->buttons().front()->click();
    }
  });
  answer.start(10);
  window->Quit();
  // Destroying the window and running the loop once more gives every later save attempt a chance
  // to report the failure again; the count has to stay at one.
  window.reset();
  QApplication::processEvents();
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Verzeichnis konnte nicht erzeugt werden: "))) << text.toStdString();
}

// Follows one pair of menu items through minimising, restoring, deactivation and activation,
// checking the same three marks after each step.
TEST_F(MainWindowTest, TheWindowMenuMinimisesAndRestores) {
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  QMenu* menu = nullptr;
  for (QAction* top : window.menuBar()->actions())
    if (top->text() == QStringLiteral("Fenster")) menu = top->menu();
  ASSERT_NE(menu, nullptr);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0], &window.GetMenWndMinimize());
  EXPECT_EQ(menu->actions()[1], &window.GetMenWndRestore());
  EXPECT_EQ(window.GetMenWndMinimize().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  // An active window has minimising enabled, the restore item on and no icon. An inactive one has
  // the opposite of all three. AAfter names the step in a failure message.
  const auto expectActive = [&window](bool AActive, const char* AAfter) {
    EXPECT_EQ(window.GetMenWndMinimize().isEnabled(), AActive) << AAfter;
    EXPECT_EQ(ManageMenu::GetItemState(window.GetMenWndRestore()),
              AActive ? TMenuItemState::menuItemStateOn : TMenuItemState::menuItemStateOff)
        << AAfter;
    // The inactive window's restore item shows the diamond.
    EXPECT_EQ(window.GetMenWndRestore().icon().isNull(), AActive) << AAfter;
  };
  expectActive(true, "start");
  menu->actions()[0]->trigger();
  EXPECT_TRUE(window.isMinimized());
  expectActive(false, "minimising");
  menu->actions()[1]->trigger();
  EXPECT_FALSE(window.isMinimized());
  expectActive(true, "restoring");
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Vellicor"));
  // Sent straight to the window, so the reaction is tested without depending on how the platform
  // hands out activation.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&window, &deactivate);
  expectActive(false, "deactivation");
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  expectActive(true, "activation");
}

// Neither type declares Q_OBJECT, so Qt's own class name would be QWidget for both. Separate
// entries for them require the name of the C++ type.
struct TFormFirst : QWidget {};
struct TFormSecond : QWidget {};

TEST_F(MainWindowTest, FormPositionsAreKeptUnderTheClassName) {
  const fs::path file = StringToUTF8(TFormHelper::FormPositionFileName());
  // Garbage at the name and a class never saved change nothing.
  fs::create_directories(file.parent_path());
  // The first line carries a matching class name with an unreadable geometry, so the entry is
  // found and then has to be rejected.
  WriteFileBytes(Native(file), "TFormFirst not-a-geometry\n\x01\x02");
  TFormFirst unchanged;
  // An unusual size, so that any size applied by mistake would show.
  unchanged.resize(77, 66);
  TFormHelper::LoadFormPosition(unchanged);
  EXPECT_EQ(unchanged.size(), QSize(77, 66));
  // A symbolic link at the name is replaced, not written through.
  fs::remove(file);
  // The link's target holds known bytes. They must be unchanged after saving, while the name
  // itself turns into a regular file.
  WriteFileBytes(Native(dir_ / "elsewhere"), "kept");
  fs::create_symlink(dir_ / "elsewhere", file);

  TFormFirst first;
  first.resize(300, 200);
  TFormHelper::SaveFormPosition(first);
  TFormSecond second;
  second.resize(150, 120);
  // The second save must keep the first form's entry; both are loaded below.
  TFormHelper::SaveFormPosition(second);
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadFileBytes(Native(dir_ / "elsewhere")), "kept");

  TFormFirst firstAgain;
  // Starts from a size other than the saved one, so the load has to do the work.
  firstAgain.resize(10, 10);
  TFormHelper::LoadFormPosition(firstAgain);
  EXPECT_EQ(firstAgain.size(), QSize(300, 200));
  TFormSecond secondAgain;
  TFormHelper::LoadFormPosition(secondAgain);
  EXPECT_EQ(secondAgain.size(), QSize(150, 120));

  TVellicorConfiguration config;
  {
    TFormMain window(config);
    window.show();
    window.Quit();
  }
  // Quit saves the main window's placement as well. The leading newline and the trailing space pin
  // a whole name at the start of a line, after the entries saved before it.
  EXPECT_NE(ReadFileBytes(Native(file)).find("\nTFormMain "), std::string::npos);
}

TEST(FormHelper, CentresAFormOverTheMainForm) {
  test::TestApplication();
  QWidget main;
  main.setGeometry(100, 100, 800, 600);
  QWidget form;
  form.resize(400, 300);
  TFormHelper::UpdateFormPosition(form, main);
  // Half of the spare room on each side is added to the main form's corner: 100 + (800 - 400) / 2
  // = 300 and 100 + (600 - 300) / 2 = 250.
  EXPECT_EQ(form.pos(), QPoint(300, 250));
}

// Setting a limit must act at once on the form's present size of 400 by 300, each dimension on its
// own, and keep holding for later resizes.
TEST(FormHelper, SizeLimitsMoveTheFormsSizeIntoThem) {
  test::TestApplication();
  struct TCase {
    bool Minimum;
    QSize Limit;
    QSize Expected;
  };
  const TCase cases[] = {
      {true, {500, 250}, {500, 300}},   // grows only where smaller
      {true, {300, 200}, {400, 300}},   // a larger form stays
      {false, {350, 400}, {350, 300}},  // shrinks only where larger
      {false, {450, 320}, {400, 300}},  // a smaller form stays
  };
  for (const TCase& c : cases) {
    QWidget form;
    form.resize(400, 300);
    if (c.Minimum)
      TFormHelper::SetFormMinClientSize(form, c.Limit.width(), c.Limit.height());
    else
      TFormHelper::SetFormMaxClientSize(form, c.Limit.width(), c.Limit.height());
    EXPECT_EQ(form.size(), c.Expected) << c.Minimum << " " << c.Limit.width();
    // The limit is stored as given in both dimensions, including the one that did not change the
    // size.
    EXPECT_EQ(c.Minimum ? form.minimumSize() : form.maximumSize(), c.Limit);
    // Breaks the limits in both directions at once. A minimum is checked by the width, where 1
    // becomes 500 in the first case; a maximum by the height, where 20000 becomes 400 in the
    // third.
    form.resize(1, 20000);
    EXPECT_EQ(c.Minimum ? form.width() : form.height(), c.Minimum ? c.Limit.width() : c.Limit.height());
  }
}

}  // namespace
}  // namespace vl
