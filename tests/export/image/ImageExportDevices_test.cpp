// The page-image and embedded-image devices in export jobs over small written documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "BitmapTestSupport.h"
#include "TestSupport.h"
#include "export/image/ImageFormatOptions.h"
#include "export/image/PDF.ImageOutputDevice.h"
#include "export/image/PDF.ThumbOutputDevice.h"
#include "export/image/TiffLibrary.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/RenderPage.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Opaque black and red as the compositing leaves them, within two units.
bool Black(TColor32 C) { return C >> 24 >= 253 && test::Red(C) <= 2 && test::Green(C) <= 2 && test::Blue(C) <= 2; }
// The shift leaves the alpha byte, so near full opacity is required too: 0xFEFE0100 counts as red,
// 0x80FF0000 does not.
bool Red(TColor32 C) { return C >> 24 >= 253 && test::Red(C) >= 253 && test::Green(C) <= 2 && test::Blue(C) <= 2; }

// A test writes a PDF with Write, hands it to Export, and then reads Files, Messages or a bitmap
// from Load.
class ImageJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must come before Export, which looks the format up by name and dereferences the result
    // without a check.
    RegisterImageExportFormats();
    Dir = test::ScratchDir(std::string("image_job_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Out = Dir / "out";
  }

  // Runs the format's row over the file with the options; the device can be looked at after.
  bool Export(const char* AFormat, const fs::path& AFile, TCustomFormatOptions& AOptions) {
    const TExportFormat& row = *FindExportFormat(AFormat);
    row.RegisterDevice();
    TExportProducer producer;
    producer.SetOutputFormat(row.OutputFormat);
    producer.SetOutputDirectory(UTF8ToString(Out.string()));
    producer.GetInputFiles().Add(UTF8ToString(AFile.string()), u"", 0, true);
    producer.OnSetDeviceOptions = [&](TObject*, TCustomOutputDevice& ADevice) {
      return row.OptionsToDevice(AOptions, TExportSettings(), ADevice);
    };
    producer.OnDeviceWarnings = [this](TObject*, const TStringVector& AMessages) {
      for (const UnicodeString& m : AMessages) Messages += StringToUTF8(m) + "\n";
    };
    const bool done = producer.Execute();
    // Files shows what the directory holds now, not what this run wrote, so a test that exports
    // twice and wants the second result alone removes Out in between. Messages, in contrast, keeps
    // growing.
    Files.clear();
    // Out may be missing after an export that wrote nothing, and the iterator would throw on a
    // missing directory; Files then stays empty.
    if (fs::exists(Out))
      for (const auto& entry : fs::directory_iterator(Out)) Files.insert(entry.path().filename().string());
    return done;
  }

  fs::path Write(const std::string& AName, const std::string& APdf) {
    const fs::path file = Dir / AName;
    // The stream is a temporary, closed at the end of this statement, so the PDF is complete on
    // disk before the path is returned.
    std::ofstream(file, std::ios::binary) << APdf;
    return file;
  }

  std::unique_ptr<TBitmap32> Load(const std::string& AName) {
    auto bitmap = std::make_unique<TBitmap32>();
    TBitmap32ImageConv conv;
    // EXPECT and not ASSERT, as ASSERT needs a function returning void; after a failed load the
    // caller goes on with the bitmap as it is.
    EXPECT_TRUE(conv.LoadFromFile(UTF8ToString((Out / AName).string()), *bitmap)) << AName;
    return bitmap;
  }

  fs::path Dir, Out;
  std::set<std::string> Files;
  std::string Messages;
};

// Pages of 200 × 100 points, each with a black square at its lower left.
std::string SquarePages(int APages, const std::string& APageEntries = "", const std::vector<std::string>& AMore = {}) {
  // An object's number is its place in this list, counted from 1: catalog 1, page tree 2, pages
  // from 3, the shared content after them, then AMore. With one page the content is 4 and AMore
  // starts at 5; with two pages they are 5 and 6.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < APages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>");
  const int content = 3 + APages;
  for (int i = 0; i < APages; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> /Contents " +
                      std::to_string(content) + " 0 R " + APageEntries + " >>");
  // PDF's y axis points up, so this square at the origin lands in the last rows of a rendered
  // bitmap.
  objects.push_back(test::StreamObject("", "0 0 0 rg 0 0 20 20 re f"));
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return test::BuildPdf(objects);
}

