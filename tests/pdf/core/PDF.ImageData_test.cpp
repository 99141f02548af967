// Images and fonts written into a page's resources, read back by poppler's tools.
#include "pdf/core/PDF.ImageData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "fonts/Font.Platform.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// A page of 595 x 842 in a new document, showing the given content.
struct TImagePage {
  TPdfDocument Document;
  // Borrowed from Document and not freed here, so it is good only as long as this struct lives.
  TPdfObjPageAttributes* Page = nullptr;

  explicit TImagePage(const std::string& AContent = {}) {
    Document.NewDocument();
    Document.NewPage(595, 842);
    Page = Document.GetPages()->GetPageAttributes(0);
    TMemoryStream* content = Page->GetContentStream();
    // Removes whatever a new page's content starts with, so that the stream holds exactly
    // AContent.
    content->Clear();
    content->Write(AContent.data(), static_cast<int64_t>(AContent.size()));
  }
  TPdfObjResourceDictionary& Resources() { return *Page->GetResources(); }
  // Returns the path because the tests hand the saved file to outside tools. Names must differ
  // between tests, as all files share one scratch directory.
  fs::path Save(const std::string& AName) {
    const fs::path file = test::ScratchDir("image-data") / AName;
    Document.SaveToFile(file.u16string(), {});
    return file;
  }
};

// A file that cannot be opened gives an empty string and no error, so a caller that needs the
// bytes has to check the size.
std::string ImageFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 40 x 20 JPEG from ImageMagick, with an alpha plane half opaque.
void FillJpegImage(TPdfImageData& AImage) {
  const fs::path jpeg = test::ScratchDir("image-data") / "gradient.jpg";
  // ASSERT_EQ needs a function returning void and leaves only this helper, so after a failed
  // convert the caller goes on with an image that has not been filled.
  ASSERT_EQ(test::RunProgram({"/usr/bin/convert", "-size", "40x20", "gradient:red-blue", jpeg.string()}).ExitCode, 0);
  const std::string bytes = ImageFileBytes(jpeg);
  // The size is set by hand and has to agree with the 40x20 given to convert and with the alpha
  // plane, which holds one byte per pixel, 800 in all.
  AImage.SetWidth(40);
  AImage.SetHeight(20);
  AImage.GetImageData()->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  const std::string alpha(40 * 20, '\x80');
  AImage.GetAlphaData()->Write(alpha.data(), static_cast<int64_t>(alpha.size()));
}

TEST(ImageData, NewDataIsEmptyAndAssignCopiesEverything) {
  TPdfImageData image;
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(image.GetImageFilter(), TStreamFilter::sfDCT);
  image.SetWidth(3);
  image.SetHeight(2);
  image.SetImageFilter(TStreamFilter::sfFlate);
  image.GetAlphaData()->Write("ab", 2);
  TPdfImageData copy;
  copy.Assign(image);
  // No image bytes were ever written, so the size or the alpha plane is enough to make the data
  // count as not empty.
  EXPECT_FALSE(copy.IsEmpty());
  EXPECT_TRUE(copy.HasAlpha());
  EXPECT_EQ(copy.GetImageFilter(), TStreamFilter::sfFlate);
}

TEST(ImageData, AssignImageLeavesTheImageEntriesAndOneFilter) {
  TPdfObjXObjectDictionary stream;
  // An entry that has nothing to do with images, put in first to show that AssignImage clears the
  // dictionary instead of adding to it.
  stream.GetDictionary()->AddName(u"Foo", u"Bar");
  TPdfImageData image;
  image.SetWidth(2);
  image.SetHeight(1);
  image.GetImageData()->Write("jpegdata", 8);
  stream.AssignImage(image);
  // The second call must leave the same state as one: six entries and a single filter. A filter
  // added on each call would make readers decode the data twice.
  stream.AssignImage(image);
  EXPECT_EQ(stream.GetDictionary()->GetCount(), 6);
  EXPECT_FALSE(stream.GetDictionary()->ContainsKey(u"Foo"));
  EXPECT_EQ(stream.GetFilterList()->GetCount(), 1);
  EXPECT_EQ(stream.GetPdfStream()->Data(), "jpegdata") << "stored as encoded, not encoded again";
}

