// Reading whole objects: a file-like run of indirect objects, through memory and buffered streams.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BufferedStream.h"
#include "KV_Classes.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Tokenizer.h"

namespace {

std::string ObjectsData(int count) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    // Pages take the numbers 1 to count and their streams count + 1 to 2 * count: with 1,000
    // pages, page 7 refers to object 1007.
    const std::string n = std::to_string(i), contents = std::to_string(count + i);
    // Length 44 is the text from BT through the newline after ET, so a change to that text must
    // change it too. The title holds escaped parentheses, as in (Page \(7\)), to take the
    // tokenizer through string escapes.
    data += n + " 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents " + contents +
            " 0 R/Resources<</Font<</F1 5 0 R>>>>/Title (Page \\(" + n + "\\))>>\nendobj\n" + contents +
            " 0 obj\n<</Length 44>>stream\nBT /F1 12 Tf 72 712 Td (Hello, world) Tj ET\n\nendstream\nendobj\n";
  }
  return data;
}

void ReadAll(vl::TStream& stream, benchmark::State& state) {
  for (auto _ : state) {
    stream.SetPosition(0);
    vl::TPdfTokenizer tokenizer(&stream);
    // The loop ends by position alone, so it counts on every call moving the stream forward.
    while (stream.GetPosition() < stream.GetSize()) {
      int32_t number, generation, start;
      benchmark::DoNotOptimize(tokenizer.FindNextIndirectObject(number, generation, start));
    }
  }
  state.SetBytesProcessed(state.iterations() * stream.GetSize());
}

void BM_TokenizerMemoryStream(benchmark::State& state) {
  vl::TMemoryStream stream(ObjectsData(static_cast<int>(state.range(0))));
  ReadAll(stream, state);
}
BENCHMARK(BM_TokenizerMemoryStream)->Arg(1000);

void BM_TokenizerBufferedStream(benchmark::State& state) {
  // The buffer sits on a memory stream with the same data, so the difference from the benchmark
  // above is the cost of the buffering layer, without any disk.
  vl::TBufferedStream stream(std::make_unique<vl::TMemoryStream>(ObjectsData(static_cast<int>(state.range(0)))));
  ReadAll(stream, state);
}
BENCHMARK(BM_TokenizerBufferedStream)->Arg(1000);

}  // namespace
