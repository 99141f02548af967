// Opening a document and reading all its objects. Opening reads the cross-reference and the
// catalog only, so its time follows the number of objects, not the size of their streams:
// compare BM_OpenDocument of 1,000 pages with small and with large content streams.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Stream.h"

namespace {

// Objects 1 catalog, 2 page tree, then page and content stream pairs.
std::string PagesFile(int pages, int streamBytes) {
  // The references written below rest on the vector's order: element 0 is object 1, element 1 is
  // object 2, and the pairs follow from 3.
  std::vector<std::string> objects{"<</Type/Catalog/Pages 2 0 R>>"};
  std::string kids;
  // Page i is object 3 + 2i and its content stream 4 + 2i, so two pages give Kids 3 and 5 with
  // contents 4 and 6. The loop that pushes the pairs must keep this order.
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  objects.push_back("<</Type/Pages/Count " + std::to_string(pages) + "/Kids[" + kids + "]>>");
  std::string content = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
  while (static_cast<int>(content.size()) < streamBytes) content += "0 0 m 612 792 l S\n";
  // The loop adds whole lines, so this cuts the excess: for 64 bytes the text grows 37, 55, 73 and
  // is cut to 64. A size below 37 cuts into the text line itself.
  content.resize(static_cast<size_t>(streamBytes));
  for (int i = 0; i < pages; ++i) {
    objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents " + std::to_string(4 + 2 * i) + " 0 R>>");
    objects.push_back("<</Length " + std::to_string(content.size()) + ">>stream\n" + content + "\nendstream");
  }
  return bench::PdfFromObjects(objects);
}

void Open(vl::TPdfObjectManager& manager, vl::TMemoryStream& source) {
  // The same source is opened again in each iteration, so it is rewound first. A failed open
  // throws, or it would be timed as a very quick one.
  source.SetPosition(0);
  if (!manager.OpenDocument(&source, {}, nullptr)) throw std::runtime_error("open failed");
}

void BM_OpenDocument(benchmark::State& state) {
  vl::TMemoryStream source(PagesFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    auto manager = vl::CreatePdfObjectManager();
    Open(*manager, source);
    benchmark::DoNotOptimize(manager->GetPageTreeRoot());
  }
  state.counters["file_MB"] = static_cast<double>(source.GetSize()) / (1 << 20);
}
BENCHMARK(BM_OpenDocument)
    ->ArgNames({"pages", "stream_bytes"})
    ->Args({100, 64})
    ->Args({1000, 64})
    ->Args({10000, 64})
    ->Args({1000, 32768})
    ->Unit(benchmark::kMillisecond);

void BM_OpenAndReadAllObjects(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  vl::TMemoryStream source(PagesFile(pages, static_cast<int>(state.range(1))));
  for (auto _ : state) {
    auto manager = vl::CreatePdfObjectManager();
    Open(*manager, source);
    // The bound is inclusive: 1,000 pages have objects 1 to 2002. The catalog, the page tree and
    // the pages are fetched too, but the cast gives null for them, so just the content streams are
    // decoded.
    for (int32_t number = 1; number <= 2 + 2 * pages; ++number)
      if (auto* stream = dynamic_cast<vl::TPdfStream*>(manager->GetObjectByID(number, 0)))
        benchmark::DoNotOptimize(stream->GetDecodedStream());
  }
  // The rate counts the bytes of the whole file, not those of the decoded streams.
  state.SetBytesProcessed(state.iterations() * source.GetSize());
}
BENCHMARK(BM_OpenAndReadAllObjects)
    ->ArgNames({"pages", "stream_bytes"})
    ->Args({1000, 64})
    ->Args({1000, 32768})
    ->Unit(benchmark::kMillisecond);

}  // namespace
