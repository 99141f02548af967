/*
 * Checks the row-by-row BMP writer and reader and the BMP format class against each other and
 * against outside programs. Pixel arrays are turned into file bytes by the writer, read back, and
 * compared with what the colour depth can hold, so a difference points to the writer, the reader
 * or the expectation. Arrays start with the top row whatever the row order of the file, and the
 * helpers do the turning. Damaged headers are made by overwriting single fields of a good file.
 * The comparison with ImageMagick and PIL is skipped where ImageMagick is not installed.
 */
#include "RasterFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "IncrementalWindowsBitmap.h"
#include "TestSupport.h"
#include "raster/RasterLib.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

using TOrder = TIncrementalWindowsBitmapRowOrder;
using TPixels = std::vector<TColor32>;  // top row first

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kIdentify = "/usr/bin/identify";

TPixels RandomPixels(int32_t w, int32_t h, uint32_t seed) {
  // The standard fixes the output of mt19937, so a seed gives the same pixels everywhere. All 32
  // bits are random, alpha too, which shows whether a depth drops it.
  std::mt19937 random(seed);
  TPixels pixels(static_cast<size_t>(w) * h);
  for (TColor32& p : pixels) p = random();
  return pixels;
}

// Writes the rows in the file's order: the bottom row first for a bottom-up file.
std::string WriteBmp(const TPixels& pixels, int32_t w, int32_t h, int32_t bits, TOrder order, int32_t rows = -1) {
  TMemoryStream stream;
  TIncrementalWindowsBitmap writer;
  writer.InitializeWrite(&stream, w, h, bits, order);
  if (rows < 0) rows = h;
  for (int32_t n = 0; n < rows; ++n) {
    // The writer takes rows in file order, so the array is walked backwards for bottom-up: with h
    // = 4 the first row written is y = 3.
    const int32_t y = order == TOrder::roTopDown ? n : h - 1 - n;
    writer.Write(&pixels[static_cast<size_t>(y) * w], w);
  }
  // Finishing succeeds only when all rows were written. A call with fewer rows thus checks the
  // failure, and no test has to look at the result itself.
  EXPECT_EQ(writer.FinalizeWrite(), rows == h);
  stream.SetPosition(0);
  return stream.ReadAll();
}

// The rows a reader gives in the order asked for, top row first for roTopDown; empty when it refuses.
TPixels ReadBmp(const std::string& bytes, std::optional<TOrder> order = std::nullopt) {
  TMemoryStream stream;
  stream.WriteString(bytes);
  TIncrementalWindowsBitmap reader;
  // Without an order the rows come as the file stores them. An empty result is how the tests
  // recognise a refusal, so it must not be returned for a readable file.
  if (!(order ? reader.InitializeRead(&stream, *order) : reader.InitializeRead(&stream))) return {};
  const int32_t w = reader.GetBitmapWidth(), h = reader.GetBitmapHeight();
  TPixels pixels(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) EXPECT_TRUE(reader.Read(&pixels[static_cast<size_t>(y) * w], w));
  TColor32 extra = 0;
  // After the last row a further read must fail and not run into bytes behind the picture.
  EXPECT_FALSE(reader.Read(&extra, 1));
  EXPECT_TRUE(reader.FinalizeRead(false));
  return pixels;
}

// What a file of that depth holds of a colour, as opaque 32-bit colours.
TColor32 Expected(TColor32 p, int32_t bits) {
  // At 1 and 8 bits only the blue channel is kept. At 1 bit 128 is still black and 129 white; at 8
  // bits 0x00112233 becomes the grey 0xFF333333.
  const uint32_t blue = p & 0xFF;
  if (bits == 1) return blue > 128 ? 0xFFFFFFFF : 0xFF000000;
  if (bits == 8) return 0xFF000000 | blue << 16 | blue << 8 | blue;
  return p | 0xFF000000;
}

TPixels ExpectedPixels(const TPixels& pixels, int32_t bits) {
  TPixels out;
  for (TColor32 p : pixels) out.push_back(Expected(p, bits));
  return out;
}

