// Fixtures made by Debian's image tools from source pixels written here: fax images by libtiff's
// tools, JPEG by cjpeg, JPEG 2000 by opj_compress, wrapped by tiff2pdf, img2pdf or a PDF written
// here. Each decodes to its source pixels (JPEG: to djpeg's) and agrees with pdfimages.
#include <gtest/gtest.h>

#include <functional>

#include "render/PdfImageTestSupport.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Bilevel source pixels with runs of many lengths; black where the function says so.
TColor32 FaxPixel(int32_t X, int32_t Y) {
  // Columns 400 to 2500 are white throughout, which gives wide images a run of at least 2101
  // pixels. Fax codes build such a run from make-up codes in multiples of 64 and a terminating
  // code, a path that short runs do not reach.
  const bool black = ((X * X + 3 * Y) / 37 + X / 7 + (Y / 5) * (X / 11)) % 3 == 0 && (X < 400 || X > 2500);
  return black ? 0xFF000000u : 0xFFFFFFFFu;
}

TColor32 ColourPixel(int32_t X, int32_t Y) {
  // The masks let each channel wrap instead of spilling into its neighbour: at X = 64 red is 256 &
  // 0xFF = 0.
  return 0xFF000000u | ((X * 4) & 0xFF) << 16 | ((Y * 5) & 0xFF) << 8 | ((X * Y) & 0xFF);
}

// Multiplying by 0x010101 copies the grey value into all three channels; the mask keeps it below
// 256, so nothing carries into alpha.
TColor32 GreyPixel(int32_t X, int32_t Y) { return 0xFF000000u | 0x010101u * ((X * 3 + Y * 2) & 0xFF); }

// A binary PGM or PPM as written by djpeg, into a bitmap.
bool ReadPnm(const fs::path& AFile, TBitmap32& ABitmap) {
  const std::string data = ReadFile(AFile);
  // P5 is grey with one byte a pixel, P6 is colour with three; other kinds are refused.
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) return false;
  size_t at = 2;
  int values[3] = {};
  // Reads width, height and maximum value. The third is not used later, but it has to be passed to
  // find where the pixels begin.
  for (int& value : values) {
    while (at < data.size() && !std::isdigit(static_cast<unsigned char>(data[at]))) ++at;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) value = value * 10 + (data[at++] - '0');
  }
  // Exactly one whitespace byte ends the header. Skipping more could swallow pixels whose value
  // happens to be that of a blank or line break.
  ++at;
  const int channels = data[1] == '5' ? 1 : 3;
  // Checked before the bitmap is sized or filled: a 97 x 53 colour image needs 15423 bytes after
  // the header.
  if (data.size() < at + static_cast<size_t>(values[0]) * values[1] * channels) return false;
  ABitmap.SetSize(values[0], values[1]);
  for (int64_t i = 0; i < int64_t{values[0]} * values[1]; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + at + i * channels;
    ABitmap.GetBits()[i] = channels == 1 ? 0xFF000000u | 0x010101u * p[0] : 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
  }
  return true;
}

bool RunsWell(const std::vector<std::string>& AArgs) { return RunProgram(AArgs).ExitCode == 0; }

// The bytes of the single strip of a little-endian TIFF.
std::string SingleStrip(const std::string& ATiff) {
  // Each char goes through uint8_t first, or bytes from 0x80 up would extend their sign into the
  // higher bits.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(ATiff[at]) | static_cast<uint8_t>(ATiff[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (ATiff.size() < 8 || ATiff.compare(0, 2, "II") != 0) return {};
  // Bytes 4 to 7 hold the offset of the image directory, which starts with a two-byte entry count
  // followed by entries of 12 bytes: tag, type, count and value.
  const size_t ifd = u32(4);
  uint32_t offset = 0, count = 0;
  for (uint32_t i = 0; i < u16(ifd); ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    // Type 3 is a 16-bit value, which fills only the first two of the four value bytes. The field
    // holds the value itself only when there is one; with several strips it would point to an
    // array, so callers must supply a single strip.
    const uint32_t value = u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
    // Tag 273 is the strip's offset, 279 its byte count.
    if (u16(entry) == 273) offset = value;
    if (u16(entry) == 279) count = value;
  }
  return offset + count <= ATiff.size() ? ATiff.substr(offset, count) : std::string();
}

