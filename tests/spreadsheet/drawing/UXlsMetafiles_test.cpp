// Metafile pictures: the zlib wrapper, the metafile header of the picture store, and the placeable
// WMF header rebuilt with its checksum, checked against Python's zlib and wmf2svg.
#include <gtest/gtest.h>

#include <fstream>

#include "BitOps.h"
#include "TestSupport.h"
#include "UXlsMetafiles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::test;

namespace {

// The stream keeps its data as characters; the copy turns them into bytes that compare as unsigned
// values.
TBytes Bytes(const TMemoryStream& stream) { return TBytes(stream.Data().begin(), stream.Data().end()); }

// The low byte goes first. Negative values come out in two's complement, so -1 becomes FF FF.
void Put16(TBytes& bytes, int32_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}
// The parameter is 64 bits wide so that unsigned 32-bit values such as the WMF key pass without
// changing sign. The low half is written first.
void Put32(TBytes& bytes, int64_t value) {
  Put16(bytes, int32_t(value & 0xFFFF));
  Put16(bytes, int32_t((value >> 16) & 0xFFFF));
}

// The left operand is taken by value, so the sum grows a copy and both operands stay as they were.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A placeable WMF drawing a rectangle and an ellipse, from the published record layouts.
TBytes PlaceableWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t inch = 1440) {
  // The placeable header takes 22 bytes: key 4, handle 2, box 8, units per inch 2, reserved 4 and
  // checksum 2. The tests below skip these 22 bytes to reach the metafile proper.
  TBytes header;
  Put32(header, WmfHeader::Key);
  Put16(header, 0);
  for (int16_t v : {left, top, right, bottom}) Put16(header, v);
  Put16(header, inch);
  Put32(header, 0);
  // The checksum covers the first ten words, so it is computed last. Two zero bytes stand in for
  // its own place to give the function a header of full length.
  Put16(header, XlsMetafiles::ComputeAldusCheckSum(header + TBytes{0, 0}));
  TBytes records;
  auto record = [&](int32_t function, std::initializer_list<int32_t> words) {
    // WMF sizes count 16-bit words, and the record's own size and function take three of them. A
    // rectangle with four parameters is therefore 7 words long.
    Put32(records, 3 + int64_t(words.size()));
    Put16(records, function);
    for (int32_t w : words) Put16(records, w);
  };
  // WMF stores parameters in reverse order of the drawing call, so y precedes x and the bottom
  // right corner precedes the top left.
  record(0x020B, {top, left});                          // SetWindowOrg
  record(0x020C, {bottom - top, right - left});         // SetWindowExt
  record(0x041B, {bottom - 10, right - 10, 10, 10});    // Rectangle
  record(0x0418, {bottom - 20, right - 20, 20, 20});    // Ellipse
  record(0x0000, {});                                   // end of file
  TBytes metafile;
  Put16(metafile, 1);
  Put16(metafile, 9);
  Put16(metafile, 0x0300);
  // The total is also in words: 9 for this header plus the records. Those take 5 + 5 + 7 + 7 + 3 =
  // 27, which makes 36 words or 72 bytes, and 94 bytes for the file with the placeable header.
  Put32(metafile, int64_t(9 + records.size() / 2));
  Put16(metafile, 0);
  // The longest record has 7 words, the length of the rectangle and of the ellipse.
  Put32(metafile, 7);
  Put16(metafile, 0);
  header.insert(header.end(), metafile.begin(), metafile.end());
  header.insert(header.end(), records.begin(), records.end());
  return header;
}

// An EMF with a rectangle and an ellipse: header, the two records, EOF.
TBytes Emf() {
  TBytes records;
  auto record = [&](int32_t type, std::initializer_list<int32_t> values) {
    Put32(records, type);
    // EMF sizes count bytes and include the 8 bytes of type and size, so a record with four values
    // is 24 bytes long.
    Put32(records, 8 + 4 * int64_t(values.size()));
    for (int32_t v : values) Put32(records, v);
  };
  record(43, {10, 10, 90, 90});       // EMR_RECTANGLE
  record(42, {20, 20, 80, 80});       // EMR_ELLIPSE
  // The last value of the EOF record repeats its own length, 8 + 3 * 4 = 20.
  record(14, {0, 16, 20});            // EMR_EOF
  TBytes emf;
  Put32(emf, 1);
  Put32(emf, 88);
  for (int32_t v : {0, 0, 100, 100}) Put32(emf, v);       // bounds
  // The frame matches the bounds at 96 pixels per inch, where 100 pixels are 26.46 mm.
  for (int32_t v : {0, 0, 2646, 2646}) Put32(emf, v);     // frame, 0.01 mm
  Put32(emf, 0x464D4520);
  Put32(emf, 0x10000);
  // The records are built first because the header states the length of the whole file: 88 + 24 +
  // 24 + 20 = 156 bytes.
  Put32(emf, 88 + int64_t(records.size()));
  // Four records, as the header counts itself.
  Put32(emf, 4);
  Put16(emf, 0);
  Put16(emf, 0);
  for (int32_t v : {0, 0, 0, 1024, 768, 320, 240}) Put32(emf, v);
  return emf + records;
}

