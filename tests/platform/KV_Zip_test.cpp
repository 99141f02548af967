// Reading ZIP archives within limits.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ZipFixture.h"
#include "platform/KV_Zip.h"

namespace vl {
namespace {

UnicodeString Path(const std::filesystem::path& path) { return UTF8ToString(path.string()); }

TEST(Zip, ListsFindsAndReadsEntries) {
  const auto dir = test::ScratchDir("zip_read");
  const std::string big(5000, 'x');
  ASSERT_TRUE(test::WriteZip((dir / "a.zip").string(),
                             {{"a.txt", "alpha"}, {"dir/b", big, false}, {"../evil", "e"}}));
  TZipReader zip(Path(dir / "a.zip"));
  ASSERT_EQ(zip.GetCount(), 3);
  EXPECT_EQ(zip.GetName(1), u"dir/b");
  EXPECT_EQ(zip.IndexOf(u"dir/b"), 1);
  EXPECT_EQ(zip.IndexOf(u"b"), -1);
  EXPECT_EQ(zip.IndexOf(u"A.TXT"), -1);
  EXPECT_EQ(zip.GetSize(1), 5000);
  EXPECT_EQ(zip.Read(0), "alpha");
  EXPECT_EQ(zip.Read(1), big);
  EXPECT_EQ(zip.Read(0), "alpha");
}

TEST(Zip, HostileArchivesAreRefused) {
  const auto dir = test::ScratchDir("zip_hostile");
  const std::string zeros(200000, '\0');
  ASSERT_TRUE(test::WriteZip((dir / "many.zip").string(), {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  ASSERT_TRUE(test::WriteZip((dir / "bomb.zip").string(), {{"zeros", zeros}}));
  ASSERT_TRUE(test::WriteZip((dir / "lying.zip").string(), {{"short", std::string(1000, 'y'), false, 10}}));
  ASSERT_TRUE(test::WriteZip((dir / "huge.zip").string(), {{"huge", "tiny", false, uint64_t{1} << 40}}));
  test::WriteZip((dir / "cut.zip").string(), {{"a", std::string(3000, 'q'), false}});
  std::filesystem::resize_file(dir / "cut.zip", 100);

  EXPECT_THROW(TZipReader(Path(dir / "many.zip"), {2, 1 << 20, 1000}), EZipError);
  EXPECT_THROW(TZipReader(Path(dir / "bomb.zip"), {10, 1 << 20, 10}).Read(0), EZipError);
  EXPECT_THROW(TZipReader(Path(dir / "bomb.zip"), {10, 1000, 100000}).Read(0), EZipError);
  EXPECT_EQ(TZipReader(Path(dir / "bomb.zip")).Read(0), zeros);
  EXPECT_THROW(TZipReader(Path(dir / "lying.zip")).Read(0), EZipError);
  EXPECT_THROW(TZipReader(Path(dir / "huge.zip")).Read(0), EZipError);
  EXPECT_THROW(TZipReader{Path(dir / "cut.zip")}, EZipError);
  EXPECT_THROW(TZipReader{Path(dir / "missing.zip")}, EZipError);
}

TEST(Zip, SafeEntryPaths) {
  const struct {
    const char16_t* name;
    bool safe;
  } cases[] = {{u"a/b.txt", true}, {u"a..b", true},     {u"../x", false}, {u"a/../../x", false},
               {u"a\\..\\x", false}, {u"/etc/passwd", false}, {u"C:x", false}, {u"", false}, {u"..", false}};
  for (const auto& c : cases) EXPECT_EQ(TZipReader::IsSafeEntryPath(c.name), c.safe) << StringToUTF8(c.name);
}

}  // namespace
}  // namespace vl
