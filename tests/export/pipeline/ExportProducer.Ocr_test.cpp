// The export job's OCR: scanned pages rendered a second time, the per-page question, the upright
// test of recognised images, and what happens without the engine or its language data.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "export/pipeline/ImageOcrService.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextList.h"
#include "raster/RasterLib.h"

namespace vl::test {

namespace {

// Recognises the word "SCANNED" in every image and keeps what it was handed.
class TFakeOcrService : public TImageOcrService {
 public:
  bool Installed = true;
  bool LanguageMissing = false;
  struct TCall {
    int32_t Width, Height;
    TColor32 TopLeft;
  };
  std::vector<TCall> Calls;

  bool IsInstalled() override { return Installed; }
  int32_t LanguageOfCode(const std::string&) override { return 0; }
  bool Execute(const TImageOcrTarget& ATarget, TBitmap32& ABitmap, const TBounds& ADestinationBounds,
               bool& AOcrLangFail) override {
    // Recorded before the language check, so Calls counts attempts, including the failed one. The
    // mask drops the alpha byte, which lets the tests compare plain RGB values.
    Calls.push_back({ABitmap.GetWidth(), ABitmap.GetHeight(), ABitmap.GetPixel(0, 0) & 0xFFFFFFu});
    if (LanguageMissing) {
      AOcrLangFail = true;
      return false;
    }
    TTextState state;
    state.Initialize();
    int32_t zOrder = 0;
    // The target supplies the z-order for the added text; the 0 above holds only if the callback
    // leaves it alone.
    ATarget.OnGetZOrder(nullptr, zOrder);
    // The word is put at the top left of the destination with a fixed size, however large the
    // image is.
    const TBounds box{ADestinationBounds.Left, ADestinationBounds.Top, 60, 12};
    ATarget.TextList->AddText(u"SCANNED", state, box, {box.Left, box.Top + 10}, 12, 60, zOrder, ATarget.MarkedContent,
                              ATarget.GroupRegion, TPdfTransformParams());
    return true;
  }
};

// A page of 200 x 100 holding only a 32 x 16 image, red on the left and blue on the right, drawn with the matrix.
std::string ImagePage(const std::string& AMatrix) {
  return "q " + AMatrix + " cm /Im1 Do Q";
}

std::string ImagePdf(const std::vector<std::string>& AMatrices) {
  // The page tree is object 2 and stays empty until the loop has collected the page numbers for
  // Kids.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const std::string& matrix : AMatrices) {
    // Object numbers are the vector index plus one, and each page adds three objects in a fixed
    // order: page, contents, image. The first page is thus 3 with contents 4 and image 5, the
    // second 6 with 7 and 8. Another object pushed in between would break the references.
    const size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /Im1 " +
                      std::to_string(page + 2) + " 0 R >> >> /Contents " + std::to_string(page + 1) + " 0 R >>");
    objects.push_back(StreamObject("", ImagePage(matrix)));
    std::string row;
    // The length is given because the pixels contain zero bytes, at which a plain C string would
    // end. The two colours make a turn or a mirroring visible in the corner pixel.
    for (int x = 0; x < 32; ++x) row += x < 16 ? std::string("\xff\0\0", 3) : std::string("\0\0\xff", 3);
    std::string pixels;
    for (int y = 0; y < 16; ++y) pixels += row;
    objects.push_back(StreamObject(
        "/Type /XObject /Subtype /Image /Width 32 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8", pixels));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(AMatrices.size()) + " >>";
  return BuildPdf(objects);
}

// Scales the image to 100 x 50 and moves it to (50, 25), the middle of the 200 x 100 page.
const std::string kUpright = "100 0 0 50 50 25";

// The recording exporter with the text export's switch for scanned pages.
class TScanExporter : public TRecordingExporter {
 public:
  bool ScannedPageOCR = false;
  bool GetScannedPageOCR() const override { return ScannedPageOCR; }
  void SetScannedPageOCR(bool Value) override { ScannedPageOCR = Value; }
  void SetSupportsRotation(bool Value) { FSupportsRotation = Value; }
};


// Puts the fake engine and a TScanExporter in place for each test. The tests set ScannedPageOCR,
// UseOCR and the engine's switches before Run, then read Calls, UseOCRSeen and the dump.
class ProducerOcr : public JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    ScanDevice.emplace(CreateOutputDevice<TScanExporter>);
    // The service is shared beyond this fixture, so the earlier one is kept and put back in
    // TearDown; otherwise later tests would meet the fake.
    Previous = SetImageOcrService(Engine);
    Producer.GetSettings().PromptOCRScans = false;
    // The members are read when the device is configured, not here, so a test may change them up
    // to its call of Run. The cast below relies on ScanDevice creating TScanExporter objects.
    Configure = [this](TRecordingExporter& ADevice) {
      auto& device = static_cast<TScanExporter&>(ADevice);
      device.ScannedPageOCR = ScannedPageOCR;
      device.SetUseOCR(UseOCR);
      device.SetSupportsRotation(true);
      // One entry for each rendering that ends, so a page rendered twice leaves two.
      device.OnPageEnd = [this](TRecordingExporter& AEnded) { UseOCRSeen.push_back(AEnded.GetUseOCR()); };
    };
  }
  void TearDown() override {
    SetImageOcrService(Previous);
    ScanDevice.reset();
  }

  // How often the page's written lines hold the recognised word, per page.
  std::vector<int> RecognisedPerPage() const {
    std::vector<int> counts;
    // Only this dump is read, so the PDF whose words are counted has to be called scan.pdf.
    std::string text = ReadFileBytes(Out / "scan.dump");
    size_t start = 0;
    // A form feed closes each page; text after the last one would not be counted.
    for (size_t end = text.find('\f'); end != std::string::npos; start = end + 1, end = text.find('\f', start)) {
      const std::string page = text.substr(start, end - start);
      int count = 0;
      for (size_t at = page.find("SCANNED"); at != std::string::npos; at = page.find("SCANNED", at + 1)) ++count;
      counts.push_back(count);
    }
    return counts;
  }

  std::shared_ptr<TFakeOcrService> Engine = std::make_shared<TFakeOcrService>();
  std::shared_ptr<TImageOcrService> Previous;
  std::optional<TTextDeviceScope> ScanDevice;
  bool ScannedPageOCR = true, UseOCR = false;
  std::vector<bool> UseOCRSeen;
};

