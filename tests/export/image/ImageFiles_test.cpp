// The image files the converter and the TIFF writer write, read back by the Debian tools that own
// each format: tiffinfo and tiffdump, pngcheck, opj_dump and opj_decompress, giftext, and
// ImageMagick's identify and compare.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BitmapTestSupport.h"
#include "TestSupport.h"
#include "export/image/TiffLibrary.h"
#include "export/image/TiffWrapper.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Classes.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

struct TFilled : TBitmap32 {
  TFilled(int32_t W, int32_t H, TColor32 C) {
    SetSize(W, H);
    Clear(C);
  }
};

// A page of colour bands, a grey ramp and black text-like strokes.
struct TTestPage : TBitmap32 {
  TTestPage() {
    SetSize(240, 160);
    Clear(0xFFFFFFFF);
    // Both bands are drawn in columns one pixel wide. Red rises with x and green falls, so x = 100
    // gives 0xFF649B40 in the upper band and 0xFF646464 in the grey one. x ends at 239, so the
    // cast to a byte loses nothing.
    for (int32_t x = 0; x < 240; ++x) {
      const auto v = static_cast<uint8_t>(x);
      FillRect(x, 0, x + 1, 30, 0xFF000000u | TColor32{v} << 16 | TColor32{uint8_t(255 - v)} << 8 | 0x40);
      FillRect(x, 30, x + 1, 50, 0xFF000000u | TColor32{v} << 16 | TColor32{v} << 8 | v);
    }
    for (int32_t y = 70; y < 150; y += 12) FillRect(20, y, 220, y + 3, 0xFF000000);
  }
};

std::string ToolOutput(const std::vector<std::string>& AArgs) { return test::RunProgram(AArgs, true).Output; }

fs::path WriteTiff(const std::string& AName, TBitmap32& ABitmap, TTIFFCompressionMethod AMethod,
                   TTiffImageFormat AFormat, double ARes = 72, int32_t APage = 0, int32_t ACount = 0) {
  const fs::path file = test::ScratchDir("tiff_writer") / AName;
  // Declared before the writer, so it is destroyed after it; leaving the function closes the file,
  // and the tools then read a finished one.
  TFileStream stream(UTF8ToString(file.string()), TFileMode::fmCreate);
  TTiffWrapper writer;
  EXPECT_TRUE(writer.New(stream, ACount));
  writer.FCompressionMethod = AMethod;
  writer.FImageFormat = AFormat;
  EXPECT_TRUE(writer.WriteImage(&ABitmap, ARes, ARes, APage));
  writer.Close();
  return file;
}

