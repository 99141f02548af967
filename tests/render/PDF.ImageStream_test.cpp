// Sample unpacking: bit depths, predictors, Decode arrays, colour keys and stencil masks.
#include <gtest/gtest.h>

#include <functional>

#include "pdf/colour/PsColorRender.h"
#include "render/ImageCodecTestSupport.h"
#include "render/PDF.ImageStream.h"

namespace vl::test {
namespace {

// Renders small hand-made sample strings through TPdfImageStream and compares the pixels, and
// often the returned row count, with values worked out beforehand. Unpack joins stream, image and
// bitmap for one rendering, and its callback sets the predictor, Decode array, colour key or
// renderer before Render runs. Greys turns byte values into the opaque pixels to expect. The
// stencil test drives the image itself, because it renders the same one twice.
struct TUnpacked {
  int32_t Rows = 0;
  std::vector<TColor32> Pixels;
};

// The array handles that callbacks create end with the callback, before Render runs, so the
// setters must have taken what they need by then.
TUnpacked Unpack(TPsCustomColorSpace& ASpace, int32_t ABits, int32_t AWidth, int32_t AHeight, const std::string& AData,
                 const std::function<void(TPdfImageStream&)>& ASetUp = {}) {
  TMemoryStream data(AData);
  TPdfImageStream image(data, AWidth);
  if (ASetUp) ASetUp(image);
  TBitmap32 bitmap;
  bitmap.SetSize(AWidth, AHeight);
  TUnpacked result;
  result.Rows = image.Render(&ASpace, bitmap, ABits);
  result.Pixels.assign(bitmap.GetBits(), bitmap.GetBits() + AWidth * AHeight);
  return result;
}

std::vector<TColor32> Greys(std::initializer_list<uint8_t> AValues) {
  std::vector<TColor32> pixels;
  // The product puts the byte into red, green and blue: 85 is 0x55 and becomes 0xFF555555.
  for (uint8_t v : AValues) pixels.push_back(0xFF000000u | v * 0x010101u);
  return pixels;
}

TEST(ImageSamples, bit_depths_and_predictors) {
  const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  const auto rgb = CreateColorSpace(TPsColorSpaceType::cstDeviceRgb);
  struct TCase {
    const char* Name;
    TPsCustomColorSpace* Space;
    int32_t Bits, Width, Height;
    std::string Data;
    int32_t Predictor;
    std::vector<TColor32> Expected;
  };
  // Samples are read from the high bit down, and each row starts on a new byte. 0x1B holds 0, 1,
  // 2, 3 and spreads to 0, 85, 170, 255, whereas the four-bit RGB sample 15 becomes 0xF0. Missing
  // samples count as 0, so a pixel with just 0x0D left is 0xFF0D0000, and its row still counts.
  // PNG rows begin with a filter byte: after 2 (Up), the bytes 1, 2 are added to 10, 20 above and
  // give 11, 22.
  const TCase cases[] = {
      {"2-bit grey", gray.get(), 2, 4, 1, "\x1B", 0, Greys({0, 85, 170, 255})},
      {"4-bit RGB", rgb.get(), 4, 1, 1, "\xF0\x00", 0, {0xFFF00000u}},
      {"16-bit high byte", gray.get(), 16, 1, 1, "\x12\x34", 0, Greys({0x12})},
      {"1-bit rows of one byte", gray.get(), 1, 3, 2, std::string("\xBF\x40", 2), 0, Greys({255, 0, 255, 0, 255, 0})},
      {"1-bit whole bytes and a tail", gray.get(), 1, 11, 1, "\xA5\xC0", 0,
       Greys({255, 0, 255, 0, 0, 255, 0, 255, 255, 255, 0})},
      {"1-bit row cut short", gray.get(), 1, 12, 1, "\xFF", 0, Greys({255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0})},
      {"8-bit RGB ending on a pixel", rgb.get(), 8, 2, 1, std::string("\x01\x02\x03\xFD\xFE\xFF", 6), 0,
       {0xFF010203u, 0xFFFDFEFFu}},
      {"8-bit RGB, last row cut in a pixel", rgb.get(), 8, 3, 2, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D", 13),
       0, {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu, 0xFF0D0000u, 0xFF000000u}},
      {"TIFF predictor", rgb.get(), 8, 2, 1, std::string("\x0A\x14\x1E\x01\x01\x01", 6), 2, {0xFF0A141Eu, 0xFF0B151Fu}},
      {"PNG Up", gray.get(), 8, 2, 2, std::string("\x00\x0A\x14\x02\x01\x02", 6), 15, Greys({10, 20, 11, 22})},
      {"PNG Up at 1 bit", gray.get(), 1, 8, 2, std::string("\x00\xF0\x02\x0F", 4), 15,
       Greys({255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255})},
  };
  for (const TCase& c : cases) {
    const TUnpacked got = Unpack(*c.Space, c.Bits, c.Width, c.Height, c.Data,
                                 [&](TPdfImageStream& AImage) { AImage.SetPredictorValue(c.Predictor); });
    EXPECT_EQ(got.Pixels, c.Expected) << c.Name;
    EXPECT_EQ(got.Rows, c.Height) << c.Name;
  }
}

// Scans are mostly runs of blank or black bytes, which are filled whole: runs across eight-byte steps,
// at the row's ends, between mixed bytes and cut short by the data.
TEST(ImageSamples, one_bit_runs_of_whole_bytes) {
  const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  const std::string zeros(9, '\x00'), ones(17, '\xFF');
  const struct {
    const char* Name;
    int32_t Width;
    std::string Data;
  } cases[] = {
      {"runs between mixed bytes", 8 * 29 + 5, zeros + "\xA5" + ones + "\x01\x80" + std::string("\xC3", 1)},
      {"row of one run and a tail", 8 * 17 + 3, ones + "\xE0"},
      {"run cut short by the data", 8 * 40, "\x7E" + zeros + ones},
  };
  // The expected row is worked out bit by bit. In the last case the data holds 1 + 9 + 17 = 27 of
  // 40 bytes, so pixels 216 to 319 must be black.
  for (const auto& c : cases) {
    std::vector<TColor32> expected;
    for (int32_t x = 0; x < c.Width; ++x) {
      const auto at = static_cast<size_t>(x / 8);
      // The size test comes first to keep the index inside the data. Pixel 10 lies in byte 1 and
      // needs a shift of 7 - 2 = 5.
      const bool set = at < c.Data.size() && (static_cast<uint8_t>(c.Data[at]) >> (7 - x % 8)) & 1;
      expected.push_back(set ? 0xFFFFFFFFu : 0xFF000000u);
    }
    EXPECT_EQ(Unpack(*gray, 1, c.Width, 1, c.Data).Pixels, expected) << c.Name;
  }
}

TEST(ImageSamples, four_bit_cmyk_is_not_scaled) {
  const auto cmyk = CreateColorSpace(TPsColorSpaceType::cstDeviceCmyk);
  const TUnpacked got = Unpack(*cmyk, 4, 1, 1, std::string("\xF0\x00", 2));
  // The colour space itself makes the expected colour from the raw 15, so the check is that the
  // sample arrives there without being widened.
  EXPECT_EQ(got.Pixels[0], Color32(cmyk->RenderColor(Color({15, 0, 0, 0}))));
}

TEST(ImageSamples, decode_arrays_and_colour_keys) {
  const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  const std::string data("\x00\x80\xFF", 3);
  auto with = [&](const std::string& ADecode, const std::string& AMask) {
    return Unpack(*gray, 8, 3, 1, data, [&](TPdfImageStream& AImage) {
             const auto decode = Obj(ADecode.empty() ? "null" : ADecode);
             const auto mask = Obj(AMask.empty() ? "null" : AMask);
             AImage.SetDecodeArray(dynamic_cast<TPdfArray*>(decode.get()));
             AImage.SetColorKeyMaskArray(dynamic_cast<TPdfArray*>(mask.get()));
           }).Pixels;
  };
  // Decode [1 0] inverts: 0x80 is 128 and becomes 255 - 128 = 127. With [0 2], 128 stays 128 and
  // is not doubled.
  EXPECT_EQ(with("[1 0]", ""), Greys({255, 127, 0}));
  EXPECT_EQ(with("[0 2]", ""), Greys({0, 128, 255}));
  // The key range [0 0] hits sample 0, whose pixel loses its alpha but keeps its colour.
  EXPECT_EQ(with("", "[0 0]"), (std::vector<TColor32>{0x00000000u, 0xFF808080u, 0xFFFFFFFFu}));
  // The key applies to the samples as stored, before Decode.
  EXPECT_EQ(with("[1 0]", "[0 0]"), (std::vector<TColor32>{0x00FFFFFFu, 0xFF7F7F7Fu, 0xFF000000u}));
}

TEST(ImageSamples, rgb_bytes_pass_decode_arrays_and_the_colour_renderer) {
  const auto rgb = CreateColorSpace(TPsColorSpaceType::cstDeviceRgb);
  const std::string data("\x00\x80\xFF", 3);
  const TUnpacked inverted = Unpack(*rgb, 8, 1, 1, data, [](TPdfImageStream& AImage) {
    const auto decode = ObjAs<TPdfArray>("[1 0 0 1 1 0]");
    AImage.SetDecodeArray(decode.get());
  });
  EXPECT_EQ(inverted.Pixels, (std::vector<TColor32>{0xFFFF8000u}));
  // A renderer that shows grey: every pixel goes through it.
  TColorRenderer renderer;
  renderer.FIsDeviceRGB = true;
  renderer.SetGrayScale(true);
  const TUnpacked grey = Unpack(*rgb, 8, 1, 1, data, [&](TPdfImageStream& AImage) { AImage.SetColorRender(&renderer); });
  // The usual weights give 0.587 * 128 + 0.114 * 255 = 104.2, hence 104.
  EXPECT_EQ(grey.Pixels, Greys({104}));
}

TEST(ImageSamples, indexed_decode_ranges_are_index_ranges) {
  std::string lookup = "FF000000FF000000FF";
  // Entries 0 to 2 are red, green and blue, 3 to 14 black and 15 cyan.
  for (int i = 0; i < 12; ++i) lookup += "000000";
  const auto palette = ObjAs<TPdfArray>("[/Indexed /DeviceRGB 15 <" + lookup + "00FFFF>]");
  const std::unique_ptr<TPsCustomColorSpace> indexed = ParseColorSpace(palette.get(), nullptr, {});
  TPsCustomColorSpace* space = indexed.get();
  ASSERT_NE(space, nullptr);
  auto decoded = [&](int32_t ABits, const std::string& AData, const std::string& ADecode) {
    return Unpack(*space, ABits, 2, 1, AData, [&](TPdfImageStream& AImage) {
             const auto decode = ObjAs<TPdfArray>(ADecode);
             AImage.SetDecodeArray(decode.get());
           }).Pixels;
  };
  EXPECT_EQ(decoded(8, std::string("\x00\x01", 2), "[0 255]"), (std::vector<TColor32>{0xFFFF0000u, 0xFF00FF00u}));
  // Decode runs from 15 down to 0 over the sixteen sample values: 15 maps to index 0, red, and 2
  // to index 13, black.
  EXPECT_EQ(decoded(4, std::string("\xF2", 1), "[15 0]"), (std::vector<TColor32>{0xFFFF0000u, 0xFF000000u}));
}

TEST(ImageSamples, short_data_ends_at_the_last_row_it_holds) {
  const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  EXPECT_EQ(Unpack(*gray, 8, 2, 3, "\x10\x20\x30").Rows, 2);
  EXPECT_EQ(Unpack(*gray, 8, 2, 3, "").Rows, 0);
  const auto many = ObjAs<TPdfArray>(
      "[/DeviceN [/A /B /C /D /E /F /G /H /I] /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]");
  // Nine components give no row, although nine bytes would fill the one pixel. The temporary
  // colour space lives until the whole expression ends, so the reference stays valid inside
  // Unpack.
  EXPECT_EQ(Unpack(*ParseColorSpace(many.get(), nullptr, {}), 8, 1, 1, std::string(9, '\0')).Rows, 0);
}

TEST(ImageSamples, stencil_rows_take_whole_bytes) {
  TMemoryStream data(std::string("\x80\x40\xFF\xC0", 4));
  TPdfImageStream image(data, 10);
  TBitmap32 bitmap;
  bitmap.SetSize(10, 3);
  // Both passes use the same image and bitmap, so the second must read the data from its start
  // again and overwrite the first. Ten pixels take two bytes, so four bytes make two rows. Without
  // inversion a 0 bit paints: 0x80 leaves pixel 0 clear and paints pixel 1.
  for (bool inverted : {false, true}) {
    EXPECT_EQ(image.RenderImageStencilMask(bitmap, inverted), 2);
    const TColor32 painted = 0xFF000000u, clear = 0x00FFFFFFu;
    EXPECT_EQ(*bitmap.GetPixelPtr(0, 0), inverted ? painted : clear);
    EXPECT_EQ(*bitmap.GetPixelPtr(1, 0), inverted ? clear : painted);
    EXPECT_EQ(*bitmap.GetPixelPtr(9, 0), inverted ? painted : clear);  // the second byte's top bits
    EXPECT_EQ(*bitmap.GetPixelPtr(8, 1), inverted ? painted : clear);
    EXPECT_EQ(*bitmap.GetPixelPtr(3, 2), clear);  // beyond the data nothing is painted
  }
}

}  // namespace
}  // namespace vl::test
