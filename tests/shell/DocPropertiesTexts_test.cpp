/*
 * Checks the values of the properties dialog: size texts, file times, and what ReadPdfProperties
 * reports. The PDF cases are variants of one demo file, made during the test by qpdf and by Python
 * with pikepdf, so both tools must be installed. Each variant changes one aspect, such as
 * encryption or linearization, and the loop compares the whole set of properties for each.
 */
#include "shell/DocPropertiesTexts.h"

#include <gtest/gtest.h>

#include "ShellTestFiles.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

fs::path DemoPdf() { return fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf"; }

// A copy of the demo made by a reference tool; the test fails when the tool does.
fs::path MadeBy(std::vector<std::string> AArgs, const fs::path& AOutput) {
  // The check does not stop the test, as a fatal one cannot be used in a function that returns a
  // value; the path comes back even after a failure.
  const test::TProgramResult made = test::RunProgram(std::move(AArgs), true);
  EXPECT_TRUE(made.ExitCode == 0 || made.ExitCode == 3) << made.Output;  // qpdf: 3 is success with warnings
  return AOutput;
}

}  // namespace

TEST(DocumentProperties, SizesInTheInterfaceLanguage) {
  struct Case {
    int64_t bytes;
    bool with_bytes;
    const char16_t* language;
    const char16_t* text;
  };
  // Units step by 1024: 1234567 / 1048576 is 1.177, shown as 1.18 MB. KB and MB carry two decimals
  // and TB three, so 3 << 39, one and a half TB, reads 1,500 with the German decimal comma. TB is
  // the largest unit, hence 5120.000 TB for 5 << 50.
  const Case cases[] = {
      {0, true, u"de", u"0 Byte (0,00 Bytes)"},
      {1023, false, u"de", u"1023 Byte"},
      {1024, false, u"de", u"1,00 KB"},
      {1234567, true, u"de", u"1,18 MB (1.234.567,00 Bytes)"},
      {1234567, true, u"en", u"1.18 MB (1,234,567.00 Bytes)"},
      {int64_t{3} << 39, false, u"de", u"1,500 TB"},
      {int64_t{5} << 50, false, u"en", u"5120.000 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes, c.with_bytes, c.language), c.text) << c.bytes;
  const fs::path empty = test::TestFolder("properties_") / "empty.pdf";
  test::WriteBytes(empty, "");
  EXPECT_EQ(GetFileSize(test::Native(empty), true, u"de"), u"0 Byte (0,00 Bytes)");
  // A missing file must not read like an empty one.
  EXPECT_EQ(GetFileSize(test::Native(empty.parent_path() / "missing.pdf"), true, u"de"), u"??");
  TDateTime created = 0, written = 0;
  ASSERT_TRUE(GetFileTimes(test::Native(empty), created, written));
  // Dates count in days, so the tolerance is one hour.
  EXPECT_NEAR(written, Now(), 1.0 / 24);
  EXPECT_FALSE(GetFileTimes(test::Native(empty.parent_path() / "missing.pdf"), created, written));
}

TEST(DocumentProperties, SecurityVersionLinearizationAndTitleOfRealFiles) {
  const fs::path dir = test::TestFolder("properties_");
  const std::string demo = DemoPdf().string();
  const std::string titled = (dir / "titled.pdf").string();
  // With -c, Python puts the source path in argv[1] and the target in argv[2]. The minimum version
  // pair sets PDF 1.7 with extension level 3, which the version text must show.
  const std::string script = "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\np.docinfo['/Title']='Bericht'\n"
                             "p.docinfo['/Author']='Ann'\np.save(sys.argv[2], min_version=('1.7', 3))\n";
  struct Case {
    fs::path file;
    UnicodeString security, version, title;
    bool linearized;
  };
  // All the files are made while this array is filled, before the loop starts. Only the last has a
  // title set, so the others must show their file name instead.
  const Case cases[] = {
      {DemoPdf(), u"Keine Sicherheit", u"1.6", u"sample.pdf", false},
      {MadeBy({"qpdf", "--encrypt", "", "o", "256", "--", demo, (dir / "aes256.pdf").string()}, dir / "aes256.pdf"),
       u"<256 Bit AES>", u"1.7 (Adobe Extension Level 8)", u"aes256.pdf", false},
      {MadeBy({"qpdf", "--allow-weak-crypto", "--encrypt", "", "o", "128", "--use-aes=n", "--", demo,
               (dir / "rc4.pdf").string()},
              dir / "rc4.pdf"),
       u"<Adobe Standardsicherheit>", u"1.6", u"rc4.pdf", false},
      {MadeBy({"qpdf", "--encrypt", "", "o", "128", "--use-aes=y", "--", demo, (dir / "aes128.pdf").string()},
              dir / "aes128.pdf"),
       u"<Zertifikatsicherheit>", u"1.6", u"aes128.pdf", false},
      {MadeBy({"qpdf", "--linearize", demo, (dir / "web.pdf").string()}, dir / "web.pdf"), u"Keine Sicherheit",
       u"1.6", u"web.pdf", true},
      {MadeBy({"/usr/bin/python3", "-c", script, demo, titled}, titled), u"Keine Sicherheit",
       u"1.7 (Adobe Extension Level 3)", u"Bericht", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    TPdfProperties properties;
    UnicodeString error;
    // Fatal, since the values below mean nothing for a file that was not read; the remaining cases
    // are then not run.
    ASSERT_TRUE(ReadPdfProperties(test::Native(c.file), properties, error)) << StringToUTF8(error);
    EXPECT_EQ(properties.Security, c.security);
    EXPECT_EQ(properties.Version, c.version);
    EXPECT_EQ(properties.Title, c.title);
    EXPECT_EQ(properties.Linearized, c.linearized);
    EXPECT_EQ(properties.PageCount, 1);
  }
  TPdfProperties broken;
  // A fresh string, so a text in it afterwards can only come from the failed call.
  UnicodeString error;
  test::WriteBytes(dir / "broken.pdf", "no PDF at all");
  EXPECT_FALSE(ReadPdfProperties(test::Native(dir / "broken.pdf"), broken, error));
  EXPECT_FALSE(error.empty());
}
