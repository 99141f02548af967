/*
 * Exercises the bitmap class from its colour and rectangle helpers up to files on disk. Most tests
 * fill a tiny bitmap with known pixels, run one operation and look up where those pixels went or
 * which events were reported. The stream tests read and patch header bytes through two small
 * little-endian helpers, so that sizes, row order and damaged input can be checked exactly. The
 * last test hands saved files to an external program as an independent reader.
 */
#include "raster/RasterLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "TestSupport.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysExceptions.h"
#include "raster/RasterLib_Backends.h"
#include "raster/RasterLib_Blend.h"
#include "raster/RasterLib_Resamplers.h"

namespace vl {
namespace {

// 3 x 2 pixels, each different.
void FillSample(TCustomBitmap32& bitmap) {
  // Only the lowest byte varies, 0x30 to 0x35, and the alpha of 0x80 shows whether an operation
  // keeps or changes it.
  bitmap.SetSize(3, 2);
  for (int i = 0; i < 6; ++i) bitmap.GetBits()[i] = 0x80102030u + static_cast<uint32_t>(i);
}

// Reads four bytes with the lowest first. The cast to uint8_t keeps a byte above 0x7F from being
// sign-extended over the others; the caller must make sure that four bytes exist at the offset.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void PutU32At(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

TEST(Colours, ConversionsRectanglesAndGamma) {
  // Windows colours hold red in the lowest byte, so red and blue change places. Color32 adds full
  // alpha and WinColor drops it.
  EXPECT_EQ(Color32(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(WinColor(0x80FF0000u), 0x0000FFu);
  uint8_t r, g, b, a;
  Color32ToRGBA(0x80102030u, r, g, b, a);
  EXPECT_EQ((std::array<int, 4>{a, r, g, b}), (std::array<int, 4>{0x80, 0x10, 0x20, 0x30}));

  // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, 3.5 to 4.
  const TRect nearest = MakeRect(TFloatRect{0.5f, 1.5f, 2.5f, 3.5f}, TRectRoundingMode::rmNearest);
  EXPECT_TRUE(EqualRect(nearest, {0, 2, 2, 4}));
  // Rounding inward would put the left at 1 and the right at 0. The result is an empty rectangle
  // at 1 and not an inverted one.
  EXPECT_TRUE(EqualRect(MakeRect(TFloatRect{0.2f, 0.2f, 0.8f, 0.8f}, TRectRoundingMode::rmInward), {1, 1, 1, 1}));
  EXPECT_TRUE(EqualRect(MakeRect(TFloatRect{0.2f, 0.2f, 0.8f, 0.8f}, TRectRoundingMode::rmOutward), {0, 0, 1, 1}));

  TRect dst;
  // Rectangles that merely touch count as intersecting and give a rectangle of zero width. With a
  // gap of one the answer is false and the result is all zeros.
  EXPECT_TRUE(IntersectRect(dst, {0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_TRUE(EqualRect(dst, {10, 0, 10, 10}));
  EXPECT_FALSE(IntersectRect(dst, {0, 0, 10, 10}, {11, 0, 20, 10}));
  EXPECT_TRUE(EqualRect(dst, {0, 0, 0, 0}));
  TFloatRect u;
  EXPECT_TRUE(UnionRect(u, {0, 0, 1, 1}, {2, -1, 3, 0.5f}));
  EXPECT_EQ(u.Right, 3);
  EXPECT_EQ(u.Top, -1);
  // A NaN edge must make the rectangle empty, although ordinary comparisons with NaN are false.
  EXPECT_TRUE(IsRectEmpty(TFloatRect{0, 0, NAN, 1}));

  // The curve is 255 * (i / 255) ^ 0.7. For 128 that is about 157.4, stored as 157.
  for (auto [index, value] : {std::pair{0, 0}, {1, 5}, {2, 9}, {3, 11}, {64, 97}, {128, 157}, {192, 209}, {254, 254}, {255, 255}})
    EXPECT_EQ(GammaTable[static_cast<size_t>(index)], value) << index;
  // The table the library starts with is the one its default gamma computes.
  const std::array<uint8_t, 256> initial = GammaTable;
  // This rewrites the shared table. As the result equals the copy taken before, tests that run
  // later still see the same values.
  SetGamma(0.7f);
  EXPECT_EQ(GammaTable, initial);
}

TEST(Bitmap32, NewBitmapDefaults) {
  TBitmap32 bitmap;
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.GetDrawMode(), TDrawMode::dmOpaque);
  EXPECT_EQ(bitmap.GetMasterAlpha(), 255u);
  EXPECT_EQ(bitmap.GetOuterColor(), 0u);
  EXPECT_EQ(bitmap.GetPenColor(), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetStippleStep(), 1.0f);
  EXPECT_EQ(bitmap.GetResamplerClassName(), u"TNearestResampler");
}

TEST(Bitmap32, SizesAndClipRectangle) {
  TCustomBitmap32 bitmap;
  int changes = 0, resizes = 0;
  bitmap.SetOnChange([&](TObject*) { ++changes; });
  bitmap.SetOnResize([&](TObject*) { ++resizes; });
  // A negative width becomes 0 while the height is kept, and this still counts as a change of
  // size.
  EXPECT_TRUE(bitmap.SetSize(-5, 10));
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 10);
  EXPECT_TRUE(bitmap.Empty());

  EXPECT_TRUE(bitmap.SetSize(4, 3));
  // Fresh pixels are opaque black, not transparent.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bitmap.GetBits()[i], 0xFF000000u);
  EXPECT_TRUE(EqualRect(bitmap.GetClipRect(), {0, 0, 4, 3}));
  const int before = changes;
  // Asking for the present size answers false and fires no event, so only the two real changes are
  // counted as resizes.
  EXPECT_FALSE(bitmap.SetSize(4, 3));
  EXPECT_EQ(changes, before);
  EXPECT_EQ(resizes, 2);

  bitmap.SetClipRect({-5, -5, 2, 2});
  // The clip rectangle is cut to the bitmap; one that lies wholly outside becomes all zeros.
  EXPECT_TRUE(EqualRect(bitmap.GetClipRect(), {0, 0, 2, 2}));
  EXPECT_TRUE(bitmap.GetClipping());
  bitmap.SetClipRect({10, 10, 20, 20});
  EXPECT_TRUE(EqualRect(bitmap.GetClipRect(), {0, 0, 0, 0}));
  bitmap.SetSize(2, 2);
  EXPECT_FALSE(bitmap.GetClipping());  // every resize resets the clip rectangle
}

TEST(Bitmap32, SizeBeyondTheLimitRaisesOutOfMemory) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(2, 2);
  // 32768 * 8193 is 268,468,224 pixels, one row more than 2^28.
  EXPECT_THROW(bitmap.SetSize(1 << 15, (1 << 13) + 1), std::bad_alloc);
  // The old 2 x 2 pixels are gone after the failure, so a caller that catches the exception holds
  // an empty bitmap.
  EXPECT_TRUE(bitmap.Empty());
  // In 32 bits this product would wrap around to 1, so the limit has to be checked in a wider
  // type.
  EXPECT_THROW(bitmap.SetSize(INT32_MAX, INT32_MAX), std::bad_alloc);
}

TEST(Bitmap32, RotationsFlipsAndRoll) {
  TCustomBitmap32 bitmap, rotated;
  FillSample(bitmap);
  const TColor32 corner = bitmap.GetPixel(0, 0);
  bitmap.Rotate90(&rotated);
  EXPECT_EQ(rotated.GetWidth(), 2);
  EXPECT_EQ(rotated.GetHeight(), 3);
  // A quarter turn clockwise takes the top left corner to the top right, which is (1, 0) in the 2
  // x 3 result. Rotate270 takes it to the bottom left instead.
  EXPECT_EQ(rotated.GetPixel(1, 0), corner);
  bitmap.Rotate270(&rotated);
  EXPECT_EQ(rotated.GetPixel(0, 2), corner);
  bitmap.Rotate90();  // in place, through a temporary
  EXPECT_EQ(bitmap.GetWidth(), 2);
  EXPECT_EQ(bitmap.GetPixel(1, 0), corner);

  FillSample(bitmap);
  bitmap.Rotate180();
  // The corner is followed through three steps: the half turn puts it at (2, 1), the horizontal
  // flip at (0, 1) and the vertical flip back at (0, 0).
  EXPECT_EQ(bitmap.GetPixel(2, 1), corner);
  bitmap.FlipHorz();
  EXPECT_EQ(bitmap.GetPixel(0, 1), corner);
  bitmap.FlipVert(&rotated);
  EXPECT_EQ(rotated.GetPixel(0, 0), corner);

  FillSample(bitmap);
  // The pixels move one column to the right, and the column that becomes free takes the fill
  // colour in both rows.
  bitmap.Roll(1, 0, true, 0x11);
  EXPECT_EQ(bitmap.GetPixel(1, 0), corner);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x11u);
  EXPECT_EQ(bitmap.GetPixel(0, 1), 0x11u);
}

TEST(Bitmap32, SavedFormReadsBackInBothRowOrders) {
  TBitmap32 source;
  FillSample(source);
  for (bool top_down : {false, true}) {
    SCOPED_TRACE(top_down);
    TMemoryStream stream;
    stream.WriteString("xx");  // the bitmap starts at the stream's position
    source.SaveToStream(stream, top_down);
    const std::string& bytes = stream.Data();
    // Two leading bytes, a header of 14 + 40 = 54 bytes and six pixels of four bytes.
    ASSERT_EQ(bytes.size(), 2u + 54 + 24);
    EXPECT_EQ(bytes.substr(2, 2), "BM");
    // Offsets are two higher than in a file of its own because of the leading bytes: the file size
    // is at 2 + 2, the height at 22 + 2 and the first pixel at 54 + 2.
    EXPECT_EQ(U32At(bytes, 4), 54u + 24);
    // In a BMP a positive height means that the bottom row comes first, and a negative one that
    // the top row does.
    EXPECT_EQ(static_cast<int32_t>(U32At(bytes, 24)), top_down ? 2 : -2);
    // Rows from the bottom when top-down is asked, else memory order.
    EXPECT_EQ(U32At(bytes, 56), top_down ? 0x80102033u : 0x80102030u);

    // Loading starts at the current position too, so the leading bytes have to be skipped first.
    stream.SetPosition(2);
    TBitmap32 loaded;
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.GetWidth(), 3);
    ASSERT_EQ(loaded.GetHeight(), 2);
    EXPECT_TRUE(loaded.Equal(source));
  }
  TCustomBitmap32 twoByOne;
  twoByOne.SetSize(2, 1);
  TMemoryStream small;
  twoByOne.SaveToStream(small);
  EXPECT_EQ(small.Data().size(), 62u);
  // Without the second argument the rows are saved in memory order, so one row gives a height of
  // -1. The size is 54 + 2 * 4 = 62 bytes.
  EXPECT_EQ(static_cast<int32_t>(U32At(small.Data(), 22)), -1);
}

TEST(Bitmap32, BrokenHeadersRaise) {
  TBitmap32 source;
  FillSample(source);
  TMemoryStream saved;
  source.SaveToStream(saved, false);

  // Each stream breaks one thing: a last byte cut off, 24 bits per pixel at offset 28, a huge top
  // byte in the width, a header that ends early, and a foreign signature.
  TMemoryStream truncated(saved.Data().substr(0, saved.Data().size() - 1));
  TMemoryStream other_depth(saved.Data());
  other_depth.Data()[28] = 24;
  TMemoryStream huge(saved.Data());
  huge.Data()[21] = 0x7f;  // width far beyond the data
  TMemoryStream short_header(saved.Data().substr(0, 20));
  TMemoryStream png(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(60, '\0'));
  for (TMemoryStream* broken : {&truncated, &other_depth, &huge, &short_header, &png}) {
    TBitmap32 loaded;
    EXPECT_THROW(loaded.LoadFromStream(*broken), EReadError);
    // After the error the bitmap must be empty, not half filled.
    EXPECT_TRUE(loaded.Empty());
  }
}

// A header that claims 60000 x 60000 pixels in a 100-byte stream allocates nothing, by every reader.
TEST(Bitmap32, ClaimedSizeIsCheckedAgainstTheData) {
  TCustomBitmap32 source;
  source.SetSize(2, 2);
  TMemoryStream saved;
  source.SaveToStream(saved);
  std::string bytes = saved.Data().substr(0, 100);
  // 60000 * 60000 pixels of four bytes are 14.4 billion bytes, more than 32 bits can hold, so the
  // comparison with the stream length must not wrap. The negative height checks that the sign is
  // removed first.
  PutU32At(bytes, 18, 60000);
  PutU32At(bytes, 22, static_cast<uint32_t>(-60000));
  TMemoryStream stream(bytes);
  TCustomBitmap32 loaded;
  EXPECT_THROW(loaded.LoadFromStream(stream), EReadError);

  const auto file = test::ScratchDir("raster_bmp") / "huge.bmp";
  WriteFileBytes(UnicodeString(file.u16string()), bytes);
  EXPECT_THROW(loaded.LoadFromFile(UnicodeString(file.u16string())), EReadError);
  WriteFileBytes(UnicodeString(file.u16string()), "PK not a bitmap");
  // Unlike a stream with a foreign signature, a file without the bitmap mark raises nothing here
  // and leaves the bitmap empty.
  loaded.LoadFromFile(UnicodeString(file.u16string()));
  EXPECT_TRUE(loaded.Empty());

  // This form starts directly with width and height, and the 84 bytes after them have room for
  // only 21 pixels.
  std::string data(8 + 84, '\0');
  PutU32At(data, 0, 60000);
  PutU32At(data, 4, 60000);
  TMemoryStream property(data);
  EXPECT_THROW(loaded.ReadData(property), EReadError);

  TMemoryStream written;
  source.WriteData(written);
  // Writing leaves the position at the end, so the stream is rewound before reading back.
  written.SetPosition(0);
  loaded.ReadData(written);
  EXPECT_TRUE(loaded.Equal(source));
}

TEST(Bitmap32, MeasuringModeReportsWithoutWriting) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(2, 1);
  std::vector<TRect> areas;
  // Until EndMeasuring, drawing calls only report the area they would touch. The three calls give
  // three areas, and the pixel keeps its initial opaque black.
  bitmap.BeginMeasuring([&](TObject*, const TRect& area, uint32_t) { areas.push_back(area); });
  bitmap.ResetAlpha(0);
  bitmap.Clear(0x12345678u);
  bitmap.FillRectS(0, 0, 2, 1, 0x1u);
  bitmap.EndMeasuring();
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(areas.size(), 3u);
  // After EndMeasuring the same call writes again: the alpha drops to 0 and the black pixel
  // becomes 0.
  bitmap.ResetAlpha(0);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
}

TEST(Bitmap32, AssignCopiesPixelsAndProperties) {
  TBitmap32 source;
  FillSample(source);
  source.SetDrawMode(TDrawMode::dmBlend);
  source.SetResampler(std::make_unique<TLinearResampler>());
  source.GetResampler()->SetPixelAccessMode(TPixelAccessMode::pamWrap);
  TBitmap32 copy;
  copy.Assign(source);
  // Changing the copy shows that it has pixels of its own: its alpha goes from 0x80 to 0xFF while
  // the source keeps 0x80.
  copy.ResetAlpha();
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetBits()[5], 0xFF102035u);
  EXPECT_EQ(source.GetBits()[5], 0x80102035u);
  EXPECT_EQ(copy.GetDrawMode(), TDrawMode::dmBlend);
  EXPECT_EQ(copy.GetResamplerClassName(), u"TLinearResampler");
  // The resampler's settings travel with its class, so the copy also wraps at the edges.
  EXPECT_EQ(copy.GetResampler()->GetPixelAccessMode(), TPixelAccessMode::pamWrap);

