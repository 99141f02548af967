// Forward and backward keyword search over a file-sized stream.
#include <benchmark/benchmark.h>

#include <string>

#include "KV_Classes.h"
#include "PdfUtils.h"

namespace {

std::string FileLikeData(size_t size) {
  std::string data;
  data.reserve(size + 16);
  for (size_t i = 0; data.size() < size; ++i) data += "12 0 obj << /Length " + std::to_string(i) + " >> stream\n";
  // The loop ends on a whole line past the size. Cutting it back makes the filler exactly the size
  // asked for, and the keyword appended next occurs nowhere earlier, so a forward search has to
  // cross all of it.
  data.resize(size);
  return data + "startxref\n";
}

void BM_BruteSearch(benchmark::State& state) {
  vl::TMemoryStream stream(FileLikeData(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    stream.SetPosition(0);
    benchmark::DoNotOptimize(vl::BruteSearch(stream, "startxref"));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BruteSearch)->Arg(1 << 20)->Arg(16 << 20);

void BM_BruteSearchReverse(benchmark::State& state) {
  vl::TMemoryStream stream(FileLikeData(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    // The backward search starts at the end. The data holds no "%PDF-", so it finds no match to
    // stop at before the beginning.
    stream.SetPosition(stream.GetSize());
    benchmark::DoNotOptimize(vl::BruteSearchReverse(stream, "%PDF-"));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BruteSearchReverse)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
