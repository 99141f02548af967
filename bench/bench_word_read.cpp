// The Word document of bench_word_save at 20 and at 200 pages on three roads: saved as RTF, loaded from
// Word 2003 XML and loaded from DOCX, timed in processor time so that a loaded machine adds little.
// Counters: pages per second at each size and "growth_200_to_20", the time of the larger document over
// the smaller one, which passes at 12 or below (10 would be linear). In the same run python-docx opens
// the 200-page DOCX and reads every paragraph's text and every table cell; "ratio_python" is our DOCX
// load time over its wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "WordBenchDocument.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMaxGrowth = 12;

enum TRoad { rdSaveRtf, rdLoadXml, rdLoadDocX };

const char* RoadName(TRoad ARoad) {
  static const char* const names[] = {"RTF save", "Word 2003 XML load", "DOCX load"};
  return names[ARoad];
}

// python-docx opens the file and reads every paragraph's text and every table cell's; prints its seconds.
constexpr char kPythonPeer[] = R"(
import sys, time, docx
start = time.perf_counter()
document = docx.Document(sys.argv[1])
texts = [paragraph.text for paragraph in document.paragraphs]
cells = [cell.text for table in document.tables for row in table.rows for cell in row.cells]
print(time.perf_counter() - start, len(texts), len(cells))
)";

std::string TargetOf(TRoad ARoad, int APages) {
  static const fs::path folder = vl::test::ScratchDir("bench_word_read");
  static const char* const extensions[] = {".rtf", ".xml", ".docx"};
  return (folder / ("doc" + std::to_string(APages) + extensions[ARoad])).string();
}

// The seconds of one run of the road; a load reads the file written before the clock starts.
// The source model is freed before a load, so that the load does not run beside it, and blocks freed
// before are merged before the clock starts (bench::MergeFreedBlocks): a 200-page model freed just
// before cost the load about 10 ms of its 40 in glibc's merge.
double RoadSeconds(TRoad ARoad, int APages) {
  std::unique_ptr<vl::TWordDocument> word = bench::BuildWordDocument(APages);
  const vl::UnicodeString file = vl::UTF8ToString(TargetOf(ARoad, APages));
  if (ARoad == rdSaveRtf) {
    bench::MergeFreedBlocks();
    return bench::CpuSecondsOf([&] { word->SaveAsRtf(file); });
  }
  if (ARoad == rdLoadXml)
    word->SaveAsXml(file);
  else
    word->SaveAsDocX(file);
  word.reset();
  bench::MergeFreedBlocks();
  vl::TWordDocument loaded;
  return bench::CpuSecondsOf([&] { loaded.Open(file); });
}

// Answers python-docx's seconds on the file, or 0 when it fails.
double PeerSeconds(const std::string& AFile) {
  const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", kPythonPeer, AFile});
  double seconds = 0;
  return std::sscanf(peer.Output.c_str(), "%lf", &seconds) == 1 ? seconds : 0;
}

// A pass runs the road ten times at 20 pages and once at 200, so that both sizes are timed over the
// same pages and the same stretch of the machine's load. One untimed pass comes first: the first run at
// a size pays once for code and memory the process has not touched before, and this virtual machine
// backs new memory at about 3 ms per MB. The 200-page load needs some 21 MB more than the roads before
// it held (70-100 ms against 35 ms of work) while the 20-page load needed none, so a timed first pass
// made linear work grow about 20 times.
void BM_WordRead(benchmark::State& state) {
  bench::KeepFreedMemory();
  const TRoad road = static_cast<TRoad>(state.range(0));
  double small = 0;
  double large = 0;
  const auto pass = [&] {
    for (int i = 0; i < 10; ++i) small += RoadSeconds(road, 20);
    large += RoadSeconds(road, 200);
  };
  pass();
  small = large = 0;
  for (auto _ : state) pass();
  const double runs = static_cast<double>(state.iterations());
  const double growth = 10 * large / small;
  state.counters["pages_per_s_20"] = 200 * runs / small;
  state.counters["pages_per_s_200"] = 200 * runs / large;
  state.counters["growth_200_to_20"] = growth;
  std::printf("%s: %.1f pages/s at 20 pages, %.1f pages/s at 200 pages, growth %.2f (at most %.0f): %s\n", RoadName(road),
              200 * runs / small, 200 * runs / large, growth, kMaxGrowth, growth <= kMaxGrowth ? "pass" : "fail");
  if (road != rdLoadDocX) return;
  const double peer = PeerSeconds(TargetOf(road, 200));
  if (peer <= 0) {
    state.SkipWithError("python-docx failed");
    return;
  }
  state.counters["python_load_s"] = peer;
  state.counters["ratio_python"] = large / runs / peer;
  std::printf("DOCX load of 200 pages: ours %.3f s, python-docx %.3f s; ours / python-docx = %.2fx\n", large / runs, peer,
              large / runs / peer);
}
BENCHMARK(BM_WordRead)->ArgName("road")->Arg(rdSaveRtf)->Arg(rdLoadXml)->Arg(rdLoadDocX)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
