/*
 * Runs the PDF stream filters over short hand-made inputs and long generated ones, comparing
 * bytes, error texts and growth limits. Codecs with the TCodec signature go through Apply, which
 * feeds them a memory stream and returns what they wrote, while FailureOf turns a thrown Exception
 * into its message. Compressed input comes largely from zlib and from a small LZW encoder defined
 * here, so the decoders also meet data that the library's own encoders did not make. The decoded
 * size limit is global, so the test that lowers it puts it back.
 */
#include "PDF.Filters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "KV_SysUtils.h"
#include "raster/RasterLib_PngCoder.h"

using namespace vl;

namespace {

using TCodec = void (*)(TStream&, TStream&);

std::string Apply(TCodec codec, const std::string& input) {
  TMemoryStream in(input), out;
  codec(in, out);
  return out.Data();
}

// Drops the bool result so that FlateDecode fits TCodec; tests that need to know whether the data
// ended cleanly call FlateDecode itself.
void Inflate(TStream& source, TStream& destination) { FlateDecode(source, destination); }

UnicodeString FailureOf(TCodec codec, const std::string& input) {
  try {
    Apply(codec, input);
  } catch (const Exception& e) {
    return e.Message();
  }
  // Stands for a codec that threw nothing, so a missing failure shows up as a mismatch with the
  // expected message.
  return u"(no failure)";
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The seed is fixed, so a given size always yields the same bytes. About one byte in seven is
// arbitrary and the rest are letters a to d, which gives the compressors both repeats and
// literals.
std::string Sample(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>((x >> 16) % 7 == 0 ? (x >> 8) : 'a' + (x >> 20) % 4);
  }
  return s;
}

std::string Deflate(const std::string& data) {
  // compressBound gives the worst-case size, so one call has room enough; compress2 then sets size
  // to the length really used.
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  out.resize(size);
  return out;
}

// A zlib stream whose header declares a window of 2^windowBits bytes.
std::string DeflateWithWindow(const std::string& data, int windowBits) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A plain LZW encoder writing codes most significant bit first; early is 1 or 0.
std::string LzwEncode(const std::string& data, int early) {
  std::map<std::string, int> table;
  auto reset = [&] {
    table.clear();
    for (int i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
  };
  std::string out;
  uint32_t acc = 0;
  // Codes 256 and 257 mean clear and end, so the first free code is 258. At most 7 bits wait in
  // acc when a code of up to 12 joins them, so the pending bits fit and older ones shift out at
  // the top.
  int bits = 0, width = 9, next = 258;
  auto put = [&](int code) {
    acc = acc << width | code;
    bits += width;
    while (bits >= 8) {
      out += static_cast<char>(acc >> (bits - 8));
      bits -= 8;
    }
  };
  reset();
  put(256);
  std::string w;
  for (char c : data) {
    if (table.count(w + c)) {
      w += c;
      continue;
    }
    put(table[w]);
    table[w + c] = next++;
    // With early 1 the width becomes 10 when next reaches 512, with early 0 one entry later at
    // 513. The decoder has to switch at the same code, or every later code is cut at the wrong
    // place.
    if (next + early == 513 || next + early == 1025 || next + early == 2049) ++width;
    if (next >= 4094) {
      // The clear code still goes out at the old width of 12, before the width drops to 9.
      // Clearing at 4094 also means that 13 bits are never needed.
      put(256);
      reset();
      width = 9;
      next = 258;
    }
    w = c;
  }
  if (!w.empty()) put(table[w]);
  put(257);
  if (bits > 0) out += static_cast<char>(acc << (8 - bits));
  return out;
}

// Codes of 9 bits each.
std::string Codes9(std::initializer_list<int> codes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (int code : codes) {
    acc = acc << 9 | code;
    bits += 9;
    while (bits >= 8) {
      out += static_cast<char>(acc >> (bits - 8));
      bits -= 8;
    }
  }
  if (bits > 0) out += static_cast<char>(acc << (8 - bits));
  return out;
}

}  // namespace

TEST(Filters, DecodersOnSmallInputs) {
  // Some values worked out: an odd last hex digit 4 counts as 40. In ASCII85 a z within a group is
  // the digit 122 - 33 = 89, so !!!!z is the number 89. A run-length byte of 254 repeats the next
  // byte 257 - 254 = 3 times. A literal length of 3 wants 4 bytes; with only 3 left just the
  // length byte is skipped, and the 0 after it starts a one-byte literal q.
  struct Case {
    const char* name;
    TCodec codec;
    std::string input, expected;
  } cases[] = {
      {"hex odd digit", HexDecode, "41 42 4>", "\x41\x42\x40"},
      {"hex without end marker", HexDecode, "4142", "AB"},
      {"hex white space and case", HexDecode, std::string("\t6a\r\n6B\0\f6c>zz", 13), "jkl"},
      {"a85 one zero byte", ASCII85Decode, "!!~>", std::string(1, '\0')},
      {"a85 z group", ASCII85Decode, "z~>", std::string(4, '\0')},
      {"a85 full group with white space", ASCII85Decode, "5sd\nq, ~> junk", "ABCD"},
      {"a85 z inside a group is digit 89", ASCII85Decode, "!!!!z", Bytes({0, 0, 0, 89})},
      {"a85 two and three digits", ASCII85Decode, "5sb~>", "AB"},
      {"rle repeat", RunLengthDecode, Bytes({254, 'x', 128}), "xxx"},
      {"rle literal then repeat", RunLengthDecode, Bytes({1, 'a', 'b', 255, 'c', 128, 'z'}), "abcc"},
      {"rle truncated literal skips the length byte", RunLengthDecode, Bytes({5, 'a', 'b'}), ""},
      {"rle truncated literal goes on after it", RunLengthDecode, Bytes({3, 0, 'q', 128}), "q"},
      {"rle repeat without byte", RunLengthDecode, Bytes({250}), ""},
      {"lzw ABAB", LZWDecodeStream, Codes9({256, 65, 66, 258, 257}), "ABAB"},
      {"lzw skips codes beyond the table", LZWDecodeStream, Codes9({65, 400, 66, 257}), "AB"},
      {"lzw ends with the source", LZWDecodeStream, Codes9({65, 66, 258}), "ABAB"},
      {"lzw ec0 ABAB", LZWDecodeStreamEarlyChange0, Codes9({256, 65, 66, 258, 257}), "ABAB"},
  };
  for (const auto& c : cases) EXPECT_EQ(Apply(c.codec, c.input), c.expected) << c.name;
}

TEST(Filters, DecoderFailures) {
  // The messages are compared in full. #71 is the character code of G, and a lone ASCII85 digit
  // fails because it takes two to hold a byte. Code 400 fails here, while LZWDecodeStream skips it
  // in the test above.
  struct Case {
    TCodec codec;
    std::string input;
    UnicodeString message;
  } cases[] = {
      {HexDecode, "41G", u"Ungültiges Zeichen im hexadizimal kodierten String oder Stream: #71"},
      {ASCII85Decode, "!~>", u"Illegal length in ASCII85Decode."},
      {ASCII85Decode, "5sd\x80q,~>", u"Illegal character in ASCII85Decode."},
      {LZWDecodeStreamEarlyChange0, Codes9({65, 400, 66, 67, 257}), u"Bad LZW stream - unexpected code: 400"},
      {Inflate, "not compressed at all", u"error in /FlateDecode: data error"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.codec, c.input), c.message);
  // An unexpected code in the last byte just ends the data.
  EXPECT_EQ(Apply(LZWDecodeStreamEarlyChange0, Codes9({65, 400})), "A");
}

TEST(Filters, EncodersOnSmallInputs) {
  // 40 bytes make 80 hex digits, split as 64 and 16. The short form z stands only for four zero
  // bytes, so the last two of six zeros become !!!. A run of four is written as 257 - 4 = 253, and
  // empty run-length input writes not even the end marker 128.
  struct Case {
    const char* name;
    TCodec codec;
    std::string input, expected;
  } cases[] = {
      {"hex lines of 64 digits", HexEncode, std::string(40, '\xaa'),
       std::string(64, 'a') + "\n" + std::string(16, 'a') + ">"},
      {"a85 zero group", ASCII85Encode, std::string(4, '\0'), "z~>"},
      {"a85 one zero byte", ASCII85Encode, std::string(1, '\0'), "!!~>"},
      {"a85 short zero group is not z", ASCII85Encode, std::string(6, '\0'), "z!!!~>"},
      {"rle run and literal", RunLengthEncode, "aaaab", Bytes({253, 'a', 0, 'b', 128})},
      {"rle single byte", RunLengthEncode, "q", Bytes({0, 'q', 128})},
      {"rle empty", RunLengthEncode, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Apply(c.codec, c.input), c.expected) << c.name;
  EXPECT_THROW(LZWEncode(), Exception);
}

TEST(Filters, EncodersRoundTrip) {
  const std::vector<std::string> inputs = {
      "", "x", std::string(300, 'a'), Sample(5000), std::string(130, '\0') + "abc" + std::string(500, 'Z')};
  const std::pair<TCodec, TCodec> codecs[] = {
      {HexEncode, HexDecode}, {ASCII85Encode, ASCII85Decode}, {RunLengthEncode, RunLengthDecode}};
  for (const auto& [encode, decode] : codecs)
    for (const auto& input : inputs) EXPECT_EQ(Apply(decode, Apply(encode, input)), input);
  const std::string a85 = Apply(ASCII85Encode, Sample(400));
  // A remainder of 71 would put the carriage return and the line feed on different sides of a
  // multiple of 72.
  for (size_t at = 0; (at = a85.find("\r\n", at)) != std::string::npos; at += 2) EXPECT_LE(at % 72, 70u);
}

TEST(Filters, LzwDecodesLongDataAcrossWidthsAndTableResets) {
  // The encoder adds 3836 entries, 258 to 4093, between two clears, so data this long takes it
  // through all widths from 9 to 12 and back to 9.
  const std::string data = Sample(60000);
  EXPECT_TRUE(Apply(LZWDecodeStream, LzwEncode(data, 1)) == data);
  EXPECT_TRUE(Apply(LZWDecodeStreamEarlyChange0, LzwEncode(data, 0)) == data);
  // LZWDecodeStream appends to what the destination holds.
  TMemoryStream in(LzwEncode("abc", 1)), out(std::string("xy"));
  LZWDecodeStream(in, out);
  EXPECT_EQ(out.Data(), "xyabc");
}

TEST(Filters, FlateRoundTripAndDamage) {
  const std::string data = Sample(200000);
  TMemoryStream in(data), packed, unpacked;
  int calls = 0;
  FlateEncode(in, packed, [&](TStream* sender) { calls += sender == &in; });
  EXPECT_GT(calls, 0);
  EXPECT_EQ(static_cast<uint8_t>(packed.Data()[0]), 0x78);
  // packed is not rewound after the encoder has written it; the decode is expected to start at its
  // first byte anyway.
  EXPECT_TRUE(FlateDecode(packed, unpacked));
  EXPECT_EQ(unpacked.Data(), data);

  // Cut short inside the data: the bytes before the damage, no error.
  const std::string cut = Apply(Inflate, packed.Data().substr(0, packed.Data().size() / 2));
  EXPECT_GT(cut.size(), 1000u);
  EXPECT_EQ(cut, data.substr(0, cut.size()));
  // Damaged in the middle: what came before the damage, no error.
  std::string damaged = Deflate(data);
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 50; ++i) damaged[i] = '\xff';
  const std::string partial = Apply(Inflate, damaged);
  ASSERT_GT(partial.size(), 1000u);
  // Only the first 1000 bytes are compared, as inflating may run some way into the damage and give
  // wrong bytes before it notices.
  EXPECT_TRUE(partial.substr(0, 1000) == data.substr(0, 1000));
  // Damage is told apart from a clean end; a broken header byte before good data still decodes.
  TMemoryStream cutSource(packed.Data().substr(0, packed.Data().size() / 2)), cutOut;
  EXPECT_FALSE(FlateDecode(cutSource, cutOut));
  std::string badHeader = Deflate("header damaged");
  badHeader[0] = '\x7a';  // unknown compression method
  TMemoryStream badSource(badHeader), badOut;
  // The whole text comes back and the result is still false: it reports a clean decode, not
  // complete data.
  EXPECT_FALSE(FlateDecode(badSource, badOut));
  EXPECT_EQ(badOut.Data(), "header damaged");
  // Trailing bytes after the end of the data are ignored.
  EXPECT_EQ(Apply(Inflate, Deflate("hello") + "\r\nendstream"), "hello");
  EXPECT_EQ(Apply(Inflate, ""), "");
  // A small stream's decoded bytes, kept as long as the document, hold no block of spare room.
  TMemoryStream smallSource(Deflate("q 1 0 0 1 0 0 cm Q")), small;
  EXPECT_TRUE(FlateDecode(smallSource, small));
  EXPECT_EQ(small.Data(), "q 1 0 0 1 0 0 cm Q");
  EXPECT_LT(small.Data().capacity(), 1024u);
}

// A stream read and written only through the stream interface, as a file would be.
class TPlainStream : public TStream {
 public:
  explicit TPlainStream(std::string bytes = {}) : inner_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override { return inner_.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return inner_.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_.Seek(offset, origin); }
  void SetSize(int64_t size) override { inner_.SetSize(size); }
  const std::string& Data() const { return inner_.Data(); }