class ImageFixtures : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's files. Within
  // one process the tests share this name.
  fs::path dir = ScratchDir("image_fixtures_" + std::to_string(getpid()));

  // Every image of the first page, decoded; each also compared with pdfimages' PNG of it.
  std::vector<TDecodedImage> DecodeAndCompare(const fs::path& APdf, double AMinimumPsnr) {
    auto document = std::make_unique<TPdfDocument>();
    EXPECT_TRUE(document->OpenDocument(UTF8ToString(APdf.string()), true)) << APdf;
    // The prefix comes from the PDF's own name, so references of differently named PDFs in the
    // directory stay apart.
    const fs::path prefix = dir / (APdf.stem().string() + "-ref");
    EXPECT_TRUE(RunsWell({"pdfimages", "-png", APdf.string(), prefix.string()}));
    std::vector<TDecodedImage> images;
    const std::string list = RunProgram({"pdfimages", "-list", APdf.string()}).Output;
    std::istringstream lines(list);
    std::string line;
    // The list opens with a line of column titles and a line of dashes; neither describes an
    // image.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
      fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
      // The object number in the list ties each row to its stream in the document, and num ties
      // the same row to its PNG, so both sides of the comparison are the same image.
      TPdfStream* stream = ImageStreamObject(*document, std::stoi(object));
      // A skipped row shows up as a shorter result, which is why the tests assert the size before
      // they index it.
      if (!stream) continue;
      images.push_back(DecodePdfImage(*document, *stream));
      TBitmap32 reference;
      EXPECT_TRUE(LoadPng(PdfImagesPng(prefix, std::stoi(num)), reference)) << line;
      // Identical images have an infinite PSNR, so a minimum of INFINITY demands equality, while a
      // finite one allows small differences.
      EXPECT_GE(PixelPsnr(*images.back().Bitmap, reference), AMinimumPsnr) << APdf << ": " << line;
    }
    return images;
  }

  static void ExpectPixels(const TDecodedImage& AImage, int32_t AWidth, int32_t AHeight, const TPixelFunction& APixel,
                           const std::string& AWhat) {
    // A failed ASSERT leaves only this helper, before pixels outside a bitmap of the wrong size
    // are read; the calling test goes on.
    ASSERT_TRUE(AImage.Decoded) << AWhat;
    ASSERT_EQ(AImage.Bitmap->GetWidth(), AWidth) << AWhat;
    ASSERT_EQ(AImage.Bitmap->GetHeight(), AHeight) << AWhat;
    // Counting gives one message for a bad image instead of one for each pixel, 12383 at 203 x 61.
    // Alpha is set before comparing, so only colour counts.
    int wrong = 0;
    for (int32_t y = 0; y < AHeight; ++y)
      for (int32_t x = 0; x < AWidth; ++x) wrong += (AImage.At(x, y) | 0xFF000000u) != APixel(x, y);
    EXPECT_EQ(wrong, 0) << AWhat;
    // A decoder that reports an error fails the test even when its pixels are right.
    EXPECT_TRUE(AImage.Errors.empty()) << AWhat << ": " << (AImage.Errors.empty() ? "" : AImage.Errors[0]);
  }

  // A one-page PDF around a fax strip of the given K.
  fs::path FaxPdf(const std::string& AName, const std::string& AStrip, int32_t AWidth, int32_t AHeight, int32_t AK) {
    const std::string size = "/Width " + std::to_string(AWidth) + " /Height " + std::to_string(AHeight);
    // Columns and Rows repeat Width and Height because the fax decoder takes its line length from
    // its own parameters, with 1728 columns as the default. BlackIs1 is left at false, so black
    // decodes to 0, which is black in DeviceGray.
    const std::string image = StreamObject(
        "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
        "/DecodeParms << /K " + std::to_string(AK) + " /Columns " + std::to_string(AWidth) + " /Rows " +
        std::to_string(AHeight) + " >>", AStrip);
    const fs::path pdf = dir / (AName + ".pdf");
    // The content names /Im0 as object 5, so the image has to stay first in the list of added
    // objects.
    WriteFile(pdf, OnePagePdf("q 100 0 0 50 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>", {image}));
    return pdf;
  }
};