  // An unknown class name is ignored and the present resampler stays.
  copy.SetResamplerClassName(u"TNoSuchResampler");
  EXPECT_EQ(copy.GetResamplerClassName(), u"TLinearResampler");
  // Assigning null is a way to empty the bitmap, not an error.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
}

TEST(Bitmap32, TextIsMeasuredButNotDrawn) {
  TBitmap32 bitmap;
  bitmap.SetSize(20, 10);
  bitmap.Textout(0, 0, u"Hello");
  bitmap.Textout(bitmap.BoundsRect(), 0, u"Hello");
  // Both forms of Textout must leave the opaque black of the new bitmap untouched.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(bitmap.GetBits()[i], 0xFF000000u);
  bitmap.GetFont().Size = 10;
  // Exact widths depend on the font, so only loose lower limits and growth with the size are
  // checked.
  const int32_t small = bitmap.TextWidth(u"Hello");
  EXPECT_GT(small, 10);
  EXPECT_GT(bitmap.TextHeight(u"Hello"), 5);
  bitmap.GetFont().Size = 20;
  EXPECT_GT(bitmap.TextWidth(u"Hello"), small);
  EXPECT_EQ(bitmap.TextWidth(u""), 0);
  EXPECT_EQ(bitmap.GetHandle(), 0u);

  // A new backend takes over size and pixels.
  bitmap.SetPixel(2, 0, 7);
  bitmap.SetBackend(std::make_unique<TMemoryBackend>());
  EXPECT_EQ(bitmap.GetWidth(), 20);
  EXPECT_EQ(bitmap.GetPixel(2, 0), 7u);
  // Fonts come from the backend. The memory backend offers none, so asking for one after the
  // exchange raises.
  EXPECT_THROW(bitmap.GetFont(), EIntfCastError);
}

