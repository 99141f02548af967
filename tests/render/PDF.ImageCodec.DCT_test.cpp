// JPEG images: the colour space chosen by the decoded components, Adobe CMYK, corrupt data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/KV_SysUtils.h"
#include "render/ImageCodecTestSupport.h"

namespace vl::test {
namespace {

// A lossless-enough JPEG (quality 100) of the interleaved samples.
std::string Jpeg(int AWidth, int AHeight, int AComponents, const std::string& ASamples) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the buffer and may replace it as it grows; pointer and size are final
  // only after jpeg_finish_compress, and the caller frees the memory.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(AWidth);
  info.image_height = static_cast<JDIMENSION>(AHeight);
  info.input_components = AComponents;
  // Has to be set before jpeg_set_defaults, which derives the file's colour space from it; the
  // quality follows because the defaults would overwrite it.
  info.in_color_space = AComponents == 1 ? JCS_GRAYSCALE : AComponents == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row n starts at n * width * components, so row 2 of a 16-pixel RGB image begins at byte 96.
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(ASamples.data()) +
                                        info.next_scanline * static_cast<size_t>(AWidth * AComponents));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string jpeg(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return jpeg;
}

// ACount counts pixels, not bytes: a 3-byte pixel repeated 256 times gives the 768 bytes of a 16 x
// 16 RGB image.
std::string Repeated(const std::string& APixel, int ACount) {
  std::string samples;
  for (int i = 0; i < ACount; ++i) samples += APixel;
  return samples;
}

// Compares the three colour bytes one by one and ignores alpha. JPEG is lossy, so 0xC8 and 0xCA
// pass with the default tolerance.
bool Near(TColor32 A, TColor32 B, int ATolerance = 3) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((A >> shift) & 0xFF) - static_cast<int>((B >> shift) & 0xFF)) > ATolerance) return false;
  return true;
}

// Three components decide for RGB even when the caller names a grey space: both rounds must give
// the stored 200, 50, 50.
TEST(DCTImages, colour_jpeg_in_a_grey_image_renders_as_rgb) {
  const std::string jpeg = Jpeg(16, 16, 3, Repeated("\xC8\x32\x32", 256));
  for (TPsColorSpaceType space : {TPsColorSpaceType::cstDeviceRgb, TPsColorSpaceType::cstDeviceGray}) {
    const TDecodedImage image =
        DecodeImageData("<< /Width 16 /Height 16 /BitsPerComponent 8 /Filter /DCTDecode >>", jpeg, space);
    ASSERT_TRUE(image.Decoded);
    EXPECT_TRUE(Near(image.At(5, 5), 0xFFC83232u)) << std::hex << image.At(5, 5);
  }
}

// A frame of 16 x 8 in an image of 32 x 32: scaled up, the bottom row holds the frame's last row.
TEST(DCTImages, a_frame_smaller_than_the_image_is_scaled_to_it) {
  // Four red rows over four blue ones. Row 2 of the image falls on frame row 2 * 8 / 32 = 0, row
  // 30 on frame row 7, so the two checks see one colour each.
  std::string samples = Repeated("\xC8\x32\x32", 16 * 4) + Repeated("\x32\x32\xC8", 16 * 4);
  const TDecodedImage image = DecodeImageData("<< /Width 32 /Height 32 /BitsPerComponent 8 /Filter /DCTDecode >>",
                                              Jpeg(16, 8, 3, samples), TPsColorSpaceType::cstDeviceRgb);
  ASSERT_TRUE(image.Decoded);
  EXPECT_TRUE(Near(image.At(30, 2), 0xFFC83232u, 12)) << std::hex << image.At(30, 2);
  EXPECT_TRUE(Near(image.At(30, 30), 0xFF3232C8u, 12)) << std::hex << image.At(30, 30);
}

TEST(DCTImages, a_jpeg_without_colour_space_renders_by_its_components) {
  const std::string jpeg = Jpeg(16, 16, 1, std::string(256, '\x40'));
  const auto stream = EncodedStream("<< /Width 16 /Height 16 /BitsPerComponent 8 /Filter /DCTDecode >>", jpeg);
  // The null colour space leaves the choice to the decoder, which sees one component and takes
  // grey.
  const TDecodedImage image = DecodeStreamImage(*stream, nullptr);
  ASSERT_TRUE(image.Decoded);
  EXPECT_TRUE(Near(image.At(3, 3), 0xFF404040u)) << std::hex << image.At(3, 3);
}

TEST(DCTImages, adobe_cmyk_turns_back_through_its_decode_array) {
  // Inverted ink, as such files store it.
  const std::string jpeg = Jpeg(16, 16, 4, Repeated(std::string("\xFF\x7F\x00\xFF", 4), 256));
  // The expected colours come from the same colour space object, so the test does not depend on
  // how CMYK is converted to RGB.
  const auto cmyk = CreateColorSpace(TPsColorSpaceType::cstDeviceCmyk);
  // Each [1 0] pair turns v into 255 - v: the stored 255, 127, 0, 255 become 0, 128, 255, 0.
  const TDecodedImage turned = DecodeImageData(
      "<< /Width 16 /Height 16 /BitsPerComponent 8 /Filter /DCTDecode /Decode [1 0 1 0 1 0 1 0] >>", jpeg,
      TPsColorSpaceType::cstDeviceCmyk);
  ASSERT_TRUE(turned.Decoded);
  EXPECT_TRUE(Near(turned.At(8, 8), Color32(cmyk->RenderColor(Color({0, 128, 255, 0}))), 4)) << std::hex << turned.At(8, 8);
  // Without a /Decode array the stored values count as ink unchanged; the decoder does not invert
  // them by itself.
  const TDecodedImage stored = DecodeImageData("<< /Width 16 /Height 16 /BitsPerComponent 8 /Filter /DCTDecode >>", jpeg,
                                               TPsColorSpaceType::cstDeviceCmyk);
  EXPECT_TRUE(Near(stored.At(8, 8), Color32(cmyk->RenderColor(Color({255, 127, 0, 255}))), 4)) << std::hex << stored.At(8, 8);
}

TEST(DCTImages, corrupt_data_raises_the_jpeg_error) {
  std::string jpeg = Jpeg(16, 16, 1, std::string(256, '\x40'));
  // Bytes 0 and 1 are the start-of-image marker and byte 2 is the 0xFF of the next, so byte 3
  // names its kind.
  jpeg[3] = '\x00';  // the first marker's kind
  const auto stream = EncodedStream("<< /Width 16 /Height 16 /BitsPerComponent 8 /Filter /DCTDecode >>", jpeg.substr(0, 40));
  const auto gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray);
  try {
    DecodeStreamImage(*stream, gray.get());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    // Only the beginning is compared; the number and text after it are left open.
    EXPECT_EQ(error.Message().rfind(u"JPEG ERROR -- #", 0), 0u) << StringToUTF8(error.Message());
  }
}

}  // namespace
}  // namespace vl::test
