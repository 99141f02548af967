/*
 * Checks the Linux platform layer through its visible effects: debug text by capturing both output
 * streams, and URI launching by reading back the arguments a recording opener received.
 * Diagnostics scopes divert debug lines of their own thread, the innermost scope first, and the
 * enclosing scope takes over again when the inner one ends.
 */
#include "PDF.Platform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PDF.Platform.Linux.h"
#include "PlatformTestHelpers.h"
#include "TestSupport.h"

using namespace vl;

TEST(PDFPlatform, DebugPrintWritesOnePrefixedLineToStandardError) {
  TPDFPlatform& platform = PDFPlatform();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  platform.DebugPrint(u"abc");
  // The character U+00E4 goes in as UTF-16 and must come out as the two UTF-8 bytes C3 A4.
  platform.DebugPrint(u"%s hat %d Seiten (%.1f)", {u"Datei \u00e4", 12, 2.5});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "PDF.Platform.Linux: abc\nPDF.Platform.Linux: Datei \xC3\xA4 hat 12 Seiten (2.5)\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PDFPlatform, ADiagnosticsScopeTakesTheLinesOfItsThreadWhileItLives) {
  std::vector<UnicodeString> outer, inner;
  testing::internal::CaptureStderr();
  {
    TDiagnosticsScope outerScope([&outer](const UnicodeString& AText) { outer.push_back(AText); });
    PDFPlatform().DebugPrint(u"eins");
    {
      TDiagnosticsScope innerScope([&inner](const UnicodeString& AText) { inner.push_back(AText); });
      PDFPlatform().DebugPrint(u"zwei");
      // Both scopes belong to the test's thread, so this line goes to standard error. Joining here
      // keeps the thread's whole life inside them.
      std::thread([] { PDFPlatform().DebugPrint(u"drei"); }).join();
    }
    PDFPlatform().DebugPrint(u"vier");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PDF.Platform.Linux: drei\n");
  EXPECT_EQ(outer, (std::vector<UnicodeString>{u"eins", u"vier"}));
  EXPECT_EQ(inner, std::vector<UnicodeString>{u"zwei"});
}

TEST(PDFPlatform, VersionInfoIsTheBuildVersion) {
  EXPECT_EQ(PDFPlatform().GetVersionInfo(), UTF8ToString(VELLICOR_VERSION));
  EXPECT_EQ(&PDFPlatform(), &PDFPlatform());
}

TEST(PDFPlatform, LaunchURIPassesTheURIAsOneUnchangedArgument) {
  const auto dir = test::ScratchDir("pdf_platform_launch");
  const auto opener = test::WriteRecordingOpener(dir);
  // A shell would split or interpret these characters. The expected record is a count of one
  // argument, then the untouched text.
  const UnicodeString uri = u"file:///tmp/a b;c \"d\" 'e'|f&g";
  TPDFPlatformLinux(opener.string()).LaunchURI(uri);
  EXPECT_EQ(test::RecordedArguments(opener), "1\n[" + StringToUTF8(uri) + "]\n");
}
