// Decoding image XObjects to bitmaps: one 5000 x 5000 Flate RGB image, and 20 A4 Group 4 pages at
// 300 dpi made by tiffcp and tiff2pdf. pdfimages, which decodes the same images and writes them as
// raw PPM and PBM files, runs on the same files in the same run; its time for a blank one-page PDF
// is taken from its figure.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "render/PdfImageTestSupport.h"
#include "render/RenderPage.h"

namespace {

namespace fs = std::filesystem;

std::string OnePage(const std::string& AResources, const std::vector<std::string>& AMore = {}) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources " + AResources + " /Contents 4 0 R >>",
      vl::test::StreamObject("", AResources == "<< >>" ? "" : "595 0 0 842 0 0 cm /Im1 Do")};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return vl::test::BuildPdf(objects);
}

std::string FlateImagePdf() {
  constexpr size_t side = 5000;
  std::string pixels(side * side * 3, '\0');
  for (size_t y = 0; y < side; ++y)
    for (size_t x = 0; x < side; ++x) {
      char* p = &pixels[(y * side + x) * 3];
      p[0] = static_cast<char>(x * 255 / side);
      p[1] = static_cast<char>(y * 255 / side);
      p[2] = static_cast<char>(((x / 50 + y / 50) % 2) * 200 + (x * y) % 50);
    }
  uLongf size = compressBound(pixels.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(pixels.data()),
            pixels.size(), 6);
  packed.resize(size);
  return OnePage("<< /XObject << /Im1 5 0 R >> >>",
                 {vl::test::StreamObject("/Type /XObject /Subtype /Image /Width 5000 /Height 5000 /ColorSpace "
                                         "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                         packed)});
}

// 20 A4 pages of text-like bars and lines at 300 dpi, each a little different.
fs::path Group4Pdf(const fs::path& ADir) {
  constexpr int32_t width = 2480, height = 3508;
  std::vector<std::string> args = {"tiffcp", "-c", "g4"};
  for (int page = 0; page < 20; ++page) {
    const fs::path pbm = ADir / ("page" + std::to_string(page) + ".pbm");
    const fs::path tiff = ADir / ("page" + std::to_string(page) + ".tif");
    vl::test::WriteFile(pbm, vl::test::Pnm('4', width, height, [page](int32_t x, int32_t y) -> vl::TColor32 {
                          const int32_t line = y % 60, word = (x + 37 * (y / 60) + 11 * page) % 300;
                          const bool ink = (line > 20 && line < 48 && word < 220 && (x * 7 + y / 60) % 23 > 3 &&
                                            x > 200 && x < width - 200 && y > 250 && y < height - 250) ||
                                           (y % 700 == 0 && x > 200 && x < width - 200);
                          return ink ? 0xFF000000u : 0xFFFFFFFFu;
                        }));
    vl::test::RunProgram({"ppm2tiff", pbm.string(), tiff.string()});
    args.push_back(tiff.string());
  }
  args.push_back((ADir / "g4.tif").string());
  vl::test::RunProgram(args);
  vl::test::RunProgram({"tiff2pdf", "-o", (ADir / "g4.pdf").string(), (ADir / "g4.tif").string()});
  return ADir / "g4.pdf";
}

// The program's wall seconds and the processor seconds the kernel counted for it; -1 when it cannot
// be started.
bench::TTimes ProgramTimes(std::vector<std::string> AArgs) {
  std::vector<char*> argv;
  for (auto& arg : AArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  bench::TTimes times;
  times.Wall = bench::SecondsOf([&] {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      times.Cpu = -1;
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    times.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  });
  return times;
}

// Our decoding of every image XObject of the file into one bitmap. A fresh bitmap of an A4 page at
// 300 dpi is 35 MB, and first touching that much new memory costs this machine more than decoding
// it; the bitmap is kept from image to image, as the caller of DecodeImage may keep it.
bench::TTimes DecodeAllTimes(const fs::path& AFile) {
  return bench::TimesOf([&] {
    vl::TPdfDocument document;
    document.OpenDocument(vl::UTF8ToString(AFile.string()), true);
    vl::TBitmap32 bitmap;
    int32_t images = 0;
    for (int32_t object = 1; object < 200; ++object)
      if (vl::TPdfStream* stream = vl::test::ImageStreamObject(document, object)) {
        vl::TPdfDictionary& dictionary = *stream->GetDictionary();
        vl::TPdfImageRenderer renderer(nullptr, nullptr, vl::test::ImageColorSpace(document, *stream), false, nullptr);
        images += renderer.DecodeImage(*stream, bitmap, dictionary.LookupIntegerDef(u"Width", 0),
                                       dictionary.LookupIntegerDef(u"Height", 0),
                                       dictionary.LookupIntegerDef(u"BitsPerComponent", 1), vl::TMaskType::mtNoMask);
      }
    benchmark::DoNotOptimize(images);
  });
}

void RunAgainstPdfimages(benchmark::State& state, const std::string& AName, const fs::path& AFile, const fs::path& ADir) {
  const fs::path blank = ADir / "blank.pdf";
  vl::test::WriteFile(blank, OnePage("<< >>"));
  const fs::path out = ADir / "out";
  for (auto _ : state) {
    const bench::TTimes ours = DecodeAllTimes(AFile);
    fs::remove_all(out);
    fs::create_directories(out);
    const bench::TTimes poppler = ProgramTimes({"pdfimages", AFile.string(), (out / "img").string()});
    const bench::TTimes start = ProgramTimes({"pdfimages", blank.string(), (out / "blank").string()});
    const double peer = poppler.Wall - start.Wall, peerCpu = poppler.Cpu - start.Cpu;
    state.counters["ours_over_pdfimages"] = ours.Wall / peer;
    // The processor times show the same comparison with less of what other programs on the machine add.
    std::printf("%s: ours %.3f s, pdfimages %.3f s less %.3f s blank; ours / pdfimages = %.2fx (processor %.2fx)\n",
                AName.c_str(), ours.Wall, poppler.Wall, start.Wall, ours.Wall / peer, ours.Cpu / peerCpu);
  }
  fs::remove_all(out);
}

void BM_FlateImageAgainstPdfimages(benchmark::State& state) {
  const fs::path dir = vl::test::ScratchDir("bench_image_codecs_flate");
  const fs::path file = dir / "flate.pdf";
  vl::test::WriteFile(file, FlateImagePdf());
  RunAgainstPdfimages(state, "flate", file, dir);
}

void BM_Group4PagesAgainstPdfimages(benchmark::State& state) {
  const fs::path dir = vl::test::ScratchDir("bench_image_codecs_g4");
  RunAgainstPdfimages(state, "group 4", Group4Pdf(dir), dir);
}

BENCHMARK(BM_FlateImageAgainstPdfimages)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_Group4PagesAgainstPdfimages)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