TEST(PixelAccess, ClippedWrappedAndAntialiasedForms) {
  TCustomBitmap32 bitmap;
  bitmap.SetSize(6, 6);
  bitmap.Clear(0);
  bitmap.SetOuterColor(0x55u);
  bitmap.SetClipRect({1, 1, 5, 5});
  // The pixel exists but lies outside the clip rectangle, so reading gives the outer colour and
  // writing does nothing.
  EXPECT_EQ(bitmap.GetPixelS(0, 0), 0x55u);
  bitmap.SetPixelS(0, 0, 9);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);

  for (int x = 1; x < 5; ++x) bitmap.SetPixel(x, 1, static_cast<TColor32>(x));
  bitmap.SetWrapMode(TWrapMode::wmRepeat);
  // Repeating wraps within the clip from 1 to 4: (6 - 1) modulo 4 is 1, which is column 2 and
  // holds the value 2.
  EXPECT_EQ(bitmap.GetPixelW(6, 1), 2u);  // column 1 of the 4-wide clip
  bitmap.SetWrapMode(TWrapMode::wmMirror);
  // Mirroring runs 1, 2, 3, 4, 4, 3, so position 6 falls on column 3.
  EXPECT_EQ(bitmap.GetPixelW(6, 1), 3u);

  // An opaque colour at a whole position combines with 255 * 255 * 255 >> 16 = 253.
  bitmap.Clear(0);
  bitmap.ResetClipRect();
  // A whole position puts the full weight on one pixel, so the neighbours to the right and below
  // must stay 0.
  bitmap.SetPixelF(2.0f, 3.0f, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(2, 3), CombineReg(0xFFFFFFFFu, 0, 253));
  EXPECT_EQ(bitmap.GetPixel(3, 3), 0u);
  EXPECT_EQ(bitmap.GetPixel(2, 4), 0u);

  // 1/256 pixel left of the clip edge: the pixel index truncates, so pixel 1 gets GammaTable[255].
  bitmap.Clear(0);
  bitmap.SET_TS256(-1, 0, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
  EXPECT_EQ(bitmap.GetPixel(1, 0), CombineReg(0xFFFFFFFFu, 0, 253));

  bitmap.SetPixel(5, 2, 0xFF00FF00u);
  // Positions are in 1/256 pixel. Exactly on the last column the pixel is read whole; one unit
  // further the sample also needs column 6, outside the clip, and the outer colour is returned.
  EXPECT_EQ(bitmap.GET_TS256(5 * 256, 2 * 256), 0xFF00FF00u);
  EXPECT_EQ(bitmap.GET_TS256(5 * 256 + 1, 2 * 256), bitmap.GetOuterColor());
}