TEST_F(ImageJob, PageFilesNamesSizesAndResolution) {
  TThumbFormatOptions options;
  // A point is 1/72 inch, so 144 dpi gives two pixels a point: 200 × 100 points become 400 × 200
  // pixels, and the 20-point square fills columns 0 to 39 of rows 160 to 199.
  options.TiffDensity = 144;
  ASSERT_TRUE(Export("thumb", Write("two.pdf", SquarePages(2)), options));
  EXPECT_EQ(Files, (std::set<std::string>{"two_SEITE1.png", "two_SEITE2.png"}));
  const auto page = Load("two_SEITE1.png");
  EXPECT_EQ(page->GetWidth(), 400);
  EXPECT_EQ(page->GetHeight(), 200);
  EXPECT_TRUE(Black(page->GetPixel(5, 195)));
  EXPECT_EQ(page->GetPixel(100, 50), 0xFFFFFFFFu);
  EXPECT_NE(test::RunProgram({"pngcheck", "-v", (Out / "two_SEITE1.png").string()}).Output.find("(144 dpi)"),
            std::string::npos);
  // A single page exported whole has no suffix; BMP stores 72 dpi whatever the density.
  options.ImageFormat = TImageFormat::ifBmp;
  // With BMP at 72 dpi a point is one pixel before scaling, so the width is 200 × 0.5 = 100; had
  // the 144 dpi still counted, it would be 200.
  options.ScaleFactor = 0.5;
  fs::remove_all(Out);
  ASSERT_TRUE(Export("thumb", Write("one.pdf", SquarePages(1)), options));
  EXPECT_EQ(Files, (std::set<std::string>{"one.bmp"}));
  EXPECT_EQ(Load("one.bmp")->GetWidth(), 100);
}

TEST_F(ImageJob, TransparentBackgroundKeepsAlphaZero) {
  TThumbFormatOptions options;
  options.TiffDensity = 72;
  options.TransparentBackground = true;
  ASSERT_TRUE(Export("thumb", Write("clear.pdf", SquarePages(1)), options));
  const auto page = Load("clear.png");
  EXPECT_EQ(page->GetPixel(100, 50) >> 24, 0u);
  EXPECT_TRUE(Black(page->GetPixel(5, 95)));
}

TEST_F(ImageJob, MultiPageTiffAndItsFailures) {
  TThumbFormatOptions options;
  options.ImageFormat = TImageFormat::ifTiff;
  options.TiffDensity = 72;
  ASSERT_TRUE(Export("thumb", Write("one.pdf", SquarePages(1)), options));
  EXPECT_EQ(Files, (std::set<std::string>{"one.tif"}));
  // tiffinfo prints the page index from zero and then the page count, so 0-1 is the first of one
  // page.
  EXPECT_NE(test::RunProgram({"tiffinfo", (Out / "one.tif").string()}).Output.find("Page Number: 0-1"), std::string::npos);
  // Temporary pages that vanished: no file at all.
  fs::remove_all(Out);
  TThumbOutputDevice device;
  device.SetImageFormat(TImageFormat::ifTiff);
  device.FMultiPage = true;
  device.SaveToFile(UTF8ToString((Dir / "none.tif").string()));
  EXPECT_FALSE(fs::exists(Dir / "none.tif"));
  // Without libtiff the device says so and writes nothing.
  SetTiffLibName("libtiff-hidden-for-the-test.so.6");
  Export("thumb", Write("hidden.pdf", SquarePages(3)), options);
  // The name is put back before the checks, as it is set by a free function and outlives the
  // device; later tests need the real library.
  SetTiffLibName("libtiff.so.6");
  EXPECT_TRUE(Files.empty());
  EXPECT_NE(Messages.find("Die TIFF-Datei konnte nicht geschrieben werden: libtiff fehlt."), std::string::npos);
}

