// The window's dialogs end to end: the after-export question opening the written files, zip and mail,
// the preferences switching the output to the sources' folders, and the properties of a listed file.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>

#include "StandInFrames.h"
#include "TestDesktop.h"
#include "UiHarness.h"
#include "ui/DocProperties.h"
#include "ui/ExportAction.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/PrefExportFrame.h"
#include "ui/PreferencesForm.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Starts an export with the F9 key and keeps the event loop running until the button shows its
// idle caption again. Dialogs that open meanwhile are answered by the handlers registered
// beforehand. After two minutes it returns without a failure of its own, so the checks that follow
// have to notice an unfinished export.
void ExportAndWait(TFormMain& AWindow) {
  QTest::keyClick(&AWindow, Qt::Key_F9);
  const auto start = std::chrono::steady_clock::now();
  while (AWindow.GetButtonStartExport().text() != QStringLiteral("Exportieren") &&
         std::chrono::steady_clock::now() - start < std::chrono::minutes(2))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// One window goes through four steps that build on each other: the second exports over the files
// of the first, and the fourth uses a source file listed from the beginning. Failed steps are
// counted and do not stop the walk.
TEST(AfterExportWalk, DialogsOfTheWindowEndToEnd) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  test::TestApplication();
  const fs::path dir = test::ScratchDir("after_export_walk");
  // Has to be set before the first configuration object exists, so that settings are kept in the
  // scratch folder and not in the user's own.
  const test::ScopedEnv config_home("XDG_CONFIG_HOME", (dir / "config").c_str());
  TFrameExport::SetAnimationsEnabled(false);
  test::RegisterStandInFrames();
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "src");
  const fs::path sample = fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf";
  for (const char* name : {"a.pdf", "b.pdf"}) fs::copy_file(sample, dir / "src" / name);
  {
    TVellicorConfiguration stored;
    stored.GetExportOptions().SetOutputDir(UTF8ToString((dir / "out").string()));
    // The second step writes the same file names again; a question about replacing them would wait
    // for an answer that no handler here gives.
    stored.GetExportOptions().FPromptReplace = false;
    stored.GetFormatOptions().FLastOptionsFormat = TPdfOutputFormat::ofTxt;
    stored.Save();
  }
  // The window works on this object by reference, which lets the third step read the changed
  // setting from it directly.
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  for (const char* name : {"a.pdf", "b.pdf"}) window.OpenFileEvent(UTF8ToString((dir / "src" / name).string()));
  const std::vector<std::string> written{(dir / "out/a.txt").string(), (dir / "out/b.txt").string()};
  int passed = 0;

  // 1. The dialog lists the written files; the first application receives each path as one argument.
  desktop.ClearRecords();
  std::vector<std::string> listed;
  // The handler has to be in place before the export starts, because the dialog appears while
  // ExportAndWait is still processing events.
  test::WhenShown<TFormExportAction>([&listed](TFormExportAction& ADialog) {
    for (int i = 0; i < ADialog.GetListBoxDocuments().count(); ++i)
      listed.push_back(ADialog.GetListBoxDocuments().item(i)->data(Qt::UserRole).toString().toStdString());
    test::SaveScreenshot(ADialog, "dialog-after-export");
    ADialog.GetLaunchApplication().setCurrentIndex(0);
    ADialog.GetButtonOK().click();
  });
  ExportAndWait(window);
  const auto opened = desktop.Recorded("recorder-two", 1);
  const bool step1 = listed == written && opened == std::vector<std::vector<std::string>>{written};
  EXPECT_TRUE(step1) << "listed " << listed.size() << ", opened " << opened.size();
  passed += step1;

  // 2. Zip && EMail hands the archive of the written files to the mail program.
  desktop.ClearRecords();
  test::WhenShown<TFormExportAction>([](TFormExportAction& ADialog) {
    ADialog.GetZipAndMail().setChecked(true);
    ADialog.GetButtonOK().click();
  });
  ExportAndWait(window);
  const fs::path archive = dir / "out/Vellicor.zip";
  const auto mails = desktop.Recorded("xdg-email", 1);
  // With -Z1, unzip prints just the entry names, one to a line, which also shows that the archive
  // holds no folder names.
  const test::TProgramResult listing = test::RunProgram({"unzip", "-Z1", archive.string()});
  // The check for an empty argument list has to come before back(), which is undefined on an empty
  // vector. Only the last argument is compared, so other options for the mail program are left
  // open.
  const bool step2 = mails.size() == 1 && !mails[0].empty() && mails[0].back() == archive.string() &&
                     listing.Output == "a.txt\nb.txt\n";
  EXPECT_TRUE(step2) << listing.Output;
  passed += step2;

  // 3. The preferences switch to the sources' folders, and the next export writes there.
  test::WhenShown<TFormPreferences>([](TFormPreferences& APreferences) {
    test::SaveScreenshot(APreferences, "dialog-preferences");
    // The click alone changes the setting; the form is then closed without any further
    // confirmation.
    APreferences.GetExportFrame().GetExportSourceDir().click();
    APreferences.close();
  });
  window.ShowPreferences();
  // The question is turned down here, since this step is only about where the files were written.
  test::WhenShown<TFormExportAction>([](TFormExportAction& ADialog) { ADialog.reject(); });
  ExportAndWait(window);
  const bool step3 = config.GetExportOptions().FOutputDirectoryMode == TOutputDirectoryMode::odmSource &&
                     fs::exists(dir / "src/a.txt") && fs::exists(dir / "src/b.txt");
  EXPECT_TRUE(step3);
  passed += step3;

  // 4. The properties of a listed file show pdfinfo's page count.
  std::string pages;
  test::WhenShown<TFormDocProperties>([&pages](TFormDocProperties& ADialog) {
    pages = ADialog.Value("lblPageCount").text().toStdString();
    test::SaveScreenshot(ADialog, "dialog-properties");
    ADialog.accept();
  });
  window.ShowDocumentProperties(UTF8ToString((dir / "src/a.pdf").string()));
  std::smatch match;
  // Kept in a variable because the match refers into this string, and std::regex_search does not
  // accept a temporary together with a match object.
  const std::string info = test::RunProgram({"pdfinfo", (dir / "src/a.pdf").string()}).Output;
  // Compares with the count reported by an independent program, so the number is not tied to the
  // sample file. An empty label fails as well, since the pattern asks for at least one digit.
  const bool step4 = std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) && match[1] == pages;
  EXPECT_TRUE(step4) << pages;
  passed += step4;

  std::cout << "gui steps: " << passed << " of 4 pass\n";
  EXPECT_EQ(passed, 4);
  window.Quit();
}
