// ZIP archives: the bytes the writer puts down and the reader's defence against hostile archives.
#include <gtest/gtest.h>
#include <zlib.h>

#include "TestSupport.h"
#include "ZipFixture.h"
#include "platform/KV_Zip.h"

namespace vl {
namespace {

using test::Le32At;
using test::PatchLe32;
using test::ZipBytes;

uint16_t Le16At(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

size_t EndRecord(const std::string& bytes) { return bytes.rfind("PK\x05\x06"); }
size_t CentralDirectory(const std::string& bytes) { return Le32At(bytes, EndRecord(bytes) + 16); }

// Opens the archive held in the bytes; the reader owns its memory stream.
struct TOpenedZip {
  explicit TOpenedZip(const std::string& bytes) { Reader.Open(new TMemoryStream(bytes), true); }
  std::string Read(std::u16string_view name) { return Reader.GetFile(name)->ReadAll(); }
  TZippyReader Reader;
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return StringToUTF8(error.Message());
  }
  return "<no error>";
}

TEST(ZipWriter, OneDeflatedEntryAndItsDirectory) {
  const std::string bytes = ZipBytes({{"a.xml", "abc"}});
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("abc"), 3));
  ASSERT_EQ(bytes.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(Le16At(bytes, 4), 20);
  EXPECT_EQ(Le16At(bytes, 6), 0x0800);
  EXPECT_EQ(Le16At(bytes, 8), 8);
  EXPECT_EQ(Le16At(bytes, 10), 0);       // time
  EXPECT_EQ(Le16At(bytes, 12), 0x0021);  // date
  EXPECT_EQ(Le32At(bytes, 14), crc);
  const uint32_t compressed = Le32At(bytes, 18);
  EXPECT_EQ(Le32At(bytes, 22), 3u);
  EXPECT_EQ(bytes.substr(30, 5), "a.xml");
  const size_t central = CentralDirectory(bytes);
  EXPECT_EQ(central, 35 + compressed);
  EXPECT_EQ(bytes.substr(central, 4), "PK\x01\x02");
  EXPECT_EQ(Le16At(bytes, central + 12), 0);
  EXPECT_EQ(Le16At(bytes, central + 14), 0x0021);
  EXPECT_EQ(Le32At(bytes, central + 16), crc);
  EXPECT_EQ(Le32At(bytes, central + 38), 0u);  // external attributes
  const size_t end = EndRecord(bytes);
  EXPECT_EQ(end, central + 46 + 5);
  EXPECT_EQ(Le16At(bytes, end + 8), 1);
  EXPECT_EQ(Le16At(bytes, end + 10), 1);
  EXPECT_EQ(Le32At(bytes, end + 12), 51u);
  EXPECT_EQ(bytes.size(), end + 22);
  EXPECT_EQ(TOpenedZip(bytes).Read(u"a.xml"), "abc");
}

TEST(ZipWriter, MethodChosenByName) {
  const struct {
    const char16_t* name;
    int method;
  } cases[] = {{u"media/image1.PNG", 0}, {u"a.jpg", 0},   {u"b.JPEG", 0},  {u"t.xlsx", 0},   {u"x.zip", 0},
               {u"folder/", 0},          {u"a.gif", 8},   {u"a.jpeg2", 8}, {u"a.png/b", 8},  {u"noext", 8},
               {u"word/document.xml", 8}};
  for (const auto& c : cases) EXPECT_EQ(TZippyWriter::MethodForName(c.name), c.method) << StringToUTF8(c.name);

  TMemoryStream archive;
  TZippyWriter zip;
  zip.CreateZip(&archive, false);
  zip.Add(u"p.PNG").WriteString("png");
  zip.Add(u"p.gif").WriteString("gif");
  EXPECT_EQ(zip.GetFileList()[0].CompressionMethod, 0);
  zip.Close();
  EXPECT_EQ(Le16At(archive.Data(), 8), 0);
  TOpenedZip opened(archive.Data());
  EXPECT_EQ(opened.Reader.GetFileList()[1].CompressionMethod, 8);
  EXPECT_EQ(opened.Read(u"p.gif"), "gif");
}

TEST(ZipWriter, EmptyEntriesAndRoundTrip) {
  std::string big;
  for (uint32_t i = 0; i < 300000; ++i) big += static_cast<char>((i * 7919u) % 251);
  const std::string bytes = ZipBytes({{"stored", "", false}, {"deflated", ""}, {"big", big}, {"big.raw", big, false}});
  TOpenedZip opened(bytes);
  const TZipFileList& list = opened.Reader.GetFileList();
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0].CRC32, 0u);
  EXPECT_EQ(list[0].CompressedSize, 0u);
  EXPECT_EQ(list[0].UncompressedSize, 0u);
  EXPECT_EQ(list[1].CRC32, 0u);
  EXPECT_EQ(list[1].CompressedSize, 2u);
  EXPECT_EQ(list[1].UncompressedSize, 0u);
  EXPECT_EQ(opened.Read(u"stored"), "");
  EXPECT_EQ(opened.Read(u"big"), big);
  EXPECT_EQ(opened.Read(u"big.raw"), big);
  // An inflating stream seeks back and forth by decoding again.
  auto stream = opened.Reader.GetFile(u"big");
  stream->SetPosition(200000);
  char c = 0;
  stream->ReadBuffer(&c, 1);
  EXPECT_EQ(c, big[200000]);
  stream->SetPosition(5);
  stream->ReadBuffer(&c, 1);
  EXPECT_EQ(c, big[5]);
}

