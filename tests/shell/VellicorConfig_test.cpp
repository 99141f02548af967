/*
 * Tests the settings of the program: their defaults, reading and writing the XML file, copying
 * between configurations, and when an update check is due. The fixture points XDG_CONFIG_HOME at a
 * scratch folder, so Load and Save meet only files the test has put there. Values come about in
 * two ways that must not be mixed up: Initialize sets the defaults of a new installation, while a
 * file that is read leaves absent groups at their creation values. Several tests rest on that
 * difference.
 */
#include "shell/Vellicor.Config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "ShellTestFiles.h"
#include "platform/KV_Strings.h"
#include "platform/KV_System.Platform.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using namespace test;

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest()
      : dir_(TestFolder("vellicor_config_")),
        config_env_("XDG_CONFIG_HOME", dir_.c_str()) {}

  // Has to match the path that Load and Save derive from XDG_CONFIG_HOME, because the tests write
  // here and expect Load to find it.
  fs::path File() const { return dir_ / "Korvald" / "Vellicor" / "Vellicor8_MAC.xml"; }

  // A settings file of the given length: the root element padded with spaces inside the language.
  void WriteSettings(size_t length, const std::string& body = "<Language>fr</Language>") {
    fs::create_directories(File().parent_path());
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vellicor8_MAC>\n";
    const std::string tail = "\n</Vellicor8_MAC>\n";
    std::string text = head + body + tail;
    // Keeps the unsigned subtraction below from wrapping round when the body is longer than the
    // wanted length.
    ASSERT_LE(text.size(), length);
    // With the default body the text has 96 bytes, so a length of 100 adds 4 spaces and 101 adds
    // 5. They go in behind the root's start tag, which leaves the XML well formed.
    text.insert(head.size(), length - text.size(), ' ');
    WriteBytes(File(), text);
  }

  // Must stay ahead of config_env_: members are initialized in the order of declaration, and the
  // variable takes its value from this path.
  fs::path dir_;
  ScopedEnv config_env_;
};

TEST_F(ConfigTest, NewConfigurationHasTheDefaultsOfEverySet) {
  TVellicorConfiguration config;
  config.Initialize();
  TExportOptions& exports = config.GetExportOptions();
  EXPECT_TRUE(exports.FPromptReplace);
  EXPECT_TRUE(exports.FPromptOCRScans);
  EXPECT_TRUE(exports.FUseTagInfo);
  EXPECT_FALSE(exports.FProcessInvisibleTexts);
  EXPECT_EQ(exports.GetOutputDir(), u"");
  EXPECT_EQ(config.GetFontOptions().GetDefaultFont(), u"Helvetica");
  EXPECT_EQ(config.GetUpdateCheckOptions().FCheckInterval, TUpdateCheckInterval::uciWeekly);
  TFormatOptions& formats = config.GetFormatOptions();
  EXPECT_EQ(formats.FLastOptionsFormat, TPdfOutputFormat::ofWord);
  // Taken from the platform and not fixed, as the default follows the language of the system the
  // test runs on.
  EXPECT_EQ(formats.FTxtOptions.FOptions.FOCRLanguage, SystemPlatform().GetSystemLangID());
  EXPECT_EQ(formats.FWordOptions.FOptions.FOCRLanguage, SystemPlatform().GetSystemLangID());
  EXPECT_EQ(formats.FXLSOptions.FOptions.FPrecision, 7);
  EXPECT_EQ(formats.FXLSOptions.FOptions.FExcelOutputFormat, TExcelOutputFormat::ffXLS97);
  EXPECT_TRUE(formats.FThumbOptions.FSVGDrawingOptions.Contains(TSVGDrawingOption::svgAnnots));
}

TEST_F(ConfigTest, PlacementOffTheWorkAreaIsCentredAgain) {
  TPlacement placement;
  // One edge too far out replaces all four values, including the width of 700 that would fit by
  // itself. The new square of 680 is centred, on a width of 1920 at (1920 - 680) / 2 = 620.
  placement.SetLeft(-6);
  placement.SetTop(10);
  placement.SetWidth(700);
  placement.SetHeight(600);
  EXPECT_EQ(placement.GetLeft(), 620);
  EXPECT_EQ(placement.GetTop(), 200);
  EXPECT_EQ(placement.GetWidth(), 680);
  EXPECT_EQ(placement.GetHeight(), 680);

  // The edges may stand out by 5 points.
  placement.SetLeft(-5);
  placement.SetTop(-5);
  // From -5 the window reaches to 1925, which is 5 points beyond each side and just allowed.
  placement.SetWidth(1920 + 10);
  placement.SetHeight(300);
  EXPECT_EQ(placement.GetLeft(), -5);
  EXPECT_EQ(placement.GetWidth(), 1930);
  // A width this small is refused as well and brings back the standard size.
  placement.SetWidth(49);
  EXPECT_EQ(placement.GetWidth(), 680);
}

