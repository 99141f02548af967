#include "KV_SystemUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "KV_Classes.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

UnicodeString U(const fs::path& path) { return UTF8ToString(path.string()); }

void WriteFile(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(BuildInfo, SplitsVersionTexts) {
  struct Case {
    UnicodeString text;
    std::array<int32_t, 4> numbers;
  };
  const Case cases[] = {
      {u"8123", {8, 1, 2, 3}},       {u"42", {0, 0, 4, 2}},        {u"8.1", {8, 1, -1, -1}},
      {u"8.1.2.3", {8, 1, 2, 3}},    {u"8.1.x", {8, 1, -1, -1}},   {u"8.1.2.3.4", {8, 1, 2, -1}},
      {u"8.x.2", {8, -1, 2, -1}},    {u"", {-1, -1, -1, -1}},      {u"abc", {-1, -1, -1, -1}},
      {u"99999999999", {-1, -1, -1, -1}}, {u"8..2", {8, -1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.text));
    std::array<int32_t, 4> got{};
    EXPECT_TRUE(GetBuildInfoFromVersion(c.text, got[0], got[1], got[2], got[3]));
    EXPECT_EQ(got, c.numbers);
  }
}

TEST(BuildInfo, ProgramVersionFromTheBuild) {
  int32_t major, minor, release, build;
  ASSERT_TRUE(GetBuildInfo(major, minor, release, build));
  std::array<int32_t, 4> expected{};
  GetBuildInfoFromVersion(UTF8ToString(VELLICOR_VERSION), expected[0], expected[1], expected[2], expected[3]);
  EXPECT_EQ((std::array<int32_t, 4>{major, minor, release, build}), expected);
  EXPECT_EQ(GetBuildInfo(u""), Format(u"%d.%d.%d", {major, minor, release}));
  EXPECT_GE(major, 0);
}

TEST(FileQueries, RecognisesOfficeFilesByNameAndFirstBytes) {
  const fs::path dir = test::ScratchDir("sysutils_office");
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", 13);
  WriteFile(dir / "old.doc", compound);
  WriteFile(dir / "short.doc", compound.substr(0, 7));
  WriteFile(dir / "fake.docx", "%PDF-1.4\n");
  WriteFile(dir / "real.DOCX", "PK\x03\x04 zip");
  WriteFile(dir / "real.zip", "PK\x03\x04 zip");
  WriteFile(dir / "word.xml", "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Word.Document\"?>\n<w:wordDocument/>");
  WriteFile(dir / "plain.xml", "<?xml version=\"1.0\"?>\n<root><?mso-application x?></root>");
  WriteFile(dir / "broken.xml", "<?mso-application progid=\"Word.Document\"?>\n<a><b></a>");
  WriteFile(dir / "word.txt", "<?mso-application progid=\"Word.Document\"?><a/>");

  for (const char* pipe : {"pipe.doc", "pipe.docx", "pipe.xml"}) {
    ASSERT_EQ(mkfifo((dir / pipe).c_str(), 0600), 0);
    EXPECT_FALSE(IsADocFile(U(dir / pipe)) || IsAOfficeOpenXMLFile(U(dir / pipe)) ||
                 IsAOffice2003XMLFile(U(dir / pipe)))
        << "a pipe is never opened";
  }
  EXPECT_TRUE(IsADocFile(U(dir / "old.doc")));
  EXPECT_FALSE(IsADocFile(U(dir / "short.doc")));
  EXPECT_FALSE(IsADocFile(U(dir / "missing.doc")));
  EXPECT_FALSE(IsADocFile(U(dir)));

  EXPECT_TRUE(IsAOfficeOpenXMLFile(U(dir / "real.DOCX")));
  EXPECT_FALSE(IsAOfficeOpenXMLFile(U(dir / "fake.docx")));
  EXPECT_FALSE(IsAOfficeOpenXMLFile(U(dir / "real.zip")));
  EXPECT_FALSE(IsAOfficeOpenXMLFile(U(dir / "missing.xlsx")));

  EXPECT_TRUE(IsAOffice2003XMLFile(U(dir / "word.xml")));
  EXPECT_FALSE(IsAOffice2003XMLFile(U(dir / "plain.xml"))) << "only a top-level instruction counts";
  EXPECT_FALSE(IsAOffice2003XMLFile(U(dir / "broken.xml")));
  EXPECT_FALSE(IsAOffice2003XMLFile(U(dir / "word.txt")));
  EXPECT_FALSE(IsAOffice2003XMLFile(U(dir / "missing.xml")));
}

TEST(FileQueries, UnreadableCompoundFileRaises) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path dir = test::ScratchDir("sysutils_unreadable");
  WriteFile(dir / "locked.doc", "x");
  chmod((dir / "locked.doc").c_str(), 0);
  EXPECT_THROW(IsADocFile(U(dir / "locked.doc")), EFOpenError);
}

TEST(FileQueries, ListsFilesByMaskSkippingOldOnes) {
  const fs::path dir = test::ScratchDir("sysutils_list");
  fs::create_directories(dir / "fonts.d" / "inner.d");
  fs::create_directories(dir / "misc");
  for (const char* name : {"a.ttf", "b.otf", "font.old", "font.OLD", "fonts.d/c.ttf", "fonts.d/inner.d/d.ttf",
                           "misc/e.ttf"}) {
    WriteFile(dir / name, "x");
  }
  fs::create_directory_symlink(dir, dir / "tloop");  // a link to a folder is never followed
  fs::create_symlink(dir / "a.ttf", dir / "link.ttf");
  const UnicodeString p = U(dir) + u"/";

  std::vector<UnicodeString> list{u"stale"};
  GetFilesFromDirectory(U(dir), list, u"*", false);
  EXPECT_EQ(list, (std::vector<UnicodeString>{p + u"a.ttf", p + u"b.otf", p + u"font.OLD", p + u"link.ttf"}));

  GetFilesFromDirectory(p, list, u"?.ttf", false);
  EXPECT_EQ(list, (std::vector<UnicodeString>{p + u"a.ttf"}));

  // Recursive searches enter the folders that match the mask, and leave the list to the caller.
  list.assign({u"kept"});
  GetFilesFromDirectory(U(dir), list, u"*t*", true);
  EXPECT_EQ(list, (std::vector<UnicodeString>{u"kept", p + u"a.ttf", p + u"b.otf", p + u"font.OLD",
                                              p + u"fonts.d/c.ttf", p + u"link.ttf"}));
  list.clear();
  GetFilesFromDirectory(U(dir), list, u"*", true);
  EXPECT_EQ(list, (std::vector<UnicodeString>{p + u"a.ttf", p + u"b.otf", p + u"font.OLD", p + u"fonts.d/c.ttf",
                                              p + u"fonts.d/inner.d/d.ttf", p + u"link.ttf", p + u"misc/e.ttf"}));

  GetFilesFromDirectory(U(dir / "missing"), list, u"*", false);
  EXPECT_TRUE(list.empty());
}

TEST(FileQueries, FileSize) {
  const fs::path dir = test::ScratchDir("sysutils_size");
  WriteFile(dir / "five.bin", "12345");
  EXPECT_EQ(GetFileSize(U(dir / "five.bin")), 5);
  EXPECT_EQ(GetFileSize(U(dir / "missing.bin")), 0);
}