TEST(ZipWriter, Failures) {
  TMemoryStream archive;
  TZippyWriter zip;
  EXPECT_EQ(ErrorOf([&] { zip.GetFileList().Last(); }), "Invalid Index.");
  EXPECT_NE(ErrorOf([&] { zip.Add(u"closed"); }), "<no error>");
  zip.CreateZip(&archive, false);
  EXPECT_EQ(ErrorOf([&] { zip.Add(UnicodeString(70000, u'n')); }), "File name is too long.");
  TStream& entry = zip.Add(u"a", 0);
  entry.WriteString("xy");
  EXPECT_EQ(ErrorOf([&] { entry.SetPosition(0); }), "Can't seek in a compression stream.");
  char c;
  EXPECT_EQ(ErrorOf([&] { entry.Read(&c, 1); }), "Can't read from a compression stream.");
  EXPECT_EQ(entry.GetPosition(), 2);
  EXPECT_EQ(ErrorOf([&] { zip.Add(u"b", 12); }), "Compression mode not supported.");
}

TEST(ZipReader, CommentsAndNames) {
  std::string bytes = ZipBytes({{"dir\\file.txt", "x", false}, {"?.txt", "y", false}});
  // The second name in code page 437, without the UTF-8 flag.
  const size_t central = CentralDirectory(bytes);
  const size_t second = central + 46 + 12;
  bytes[second + 9] = 0;  // flags 0x0800, little-endian
  bytes[second + 46] = '\x81';
  const std::string commented = bytes.substr(0, bytes.size() - 2) + std::string("\x0A\x00", 2) + "0123456789";

  TOpenedZip opened(commented);
  const TZipFileList& list = opened.Reader.GetFileList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Name, u"dir/file.txt");
  EXPECT_EQ(list[1].Name, u"\u00FC.txt");
  EXPECT_TRUE(opened.Reader.FileExists(u"dir/file.txt"));
  EXPECT_FALSE(opened.Reader.FileExists(u"DIR/file.txt"));
  EXPECT_EQ(opened.Read(u"\u00FC.txt"), "y");
  TZippyReader stray;
  EXPECT_EQ(ErrorOf([&] { stray.Open(new TMemoryStream(commented + "!"), true); }), "Invalid zip file.");
  EXPECT_FALSE(stray.TryOpen(new TMemoryStream(""), true));
  EXPECT_NE(ErrorOf([&] { opened.Reader.GetFile(u"missing"); }), "<no error>");
}

