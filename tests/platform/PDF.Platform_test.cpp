#include "PDF.Platform.h"

#include <gtest/gtest.h>

#include "PDF.Platform.Linux.h"
#include "PlatformTestHelpers.h"
#include "TestSupport.h"

using namespace vl;

TEST(PDFPlatform, DebugPrintWritesOnePrefixedLine) {
  TPDFPlatform& platform = PDFPlatform();
  testing::internal::CaptureStdout();
  platform.DebugPrint(u"abc");
  platform.DebugPrint(u"%s hat %d Seiten (%.1f)", {u"Datei \u00e4", 12, 2.5});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "PDF.Platform.Linux: abc\nPDF.Platform.Linux: Datei \xC3\xA4 hat 12 Seiten (2.5)\n");
}

TEST(PDFPlatform, VersionInfoIsTheBuildVersion) {
  EXPECT_EQ(PDFPlatform().GetVersionInfo(), UTF8ToString(VELLICOR_VERSION));
  EXPECT_EQ(&PDFPlatform(), &PDFPlatform());
}

TEST(PDFPlatform, LaunchURIPassesTheURIAsOneUnchangedArgument) {
  const auto dir = test::ScratchDir("pdf_platform_launch");
  const auto opener = test::WriteRecordingOpener(dir);
  const UnicodeString uri = u"file:///tmp/a b;c \"d\" 'e'|f&g";
  TPDFPlatformLinux(opener.string()).LaunchURI(uri);
  EXPECT_EQ(test::RecordedArguments(opener), "1\n[" + StringToUTF8(uri) + "]\n");
}
