// A Word document of 20 and of 200 pages (50 paragraphs, one 5 x 5 table and two shared pictures per
// page) saved as DOCX and as Word 2003 XML. Counters: pages per second and MB written at each size,
// "ratio_200_to_20" the time of the larger save over the smaller one (10 would be linear), and for
// DOCX "ratio_python" our 200-page save time over python-docx saving the same pages without the
// pictures, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "WordBenchDocument.h"

namespace {

namespace fs = std::filesystem;

// python-docx builds the pages of paragraphs, runs and tables and saves them; prints the save's seconds.
constexpr char kPythonPeer[] = R"(
import sys, time, docx
from docx.shared import Pt
pages, target = int(sys.argv[1]), sys.argv[2]
document = docx.Document()
for page in range(pages):
    for p in range(50):
        paragraph = document.add_paragraph()
        for r in range(3):
            run = paragraph.add_run("Words of a paragraph on a page of the document, run %d. " % r)
            run.bold = r == 1 or None
            run.font.size = Pt(11)
    table = document.add_table(rows=5, cols=5)
    for row in table.rows:
        for cell in row.cells:
            cell.text = "cell"
start = time.perf_counter()
document.save(target)
print(time.perf_counter() - start)
)";

// Saves once per size; returns the seconds and sets the size and speed counters.
double SaveSeconds(benchmark::State& state, int pages, bool docx, const std::string& target) {
  const std::unique_ptr<vl::TWordDocument> word = bench::BuildWordDocument(pages);
  const vl::UnicodeString file = vl::UTF8ToString(target);
  const double seconds = bench::SecondsOf([&] {
    if (docx)
      word->SaveAsDocX(file);
    else
      word->SaveAsXml(file);
  });
  const std::string size = std::to_string(pages);
  state.counters["pages_per_s_" + size] = pages / seconds;
  state.counters["MB_" + size] = static_cast<double>(fs::file_size(target)) / (1 << 20);
  return seconds;
}

void BM_WordSave(benchmark::State& state) {
  const bool docx = state.range(0) == 1;
  const std::string target = (vl::test::ScratchDir("bench_word_save") / (docx ? "doc.docx" : "doc.xml")).string();
  double small = 0;
  double large = 0;
  for (auto _ : state) {
    small += SaveSeconds(state, 20, docx, target);
    large += SaveSeconds(state, 200, docx, target);
  }
  state.counters["ratio_200_to_20"] = large / small;
  if (!docx) return;
  const std::string peer_target = (vl::test::ScratchDir("bench_word_save") / "python.docx").string();
  const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", kPythonPeer, "200", peer_target});
  double peer_seconds = 0;
  if (std::sscanf(peer.Output.c_str(), "%lf", &peer_seconds) != 1 || peer_seconds <= 0) {
    state.SkipWithError("python-docx failed");
    return;
  }
  state.counters["python_save_s"] = peer_seconds;
  state.counters["ratio_python"] = large / static_cast<double>(state.iterations()) / peer_seconds;
}
BENCHMARK(BM_WordSave)->ArgName("docx")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