TEST_F(ImageJob, ExtensionsAndTheMetafileRefusal) {
  TThumbOutputDevice device;
  // SVG stands last because the check after the loop reuses the format the loop leaves set. Its
  // .svgz also relies on FCompress being on in a new device.
  const std::pair<TImageFormat, const char16_t*> table[] = {
      {TImageFormat::ifTiff, u".tif"}, {TImageFormat::ifJpeg, u".jpg"}, {TImageFormat::ifBmp, u".bmp"},
      {TImageFormat::ifPng, u".png"},  {TImageFormat::ifJPeg2000, u".jp2"}, {TImageFormat::ifGIF, u".gif"},
      {TImageFormat::ifSVG, u".svgz"}};
  for (const auto& [format, extension] : table) {
    device.SetImageFormat(format);
    EXPECT_EQ(device.GetOutputFileExtension(), extension);
  }
  device.FCompress = false;
  EXPECT_EQ(device.GetOutputFileExtension(), u".svg");
  EXPECT_THROW(device.SetImageFormat(TImageFormat::ifEMF), Exception);
}

// A square annotation with an appearance of a red 10 × 10 box at (x, y), and its flags.
std::string SquareAnnotation(int AX, int AY, const std::string& AEntries) {
  // The rectangle is 10 points a side, so (100, 50) gives [100 50 110 60]. The appearance is a
  // reference to object 99, which the caller has to supply.
  return "<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(AX) + " " + std::to_string(AY) + " " +
         std::to_string(AX + 10) + " " + std::to_string(AY + 10) + "] " + AEntries + " /AP << /N 99 0 R >> >>";
}

TEST_F(ImageJob, AnnotationsByFlagsKindsAndPlacement) {
  // The /F values are single bits of the PDF annotation flags: 1 invisible, 2 hidden, 32 no view.
  // The last square starts at x = 195 on a page 200 wide, so half of it hangs over the edge.
  const std::vector<std::string> annotations = {
      SquareAnnotation(100, 50, ""),            SquareAnnotation(120, 50, "/F 2"),
      SquareAnnotation(140, 50, "/F 1"),        SquareAnnotation(160, 50, "/F 32"),
      "<< /Type /Annot /Subtype /Text /Rect [60 50 70 60] /AP << /N 99 0 R >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [80 50 90 60] /AP << /N 99 0 R >> >>",
      SquareAnnotation(195, 0, "")};
  std::vector<std::string> more;
  std::string refs;
  for (size_t i = 0; i < annotations.size(); ++i) {
    more.push_back(annotations[i]);
    // The one-page document uses objects 1 to 4, so annotation i becomes object 5 + i and the
    // seven take 5 to 11.
    refs += std::to_string(5 + i) + " 0 R ";
  }
  // Object 99 stands last: pad with nulls up to it.
  while (more.size() + 4 < 98) more.push_back("null");
  // The padding stops at 94 entries, which are objects 5 to 98, so the form added here is number
  // 99.
  more.push_back(test::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f"));
  TThumbFormatOptions options;
  options.TiffDensity = 72;
  ASSERT_TRUE(Export("thumb", Write("annots.pdf", SquarePages(1, "/Annots [" + refs + "]", more)), options));
  const auto page = Load("annots.png");
  // At 72 dpi a pixel is a point, but rows count from the top: a square at y 50 to 60 covers rows
  // 40 to 49 of 100, and its middle is sampled at row 45.
  auto red = [&](int x, int y) { return Red(page->GetPixel(x, y)); };
  EXPECT_TRUE(red(105, 45));  // no /F: drawn
  EXPECT_FALSE(red(125, 45));
  EXPECT_FALSE(red(145, 45));
  EXPECT_FALSE(red(165, 45));
  EXPECT_FALSE(red(65, 45));   // Text
  EXPECT_FALSE(red(85, 45));   // Link
  EXPECT_TRUE(red(198, 95));   // clipped at the page's edge
  EXPECT_EQ(page->GetWidth(), 200);
}

TEST_F(ImageJob, AnnotationPlacementOnARotatedPage) {
  TThumbOutputDevice device;
  TPdfDocument document;
  const fs::path file = Write("rotated.pdf", SquarePages(1, "/Rotate 90"));
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true));
  document.GetPages()->InitPageTree();
  // Without a job the test takes the steps by hand: the page tree is set up first, then document,
  // page and density are set, and UpdateRenderOptions follows them so that ComputeAnnotBounds
  // works with these values.
  device.SetDocument(&document);
  device.SetPageIndex(0);
  device.FDensity = 72;
  device.UpdateRenderOptions();
  TPdfDictionary annotation;
  auto rect = std::make_unique<TPdfArray>();
  for (float v : {30.0f, 10.0f, 40.0f, 15.0f}) rect->Add(TPdfNumber::CreateAsSingle(v));
  annotation.Add(u"Rect", std::move(rect));
  // A quarter turn clockwise takes the page's lower left corner to the upper left, so y runs to
  // the right and x downwards. At 72 dpi the numbers carry over unscaled.
  const TFloatRect r = device.ComputeAnnotBounds(annotation);
  EXPECT_FLOAT_EQ(r.Left, 10);   // from y
  EXPECT_FLOAT_EQ(r.Right, 15);
  EXPECT_FLOAT_EQ(r.Top, 30);    // from x
  EXPECT_FLOAT_EQ(r.Bottom, 40);
}