TEST(TiffWriter, LayoutCompressionAndTags) {
  TFilled seeThrough(20, 10, 0x80FF0000), white(30, 20, 0xFFFFFFFF), grey(20, 10, 0xFF808080), rgb(100, 900, 0xFF336699);
  TFilled scan(64, 40, 0xFFFFFFFF);
  scan.FillRect(10, 10, 50, 20, 0xFF010101);  // opaque black as the compositing leaves it
  // With tifAuto the pixels can overrule the method asked for: the black and white bitmaps
  // requested as LZW come out as 1-bit CCITT Group 4. An RGB row of 100 pixels takes 300 bytes,
  // and 873 rows make 261900, the most that stays within 256 KiB; with JPEG the strip height is
  // 880, a multiple of 16.
  const struct {
    const char* Name;
    TBitmap32* Bitmap;
    TTIFFCompressionMethod Method;
    std::vector<std::string> InInfo;
  } cases[] = {
      {"alpha.tif", &seeThrough, TTIFFCompressionMethod::cmNone, {"Samples/Pixel: 4", "Bits/Sample: 8"}},
      {"blank.tif", &white, TTIFFCompressionMethod::cmLZW, {"CCITT Group 4", "Bits/Sample: 1"}},
      {"scan.tif", &scan, TTIFFCompressionMethod::cmLZW, {"CCITT Group 4", "Bits/Sample: 1"}},
      {"grey-jpeg.tif", &grey, TTIFFCompressionMethod::cmJPEG, {"Samples/Pixel: 3", "JPEG"}},
      {"rgb.tif", &rgb, TTIFFCompressionMethod::cmNone, {"Rows/Strip: 873", "Samples/Pixel: 3"}},
      {"rgb-jpeg.tif", &rgb, TTIFFCompressionMethod::cmJPEG, {"Rows/Strip: 880"}},
  };
  for (const auto& c : cases) {
    const std::string info = ToolOutput({"tiffinfo", WriteTiff(c.Name, *c.Bitmap, c.Method, TTiffImageFormat::tifAuto).string()});
    for (const std::string& expected : c.InInfo) EXPECT_NE(info.find(expected), std::string::npos) << c.Name << info;
  }
  // With a resolution of 0 the tag must be left out, not written as zero.
  const fs::path noRes = WriteTiff("nores.tif", grey, TTIFFCompressionMethod::cmNone, TTiffImageFormat::tifAuto, 0);
  EXPECT_EQ(ToolOutput({"tiffdump", noRes.string()}).find("XResolution"), std::string::npos);
  // The page is passed as 1 of 3 and read back as 0-3, because the tag counts pages from zero.
  const fs::path page = WriteTiff("page.tif", grey, TTIFFCompressionMethod::cmLZW, TTiffImageFormat::tifAuto, 150, 1, 3);
  const std::string info = ToolOutput({"tiffinfo", page.string()});
  EXPECT_NE(info.find("Page Number: 0-3"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 150, 150 pixels/inch"), std::string::npos) << info;
  // Nothing above asks for the predictor; the writer adds it to LZW by itself.
  EXPECT_NE(info.find("Predictor: horizontal differencing"), std::string::npos) << info;
}

TEST(TiffWriter, ErrorsAndAMissingLibrary) {
  TTiffWrapper writer;
  TFilled b(2, 2, 0xFFFFFFFF);
  // Writing before New is a usage error and throws, while an empty bitmap further down only
  // returns false.
  EXPECT_THROW(writer.WriteImage(&b, 72, 72, 0), Exception);
  TMemoryStream stream;
  ASSERT_TRUE(writer.New(stream, 1));
  TBitmap32 empty;
  EXPECT_FALSE(writer.WriteImage(&empty, 72, 72, 0));
  writer.Close();
  SetTiffLibName("libtiff-hidden-for-the-test.so.6");
  // The same writer that opened above must now fail and, once the name is back, open again, so the
  // library is looked for anew and a failed New leaves the writer usable.
  EXPECT_FALSE(writer.New(stream, 1));
  SetTiffLibName("libtiff.so.6");
  EXPECT_TRUE(writer.New(stream, 1));
}

// The file ImageMagick compares with the reference PNG: 0 differing pixels, or a PSNR in dB.
double Compare(const fs::path& AFile, const fs::path& AReference, const char* AMetric) {
  const std::string out = ToolOutput({"compare", "-metric", AMetric, AFile.string(), AReference.string(), "null:"});
  // Identical pictures have an infinite PSNR; 1e9 lies above each bound in the table.
  if (out.rfind("inf", 0) == 0) return 1e9;
  try {
    // stod reads the number in front and ignores what follows. Output that starts with no number,
    // such as an error text, becomes -1, which is neither 0 differing pixels nor a sufficient
    // PSNR.
    return std::stod(out);
  } catch (const std::exception&) {
    return -1;
  }
}

fs::path SavePng(TBitmap32& ABitmap, const fs::path& AFile) {
  TBitmap32ImageConv conv;
  conv.FConvConfig.ImageFormat = TImageFormat::ifPng;
  EXPECT_TRUE(conv.SaveToFile(ABitmap, UTF8ToString(AFile.string())));
  return AFile;
}

// The last two fields have defaults, so a table row that ends after ReaderSays demands an exact
// match with the colour page.
struct TFormatCase {
  std::string Name;
  TBitmap32ImageConvConfig Config;
  std::vector<std::string> Reader;  // the tool that must accept the file, and what it must print
  std::string ReaderSays;
  char Reference = 'c';     // c: the colour page, g: its intensities, b: the binarised page
  double MinPsnr = 0;       // 0: pixel for pixel
};

std::vector<TFormatCase> FormatCases() {
  using F = TImageFormat;
  using C = TTIFFCompressionMethod;
  using L = TTiffImageFormat;
  auto config = [](F AFormat, C AMethod = C::cmLZW, L ALayout = L::tifAuto, TBmpPixelFormat ABits = TBmpPixelFormat::bpf32bit) {
    TBitmap32ImageConvConfig c;
    c.ImageFormat = AFormat, c.TIFFCompression = AMethod, c.TiffImageFormat = ALayout, c.BmpPixelFormat = ABits;
    // One resolution for all rows, which the readers' "(150 dpi)" and "Resolution: 150" look for.
    c.DpiX = c.DpiY = 150;
    return c;
  };
  // JPEG and GIF lose detail and get a PSNR bound; the other rows must match their reference
  // exactly. That includes page.jp2, where qmfbid=1 in the dump stands for the reversible wavelet.
  // The 1-bit rows are held against the thresholded page and the 8-bit grey ones against the grey
  // page.
  return {
      {"page.png", config(F::ifPng), {"pngcheck", "-v"}, "(150 dpi)"},
      {"bmp32.bmp", config(F::ifBmp), {"identify"}, "BMP"},
      {"bmp24.bmp", config(F::ifBmp, C::cmLZW, L::tifAuto, TBmpPixelFormat::bpf24bit), {"identify"}, "BMP"},
      {"bmp8.bmp", config(F::ifBmp, C::cmLZW, L::tifAuto, TBmpPixelFormat::bpf8bit), {"identify"}, "BMP", 'g'},
      {"bmp1.bmp", config(F::ifBmp, C::cmLZW, L::tifAuto, TBmpPixelFormat::bpf1bit), {"identify"}, "BMP", 'b'},
      {"none.tif", config(F::ifTiff, C::cmNone, L::tifRGB), {"tiffinfo"}, "Resolution: 150"},
      {"lzw.tif", config(F::ifTiff, C::cmLZW, L::tifRGB), {"tiffinfo"}, "LZW"},
      {"deflate.tif", config(F::ifTiff, C::cmAdobeDeflate, L::tifRGB), {"tiffinfo"}, "Deflate"},
      {"auto.tif", config(F::ifTiff), {"tiffinfo"}, "LZW"},
      {"grey.tif", config(F::ifTiff, C::cmNone, L::tifGrayscale), {"tiffinfo"}, "min-is-black", 'g'},
      {"g4.tif", config(F::ifTiff, C::cmFaxG4), {"tiffinfo"}, "CCITT Group 4", 'b'},
      {"mono.tif", config(F::ifTiff, C::cmNone, L::tifMonochrome), {"tiffinfo"}, "Bits/Sample: 1", 'b'},
      {"jpeg.tif", config(F::ifTiff, C::cmJPEG), {"tiffinfo"}, "JPEG", 'c', 30},
      {"page.jp2", config(F::ifJPeg2000), {"opj_dump", "-i"}, "qmfbid=1"},
      {"page.jpg", config(F::ifJpeg), {"identify"}, "JPEG", 'c', 40},
      {"page.gif", config(F::ifGIF), {"giftext"}, "Screen Size", 'c', 30},
  };
}

// Each file written from the page in every format, read by its own tool and decoded again.
int32_t FormatsAgreeing(TBitmap32& APage, const fs::path& ADir, int32_t& AFiles) {
  TBitmap32 grey, binary;
  // SetGrayScale changes its bitmap in place, so it gets a copy and APage keeps its colours for
  // the formats below.
  grey.Assign(APage);
  SetGrayScale(grey);
  AdaptiveThreshold(APage, binary);
  const std::map<char, fs::path> references = {{'c', SavePng(APage, ADir / "ref-colour.png")},
                                               {'g', SavePng(grey, ADir / "ref-grey.png")},
                                               {'b', SavePng(binary, ADir / "ref-binary.png")}};
  int32_t agreeing = 0;
  for (const TFormatCase& c : FormatCases()) {
    // Counted before the first check that can fail, so a file that drops out by continue still
    // makes the two totals differ.
    ++AFiles;
    const fs::path file = ADir / c.Name;
    // A copy for each format, so that a conversion done while saving can't reach the next one.
    TBitmap32 copy;
    copy.Assign(APage);
    TBitmap32ImageConv conv;
    conv.FConvConfig = c.Config;
    if (!conv.SaveToFile(copy, UTF8ToString(file.string()))) {
      ADD_FAILURE() << c.Name << " not written";
      continue;
    }
    std::vector<std::string> reader = c.Reader;
    reader.push_back(file.string());
    const std::string said = ToolOutput(reader);
    if (said.find(c.ReaderSays) == std::string::npos) {
      ADD_FAILURE() << c.Name << ": " << said;
      continue;
    }
    fs::path decoded = file;
    // JPEG 2000 goes through OpenJPEG's own decoder first, and ImageMagick then compares the PNG
    // that comes out.
    if (c.Reader.front() == "opj_dump") {
      EXPECT_NE(said.find("numcomps=3"), std::string::npos) << said;
      decoded = ADir / (c.Name + ".png");
      ToolOutput({"opj_decompress", "-quiet", "-i", file.string(), "-o", decoded.string()});
    }
    const fs::path& reference = references.at(c.Reference);
    const bool agrees = c.MinPsnr > 0 ? Compare(decoded, reference, "PSNR") >= c.MinPsnr
                                      : Compare(decoded, reference, "AE") == 0;
    EXPECT_TRUE(agrees) << c.Name;
    agreeing += agrees ? 1 : 0;
  }
  return agreeing;
}

TEST(ImageFormats, EveryFormatDecodesToThePageBitmap) {
  const fs::path dir = test::ScratchDir("image_formats");
  int32_t files = 0, agreeing = 0;
  TTestPage made;
  agreeing += FormatsAgreeing(made, dir, files);
  const fs::path corpusPage = test::CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  // The corpus is optional; without it the drawn page alone is checked.
  if (fs::exists(corpusPage)) {
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(corpusPage.string()), true));
    TBitmap32 page;
    TPdfPageRender(&document).Render(0, page, false, 72);
    // A directory of its own, since the second run writes the same file names.
    fs::create_directories(dir / "corpus");
    agreeing += FormatsAgreeing(page, dir / "corpus", files);
  }
  std::printf("formats: %d of %d files agree\n", agreeing, files);
  EXPECT_EQ(agreeing, files);
}

TEST(ImageFormats, LoadingGifAndTiffAndJpeg) {
  TTestPage page;
  const fs::path dir = test::ScratchDir("image_loading");
  for (TImageFormat format : {TImageFormat::ifTiff, TImageFormat::ifGIF, TImageFormat::ifJpeg}) {
    TBitmap32ImageConv conv;
    conv.FConvConfig.ImageFormat = format;
    conv.FConvConfig.TiffImageFormat = TTiffImageFormat::tifRGB;
    TMemoryStream stream;
    TBitmap32 copy;
    copy.Assign(page);
    ASSERT_TRUE(conv.SaveToStream(copy, stream));
    TBitmap32 back;
    // The stream is handed over as SaveToStream leaves it, with no seek in between.
    ASSERT_TRUE(conv.LoadFromStream(stream, back)) << int(format);
    EXPECT_EQ(back.GetWidth(), 240);
    // TIFF must come back exact; GIF's palette and JPEG's loss are allowed a difference of up to
    // 80.
    EXPECT_LE(test::MaxDifference(back, copy), format == TImageFormat::ifTiff ? 0 : 80) << int(format);
  }
}

}  // namespace
}  // namespace vl