TEST_F(ConfigTest, MissingOrShortFileGivesTheDefaults) {
  TVellicorConfiguration missing;
  // Without a file Load ends with the same defaults as Initialize, so the prompt is on.
  missing.Load();
  EXPECT_TRUE(missing.GetExportOptions().FPromptReplace);

  // A file of 100 bytes counts as no file at all: its language is not taken, although the XML is
  // complete.
  WriteSettings(100);
  TVellicorConfiguration short_file;
  short_file.Load();
  EXPECT_TRUE(short_file.GetExportOptions().FPromptReplace);
  EXPECT_NE(short_file.GetLanguage(), u"fr");

  // One byte more is read: the groups it lacks keep their creation values.
  WriteSettings(101);
  TVellicorConfiguration read;
  read.Load();
  EXPECT_EQ(read.GetLanguage(), u"fr");
  // False here and true above: once a file is read, the absent export group is not filled with the
  // defaults of Initialize.
  EXPECT_FALSE(read.GetExportOptions().FPromptReplace);
  EXPECT_FALSE(read.GetExportOptions().FPromptOCRScans);
  EXPECT_EQ(read.GetExportOptions().FOutputDirectoryMode, TOutputDirectoryMode::odmGlobal);
  EXPECT_EQ(read.GetPlacement().GetWidth(), 680);
  EXPECT_EQ(read.GetFormatOptions().FTxtOptions.FOptions.FRowsPerPage, 65);
}

TEST_F(ConfigTest, StoredValuesAreReadBack) {
  // Mixes values that are taken as they stand with two that have to be corrected on load: a left
  // edge outside the work area and a font name of blanks only.
  WriteSettings(400,
                "<Placement><Left>-6</Left><Top>10</Top><Width>700</Width><Height>500</Height></Placement>"
                "<FontOptions><DefaultFont>   </DefaultFont></FontOptions>"
                "<FormatOptions><LastOptionsFormat>ofTxt</LastOptionsFormat>"
                "<TxtOptions><Encoding>teUTF8</Encoding><RowsPerPage>70</RowsPerPage></TxtOptions></FormatOptions>");
  TVellicorConfiguration config;
  config.Load();
  EXPECT_EQ(config.GetPlacement().GetLeft(), 620);
  EXPECT_EQ(config.GetFontOptions().GetDefaultFont(), u"Helvetica");
  const TFormatOptions& formats = config.GetFormatOptions();
  EXPECT_EQ(formats.FLastOptionsFormat, TPdfOutputFormat::ofTxt);
  EXPECT_EQ(formats.FTxtOptions.FOptions.FEncoding, TTxtCharacterEncoding::teUTF8);
  EXPECT_EQ(formats.FTxtOptions.FOptions.FRowsPerPage, 70);
  // Left out of the file, so the creation value remains although its neighbours in the same group
  // were read.
  EXPECT_EQ(formats.FTxtOptions.FOptions.FCharPerRow, 136);
}

