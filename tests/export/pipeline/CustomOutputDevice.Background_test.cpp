// The page's background bitmap: its size and bounds, and what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RecordingExporter.h"
#include "TestSupport.h"
#include "platform/PdfProgress.h"
#include "render/PdfImageParams.h"
#include "render/RenderPage.h"

namespace vl::test {

namespace {

// Asks for a background and keeps the one it is handed.
class TBackgroundExporter : public TRecordingExporter {
 public:
  // Tests set Options and Scale before Render, and DoPaintBackgroundImage hands both out as they
  // stand. Left alone they ask for an empty option set at scale 1.
  TBackgroundImageRenderOptions Options;
  float Scale = 1.0f;
  // Counts up over the object's whole life. Render does not reset it, so a test that renders in a
  // loop sets it to zero on each pass; otherwise the second pass would see 2.
  int32_t Backgrounds = 0;
  TBitmap32 Background;
  TBounds Bounds;

  // Returning true is what asks for a background; the two reference parameters carry the answer
  // back.
  bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override {
    ARenderOptions = Options;
    AScaleFactor = Scale;
    return true;
  }
  // Ordinary images arrive through this same call, so the background flag decides which bitmap is
  // kept. The pixels are copied because the tests read them after rendering has ended, and the
  // call is still passed on so that the recording stays complete.
  void DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image, const TPdfImageParams& ImageParams) override {
    if (ImageParams.GetIsBackground()) {
      ++Backgrounds;
      Background.Assign(Image);
      Bounds = ImageParams.GetBounds();
    }
    TRecordingExporter::DrawBitmap(GraphicState, Image, ImageParams);
  }
};

const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A red 2 x 2 inline image over (100, 600)-(200, 700) of a letter page.
const std::string kImage =
    std::string("q 100 0 0 100 100 600 cm BI /W 2 /H 2 /BPC 8 /CS /RGB ID ") + std::string("\xff\0\0\xff\0\0\xff\0\0\xff\0\0", 12) + " EI Q";
// Large black letters at (300, 100) in the fill mode.
const std::string kFilledText = "BT /F1 150 Tf 300 100 Td (HH) Tj ET";
// An axial red-to-blue shading over (100, 300)-(250, 450).
const std::string kShading = "q 100 300 150 150 re W n /Sh1 sh Q";
// The font reference 5 0 R depends on kFont being the fifth object that LetterPdf lists.
const std::string kResources =
    "<< /Font << /F1 5 0 R >> /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 250 0] "
    "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>";

// Objects are numbered from 1 by their place in the list: catalog 1, page tree 2, page 3, contents
// 4, font 5. An object inserted in between would shift the numbers and break the references
// written into the strings.
std::string LetterPdf(const std::string& AContent, const std::string& APageEntries = "") {
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + kResources +
                       " /Contents 4 0 R " + APageEntries + " >>",
                   StreamObject("", AContent), kFont});
}


class DeviceBackground : public ::testing::Test {
 protected:
  // Renders the page's first page onto the exporter; the detail status texts raised meanwhile.
  std::vector<std::string> Render(const std::string& APdf) {
    // The running test's name picks the folder, so differently named tests write different files,
    // while the passes of a loop write the same one again.
    Document = OpenPdfText(APdf, ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                                     "page.pdf");
    EXPECT_NE(Document, nullptr);
    std::vector<std::string> statuses;
    if (!Document) return statuses;
    // One progress object serves both the device and the renderer, so a detail text raised by
    // either ends up in the same list.
    auto progress = std::make_shared<TPdfProgressObject>();
    progress->SetOnStatusDetail(
        [&statuses](TObject*, const UnicodeString& AMsg) { statuses.push_back(StringToUTF8(AMsg)); });
    Device.SetProgress(progress);
    Device.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, false, false);
    TPdfRenderer renderer(&Device, Document->GetPdfObjectManager(), Document->GetPdfFontManager());
    renderer.SetProgress(progress);
    // The call returns an error text, and an empty one means the page was rendered. The page index
    // counts from 0.
    EXPECT_EQ(RenderPdfPage(*Document, 0, renderer, Device), "");
    return statuses;
  }
  // The pixel at (x, y) from the top left of the background, without its alpha.
  uint32_t Pixel(int32_t x, int32_t y) { return Device.Background.GetPixel(x, y) & 0xFFFFFFu; }

  // Declared before Device and therefore destroyed after it; the document also stays open while a
  // test looks at the results.
  std::unique_ptr<TPdfDocument> Document;
  TBackgroundExporter Device;
};

