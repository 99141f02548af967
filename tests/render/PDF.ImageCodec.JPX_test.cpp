// JPEG 2000: the adapter over the real libopenjp2.so.7, the codec's sizes, Decode arrays and a
// library that cannot be loaded.
#include <gtest/gtest.h>

#include "render/PDF.ImageCodec.JPX.h"
#include "render/PDF.J2KLibrary.h"
#include "render/PdfImageTestSupport.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

class JPXImages : public ::testing::Test {
 protected:
  // Every test gets a fixture of its own, but the name depends on the process alone, so tests run
  // in one process use the same path.
  fs::path dir = ScratchDir("jpx_" + std::to_string(getpid()));

  // A lossless code stream of the PNM file text, in the format of the extension (.jp2 or .j2k).
  std::string Compressed(const std::string& APnm, const std::string& AExtension, bool ASmall) {
    // The second character of the PNM text tells grey (5) from colour, so the text needs at least
    // two. opj_compress goes by the file extensions, which is why both names must carry the right
    // one.
    const fs::path source = dir / (APnm[1] == '5' ? "source.pgm" : "source.ppm"), target = dir / ("image" + AExtension);
    WriteFile(source, APnm);
    std::vector<std::string> args = {"opj_compress", "-i", source.string(), "-o", target.string()};
    // Each further resolution halves the image, and the tool's default number is too many for a
    // tiny one. With three, 5 x 4 goes to 3 x 2 and then 2 x 1.
    if (ASmall) args.insert(args.end(), {"-n", "3"});
    // An ASSERT cannot be used in a function that returns a value. After a failure the test
    // therefore runs on with whatever the target file holds.
    EXPECT_EQ(RunProgram(args).ExitCode, 0);
    return ReadFile(target);
  }
};

TEST_F(JPXImages, the_adapter_decodes_grey_rgb_and_16_bit_code_streams) {
  ASSERT_TRUE(LoadJP2Lib());
  EXPECT_GE(J2K_GetVersion(), J2KRecordVersion);
  std::string deep = "P5\n5 4\n65535\n";
  // PNM stores 16-bit samples with the high byte first. Sample 0 is 12 34, the first pixel
  // expected below, and the 20 turns fill the 5 x 4 image.
  for (int i = 0; i < 20; ++i) deep += {static_cast<char>(0x12 + i), static_cast<char>(0x34)};
  struct TCase {
    const char* Name;
    std::string Pnm;
    int32_t Components, Bits, BytesPerPixel;
    std::vector<uint8_t> FirstPixel;
  };
  // The grey formula gives 0 at the first pixel. The rgb case has three components but four bytes
  // to a pixel, and the fourth is expected to be an opaque FF.
  const TCase cases[] = {
      {"grey", Pnm('5', 5, 4, [](int32_t x, int32_t y) { return 0xFF000000u | 0x010101u * (x * 40 + y); }), 1, 8, 1, {0}},
      {"rgb", Pnm('6', 5, 4, [](int32_t x, int32_t) { return 0xFF102030u + x; }), 3, 8, 4, {0x10, 0x20, 0x30, 0xFF}},
      {"16-bit", deep, 1, 16, 2, {0x12, 0x34}},
  };
  for (const TCase& c : cases) {
    const std::string code = Compressed(c.Pnm, ".jp2", true);
    TJ2KImage image;
    ASSERT_EQ(J2K_OpenMemory(reinterpret_cast<const uint8_t*>(code.data()), code.size(), image), 0) << c.Name;
    EXPECT_EQ(image.Width, 5) << c.Name;
    EXPECT_EQ(image.Height, 4) << c.Name;
    EXPECT_EQ(image.Components, c.Components) << c.Name;
    EXPECT_EQ(image.BitsPerComponent, c.Bits) << c.Name;
    // The caller supplies the memory: the buffer is sized from the dimensions checked above, and
    // its address and both strides must be set between opening and decoding.
    std::vector<uint8_t> buffer(static_cast<size_t>(5 * 4 * c.BytesPerPixel));
    image.Buffer = buffer.data();
    image.BytesPerPixel = c.BytesPerPixel;
    image.BytesPerRow = 5 * c.BytesPerPixel;
    EXPECT_EQ(J2K_DecodeA(image, "co=RGB"), 0) << c.Name;
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.BytesPerPixel), c.FirstPixel) << c.Name;
    J2K_Close(image);
  }
  TJ2KImage broken;
  // The data begins with the markers of a code stream and then breaks off, so opening has to fail
  // on the content and not just on the first bytes.
  EXPECT_NE(J2K_OpenMemory(reinterpret_cast<const uint8_t*>("\xFF\x4F\xFF\x51xyz"), 7, broken), 0);
}