TEST_F(ImageFixtures, fax_images_of_groups_3_and_4) {
  // Neither width is a multiple of 8, so rows end inside a byte: 203 = 25 * 8 + 3. Only 2650
  // reaches the long white run.
  for (const auto& [width, height] : {std::pair{203, 61}, std::pair{2650, 9}}) {
    const std::string what = std::to_string(width) + "x" + std::to_string(height);
    WriteFile(dir / "fax.pbm", Pnm('4', width, height, FaxPixel));
    ASSERT_TRUE(RunsWell({"ppm2tiff", (dir / "fax.pbm").string(), (dir / "fax.tif").string()}));
    ASSERT_TRUE(RunsWell({"tiffcp", "-c", "g4", (dir / "fax.tif").string(), (dir / "g4.tif").string()}));
    ASSERT_TRUE(RunsWell({"tiff2pdf", "-o", (dir / "g4.pdf").string(), (dir / "g4.tif").string()}));
    // Decoded within the pass, since the next size overwrites the same files.
    const std::vector<TDecodedImage> g4 = DecodeAndCompare(dir / "g4.pdf", INFINITY);
    ASSERT_EQ(g4.size(), 1u);
    ExpectPixels(g4[0], width, height, FaxPixel, "group 4 " + what);
    // K = 0 means each row is coded on its own, K above 0 that rows coded against the previous one
    // are mixed in; it must match the tiffcp option beside it.
    for (const auto& [k, compression] : {std::pair{0, "g3"}, std::pair{1, "g3:2d"}}) {
      const fs::path tiff = dir / ("g3k" + std::to_string(k) + ".tif");
      // The -r option puts all rows into one strip, as SingleStrip requires.
      ASSERT_TRUE(RunsWell({"tiffcp", "-c", compression, "-r", std::to_string(height), (dir / "fax.tif").string(), tiff.string()}));
      const fs::path pdf = FaxPdf("g3k" + std::to_string(k), SingleStrip(ReadFile(tiff)), width, height, k);
      const std::vector<TDecodedImage> g3 = DecodeAndCompare(pdf, INFINITY);
      ASSERT_EQ(g3.size(), 1u);
      ExpectPixels(g3[0], width, height, FaxPixel, std::string(compression) + " " + what);
    }
  }
}

TEST_F(ImageFixtures, jpeg_images_decode_as_djpeg_does) {
  // At 97 x 53 the last 8 x 8 blocks are only partly filled in both directions: 97 = 12 * 8 + 1
  // and 53 = 6 * 8 + 5.
  WriteFile(dir / "colour.ppm", Pnm('6', 97, 53, ColourPixel));
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-progressive"}, {"-grayscale"}}) {
    const std::string what = options.empty() ? "baseline" : options[0];
    std::vector<std::string> args = {"cjpeg"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-outfile", (dir / "image.jpg").string(), (dir / "colour.ppm").string()});
    ASSERT_TRUE(RunsWell(args)) << what;
    // JPEG loses detail, so the source pixels cannot serve as the expected ones; djpeg's output
    // does. With -grayscale it is a P5 file, otherwise P6.
    ASSERT_TRUE(RunsWell({"djpeg", "-pnm", "-outfile", (dir / "djpeg.pnm").string(), (dir / "image.jpg").string()}));
    TBitmap32 expected;
    ASSERT_TRUE(ReadPnm(dir / "djpeg.pnm", expected)) << what;
    const fs::path pdf = dir / ("jpeg" + what + ".pdf");
    ASSERT_TRUE(RunsWell({"img2pdf", "-o", pdf.string(), (dir / "image.jpg").string()})) << what;
    // Against pdfimages 45 dB is enough, an RMS error of about 1.4 in 255; the match with djpeg
    // below is exact.
    const std::vector<TDecodedImage> images = DecodeAndCompare(pdf, 45);
    ASSERT_EQ(images.size(), 1u) << what;
    ExpectPixels(images[0], 97, 53, [&](int32_t x, int32_t y) { return *expected.GetPixelPtr(x, y); }, "JPEG " + what);
  }
}

TEST_F(ImageFixtures, jpeg_2000_images_decode_to_their_source) {
  for (const auto& [kind, pixel] : {std::pair<char, TPixelFunction>{'6', ColourPixel}, {'5', GreyPixel}}) {
    const std::string what = kind == '6' ? "colour" : "grey";
    const fs::path source = dir / (kind == '6' ? "source.ppm" : "source.pgm"), jp2 = dir / "image.jp2";
    WriteFile(source, Pnm(kind, 97, 53, pixel));
    // Without a rate option opj_compress works losslessly, so the source pixels themselves are
    // expected back. It picks the formats by file extension, hence the .ppm and .pgm names.
    ASSERT_TRUE(RunsWell({"opj_compress", "-i", source.string(), "-o", jp2.string()})) << what;
    const fs::path pdf = dir / ("jpx-" + what + ".pdf");
    ASSERT_TRUE(RunsWell({"img2pdf", "-o", pdf.string(), jp2.string()})) << what;
    const std::vector<TDecodedImage> images = DecodeAndCompare(pdf, INFINITY);
    ASSERT_EQ(images.size(), 1u) << what;
    ExpectPixels(images[0], 97, 53, pixel, "JPEG 2000 " + what);
  }
}

}  // namespace
}  // namespace vl::test
