// The image exports, text recognition and tracing against the Debian tools that do the same, each a
// ratio measured in the same run: page images of tracemonkey at 150 dpi against pdftoppm, embedded
// images against pdfimages, Execute of the OCR engine against the tesseract command, scans converted
// to text through OCR against tesseract on their page images (a clean one, one on blotchy grey paper
// and a colour scan of the corpus, the last also against tesseract with one thread), page
// backgrounds against pdftoppm, and the tracer against potrace. Processor time is printed beside the
// wall time: on a busy machine the two part.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/image/BitmapTrace.ExtTrace.h"
#include "export/image/ImageOcr.Tesseract.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "pdf/core/PDF.Document.h"
#include "render/PdfImageParams.h"
#include "render/PdfRender.h"
#include "render/RenderPage.h"
#include "graphic/Graphic.TextList.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_PolygonsEx.h"

namespace {

namespace fs = std::filesystem;
using vl::test::RunProgram;

fs::path BenchDir() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("bench_image_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The processor seconds of this process and of the children it waited for.
double ProcessorSeconds() {
  double seconds = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime}) seconds += double(t.tv_sec) + 1e-6 * double(t.tv_usec);
  }
  return seconds;
}

struct TCost {
  double Wall = 1e30, Processor = 1e30;
};