// A page with two images, of which the second has a transparent frame, and a stamp after them.
std::string ImagePage(const std::string& AAnnots = "", const std::vector<std::string>& AMore = {}) {
  const std::string opaque = std::string(20 * 20 * 3, '\x40');
  std::string framed(40 * 40 * 4, '\0');
  // Only rows 8 to 31 and columns 12 to 27 become opaque, a block 16 wide and 24 high; the rest
  // keeps alpha 0 and is what trimming removes.
  for (int y = 8; y < 32; ++y)
    for (int x = 12; x < 28; ++x) framed.replace(static_cast<size_t>((y * 40 + x) * 4), 4, "\x10\x20\x30\xFF");
  // Objects 1 to 7 are fixed, so the first entry of AMore is object 8. The matrices draw image A
  // at 20 × 20 points and B at 40 × 40, one pixel a point.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /A 5 0 R /B 6 0 R >> >> "
      "/Contents 4 0 R " + AAnnots + " >>",
      test::StreamObject("", "q 20 0 0 20 10 10 cm /A Do Q q 40 0 0 40 50 10 cm /B Do Q"),
      test::StreamObject("/Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                         opaque),
      test::StreamObject("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                         "/SMask 7 0 R",
                         [&] {
                           // A DeviceRGB image holds no alpha beside its colours, so the RGBA
                           // bytes are split: three of each four go here, the fourth into the soft
                           // mask, object 7.
                           std::string rgb;
                           for (size_t i = 0; i < framed.size(); i += 4) rgb += framed.substr(i, 3);
                           return rgb;
                         }()),
      test::StreamObject("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceGray /BitsPerComponent 8",
                         [&] {
                           std::string alpha;
                           for (size_t i = 3; i < framed.size(); i += 4) alpha += framed[i];
                           return alpha;
                         }())};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return test::BuildPdf(objects);
}