TEST_F(ConfigTest, SaveLoadAndSaveGiveTheSameBytes) {
  TVellicorConfiguration first;
  first.Initialize();
  // Given without a closing slash; the setter adds it, and the file must hold /tmp/out/.
  first.GetExportOptions().SetOutputDir(u"/tmp/out");
  first.GetExportOptions().FOutputDirectoryMode = TOutputDirectoryMode::odmSource;
  first.GetFormatOptions().FLastOptionsFormat = TPdfOutputFormat::ofThumb;
  first.GetFormatOptions().FThumbOptions.FSVGDrawingOptions.Exclude(TSVGDrawingOption::svgTexts);
  first.GetFormatOptions().FThumbOptions.FOptions.ScaleFactor = 1.5;
  first.GetFormatOptions().FWordOptions.FOptions.FOutputFormat = TWordOutputFormat::wofRTF;
  first.GetUpdateCheckOptions().FLastCheck = 46000;
  first.GetPlacement().SetLeft(30);
  int saved = 0;
  // Counts the notifications, of which one Save must give exactly one.
  first.FOnSaved = [&saved](TVellicorConfiguration&) { ++saved; };
  first.Save();
  EXPECT_EQ(saved, 1);
  const std::string bytes = ReadBytes(File());
  EXPECT_NE(bytes.find("<OutputDir>/tmp/out/</OutputDir>"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("<Version>"), std::string::npos);

  TVellicorConfiguration second;
  second.Load();
  EXPECT_EQ(second.GetPlacement().GetLeft(), 30);
  EXPECT_EQ(second.GetExportOptions().FOutputDirectoryMode, TOutputDirectoryMode::odmSource);
  EXPECT_FALSE(second.GetFormatOptions().FThumbOptions.FSVGDrawingOptions.Contains(TSVGDrawingOption::svgTexts));
  second.Save();
  // Equal bytes also cover the settings that are not compared one by one above, such as the scale
  // factor, the Word format and the last check.
  EXPECT_EQ(ReadBytes(File()), bytes);
}

// The link stands where the settings file belongs. Writing through it would change elsewhere.xml,
// so Save must put a regular file in its place.
TEST_F(ConfigTest, SaveReplacesALinkInsteadOfWritingThroughIt) {
  fs::create_directories(File().parent_path());
  const fs::path target = dir_ / "elsewhere.xml";
  WriteBytes(target, "keep");
  fs::create_symlink(target, File());
  TVellicorConfiguration config;
  config.Initialize();
  config.Save();
  EXPECT_EQ(ReadBytes(target), "keep");
  EXPECT_FALSE(fs::is_symlink(File()));
}

TEST_F(ConfigTest, SaveIntoAFolderThatCannotBeMadeRaises) {
  // A plain file takes the name of a folder on the way to the settings file, so the folder cannot
  // be created.
  WriteBytes(dir_ / "Korvald", "a file where the folder belongs");
  TVellicorConfiguration config;
  config.Initialize();
  try {
    config.Save();
    // Reached only if Save returns normally; without it the test would pass when no exception is
    // thrown.
    FAIL() << "no error";
  } catch (const Exception& error) {
    // With a start position of 0, rfind tests for a prefix, which leaves the rest of the message
    // open.
    EXPECT_EQ(error.Message().rfind(u"Verzeichnis konnte nicht erzeugt werden: ", 0), 0u)
        << StringToUTF8(error.Message());
  }
}

TEST_F(ConfigTest, AssignKeepsThePlacement) {
  TVellicorConfiguration source;
  source.Initialize();
  source.GetPlacement().SetLeft(10);
  source.SetLanguage(u"fr");
  source.GetExportOptions().SetOutputDir(u"/data");
  source.GetFormatOptions().FTxtOptions.FOptions.FCharPerRow = 99;
  TVellicorConfiguration target;
  target.Initialize();
  // Differs from the 10 in the source, so that a copied placement would show.
  target.GetPlacement().SetLeft(40);
  target.Assign(source);
  EXPECT_EQ(target.GetPlacement().GetLeft(), 40);
  EXPECT_EQ(target.GetLanguage(), u"fr");
  EXPECT_EQ(target.GetExportOptions().GetOutputDir(), u"/data/");
  EXPECT_EQ(target.GetFormatOptions().FTxtOptions.FOptions.FCharPerRow, 99);
}

TEST(UpdateCheckOptions, CheckIsDueAfterItsInterval) {
  // The current day without its time, so that days_ago counts whole days.
  const double today = std::floor(Now());
  struct Case {
    TUpdateCheckInterval interval;
    double days_ago;
    bool due;
  };
  // Each interval is tried on both sides of its limit: 1 day, 7 days and 30 days count as due, one
  // day less does not. At startup is due even on the same day, and never stays off after 1000
  // days.
  const Case cases[] = {
      {TUpdateCheckInterval::uciDaily, 1, true},     {TUpdateCheckInterval::uciDaily, 0, false},
      {TUpdateCheckInterval::uciWeekly, 7, true},    {TUpdateCheckInterval::uciWeekly, 6, false},
      {TUpdateCheckInterval::uciMonthly, 29, false}, {TUpdateCheckInterval::uciMonthly, 30, true},
      {TUpdateCheckInterval::uciAtStartup, 0, true}, {TUpdateCheckInterval::uciNever, 1000, false},
  };
  for (const Case& c : cases) {
    TUpdateCheckOptions options;
    options.FCheckInterval = c.interval;
    options.FLastCheck = today - c.days_ago;
    EXPECT_EQ(options.CheckNow(), c.due) << static_cast<int>(c.interval) << " " << c.days_ago;
  }
}

}  // namespace
}  // namespace vl
