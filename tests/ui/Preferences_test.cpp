/*
 * Drives the preferences window through its real controls and then checks the configuration
 * object, the saved file, the message boxes and the calls to the desktop. The fixture gives each
 * test a scratch directory, its own configuration directory and a preset configuration, on which
 * the test builds its form. Changes made on a page reach the configuration when the window is
 * closed, so most checks come after close(). The update service is shared by the whole process,
 * which is why the fixture saves and restores it. Folder choices and update checks finish later,
 * so tests wait for them before they look at the outcome.
 */
#include "ui/PreferencesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>

#include "LoopbackServer.h"
#include "TestDesktop.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "platform/KV_DateUtils.h"
#include "ui/PrefExportFrame.h"
#include "ui/PrefFontFrame.h"
#include "ui/PrefUpdateFrame.h"
#include "ui/UpdateCheck.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

void WaitFor(const std::function<bool()>& ADone) { test::WaitUntil(ADone, std::chrono::seconds(20)); }

class PreferencesTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, and here that order matters: the
  // scratch directory comes first, then XDG_CONFIG_HOME is pointed into it, and only then is the
  // configuration created. The directory carries the test's name, so tests do not share files.
  PreferencesTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("preferences_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()),
        saved_service_(UpdateService()) {
    config_.GetExportOptions().SetOutputDir(UTF8ToString((dir_ / "Ausgabe").string()));
    config_.GetFontOptions().FExtractSubset = true;
    config_.GetFontOptions().FReplaceSubset = true;
    config_.GetFontOptions().FInstallFonts = true;
    config_.GetUpdateCheckOptions().FCheckInterval = TUpdateCheckInterval::uciWeekly;
  }
  ~PreferencesTest() override { UpdateService() = saved_service_; }

  // Must run before the form that is to offer the check is built. The download page lies under the
  // same host, so a loopback server would notice if it were fetched.
  void UseService(const std::string& AHost) {
    UpdateService() = {UTF8ToString(AHost), u"{GUID}", u"https://example.org/product",
                       UTF8ToString(AHost + "/download.html")};
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  TUpdateService saved_service_;
  TVellicorConfiguration config_;
};

}  // namespace

TEST_F(PreferencesTest, EscapeChangesNothingAndClosingWritesTheShownPagesOnly) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape);
    // Each pass works on its own copy, so the pass that closes and writes does not depend on the
    // one before.
    TVellicorConfiguration config;
    config.Assign(config_);
    TFormPreferences preferences(config);
    preferences.show();
    preferences.GetExportFrame().GetPromptOverwrite().click();
    preferences.GetExportFrame().GetExportSourceDir().click();
    preferences.GetPageButton(TPrefOption::poFont).click();
    preferences.GetFontFrame().GetSaveSubset().click();
    // Index 0 is set on a page the user never opened. Closing must not write that page, so the
    // interval stays weekly in both passes.
    preferences.GetUpdateFrame().GetInterval().setCurrentIndex(0);  // the page was never shown
    if (escape)
      QTest::keyClick(&preferences, Qt::Key_Escape);
    else
      preferences.close();
    EXPECT_FALSE(preferences.isVisible());
    // The click turns the prompt from off to on: Escape leaves false, closing writes true. The
    // subset option below starts on, so it goes the other way.
    EXPECT_EQ(config.GetExportOptions().FPromptReplace, !escape);
    EXPECT_EQ(config.GetExportOptions().FOutputDirectoryMode,
              escape ? TOutputDirectoryMode::odmGlobal : TOutputDirectoryMode::odmSource);
    EXPECT_EQ(config.GetFontOptions().FExtractSubset, escape);
    EXPECT_EQ(config.GetUpdateCheckOptions().FCheckInterval, TUpdateCheckInterval::uciWeekly);
  }
}

