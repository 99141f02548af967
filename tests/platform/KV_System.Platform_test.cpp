#include "KV_System.Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "KV_System.Platform.Linux.h"
#include "PlatformTestHelpers.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

TEST(SystemPlatform, LocaleAndLanguageFromTheEnvironment) {
  struct Case {
    const char* lang;
    const char* language;  // LANGUAGE, nullptr for unset
    UnicodeString code, code_short, preferred;
    int32_t locale_id;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", nullptr, u"de_DE", u"de", u"de_DE", 0x0407},
      {"de_AT.UTF-8@euro", nullptr, u"de_AT", u"de", u"de_AT", 0x0C07},
      {"fr_SN.UTF-8", "fr:en", u"fr_SN", u"fr", u"fr", 0x040C},  // unknown region: the language's first locale
      {"xx_YY", nullptr, u"xx_YY", u"xx", u"xx_YY", 0x0409},
      {"C.UTF-8", nullptr, u"en_US", u"en", u"", 0x0409},
      {"sv", nullptr, u"sv", u"sv", u"sv", 0x041D},
  };
  TSystemPlatformLinux platform;
  test::ScopedEnv no_all("LC_ALL", nullptr), no_messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    test::ScopedEnv lang("LANG", c.lang), language("LANGUAGE", c.language);
    EXPECT_EQ(platform.GetSystemLangCode(), c.code);
    EXPECT_EQ(platform.GetSystemLangCodeShort(), c.code_short);
    EXPECT_EQ(platform.GetUserPreferedLangCode(), c.preferred);
    EXPECT_EQ(platform.GetSystemLocaleID(), c.locale_id);
    EXPECT_EQ(platform.GetSystemLangID(), c.locale_id & 255);
    EXPECT_EQ(platform.GetUserUILanguage(), c.locale_id);
  }
  test::ScopedEnv lang("LANG", "de_DE.UTF-8"), all("LC_ALL", "it_IT.UTF-8");
  EXPECT_EQ(platform.GetSystemLangCode(), u"it_IT") << "LC_ALL overrides LANG";
}

TEST(SystemPlatform, PrimaryLanguageAndItsIndex) {
  TSystemPlatformLinux platform;
  EXPECT_EQ(platform.GetPrimaryLang(u"de_DE.UTF-8"), u"de");
  EXPECT_EQ(platform.GetPrimaryLang(u"pt-BR"), u"pt");
  EXPECT_EQ(platform.GetPrimaryLang(UnicodeString(300, u'a')).size(), 255u);
  EXPECT_EQ(platform.GetIdOfPrimaryLang(u"en"), 0);
  EXPECT_GT(platform.GetIdOfPrimaryLang(u"de"), 0);
  EXPECT_EQ(platform.GetIdOfPrimaryLang(u"xx"), -1);
  EXPECT_EQ(platform.GetIdOfPrimaryLang(u""), -1);
}

TEST(SystemPlatform, IsLargeSizeComparesWith64BitProducts) {
  TSystemPlatform& platform = SystemPlatform();
  ASSERT_EQ(platform.GetScreenWidth(), 1920);
  ASSERT_EQ(platform.GetScreenHeight(), 1080);
  EXPECT_FALSE(platform.IsLargeSize(1920, 1080));
  EXPECT_TRUE(platform.IsLargeSize(1921, 1080));
  EXPECT_TRUE(platform.IsLargeSize(50000, 50000));  // 2.5e9 pixels overflow 32 bits
  EXPECT_TRUE(platform.IsLargeSize(INT32_MAX, INT32_MAX));
  EXPECT_FALSE(platform.IsLargeSize(0, 50000));
}

TEST(SystemPlatform, ScreenWithoutDisplay) {
  TSystemPlatformLinux platform;
  int32_t x = 0, y = 0, height = 0, width = 0;
  platform.GetScreenResolution(x, y);
  platform.GetScreenWorkArea(height, width);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(72, 72));
  EXPECT_EQ(std::make_pair(height, width), std::make_pair(1080, 1920));
}

