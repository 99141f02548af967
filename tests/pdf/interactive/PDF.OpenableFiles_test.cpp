// Executed actions hand only documents and web or mail addresses to the desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TestSupport.h"
#include "pdf/interactive/PDF.OpenableFiles.h"

namespace vl {
namespace {

TEST(OpenableFiles, OnlyDocumentsAndWebOrMailAddresses) {
  const auto dir = test::ScratchDir("openable");
  struct TCase {
    const char* Name;
    unsigned Mode;
    bool Openable;
  };
  // "plan.pdf.exe" shows that the last extension decides, and "report.pdf" with mode 0755 that
  // execute permission rules out an otherwise accepted name.
  for (const TCase& c : {TCase{"plan.pdf", 0644, true}, TCase{"notes.txt", 0644, true},
                         TCase{"plan.pdf.exe", 0644, false}, TCase{"run.sh", 0644, false},
                         TCase{"tool.py", 0644, false}, TCase{"app.desktop", 0644, false},
                         TCase{"report.pdf", 0755, false}}) {
    const auto path = dir / c.Name;
    // The stream closes at the end of the statement. The mode is then set explicitly, because the
    // one given at creation depends on the umask.
    std::ofstream(path) << "x";
    ::chmod(path.c_str(), c.Mode);
    EXPECT_EQ(IsOpenableDocument(UTF8ToString(path.string())), c.Openable) << c.Name;
  }
  // An accepted extension is not enough without an existing file, and a directory is refused as
  // well.
  EXPECT_FALSE(IsOpenableDocument(UTF8ToString((dir / "missing.pdf").string())));
  EXPECT_FALSE(IsOpenableDocument(UTF8ToString(dir.string())));

  for (const char16_t* uri : {u"http://example.org", u"HTTPS://example.org/a", u"mailto:a@b.c"})
    EXPECT_TRUE(IsOpenableAddress(uri)) << StringToUTF8(uri);
  for (const char16_t* uri : {u"file:///etc/passwd", u"javascript:alert(1)", u"/usr/bin/xterm", u"http://", u""})
    EXPECT_FALSE(IsOpenableAddress(uri)) << StringToUTF8(uri);
}

TEST(OpenableFiles, MimeTypesFromTheDesktopDatabase) {
  UnicodeString extension;
  // The lookup relies on the machine's MIME database, so an empty answer for a common extension
  // skips the test rather than failing it.
  if (MimeTypeForFileName(u"a.pdf").empty()) GTEST_SKIP() << "no shared MIME database";
  EXPECT_EQ(MimeTypeForFileName(u"A.PDF"), u"application/pdf");
  EXPECT_TRUE(GetFileExtForMimeType(u"application/pdf", extension));
  EXPECT_EQ(extension, u".pdf");
  EXPECT_FALSE(GetFileExtForMimeType(u"application/x-unknown-kind", extension));
}

}  // namespace
}  // namespace vl
