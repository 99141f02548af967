// Bitmap conversion: intensities, the binarisations, skew detection and rotation, the colour classes,
// format detection, and the BMP and PNG roads the raster library writes itself.
#include "raster/Bitmap32ImageConv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/KV_Classes.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl {
namespace {

// The values are widened to TColor32 before the shift. A plain uint8_t would be promoted to int,
// where 255 << 24 does not fit.
TColor32 Grey(uint8_t V, uint8_t A = 255) { return TColor32{A} << 24 | TColor32{V} << 16 | TColor32{V} << 8 | V; }
TColor32 Rgb(uint8_t R, uint8_t G, uint8_t B) { return 0xFF000000u | TColor32{R} << 16 | TColor32{G} << 8 | B; }

// The sizes are compared before the pixels, so that std::equal never runs past the end of a
// smaller B. Alpha counts as a difference too.
bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
  const size_t n = static_cast<size_t>(A.GetWidth()) * static_cast<size_t>(A.GetHeight());
  return A.GetWidth() == B.GetWidth() && A.GetHeight() == B.GetHeight() && std::equal(A.GetBits(), A.GetBits() + n, B.GetBits());
}

// SetSize has to come before Clear, which can only fill pixels that exist.
struct TFilled : TBitmap32 {
  TFilled(int32_t W, int32_t H, TColor32 C) {
    SetSize(W, H);
    Clear(C);
  }
};

// Colours that differ only in alpha must give the same value. Pure red, green and blue add up to
// 76 + 149 + 28 = 253 while white gives 255, so a mixed colour's intensity can't be had by adding
// up those of its channels.
TEST(Bitmap32ImageConv, IntensityIgnoresAlpha) {
  const struct {
    TColor32 Color;
    int Expected;
  } cases[] = {{0xFFFFFFFF, 255}, {0x00FFFFFF, 255}, {0xFF000000, 0}, {0xFFFF0000, 76},
               {0x80FF0000, 76},  {0xFF00FF00, 149}, {0xFF0000FF, 28}, {0x000000FF, 28}};
  for (const auto& c : cases) EXPECT_EQ(Intensity(c.Color), c.Expected) << std::hex << c.Color;
}

// Even pure white turns black when the bitmap is this small in one direction. Source and
// destination are the same object here, so the function must also work in place.
TEST(Bitmap32ImageConv, AdaptiveThresholdOfTinyBitmapsIsBlack) {
  for (const auto& size : {std::pair{3, 3}, std::pair{40, 1}}) {
    TFilled b(size.first, size.second, 0xFFFFFFFF);
    AdaptiveThreshold(b, b);
    for (int32_t y = 0; y < b.GetHeight(); ++y)
      for (int32_t x = 0; x < b.GetWidth(); ++x) ASSERT_EQ(b.GetPixel(x, y), 0xFF000000u);
  }
}

