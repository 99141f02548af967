/*
 * Drives the main window's update check and its product page menu item against a loopback server
 * and a recorded desktop, so no real service or browser takes part. UpdateService() hands out
 * shared state that the window is tested against, so each test copies it, sets it before building
 * a window and puts the copy back afterwards. Opened pages are read from the desktop's xdg-open
 * records, which are cleared at the start of each test.
 */
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "LoopbackServer.h"
#include "StandInFrames.h"
#include "TestDesktop.h"
#include "UiHarness.h"
#include "platform/KV_DateUtils.h"
#include "ui/ExportFrame.h"
#include "ui/MainWindow.h"
#include "ui/UpdateCheck.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Looks one level deep, at the entries directly inside each top-level menu, and returns the first
// whose text matches exactly, or nullptr. Each entry of the menu bar must carry a menu, because
// menu() is dereferenced. The text is the German caption, so the window must be showing German.
QAction* MenuAction(QMainWindow& AWindow, const QString& AText) {
  for (QAction* menu : AWindow.menuBar()->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == AText) return action;
  return nullptr;
}

}  // namespace

TEST(MainWindowUpdate, SilentCheckAtStartOnlyWithAServiceAndYesOpensTheDownloadPage) {
  QApplication& application = test::TestApplication();
  (void)application;
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  // The desktop object is shared between tests, so earlier xdg-open calls would otherwise count
  // towards the expectation at the end.
  desktop.ClearRecords();
  const fs::path dir = test::ScratchDir("main_window_update");
  test::ScopedEnv config_home("XDG_CONFIG_HOME", (dir / "config").c_str());
  TFrameExport::SetAnimationsEnabled(false);
  test::RegisterStandInFrames();
  {
    // The interval travels through the settings file: the windows below get configuration objects
    // of their own, and this one is gone by then.
    TVellicorConfiguration stored;
    stored.GetUpdateCheckOptions().FCheckInterval = TUpdateCheckInterval::uciAtStartup;
    stored.Save();
  }
  const TUpdateService saved = UpdateService();
  test::TLoopbackServer server;
  // 8.2.0 is above the program's own 8.1.2, so this answer leads to the question about an update.
  server.Answer(200, "Version=8.2.0\nDate=24.12.2026\n");
  {
    // With an empty service the startup interval alone must not start a check, and the menu item
    // for a manual check is disabled.
    UpdateService() = {};
    TVellicorConfiguration config;
    TFormMain window(config);
    EXPECT_FALSE(window.GetCheckingForUpdates());
    QAction* check = MenuAction(window, QStringLiteral("Auf Updates prüfen ..."));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
  }
  // Set before the window is built, because the check under test begins with the window's start
  // and not with a menu click.
  UpdateService() = {UTF8ToString(server.Address()), u"{GUID}", u"https://example.org/product",
                     UTF8ToString(server.Address() + "/download.dmg.html")};
  const std::vector<std::string> asked = test::MessagesAnsweredDuring(QMessageBox::Yes, [] {
    TVellicorConfiguration config;
    TFormMain window(config);
    // The check finishes through the event loop, so the loop has to be pumped here. The 20 second
    // limit turns a missing answer into a failed expectation instead of a hang.
    const auto start = std::chrono::steady_clock::now();
    while (window.GetCheckingForUpdates() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The stored value is a whole day: floor drops the time of day, so 45000.73 would become 45000
    // and the comparison does not depend on the moment of the check.
    EXPECT_EQ(config.GetUpdateCheckOptions().FLastCheck, std::floor(Now()));
  });
  UpdateService() = saved;
  // An ASSERT, because the next line indexes the first message.
  ASSERT_EQ(asked.size(), 1u);
  // Compares the first line only; the text after the carriage return is left open.
  EXPECT_EQ(asked[0].substr(0, asked[0].find('\r')), "Update auf Vellicor Version 8.2.0 verfügbar");
  EXPECT_EQ(server.Requests().size(), 1u) << "the window without a service asked nothing";
  EXPECT_EQ(desktop.Recorded("xdg-open", 1),
            (std::vector<std::vector<std::string>>{{server.Address() + "/download.dmg.html"}}));
}

TEST(MainWindowUpdate, TheHelpMenuOpensTheProductPageWhereTheBuildNamesOne) {
  QApplication& application = test::TestApplication();
  (void)application;
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  desktop.ClearRecords();
  test::ScopedEnv config_home("XDG_CONFIG_HOME", (test::ScratchDir("main_window_product_page") / "config").c_str());
  test::RegisterStandInFrames();
  const TUpdateService saved = UpdateService();
  // Two passes, without and with a page. Only the second can trigger the item, which is why
  // exactly one xdg-open record is expected at the end.
  for (const char16_t* page : {u"", u"https://example.org/product"}) {
    // Empties the whole service first, so the product page is the one field that can enable the
    // item.
    UpdateService() = {};
    UpdateService().ProductPage = page;
    TVellicorConfiguration config;
    TFormMain window(config);
    QAction* visit = MenuAction(window, QStringLiteral("Produktwebseite besuchen"));
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->isEnabled(), *page != 0);
    if (visit->isEnabled()) visit->trigger();
  }
  UpdateService() = saved;
  EXPECT_EQ(desktop.Recorded("xdg-open", 1), (std::vector<std::vector<std::string>>{{"https://example.org/product"}}));
}
