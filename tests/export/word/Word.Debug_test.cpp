// The diagnostic dumps: their lines, and the file they go to only inside the folder the environment
// names, created afresh and never through a link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "WordTestSupport.h"
#include "export/word/Word.Debug.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so that carriage returns and zero bytes arrive as they are on disk; a file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WordDebug, LinesAreIndentedAndFormatted) {
  TWordDebug debug;
  TWordParagraph paragraph;
  paragraph.FVSpaceBefore = 2;
  paragraph.FBounds = {1, 2, 3, 4};
  paragraph.AddBaseline().Add<TWordTableItem>();
  debug.DumpParagraph(paragraph);
  debug.DumpZorder(3, 3);
  // Equal bounds shrink to the one Zorder line above, and different bounds print both ends.
  debug.DumpZorder(1, 4);
  const std::vector<UnicodeString> expected = {
      u"Paragraph\r\n", u"  vspace before = 2.000000\r\n", u"  l=1.000000, t=2.000000, r=3.000000, b=4.000000\r\n",
      u"  Textline count = 1\r\n", u"    TextItem: Table\r\n", u"Zorder=3\r\n", u"MinZorder=1, MaxZorder=4\r\n"};
  EXPECT_EQ(debug.GetLines(), expected);
}

TEST(WordDebug, FilesGoOnlyIntoTheNamedFolderAndNeverThroughALink) {
  const fs::path dir = ScratchDir("word_debug");
  TWordDebug debug;
  debug.DumpLine(u"RegionCount=0");
  // Cleared first, since the variable may come in with the environment of the test run.
  unsetenv("VELLICOR_WORD_DEBUG_DIR");
  EXPECT_FALSE(debug.SaveToDumpFolder("region_content.txt"));
  setenv("VELLICOR_WORD_DEBUG_DIR", dir.c_str(), 1);
  const fs::path target = dir / "elsewhere.txt";
  // The temporary stream closes at the end of this statement, so "keep" is on disk before the link
  // points to it.
  std::ofstream(target) << "keep";
  fs::remove(dir / "region_content.txt");
  fs::create_symlink(target, dir / "region_content.txt");
  EXPECT_TRUE(debug.SaveToDumpFolder("region_content.txt"));
  EXPECT_EQ(Bytes(target), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "region_content.txt"));
  // UTF-16, low byte first: a two-byte mark, 13 characters and the line end make 2 + 30 = 32
  // bytes, here 8 + 24. The lengths are given because the text holds zero bytes, and the literal
  // is split after "=\0" because "\00" would read as one octal escape.
  EXPECT_EQ(Bytes(dir / "region_content.txt"), std::string("\xFF\xFER\0e\0g\0", 8) + std::string(
      "i\0o\0n\0C\0o\0u\0n\0t\0=\0" "0\0\r\0\n\0", 24));
  EXPECT_FALSE(debug.SaveToDumpFolder("../outside.txt"));
  unsetenv("VELLICOR_WORD_DEBUG_DIR");
}

}  // namespace
}  // namespace vl::test
