// The CCITT fax decoder on hand-coded rows, and the codec's parameters and failures.
#include <gtest/gtest.h>

#include "render/ImageCodecTestSupport.h"
#include "render/PDF.TiffDecoder.h"

namespace vl::test {
namespace {

// Packs code words written as '0' and '1' (blanks between them) into bytes, zero padded.
std::string Bits(const std::string& ACodes) {
  std::string bytes;
  int used = 0;
  for (char c : ACodes) {
    if (c != '0' && c != '1') continue;
    if (used % 8 == 0) bytes.push_back('\0');
    if (c == '1') bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (used % 8)));
    ++used;
  }
  return bytes;
}

struct TFaxParams {
  int32_t Columns = 8, Rows = 2, K = 0;
  bool BlackIs1 = false;
};

std::string Decoded(const std::string& AData, TFaxParams AParams) {
  TMemoryStream input(AData);
  TTiffDecoder decoder;
  decoder.FColumns = AParams.Columns;
  decoder.FRows = AParams.Rows;
  decoder.FEncoding = AParams.K;
  decoder.FBlack = AParams.BlackIs1;
  decoder.LoadFromStream(input);
  return decoder.GetOutputStream().Data();
}

// Row WWBBBBWW: white 2, black 4, white 2.
const std::string OneDimRow = "0111 011 0111";
const std::string EndOfLine = "000000000001";

TEST(FaxDecoder, group_4_rows_up_to_the_end_of_block) {
  // Horizontal mode (white 2, black 4) and vertical 0 to the end, then the row again in vertical 0 codes.
  const std::string data = Bits("001 0111 011 1  1 1 1 " + EndOfLine + EndOfLine);
  EXPECT_EQ(Decoded(data, {8, 2, -1}), "\xC3\xC3");
  EXPECT_EQ(Decoded(data, {8, 5, -1}), "\xC3\xC3");  // nothing after the end of block
}

TEST(FaxDecoder, group_3_one_dimensional_with_and_without_end_of_line) {
  EXPECT_EQ(Decoded(Bits(OneDimRow + OneDimRow), {8, 2, 0}), "\xC3\xC3");
  EXPECT_EQ(Decoded(Bits(EndOfLine + OneDimRow + EndOfLine + OneDimRow), {8, 2, 0}), "\xC3\xC3");
  // Fill bits before an end of line are skipped.
  EXPECT_EQ(Decoded(Bits("0000" + EndOfLine + OneDimRow + "000" + EndOfLine + OneDimRow), {8, 2, 0}), "\xC3\xC3");
}

TEST(FaxDecoder, k_1_switches_the_coding_by_the_tag_bit) {
  // One-dimensional, two-dimensional (vertical 0 three times), one-dimensional white 8.
  const std::string data = Bits(EndOfLine + "1" + OneDimRow + EndOfLine + "0" + "1 1 1" + EndOfLine + "1" + "10011");
  EXPECT_EQ(Decoded(data, {8, 3, 1}), "\xC3\xC3\xFF");
}

TEST(FaxDecoder, black_is_1_and_pad_bits) {
  EXPECT_EQ(Decoded(Bits("1"), {8, 1, -1}), "\xFF");
  EXPECT_EQ(Decoded(Bits("1"), {8, 1, -1, true}), std::string(1, '\0'));
  EXPECT_EQ(Decoded(Bits("1"), {10, 1, -1}), "\xFF\xC0");
  EXPECT_EQ(Decoded(Bits("1"), {10, 1, -1, true}), std::string("\x00\x3F", 2));
}

TEST(FaxDecoder, a_long_white_run_sums_its_codes) {
  const std::string row = Decoded(Bits("000000011111 11011 1000"), {2627, 1, 0});
  ASSERT_EQ(row.size(), 329u);
  EXPECT_EQ(row.substr(0, 328), std::string(328, '\xFF'));
  EXPECT_EQ(row[328], '\xE0');
}

TEST(FaxDecoder, an_invalid_code_raises_with_its_bits) {
  try {
    Decoded(Bits("0000001 1111111 11111111"), {8, 1, -1});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Bad two dim code (1) in CCITTFax stream");
  }
}

TEST(FaxDecoder, data_that_ends_inside_a_row_keeps_that_row) {
  // White 2, black 4, and then nothing: the last run reaches the row's end.
  EXPECT_EQ(Decoded(Bits(EndOfLine + "0111 011"), {8, 4, 0}), "\xC3");
}

TEST(FaxImages, the_codec_reads_its_parameters_and_draws_failures) {
  const std::string whiteRow = Bits("1 " + EndOfLine + EndOfLine);
  // Without Columns a row has 1728 pixels: the one row fills both rows of this narrow image.
  const TDecodedImage wide = DecodeImageData(
      "<< /Width 8 /Height 2 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 >> >>", whiteRow);
  EXPECT_TRUE(wide.Decoded);
  EXPECT_TRUE(wide.Errors.empty());
  EXPECT_EQ(wide.At(0, 1), 0xFFFFFFFFu);
  const TDecodedImage narrow = DecodeImageData(
      "<< /Width 8 /Height 2 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 >> >>", whiteRow);
  EXPECT_TRUE(narrow.Decoded);
  EXPECT_EQ(narrow.Errors, (std::vector<std::string>{"CCITTFax-Dekoding Fehler: Die Bilddaten reichen für 1 von 2 Zeilen."}));
  const TDecodedImage invalid = DecodeImageData(
      "<< /Width 8 /Height 2 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 >> >>",
      Bits("0000001 1111111 11111111"));
  EXPECT_FALSE(invalid.Decoded);
  EXPECT_EQ(invalid.Errors, (std::vector<std::string>{"CCITTFax-Dekoding Fehler: Bad two dim code (1) in CCITTFax stream"}));
  EXPECT_EQ(invalid.At(0, 0), 0x00FFFFFFu);
}

}  // namespace
}  // namespace vl::test
