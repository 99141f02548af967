// JBIG2 through jbig2dec: embedded and file streams, globals, Decode arrays, failing decoders,
// the PBM reader, and files planted in the temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TempFileManager.h"
#include "render/PDF.ImageCodec.JBIG2.h"
#include "render/PdfImageTestSupport.h"
#include "render/RenderFixture.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// What the decodes left in the temporary folder besides the process's own folder, which must be empty.
std::vector<std::string> LeftBesideTheProcessFolder(const fs::path& ATemp) {
  // This path is needed twice: to tell the process's own folder from the other entries, and to see
  // whether files are still in it. If it holds any, its name joins the list, so a leftover inside
  // it fails the callers too.
  const fs::path own = fs::path(StringToUTF8(ProcessTempFolder())).parent_path();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(ATemp))
    if (entry.path() != own || !fs::is_empty(own)) left.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, while the callers compare with a list written in
  // alphabetical order.
  std::sort(left.begin(), left.end());
  return left;
}

// Each turn casts away all but the low byte of the shifted value, so BigEndian(8, 4) gives 00 00
// 00 08. ABytes may be at most 4, since a larger shift of a 32-bit value is undefined.
std::string BigEndian(uint32_t AValue, int ABytes) {
  std::string bytes;
  for (int i = ABytes - 1; i >= 0; --i) bytes.push_back(static_cast<char>(AValue >> (8 * i)));
  return bytes;
}

// Builds an 11-byte header and the data. The zero after the type says that the segment refers to
// no other, so one that does refer to another has to be put together by hand.
std::string Segment(uint32_t ANumber, uint8_t AType, uint8_t APage, const std::string& AData) {
  return BigEndian(ANumber, 4) + static_cast<char>(AType) + '\0' + static_cast<char>(APage) +
         BigEndian(static_cast<uint32_t>(AData.size()), 4) + AData;
}

// An 8 x 2 page of rows WWBBBBWW: page information, an immediate generic region coded as MMR
// (horizontal white 2 black 4, vertical 0; then vertical 0 three times; end of block), end of page.
std::string PageSegments() {
  // The length is given because the data holds a zero byte, at which a plain C string would end
  // after two bytes.
  const std::string mmr("\x2E\xFC\x00\x40\x04", 5);
  // The page data is 19 bytes long. The region's is 23: 17 for size, place and operator, one flag
  // byte that selects MMR, and the 5 coded bytes.
  return Segment(0, 48, 1, BigEndian(8, 4) + BigEndian(2, 4) + std::string(8, '\0') + std::string(3, '\0')) +
         Segment(1, 38, 1, BigEndian(8, 4) + BigEndian(2, 4) + std::string(8, '\0') + '\0' + '\x01' + mmr) +
         Segment(2, 49, 1, "");
}

// The file form is the same segments behind a header of 13 bytes: 9 from the literal and a
// four-byte page count of 1.
std::string FileStream() { return std::string("\x97\x4A\x42\x32\x0D\x0A\x1A\x0A\x01", 9) + BigEndian(1, 4) + PageSegments(); }

// A comment: a global segment that changes nothing.
template <size_t N>
std::string Bytes(const char (&AText)[N]) {
  // N counts the literal's closing zero, so N - 1 drops just that one and keeps zeros inside the
  // data, such as the last byte of the "width 9" case.
  return std::string(AText, N - 1);
}

// Page number 0 ties the segment to no single page, as a stream of globals requires.
std::string Globals() { return Segment(0, 62, 0, BigEndian(0x20000000, 4) + std::string("note\0", 5)); }

// The size assertions come first because the loop indexes the pixels as 8 x 2. A failed one leaves
// only this helper, and the calling test goes on.
void ExpectRows(const TBitmap32& ABitmap, bool AInverted, const std::string& AWhat) {
  ASSERT_EQ(ABitmap.GetWidth(), 8) << AWhat;
  ASSERT_EQ(ABitmap.GetHeight(), 2) << AWhat;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      // Columns 2 to 5 are black, and AInverted flips the answer: at x = 0, false != true gives
      // black.
      const bool black = (x >= 2 && x < 6) != AInverted;
      EXPECT_EQ(ABitmap.GetBits()[y * 8 + x], black ? 0xFF000000u : 0xFFFFFFFFu) << AWhat << " at " << x << "," << y;
    }
}

