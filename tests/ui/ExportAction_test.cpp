/*
 * Drives the dialog that follows an export, and the actions behind it, against a recording desktop
 * instead of real programs. Each test writes small files below its own scratch folder, hands them
 * to the dialog or to ExecuteViewAction, ShowFolders or ViewFiles, and then reads back which
 * opener or mail program ran with which arguments. The desktop object is shared between the tests,
 * so its records are cleared before each one. Tests that go through ExecuteViewAction must
 * register their dialog script beforehand, because that call shows the dialog itself.
 */
#include "ui/ExportAction.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestDesktop.h"
#include "UiHarness.h"
#include "platform/KV_Classes.h"
#include "ui/FileInfo.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

UnicodeString ActionPath(const fs::path& APath) { return UTF8ToString(APath.string()); }

// Creates the missing parent folders, so a test can name a nested path directly, and returns the
// path so that calls can be nested in ActionPath.
fs::path ActionFile(const fs::path& APath, const std::string& AText) {
  fs::create_directories(APath.parent_path());
  std::ofstream(APath) << AText;
  return APath;
}

class ExportActionTest : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, which keeps the files of different tests
  // apart. The output directory in the configuration is the same "out" folder that the tests fill.
  ExportActionTest()
      : desktop_(test::TTestDesktop::Get()),
        application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("export_action_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    desktop_.ClearRecords();
    config_.GetExportOptions().SetOutputDir(ActionPath(dir_ / "out"));
  }

  // Two text documents in the output folder, one with an additional picture in a sub-folder.
  TExportedFiles TwoDocuments() {
    // Two documents but three files: the picture belongs to first.txt as an additional file. It is
    // not an entry of its own in the dialog, yet it has to be in the archive.
    TExportedFiles files;
    const TStringVector pictures{ActionPath(ActionFile(dir_ / "out/first_images/p1.png", "png"))};
    files.Add(ActionPath(ActionFile(dir_ / "out/first.txt", "one\n")), &pictures);
    files.Add(ActionPath(ActionFile(dir_ / "out/second.txt", "two\n")));
    return files;
  }

  const test::TTestDesktop& desktop_;
  QApplication& application_;
  fs::path dir_;
  TVellicorConfiguration config_;
};

}  // namespace

TEST_F(ExportActionTest, DialogListsDocumentsAndTheDefaultApplicationFirst) {
  TFormExportAction dialog;
  // The doubled extension shows how far the list shortens a name: "report.txt.txt" appears as
  // "report".
  dialog.SetExportedFiles({ActionPath(ActionFile(dir_ / "out/report.txt.txt", "a\n")),
                           ActionPath(ActionFile(dir_ / "out/b.txt", "b\n"))});
  ASSERT_EQ(dialog.GetListBoxDocuments().count(), 2);
  EXPECT_EQ(dialog.GetListBoxDocuments().item(0)->text().toStdString(), "report");
  EXPECT_EQ(dialog.CheckedFilesCount(), 2);
  ASSERT_EQ(dialog.GetLaunchApplication().count(), 2);
  // The default application comes first and carries the "(Standard)" suffix; the other one follows
  // with its plain name.
  EXPECT_EQ(dialog.GetLaunchApplication().itemText(0).toStdString(), "Recorder Two (Standard)");
  EXPECT_EQ(dialog.GetLaunchApplication().itemText(1).toStdString(), "Recorder One");
  EXPECT_TRUE(dialog.GetViewFiles().isChecked());
  EXPECT_EQ(dialog.SelectedViewAction(), TViewAction::vaViewFile);
  dialog.show();
  test::SaveScreenshot(dialog, "dialog-export-action");

  TFormExportAction none;
  // The explicit length 3 is needed because the text begins with a zero byte, at which a plain
  // literal would end and leave the file empty. No application is offered for this file, so
  // viewing is disabled and showing the folder becomes the selected action.
  none.SetExportedFiles({ActionPath(ActionFile(dir_ / "out/picture.bin", std::string("\0\1\2", 3)))});
  EXPECT_EQ(none.GetLaunchApplication().count(), 0);
  EXPECT_FALSE(none.GetViewFiles().isEnabled());
  EXPECT_TRUE(none.GetShowFolder().isChecked());
  EXPECT_EQ(none.SelectedViewAction(), TViewAction::vaShowFolder);
}

TEST_F(ExportActionTest, NothingCheckedKeepsTheDialogOpenForOpeningOnly) {
  TFormExportAction dialog;
  dialog.SetExportedFiles({ActionPath(ActionFile(dir_ / "out/a.txt", "a\n"))});
  dialog.GetListBoxDocuments().item(0)->setCheckState(Qt::Unchecked);
  dialog.show();
  // Opening files needs at least one checked document. The message is answered with OK, and the
  // dialog must still be there afterwards so that the user can correct the choice.
  const std::vector<std::string> shown = test::MessagesAnsweredDuring(QMessageBox::Ok, [&dialog] { dialog.GetButtonOK().click(); });
  EXPECT_EQ(shown, std::vector<std::string>{"Keine Dokumente ausgewählt."});
  EXPECT_TRUE(dialog.isVisible());
  // Showing the folder does not depend on checked documents, so the same OK button now accepts the
  // dialog with the list still unchecked.
  dialog.GetShowFolder().setChecked(true);
  dialog.GetButtonOK().click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportActionTest, OpeningWithTheChosenApplicationPassesEachCheckedFile) {
  const TExportedFiles files = TwoDocuments();
  // Leaves first.txt checked and picks entry 1, the application that is not the default. One run
  // of recorder-one with one path is therefore expected, and none of recorder-two.
  test::WhenShown<TFormExportAction>([](TFormExportAction& ADialog) {
    ADialog.GetListBoxDocuments().item(1)->setCheckState(Qt::Unchecked);
    ADialog.GetLaunchApplication().setCurrentIndex(1);
    ADialog.GetButtonOK().click();
  });
  ExecuteViewAction(files, config_, nullptr);
  const auto runs = desktop_.Recorded("recorder-one", 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<std::string>{(dir_ / "out/first.txt").string()});
  EXPECT_TRUE(desktop_.Recorded("recorder-two").empty());
}

