// Collecting and clipping a page's graphics through the export job: 2,000 stroked and filled
// paths under a clip of 50 hexagons, and a 4000 x 4000 image under a circle. pdftoppm, which
// interprets and clips the same content while it renders it, runs on the same files in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "RecordingJobBench.h"
#include "TestSupport.h"
#include "render/RenderPage.h"

namespace {

namespace fs = std::filesystem;

// Generates two one-page PDFs, one of many clipped paths and one of a large clipped image, and
// times the export job on each beside pdftoppm. The helpers up to ImagePage compose the content as
// text, with coordinates computed at run time rounded to two decimals; RunCollection writes the
// file to a scratch directory, times both sides and reports an error when the job is too slow.
std::string CollectionNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Spaces the corners evenly on a circle of radius r, the first at the angle turn in radians; six
// corners lie pi/3 apart. The path is closed but not painted, so a caller can join several into
// one clip or append a painting operator.
std::string CollectionPolygon(double cx, double cy, double r, int corners, double turn) {
  std::string path;
  for (int i = 0; i < corners; ++i) {
    const double a = turn + 2 * M_PI * i / corners;
    path += CollectionNumber(cx + r * std::cos(a)) + " " + CollectionNumber(cy + r * std::sin(a)) + (i ? " l " : " m ");
  }
  return path + "h ";
}

std::string CollectionPage(const std::string& AContent, const std::vector<std::string>& AMore = {},
                           const std::string& AResources = "<< >>") {
  // The page is object 3 and its content object 4, so AMore starts at object 5; ImagePage relies
  // on this when its resources name 5 0 R.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources " + AResources + " /Contents 4 0 R >>",
      vl::test::StreamObject("", AContent)};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return vl::test::BuildPdf(objects);
}

std::string PathsPage() {
  // Centres in a row lie 60 apart with a radius of 45, so neighbouring hexagons overlap. All turn
  // the same way, and W uses the nonzero rule, so the overlaps stay inside the clip.
  std::string content;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 10; ++col) content += CollectionPolygon(30 + 60 * col, 80 + 150 * row, 45, 6, 0.3);
  content += "W n 0.5 w\n";
  for (int i = 0; i < 2000; ++i) {
    // The remainders scatter the paths over the page the same way in every run: i = 20 gives x =
    // 740 % 595 = 145 and y = 1060 % 842 = 218.
    const double x = (i * 37) % 595, y = (i * 53) % 842;
    if (i % 2)
      content += CollectionPolygon(x, y, 12, 5, i) + "B\n";
    else
      content += CollectionNumber(x) + " " + CollectionNumber(y) + " m " + CollectionNumber(x + 40) + " " +
                 CollectionNumber(y + 7) + " l S\n";
  }
  return CollectionPage(content);
}

std::string ImagePage() {
  // Four curves around (297, 421) with radius 250. The image is later placed as a 500 x 500 square
  // at (47, 171), the circle's bounding box, so the clip cuts off just its corners.
  const std::string circle =
      "297 671 m 435 671 547 559 547 421 c 547 283 435 171 297 171 c 159 171 47 283 47 421 c 47 559 159 671 297 "
      "671 c h W n ";
  std::string pixels(4000u * 4000u, '\0');
  // A diagonal ramp: the grey value is row plus column modulo 256, so index 4005 (row 1, column 5)
  // gives 6.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i / 4000 + i % 4000) & 0xFF);
  return CollectionPage(circle + "500 0 0 500 47 171 cm /Im1 Do",
                        {vl::test::StreamObject("/Type /XObject /Subtype /Image /Width 4000 /Height 4000 "
                                                "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                                pixels)},
                        "<< /XObject << /Im1 5 0 R >> >>");
}

// Each side's best of five runs, interleaved, so that a busy machine does not decide the ratio.
void RunCollection(benchmark::State& state, const std::string& AName, const std::string& APdf) {
  const fs::path dir = vl::test::ScratchDir("bench_device_collection");
  const fs::path file = dir / (AName + ".pdf");
  std::ofstream(file, std::ios::binary) << APdf;
  for (auto _ : state) {
    double ours = 1e9, poppler = 1e9;
    for (int run = 0; run < 5; ++run) {
      // Runs inside this process and counts only Execute, while the time of pdftoppm includes
      // starting its process.
      ours = std::min(ours, bench::RecordingJobSeconds(file, dir / "out"));
      poppler = std::min(poppler, bench::SecondsOf([&] {
        vl::test::RunProgram({"pdftoppm", "-r", "72", "-gray", file.string(), (dir / AName).string()});
      }));
    }
    state.counters["ours_over_pdftoppm"] = ours / poppler;
    std::printf("%s: job %.3f s, pdftoppm %.3f s (best of 5); ours / pdftoppm = %.2fx\n", AName.c_str(), ours, poppler,
                ours / poppler);
    // Checked after the figures are printed, so they are still seen on failure: 0.5 s against 0.2
    // s is 2.5 times and ends in an error.
    if (ours > 2 * poppler) state.SkipWithError("more than twice pdftoppm's time");
  }
}

void BM_CollectPathsAgainstPdftoppm(benchmark::State& state) { RunCollection(state, "paths", PathsPage()); }
void BM_CollectImageAgainstPdftoppm(benchmark::State& state) { RunCollection(state, "image", ImagePage()); }

BENCHMARK(BM_CollectPathsAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CollectImageAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