TEST_F(JPXImages, the_code_stream_sets_the_size_and_grey_decode_inverts) {
  // Columns one pixel wide alternate between black and white, so scaling to the dictionary's size
  // would blend or drop them.
  const std::string code = Compressed(Pnm('5', 500, 400, [](int32_t x, int32_t) { return 0xFF000000u | 0x010101u * (x % 2 ? 255 : 0); }),
                                      ".j2k", false);
  // The dictionary claims half the real size in both directions, and the bitmap must still come
  // out as 500 x 400.
  const TDecodedImage plain = DecodeImageData("<< /Width 250 /Height 200 /Filter /JPXDecode >>", code);
  ASSERT_TRUE(plain.Decoded);
  EXPECT_EQ(plain.Bitmap->GetWidth(), 500);
  EXPECT_EQ(plain.Bitmap->GetHeight(), 400);
  EXPECT_EQ(plain.At(0, 0), 0xFF000000u);
  EXPECT_EQ(plain.At(1, 0), 0xFFFFFFFFu);
  const TDecodedImage inverted = DecodeImageData("<< /Width 250 /Height 200 /Filter /JPXDecode /Decode [1 0] >>", code);
  EXPECT_EQ(inverted.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(inverted.At(1, 0), 0xFF000000u);
  EXPECT_TRUE(inverted.Statuses.empty());  // smaller than the screen: no status, no progress
  EXPECT_EQ(inverted.ProgressCalls, 0);
}

// A JP2 file of one component with a palette box: the code stream's own colours.
std::string WithPalette(std::string AJp2, const std::string& AColours) {
  // A box's length counts its own 8 bytes of length and type, so the 12 bytes of mapping make a
  // box of 20.
  auto box = [](const std::string& AType, const std::string& AData) {
    const uint32_t size = static_cast<uint32_t>(AData.size() + 8);
    return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)} + AType + AData;
  };
  // The search finds the type, and the box itself starts four bytes earlier, at its length.
  const size_t header = AJp2.find("jp2h") - 4, colr = AJp2.find("colr");
  // After the type come three single bytes and a four-byte colour space number. Offset 6 is the
  // low byte of that number, and the other three stay zero.
  AJp2[colr + 4 + 6] = 16;  // sRGB, for the palette's colours
  // The entry count takes two bytes, then come three columns, each with its depth stored less one,
  // so 7 means 8 bits. Twelve bytes of colours make four entries.
  const std::string entries = std::string{0, static_cast<char>(AColours.size() / 3), 3, 7, 7, 7} + AColours;
  // Four bytes for each output channel: component 0 in two bytes, 1 for use of the palette, and
  // the palette column 0, 1 or 2.
  const std::string mapping = {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};
  const std::string boxes = box("pclr", entries) + box("cmap", mapping);
  uint32_t size = 0;
  // The cast to an unsigned byte keeps a length byte of 80 or more from being sign-extended into
  // the higher bits.
  for (int i = 0; i < 4; ++i) size = (size << 8) | static_cast<uint8_t>(AJp2[header + i]);
  size += static_cast<uint32_t>(boxes.size());
  for (int i = 0; i < 4; ++i) AJp2[header + i] = static_cast<char>(size >> (24 - 8 * i));
  // The size already includes the new boxes, so taking them off again gives the old end of the
  // header box. They go in there, as its last children.
  return AJp2.insert(header + size - boxes.size(), boxes);
}

