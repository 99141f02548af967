/*
 * Looks up, names and starts applications through the desktop entries of a test desktop, and sends
 * mail through a recorded xdg-email. The test desktop is one shared instance: files written under
 * its root stay for later tests, so they have different names, and a test that counts program runs
 * clears the records first. The recorded argument lists show exactly what a started program
 * received.
 */
#include "DesktopApplications.h"

#include <gtest/gtest.h>

#include <fstream>

#include "KV_System.Platform.Linux.h"
#include "TestDesktop.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

UnicodeString DesktopPath(const fs::path& APath) { return UTF8ToString(APath.string()); }

// The stream is closed before the path is returned, so the caller finds the whole text in the
// file.
fs::path DesktopFileWith(const fs::path& APath, const std::string& AText) {
  std::ofstream(APath) << AText;
  return APath;
}

}  // namespace

TEST(DesktopApplications, DefaultApplicationFirstThenTheOthers) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  const fs::path text = DesktopFileWith(desktop.Root() / "notes.txt", "some words\n");
  std::vector<TDesktopApplication> applications;
  ASSERT_TRUE(GetApplicationsForFile(DesktopPath(text), applications));
  ASSERT_EQ(applications.size(), 2u);
  EXPECT_EQ(applications[0].FId, u"recorder-two.desktop");
  EXPECT_EQ(applications[0].FName, u"Recorder Two");
  EXPECT_EQ(applications[0].FFileName, DesktopPath(desktop.DesktopFile("recorder-two")));
  ASSERT_FALSE(applications[0].FIconNames.empty());
  EXPECT_EQ(applications[0].FIconNames[0], u"vellicor-test-recorder");
  EXPECT_EQ(applications[1].FId, u"recorder-one.desktop");

  // A type no entry declares, and a missing file.
  const fs::path binary = DesktopFileWith(desktop.Root() / "data.bin", std::string("\x00\x01\x02\xff", 4));
  // An unknown type is a success with no applications, a missing file a failure. The vector still
  // holds the two entries from above, so the call has to empty it.
  EXPECT_TRUE(GetApplicationsForFile(DesktopPath(binary), applications));
  EXPECT_TRUE(applications.empty());
  EXPECT_FALSE(GetApplicationsForFile(DesktopPath(desktop.Root() / "missing.txt"), applications));
}

TEST(DesktopApplications, PlatformNamesTheDefaultApplication) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  const fs::path text = DesktopFileWith(desktop.Root() / "named.txt", "text\n");
  TSystemPlatformLinux platform;
  EXPECT_EQ(platform.GetAssociatedAppFriendlyName(DesktopPath(text)), u"Recorder Two");
  // No file of this name is written, and the answer is an empty name instead of an exception.
  EXPECT_EQ(platform.GetAssociatedAppFriendlyName(DesktopPath(desktop.Root() / "none.bin")), u"");
  TDesktopApplication application;
  ASSERT_TRUE(GetDefaultApplicationForFile(DesktopPath(text), application));
  EXPECT_EQ(application.FFileName, DesktopPath(desktop.DesktopFile("recorder-two")));
}

TEST(DesktopApplications, OpensEachExistingFileAsOneArgument) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  desktop.ClearRecords();
  const fs::path spaced = DesktopFileWith(desktop.Root() / "with space \"quoted\".txt", "a\n");
  const fs::path plain = DesktopFileWith(desktop.Root() / "plain.txt", "b\n");
  // The file that doesn't exist is left out, and the other two go to one run of the application in
  // the order given.
  ASSERT_TRUE(OpenFilesWithApplication({DesktopPath(spaced), DesktopPath(desktop.Root() / "gone.txt"), DesktopPath(plain)}, u"recorder-one.desktop"));
  const auto runs = desktop.Recorded("recorder-one", 1);
  ASSERT_EQ(runs.size(), 1u);
  // The name with spaces and quotes arrives as a single unchanged argument, which a command line
  // split at spaces would not give.
  EXPECT_EQ(runs[0], (std::vector<std::string>{spaced.string(), plain.string()}));
  // With nothing to open the call succeeds even for an unknown application; with a file the same
  // id fails.
  EXPECT_TRUE(OpenFilesWithApplication({}, u"nothing.desktop"));
  EXPECT_FALSE(OpenFilesWithApplication({DesktopPath(plain)}, u"nothing.desktop"));
}

TEST(SystemPlatformMail, EachValueIsOneArgumentAndRecipientsComeLast) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  desktop.ClearRecords();
  const fs::path attachment = DesktopFileWith(desktop.Root() / "Vellicor.zip", "zip");
  TSystemPlatformLinux platform;
  ASSERT_TRUE(platform.SendEMail(u"me@example.org", u"you@example.org",
                                 std::vector<UnicodeString>{DesktopPath(attachment), DesktopPath(desktop.Root() / "missing.zip")}, u"",
                                 u"Say \"hi\"; $(echo no)", u"", u"copy@example.org"));
  const auto runs = desktop.Recorded("xdg-email", 1);
  ASSERT_EQ(runs.size(), 1u);
  // The subject arrives with its quotes and $(...) unexpanded, the missing attachment is dropped,
  // and the recipient stands after the options.
  EXPECT_EQ(runs[0], (std::vector<std::string>{"--utf8", "--subject", "Say \"hi\"; $(echo no)", "--cc",
                                               "copy@example.org", "--attach", attachment.string(),
                                               "you@example.org"}));
  // A recipient starting with a dash would read as an option of xdg-email, so the call returns
  // false. The attachment is passed here as a single name instead of a list.
  for (const char16_t* refused : {u"-x", u"--help"})
    EXPECT_FALSE(platform.SendEMail(u"", refused, DesktopPath(attachment), u"", u"s", u"", u""));
  EXPECT_FALSE(platform.SendEMail(u"", u"", DesktopPath(attachment), u"", u"s", u"-bcc", u""));
}

TEST(SystemPlatformMail, ExtensionOfMimeType) {
  TSystemPlatformLinux platform;
  UnicodeString extension;
  EXPECT_TRUE(platform.GetFileExtForMimeType(u"application/pdf", extension));
  // The extension includes its dot.
  EXPECT_EQ(extension, u".pdf");
  EXPECT_FALSE(platform.GetFileExtForMimeType(u"application/x-vellicor-unknown", extension));
}