TEST(ImageData, ImagesLandUnderTheirNamesOnce) {
  TImagePage page;
  TPdfObjResourceDictionary& resources = page.Resources();
  TPdfImageData image;
  image.SetWidth(1);
  image.SetHeight(1);
  // The leading slash is not part of the key, so this call and the next one name the same entry.
  ASSERT_TRUE(resources.AddImage(u"/Im1", image));
  ASSERT_TRUE(resources.AddImage(u"Im1", image));
  EXPECT_TRUE(resources.GetXObject()->ContainsKey(u"Im1"));
  int imageC = 0;
  for (int32_t i = 0; i < resources.GetProcSet()->GetCount(); ++i) {
    UnicodeString name;
    // GetNameValue is asked first, so an element that is no name is not compared and counts as 0.
    // Two images were added, and ImageC must still stand in the array once.
    imageC += resources.GetProcSet()->GetNameValue(i, name) && name == u"ImageC";
  }
  EXPECT_EQ(imageC, 1);
  EXPECT_FALSE(resources.GetXObject()->LookupDictionary(u"Im1")) << "a stream, no dictionary";

  // A name that a form's resources define goes into that form's XObject dictionary.
  auto* form = new TPdfStream();
  form->GetDictionary()->AddName(u"Subtype", u"Form");
  // The integer 0 makes Logo a defined name whose value cannot take an image.
  form->GetDictionary()->AddDictionary(u"Resources")->AddDictionary(u"XObject")->AddInteger(u"Logo", 0);
  // The object manager gets the form and the test never deletes it, but goes on using the pointer
  // to change the form's resources below.
  resources.GetXObject()->Add(u"Fm1", page.Document.GetPdfObjectManager()->AddObjectRef(form));
  EXPECT_FALSE(resources.AddImage(u"Logo", image)) << "the form's entry is no stream";
  // The integer entry goes first, and then a reference to an image stream takes its name. After
  // that the same AddImage call succeeds.
  form->GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject")->DeleteKey(u"Logo");
  form->GetDictionary()->LookupDictionary(u"Resources")->LookupDictionary(u"XObject")->Add(
      u"Logo", page.Document.GetPdfObjectManager()->AddObjectRef(new TPdfObjXObjectDictionary()));
  ASSERT_TRUE(resources.AddImage(u"Logo", image));
  // The name must not appear on the page as well, which shows that the image went into the form.
  EXPECT_FALSE(resources.GetXObject()->ContainsKey(u"Logo"));
}

TEST(ImageData, ImageWithAlphaIsDrawnWithItsSoftMask) {
  // The matrix stretches the unit square to 200 x 100 points with its lower left corner at 50,
  // 600. Counted from the top of the 842 point page, that is 842 - 700 = 142 down to 242.
  TImagePage page("q 200 0 0 100 50 600 cm /Im1 Do Q");
  TPdfImageData image;
  FillJpegImage(image);
  ASSERT_TRUE(page.Resources().AddImage(u"Im1", image));
  const fs::path file = page.Save("image.pdf");
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", file.string()}).ExitCode, 0);
  const std::string list = test::RunProgram({"pdfimages", "-list", file.string()}).Output;
  // The jpeg column shows that the DCT bytes went in as they were, and the smask row shows the
  // alpha plane as an 8 bit gray image of the same size. The search text depends on the column
  // spacing of pdfimages.
  EXPECT_NE(list.find("image      40    20  rgb     3   8  jpeg"), std::string::npos) << list;
  EXPECT_NE(list.find("smask      40    20  gray    1   8  image"), std::string::npos) << list;

  // The drawn area (50..250 x 142..242 from the top at 72 dpi) is not white.
  const fs::path png = file.parent_path() / "image";
  // Renders only a 20 x 20 cut at 100, 180, which lies wholly inside the drawn image.
  test::RunProgram({"pdftoppm", "-r", "72", "-gray", "-x", "100", "-y", "180", "-W", "20", "-H", "20", file.string(),
                    png.string()});
  const std::string pgm = ImageFileBytes(png.string() + "-1.pgm");
  // The cut holds 400 gray bytes behind a short header, so a good file is longer than 400 bytes. A
  // missing file reads as empty and stops here, before the index below is used.
  ASSERT_GT(pgm.size(), 400u);
  // 200 bytes from the end is the first pixel of the cut's eleventh row. The cast matters where
  // char is signed: white, 255, would otherwise be -1 and pass as dark.
  EXPECT_LT(static_cast<unsigned char>(pgm[pgm.size() - 200]), 240);
}

