#include "SecurityBookmark.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FakeAccessService.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

UnicodeString PathText(const fs::path& path) { return UTF8ToString(path.string()); }

// A fresh settings folder for the scope: $XDG_CONFIG_HOME and $HOME point into it.
struct ScopedHome {
  explicit ScopedHome(const std::string& name) : Dir(test::ScratchDir(name)) {}
  fs::path Dir;
  test::ScopedEnv Config{"XDG_CONFIG_HOME", (Dir / "config").c_str()};
  test::ScopedEnv Home{"HOME", (Dir / "home").c_str()};
};

size_t FileCount(const fs::path& dir) {
  std::error_code error;
  size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(dir, error); it != fs::recursive_directory_iterator(); ++it) ++count;
  return count;
}

}  // namespace

TEST(SecurityBookmark, WithoutAServiceEverythingSucceedsAndNothingIsTouched) {
  ScopedHome home("bookmarks_unsandboxed");
  fs::create_directories(home.Dir / "config");
  fs::create_directories(home.Dir / "home");
  TSecurityBookmark& bookmarks = SecurityBookmark();
  EXPECT_FALSE(bookmarks.IsSandBoxed());
  EXPECT_TRUE(bookmarks.BeginAccess(u"/nowhere/a.pdf", true));
  EXPECT_TRUE(bookmarks.EndAccess(u"/nowhere/a.pdf"));
  EXPECT_TRUE(bookmarks.Accessable(u"/nowhere/a.pdf", false));
  bookmarks.AddAccessableFile(PathText(home.Dir), false);
  bookmarks.LoadBookmarks();
  bookmarks.SaveBookmarks();
  EXPECT_EQ(bookmarks.GetBookmarks().GetCount(), 0);
  EXPECT_EQ(FileCount(home.Dir), 2u);
}

TEST(SecurityBookmark, AccessesAreCountedPerPath) {
  ScopedHome home("bookmarks_counted");
  const fs::path file = home.Dir / "a.pdf";
  WriteFileBytes(PathText(file), "%PDF");
  test::ScopedFakeSandbox sandbox;
  TSecurityBookmark& bookmarks = SecurityBookmark();
  bookmarks.AddAccessableFile(PathText(file), false);
  bookmarks.AddAccessableFile(PathText(home.Dir) + u"/", false);
  ASSERT_EQ(bookmarks.GetBookmarks().GetCount(), 2);
  EXPECT_EQ(bookmarks.GetBookmarks().GetItem(1)->GetFileName(), PathText(home.Dir));
  EXPECT_EQ(bookmarks.GetBookmarks().GetBookmark(PathText(file)), BookmarkToHexStr("BM:" + file.string()));

  const UnicodeString url = u"file://" + PathText(file);
  EXPECT_TRUE(bookmarks.BeginAccess(PathText(file), false));
  EXPECT_TRUE(bookmarks.BeginAccess(PathText(file), false));
  EXPECT_FALSE(bookmarks.BeginAccess(PathText(file), true));  // another mode than the open access
  EXPECT_TRUE(bookmarks.EndAccess(PathText(file)));
  EXPECT_EQ(sandbox.Counts->Stopped[url], 0);
  EXPECT_TRUE(bookmarks.EndAccess(PathText(file)));
  EXPECT_FALSE(bookmarks.EndAccess(PathText(file)));
  EXPECT_EQ(sandbox.Counts->Started[url], 1);
  EXPECT_EQ(sandbox.Counts->Stopped[url], 1);

  // A folder with and without its trailing delimiter is one entry.
  EXPECT_TRUE(bookmarks.BeginAccess(PathText(home.Dir) + u"/", true));
  EXPECT_TRUE(bookmarks.BeginAccess(PathText(home.Dir), true));
  EXPECT_TRUE(bookmarks.EndAccess(PathText(home.Dir) + u"//"));
  EXPECT_TRUE(bookmarks.EndAccess(PathText(home.Dir)));
  EXPECT_EQ(sandbox.Counts->Started[u"file://" + PathText(home.Dir)], 1);
  EXPECT_EQ(sandbox.Counts->Stopped[u"file://" + PathText(home.Dir)], 1);

  EXPECT_TRUE(bookmarks.Accessable(PathText(file), true));
  EXPECT_FALSE(bookmarks.Accessable(PathText(home.Dir / "unknown.pdf"), true));
}