TEST(SystemPlatform, TempFileNameIsTheFirstFreeNumberAndCreatesNothing) {
  const fs::path dir = test::ScratchDir("platform_tempname");
  test::ScopedEnv tmpdir("TMPDIR", dir.c_str());
  std::ofstream(dir / "1.tmp");
  std::ofstream(dir / "2.tmp");
  fs::create_symlink(dir / "missing", dir / "3.tmp");  // a dangling link is taken too
  TSystemPlatformLinux platform;
  EXPECT_EQ(platform.GetTempPath(), UTF8ToString(dir.string() + "/"));
  EXPECT_EQ(platform.GetTempFileName(), UTF8ToString((dir / "4.tmp").string()));
  EXPECT_FALSE(fs::exists(dir / "4.tmp"));

  test::ScopedEnv relative("TMPDIR", "relative/dir");
  EXPECT_EQ(platform.GetTempPath(), u"/tmp/");
}

TEST(SystemPlatform, SettingsAndDocumentsFolders) {
  const fs::path home = test::ScratchDir("platform_home");
  test::ScopedEnv home_env("HOME", home.c_str());
  TSystemPlatformLinux platform;
  const UnicodeString home_text = UTF8ToString(home.string());
  {
    test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform.GetSystemAppSettingsPath(), home_text + u"/.config");
    EXPECT_EQ(platform.GetDocumentsPath(), home_text + u"/Documents/");
  }
  {
    test::ScopedEnv config("XDG_CONFIG_HOME", "not/absolute");
    EXPECT_EQ(platform.GetSystemAppSettingsPath(), home_text + u"/.config");
  }
  const fs::path config = home / "cfg";
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  test::ScopedEnv config_env("XDG_CONFIG_HOME", (config.string() + "/").c_str());
  EXPECT_EQ(platform.GetSystemAppSettingsPath(), UTF8ToString(config.string()));
  EXPECT_EQ(platform.GetDocumentsPath(), home_text + u"/Dokumente/");
}

TEST(SystemPlatform, ProgramPathAndUserNames) {
  TSystemPlatformLinux platform;
  const UnicodeString program = platform.GetProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), u'/');
  EXPECT_TRUE(fs::is_directory(StringToUTF8(program)));
  EXPECT_FALSE(platform.GetUserLoginName().empty());
  EXPECT_FALSE(platform.GetComputerUserName().empty());
  EXPECT_EQ(platform.GetBuildInfo(u""), UTF8ToString(VELLICOR_VERSION));
}

TEST(SystemPlatform, OpenURIPassesTheURIAsOneUnchangedArgument) {
  const fs::path dir = test::ScratchDir("platform_open_uri");
  const fs::path opener = test::WriteRecordingOpener(dir);
  TSystemPlatformLinux platform(opener.string());
  const UnicodeString uri = u"https://example.org/a b?q=\"x\";rm -rf $HOME 'y' `z` \u00e4";
  ASSERT_EQ(platform.OpenURI(uri), 0);
  EXPECT_EQ(test::RecordedArguments(opener), "1\n[" + StringToUTF8(uri) + "]\n");
}

TEST(SystemPlatform, OpenURIReportsWhyTheOpenerDidNotStart) {
  const fs::path dir = test::ScratchDir("platform_open_errors");
  std::ofstream(dir / "not-executable") << "#!/bin/sh\n";
  std::ofstream(dir / "no-format") << "\x7f" "ELF garbage";
  fs::permissions(dir / "no-format", fs::perms::owner_all);
  struct Case {
    fs::path opener;
    UnicodeString uri;
    int32_t code;
  };
  const Case cases[] = {
      {dir / "missing", u"https://example.org", 2},
      {dir / "not-executable", u"https://example.org", 3},
      {dir / "no-format", u"https://example.org", 5},
      {"/bin/true", u"--help", 1},  // would be read as an option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener.string());
    EXPECT_EQ(TSystemPlatformLinux(c.opener.string()).OpenURI(c.uri), c.code);
  }
}

TEST(SystemPlatform, OneInstanceForAllThreads) {
  std::vector<TSystemPlatform*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &SystemPlatform(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<TSystemPlatform*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(seen.front(), &SystemPlatform());
}
