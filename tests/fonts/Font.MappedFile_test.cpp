/*
 * Checks that a font loaded from a memory-mapped file matches one loaded from memory, and that the
 * mapped stream seeks and reads like a buffered file but refuses writes. Each test writes its
 * bytes to one temporary path and opens the stream on that. The path holds the process id, so test
 * processes running side by side do not share a file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Font.MappedFile.h"
#include "FontFixtures.h"

namespace vl {
namespace {

class MappedFontFile : public ::testing::Test {
 protected:
  // Tests may delete the file themselves: remove returns false for a missing path and does not
  // throw.
  void TearDown() override { std::filesystem::remove(FPath); }
  // The unnamed ofstream is closed at the end of its statement, so the bytes are in the file
  // before a caller opens the path.
  const std::string& Written(const std::string& ABytes) {
    std::ofstream(FPath, std::ios::binary) << ABytes;
    return FPath;
  }

  std::string FPath = (std::filesystem::temp_directory_path() / ("mapped-" + std::to_string(getpid()) + ".ttf")).string();
};

// The glyphs of a mapped file stay readable after the stream is gone, and compare as a copy in memory does.
TEST_F(MappedFontFile, LentGlyphsOutliveTheStream) {
  const std::string outline = test::SimpleGlyphBytes({{0, 0}, {100, 700}});
  TTrueTypeSfntWrapper built;
  test::BuildFont(built, {outline, "", test::SimpleGlyphBytes({{5, 5}, {60, 90}})}, {'A', 'B'});
  const std::string bytes = test::SavedFont(built);
  TTrueTypeSfntWrapper inMemory, mapped;
  test::LoadFont(inMemory, bytes);
  {
    std::unique_ptr<TMappedFileStream> stream = TMappedFileStream::Open(Written(bytes));
    ASSERT_TRUE(stream);
    mapped.LoadFromStream(*stream);
  }
  // With stream and name both gone, the comparisons below cannot be served by reopening the path.
  std::filesystem::remove(FPath);
  EXPECT_EQ(mapped.GetGlyf()->GetGlyphdata(), inMemory.GetGlyf()->GetGlyphdata());
  for (int32_t g = 0; g < 3; ++g) EXPECT_TRUE(mapped.GetGlyf()->CompareGlyphsBinary(g, *inMemory.GetGlyf(), g)) << g;
  EXPECT_TRUE(mapped.GetGlyf()->EqualContours(2, *inMemory.GetGlyf(), 2));
  mapped.GetGlyf()->ResortGlyphTable();  // owns its bytes from then on
  EXPECT_EQ(mapped.GetGlyf()->GetGlyphdata(), inMemory.GetGlyf()->GetGlyphdata());
}

TEST_F(MappedFontFile, ReadsAndSeeksAsABufferedFile) {
  std::unique_ptr<TMappedFileStream> stream = TMappedFileStream::Open(Written("abcdef"));
  ASSERT_TRUE(stream);
  char buffer[8] = {};
  EXPECT_EQ(stream->Seek(-1, TSeekOrigin::soBeginning), -1);
  EXPECT_EQ(stream->GetPosition(), 0);
  // Six bytes less two is position 4, so a read asking for 8 gets 2 and the next gets 0.
  EXPECT_EQ(stream->Seek(-2, TSeekOrigin::soEnd), 4);
  EXPECT_EQ(stream->Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(stream->Read(buffer, 8), 0);
  // A seek past the end stops at the size, 6, while one before the start fails and leaves the
  // position alone.
  EXPECT_EQ(stream->Seek(10, TSeekOrigin::soCurrent), 6);
  EXPECT_THROW(stream->Write("x", 1), EWriteError);
  EXPECT_THROW(stream->SetSize(0), EWriteError);
}

TEST_F(MappedFontFile, NoStreamForAnEmptyOrMissingFile) {
  EXPECT_FALSE(TMappedFileStream::Open(Written("")));
  std::filesystem::remove(FPath);
  EXPECT_FALSE(TMappedFileStream::Open(FPath));
  EXPECT_FALSE(TMappedFileStream::Open(std::filesystem::temp_directory_path().string()));
}

}  // namespace
}  // namespace vl
