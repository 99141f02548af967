// A 200-page document through the export job in the page-layout configuration with the recording
// exporter, against pdftotext -cropbox -layout on the same file in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "ExportJobDocument.h"
#include "RecordingJobBench.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

void BM_ExportJobAgainstPdftotext(benchmark::State& state) {
  const fs::path dir = vl::test::ScratchDir("bench_export_job");
  const fs::path file = dir / "long.pdf";
  std::ofstream(file, std::ios::binary) << bench::ExportJobDocument();
  for (auto _ : state) {
    const double ours = bench::RecordingJobSeconds(file, dir / "out");
    const double poppler = bench::SecondsOf(
        [&] { vl::test::RunProgram({"pdftotext", "-cropbox", "-layout", file.string(), (dir / "out.txt").string()}); });
    state.counters["pages_per_s"] = 200 / ours;
    state.counters["ours_over_pdftotext"] = ours / poppler;
    std::printf("export job: %.1f pages/s (%.2f s), pdftotext %.2f s; ours / pdftotext = %.2fx\n", 200 / ours, ours,
                poppler, ours / poppler);
  }
}

BENCHMARK(BM_ExportJobAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
