// Saving a 1,000-page document in full and with object streams, each timed against qpdf doing the
// same with the same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.SaveContext.h"

namespace {

namespace fs = std::filesystem;

// Objects 1 catalog, 2 page tree, then page and content stream pairs.
const fs::path& ThousandPageFile() {
  // The lambda runs once, at the first call, so both benchmarks, and qpdf with them, read the same
  // file.
  static const fs::path path = [] {
    constexpr int kPages = 1000;
    std::vector<std::string> objects{"<</Type/Catalog/Pages 2 0 R>>"};
    std::string kids;
    for (int i = 0; i < kPages; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<</Type/Pages/Count " + std::to_string(kPages) + "/Kids[" + kids + "]>>");
    for (int i = 0; i < kPages; ++i) {
      // The page number changes the length of the text, 38 bytes for page 1 and 41 for page 1000,
      // so Length is computed for each page.
      const std::string content = "BT /F1 12 Tf 72 712 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
      objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1<</Type/Font"
                        "/Subtype/Type1/BaseFont/Helvetica>>>>>>/Contents " + std::to_string(4 + 2 * i) + " 0 R>>");
      objects.push_back("<</Length " + std::to_string(content.size()) + ">>stream\n" + content + "\nendstream");
    }
    const fs::path out = fs::temp_directory_path() / "vellicor_bench_save_1000.pdf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone opens it by the returned path.
    std::ofstream(out, std::ios::binary) << bench::PdfFromObjects(objects);
    return out;
  }();
  return path;
}

// Open and save, as qpdf opens and writes.
double OwnSaveSeconds(const fs::path& AFile, vl::TPdfSaveOptions AOptions) {
  // The clock runs from before the document is constructed until the return value is computed. The
  // locals are destroyed after that, so freeing the document and the output is not counted.
  const auto start = std::chrono::steady_clock::now();
  vl::TPdfDocument document;
  document.OpenDocument(vl::UTF8ToString(AFile.string()), true);
  vl::TMemoryStream out;
  vl::TPdfSaveContext context;
  document.SaveToStream(&out, &context, AOptions);
  benchmark::DoNotOptimize(out.Data().data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our save runs in the benchmark loop and qpdf once after it. The counters and the printed line
// use the time of the last iteration, not a mean, while the library reports its own figure for the
// loop.
void RunAgainstQpdf(benchmark::State& state, const char* AName, vl::TPdfSaveOptions AOptions,
                    std::vector<std::string> AQpdfArgs) {
  const fs::path& file = ThousandPageFile();
  double ours = 0;
  for (auto _ : state) ours = OwnSaveSeconds(file, AOptions);
  const fs::path out = fs::temp_directory_path() / "vellicor_bench_save_qpdf.pdf";
  std::vector<std::string> args = {"qpdf"};
  // The options go between the program name and the two paths, giving for instance: qpdf
  // --object-streams=generate input output.
  args.insert(args.end(), AQpdfArgs.begin(), AQpdfArgs.end());
  args.push_back(file.string());
  args.push_back(out.string());
  const double qpdf = bench::RunSeconds(args);
  fs::remove(out);
  state.counters["ours_s"] = ours;
  state.counters["qpdf_s"] = qpdf;
  // Below 1 we are faster: 0.05 s against 0.10 s gives 0.5. A qpdf time of zero or less gives 0
  // instead of a division by it.
  state.counters["ours_over_qpdf"] = qpdf > 0 ? ours / qpdf : 0;
  std::printf("%s: %.3f s, qpdf %.3f s, ratio %.2f\n", AName, ours, qpdf, qpdf > 0 ? ours / qpdf : 0);
}

void BM_FullSave1000Pages(benchmark::State& state) { RunAgainstQpdf(state, "full save", {}, {}); }
// Every iteration opens and saves the whole file, so the count is fixed at three instead of being
// left to the library.
BENCHMARK(BM_FullSave1000Pages)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ObjectStreamSave1000Pages(benchmark::State& state) {
  // Both sides must be asked for the same kind of output, or the ratio compares different work:
  // these two options here, object stream generation there.
  RunAgainstQpdf(state, "object-stream save", {vl::TPdfSaveOption::soCompressObjectStreams, vl::TPdfSaveOption::soCompressXRef},
                 {"--object-streams=generate"});
}
BENCHMARK(BM_ObjectStreamSave1000Pages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
