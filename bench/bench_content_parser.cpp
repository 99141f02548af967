// Opening a one-page PDF with 20 MB of content, parsing it into commands and writing them back,
// against qpdf normalising the same content in one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "PDF.ContentStream.h"
#include "PDF.Document.h"
#include "PDF.Page.h"
#include "PDF.PageTree.h"

namespace {

namespace fs = std::filesystem;

// Times one pass of opening, parsing and writing back a generated PDF, then one qpdf process on
// the same file, and reports both times with their ratio. The file is built on first use from one
// line of operators repeated and compressed; the benchmark asks for it before its clock starts, so
// building it is not measured.
constexpr const char* ContentLine =
    "q 1 0 0 1 10 20 cm BT /F1 12 Tf 72 700 Td [(Hello) -250 (world)] TJ 0 -14 Td (again) Tj ET 0.5 g 10 10 m "
    "100 100 l 20 30 40 50 60 70 c h S 0 0 1 rg 10 10 50 50 re f Q\n";

// compressBound gives the worst-case length, so the buffer has room for any input. compress2 then
// sets size to the length really written, and the resize cuts the unused tail, which would
// otherwise be counted in the stream's /Length.
std::string Deflated(const std::string& AText) {
  uLongf size = compressBound(static_cast<uLong>(AText.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AText.data()),
            static_cast<uLong>(AText.size()), 6);
  out.resize(size);
  return out;
}

// A one-page file whose single Flate content stream holds about 20 MB.
const fs::path& BenchFile() {
  static const fs::path path = [] {
    // Whole lines are added until 20 << 20 = 20,971,520 bytes are reached, so the content
    // overshoots by less than one line and never ends inside an operator.
    std::string content;
    while (content.size() < (20u << 20)) content += ContentLine;
    const std::string stream = Deflated(content);
    // The position in the list is the object number less one: the references 2 0 R, 3 0 R and 4 0
    // R hold only in this order.
    std::vector<std::string> objects{
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<<>>/Contents 4 0 R>>",
        "<</Filter/FlateDecode/Length " + std::to_string(stream.size()) + ">>\nstream\n" + stream + "\nendstream",
    };
    const fs::path out = fs::temp_directory_path() / "vellicor_bench_content.pdf";
    std::ofstream(out, std::ios::binary) << bench::PdfFromObjects(objects);
    return out;
  }();
  return path;
}

void BM_ContentParseAndWriteAgainstQpdf(benchmark::State& state) {
  const fs::path& file = BenchFile();
  double ours = 0;
  int64_t commands = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vl::TPdfDocument document;
    document.OpenDocument(vl::UTF8ToString(file.string()), true);
    vl::TPdfCustomContentStream* content = document.GetPages()->GetPageAttributes(0)->GetPdfContentStream();
    vl::TPSObjectList* list = content->GetPostScriptList();
    vl::TMemoryStream written;
    list->SaveToStream(written);
    // Assigned, not summed: the counters below describe a single pass, which fits the one
    // registered iteration. Freeing the document falls after this reading.
    ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    commands = list->GetCount();
    // The decoded size, so the rate counts uncompressed content and not the much smaller file.
    bytes = content->GetDecodedStream()->GetSize();
    benchmark::DoNotOptimize(written.Data().data());
  }
  const fs::path out = fs::temp_directory_path() / "vellicor_bench_content_qpdf.pdf";
  const double qpdf = bench::RunSeconds({"qpdf", "--qdf", "--normalize-content=y", file.string(), out.string()});
  fs::remove(out);
  state.counters["content_MB_per_s"] = static_cast<double>(bytes) / (1 << 20) / ours;
  state.counters["commands_per_s"] = static_cast<double>(commands) / ours;
  state.counters["ours_s"] = ours;
  state.counters["qpdf_s"] = qpdf;
  // RunSeconds gives -1 when qpdf cannot be started; the ratio is then 0 instead of a negative
  // number.
  state.counters["ours_over_qpdf"] = qpdf > 0 ? ours / qpdf : 0;
}
BENCHMARK(BM_ContentParseAndWriteAgainstQpdf)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