TEST(SecurityBookmark, BadBookmarkTextsFail) {
  test::ScopedFakeSandbox sandbox;
  TSecurityBookmarkCollection& list = SecurityBookmark().GetBookmarks();
  const UnicodeString good = BookmarkToHexStr("BM:/x");
  for (const UnicodeString& text : {UnicodeString(u""), good.substr(1), good.substr(0, 4) + u"G0" + good.substr(6)}) {
    list.Add(u"/x", text);
    EXPECT_FALSE(SecurityBookmark().BeginAccess(u"/x", true)) << StringToUTF8(text);
  }
  list.Add(u"/x", good);
  EXPECT_TRUE(SecurityBookmark().BeginAccess(u"/x", true));
  EXPECT_TRUE(SecurityBookmark().EndAccess(u"/x"));
  EXPECT_EQ(HexStrToBookmark(u"00ff7A"), std::string("\x00\xff\x7a", 3));
}

TEST(SecurityBookmark, FileWithOneEntryIsTheGoldenFile) {
  ScopedHome home("bookmarks_golden");
  fs::create_directories(home.Dir / "config");
  test::ScopedFakeSandbox sandbox;
  SecurityBookmark().GetBookmarks().Add(u"/Users/anna/Documents/Report.pdf", u"0A1B2C3D");
  SecurityBookmark().SaveBookmarks();
  const fs::path written = home.Dir / "config/Bookmarks.xml";
  const fs::path golden = fs::path(test::SourceDir()) / "tests/platform/bookmarks_golden.xml";
  EXPECT_EQ(ReadFileBytes(PathText(written)), ReadFileBytes(PathText(golden)));
  EXPECT_EQ(test::RunProgram({"xmllint", "--noout", written.string()}).ExitCode, 0);
}

TEST(SecurityBookmark, LoadingDropsMissingPathsAndConvertsTheOldFile) {
  ScopedHome home("bookmarks_load");
  const fs::path config = home.Dir / "config";
  fs::create_directories(config);
  const fs::path kept = home.Dir / "kept.pdf";
  WriteFileBytes(PathText(kept), "%PDF");
  test::ScopedFakeSandbox sandbox;
  TSecurityBookmark& bookmarks = SecurityBookmark();

  WriteFileBytes(PathText(config / "Bookmarks.dat"),
                 kept.string() + ":4142\r\n" + (home.Dir / "gone.pdf").string() + ":4344\nno colon\n");
  bookmarks.LoadBookmarks();
  EXPECT_FALSE(fs::exists(config / "Bookmarks.dat"));
  ASSERT_EQ(bookmarks.GetBookmarks().GetCount(), 1);
  EXPECT_EQ(bookmarks.GetBookmarks().GetBookmark(PathText(kept)), u"4142");

  bookmarks.GetBookmarks().Clear();
  bookmarks.GetBookmarks().Add(PathText(home.Dir / "gone.pdf"), u"00");
  bookmarks.GetBookmarks().Add(PathText(kept), u"4142");
  bookmarks.SaveBookmarks();
  bookmarks.GetBookmarks().Clear();
  bookmarks.LoadBookmarks();
  ASSERT_EQ(bookmarks.GetBookmarks().GetCount(), 1);
  EXPECT_EQ(bookmarks.GetBookmarks().GetItem(0)->GetFileName(), PathText(kept));
  EXPECT_EQ(bookmarks.GetBookmarks().GetItem(0)->GetBookmark(), u"4142");
}