TEST_F(JPXImages, an_indexed_space_takes_the_samples_as_its_indexes_not_the_code_streams_palette) {
  // The samples in a row are 0, 1, 2 and 3, so each column picks one palette entry.
  const std::string code =
      WithPalette(Compressed(Pnm('5', 4, 4, [](int32_t x, int32_t) { return 0xFF000000u | 0x010101u * x; }), ".jp2", true),
                  std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x80\x80\x80", 12));
  TJ2KImage probe;
  // Opening the assembled file first shows that it is well formed, so that a later failure points
  // to the codec.
  ASSERT_EQ(J2K_OpenMemory(reinterpret_cast<const uint8_t*>(code.data()), code.size(), probe), 0);
  J2K_Close(probe);
  const auto palette = ObjAs<TPdfArray>("[/Indexed /DeviceRGB 3 <000000FFFFFF00FFFFFFFF00>]");
  const std::unique_ptr<TPsCustomColorSpace> indexed = ParseColorSpace(palette.get(), nullptr, {});
  const std::unique_ptr<TPdfStream> stream = EncodedStream("<< /Width 4 /Height 4 /Filter /JPXDecode >>", code);
  const TDecodedImage ours = DecodeStreamImage(*stream, indexed.get());
  ASSERT_TRUE(ours.Decoded);
  // The two palettes differ in every entry, so no column could pass with the wrong one: index 0 is
  // black here and red in the code stream.
  EXPECT_EQ(std::vector<TColor32>(ours.Bitmap->GetBits(), ours.Bitmap->GetBits() + 4),
            (std::vector<TColor32>{0xFF000000u, 0xFFFFFFFFu, 0xFF00FFFFu, 0xFFFFFF00u}));
  // Without a colour space of its own the image shows the code stream's palette.
  const TDecodedImage own = DecodeStreamImage(*stream, nullptr);
  ASSERT_TRUE(own.Decoded);
  EXPECT_EQ(std::vector<TColor32>(own.Bitmap->GetBits(), own.Bitmap->GetBits() + 4),
            (std::vector<TColor32>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u}));
}

TEST_F(JPXImages, without_the_library_every_image_reports_and_paints_the_error_image) {
  // Compression runs in a separate program and is done before the library's name is changed.
  const std::string code = Compressed(Pnm('5', 8, 8, [](int32_t x, int32_t y) { return 0xFF000000u | 0x010101u * (x * 30 + y); }), ".jp2", true);
  SetJP2LibName("libvellicor-missing-openjp2.so.7");
  // The second round checks that a failed load is reported again and not only the first time.
  for (int i = 0; i < 2; ++i) {
    const TDecodedImage image = DecodeImageData("<< /Width 8 /Height 8 /Filter /JPXDecode >>", code);
    EXPECT_FALSE(image.Decoded);
    EXPECT_EQ(image.Errors, (std::vector<std::string>{"JPeg2000-Dekoding Fehler: JPEG2000 Bibliothek konnte nicht geladen werden."}));
    EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.At(3, 1), 0xFFFFFFFFu);
  }
  // Puts the real name back for later tests. The decode that follows also shows that an earlier
  // failure does not stop a new load.
  SetJP2LibName("libopenjp2.so.7");
  EXPECT_TRUE(DecodeImageData("<< /Width 8 /Height 8 /Filter /JPXDecode >>", code).Decoded);
  // Tried with the library available again, so that the error can only be about the empty data.
  const TDecodedImage empty = DecodeImageData("<< /Width 8 /Height 8 /Filter /JPXDecode >>", "");
  EXPECT_EQ(empty.Errors, (std::vector<std::string>{"JPeg2000-Dekoding Fehler: Empty stream data"}));
}

}  // namespace
}  // namespace vl::test
