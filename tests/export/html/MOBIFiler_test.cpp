// The MOBI filer: PalmDOC decoding and encoding, the checks of a book's header and records, and the
// header a save writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "export/html/ebook/MOBIFiler.h"
#include "export/pipeline/TextPdfs.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

TEST(MOBIFiler, PalmDocCoding) {
  EXPECT_EQ(PalmUncompress("\x48\x65\x6C\x6C\x6F"), "Hell");
  EXPECT_EQ(PalmUncompress("\xC8\x41"), " H");
  // A back-reference of distance 2 and length 3 repeats what it writes; the last byte is dropped.
  EXPECT_EQ(PalmUncompress(std::string("ab\x80\x10x", 5)), "ababa");
  // Bytes from 1 to 8 announce that many literal bytes, so a text holding such bytes needs a count
  // before them, here 2.
  EXPECT_EQ(PalmCompressRecord("\x05\x06"), std::string("\x02\x05\x06", 3));
  EXPECT_EQ(PalmCompressRecord(" a"), "\xE1");
  // Joining the space would give 0x31 | 0x80 = 0xB1, which lies in the range of back-references,
  // so both bytes stay. For "a" the result is 0xE1, beyond that range.
  EXPECT_EQ(PalmCompressRecord(" 1"), " 1");
  const std::string text = "the quick brown fox jumps over the quick brown dog, \xC3\xA4 and the end\x01";
  // The added "." is the byte the decoder drops; without it the closing 0x01 would be missing.
  EXPECT_EQ(PalmUncompress(PalmCompressRecord(text) + "."), text);
  // The first refers back although nothing has been written yet; the second announces five literal
  // bytes with only two left.
  for (const std::string& bad : {std::string("\x80\x18", 2), std::string("a\x05xy", 4)})
    EXPECT_THROW(PalmUncompress(bad), EEBookException);
}

// Builds the 78 bytes before the record table: the kind at 60 and the record count at 76, high
// byte first. The table's entries, eight bytes each, are appended by the caller.
std::string PalmHeader(const std::string& AKind, uint16_t ARecords) {
  std::string header(78, '\0');
  header.replace(60, 8, AKind);
  header[76] = static_cast<char>(ARecords >> 8);
  header[77] = static_cast<char>(ARecords & 0xFF);
  return header;
}

TEST(MOBIFiler, LoadingChecksTheBook) {
  const fs::path dir = test::ScratchDir("mobi_load");
  // Returns the error's text, or an empty string if the book loads.
  auto load = [&dir](const std::string& AName, const std::string& AData) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / AName, std::ios::binary) << AData;
    TEBookDocument book;
    try {
      book.LoadFromFile(UTF8ToString((dir / AName).string()));
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(load("short.mobi", "BOOKMOBI"), "Invalid MOBI file format");
  EXPECT_EQ(load("kind.prc", PalmHeader("ABCDEFGH", 0)), "Unknown MOBI file format \"ABCDEFGH\"");
  // One record at offset 86: a PalmDOC header with the compression 17480.
  std::string huffman = PalmHeader("TEXtREAd", 1) + std::string("\0\0\0\x56\0\0\0\0", 8) + std::string(16, '\0');
  huffman[86] = static_cast<char>(17480 >> 8);
  huffman[87] = static_cast<char>(17480 & 0xFF);
  EXPECT_EQ(load("huffman.prc", huffman), "Huffman compression not supported");
  // The only record claims to start at 0x1000 = 4096, far beyond the file's 86 bytes. The case
  // after it announces 40 records without any table.
  EXPECT_EQ(load("offset.mobi", PalmHeader("BOOKMOBI", 1) + std::string("\0\0\x10\0\0\0\0\0", 8)),
            "Invalid data-offset in MOBI");
  EXPECT_EQ(load("records.mobi", PalmHeader("BOOKMOBI", 40)), "Invalid MOBI file format");
}

TEST(MOBIFiler, LoadingDecodesIntoThePrivateFolder) {
  const fs::path file = test::ScratchDir("mobi_text") / "a.prc";
  // Records at 94 (the PalmDOC header: no compression, one text record) and 110 (the text).
  std::string pdb = PalmHeader("TEXtREAd", 2) + std::string("\0\0\0\x5E\0\0\0\0\0\0\0\x6E\0\0\0\x01", 16);
  // The header gives a length of 6 and a record size of 0x1000. The last byte is dropped from
  // uncompressed text too, so "Hello!" comes out as "Hello".
  pdb += std::string("\0\x01\0\0\0\0\0\x06\0\x01\x10\0\0\0\0\0", 16) + "Hello!";
  std::ofstream(file, std::ios::binary) << pdb;
  TEBookDocument book;
  book.LoadFromFile(UTF8ToString(file.string()));
  EXPECT_EQ(test::ReadFileBytes(fs::path(StringToUTF8(book.GetTempPath())) / "book.html"), "Hello");
}

TEST(MOBIFiler, SavingWritesTheHeader) {
  const fs::path file = test::ScratchDir("mobi_save") / "a.mobi";
  TEBookDocument book;
  // The name field holds 32 bytes, so a title of 40 is cut to fill it whole.
  book.FMetaData.Title = std::u16string(40, u'x');
  book.SaveToFile(UTF8ToString(file.string()));
  const std::string bytes = test::ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 78u);
  EXPECT_EQ(bytes.substr(0, 32), std::string(32, 'x'));
  EXPECT_EQ(bytes.substr(32), std::string(46, '\0'));
}

}  // namespace
}  // namespace vl
