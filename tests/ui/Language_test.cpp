/*
 * Checks which language the main window shows, both when it is built and when the language changes
 * while it is open. The first test sets LANGUAGE, picks a catalogue folder and only then builds a
 * window, so the captions it reads come from construction alone. The second keeps one window open
 * and changes its language through SwitchLanguage and through a locale-change event sent to the
 * application. The catalogue binding outlasts a window, so the fixture's destructor and each table
 * case bind "de" again to an empty file name.
 */
#include "ui/Language.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StandInFrames.h"
#include "UiHarness.h"
#include "platform/TranslateFmtStr.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"

using namespace vl;

namespace {

// Reads the titles afresh from the menu bar on each call, so a call after a switch sees the new
// language.
std::vector<std::string> MenuTitles(QMainWindow& AWindow) {
  std::vector<std::string> titles;
  for (QAction* menu : AWindow.menuBar()->actions()) titles.push_back(menu->text().toStdString());
  return titles;
}

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest()
      : application_(test::TestApplication()),
        config_home_("XDG_CONFIG_HOME", test::ScratchDir("language_config").c_str()),
        no_all_("LC_ALL", nullptr),
        no_messages_("LC_MESSAGES", nullptr) {
    TFrameExport::SetAnimationsEnabled(false);
    test::RegisterStandInFrames();
  }
  // Runs even when an ASSERT leaves a test early, so a test that ended in English does not pass
  // its catalogue on to the next one.
  ~LanguageTest() override { BindTextDomainFile(u"de", u""); }

  QApplication& application_;
  test::ScopedEnv config_home_, no_all_, no_messages_;
};

}  // namespace

TEST_F(LanguageTest, UserLanguageChoosesTheCatalogueBesideTheProgram) {
  // A scratch folder without a catalogue; the slash is added because the path is used as a folder
  // prefix, like LanguageFolder().
  const UnicodeString empty = UTF8ToString(test::ScratchDir("language_none").string()) + u"/";
  struct Case {
    const char* language;
    UnicodeString folder;
    std::vector<std::string> menus;
    std::string start;
  };
  // French expects the same English captions as "en". The last case asks for English too, but its
  // folder holds no catalogue, so the German source texts remain.
  const Case cases[] = {
      {"en", LanguageFolder(), {"Vellicor", "File", "Output folder", "Window", "Help"}, "Export"},
      {"fr", LanguageFolder(), {"Vellicor", "File", "Output folder", "Window", "Help"}, "Export"},
      {"en", empty, {"Vellicor", "Datei", "Ausgabeordner", "Fenster", "Hilfe"}, "Exportieren"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + StringToUTF8(c.folder));
    // Drops the catalogue of the previous case. Without this the third case could still show the
    // English captions bound by the second.
    BindTextDomainFile(u"de", u"");
    test::ScopedEnv language("LANGUAGE", c.language);
    ASSERT_TRUE(SwitchCatalogue(u"", c.folder));
    TVellicorConfiguration config;
    TFormMain window(config);
    EXPECT_EQ(MenuTitles(window), c.menus);
    EXPECT_EQ(window.GetButtonStartExport().text().toStdString(), c.start);
  }
}

TEST_F(LanguageTest, SwitchingRelabelsTheOpenWindow) {
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  // Held by reference across both switches: the button must be relabelled in place, not replaced
  // by a new one.
  QToolButton& images = window.GetFormatOptionsFrame().GetButton(4);
  EXPECT_EQ(images.text().toStdString(), "Bilder");
  window.SwitchLanguage(u"en");
  EXPECT_EQ(MenuTitles(window), (std::vector<std::string>{"Vellicor", "File", "Output folder", "Window", "Help"}));
  EXPECT_EQ(images.text().toStdString(), "Images");
  EXPECT_EQ(window.GetButtonStartExport().text().toStdString(), "Export");
  window.SwitchLanguage(u"de");
  EXPECT_EQ(images.text().toStdString(), "Bilder");
  EXPECT_EQ(MenuTitles(window)[1], "Datei");

  // The locale-change event switches when the user's language changed, and only then.
  test::ScopedEnv language("LANGUAGE", "en");
  // One event object serves both sends, so only the state of the language differs between them.
  QEvent changed(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &changed);
  EXPECT_EQ(MenuTitles(window)[1], "File");
  // LANGUAGE is still "en" here. The second event therefore finds the same user language as the
  // first and must leave the explicit choice of German alone.
  window.SwitchLanguage(u"de");
  QCoreApplication::sendEvent(qApp, &changed);
  EXPECT_EQ(MenuTitles(window)[1], "Datei") << "the user's language did not change again";
}