TEST(Bitmap32ImageConv, AdaptiveThresholdKeepsDarkStrokesOnPaper) {
  TFilled b(64, 64, Grey(230));
  // FillRect leaves out the right and bottom edge: the stroke covers rows 30 to 32, and the pixel
  // read at row 31 is its middle.
  b.FillRect(10, 30, 54, 33, Grey(40));
  TBitmap32 out;
  AdaptiveThreshold(b, out);
  EXPECT_EQ(out.GetPixel(30, 31), 0xFF000000u);
  EXPECT_EQ(out.GetPixel(30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(out.GetWidth(), 64);
}

// Grey paper in blotches from 150 to 210 with dark strokes: the fixed cut turns the darker blotches
// into specks, the page's own cut keeps only the strokes, and never blackens what the fixed cut left.
TEST(Bitmap32ImageConv, AdaptiveTextThresholdLeavesTexturedPaperWhite) {
  TBitmap32 paper;
  paper.SetSize(240, 120);
  // A fixed seed and unsigned arithmetic, which wraps at 2^32, give the same blotches on each run
  // and platform.
  uint32_t seed = 7;
  for (int32_t y = 0; y < 120; y += 4)
    for (int32_t x = 0; x < 240; x += 4) {
      seed = seed * 1103515245u + 12345u;
      // The remainder runs from 0 to 60, so the greys lie between 150 and 210. The upper half of
      // the seed is used because the low bits of such a generator repeat quickly.
      paper.FillRect(x, y, x + 4, y + 4, Grey(static_cast<uint8_t>(150 + (seed >> 16) % 61)));
    }
  for (int32_t y = 20; y < 120; y += 25) paper.FillRect(20, y, 220, y + 3, Grey(30));
  TBitmap32 fixed, text;
  AdaptiveThreshold(paper, fixed);
  AdaptiveTextThreshold(paper, text);
  int32_t fixedSpecks = 0, textSpecks = 0;
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 240; ++x) {
      // Paper is never darker than 150, so the grey 30 marks the strokes without a separate mask.
      const bool stroke = paper.GetPixel(x, y) == Grey(30);
      if (stroke) ASSERT_EQ(text.GetPixel(x, y), 0xFF000000u) << x << "," << y;
      // What the text cut blackens must be black under the fixed cut as well; it may only remove
      // ink, not add any.
      if (text.GetPixel(x, y) == 0xFF000000u) ASSERT_EQ(fixed.GetPixel(x, y), 0xFF000000u) << x << "," << y;
      fixedSpecks += !stroke && fixed.GetPixel(x, y) == 0xFF000000u;
      textSpecks += !stroke && text.GetPixel(x, y) == 0xFF000000u;
    }
  // This proves that the paper does upset the fixed cut. Without it the zero specks below would
  // say nothing.
  EXPECT_GT(fixedSpecks, 100);
  EXPECT_EQ(textSpecks, 0);
  // Without ink the cut stays the fixed one, and tiny bitmaps turn black as there.
  TFilled blank(64, 64, Grey(200));
  AdaptiveTextThreshold(blank, text);
  EXPECT_EQ(text.GetPixel(30, 30), 0xFFFFFFFFu);
  TFilled tiny(3, 3, 0xFFFFFFFF);
  AdaptiveTextThreshold(tiny, tiny);
  EXPECT_EQ(tiny.GetPixel(1, 1), 0xFF000000u);
}

TEST(Bitmap32ImageConv, OtsuSplitsAboveTheDarkerLevel) {
  TFilled b(10, 2, Grey(20));
  b.FillRect(0, 1, 10, 2, Grey(200));
  TBitmap32 out;
  // The threshold is the first level of the brighter class: 20 is below 21 and turns black, 200 is
  // not and turns white.
  EXPECT_EQ(OtsuThresholding(b, &out), 21);
  EXPECT_EQ(out.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(out.GetPixel(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(0, 0), Grey(20));  // the source stays
  // Uniform black: threshold 0, and a pixel at the threshold turns white with its alpha kept.
  TFilled uniform(3, 1, Grey(0, 0x40));
  // Without a destination the result is written into the source itself.
  EXPECT_EQ(OtsuThresholding(uniform), 0);
  EXPECT_EQ(uniform.GetPixel(0, 0), 0x40FFFFFFu);
}

TEST(Bitmap32ImageConv, RotationAngleOfBlankPageAndOfSkewedLines) {
  TFilled blank(50, 40, 0xFFFFFFFF);
  // No angle stands out on a blank page, and the answer is the lower end of the range asked for,
  // -10, not 0. Callers have to recognise blank pages before they turn them by this angle.
  EXPECT_DOUBLE_EQ(CalcRotationAngle(blank, 10, 128), -10);
  TBitmap32 empty;
  EXPECT_DOUBLE_EQ(CalcRotationAngle(empty, 10, 128), 0);
  // Level text lines give about 0.
  TFilled lines(300, 200, 0xFFFFFFFF);
  for (int32_t y = 20; y < 200; y += 20) lines.FillRect(10, y, 290, y + 3, 0xFF000000);
  EXPECT_NEAR(CalcRotationAngle(lines, 10, 128), 0, 0.15);
}

TEST(Bitmap32ImageConv, RotateBitmapCopiesNearZeroAndTurnsNearQuarters) {
  TFilled b(4, 2, 0xFFFFFFFF);
  // One marked corner makes the picture unsymmetrical, so a turn in the wrong direction would
  // show.
  b.SetPixel(0, 0, 0xFF102030);
  TBitmap32 out;
  RotateBitmap(b, out, 0.4);
  EXPECT_TRUE(SamePixels(out, b));
  // 89.6 is within half a degree of a quarter turn and takes the exact Rotate90 way, which swaps
  // the sides from 4 × 2 to 2 × 4 and blends no pixels.
  RotateBitmap(b, out, 89.6);
  EXPECT_EQ(out.GetWidth(), 2);
  EXPECT_EQ(out.GetHeight(), 4);
  TBitmap32 turned;
  b.Rotate90(&turned);
  EXPECT_TRUE(SamePixels(out, turned));
  TFilled keep(1, 1, 0xFF123456);
  RotateBitmap(b, keep, 360);  // other multiples leave the destination
  EXPECT_EQ(keep.GetPixel(0, 0), 0xFF123456u);
  RotateBitmap(b, out, 3);
  EXPECT_EQ(out.GetWidth(), 3);  // |cos| × 3 + |sin| × 1 = 3.05
  // Both sums use the sides less one, 4 - 1 and 2 - 1: |sin| × 3 + |cos| × 1 = 1.16 gives a height
  // of 1.
  EXPECT_EQ(out.GetHeight(), 1);
}

// One pixel in a white row decides the class. Channels that differ by 1 still count as grey, by 2
// as colour; a grey level up to 2 still counts as black, 3 does not.
TEST(Bitmap32ImageConv, ColourClasses) {
  const struct {
    TColor32 Pixel;
    int32_t Class;
  } cases[] = {{Rgb(10, 11, 10), csGray},   {Rgb(10, 12, 10), csColor}, {Rgb(0, 0, 0), csBlackWhite},
               {Rgb(1, 1, 1), csBlackWhite}, {Rgb(2, 2, 2), csBlackWhite}, {Rgb(3, 3, 3), csGray}};
  for (const auto& c : cases) {
    TFilled b(3, 1, 0xFFFFFFFF);
    b.SetPixel(1, 0, c.Pixel);
    EXPECT_EQ(GetBitmapColorSpace(&b), c.Class) << std::hex << c.Pixel;
    int32_t space = 0;
    // Starting from true shows that the call really writes the flag.
    bool alpha = true;
    EXPECT_TRUE(GetBitmapColorSpaceAndAlpha(&b, space, alpha));
    EXPECT_EQ(space, c.Class);
    EXPECT_FALSE(alpha);
  }
  EXPECT_EQ(GetBitmapColorSpace(nullptr), csNoBitmap);
  TBitmap32 empty;
  // The two functions differ on an empty bitmap: this one calls it black and white, the one below
  // returns false and sets csNoBitmap.
  EXPECT_EQ(GetBitmapColorSpace(&empty), csBlackWhite);
  int32_t space = 7;
  bool alpha = false;
  EXPECT_FALSE(GetBitmapColorSpaceAndAlpha(&empty, space, alpha));
  EXPECT_EQ(space, csNoBitmap);
  TFilled seeThrough(2, 1, 0x80FFFFFF);
  EXPECT_TRUE(GetBitmapColorSpaceAndAlpha(&seeThrough, space, alpha));
  EXPECT_TRUE(alpha);
  EXPECT_TRUE(AlphaChannelUsed(&seeThrough));
  EXPECT_FALSE(AlphaChannelUsed(nullptr));
}

TEST(Bitmap32ImageConv, OpaqueGreyAndBlankTests) {
  TFilled b(2, 1, 0x7F123456);
  b.SetPixel(1, 0, 0x80123456);
  // A pixel with alpha below 0x80 is replaced by the given colour as a whole, while 0x80 stays as
  // it is, alpha included.
  MakeOpaque(b, 0xFFFFFFFF);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(1, 0), 0x80123456u);
  EXPECT_FALSE(IsBitmapBlankWhite(b));
  b.SetPixel(1, 0, 0xFFFFFFFF);
  EXPECT_TRUE(IsBitmapBlankWhite(b));
  b.SetPixel(0, 0, 0x00FF0000);
  // The grey result is opaque although the pixel had alpha 0.
  SetGrayScale(b);
  EXPECT_EQ(b.GetPixel(0, 0), Grey(76));
  TFilled colour(2, 2, Rgb(0, 0, 255));
  DownScaleBitmapColorSpace(colour, csGray);
  EXPECT_EQ(colour.GetPixel(0, 0), Grey(28));
  DownScaleBitmapColorSpace(colour, csBlackWhite);
  EXPECT_EQ(GetBitmapColorSpace(&colour), csBlackWhite);
}

TEST(Bitmap32ImageConv, DetectImageFormat) {
  const struct {
    // Heads with NUL bytes are built with an explicit length, since a bare literal would end at
    // the first NUL.
    std::string Head;
    bool Found;
    TImageFormat Format;
  } cases[] = {{"\xFF\xD8\xFF\xE0", true, TImageFormat::ifJpeg}, {"GIF8", true, TImageFormat::ifGIF},
               {"\x89PNG", true, TImageFormat::ifPng},         {std::string("BM\0\0", 4), true, TImageFormat::ifBmp},
               {std::string("II*\0", 4), true, TImageFormat::ifTiff}, {std::string("MM\0*", 4), true, TImageFormat::ifTiff},
               {"%PDF", false, TImageFormat::ifTiff},          {"BM\0", false, TImageFormat::ifBmp}};
  for (const auto& c : cases) {
    TMemoryStream stream(c.Head);
    // Detection must look at the start whatever the position is, and leaves the stream there
    // whether it finds a format or not, so a loader can go on reading at once.
    stream.SetPosition(2);
    TImageFormat format = TImageFormat::ifSVG;
    EXPECT_EQ(TBitmap32ImageConv::DetectImageFormat(stream, format), c.Found) << c.Head;
    if (c.Found) EXPECT_EQ(format, c.Format);
    EXPECT_EQ(stream.GetPosition(), 0);
  }
  TImageFormat format{};
  EXPECT_FALSE(TBitmap32ImageConv::DetectImageFormat(u"/nonexistent/image.png", format));
}

TEST(Bitmap32ImageConv, BmpAndPngRoundTrip) {
  TFilled b(5, 3, 0x80102030);
  b.SetPixel(4, 2, 0xFFFFFFFF);
  for (TImageFormat format : {TImageFormat::ifBmp, TImageFormat::ifPng}) {
    TBitmap32ImageConv conv;
    conv.FConvConfig.ImageFormat = format;
    conv.FConvConfig.DpiX = conv.FConvConfig.DpiY = 150;
    TMemoryStream stream;
    ASSERT_TRUE(conv.SaveToStream(b, stream));
    TBitmap32 back;
    // The stream is not rewound here; loading right after saving has to work. The alpha of 0x80
    // must survive in both formats.
    ASSERT_TRUE(conv.LoadFromStream(stream, back));
    EXPECT_TRUE(SamePixels(back, b));
  }
  TBitmap32ImageConv conv;
  conv.FConvConfig.ImageFormat = TImageFormat::ifEMF;
  TMemoryStream stream;
  EXPECT_FALSE(conv.SaveToStream(b, stream));
  TMemoryStream unknown(std::string("%PDF-1.4"));
  TBitmap32 back;
  EXPECT_FALSE(conv.LoadFromStream(unknown, back));
}

TEST(Bitmap32ImageConv, PngCompressionLevelReachesTheStream) {
  TFilled b(64, 32, Rgb(250, 250, 250));
  // A slanted row of dots, x / 2 staying below the height of 32, gives the compressor something to
  // work on.
  for (int32_t x = 0; x < 64; x += 3) b.SetPixel(x, x / 2, Rgb(0, 0, 0));
  // The zlib header of the first IDAT chunk tells the level class it was written with.
  struct Case {
    bool Compress;
    uint8_t Level;
    int FlagLevel;
  };
  for (const Case& c : {Case{true, 9, 3}, Case{true, 6, 2}, Case{true, 4, 1}, Case{false, 9, 0}}) {
    TBitmap32ImageConv conv;
    conv.FConvConfig.ImageFormat = TImageFormat::ifPng;
    conv.FConvConfig.PngCompress = c.Compress;
    conv.FConvConfig.PngCompressionLevel = c.Level;
    TMemoryStream stream;
    ASSERT_TRUE(conv.SaveToStream(b, stream));
    const std::string& bytes = stream.Data();
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Behind the four letters come the two zlib header bytes, and the top two bits of the second
    // hold the level class. The cast to uint8_t keeps a negative char from shifting in sign bits.
    // With compression off, the level of 9 is ignored and the class is 0.
    EXPECT_EQ(static_cast<uint8_t>(bytes[idat + 5]) >> 6, c.FlagLevel) << int(c.Level) << c.Compress;
    TBitmap32 back;
    ASSERT_TRUE(conv.LoadFromStream(stream, back));
    EXPECT_TRUE(SamePixels(back, b));
  }
}

TEST(Bitmap32ImageConv, TransparentBorderAndCut) {
  TFilled b(6, 5, 0);
  // The answer is 2 when no pixel is visible and 1 when a border was found.
  EXPECT_EQ([&] { TRect r; return GetTransparentImageBorder(b, r); }(), 2);
  b.FillRect(1, 2, 4, 4, 0xFF000000);
  TRect r;
  ASSERT_EQ(GetTransparentImageBorder(b, r), 1);
  // The rectangle includes its right and bottom pixels, unlike the one FillRect takes: filling
  // from 1 up to 4 reports 1 to 3. CutBitmap reads it the same way, so the new width is 3 - 1 + 1
  // = 3.
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 2);
  EXPECT_EQ(r.Right, 3);
  EXPECT_EQ(r.Bottom, 3);
  CutBitmap(b, r);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetHeight(), 2);
  CutBitmap(b, {0, 0, 0, 1});  // one pixel wide: unchanged
  EXPECT_EQ(b.GetWidth(), 3);
}

}  // namespace
}  // namespace vl