TEST(ZipReader, StoredEntryStreamsShareTheArchive) {
  TOpenedZip opened(ZipBytes({{"s", "0123456789", false}}));
  auto first = opened.Reader.GetFile(u"s");
  auto second = opened.Reader.GetFile(u"s");
  char a[4] = {}, b[4] = {};
  first->ReadBuffer(a, 3);
  second->ReadBuffer(b, 2);
  first->ReadBuffer(a + 3, 1);
  EXPECT_EQ(std::string(a, 4), "0123");
  EXPECT_EQ(std::string(b, 2), "01");
  EXPECT_EQ(second->ReadAll(), "23456789");
  EXPECT_EQ(ErrorOf([&] { first->SetPosition(11); }), "Trying to read after the end of the stream.");
  EXPECT_EQ(first->Seek(-1, TSeekOrigin::soEnd), 9);
}

// 1 GB of zeros in raw deflate: one flushed segment repeated, then an empty final block.
std::string DeflateBomb() {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0'), segment(1 << 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = static_cast<uInt>(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(segment.data());
  z.avail_out = static_cast<uInt>(segment.size());
  deflate(&z, Z_FULL_FLUSH);
  segment.resize(segment.size() - z.avail_out);
  deflateEnd(&z);
  std::string bomb;
  for (int i = 0; i < 1024; ++i) bomb += segment;
  return bomb + std::string("\x03\x00", 2);
}

TEST(ZipReader, HostileArchives) {
  const std::string good = ZipBytes({{"a.xml", "payload"}});
  const size_t central = CentralDirectory(good);
  const size_t end = EndRecord(good);

  std::string manyEntries = good.substr(0, 78);  // 100 bytes with the end record
  manyEntries += good.substr(end);
  manyEntries[78 + 8] = manyEntries[78 + 9] = manyEntries[78 + 10] = manyEntries[78 + 11] = '\xFF';
  std::string offsetPastEnd = good;
  PatchLe32(offsetPastEnd, end + 16, static_cast<uint32_t>(end + 1));
  std::string longName = good;
  longName[central + 28] = '\x40';
  std::string cutLocal = good;
  cutLocal[26] = cutLocal[27] = '\xFF';
  std::string badLocal = good;
  badLocal[0] = 'X';
  std::string method12 = good;
  method12[central + 10] = 12;

  const struct {
    const char* label;
    const std::string& archive;
    const char* error;
  } cases[] = {{"65535 entries in 100 bytes", manyEntries, "Invalid zip file."},
               {"directory offset past the end record", offsetPastEnd, "Invalid zip file."},
               {"name running past the directory", longName, "Invalid zip file."},
               {"local header cut off", cutLocal, "Invalid local header in the zip file."},
               {"local signature damaged", badLocal, "Invalid local header in the zip file."},
               {"method 12", method12, "Compression mode not supported."}};
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] {
                TOpenedZip opened(c.archive);
                opened.Read(u"a.xml");
              }),
              c.error)
        << c.label;
  }
  ASSERT_EQ(manyEntries.size(), 100u);

  TMemoryStream archive;
  {
    TZippyWriter zip;
    zip.CreateZip(&archive, false);
    zip.Add(u"bomb", 0).WriteString(DeflateBomb());
  }
  std::string bomb = archive.Data();
  bomb[8] = 8;
  const size_t bombCentral = CentralDirectory(bomb);
  bomb[bombCentral + 10] = 8;
  PatchLe32(bomb, bombCentral + 24, 1000);
  TOpenedZip opened(bomb);
  auto stream = opened.Reader.GetFile(u"bomb");
  EXPECT_EQ(stream->GetSize(), 1000);
  EXPECT_EQ(stream->ReadAll(), std::string(1000, '\0'));
}

TEST(ZipReader, SafeEntryPaths) {
  const struct {
    std::u16string name;
    bool safe;
  } cases[] = {{u"a/b.txt", true},     {u"a..b", true},         {u"../x", false},          {u"a/../../x", false},
               {u"..\\x", false},      {u"/etc/x", false},      {u"C:x", false},           {u"", false},
               {u"..", false},         {u"a/..", false},        {std::u16string(u"a\0b", 3), false}};
  for (const auto& c : cases) EXPECT_EQ(IsSafeZipEntryPath(c.name), c.safe) << StringToUTF8(c.name);
}

}  // namespace
}  // namespace vl