TEST_F(DeviceBackground, SizeFollowsThePageScaleAndRotation) {
  struct Case {
    float Scale;
    std::string PageEntries;
    int32_t Width, Height;
    double BoundsWidth, BoundsHeight;
  };
  // The scale changes the pixel size but not the bounds: 612 x 792 at 1.5 gives 918 x 1188 pixels,
  // still placed on 612 x 792. A quarter turn swaps both pairs.
  for (const Case& c : {Case{1.0f, "", 612, 792, 612, 792}, Case{1.5f, "", 918, 1188, 612, 792},
                        Case{1.0f, "/Rotate 90", 792, 612, 792, 612}}) {
    SCOPED_TRACE(std::to_string(c.Scale) + " " + c.PageEntries);
    Device.Scale = c.Scale;
    Device.Backgrounds = 0;
    Render(LetterPdf(kShading, c.PageEntries));
    ASSERT_EQ(Device.Backgrounds, 1);
    EXPECT_EQ(Device.Background.GetWidth(), c.Width);
    EXPECT_EQ(Device.Background.GetHeight(), c.Height);
    EXPECT_DOUBLE_EQ(Device.Bounds.Left, 0);
    EXPECT_DOUBLE_EQ(Device.Bounds.Top, 0);
    EXPECT_DOUBLE_EQ(Device.Bounds.Right, c.BoundsWidth);
    EXPECT_DOUBLE_EQ(Device.Bounds.Bottom, c.BoundsHeight);
  }
}

TEST_F(DeviceBackground, HoldsShadingsAndStrokedTextButNotFilledText) {
  Device.Options = {TBackgroundImageRenderOption::brImages};
  Render(LetterPdf(kFilledText + " BT /F1 150 Tf 1 Tr 10 w 300 400 Td (HH) Tj ET " + kShading));
  ASSERT_EQ(Device.Backgrounds, 1);
  // The filled letters' strokes would cover this pixel; the outlined ones are drawn.
  int32_t filledDark = 0, strokedDark = 0;
  // Rows count downwards, so the filled text's baseline at y 100 is row 692 and the outlined
  // text's at y 400 is row 392. Each loop searches the 100 rows above its baseline. The shading
  // ends at x 250, so it cannot add to either count.
  for (int32_t x = 300; x < 450; ++x) {
    for (int32_t y = 692 - 100; y < 692; ++y) filledDark += Pixel(x, y) != 0xFFFFFFu;
    for (int32_t y = 392 - 100; y < 392; ++y) strokedDark += Pixel(x, y) != 0xFFFFFFu;
  }
  EXPECT_EQ(filledDark, 0);
  EXPECT_GT(strokedDark, 100);
  // Red at the shading's left end, blue at its right end (pixels are 0xAARRGGBB).
  const uint32_t left = Pixel(102, 792 - 375), right = Pixel(247, 792 - 375);
  // The colour axis runs from x 100 to x 250. Column 102 lies under 2 percent along it and is
  // nearly pure red, column 247 about 98 percent along and nearly pure blue. Row 417 is the middle
  // of the shading's height.
  EXPECT_GT((left >> 16) & 0xFF, 0xC0u);
  EXPECT_LT(left & 0xFF, 0x40u);
  EXPECT_GT(right & 0xFF, 0xC0u);
  EXPECT_LT((right >> 16) & 0xFF, 0x40u);
}

TEST_F(DeviceBackground, ImagesOnlyWithTheirOption) {
  for (bool images : {true, false}) {
    SCOPED_TRACE(images);
    Device.Options = images ? TBackgroundImageRenderOptions{TBackgroundImageRenderOption::brImages}
                            : TBackgroundImageRenderOptions{};
    Device.Backgrounds = 0;
    Render(LetterPdf(kImage + " " + kShading));
    ASSERT_EQ(Device.Backgrounds, 1);
    // The centre of the image, which covers y 600 to 700, so y 650 becomes row 142. The shading
    // ends at y 450 and leaves this pixel alone.
    const uint32_t image = Pixel(150, 792 - 650);
    if (images) {
      EXPECT_GT((image >> 16) & 0xFF, 0xE0u);
      EXPECT_LT(image & 0xFFFF, 0x2020u);
    } else {
      // With the option off the image leaves no trace, and the white ground shows.
      EXPECT_EQ(image, 0xFFFFFFu);
    }
    // The shading stays either way.
    EXPECT_NE(Pixel(175, 792 - 375), 0xFFFFFFu);
  }
}

TEST_F(DeviceBackground, PageWithoutContentGetsNone) {
  // The page has neither contents nor resources. The device still answers that it wants a
  // background, so it is the empty page that prevents one, and no status text may mention it
  // either.
  const std::vector<std::string> statuses =
      Render(BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}));
  EXPECT_EQ(Device.Backgrounds, 0);
  for (const std::string& status : statuses) EXPECT_EQ(status.find("Hintergrund"), std::string::npos) << status;
}

TEST_F(DeviceBackground, OversizedPageIsWrittenWithoutOne) {
  // That is 4,847,040,000 pixels, more than a 32-bit count can hold.
  Device.Scale = 100.0f;  // 61200 x 79200 pixels
  const std::vector<std::string> statuses = Render(LetterPdf(kShading));
  EXPECT_EQ(Device.Backgrounds, 0);
  bool reported = false;
  for (const std::string& status : statuses)
    reported = reported || status.rfind("Fehler beim Zeichnen der Hintergrundseite: ", 0) == 0;
  // The failure has to reach the user as a status text with this prefix at its very start; what
  // follows the prefix is left open.
  EXPECT_TRUE(reported);
  // Losing the background must not stop the page: it is still ended normally.
  EXPECT_NE(std::find(Device.Calls.begin(), Device.Calls.end(), "EndPage 0"), Device.Calls.end());
}

}  // namespace
}  // namespace vl::test