TEST_F(ImageJob, EmbeddedImagesNamesNumbersTrimAndStamps) {
  TImageFormatOptions options;
  options.ExportAnnotations = true;
  // The stamp becomes object 8, which /Annots names, and its form object 9, so the two must be
  // passed in this order.
  const std::string stamp = "<< /Type /Annot /Subtype /Stamp /Rect [100 10 120 30] /AP << /N 9 0 R >> >>";
  const std::string form = test::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f");
  ASSERT_TRUE(Export("image", Write("Scan.PDF", ImagePage("/Annots [8 0 R]", {stamp, form})), options));
  // The third image is the stamp. The upper-case .PDF stays in the name, whereas a.pdf.pdf further
  // down loses one lower-case .pdf.
  EXPECT_EQ(Files, (std::set<std::string>{"Scan.PDF Seite_1_Bild_1.png", "Scan.PDF Seite_1_Bild_2.png",
                                          "Scan.PDF Seite_1_Bild_3.png"}));
  EXPECT_EQ(Load("Scan.PDF Seite_1_Bild_1.png")->GetWidth(), 20);  // 100 % at 72 dpi: pixel for pixel
  const auto trimmed = Load("Scan.PDF Seite_1_Bild_2.png");
  EXPECT_EQ(trimmed->GetWidth(), 16);
  EXPECT_EQ(trimmed->GetHeight(), 24);
  fs::remove_all(Out);
  options.ExportAnnotations = false;
  ASSERT_TRUE(Export("image", Write("a.pdf.pdf", ImagePage()), options));
  EXPECT_EQ(Files.count("a.pdf Seite_1_Bild_1.png"), 1u);
}

TEST_F(ImageJob, EmbeddedImageScaling) {
  TImageOutputDevice device;
  const struct {
    double Scale;
    int32_t Density;
    int32_t Side;
  } cases[] = {{1.0, 72, 10}, {1.5, 300, 63}, {0.5, 72, 5}, {0.33, 72, 4}};
  // The side is 10 × scale × density / 72, rounded up: 10 × 1.5 × 300 / 72 = 62.5 gives 63, and 10
  // × 0.33 = 3.3 gives 4, where rounding to the nearest would give 3.
  for (const auto& c : cases) {
    device.FScaleFactor = c.Scale;
    TBitmap32 b;
    b.SetSize(10, 10);
    b.Clear(0xFF808080);
    device.ScaleBitmap(b, c.Density);
    EXPECT_EQ(b.GetWidth(), c.Side) << c.Scale;
    EXPECT_EQ(b.GetHeight(), c.Side) << c.Scale;
  }
}

TEST_F(ImageJob, APageWithoutPixelsIsReported) {
  TThumbOutputDevice device;
  device.SaveToFile(UTF8ToString((Dir / "empty.png").string()));
  EXPECT_FALSE(fs::exists(Dir / "empty.png"));
  ASSERT_EQ(device.GetDeviceMessages().size(), 1u);
  EXPECT_NE(device.GetDeviceMessages()[0].find(u"Kein Seiteninhalt gefunden"), UnicodeString::npos);
}

TEST_F(ImageJob, ImagesOfSoftMaskRegionsAreNotExported) {
  const std::string pixels(20 * 20 * 3, '\x50');
  // Image 5 is drawn twice: by the page as /A, and as /M by form 6, the group from which the
  // luminosity mask is computed. Only the page's own drawing may yield a file.
  const std::string pdf = test::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /A 5 0 R >> "
       "/ExtGState << /GS1 << /SMask << /S /Luminosity /G 6 0 R >> >> >> >> /Contents 4 0 R >>",
       test::StreamObject("", "/GS1 gs q 40 0 0 40 10 10 cm /A Do Q"),
       test::StreamObject("/Type /XObject /Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                          pixels),
       test::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /CS /DeviceGray >> "
                          "/Resources << /XObject << /M 5 0 R >> >>",
                          "q 40 0 0 40 10 10 cm /M Do Q")});
  TImageFormatOptions options;
  ASSERT_TRUE(Export("image", Write("masked.pdf", pdf), options));
  EXPECT_EQ(Files, (std::set<std::string>{"masked Seite_1_Bild_1.png"}));
}

TEST_F(ImageJob, NoImagesIsReported) {
  TImageFormatOptions options;
  // The black square is vector drawing, not an image. The job still succeeds, and the empty result
  // is made known through the message.
  ASSERT_TRUE(Export("image", Write("empty.pdf", SquarePages(1)), options));
  EXPECT_TRUE(Files.empty());
  EXPECT_NE(Messages.find("Dokument enthält keine (Pixel-)Grafiken"), std::string::npos) << Messages;
}

}  // namespace
}  // namespace vl
