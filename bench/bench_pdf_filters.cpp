// Stream decoding (Flate, ASCII85, PNG predictor) and small reads through the buffered stream.
#include <benchmark/benchmark.h>

#include <string>

#include "BufferedStream.h"
#include "KV_Classes.h"
#include "PDF.Filters.h"

namespace {

// Page-content-like text with some repetition, as real streams have.
std::string ContentLike(size_t size) {
  std::string data;
  // The loop may run past the size by part of a line; the spare 64 bytes hold that excess without
  // a new allocation, and resize then cuts the text to the exact length.
  data.reserve(size + 64);
  for (size_t i = 0; data.size() < size; ++i)
    data += "BT /F1 9.5 Tf " + std::to_string(72 + i % 400) + " " + std::to_string(i % 800) + " Td (word " +
            std::to_string(i * 7919 % 10007) + ") Tj ET\n";
  data.resize(size);
  return data;
}

std::string Encode(void (*encoder)(vl::TStream&, vl::TStream&), const std::string& data) {
  vl::TMemoryStream in(data), out;
  encoder(in, out);
  return out.Data();
}

// RunDecoder and Encode take a plain pointer to a function of two streams. These two wrappers give
// the Flate calls that shape; the ASCII85 functions are passed directly.
void Deflate(vl::TStream& in, vl::TStream& out) { vl::FlateEncode(in, out); }
void Inflate(vl::TStream& in, vl::TStream& out) { vl::FlateDecode(in, out); }

void RunDecoder(benchmark::State& state, void (*decoder)(vl::TStream&, vl::TStream&), const std::string& input,
                int64_t decoded_size) {
  vl::TMemoryStream in(input), out;
  for (auto _ : state) {
    // Emptied each time so that the output of one pass does not pile up on the last.
    out.Clear();
    decoder(in, out);
    benchmark::DoNotOptimize(out.Data().data());
  }
  // Throughput is counted in decoded bytes, which keeps it comparable between filters that shrink
  // the data by different amounts.
  state.SetBytesProcessed(state.iterations() * decoded_size);
}

void BM_FlateDecode(benchmark::State& state) {
  const std::string data = ContentLike(static_cast<size_t>(state.range(0)));
  // The input is encoded here, before the timed loop starts.
  RunDecoder(state, Inflate, Encode(Deflate, data), state.range(0));
}
BENCHMARK(BM_FlateDecode)->Arg(1 << 20)->Arg(16 << 20);

void BM_ASCII85Decode(benchmark::State& state) {
  const std::string data = ContentLike(static_cast<size_t>(state.range(0)));
  RunDecoder(state, vl::ASCII85Decode, Encode(vl::ASCII85Encode, data), state.range(0));
}
BENCHMARK(BM_ASCII85Decode)->Arg(1 << 20);

void BM_PngPredictorDecode(benchmark::State& state) {
  // A row is 1000 pixels of 3 components at 8 bits, 3000 bytes. The decoder parameters below must
  // describe the same layout, or the rows would be split in the wrong places.
  const int32_t columns = 3 * 1000;
  std::string rows = ContentLike(static_cast<size_t>(columns) * 1000);
  const std::string encoded = vl::PngPredictorEncode(rows, columns, 15);
  vl::TMemoryStream in(encoded), out;
  for (auto _ : state) {
    vl::PredictorDecode(in, out, {15, 1000, 3, 8});
    benchmark::DoNotOptimize(out.Data().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_PngPredictorDecode);

void BM_BufferedSmallReads(benchmark::State& state) {
  const std::string data = ContentLike(4 << 20);
  for (auto _ : state) {
    // The inner stream is declared before the buffer that reads from it, so it is still there when
    // the buffer is destroyed.
    vl::TMemoryStream inner(data);
    vl::TBufferedStream buffered(&inner, false);
    char byte;
    // Summing uses each byte read, so the loop has a result to keep. One pass makes over four
    // million one-byte reads and ends when a read delivers nothing.
    int64_t sum = 0;
    while (buffered.Read(&byte, 1) == 1) sum += byte;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_BufferedSmallReads);

}  // namespace