// The least wall and processor time of a round so far.
void Measure(TCost& ACost, const std::function<void()>& AWork) {
  const double processor = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  AWork();
  ACost.Wall = std::min(ACost.Wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  ACost.Processor = std::min(ACost.Processor, ProcessorSeconds() - processor);
}

// The best of three rounds of each, and their ratio.
void Report(benchmark::State& state, const char* AName, const char* APeer, const std::function<void()>& AOurs,
            const std::function<void()>& ATheirs) {
  TCost ours, theirs;
  for (auto _ : state)
    for (int round = 0; round < 3; ++round) {
      Measure(ours, AOurs);
      Measure(theirs, ATheirs);
    }
  state.counters["vellicor_s"] = ours.Wall;
  state.counters["reference_s"] = theirs.Wall;
  std::printf("%s: %.2fx %s (%.2f s against %.2f s; processor %.2f s against %.2f s, %.2fx)\n", AName,
              ours.Wall / theirs.Wall, APeer, ours.Wall, theirs.Wall, ours.Processor, theirs.Processor,
              ours.Processor / theirs.Processor);
}

std::vector<std::string> Command(std::vector<std::string> AArgs) {
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return args;
}

void PageImages(benchmark::State& state, bool ATiff) {
  const fs::path file = vl::test::CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  if (!fs::exists(file)) return state.SkipWithError("tracemonkey absent");
  const fs::path out = BenchDir() / (ATiff ? "tiff" : "png");
  fs::create_directories(out);
  std::vector<std::string> ours = Command({"--format", "thumb", "--tiff-density", "150", "-o", out.string()});
  std::vector<std::string> theirs = {"pdftoppm", "-r", "150"};
  if (ATiff) {
    ours.insert(ours.end(), {"--image-format", "tiff", "--tiff-compression", "lzw"});
    theirs.insert(theirs.end(), {"-tiff", "-tiffcompression", "lzw"});
  } else {
    theirs.push_back("-png");
  }
  ours.push_back(file.string());
  theirs.insert(theirs.end(), {file.string(), (out / "reference").string()});
  Report(state, ATiff ? "page images, one LZW TIFF" : "page images, PNG", "pdftoppm", [&] { RunProgram(ours); },
         [&] { RunProgram(theirs); });
}

void BM_PageImagesPngAgainstPdftoppm(benchmark::State& state) { PageImages(state, false); }
void BM_PageImagesTiffAgainstPdftoppm(benchmark::State& state) { PageImages(state, true); }

void BM_EmbeddedImagesAgainstPdfimages(benchmark::State& state) {
  std::vector<fs::path> files;
  for (const fs::path& file : vl::test::CorpusPdfFiles()) {
    const std::string name = file.filename().string();
    if (file.parent_path().filename() == "py-pdf-sample-files" &&
        (name.rfind("003-", 0) == 0 || name.rfind("007-", 0) == 0 || name.rfind("018-", 0) == 0 ||
         name.rfind("019-", 0) == 0 || name.rfind("023-", 0) == 0))
      files.push_back(file);
  }
  if (files.empty()) return state.SkipWithError("no corpus");
  const fs::path out = BenchDir() / "embedded";
  fs::create_directories(out);
  Report(state, "embedded images", "pdfimages -png",
         [&] {
           for (const fs::path& f : files)
             RunProgram(Command({"--format", "image", "--image-format", "png", "-o", out.string(), f.string()}));
         },
         [&] {
           for (const fs::path& f : files) RunProgram({"pdfimages", "-png", f.string(), (out / "reference").string()});
         });
}

// LibreOffice's PDF of a page of English words in 12 points.
fs::path EnglishPagePdf() {
  std::string body;
  for (int p = 0; p < 4; ++p)
    body += "<text:p text:style-name=\"P1\">The quick brown fox jumps over the lazy dog while seven bright stars "
            "watch the quiet valley below, and the baker sells fresh bread to the people of the town.</text:p>\n";
  return vl::test::LibreOfficePdf(vl::test::FodtDocument(
      body, "0.3cm",
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/></style:style>"));
}

void BM_OcrAgainstTesseract(benchmark::State& state) {
  if (!vl::test::HaveLibreOffice()) return state.SkipWithError("LibreOffice is not installed");
  const fs::path pdf = EnglishPagePdf();
  const fs::path png = BenchDir() / "english.png";
  RunProgram({"pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", pdf.string(), (BenchDir() / "english").string()});
  vl::TBitmap32 page;
  vl::TBitmap32ImageConv().LoadFromFile(vl::UTF8ToString(png.string()), page);
  Report(state, "OCR", "tesseract",
         [&] {
           vl::TImageOcrTesseract3 ocr;
           ocr.FLanguage = 9;
           vl::TPdfTextList list;
           ocr.FTextList = &list;
           bool failed = false;
           ocr.Execute(page, {0, 0, 612, 792}, failed);
         },
         [&] { RunProgram({"tesseract", png.string(), "stdout", "-l", "eng", "--dpi", "300"}); });
}

// The scan's page converted with its page rendered again for OCR, against the tesseract command on
// the page's image.
void ReportScan(benchmark::State& state, const char* AName, const fs::path& AScan, const fs::path& AImage,
                bool AOneThread) {
  const fs::path out = BenchDir() / "scan-text";
  std::vector<std::string> peer = {"tesseract", AImage.string(), "stdout", "-l", "eng"};
  if (AOneThread) peer.insert(peer.begin(), {"env", "OMP_THREAD_LIMIT=1"});
  Report(state, AName, AOneThread ? "tesseract with one thread" : "tesseract",
         [&] {
           RunProgram(Command({"--mode", "flow", "--scanned-page-ocr", "yes", "--pages", "1", "-o", out.string(),
                               AScan.string()}));
         },
         [&] { RunProgram(peer); });
}

// A 300 ppi scan of a page of words, as it is or printed on blotchy grey paper saved as a coarse JPEG.
void ScannedPage(benchmark::State& state, bool APaper) {
  if (!vl::test::HaveLibreOffice()) return state.SkipWithError("LibreOffice is not installed");
  const fs::path pdf = EnglishPagePdf();
  fs::path image = BenchDir() / "scan-1.png";
  const fs::path scan = BenchDir() / "scan.pdf";
  RunProgram({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "1", "-l", "1", pdf.string(), (BenchDir() / "scan").string()});
  if (APaper) {
    const fs::path jpeg = BenchDir() / "scan-1.jpg";
    if (!vl::test::GreyPaperScan(image, jpeg)) return state.SkipWithError("ImageMagick made no scan");
    image = jpeg;
  }
  RunProgram({"img2pdf", image.string(), "-o", scan.string()});
  ReportScan(state, APaper ? "scanned page on grey paper through OCR" : "scanned page through OCR", scan, image, false);
}

void BM_ScannedPageOcrAgainstTesseract(benchmark::State& state) { ScannedPage(state, false); }
void BM_GreyPaperScanOcrAgainstTesseract(benchmark::State& state) { ScannedPage(state, true); }

// The first page of the corpus's colour JPEG scan of a Chinese report, against tesseract on its JPEG
// as it comes and with one OpenMP thread.
void CorpusScan(benchmark::State& state, bool AOneThread) {
  fs::path scan;
  for (const fs::path& file : vl::test::CorpusPdfFiles())
    if (file.filename() == "tests_pdfs_pr-136-example.pdf") scan = file;
  if (scan.empty()) return state.SkipWithError("no corpus");
  const fs::path prefix = BenchDir() / "corpus-scan";
  RunProgram({"pdfimages", "-j", "-f", "1", "-l", "1", scan.string(), prefix.string()});
  ReportScan(state, "corpus scan through OCR", scan, prefix.string() + "-000.jpg", AOneThread);
}

void BM_CorpusScanOcrAgainstTesseract(benchmark::State& state) { CorpusScan(state, false); }
void BM_CorpusScanOcrAgainstOneThreadTesseract(benchmark::State& state) { CorpusScan(state, true); }

// Asks for every page's background at scale 1 and collects nothing else.
class TBackgroundBenchDevice : public vl::TCustomOutputDevice {
 public:
  TBackgroundBenchDevice() {
    // The page itself is only interpreted: the background's own device draws it.
    FFillObjectLists = false;
    FProcessText = false;
    FProcessImages = false;
    FRenderImages = false;
    RenderShadings = vl::TPdfShadingRenderType::srtNone;
    RenderPatterns = vl::TPdfPatternRenderType::prtNone;
  }
  bool DoPaintBackgroundImage(vl::TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override {
    ARenderOptions = {vl::TBackgroundImageRenderOption::brImages};
    AScaleFactor = 1.0f;
    return true;
  }
  void DrawBitmap(vl::TPSGraphicState&, vl::TBitmap32&, const vl::TPdfImageParams&) override {}
  vl::UnicodeString GetOutputFileExtension() override { return u".none"; }
};

void BM_PageBackgroundsAgainstPdftoppm(benchmark::State& state) {
  const fs::path file = vl::test::CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  if (!fs::exists(file)) return state.SkipWithError("tracemonkey absent");
  vl::TPdfDocument document;
  if (!document.OpenDocument(vl::UTF8ToString(file.string()), true)) return state.SkipWithError("tracemonkey unread");
  Report(state, "page backgrounds", "pdftoppm -r 72 -cropbox",
         [&] {
           for (int32_t page = 0; page < document.GetPageCount(); ++page) {
             TBackgroundBenchDevice device;
             vl::TPdfRenderer renderer(&device, document.GetPdfObjectManager(), document.GetPdfFontManager());
             vl::test::RenderPdfPage(document, page, renderer, device);
           }
         },
         [&] { RunProgram({"pdftoppm", "-r", "72", "-cropbox", file.string(), (BenchDir() / "background").string()}); });
}

// Rings and bars of a 1000 × 1000 scan detail.
struct TScanDetail : vl::TBitmap32 {
  TScanDetail() {
    SetSize(1000, 1000);
    Clear(0xFFFFFFFF);
    for (int32_t i = 0; i < 12; ++i) {
      vl::TArrayOfArrayOfFloatPoint rings(2);
      const float cx = 120.0f + (i % 4) * 250, cy = 150.0f + (i / 4) * 300;
      for (int k = 0; k < 200; ++k) {
        const float a = static_cast<float>(k * 2 * M_PI / 200);
        rings[0].push_back({cx + (55.0f + i) * std::cos(a), cy + (55.0f + i) * std::sin(a)});
        rings[1].push_back({cx + 30 * std::cos(a), cy + 30 * std::sin(a)});
      }
      vl::PolyPolygonFS(*this, rings, 0xFF000000);
    }
    for (int32_t y = 40; y < 980; y += 37) FillRect(40, y, 960, y + 6, 0xFF000000);
  }
};

void BM_TracingAgainstPotrace(benchmark::State& state) {
  TScanDetail scan;
  const fs::path bmp = BenchDir() / "scan.bmp";
  vl::TBitmap32 binary;
  binary.Assign(scan);
  vl::OtsuThresholding(binary);
  vl::SaveMonochromeBmp(binary, vl::UTF8ToString(bmp.string()));
  Report(state, "tracing", "potrace -s",
         [&] {
           vl::TBitmap32 copy;
           copy.Assign(scan);
           vl::TBitmapTracerExternal tracer;
           tracer.Execute(copy);
         },
         [&] { RunProgram({"potrace", "-s", "-o", (BenchDir() / "scan.svg").string(), bmp.string()}); });
}

BENCHMARK(BM_PageImagesPngAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PageImagesTiffAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EmbeddedImagesAgainstPdfimages)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OcrAgainstTesseract)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ScannedPageOcrAgainstTesseract)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GreyPaperScanOcrAgainstTesseract)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CorpusScanOcrAgainstTesseract)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CorpusScanOcrAgainstOneThreadTesseract)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PageBackgroundsAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TracingAgainstPotrace)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
