// A text export of a scanned page with the Tesseract engine, and with its library failing to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "export/image/TesseractLibrary.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// The text device, counting its renderings and what it was told about OCR.
class TCountingTxtDevice : public TTxtOutputDevice {
 public:
  // Static because the producer creates the device itself and the test holds no instance to ask.
  static int& Renderings() {
    static int count = 0;
    return count;
  }
  static bool& UseOCRSeen() {
    static bool seen = false;
    return seen;
  }
  // A page that is rendered again ends again, so the count shows the repeat. The flag keeps the
  // value of the last page end.
  void EndPage(int32_t AImageCount) override {
    ++Renderings();
    UseOCRSeen() = GetUseOCR();
    TTxtOutputDevice::EndPage(AImageCount);
  }
};

// One A4 page holding only a grey 64 x 64 image.
std::string ScanPdf() {
  // The matrix stretches the image's unit square over the whole 595 by 842 page. The content has
  // no text operators, so there is no text to export without OCR. The image data is 64 * 64 = 4096
  // bytes, one for each pixel.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R >> >> "
                   "/Contents 4 0 R >>",
                   StreamObject("", "q 595 0 0 842 0 0 cm /Im1 Do Q"),
                   StreamObject("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray "
                                "/BitsPerComponent 8",
                                std::string(64 * 64, '\xf0'))});
}

}  // namespace

class ExportOcr : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the static initialiser registers the device only once in
    // the process.
    static const bool registered = [] {
      RegisterOutputDevice(TPdfOutputFormat::ofTxt, CreateOutputDevice<TCountingTxtDevice>);
      return true;
    }();
    ASSERT_TRUE(registered);
    ASSERT_EQ(FindOutputDeviceClass(TPdfOutputFormat::ofTxt), CreateOutputDevice<TCountingTxtDevice>);
    Dir = ScratchDir(std::string("export_ocr_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ofstream(Dir / "scan.pdf", std::ios::binary) << ScanPdf();
  }
  // The library name outlives a test, so it is put back here, which also happens after a failed
  // ASSERT.
  void TearDown() override { SetTesseractLibName("libtesseract.so.5"); }

  // Converts the scan with the options; true when the job succeeded.
  bool Convert(const TTxtFormatOptions& AOptions) {
    // The count is shared by all devices and would otherwise add up over the two conversions of a
    // test.
    TCountingTxtDevice::Renderings() = 0;
    TExportProducer producer;
    producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
    producer.SetOptions({TExportProducerOption::epoIgnorePermissions});
    producer.GetSettings().PromptOCRScans = false;
    producer.SetOutputDirectory(UTF8ToString((Dir / "out").string()));
    producer.GetInputFiles().Add(UTF8ToString((Dir / "scan.pdf").string()), u"", 0, true);
    // Capturing the options by reference is fine because Execute runs within this call. The cast
    // relies on SetUp having registered a text device for this format.
    producer.OnSetDeviceOptions = [&AOptions](TObject*, TCustomOutputDevice& ADevice) {
      return OptionsToDevice(AOptions, false, static_cast<TTxtOutputDevice&>(ADevice));
    };
    return producer.Execute();
  }

  std::filesystem::path Dir;
};

// The first part needs a Tesseract library that loads: the page ends once in the normal pass and
// once more for OCR. With a library name that cannot be loaded the second pass is dropped, yet the
// job still succeeds.
TEST_F(ExportOcr, ScannedPageIsRenderedAgainOnlyWhenTheLibraryLoads) {
  TTxtFormatOptions options;
  options.FScannedPageOCR = true;
  ASSERT_TRUE(Convert(options));
  EXPECT_EQ(TCountingTxtDevice::Renderings(), 2);
  SetTesseractLibName("libtesseract-hidden-for-the-test.so.5");
  ASSERT_TRUE(Convert(options));
  EXPECT_EQ(TCountingTxtDevice::Renderings(), 1);
  EXPECT_TRUE(fs::exists(Dir / "out" / "scan.txt"));
}

// Here OCR is on from the start, so one rendering is enough. When the library does not load, the
// device must see the option switched off by the end of the page, and the conversion still
// succeeds.
TEST_F(ExportOcr, UseOcrStaysOnlyWithTheLibrary) {
  TTxtFormatOptions options;
  options.FOCRActive = true;
  ASSERT_TRUE(Convert(options));
  EXPECT_TRUE(TCountingTxtDevice::UseOCRSeen());
  EXPECT_EQ(TCountingTxtDevice::Renderings(), 1);
  SetTesseractLibName("libtesseract-hidden-for-the-test.so.5");
  ASSERT_TRUE(Convert(options));
  EXPECT_FALSE(TCountingTxtDevice::UseOCRSeen());
}

}  // namespace vl::test