TEST(ImageData, ThumbnailIsStoredOnce) {
  TImagePage page;
  TPdfImageData image;
  image.SetWidth(2);
  image.SetHeight(2);
  // These bytes are no real JPEG; the thumbnail is stored without being decoded, so any bytes will
  // do.
  image.GetImageData()->Write("abc", 3);
  page.Page->EmbedThumbnail(image);
  TPdfStream* thumb = nullptr;
  ASSERT_TRUE(page.Page->LookupStream(u"Thumb", thumb));
  EXPECT_EQ(thumb->GetPdfStream()->Data(), "abc");
  EXPECT_TRUE(thumb->GetFilterList()->HasFilter(TStreamFilter::sfDCT));
  // Changes the image before embedding again, as otherwise a replaced thumbnail could not be told
  // from a kept one.
  image.GetImageData()->Write("d", 1);
  page.Page->EmbedThumbnail(image);
  ASSERT_TRUE(page.Page->LookupStream(u"Thumb", thumb));
  EXPECT_EQ(thumb->GetPdfStream()->Data(), "abc") << "the page had a thumbnail";
}

TEST(ImageData, StandardFontShowsItsText) {
  TImagePage page("BT /F1 24 Tf 72 720 Td (Hallo) Tj ET");
  ASSERT_TRUE(page.Resources().AddBase14Font(u"Helvetica", u"F1"));
  // A taken name is refused even for a different font, and the saved file below still shows
  // Helvetica.
  EXPECT_FALSE(page.Resources().AddBase14Font(u"Courier", u"F1")) << "the name is taken";
  const fs::path file = page.Save("helvetica.pdf");
  const std::string fonts = test::RunProgram({"pdffonts", file.string()}).Output;
  // The no at the end is the column for embedding: a standard font is named in the file without a
  // font program. The spaces have to match the layout of pdffonts.
  EXPECT_NE(fonts.find("Helvetica                            Type 1            WinAnsi          no"),
            std::string::npos)
      << fonts;
  EXPECT_EQ(test::RunProgram({"pdftotext", file.string(), "-"}).Output, "Hallo\n\n\f");
}

// Metrics in font units; widths only when asked to give them, no font programs.
class TTestFontPlatform : public TFontPlatform {
 public:
  // Switched off by a test to leave a font with metrics but with no source of widths, since the
  // Load methods below return no stream.
  bool GiveWidths = true;
  const TFontNameList& ScreenFonts() override { return FFonts; }
  int32_t ScreenPixelsPerInch() override { return 96; }
  int32_t GetFontIndexInTTC(const UnicodeString&, TFontStyles) override { return 0; }
  bool GetFontUrls(const UnicodeString&, TFontStyles, TFontNameList&) override { return false; }
  std::unique_ptr<TStream> LoadFontFromSystem(const UnicodeString&, TFontStyles) override { return nullptr; }
  std::unique_ptr<TStream> LoadTTCFontFromSystem(const UnicodeString&, TFontStyles) override { return nullptr; }
  std::unique_ptr<TStream> LoadFontTableFromSystem(const UnicodeString&, TFontStyles, uint32_t) override {
    return nullptr;
  }
  UnicodeString GetFontFolder() override { return {}; }
  uint32_t RegisterFontFromMemory(TMemoryStream&) override { return 0; }
  bool UnRegisterFontFromMemory(uint32_t) override { return false; }
  bool GetAscentDescentEM(const UnicodeString&, TFontStyles, double&, double&, int32_t&) override { return false; }
  TFontMetrics GetFontMetrics(const UnicodeString& AFontname, TFontStyles) override {
    TFontMetrics metrics;
    // Other names get default metrics, which is how the embedding test makes a font that is not
    // known.
    if (AFontname != u"Test Sans") return metrics;
    metrics.fomEMSquare = 2048;
    metrics.fomAscent = 1854;
    metrics.fomDescent = 434;
    metrics.fomBBox = {-2048, -1024, 4096, 2048};
    metrics.fomFirstChar = 32;
    // Far beyond one byte, so the test can see LastChar being cut to 255.
    metrics.fomLastChar = 65535;
    return metrics;
  }
  bool GetCharacterWidths(const UnicodeString&, TFontStyles, int32_t AFirst, int32_t ALast,
                          std::vector<int32_t>& AWidths) override {
    if (!GiveWidths) return false;
    // Both ends of the range count, so 32 to 255 gives 255 - 32 + 1 = 224 widths of 500.
    AWidths.assign(static_cast<size_t>(ALast - AFirst + 1), 500);
    return true;
  }
  bool IsTrueTypeFont(const UnicodeString&) override { return true; }
  bool IsOpenTypeFont(const UnicodeString&) override { return false; }