TEST(Compressor, DeflateIsAZlibStream) {
  TMemoryStream empty;
  TCompressor().Deflate({}, 0, empty);
  // Even empty input gives a complete stream: two header bytes, an empty final block (03 00) and
  // the Adler-32 of nothing, which is 1, stored high byte first.
  EXPECT_EQ(Bytes(empty), (TBytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));

  TBytes data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * i);
  TMemoryStream packed;
  // Packing starts at offset 100, so the 4900 bytes after it must come back and the first hundred
  // must not.
  TCompressor().Deflate(data, 100, packed);
  TMemoryStream unpacked;
  TCompressor().Inflate(Bytes(packed), 0, unpacked);
  EXPECT_EQ(Bytes(unpacked), TBytes(data.begin() + 100, data.end()));
  // A count of zero returns the starting value unchanged.
  EXPECT_EQ(TCompressor::Adler32(1, data, 0, 0), 1u);
}

TEST(Compressor, BrokenAndOversizedStreamsRaiseAndWriteNothing) {
  TMemoryStream out;
  // The first block byte FF sets block type 3, which deflate reserves, so this fails as bad data.
  // The next stream is too short to be read at all and raises a range error instead.
  EXPECT_THROW(TCompressor().Inflate({0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, 0, out), EDecompressionError);
  EXPECT_THROW(TCompressor().Inflate({0x78, 0x9C, 0x03}, 0, out), ERangeError);
  TMemoryStream packed;
  TCompressor().Deflate(TBytes(100000), 0, packed);
  const int64_t limit = TCompressor::MaxInflatedSize;
  // The limit is static and shared by all compressors. It is put back after the check, and
  // EXPECT_THROW lets the test run on to that line even if the check fails.
  TCompressor::MaxInflatedSize = 50000;
  EXPECT_THROW(TCompressor().Inflate(Bytes(packed), 0, out), EDecompressionError);
  TCompressor::MaxInflatedSize = limit;
  // All three failures wrote to the same stream, so a size of zero shows that none left partial
  // output.
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(Metafiles, RebuiltHeaderChecksum) {
  WmfHeader header;
  header.Set_Key(WmfHeader::Key);
  header.Set_Right(100);
  header.Set_Bottom(100);
  header.Set_Inch(96);
  // The two words of the key give 0xCDD7 ^ 0x9AC6 = 0x5711. Right and bottom are equal and cancel
  // out, and the 96 units per inch (0x60) turn that into 0x5771.
  EXPECT_EQ(XlsMetafiles::ComputeAldusCheckSum(header.Bytes()), 0x5771);
}

TEST(Metafiles, PlaceableWmfComesBackWithARebuiltHeader) {
  // The left edge of -1 tests the sign: it must widen to 32 bits in the store and shrink back to
  // 16 bits in the rebuilt file.
  const TBytes wmf = PlaceableWmf(-1, 0, 100, 100);
  TMemoryStream body;
  XlsMetafiles::LoadDataWMF(wmf, TXlsImgType::Wmf, body);
  const TBytes stored = Bytes(body);
  // The stored length is that of the whole file, 94 bytes, although the placeable header is not
  // among the packed data.
  EXPECT_EQ(BitOps::GetCardinal(stored, 0), wmf.size());
  EXPECT_EQ(TBytes(stored.begin() + 4, stored.begin() + 8), (TBytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(TBytes(stored.begin() + 20, stored.begin() + 28), (TBytes{0x18, 0xF0, 0xFF, 0x00, 0x18, 0xF0, 0xFF, 0x00}));
  // The picture store's header is 34 bytes long. The value at 28 counts the packed bytes after it,
  // and the byte at 32 tells how they are stored: 0 for deflate, 0xFE for uncompressed.
  EXPECT_EQ(BitOps::GetCardinal(stored, 28), stored.size() - 34);
  EXPECT_EQ(stored[32], 0);
  EXPECT_EQ(stored[33], 0xFE);

  TMemoryStream back;
  XlsMetafiles::ToWMF(stored, 0, &back, false);
  const TBytes file = Bytes(back);
  ASSERT_EQ(file.size(), wmf.size());
  // The rebuilt header keeps the box but not the resolution: the left edge is -1 again, while
  // units per inch are 96 where the source had 1440. That is why just the bytes after the first 22
  // are compared with the source.
  EXPECT_EQ(BitOps::GetWord(file, 6), 0xFFFF);
  EXPECT_EQ(BitOps::GetWord(file, 14), 96);
  EXPECT_EQ(TBytes(file.begin() + 22, file.end()), TBytes(wmf.begin() + 22, wmf.end()));

  // Other writers may store the metafile uncompressed.
  TBytes uncompressed(stored.begin(), stored.begin() + 34);
  // Only the flag changes; the packed size at offset 28 keeps its old value. The result must still
  // equal the file unpacked from deflate.
  uncompressed[32] = 0xFE;
  uncompressed = uncompressed + TBytes(wmf.begin() + 22, wmf.end());
  TMemoryStream copied;
  XlsMetafiles::ToWMF(uncompressed, 0, &copied, false);
  EXPECT_EQ(Bytes(copied), file);
  // Both inputs stop one byte before the end of the fields giving the picture's extent: the WMF
  // box ends at byte 14, the EMF frame at byte 40.
  EXPECT_THROW(XlsMetafiles::LoadDataWMF(TBytes(13), TXlsImgType::Wmf, body), ERangeError);
  EXPECT_THROW(XlsMetafiles::LoadDataWMF(TBytes(39), TXlsImgType::Emf, body), ERangeError);
}

TEST(Metafiles, EmfComesBackByteForByte) {
  const TBytes emf = Emf();
  TMemoryStream body;
  XlsMetafiles::LoadDataWMF(emf, TXlsImgType::Emf, body);
  const TBytes stored = Bytes(body);
  // The EMF bounds move from offset 8 of the file to offset 4 of the stored header without
  // conversion.
  EXPECT_EQ(TBytes(stored.begin() + 4, stored.begin() + 20), TBytes(emf.begin() + 8, emf.begin() + 24));
  // The frame is in hundredths of a millimetre and the stored size in EMU, 360 to each hundredth.
  EXPECT_EQ(BitOps::GetInt32(stored, 20), 2646 * 360);
  TMemoryStream back;
  XlsMetafiles::ToWMF(stored, 0, &back, true);
  // An EMF is stored with its own header, so nothing is rebuilt and the whole file can be
  // compared.
  EXPECT_EQ(Bytes(back), emf);
}

// Python's zlib, Python's checksum and wmf2svg judge what the store holds and gives back.
TEST(Metafiles, OutsideToolsReadTheStoredAndRebuiltMetafiles) {
  const std::filesystem::path dir = ScratchDir("xls_metafiles");
  const TBytes wmf = PlaceableWmf(0, 0, 200, 150);
  const TBytes emf = Emf();
  for (const auto& [name, picture, is_emf] :
       {std::tuple{"wmf", wmf, false}, std::tuple{"emf", emf, true}}) {
    TMemoryStream body;
    XlsMetafiles::LoadDataWMF(picture, is_emf ? TXlsImgType::Emf : TXlsImgType::Wmf, body);
    // The .z file holds the packed data without the 34-byte store header, so that Python can read
    // it as a plain zlib stream. The temporary file object closes at the end of the statement,
    // which puts the bytes on disk before the outside programs start.
    std::ofstream(dir / (std::string(name) + ".z"), std::ios::binary).write(body.Data().data() + 34,
                                                                           std::streamsize(body.Data().size() - 34));
    // What should come out of the packed data is the whole EMF, but the WMF without its placeable
    // header.
    const TBytes expected = is_emf ? picture : TBytes(picture.begin() + 22, picture.end());
    std::ofstream(dir / (std::string(name) + ".raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(expected.data()), std::streamsize(expected.size()));
    TMemoryStream back;
    XlsMetafiles::ToWMF(Bytes(body), 0, &back, is_emf);
    std::ofstream(dir / (std::string(name) + ".back"), std::ios::binary).write(back.Data().data(),
                                                                              std::streamsize(back.Data().size()));
  }
  // The script unpacks both pictures, then recomputes the checksum of the rebuilt WMF as the XOR
  // of its first ten words. It prints "ok" last, so the output check also notices a script that
  // ended early.
  const std::string check =
      "import sys, zlib, struct\n"
      "d = sys.argv[1]\n"
      "for n in ('wmf', 'emf'):\n"
      "    assert zlib.decompress(open(d + '/' + n + '.z', 'rb').read()) == open(d + '/' + n + '.raw', 'rb').read(), n\n"
      "h = open(d + '/wmf.back', 'rb').read()[:22]\n"
      "s = 0\n"
      "for w in struct.unpack('<10H', h[:20]): s ^= w\n"
      "assert s == struct.unpack('<H', h[20:22])[0]\n"
      "print('ok')\n";
  const TProgramResult python = RunProgram({"/usr/bin/python3", "-c", check, dir.string()}, true);
  EXPECT_EQ(python.ExitCode, 0) << python.Output;
  EXPECT_EQ(python.Output, "ok\n");

  // A copy without options throws if the target exists, so the scratch directory has to start
  // without back.wmf.
  std::filesystem::copy_file(dir / "wmf.back", dir / "back.wmf");
  const TProgramResult svg = RunProgram({"wmf2svg", "-o", (dir / "out.svg").string(), (dir / "back.wmf").string()}, true);
  // A missing converter skips the rest, but by then the checks made with Python have already
  // counted.
  if (svg.ExitCode == -1) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  EXPECT_EQ(svg.ExitCode, 0) << svg.Output;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.svg"));
}

}  // namespace
