// Tracing in the DXF export: a scanned page of known shapes traced into hatches or outlines, the
// images of an ordinary page traced, and a job without a tracer.
#include <gtest/gtest.h>

#include "DxfTestSupport.h"
#include "PageComparison.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/ImageTraceService.h"
#include "export/vector/dxf/DxfFormatOptions.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Draws three known shapes, puts them into PDFs as a scan or as an image on a text page, and
// checks what tracing makes of them in the exported DXF. The first two tests run the program as a
// separate process and read its drawings back through ezdxf, and the scan is also compared with a
// rendering of the page. The last test runs the exporter inside the test process, because it has
// to replace the installed tracer with one that fails.
constexpr int kWidth = 600, kHeight = 800;

// Black shapes on white: a rectangle, a disc and a triangle.
bool ShapeInk(int32_t x, int32_t y) {
  const bool rect = x >= 60 && x < 300 && y >= 60 && y < 200;
  const bool disc = (x - 450) * (x - 450) + (y - 180) * (y - 180) < 100 * 100;
  // The triangle points down: at y = 400 it reaches 200 pixels to either side of x = 300, at y =
  // 698 a single pixel is left. The multiplication comes first because 2 / 3 alone is 0 in
  // integers. None of the shapes touch, so a filled trace needs at least three hatches.
  const bool triangle = y >= 400 && y < 700 && std::abs(x - 300) < (700 - y) * 2 / 3;
  return rect || disc || triangle;
}

std::string ShapesPng() {
  TBitmap32 bitmap;
  bitmap.SetSize(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) bitmap.SetPixel(x, y, ShapeInk(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
  return PngBytes(bitmap);
}

class DxfTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that the tests do not overwrite each other's files.
    Dir = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteBytes(Dir / "shapes.png", ShapesPng());
    Scan = Dir / "scan.pdf";
    // An assertion in SetUp keeps the test body from running without its scan.
    ASSERT_EQ(RunProgram({"img2pdf", "--pagesize", "A4", "-o", Scan.string(), (Dir / "shapes.png").string()}).ExitCode, 0);
  }
  fs::path Export(const std::string& AName, const std::vector<std::string>& AArgs, const fs::path& APdf) {
    const fs::path out = Dir / AName;
    fs::create_directories(out);
    // A failed export does not stop here; the path is returned all the same, and the caller's
    // check of the drawing then fails as well.
    EXPECT_EQ(RunDxfExport(APdf, out, AArgs).ExitCode, 0);
    return out / (APdf.stem().string() + ".dxf");
  }
  fs::path Dir, Scan;
};

TEST_F(DxfTrace, AScannedPageBecomesHatchesOrOutlines) {
  const fs::path filled = Export("fill", {"--image-output-scan", "trace-fill"}, Scan);
  const nlohmann::json fills = ReadDrawing(filled);
  ASSERT_TRUE(LoadsCleanly(fills)) << fills.dump();
  EXPECT_GE(EntityCount(fills, "HATCH"), 3) << fills.dump();
  const fs::path ours = Dir / "ours.ppm";
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourceDir() + "/tests/export/vector/dxf_render.py", filled.string(),
                        ours.string(), "210", "297", "1"})
                .ExitCode,
            0);
  TRgbImage rendered, page;
  // The page is rendered at 72 dpi, one pixel per point. The hatch count shows that shapes were
  // found, the overlap that they lie in the right place at the right size.
  ASSERT_TRUE(ParsePpm(ReadFileBytes(ours), rendered));
  ASSERT_TRUE(PdftoppmPage(Scan, 1, 72, page));
  const double overlap = InkOverlap(rendered, page);
  std::printf("traced scan: ink overlap %.3f\n", overlap);
  EXPECT_GE(overlap, 0.9);

  const nlohmann::json outlines = ReadDrawing(Export("outline", {"--spec", "r2004", "--image-output-scan", "trace-outline"}, Scan));
  ASSERT_TRUE(LoadsCleanly(outlines)) << outlines.dump();
  EXPECT_EQ(EntityCount(outlines, "HATCH"), 0);
  // 0.72 / s points, s the page's points per pixel of the scan: A4 is 595.28 points wide.
  const int weight = LineWeightValue(0.72 / (595.28 / kWidth));
  // For a 600 pixel scan s is 595.28 / 600 = 0.992, so the expected stroke is about 0.726 points
  // or 0.256 mm wide before LineWeightValue picks its entry. Counting the strokes keeps the loop
  // from passing on an empty drawing.
  int strokes = 0;
  for (const auto& graphic : outlines["graphics"]) {
    ++strokes;
    EXPECT_EQ(graphic[3].get<int>(), weight) << graphic.dump();
  }
  EXPECT_GE(strokes, 3);
}