TEST_F(ProducerOcr, ScannedPageIsRenderedTwiceAndWrittenOnce) {
  bool asked = false;
  Producer.OnAskOCRPage = [&asked](TObject*, const UnicodeString&, int32_t, bool&, bool&) { asked = true; };
  Add(Write("scan.pdf", ImagePdf({kUpright})));
  ASSERT_TRUE(Run());
  EXPECT_FALSE(asked);
  // One image and two renderings, yet the engine is called once: only one of the renderings
  // recognises.
  EXPECT_EQ(Engine->Calls.size(), 1u);
  EXPECT_EQ(UseOCRSeen.size(), 2u);  // both renderings ended
  EXPECT_EQ(RecognisedPerPage(), std::vector<int>({1}));
  // The first rendering began the exporter's page and was not ended; the second ended it once.
  const std::vector<std::string> pageCalls = [] {
    std::vector<std::string> calls;
    for (const std::string& call : RecordedJobCalls())
      if (call.rfind("BeginPage", 0) == 0 || call.rfind("EndPage", 0) == 0) calls.push_back(call);
    return calls;
  }();
  EXPECT_EQ(pageCalls, std::vector<std::string>({"BeginPage 1", "EndPage 1"}));
}

TEST_F(ProducerOcr, AnswerPerPageBecomesTheNextPreset) {
  Producer.GetSettings().PromptOCRScans = true;
  std::vector<int32_t> pages;
  std::vector<bool> presets;
  Producer.OnAskOCRPage = [&](TObject*, const UnicodeString& AFile, int32_t APage, bool& AUseOCR, bool&) {
    EXPECT_NE(StringToUTF8(AFile).find("scan.pdf"), std::string::npos);
    pages.push_back(APage);
    presets.push_back(AUseOCR);
    // Page 1 is offered true and answers true, so page 2 is offered true. It answers false, which
    // page 3 is offered in turn and overrides with true. Hence the presets true, true, false and
    // the word on pages 1 and 3.
    AUseOCR = APage != 2;
  };
  Add(Write("scan.pdf", ImagePdf({kUpright, kUpright, kUpright})));
  ASSERT_TRUE(Run());
  EXPECT_EQ(pages, std::vector<int32_t>({1, 2, 3}));
  EXPECT_EQ(presets, std::vector<bool>({true, true, false}));
  EXPECT_EQ(RecognisedPerPage(), std::vector<int>({1, 0, 1}));
}

