// "Vellicor.zip" of an export folder of 1,000 files (200 pictures of about 50 KB and 800 texts of
// about 10 KB), against zip -q -r -6 of the same files in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "../tests/TestSupport.h"
#include "BenchSupport.h"
#include "shell/ZipAndMail.h"
#include "platform/KV_Classes.h"
#include "raster/RasterLib.h"

namespace {

namespace fs = std::filesystem;

// Noise compresses about as little as photographs do; texts of words about as well as exports do.
std::vector<vl::UnicodeString> MakeExportFolder(const fs::path& AFolder) {
  // One generator feeds the pictures and then the texts, so changing the number or size of the
  // pictures also changes the words in every text.
  std::mt19937 random(96);
  std::vector<vl::UnicodeString> files;
  fs::create_directories(AFolder / "images");
  for (int i = 0; i < 200; ++i) {
    vl::TBitmap32 bitmap;
    bitmap.SetSize(128, 100);
    // Each pixel is opaque with 24 random bits of colour; 12,800 pixels thus carry 38,400 random
    // bytes that deflate can't shrink.
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 128; ++x) bitmap.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const fs::path file = AFolder / "images" / ("picture" + std::to_string(i) + ".png");
    vl::WriteFileBytes(vl::UTF8ToString(file.string()), vl::test::PngBytes(bitmap));
    files.push_back(vl::UTF8ToString(file.string()));
  }
  static const char* const kWords[] = {"Bericht", "Seite", "Tabelle", "Umsatz", "Quartal", "Export", "Dokument",
                                       "Zahlen", "und", "der", "die", "mit", "für", "2026"};
  for (int i = 0; i < 800; ++i) {
    // Words are added until the text has at least 10,240 bytes, so it ends with a whole word;
    // about one word in twelve is followed by a line break instead of a space.
    std::string text;
    while (text.size() < 10 * 1024) text += std::string(kWords[random() % std::size(kWords)]) + (random() % 12 ? " " : "\n");
    const fs::path file = AFolder / ("text" + std::to_string(i) + ".txt");
    vl::WriteFileBytes(vl::UTF8ToString(file.string()), text);
    files.push_back(vl::UTF8ToString(file.string()));
  }
  return files;
}

void BM_ZipOfAnExportFolder(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_zip_" + std::to_string(getpid()));
  const fs::path folder = dir / "export";
  const std::vector<vl::UnicodeString> files = MakeExportFolder(folder);
  for (auto _ : state) {
    // The start value is larger than any real time, so the first round replaces it; after three
    // rounds each side keeps its fastest, which dampens disturbance from other processes.
    double ours = 1e30, theirs = 1e30;
    for (int round = 0; round < 3; ++round) {
      ours = std::min(ours, bench::SecondsOf([&] {
        vl::WriteExportArchive(files, vl::UTF8ToString(folder.string()));
      }));
      // zip updates an archive that already exists, so without this the second and third rounds
      // would time an update instead of a fresh archive.
      fs::remove(dir / "reference.zip");
      theirs = std::min(theirs, bench::RunSeconds({"zip", "-q", "-r", "-6", (dir / "reference.zip").string(), folder.string()}));
    }
    state.counters["vellicor_s"] = ours;
    state.counters["zip_s"] = theirs;
    std::printf("Vellicor.zip of 1000 files: %.3f s, zip -q -r -6 %.3f s: %.2fx zip's time (bar 1.0)\n", ours, theirs,
                ours / theirs);
  }
  // Removes the source files and the reference archive together, after the last timing.
  fs::remove_all(dir);
}

// One iteration is enough because the body already repeats the measurement three times.
BENCHMARK(BM_ZipOfAnExportFolder)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