 protected:
  bool DoRegisterFont(const UnicodeString&, TFontScope) override { return false; }
  bool DoUnRegisterFont(const UnicodeString&, TFontScope) override { return false; }

 private:
  TFontNameList FFonts;
};

TEST(ImageData, EmbeddedFontDescriptorIsScaledToThousandths) {
  TImagePage page;
  TTestFontPlatform platform;
  TPdfDictionary* font = page.Resources().EmbeddOpenTypeFont(u"Test Sans", u"F1", &platform);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->LookupNameDef(u"BaseFont", u""), u"Test Sans");
  EXPECT_EQ(font->LookupIntegerDef(u"LastChar", 0), 255) << "a simple font's codes are bytes";
  TPdfDictionary* descriptor = font->LookupDictionary(u"FontDescriptor");
  ASSERT_TRUE(descriptor);
  // The descriptor's name carries a prefix of six letters and a plus sign and loses its space,
  // while BaseFont keeps the name as it was given.
  EXPECT_EQ(descriptor->LookupNameDef(u"FontName", u""), u"KVABCD+TestSans");
  // 1854 * 1000 / 2048 is 905.3, giving 905. The descent of 434 comes to 211.9 and is stored as
  // -212, rounded and turned negative because it lies below the baseline.
  EXPECT_EQ(descriptor->LookupIntegerDef(u"Ascent", 0), 905);
  EXPECT_EQ(descriptor->LookupIntegerDef(u"Descent", 0), -212);
  TPdfArray* widths = font->LookupArray(u"Widths");
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->GetCount(), 224);

  EXPECT_FALSE(page.Resources().EmbeddOpenTypeFont(u"Test Sans", u"F1", &platform)) << "the name is taken";
  EXPECT_FALSE(page.Resources().EmbeddOpenTypeFont(u"Unknown", u"F2", &platform));
  // F3 is a free name and Test Sans a known font, so the missing widths are the only reason left
  // for the refusal.
  platform.GiveWidths = false;
  EXPECT_FALSE(page.Resources().EmbeddOpenTypeFont(u"Test Sans", u"F3", &platform))
      << "neither the platform nor a font program gives widths";
}

TEST(ImageData, InstalledFontIsEmbeddedAndItsTextReadsBack) {
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu Sans";
  TImagePage page("BT /F1 24 Tf 72 720 Td (Hallo Welt) Tj ET");
  // No platform is passed, so this uses the default one and a font that is really installed.
  TPdfDictionary* font = page.Resources().EmbeddOpenTypeFont(u"DejaVu Sans", u"F1");
  ASSERT_TRUE(font);
  TPdfArray* widths = font->LookupArray(u"Widths");
  ASSERT_TRUE(widths);
  int32_t width = 0;
  // The array starts at character 32, so H, code 72, stands at index 40.
  ASSERT_TRUE(widths->GetIntValue(u'H' - 32, width));
  EXPECT_EQ(width, 752) << "the font program's own advance";
  // The platform's record is in thousandths already; the font program's tables give the descriptor.
  EXPECT_EQ(font->LookupDictionary(u"FontDescriptor")->LookupIntegerDef(u"Ascent", 0), 928);
  const fs::path file = page.Save("dejavu.pdf");
  const std::string fonts = test::RunProgram({"pdffonts", file.string()}).Output;
  EXPECT_NE(fonts.find("DejaVu"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("yes"), std::string::npos) << "embedded: " << fonts;
  // Reading the text back shows that the codes in the content still lead to the right characters
  // after embedding; the form feed ends the page.
  EXPECT_EQ(test::RunProgram({"pdftotext", file.string(), "-"}).Output, "Hallo Welt\n\n\f");
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", file.string()}).ExitCode, 0);
}

}  // namespace
}  // namespace vl