TEST(JBIG2Images, embedded_and_file_streams_decode_and_decode_arrays_swap) {
  const ScopedTempDir temp("jbig2_streams_" + std::to_string(getpid()));
  // The bitmap belongs to a temporary result, which lives until the end of this statement and so
  // outlasts the call.
  ExpectRows(*DecodeImageData("<< /Width 8 /Height 2 /Filter /JBIG2Decode >>", PageSegments()).Bitmap, false, "embedded");
  ExpectRows(*DecodeImageData("<< /Width 8 /Height 2 /Filter /JBIG2Decode >>", FileStream()).Bitmap, false, "file");
  const TDecodedImage swapped = DecodeImageData("<< /Width 8 /Height 2 /Filter /JBIG2Decode /Decode [1 0] >>", PageSegments());
  EXPECT_TRUE(swapped.Decoded);
  // The whole list is compared, so a second status or a repeated one fails as well.
  EXPECT_EQ(swapped.Statuses, (std::vector<std::string>{"JBig2 komprimiertes Bild wird erstellt..."}));
  ExpectRows(*swapped.Bitmap, true, "Decode [1 0]");
  EXPECT_EQ(LeftBesideTheProcessFolder(temp.path()), std::vector<std::string>{});
}

TEST(JBIG2Images, a_failing_decoder_reports_paints_the_error_image_and_leaves_no_files) {
  const ScopedTempDir temp("jbig2_failing_" + std::to_string(getpid()));
  // The text has neither a file header nor a valid segment, so the decoder ends with an error
  // status, which the message must carry.
  const TDecodedImage image = DecodeImageData("<< /Width 8 /Height 8 /Filter /JBIG2Decode >>", "no JBIG2 data here");
  EXPECT_FALSE(image.Decoded);
  EXPECT_EQ(image.Errors, (std::vector<std::string>{"JBig2-Dekoding Fehler: Der JBIG2-Dekoder endete mit dem Status 1."}));
  // One red and one white pixel tell the error image from a bitmap filled with a single colour.
  EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.At(2, 3), 0xFFFFFFFFu);
  EXPECT_EQ(LeftBesideTheProcessFolder(temp.path()), std::vector<std::string>{});
}

// The page's region as an intermediate generic region that an immediate refinement region refines:
// jbig2dec implements no intermediate region, writes the page without it and says so. The image is
// what it wrote, and the codec reports the part left out.
TEST(JBIG2Images, a_part_the_decoder_does_not_implement_is_reported) {
  const ScopedTempDir temp("jbig2_refinement_" + std::to_string(getpid()));
  const std::string segments = PageSegments();
  // The end-of-page segment is cut off here and added again as number 3, because the refinement
  // has to come before it and takes number 2.
  std::string intermediate = segments.substr(0, segments.rfind(Segment(2, 49, 1, "")));
  // The search finds segment number 1 followed by its type, and + 4 steps over the number to the
  // type byte.
  intermediate[intermediate.find(BigEndian(1, 4) + '\x26') + 4] = '\x24';  // the region's type 38 made 36
  const std::string region = BigEndian(8, 4) + BigEndian(2, 4) + std::string(8, '\0') + '\0';
  // Written out by hand because this segment refers to another: 0x20 holds a count of one in its
  // top three bits, and the next byte names segment 1. The length of 20 is the region's 17 bytes,
  // one flag byte and two data bytes.
  const std::string refinement = BigEndian(2, 4) + '\x2A' + '\x20' + '\x01' + '\x01' + BigEndian(20, 4) + region +
                                 '\x01' + std::string(2, '\0');
  const TDecodedImage image = DecodeImageData("<< /Width 8 /Height 2 /Filter /JBIG2Decode >>",
                                              intermediate + refinement + Segment(3, 49, 1, ""));
  EXPECT_TRUE(image.Decoded);
  // This must stop the test on failure, since the lines below read Errors[0].
  ASSERT_EQ(image.Errors.size(), 1u);
  // Finding the text at position 0 makes this a test of the beginning only. What follows comes
  // from the decoder, and just one phrase of it is checked.
  EXPECT_EQ(image.Errors[0].rfind("JBig2-Dekoding Fehler: Der JBIG2-Dekoder liest Teile des Bildes nicht: ", 0), 0u)
      << image.Errors[0];
  EXPECT_NE(image.Errors[0].find("intermediate generic region"), std::string::npos) << image.Errors[0];
  EXPECT_EQ(LeftBesideTheProcessFolder(temp.path()), std::vector<std::string>{});
}

TEST(JBIG2Images, files_planted_in_the_temporary_folder_stay_untouched) {
  const ScopedTempDir temp("jbig2_planted_" + std::to_string(getpid()));
  // If this script is ever run in place of the real decoder, it leaves a marker file that the test
  // looks for at the end.
  const std::string script = "#!/bin/sh\ntouch \"$TMPDIR/planted-decoder-ran\"\n";
  // A valid, all-black 8 x 2 image: were it taken for the decoder's output, the white columns 0,
  // 1, 6 and 7 would fail.
  const std::string pbm = std::string("P4\n8 2\n\xFF\xFF", 9);
  WriteFile(temp / "jbig2dec", script);
  // Without the execute bit the script could not run at all, and the missing marker would prove
  // nothing.
  chmod((temp / "jbig2dec").c_str(), 0755);
  WriteFile(temp / "data.jb2", "planted");
  WriteFile(temp / "data.pbm", pbm);
  WriteFile(temp / "globals", "planted");
  ExpectRows(*DecodeImageData("<< /Width 8 /Height 2 /Filter /JBIG2Decode >>", PageSegments()).Bitmap, false, "planted");
  EXPECT_EQ(ReadFile(temp / "jbig2dec"), script);
  EXPECT_EQ(ReadFile(temp / "data.jb2"), "planted");
  EXPECT_EQ(ReadFile(temp / "data.pbm"), pbm);
  EXPECT_EQ(ReadFile(temp / "globals"), "planted");
  EXPECT_FALSE(fs::exists(temp / "planted-decoder-ran"));
  EXPECT_EQ(LeftBesideTheProcessFolder(temp.path()),
            (std::vector<std::string>{"data.jb2", "data.pbm", "globals", "jbig2dec"}));
}