TEST_F(PreferencesTest, FontsNotExtractedAreNeitherReplacedNorInstalled) {
  TFormPreferences preferences(config_);
  preferences.show();
  preferences.ShowOptionFrame(TPrefOption::poFont);
  TFramePrefFont& page = preferences.GetFontFrame();
  EXPECT_EQ(preferences.windowTitle().toStdString(), "Einstellungen - Schriftoptionen");
  EXPECT_TRUE(page.GetReplaceSubsetFonts().isChecked());
  EXPECT_TRUE(page.GetAutoUninstallFonts().isEnabled());
  page.GetSaveSubset().click();
  EXPECT_FALSE(page.GetReplaceSubsetFonts().isEnabled());
  EXPECT_FALSE(page.GetInstallFonts().isEnabled());
  EXPECT_FALSE(page.GetAutoUninstallFonts().isEnabled());
  // Disabling a dependent box keeps its tick. Closing nevertheless stores false for replacing and
  // installing, because neither applies without extraction.
  EXPECT_TRUE(page.GetInstallFonts().isChecked());
  preferences.close();
  EXPECT_FALSE(config_.GetFontOptions().FExtractSubset);
  EXPECT_FALSE(config_.GetFontOptions().FReplaceSubset);
  EXPECT_FALSE(config_.GetFontOptions().FInstallFonts);
}

TEST_F(PreferencesTest, ChosenFolderReportsAChangeOnlyWhenItDiffers) {
  // The trailing slash is ignored, so the last real folder name is returned and not an empty part.
  EXPECT_EQ(CutLastDirectory(u"/home/user/Ausgabe/"), u"Ausgabe");
  EXPECT_EQ(CutLastDirectory(u""), u"");
  TVellicorConfiguration empty;
  TFormPreferences without(empty);
  EXPECT_EQ(without.GetExportFrame().GetOutputDir().itemText(0).toStdString(), "");

  TFormPreferences preferences(config_);
  preferences.show();
  TFramePrefExport& page = preferences.GetExportFrame();
  int changes = 0;
  page.FOnChanged = [&changes] { ++changes; };
  EXPECT_EQ(page.GetOutputDir().itemText(0).toStdString(), "Ausgabe");
  // Ausgabe and ausgabe count as the same folder, so no change is reported although the strings
  // differ.
  page.FolderChosen(UTF8ToString((dir_ / "ausgabe").string()));
  EXPECT_EQ(changes, 0) << "the same folder in another case";
  fs::create_directories(dir_ / "Neu");
  test::ChooseFolder(dir_ / "Neu");
  page.GetOutputDir().setCurrentIndex(2);
  // Setting the index in code does not emit activated, which Qt reserves for the user's choice, so
  // the test emits it itself. The chosen folder arrives later, hence the wait.
  Q_EMIT page.GetOutputDir().activated(2);
  WaitFor([&changes] { return changes > 0; });
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(page.GetOutputDir().itemText(0).toStdString(), "Neu");
  // The new folder takes the first place in the list and is selected. Index 2 was only the entry
  // that asks for a folder and must not stay selected.
  EXPECT_EQ(page.GetOutputDir().currentIndex(), 0);
  preferences.close();
  // The folder is stored with a trailing slash, although it was chosen without one.
  EXPECT_EQ(config_.GetExportOptions().GetOutputDir(), UTF8ToString((dir_ / "Neu").string()) + u"/");
}