// Packed RGB bytes, top row first, as opaque colours.
TPixels FromRgb(const std::string& rgb) {
  TPixels out;
  // Comparing i + 2 with the size drops an incomplete last triple and also holds for an empty
  // string, where size() - 2 would wrap around. The casts to uint8_t keep bytes from 0x80 up from
  // spreading their sign into the other channels.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.push_back(0xFF000000 | uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]));
  return out;
}

std::string RgbBytes(const TPixels& pixels) {
  std::string out;
  for (TColor32 p : pixels) out += {char(p >> 16), char(p >> 8), char(p)};
  return out;
}

uint32_t U32At(const std::string& bytes, size_t at) {
  // BMP fields are little-endian, and reading byte by byte gives the same value on any machine.
  // The caller must make sure that at + 3 is inside the string.
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
}

// Paths go through UTF-8 because the file functions used here take UTF-16 strings.
UnicodeString BmpPath(const fs::path& p) { return UTF8ToString(p.string()); }

bool HaveImageMagick() { return fs::exists(kConvert) && fs::exists(kIdentify); }

}  // namespace

TEST(IncrementalBitmap, RowsArePaddedToFourBytes) {
  const TPixels white(10, 0xFFFFFFFF);
  const std::string rgb = WriteBmp(white, 3, 1, 24, TOrder::roBottomUp);
  // Three pixels of 3 bytes make 9, padded with zeros to 12. The headers before them take 14 + 40
  // = 54 bytes, and the field at 34 gives the size of the pixel data with its padding.
  ASSERT_EQ(rgb.size(), 54u + 12);
  EXPECT_EQ(U32At(rgb, 34), 12u);
  EXPECT_EQ(rgb.substr(54), std::string(9, '\xff') + std::string(3, '\0'));

  // Ten pixels need 10 bits, so 2 bytes, padded to 4. Two colour table entries of 4 bytes move the
  // pixels from 54 to 62.
  const std::string mono = WriteBmp(white, 10, 1, 1, TOrder::roBottomUp);
  ASSERT_EQ(mono.size(), 54u + 8 + 4);
  EXPECT_EQ(U32At(mono, 10), 62u);
  // Pixels fill a byte from its highest bit: eight ones are 0xFF, the other two 0xC0.
  EXPECT_EQ(mono.substr(62), std::string("\xff\xc0\0\0", 4));
  EXPECT_EQ(mono.substr(54, 8), std::string("\0\0\0\0\xff\xff\xff\0", 8));
}

TEST(IncrementalBitmap, RowOrders) {
  const TPixels pixels = RandomPixels(5, 4, 1);
  const std::string top_down = WriteBmp(pixels, 5, 4, 24, TOrder::roTopDown);
  const std::string bottom_up = WriteBmp(pixels, 5, 4, 24, TOrder::roBottomUp);
  // The height field at 22 is negative for a top-down file; this sign is the only mark of the row
  // order.
  EXPECT_EQ(static_cast<int32_t>(U32At(top_down, 22)), -4);
  EXPECT_EQ(U32At(bottom_up, 22), 4u);
  EXPECT_EQ(ReadBmp(top_down), ExpectedPixels(pixels, 24));  // in the order written, alpha 255
  EXPECT_EQ(ReadBmp(bottom_up, TOrder::roTopDown), ReadBmp(top_down));
  EXPECT_EQ(ReadBmp(top_down, TOrder::roBottomUp), ReadBmp(bottom_up));
  // One row too few.
  WriteBmp(pixels, 5, 4, 8, TOrder::roBottomUp, 3);
}