TEST(JBIG2Images, the_pbm_reader) {
  const fs::path dir = ScratchDir("jbig2_pbm_" + std::to_string(getpid()));
  struct TCase {
    const char* Name;
    std::string File;
    int32_t Width, Height;
    std::vector<TColor32> Row0, Row1;
  };
  const TColor32 B = 0xFF000000u, W = 0xFFFFFFFFu;
  // A set bit is black and each row starts on a new byte. At width 9 the first row is AA FF, of
  // which only the top bit of FF counts and the other seven are padding. In "cut short" the second
  // row has no data and is expected to repeat the first.
  const TCase cases[] = {
      {"width 9", Bytes("P4\n9 2\n\xAA\xFF\x55\x00"), 9, 2, {B, W, B, W, B, W, B, W, B}, {W, B, W, B, W, B, W, B, W}},
      {"comments", Bytes("P4\n# one\n# two\n8 2\n\xF0\x0F"), 8, 2, {B, B, B, B, W, W, W, W}, {W, W, W, W, B, B, B, B}},
      {"cut short", Bytes("P4\n8 2\n\xF0"), 8, 2, {B, B, B, B, W, W, W, W}, {B, B, B, B, W, W, W, W}},
  };
  for (const TCase& c : cases) {
    WriteFile(dir / "image.pbm", c.File);
    TBitmap32 bitmap;
    ASSERT_TRUE(LoadPbmToBitmap32((dir / "image.pbm").string(), bitmap)) << c.Name;
    ASSERT_EQ(bitmap.GetWidth(), c.Width) << c.Name;
    ASSERT_EQ(bitmap.GetHeight(), c.Height) << c.Name;
    // Row 1 is read from offset Width, so the bitmap's rows must follow each other without a gap.
    EXPECT_EQ(std::vector<TColor32>(bitmap.GetBits(), bitmap.GetBits() + c.Width), c.Row0) << c.Name;
    EXPECT_EQ(std::vector<TColor32>(bitmap.GetBits() + c.Width, bitmap.GetBits() + 2 * c.Width), c.Row1) << c.Name;
  }
  // The first pair is spelled out so that the type of the list can be deduced. The last file ends
  // before its height, which the message gives as -1.
  for (const auto& [file, message] : {std::pair<std::string, std::u16string>{"P5\n8 2\n255\n", u"Invalid PBM file"},
                                      {"P4\n0 2\n", u"JBIG2 decoder: invalid size (0 x 2)"},
                                      {"P4\n8", u"JBIG2 decoder: invalid size (8 x -1)"}}) {
    WriteFile(dir / "bad.pbm", file);
    TBitmap32 bitmap;
    try {
      LoadPbmToBitmap32((dir / "bad.pbm").string(), bitmap);
      // Reached only if nothing was thrown. It does not end the test, so the remaining files are
      // still tried.
      ADD_FAILURE() << file;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
}

class JBIG2Pages : public TRenderFixture {};

TEST_F(JBIG2Pages, an_embedded_stream_with_globals_draws) {
  const ScopedTempDir temp("jbig2_globals_" + std::to_string(getpid()));
  const std::string image = StreamObject(
      "/Type /XObject /Subtype /Image /Width 8 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode "
      "/DecodeParms << /JBIG2Globals 6 0 R >>",
      PageSegments());
  // The order of the objects matters: the page names the image as 5 0 R, and the image names its
  // globals as 6 0 R.
  ASSERT_EQ(Render("q 80 0 0 20 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image, StreamObject("", Globals())}), "");
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  // The message is evaluated only when the check fails, so errors[0] is not read from an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors[0];
  // Drawn five times as large.
  EXPECT_EQ(*device.LastBitmap.GetPixelPtr(0, 0), 0xFFFFFFFFu);
  // At five pixels to a sample, 12 / 5 is column 2, the first black one, and 7 / 5 is row 1.
  EXPECT_EQ(*device.LastBitmap.GetPixelPtr(12, 7), 0xFF000000u);
  // Only names that begin with the codec's prefix count here, so other files in the folder do not
  // fail the test.
  for (const auto& entry : fs::directory_iterator(temp.path()))
    EXPECT_NE(entry.path().filename().string().rfind("vellicor-jbig2", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace vl::test
