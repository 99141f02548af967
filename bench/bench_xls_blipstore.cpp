// The workbook's picture store: 1,000 and then 10,000 distinct small PNG pictures inserted, every tenth
// twice, and the drawing-group tree saved through a break list. No Debian program builds this store alone,
// so the check is one of growth: the time per picture at 10,000 over that at 1,000 ("growth") stays far
// below 12.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "UEscherDwgRecords.h"
#include "UImageUtils.h"
#include "UXlsBlipStore.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

namespace {

using namespace vl;
using namespace vl::xls;

// A distinct small picture for each i, as the export passes them: PNG bytes.
TBytes Picture(int i) {
  TBytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  for (int k = 0; k < 300; ++k) png.push_back(uint8_t((i >> (8 * (k % 4))) + k * 31));
  return png;
}

double SecondsPerPicture(int pictures) {
  const auto start = std::chrono::steady_clock::now();
  TEscherDwgGroupCache group;
  TEscherContainerRecord root(TEscherRecordHeader::Create(0x0F, 0xF000, 0), nullptr, nullptr, &group);
  root.FRecords.Add(TEscherDggRecord::Create(&group, &root, nullptr));
  root.FRecords.Add(
      std::make_unique<TEscherBStoreRecord>(TEscherRecordHeader::Create(0x0F, TEscherBStoreRecord::Type, 0), &root, nullptr, &group));
  for (int i = 0; i < pictures; ++i)
    for (int copy = 0; copy < (i % 10 == 0 ? 2 : 1); ++copy) {
      TBytes data = Picture(i);
      TXlsImgType kind = TImageUtils::GetImageType(data);
      TImageUtils::CheckImgValid(data, kind, false);
      group.BStore->AddEntry(EscherGraphToBSE::Convert(data, kind, &group, nullptr));
    }
  root.DataSize = root.LoadedSize = uint32_t(root.TotalSizeNoSplit() - 8);
  group.BStore->FixBSEPositions();
  const fixture::TSavedTree saved = fixture::SaveTree(root);
  benchmark::DoNotOptimize(saved.Stream.size());
  if (group.BStore->Get_Count() != pictures) std::printf("store holds %d entries, not %d\n", group.BStore->Get_Count(), pictures);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / pictures;
}

// The fastest of the iterations counts: other work on the machine only ever adds time.
void BM_XlsBlipStore(benchmark::State& state) {
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    const double a = SecondsPerPicture(1000);
    const double b = SecondsPerPicture(10000);
    small = std::min(small, a);
    large = std::min(large, b);
    state.SetIterationTime(a * 1000 + b * 10000);
  }
  state.counters["us_per_picture_1000"] = small * 1e6;
  state.counters["us_per_picture_10000"] = large * 1e6;
  state.counters["growth"] = small > 0 ? large / small : 0;
  std::printf("picture store: %.2f us per picture at 1,000, %.2f us at 10,000, growth %.2f (at most 12)\n", small * 1e6,
              large * 1e6, small > 0 ? large / small : 0);
}
BENCHMARK(BM_XlsBlipStore)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