TEST(IncrementalBitmap, RefusesWhatItCannotRead) {
  const std::string good = WriteBmp(RandomPixels(4, 4, 2), 4, 4, 8, TOrder::roBottomUp);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // Each case overwrites one header field of a 4 × 4 file with 8 bits and 54 + 1024 + 16 = 1094
  // bytes. The height -2^31 is there because it has no positive counterpart in 32 bits, and pixels
  // at 0x10000 = 65536 lie far beyond the end. Writing 16 at offset 28 also covers the low half of
  // the compression field, which is zero already.
  const Case cases[] = {{"width 2^31-1", 18, 0x7FFFFFFF}, {"height -2^31", 22, 0x80000000},
                        {"width 0", 18, 0},             {"colour table beyond the stream", 14, 0x7FFFFF00},
                        {"bit fields", 30, 3},          {"16 bits", 28, 16},
                        {"pixels beyond the stream", 10, 0x10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    PutU32(bytes, c.at, c.value);
    EXPECT_TRUE(ReadBmp(bytes).empty());
    TMemoryStream stream;
    stream.WriteString(bytes);
    TBitmap32 bitmap;
    // The same bytes that the row reader turns down by returning false make the format class
    // throw.
    EXPECT_THROW(TBMPRasterFormat().LoadImageFromStream(stream, bitmap, 1, 0), EReadError);
    const fs::path file = test::ScratchDir("bmp_hostile") / "h.bmp";
    WriteFileBytes(BmpPath(file), bytes);
    int32_t w = -1, h = -1;
    // The answer is true for a file that exists but can't be used; callers see the failure only in
    // the size 0 × 0. The start values of -1 prove that both were written.
    EXPECT_TRUE(TIncrementalWindowsBitmap::GetBitmapInfo(BmpPath(file), w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  int32_t w = 0, h = 0;
  EXPECT_FALSE(TIncrementalWindowsBitmap::GetBitmapInfo(u"/nonexistent/a.bmp", w, h));
}

TEST(RasterFormats, ExtensionsFindTheBitmapClass) {
  // Case does not matter and .dib counts as well, but a dot in a folder name is no extension.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"a.BMP", true}, {u"/x/a.dib", true}, {u"a.bm", false}, {u"a", false}, {u"", false}, {u"/x.bmp/a", false}};
  for (const auto& [name, found] : cases) {
    const TRasterFormatClass cls = RasterClassFromExt(name);
    EXPECT_EQ(cls.Is(typeid(TBMPRasterFormat)), found) << StringToUTF8(name);
  }
}

TEST(RasterFormats, ImagePropertiesOfInfoHeaderSizes) {
  const std::string file = WriteBmp(RandomPixels(20, 3, 3), 20, 3, 24, TOrder::roTopDown);
  // Only the size field changes. The file has 54 + 3 × 60 = 234 bytes, so the last case claims a
  // header as long as the whole file, which leaves no room behind the first 14 bytes.
  for (const auto& [header_size, answer] : std::vector<std::pair<uint32_t, bool>>{
           {40, true}, {108, true}, {124, true}, {12, false}, {static_cast<uint32_t>(file.size()), false}}) {
    std::string bytes = file;
    PutU32(bytes, 14, header_size);
    TMemoryStream stream;
    stream.WriteString(bytes);
    stream.SetPosition(0);
    TRasterImageProperties properties;
    EXPECT_EQ(TBMPRasterFormat().GetImageProperties(stream, 1, properties), answer) << header_size;
    if (answer) {
      EXPECT_EQ(properties.Width, 20);
      // The properties give the height as the header has it, negative for top-down, whereas the
      // row reader gives a positive one.
      EXPECT_EQ(properties.Height, -3);
      EXPECT_EQ(properties.XResolution, 96);
    }
  }
  const fs::path path = test::ScratchDir("bmp_properties") / "p.bmp";
  WriteFileBytes(BmpPath(path), file);
  TRasterImageProperties properties;
  UnicodeString error;
  EXPECT_TRUE(TBMPRasterFormat().GetImageProperties(BmpPath(path), 1, properties, error));
  EXPECT_FALSE(TBMPRasterFormat().GetImageProperties(BmpPath(path.parent_path() / "missing.bmp"), 1, properties, error));
  EXPECT_FALSE(error.empty());
}

TEST(RasterFormats, BitmapFormatLoadsEveryDepth) {
  const TPixels pixels = RandomPixels(9, 6, 4);
  for (int32_t bits : {1, 8, 24, 32}) {
    for (TOrder order : {TOrder::roTopDown, TOrder::roBottomUp}) {
      const std::string bytes = WriteBmp(pixels, 9, 6, bits, order);
      TMemoryStream stream;
      stream.WriteString(bytes);
      TBitmap32 bitmap;
      TBMPRasterFormat format;
      format.LoadImageFromStream(stream, bitmap, 1, 0);
      ASSERT_EQ(format.Width, 9);
      ASSERT_EQ(format.Height, 6);
      // The bitmap is 9 × 6 = 54 pixels; the two size checks above must stop the test first, or
      // this would read past its end. The result starts with the top row for both file orders.
      const TPixels loaded(bitmap.GetBits(), bitmap.GetBits() + 54);
      EXPECT_EQ(loaded, ReadBmp(bytes, TOrder::roTopDown)) << bits;  // alpha 0 of a 32-bit file becomes 255
      // A BMP has one page, so asking for page 2 is an error and does not fall back to the first.
      EXPECT_THROW(format.LoadImageFromStream(stream, bitmap, 2, 0), ERasterFormatError);
    }
  }
  TBitmap32 mixed;
  mixed.SetSize(2, 1);
  // One pixel is half transparent, and so the alpha 0 of the other comes back as 0, unlike in the
  // 32-bit files above, which load as opaque.
  mixed.GetBits()[0] = 0x80112233;
  mixed.GetBits()[1] = 0x00445566;
  TMemoryStream stream;
  TBMPRasterFormat().SaveImageToStream(stream, mixed);
  TBitmap32 loaded;
  TBMPRasterFormat().LoadImageFromStream(stream, loaded, 1, 0);
  EXPECT_EQ(loaded.GetBits()[0], 0x80112233u);
  EXPECT_EQ(loaded.GetBits()[1], 0x00445566u);
  try {
    TBMPRasterFormat().LoadImageFromStream(stream, loaded, 2, 0);
  } catch (const ERasterFormatError& error) {
    // That page 2 throws is checked in the loop above; this one pins the exact text shown to
    // users, page number included.
    EXPECT_EQ(error.Message(), u"Bild-Seite 2 nicht gefunden");
  }
}

// Files of the row writer read by ImageMagick and PIL, and files of ImageMagick read by the row reader.
TEST(IncrementalBitmap, OutsideReadersAgree) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick missing";
  const fs::path dir = test::ScratchDir("bmp_outside");
  int agree = 0, total = 0;
  // The script handles all files in one run: it prints name, size and mode for each and leaves the
  // raw RGB bytes in a file beside it, where the check below picks them up.
  std::string pil_script =
      "import sys\nfrom PIL import Image\n"
      "for name in sys.argv[1:]:\n"
      "    im = Image.open(name)\n"
      "    print(name, im.size[0], im.size[1], im.mode)\n"
      "    open(name + '.pil', 'wb').write(im.convert('RGB').tobytes())\n";
  std::vector<std::string> pil_args = {"/usr/bin/python3", "-c", pil_script};
  struct Written {
    fs::path file;
    int32_t w, h, bits;
    TPixels expected;
  };
  std::vector<Written> written;
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {7, 5}, {640, 480}};
  uint32_t seed = 10;
  // Three sizes, four depths and two row orders make 24 files. Width 1 and width 7 need padding at
  // the smaller depths, where mistakes in row length show first.
  for (const auto& [w, h] : sizes) {
    const TPixels pixels = RandomPixels(w, h, seed++);
    for (int32_t bits : {1, 8, 24, 32}) {
      for (TOrder order : {TOrder::roTopDown, TOrder::roBottomUp}) {
        const fs::path file = dir / ("w" + std::to_string(w) + "_" + std::to_string(bits) +
                                     (order == TOrder::roTopDown ? "_td" : "_bu") + ".bmp");
        WriteFileBytes(BmpPath(file), WriteBmp(pixels, w, h, bits, order));
        written.push_back({file, w, h, bits, ExpectedPixels(pixels, bits)});
        pil_args.push_back(file.string());
      }
    }
  }
  // PIL runs only now, as all the files it is given must exist by then.
  const test::TProgramResult pil = test::RunProgram(pil_args, true);
  for (const Written& f : written) {
    ++total;
    const std::string size = std::to_string(f.w) + " " + std::to_string(f.h);
    // PIL names the mode by what the file holds: 1 for two colours, L for a table of greys, RGB
    // for the rest.
    const std::string mode = f.bits == 1 ? "1" : f.bits == 8 ? "L" : "RGB";
    const bool identify_ok = test::RunReferenceTool({kIdentify, "-format", "%w %h %z", f.file.string()}, f.file).Output ==
                             size + " " + (f.bits == 1 ? "1" : "8");
    // The search includes the line end, so that a longer mode name beginning with RGB can't pass
    // for it.
    const bool pil_ok = pil.Output.find(f.file.string() + " " + size + " " + mode + "\n") != std::string::npos &&
                        FromRgb(ReadFileBytes(BmpPath(f.file.string() + ".pil"))) == f.expected;
    // The tool writes bare RGB bytes to its standard output, which need no parsing and compare
    // directly with the expected colours.
    const bool convert_ok =
        FromRgb(test::RunReferenceTool({kConvert, f.file.string(), "-depth", "8", "rgb:-"}, f.file).Output) == f.expected;
    EXPECT_TRUE(identify_ok && pil_ok && convert_ok)
        << f.file << " identify " << identify_ok << " PIL " << pil_ok << " convert " << convert_ok;
    agree += identify_ok && pil_ok && convert_ok;
  }

  // Now the other way round: two sizes, two BMP variants and three option sets make 12 files from
  // ImageMagick, and the total 36.
  for (const auto& [w, h] : {std::pair{7, 5}, std::pair{640, 480}}) {
    const fs::path rgb = dir / ("in" + std::to_string(w) + ".rgb");
    WriteFileBytes(BmpPath(rgb), RgbBytes(RandomPixels(w, h, seed++)));
    const std::vector<std::vector<std::string>> options = {{}, {"-monochrome"}, {"-type", "Palette", "-compress", "none"}};
    for (const std::string prefix : {"BMP3:", "BMP:"}) {
      for (size_t o = 0; o < options.size(); ++o) {
        ++total;
        const fs::path out = dir / ("im" + std::to_string(w) + "_" + std::to_string(o) + "_" + prefix.substr(0, prefix.size() - 1) + ".bmp");
        // Raw RGB has no header, so the tool must be told size and depth before the input name.
        std::vector<std::string> args = {kConvert, "-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                         "rgb:" + rgb.string()};
        args.insert(args.end(), options[o].begin(), options[o].end());
        args.push_back(prefix + "-");
        WriteFileBytes(BmpPath(out), test::RunReferenceTool(args, rgb).Output);
        // The reference is ImageMagick's own reading of its file and not the random input, because
        // the monochrome and palette options change the colours.
        const TPixels reference =
            FromRgb(test::RunReferenceTool({kConvert, out.string(), "-depth", "8", "rgb:-"}, out).Output);
        const TPixels read = ReadBmp(ReadFileBytes(BmpPath(out)), TOrder::roTopDown);
        // Without the check for empty, a refused file and a failed tool run would count as a
        // match.
        const bool same = !read.empty() && read == reference;
        EXPECT_TRUE(same) << out << " header " << U32At(ReadFileBytes(BmpPath(out)), 14);
        agree += same;
      }
    }
  }
  std::printf("%d of %d BMP files agree\n", agree, total);

  const fs::path alpha = dir / "alpha.bmp";
  test::RunProgram({kConvert, "-size", "7x5", "-depth", "8", "rgb:" + (dir / "in7.rgb").string(), "-alpha", "on",
                    "BMP:" + alpha.string()});
  // First make sure that the tool really wrote compression 3, bit fields, into the field at 30;
  // only then does the refusal below show what it is meant to show. The input in7.rgb comes from
  // the loop above.
  EXPECT_EQ(U32At(ReadFileBytes(BmpPath(alpha)), 30), 3u);
  EXPECT_TRUE(ReadBmp(ReadFileBytes(BmpPath(alpha))).empty());
}