TEST_F(ExportActionTest, ShowFolderOpensOneFolderOrEachSourceFolder) {
  // Folder "a" occurs twice and "gone" is not created, which covers both duplicates and missing
  // folders.
  const TStringVector documents{ActionPath(ActionFile(dir_ / "a/one.txt", "1")),
                                ActionPath(ActionFile(dir_ / "b/two.txt", "2")),
                                ActionPath(ActionFile(dir_ / "a/three.txt", "3")),
                                ActionPath(dir_ / "gone/four.txt")};
  struct Case {
    TOutputDirectoryMode mode;
    std::vector<std::vector<std::string>> opened;
  };
  // Each inner list holds the arguments of one opener run. The global mode opens just the folder
  // of the first document, "a". The source mode opens "a" and "b": the second file in "a" adds no
  // run, and the missing "gone" is skipped.
  const Case cases[] = {
      {TOutputDirectoryMode::odmGlobal, {{(dir_ / "a").string()}}},
      {TOutputDirectoryMode::odmSource, {{(dir_ / "a").string()}, {(dir_ / "b").string()}}},
  };
  for (const Case& c : cases) {
    // Both cases use the same recorder, so the runs of the first would otherwise be counted in the
    // second.
    desktop_.ClearRecords();
    config_.GetExportOptions().FOutputDirectoryMode = c.mode;
    ShowFolders(documents, config_);
    auto opened = desktop_.Recorded("xdg-open", c.opened.size());
    std::sort(opened.begin(), opened.end());  // the openers run side by side
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(ExportActionTest, OpenerThatCannotRunIsReportedWithTheReason) {
  const fs::path bin = dir_ / "bin";
  ActionFile(bin / "xdg-open", "#!/bin/sh\n");
  // Without the execute permission the opener is present but cannot be started, which produces the
  // "Zugriff verweigert" reason in the message.
  fs::permissions(bin / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path file = ActionFile(dir_ / "out/a.txt", "a\n");
  // Narrows the search path to the prepared folder, so that no other xdg-open can be found and run
  // instead.
  test::ScopedEnv path("PATH", bin.c_str());
  const std::vector<std::string> shown = test::MessagesAnsweredDuring(QMessageBox::Ok, [&] { ViewFiles(u"", {ActionPath(file)}, config_); });
  EXPECT_EQ(shown, std::vector<std::string>{"Fehler beim Öffnen der Datei \"" + file.string() + "\":\r\nZugriff verweigert"});
}

TEST_F(ExportActionTest, ZipAndMailTakesEveryWrittenFile) {
  const TExportedFiles files = TwoDocuments();
  test::WhenShown<TFormExportAction>([](TFormExportAction& ADialog) {
    // Unchecking the first document must not matter here: the archive below still contains it
    // along with its picture.
    ADialog.GetListBoxDocuments().item(0)->setCheckState(Qt::Unchecked);
    ADialog.GetZipAndMail().setChecked(true);
    ADialog.GetButtonOK().click();
  });
  ExecuteViewAction(files, config_, nullptr);
  const fs::path archive = dir_ / "out/Vellicor.zip";
  // "-Z1" makes unzip print bare entry names, one per line. The picture keeps its sub-folder
  // relative to the output folder.
  const test::TProgramResult listing = test::RunProgram({"unzip", "-Z1", archive.string()});
  EXPECT_EQ(listing.Output, "first.txt\nfirst_images/p1.png\nsecond.txt\n");
  const auto mails = desktop_.Recorded("xdg-email", 1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0], (std::vector<std::string>{"--utf8", "--subject", "PDF Dokumente", "--attach", archive.string()}));
}

TEST_F(ExportActionTest, IconOfThePreferredSizeElseTheLargest) {
  struct Case {
    const char* application;
    int size;
  };
  // The size of the bitmap passed in is the wanted size. recorder-two has an icon of 32 and
  // returns it; recorder-one yields 48, so the bitmap is replaced by the larger icon and not
  // scaled down to 32.
  for (const Case& c : {Case{"recorder-two", 32}, Case{"recorder-one", 48}}) {
    QPixmap bitmap(32, 32);
    ASSERT_TRUE(TMacFileInfo::GetIconForPath(ActionPath(desktop_.DesktopFile(c.application)), bitmap)) << c.application;
    EXPECT_EQ(bitmap.size(), QSize(c.size, c.size)) << c.application;
  }
  EXPECT_EQ(TMacFileInfo::GetBundleIdentifier(ActionPath(desktop_.DesktopFile("recorder-one"))), u"recorder-one.desktop");
  EXPECT_EQ(TMacFileInfo::GetApplicationName(ActionPath(desktop_.DesktopFile("recorder-one"))), u"Recorder One");
  EXPECT_EQ(TMacFileInfo::GetDefaultApplicationForFile(ActionPath(ActionFile(dir_ / "x.txt", "x"))),
            ActionPath(desktop_.DesktopFile("recorder-two")));
}