 private:
  // Held as a member, not a base class, so no cast from TPlainStream reaches the memory stream and
  // a decoder has to go through the virtual methods.
  TMemoryStream inner_;
};

TEST(Filters, FlateGivesTheSameBytesFromAnyKindOfStream) {
  const std::string large = Sample(300000);
  std::string badHeader = Deflate(large);
  badHeader[0] = '\x7a';
  std::string badChecksum = Deflate(large);
  badChecksum.back() ^= 1;
  // Clean is the expected return value and Whole tells whether all the bytes come back. A wrong
  // checksum or header loses no data but is not clean; only the cut stream loses bytes.
  const struct {
    const char* Name;
    std::string Packed;
    bool Clean, Whole;
  } cases[] = {
      {"several input blocks", Deflate(large), true, true},
      {"broken header before several blocks", badHeader, false, true},
      {"cut short", Deflate(large).substr(0, 20000), false, false},
      {"wrong checksum after all the data", badChecksum, false, true},
      {"bytes after the end", Deflate(large) + "\r\nendstream\r\n", true, true},
      {"the smallest window", DeflateWithWindow(large, 9), true, true},
  };
  for (const auto& c : cases) {
    TMemoryStream memorySource(c.Packed), memoryOut;
    TPlainStream plainSource(c.Packed), plainOut;
    EXPECT_EQ(FlateDecode(memorySource, memoryOut), c.Clean) << c.Name;
    EXPECT_EQ(FlateDecode(plainSource, plainOut), c.Clean) << c.Name;
    EXPECT_EQ(plainOut.Data(), memoryOut.Data()) << c.Name;
    const size_t size = memoryOut.Data().size();
    EXPECT_EQ(memoryOut.Data(), c.Whole ? large : large.substr(0, size)) << c.Name;
    // Without this an empty output would pass as a correct prefix of large.
    EXPECT_GT(size, 1000u) << c.Name;
  }
  // An input of one block: its output is sized from the packing ratio as it comes, not grown by doubling.
  const std::string even(4 << 20, 'x');
  TMemoryStream evenSource(Deflate(even)), evenOut;
  ASSERT_TRUE(FlateDecode(evenSource, evenOut));
  EXPECT_EQ(evenOut.Data(), even);
  EXPECT_LT(evenOut.Data().capacity(), even.size() * 3 / 2);
}

TEST(Filters, DecompressionBombIsStopped) {
  const std::string bomb = Deflate(std::string(8 << 20, '\0'));
  ASSERT_LT(bomb.size(), 16000u);
  const int64_t saved = GetMaxDecodedStreamSize();
  SetMaxDecodedStreamSize(1 << 20);
  EXPECT_THROW(Apply(Inflate, bomb), Exception);
  // 0x81 is 129, a run of 257 - 129 = 128, so these 10000 pairs of bytes would give 1280000 bytes,
  // over the limit of 1048576.
  EXPECT_THROW(Apply(RunLengthDecode, std::string(20000, '\x81')), Exception);
  // The limit outlives this test, so later ones depend on this line; the same 8 MB must then
  // decode under the old value.
  SetMaxDecodedStreamSize(saved);
  EXPECT_EQ(Apply(Inflate, bomb).size(), size_t{8} << 20);
}

TEST(Filters, PredictorDecode) {
  // The parameters are predictor, columns, colours and bits. In PNG data the tag before each row
  // picks the filter, not the predictor number, as predictor 10 with tag 12 shows. In the average
  // case the second row follows 4 4 and gives 4 + (0 + 4) / 2 = 6, then 4 + (6 + 4) / 2 = 9.
  struct Case {
    const char* name;
    TPredictorParams params;
    std::string input, expected;
  } cases[] = {
      {"png up rows", {12, 3, 1, 8}, Bytes({2, 1, 1, 1, 2, 1, 1, 1}), Bytes({1, 1, 1, 2, 2, 2})},
      {"png sub, 2 colours", {10, 2, 2, 8}, Bytes({1, 1, 2, 3, 4}), Bytes({1, 2, 4, 6})},
      {"png average", {13, 2, 1, 8}, Bytes({3, 4, 2, 3, 4, 4}), Bytes({4, 4, 6, 9})},
      {"png paeth", {14, 3, 1, 8}, Bytes({4, 1, 2, 3, 4, 1, 1, 1}), Bytes({1, 3, 6, 2, 4, 7})},
      {"tag 12 selects up", {10, 2, 1, 8}, Bytes({0, 5, 6, 12, 1, 1}), Bytes({5, 6, 6, 7})},
      {"short last row keeps the previous bytes", {12, 3, 1, 8}, Bytes({0, 1, 2, 3, 0, 9}), Bytes({1, 2, 3, 9, 2, 3})},
      {"short third row keeps the second row's bytes", {12, 3, 1, 8}, Bytes({0, 1, 2, 3, 0, 4, 5, 6, 0, 9}),
       Bytes({1, 2, 3, 4, 5, 6, 9, 5, 6})},
      {"tiff", {2, 3, 1, 8}, Bytes({1, 1, 1, 5, 5, 5}), Bytes({1, 2, 3, 5, 10, 15})},
      {"tiff 16 bit pixels", {2, 2, 1, 16}, Bytes({1, 2, 3, 4}), Bytes({1, 2, 4, 6})},
      {"none", {1, 9, 9, 9}, "abc", "abc"},
      {"unknown tag leaves the row", {15, 2, 1, 8}, Bytes({7, 5, 6}), Bytes({5, 6})},
      {"zero columns give nothing", {12, 0, 1, 8}, "abc", ""},
      {"no data gives nothing", {12, 2000000000, 4, 16}, "", ""},
  };
  for (const auto& c : cases) {
    // The old content must be gone afterwards, even where the result is empty; LZWDecodeStream
    // appends instead.
    TMemoryStream in(c.input), out(std::string("old"));
    PredictorDecode(in, out, c.params);
    EXPECT_EQ(out.Data(), c.expected) << c.name;
  }
  // Columns from a hostile file never size a buffer beyond the data.
  TMemoryStream in(std::string(10, '\0')), out;
  // One row would take 2000000000 * 4 * 16 / 8 = 16000000000 bytes. With the same parameters but
  // no data, the table above expects an empty result and no exception.
  EXPECT_THROW(PredictorDecode(in, out, {12, 2000000000, 4, 16}), Exception);
}

TEST(Filters, PngPredictorEncodeUndoneByDecode) {
  const std::string data = Sample(12 * 50);
  for (int predictor = 11; predictor <= 15; ++predictor) {
    const std::string encoded = PngPredictorEncode(data, 12, predictor);
    ASSERT_EQ(encoded.size(), data.size() + 50);
    if (predictor < 15) {
      // A coded row is a tag and 12 bytes, so index 13 is the second row's tag, 1 for predictor
      // 11. Predictor 15 chooses row by row and has no fixed tag.
      EXPECT_EQ(encoded[13], static_cast<char>(predictor - 10));
    }
    TMemoryStream in(encoded), out;
    PredictorDecode(in, out, {predictor, 12, 1, 8});
    EXPECT_EQ(out.Data(), data) << predictor;
  }
  // Predictor 15 keeps the cheapest filter: a constant ramp costs least with Sub.
  EXPECT_EQ(PngPredictorEncode(Bytes({10, 20, 30, 40}), 4, 15), Bytes({1, 10, 10, 10, 10}));
}

TEST(Filters, PaethAndEqualStreams) {
  EXPECT_EQ(PaethPredictor(10, 20, 10), 20);
  EXPECT_EQ(PaethPredictor(20, 10, 10), 20);
  EXPECT_EQ(PaethPredictor(5, 5, 5), 5);
  // The arguments are left, above and upper left. 10 + 20 - 16 = 14 lies 4, 6 and 2 away from
  // them, so the upper left value 16 wins.
  EXPECT_EQ(PaethPredictor(10, 20, 16), 16);
  TMemoryStream a(std::string("abc")), b(std::string("abc")), c(std::string("abd"));
  a.SetPosition(2);
  // a stands at 2, yet the streams are compared from their starts, and its position is put back
  // afterwards.
  EXPECT_TRUE(EqualStreams(a, b));
  EXPECT_FALSE(EqualStreams(a, c));
  EXPECT_EQ(a.GetPosition(), 2);
}