TEST_F(ProducerOcr, CancelledQuestionEndsTheJob) {
  Producer.GetSettings().PromptOCRScans = true;
  // Aborting at the first page ends the whole job: no image reaches the engine and no dump is
  // left, not even a partial one.
  Producer.OnAskOCRPage = [](TObject*, const UnicodeString&, int32_t, bool&, bool& Aborted) { Aborted = true; };
  Add(Write("scan.pdf", ImagePdf({kUpright, kUpright})));
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Engine->Calls.empty());
  EXPECT_FALSE(std::filesystem::exists(Out / "scan.dump"));
}

TEST_F(ProducerOcr, ImagesTurnedOrMirroredAreResampledUpright) {
  ScannedPageOCR = false;
  UseOCR = true;
  struct Case {
    std::string Matrix;
    int32_t Width, Height;
    TColor32 TopLeft;
  };
  // Unturned the image reaches the engine as it is; resampled it loses its last column and row.
  for (const Case& c : {Case{kUpright, 32, 16, 0xFF0000u}, Case{"100 0 0 50 50.5 25", 32, 16, 0xFF0000u},
                        Case{"0 50 -100 0 150 25", 15, 31, 0x0000FFu}, Case{"-100 0 0 50 150 25", 31, 15, 0x0000FFu}}) {
    SCOPED_TRACE(c.Matrix);
    Engine->Calls.clear();
    Add(Write("scan.pdf", ImagePdf({c.Matrix})));
    ASSERT_TRUE(Run());
    // The same file name is written again for the next case, so the list has to be emptied or the
    // job would convert it twice.
    Producer.GetInputFiles().Clear();
    ASSERT_EQ(Engine->Calls.size(), 1u);
    EXPECT_EQ(Engine->Calls[0].Width, c.Width);
    EXPECT_EQ(Engine->Calls[0].Height, c.Height);
    EXPECT_EQ(Engine->Calls[0].TopLeft, c.TopLeft);
  }
}

TEST_F(ProducerOcr, ImageOutsideThePageIsNotRecognised) {
  ScannedPageOCR = false;
  UseOCR = true;
  // The image covers x from 300 to 400 on a page 200 wide.
  Add(Write("scan.pdf", ImagePdf({"100 0 0 50 300 25"})));
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Engine->Calls.empty());
}

TEST_F(ProducerOcr, WithoutTheEngineNothingIsRecognisedAndNoPageRenderedAgain) {
  for (bool useOCR : {true, false}) {
    SCOPED_TRACE(useOCR);
    Engine->Installed = false;
    UseOCR = useOCR;
    UseOCRSeen.clear();
    Producer.GetInputFiles().Clear();
    Add(Write("scan.pdf", ImagePdf({kUpright})));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Engine->Calls.empty());
    // ScannedPageOCR is on in both rounds, and in one the device asks for OCR as well. Without an
    // engine the device still ends its single rendering with OCR off.
    EXPECT_EQ(UseOCRSeen, std::vector<bool>({false}));
    EXPECT_EQ(RecognisedPerPage(), std::vector<int>({0}));
  }
  Engine->Installed = true;
  UseOCR = true;
  UseOCRSeen.clear();
  Producer.GetInputFiles().Clear();
  Add(Write("scan.pdf", ImagePdf({kUpright})));
  ASSERT_TRUE(Run());
  // With the engine back, a page rendered with OCR from the start is not rendered a second time,
  // although ScannedPageOCR is still on.
  EXPECT_EQ(UseOCRSeen, std::vector<bool>({true}));
}

TEST_F(ProducerOcr, MissingLanguageStopsOcrForTheJobAndTheJobGoesOn) {
  Engine->LanguageMissing = true;
  Add(Write("scan.pdf", ImagePdf({kUpright, kUpright})));
  Add(Write("more.pdf", ImagePdf({kUpright})));
  ASSERT_TRUE(Run());
  // Three images in two documents lead to one attempt: after the failure neither the second page
  // nor the next document asks the engine again.
  EXPECT_EQ(Engine->Calls.size(), 1u);
  EXPECT_EQ(RecognisedPerPage(), std::vector<int>({0, 0}));
  EXPECT_TRUE(std::filesystem::exists(Out / "more.dump"));
}

}  // namespace
}  // namespace vl::test
