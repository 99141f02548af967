// Cell formats turned into shared XF records: 200,000 formats over 400 and over about 4,000 distinct ones,
// then the format block saved. The time per format must stay nearly flat as the distinct count grows ten
// times ("growth" is the time per format of the larger run over that of the smaller one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "DataStream.h"
#include "spreadsheet/FormatGlobalsDouble.h"

namespace {

using namespace vl::xls;

constexpr int kFormats = 200000;

// Distinct formats for distinct i: font size, fill colour and border style in mixed radix.
TWbFormat Nth(int i) {
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Font.Size = 160 + (i % 10) * 20;
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromIndex(1 + (i / 10) % 56);
  format.Borders.SetAllBorders(static_cast<TWbBorderStyle>((i / 560) % 14), TExcelColor::FromIndex(8));
  return format;
}

// Seconds per format for adding kFormats formats over `distinct` values and saving the block. Each format is
// made where it is added, as the export makes the format of each cell it writes.
double SecondsPerFormat(int distinct) {
  const auto start = std::chrono::steady_clock::now();
  fixture::TFormatGlobalsDouble globals;
  globals.AddNormal();
  for (int i = 0; i < kFormats; ++i) {
    auto record = std::make_unique<TXFRecord>(Nth(i % distinct), false, globals, true);
    int32_t position = -1;
    if (!globals.CellXF().FindFormat(*record, position)) globals.CellXF().Add(std::move(record));
  }
  TMemoryDataStream stream;
  TSaveData save = globals.SaveData();
  globals.Fonts().SaveToStream(stream, save, 0);
  globals.NumberFormats().SaveToStream(stream, save, 0);
  globals.StyleXF().SaveAllToStream(stream, save, globals.CellXF());
  globals.Styles().SaveToStream(stream, save, 0);
  benchmark::DoNotOptimize(stream.Data().size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFormats;
}

// The fastest of the iterations counts: other work on the machine only ever adds time.
void BM_XlsFormats(benchmark::State& state) {
  bench::KeepFreedMemory();
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    const double a = SecondsPerFormat(400);
    const double b = SecondsPerFormat(3998);  // with the Normal style and the standard cell XF: BIFF8's 4,000 XFs
    small = std::min(small, a);
    large = std::min(large, b);
    state.SetIterationTime(a + b);
  }
  state.counters["ns_per_format_400"] = small * 1e9;
  state.counters["ns_per_format_4000"] = large * 1e9;
  state.counters["growth"] = small > 0 ? large / small : 0;
  std::printf("xls formats: %.0f ns per format over 400 distinct, %.0f ns over 4,000, growth %.2f\n", small * 1e9,
              large * 1e9, small > 0 ? large / small : 0);
}
BENCHMARK(BM_XlsFormats)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