TEST_F(PreferencesTest, CheckNowReportsItsOutcome) {
  // Built before any service address is set, so its check button is disabled.
  TFormPreferences unconfigured(config_);
  EXPECT_FALSE(unconfigured.GetUpdateFrame().GetButtonUpdateCheck().isEnabled());

  UseService(test::ClosedLoopbackAddress());
  TFormPreferences preferences(config_);
  preferences.ShowOptionFrame(TPrefOption::poUpdate);
  TFramePrefUpdate& page = preferences.GetUpdateFrame();
  EXPECT_EQ(page.GetLastUpdate().text().toStdString(), "Letzte Updateprüfung: --");
  // A check goes on after the click returns. Waiting for GetChecking() inside the callback keeps
  // the collector active until the message has appeared.
  const auto failed = test::MessagesAnsweredDuring(QMessageBox::Ok, [&page] {
    page.ButtonUpdateCheckClick();
    WaitFor([&page] { return !page.GetChecking(); });
  });
  EXPECT_EQ(failed, std::vector<std::string>{"Prüfung auf Updates beendet\r\nEs ist kein Update verfügbar.\r\n"
                                             "Sie arbeiten mit der aktuellen Version des Vellicor 8.0."});
  // A check that could not reach the server shows the same message as one without news, but it
  // does not count as done: the date stays 0, shown above as two dashes.
  EXPECT_EQ(config_.GetUpdateCheckOptions().FLastCheck, 0);

  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  desktop.ClearRecords();
  test::TLoopbackServer server;
  // The page built for the closed address is used again, so the address has to be read for each
  // check.
  UseService(server.Address());
  server.Answer(200, "Version=8.1.5\nDate=20.12.2026\n");
  const auto offered = test::MessagesAnsweredDuring(QMessageBox::Yes, [&page] {
    page.ButtonUpdateCheckClick();
    WaitFor([&page] { return !page.GetChecking(); });
  });
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], "Update auf Vellicor Version 8.1.5 verfügbar\r\nAktuell installierte Version: 8.1.2\r\n"
                        "Update veröffentlicht am: 20.12.2026\r\n\r\nMöchten Sie das Update jetzt installieren?");
  EXPECT_EQ(desktop.Recorded("xdg-open", 1), (std::vector<std::vector<std::string>>{{server.Address() + "/download.html"}}));
  // Only the whole part of Now() is kept, for example 46000 for 46000.75.
  EXPECT_EQ(config_.GetUpdateCheckOptions().FLastCheck, std::floor(Now()));
  EXPECT_EQ(server.Requests().size(), 1u) << "only the check reached the server";

  // The same version is offered again but is now the suppressed one, so even a check started by
  // hand asks nothing.
  config_.GetUpdateCheckOptions().FSupressVersion = u"8.1.5";
  const auto suppressed = test::MessagesAnsweredDuring(QMessageBox::Yes, [&page] {
    page.ButtonUpdateCheckClick();
    WaitFor([&page] { return !page.GetChecking(); });
  });
  EXPECT_TRUE(suppressed.empty());
}

TEST_F(PreferencesTest, ResetRewritesTheDefaultsAndKeepsTheFormatSets) {
  config_.SetFileName(UTF8ToString((dir_ / "Vellicor8_MAC.xml").string()));
  config_.GetFormatOptions().FTxtOptions.FOptions.FRowsPerPage = 12;
  config_.GetExportOptions().FPromptReplace = false;
  // Values that differ from the defaults are saved first. The true read back at the end can then
  // come only from a file that the reset wrote anew.
  config_.Save();
  TFormPreferences preferences(config_);
  bool reset = false;
  preferences.FOnReset = [&reset] { reset = true; };
  const auto asked = test::MessagesAnsweredDuring(QMessageBox::Yes, [&preferences] { preferences.ButtonResetClick(); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Einstellungen zurücksetzen?\r\n\r\nSollen alle Einstellungen auf ihre Initialisierungswerte "
                      "zurückgesetzt werden?");
  EXPECT_TRUE(reset);
  EXPECT_TRUE(config_.GetExportOptions().FPromptReplace);
  EXPECT_EQ(preferences.GetExportFrame().GetOutputDir().itemText(0).toStdString(), "");
  // A fresh configuration reads the file, which shows that the reset reached the disk and not just
  // the object in memory. The 12 rows survive because the format options are left out of the
  // reset.
  TVellicorConfiguration reread;
  reread.SetFileName(config_.GetFileName());
  reread.Load();
  EXPECT_EQ(reread.GetFormatOptions().FTxtOptions.FOptions.FRowsPerPage, 12);
  EXPECT_TRUE(reread.GetExportOptions().FPromptReplace);
  EXPECT_EQ(reread.GetExportOptions().GetOutputDir(), u"");
}
