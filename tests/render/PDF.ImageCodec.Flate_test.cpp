// The codec of plain samples: filters, stencil masks, predictors left to the image, data that ends
// early or is damaged, progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/core/PDF.Filters.h"
#include "render/ImageCodecTestSupport.h"
#include "render/RenderFixture.h"

namespace vl::test {
namespace {

// Packs with the library's own encoder, so the tests can cut or damage data that was valid before.
std::string Deflated(const std::string& AData) {
  TMemoryStream source(AData), target;
  FlateEncode(source, target);
  return target.Data();
}

// Bytes that do not compress, so that a cut through the compressed data cuts the rows alike.
std::string NoiseRows(int32_t ABytes) {
  std::string data;
  // A fixed seed gives the same bytes on every run. The unsigned product wraps at 32 bits, and the
  // top byte is taken because the low bits of such a generator repeat quickly.
  uint32_t state = 12345;
  for (int32_t i = 0; i < ABytes; ++i) {
    state = state * 1103515245u + 12345u;
    data.push_back(static_cast<char>(state >> 24));
  }
  return data;
}

TEST(FlateImages, plain_and_ascii85_samples_decode) {
  const TDecodedImage plain = DecodeImageData("<< /Width 2 /Height 1 /BitsPerComponent 8 >>", std::string("\x00\xFF", 2));
  EXPECT_TRUE(plain.Decoded);
  EXPECT_EQ(plain.At(0, 0), 0xFF000000u);
  EXPECT_EQ(plain.At(1, 0), 0xFFFFFFFFu);
  // Three ASCII85 digits before the end mark make a partial group of two bytes, here 0x01 and
  // 0x02, so the short group has to be completed correctly.
  const TDecodedImage ascii = DecodeImageData("<< /Width 2 /Height 1 /BitsPerComponent 8 /Filter /ASCII85Decode >>", "!<N~>");
  EXPECT_TRUE(ascii.Decoded);
  EXPECT_EQ(ascii.Grey(0, 0), 0x01);
  EXPECT_EQ(ascii.Grey(1, 0), 0x02);
  EXPECT_TRUE(ascii.Errors.empty());
}

// The byte 0x0F has four 0 bits and then four 1 bits. A 0 bit paints opaque black and a 1 bit
// stays transparent, unless /Decode [1 0] swaps them.
TEST(FlateImages, an_image_mask_paints_by_its_decode_array) {
  for (const char* decode : {"", "/Decode [1 0]", "/Decode [0 1]"}) {
    const TDecodedImage mask = DecodeImageData(std::string("<< /Width 8 /Height 1 /ImageMask true ") + decode + " >>",
                                               "\x0F", TPsColorSpaceType::cstDeviceGray, {TMaskType::mtStencil, false, 1});
    ASSERT_TRUE(mask.Decoded) << decode;
    const bool inverted = std::string(decode) == "/Decode [1 0]";
    EXPECT_EQ(mask.At(0, 0), inverted ? 0x00FFFFFFu : 0xFF000000u) << decode;  // a 0 bit
    EXPECT_EQ(mask.At(7, 0), inverted ? 0xFF000000u : 0x00FFFFFFu) << decode;  // a 1 bit
  }
}

TEST(FlateImages, a_predictor_left_in_the_parameters_applies_to_inline_images_only) {
  // A PNG-predicted row: filter type 0, then the samples 10 and 20. Inline, the filter byte is
  // taken off and 10, 20 remain; otherwise the bytes are read as they stand, giving 0, 10 and
  // leaving the third unused.
  const std::string row("\x00\x0A\x14", 3);
  for (bool inlined : {false, true}) {
    const auto stream = StreamObj("<< /Width 2 /Height 1 /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2 >> >>", row);
    const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
    const TDecodedImage image = DecodeStreamImage(*stream, gray.get(), {TMaskType::mtNoMask, inlined, 8});
    ASSERT_TRUE(image.Decoded);
    EXPECT_EQ(image.Grey(0, 0), inlined ? 10 : 0);
    EXPECT_EQ(image.Grey(1, 0), inlined ? 20 : 10);
  }
}

TEST(FlateImages, data_cut_off_shows_its_rows_and_damage_from_the_start_shows_nothing) {
  const std::string rows = NoiseRows(64 * 64);
  const std::string packed = Deflated(rows);
  // Noise hardly shrinks, so half the packed bytes hold roughly 32 of the 64 rows and row 3 is
  // well inside. The image still counts as decoded, with one error for the missing rows.
  const TDecodedImage half =
      DecodeImageData("<< /Width 64 /Height 64 /BitsPerComponent 8 /Filter /FlateDecode >>", packed.substr(0, packed.size() / 2));
  EXPECT_TRUE(half.Decoded);
  ASSERT_EQ(half.Errors.size(), 1u);
  EXPECT_EQ(half.Errors[0].rfind("Flate-Dekoding Fehler: Die Bilddaten reichen für ", 0), 0u) << half.Errors[0];
  // The cast keeps bytes above 127 from comparing as negative chars.
  EXPECT_EQ(half.Grey(5, 3), static_cast<uint8_t>(rows[3 * 64 + 5]));
  // Nothing can be inflated here, so the image fails as a whole and reports through a status text.
  const TDecodedImage broken = DecodeImageData("<< /Width 64 /Height 64 /BitsPerComponent 8 /Filter /FlateDecode >>", "\xFF\xFF garbage");
  EXPECT_FALSE(broken.Decoded);
  ASSERT_EQ(broken.Statuses.size(), 1u);
  EXPECT_EQ(broken.Statuses[0].rfind("Fehler beim Anzeigen einer Grafik (", 0), 0u) << broken.Statuses[0];
}

// The raw deflate after a broken two-byte header is inflated as the rows are drawn, too.
TEST(FlateImages, rows_after_a_broken_header_are_inflated_as_drawn) {
  const std::string samples = NoiseRows(64 * 64);
  std::string packed = Deflated(samples);
  // Only the two zlib header bytes are overwritten; the deflate data from byte 2 on stays intact
  // and can be inflated without them.
  packed[0] = packed[1] = '\xFF';
  const auto space = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  const auto stream = EncodedStream("<< /Width 64 /Height 64 /BitsPerComponent 8 /Filter /FlateDecode >>", packed);
  const TDecodedImage image = DecodeStreamImage(*stream, space.get(), {});
  // The stream must not have been expanded as a whole, or the rows would come from its decoded
  // bytes instead.
  EXPECT_FALSE(stream->GetDecoded());
  ASSERT_TRUE(image.Decoded);
  EXPECT_EQ(image.Grey(5, 3), static_cast<uint8_t>(samples[3 * 64 + 5]));
  // The very last sample shows that inflating went through to the end.
  EXPECT_EQ(image.Grey(63, 63), static_cast<uint8_t>(samples.back()));
}

// The width stays 300, so it is the height going from 300 to 401 that starts the progress calls.
// Their number is left open.
TEST(FlateImages, rendering_progress_only_beyond_400_pixels) {
  EXPECT_EQ(DecodeImageData("<< /Width 300 /Height 300 /BitsPerComponent 8 >>", std::string(300 * 300, '\x80')).ProgressCalls, 0);
  EXPECT_GT(DecodeImageData("<< /Width 300 /Height 401 /BitsPerComponent 8 >>", std::string(300 * 401, '\x80')).ProgressCalls, 0);
}

// Flate images are inflated as their rows are drawn; a stream decoded before (as another reader
// of the same object may have left it) is drawn from its whole decoded bytes. Both give the same
// image. Rows of 3003 bytes end in the middle of the parts read ahead.
TEST(FlateImages, rows_inflated_as_they_are_drawn_equal_those_of_the_whole_stream) {
  // Each case sets the sample layout, further dictionary entries and whether the packed data is
  // cut. Width, bits and colour space must agree with any /Colors and /Columns in Extra.
  struct TCase {
    const char* Name;
    int32_t Width, Height, Bits;
    TPsColorSpaceType Space;
    std::string Extra;
    bool Cut = false;
    TDecodeOptions Options = {};
  };
  constexpr auto rgb = TPsColorSpaceType::cstDeviceRgb, gray = TPsColorSpaceType::cstDeviceGray;
  const TCase cases[] = {
      {"rgb", 1001, 200, 8, rgb, ""},
      {"png predictor", 1001, 200, 8, rgb, "/DecodeParms << /Predictor 15 /Colors 3 /Columns 1001 >>"},
      {"tiff predictor", 1001, 120, 8, rgb, "/DecodeParms << /Predictor 2 /Colors 3 /Columns 1001 >>"},
      {"decode array", 1001, 120, 8, rgb, "/Decode [1 0 0 1 0.2 0.8]"},
      {"cut", 1001, 200, 8, rgb, "", true},
      {"cut png predictor", 777, 300, 8, gray, "/DecodeParms << /Predictor 12 /Columns 777 >>", true},
      {"cut 4 bit grey with decode array", 333, 300, 4, gray, "/Decode [1 0]", true},
      {"16 bit cmyk", 101, 90, 16, TPsColorSpaceType::cstDeviceCmyk, ""},
      {"stencil mask", 1001, 300, 1, gray, "/ImageMask true", true, {TMaskType::mtStencil, false, 1}},
  };
  for (const TCase& c : cases) {
    const int32_t components = c.Space == rgb ? 3 : c.Space == gray ? 1 : 4;
    // Rows are padded to whole bytes: 333 samples of 4 bits are 1332 bits and take 167 bytes.
    const int32_t rowBytes = (c.Width * components * c.Bits + 7) / 8;
    std::string samples = NoiseRows(rowBytes * c.Height);
    // Matches predictors 12 and 15 but not 2. PNG rows need a valid filter byte in front, whereas
    // any bytes can be read as TIFF differences, so that case keeps the plain noise.
    if (c.Extra.find("/Predictor 1") != std::string::npos) samples = PngPredictorEncode(samples, rowBytes, 15);
    std::string packed = Deflated(samples);
    // Two thirds of the packed bytes remain, so the upper rows can be drawn and the lower ones
    // lack data.
    if (c.Cut) packed.resize(packed.size() * 2 / 3);
    const std::string dictionary = "<< /Width " + std::to_string(c.Width) + " /Height " + std::to_string(c.Height) +
                                   " /BitsPerComponent " + std::to_string(c.Bits) + " /Filter /FlateDecode " + c.Extra + " >>";
    const auto space = CreateColorSpace(c.Space);
    const auto streamed = EncodedStream(dictionary, packed), whole = EncodedStream(dictionary, packed);
    // Decoding one stream in advance sends it down the other path; the bytes and dictionary of the
    // two are the same.
    whole->DecodeStream(true);
    const TDecodedImage fromRows = DecodeStreamImage(*streamed, space.get(), c.Options);
    const TDecodedImage fromWhole = DecodeStreamImage(*whole, space.get(), c.Options);
    EXPECT_FALSE(streamed->GetDecoded()) << c.Name;  // the rows were inflated as drawn
    ASSERT_TRUE(fromRows.Decoded) << c.Name;
    // Both paths must word their errors alike, and a cut gives exactly one error, not one for each
    // missing row.
    EXPECT_EQ(fromRows.Errors, fromWhole.Errors) << c.Name;
    EXPECT_EQ(fromRows.Errors.size(), c.Cut ? 1u : 0u) << c.Name;
    const TColor32* a = fromRows.Bitmap->GetBits();
    const TColor32* b = fromWhole.Bitmap->GetBits();
    // Covers all pixels, so what is shown below a cut must agree as well.
    EXPECT_TRUE(std::equal(a, a + c.Width * c.Height, b)) << c.Name;
  }
}

// The fixture supplies the page renderer and a recording device; an image passed to Render is
// object 5 of the page's document.
class FlateImagePages : public TRenderFixture {};

TEST_F(FlateImagePages, one_bit_grey_gives_black_and_white_whatever_the_fill) {
  // Each row is FF 00: eight white pixels, then eight black ones. Unlike a stencil mask, such an
  // image must ignore the current fill colour.
  const std::string image = StreamObject("/Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 1",
                                         [] {
                                           std::string rows;
                                           for (int i = 0; i < 16; ++i) rows += std::string("\xFF\x00", 2);
                                           return rows;
                                         }());
  for (const char* fill : {"0 g", "0.5 g"}) {
    // The device outlives each round, so its record is emptied for Count to see one drawing only.
    device.Lines.clear();
    ASSERT_EQ(Render(std::string(fill) + " q 16 0 0 16 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}), "");
    ASSERT_EQ(Count("DrawBitmap"), 1u) << fill;
    EXPECT_EQ(*device.LastBitmap.GetPixelPtr(0, 0), 0xFFFFFFFFu) << fill;
    EXPECT_EQ(*device.LastBitmap.GetPixelPtr(15, 0), 0xFF000000u) << fill;
  }
}

TEST_F(FlateImagePages, an_indexed_image_with_decode_0_255_shows_its_palette) {
  std::string rows;
  // The width is even, so every row starts with index 0 and alternates red and blue.
  for (int i = 0; i < 16 * 16; ++i) rows.push_back(static_cast<char>(i % 2));
  const std::string image = StreamObject(
      "/Subtype /Image /Width 16 /Height 16 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] /BitsPerComponent 8 "
      "/Decode [0 255]",
      rows);
  ASSERT_EQ(Render("q 16 0 0 16 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}), "");
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  EXPECT_EQ(*device.LastBitmap.GetPixelPtr(0, 0), 0xFFFF0000u);
  EXPECT_EQ(*device.LastBitmap.GetPixelPtr(1, 0), 0xFF0000FFu);
}

TEST_F(FlateImagePages, an_image_damaged_from_the_start_is_neither_drawn_nor_cached) {
  const std::string image =
      StreamObject("/Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                   "\xFF\xFF garbage");
  std::vector<std::string> statuses;
  // Other status texts may arrive too, so only those about a failed image are kept.
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& AText) {
    if (AText.rfind(u"Fehler beim Anzeigen einer Grafik", 0) == 0) statuses.push_back(StringToUTF8(AText));
  });
  // The same image is drawn twice in one page. A damaged image does not fail the rendering, so the
  // result is still empty, and each attempt leaves its own status.
  ASSERT_EQ(Render("q 16 0 0 16 0 0 cm /I Do /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}), "");
  EXPECT_EQ(Count("DrawBitmap"), 0u);
  EXPECT_EQ(statuses.size(), 2u);  // tried again: nothing was cached
}

}  // namespace
}  // namespace vl::test