// ImageMagick reads every file we write; our own reader gives back every byte.
TEST(Bitmap32, BmpAgreesWithImageMagick) {
  if (test::RunProgram({"convert", "-version"}).ExitCode != 0) GTEST_SKIP() << "ImageMagick is not installed";
  const auto dir = test::ScratchDir("raster_bmp_magick");
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(14);
  int agree = 0, total = 0;
  for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {7, 5}, {640, 480}}) {
    TCustomBitmap32 bitmap;
    bitmap.SetSize(w, h);
    // The added bit keeps the alpha at 1 or more, so no pixel is fully transparent.
    for (int i = 0; i < w * h; ++i) bitmap.GetBits()[i] = static_cast<TColor32>(random()) | 0x01000000u;
    for (bool topDown : {false, true}) {
      ++total;
      const auto file = dir / ("b" + std::to_string(w) + "x" + std::to_string(h) + (topDown ? "t" : "m") + ".bmp");
      bitmap.SaveToFile(UnicodeString(file.u16string()), topDown);
      const test::TProgramResult rgba = test::RunProgram({"convert", file.string(), "rgba:-"});
      // The length is checked before any byte is looked at, and the loop below runs only while
      // this holds, so a short output cannot be read past its end.
      bool same = rgba.ExitCode == 0 && rgba.Output.size() == static_cast<size_t>(w * h * 4);
      for (int i = 0; same && i < w * h; ++i) {
        const TColor32 c = bitmap.GetBits()[i];
        const auto byte = [&](int k) { return static_cast<uint8_t>(rgba.Output[static_cast<size_t>(i * 4 + k)]); };
        // The program writes red, green, blue and alpha in that order, while a pixel here keeps
        // alpha in the top byte and blue in the lowest.
        same = byte(0) == ((c >> 16) & 0xFF) && byte(1) == ((c >> 8) & 0xFF) && byte(2) == (c & 0xFF) && byte(3) == c >> 24;
      }
      TCustomBitmap32 loaded;
      loaded.LoadFromFile(UnicodeString(file.u16string()));
      EXPECT_TRUE(loaded.Equal(bitmap)) << file;
      agree += same ? 1 : 0;
    }
  }
  std::printf("%d of %d BMP files agree\n", agree, total);
  // Four sizes in two row orders make eight files, and each of them has to agree.
  EXPECT_EQ(agree, total);
}

}  // namespace
}  // namespace vl