TEST_F(DxfTrace, TheImagesOfAnOrdinaryPageAreTraced) {
  // One byte per pixel, 600 * 800 = 480000 in all. Black is a zero byte, so the data must be
  // appended by character and measured with size(), not handled as a C string.
  std::string gray;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) gray += ShapeInk(x, y) ? '\0' : '\xff';
  const std::string pdf = BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font /Subtype "
       "/Type1 /BaseFont /Helvetica >> >> /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
       StreamObject("", "BT /F1 12 Tf 72 800 Td (Legende) Tj ET q 300 0 0 400 100 300 cm /Im1 Do Q"),
       "<< /Type /XObject /Subtype /Image /Width 600 /Height 800 /ColorSpace /DeviceGray /BitsPerComponent 8 "
       "/Length " + std::to_string(gray.size()) + " >>\nstream\n" + gray + "\nendstream"});
  const fs::path file = Dir / "page.pdf";
  WriteBytes(file, pdf);
  // The text makes this an ordinary page, so --image-output applies and not the option for scans.
  // The image must be replaced by hatches while the text remains a TEXT entity.
  const nlohmann::json drawing = ReadDrawing(Export("page", {"--image-output", "trace-fill"}, file));
  ASSERT_TRUE(LoadsCleanly(drawing)) << drawing.dump();
  EXPECT_EQ(EntityCount(drawing, "IMAGE"), 0);
  EXPECT_GE(EntityCount(drawing, "HATCH"), 1) << drawing.dump();
  EXPECT_EQ(EntityCount(drawing, "TEXT"), 1);
}

// A tracer that finds no program.
class TMissingTracer : public TImageTraceService {
 public:
  bool Execute(TBitmap32&, const std::shared_ptr<IPdfProgress>&, const std::function<void(uint8_t)>&,
               TTracedPaths&) override {
    return false;
  }
};

TEST_F(DxfTrace, WithoutATracerThePageKeepsItsImageAndTheJobGoesOn) {
  RegisterDxfExportFormat();
  const TExportFormat& format = *FindExportFormat("dxf");
  format.RegisterDevice();
  const fs::path text = Dir / "text.pdf", out = Dir / "out";
  WriteBytes(text, NumberedPdf(1));
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofDXF);
  producer.SetOutputDirectory(UTF8ToString(out.string()));
  for (const fs::path& file : {Scan, text}) producer.GetInputFiles().Add(UTF8ToString(file.string()), u"", 0, true);
  TDXFFormatOptions options;
  // The two options differ on purpose: only the scan asks for tracing, so the failure can come
  // from that file alone.
  options.FImageOutputScan = TDxfImageOutput::ioPathsFill;
  options.FImageOutput = TDxfImageOutput::ioImage;
  const TExportSettings settings;
  // The lambda captures by reference, so the options, the settings and the format must live until
  // Execute has returned.
  producer.OnSetDeviceOptions = [&](TObject*, TCustomOutputDevice& ADevice) {
    return format.OptionsToDevice(options, settings, ADevice);
  };
  std::vector<std::string> statuses;
  producer.OnStatusDetail = [&](TObject*, const UnicodeString& AText) { statuses.push_back(StringToUTF8(AText)); };
  const std::shared_ptr<TImageTraceService> installed = SetImageTraceService(std::make_shared<TMissingTracer>());
  producer.Execute();
  // The service is shared by the whole process, so the previous one is put back before any result
  // is checked.
  SetImageTraceService(installed);
  const nlohmann::json scan = ReadDrawing(out / "scan.dxf");
  EXPECT_TRUE(LoadsCleanly(scan)) << scan.dump();
  EXPECT_EQ(EntityCount(scan, "IMAGE"), 1) << "the image stays an image";
  // The text file comes second in the list, so its drawing shows that the failed trace did not end
  // the job.
  EXPECT_TRUE(fs::exists(out / "text.dxf"));
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Bildausgabe: Umwandlung in Vektoren fehlgeschlagen"),
            statuses.end());
}

}  // namespace
}  // namespace vl::test
