// Compound files written and read back at two scales, and presentation streams of many records loaded
// and saved. Ten times the streams, bytes or records should cost about ten times the time: the counters
// "scale_*" give the larger run's time over the smaller one's (at most about 12).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "ElCompoundFile.h"
#include "PPT.Records.Slides.h"
#include "PPT.Records.h"

namespace {

// Writes the streams into a file in memory and reads every one back.
double CompoundSeconds(int streams, size_t total) {
  return bench::SecondsOf([&] {
    vl::TMemoryStream file;
    const std::string data(total / static_cast<size_t>(streams), 'x');
    {
      vl::TElCompoundFileStorage storage;
      storage.CreateNew(&file);
      for (int i = 0; i < streams; ++i) {
        auto* stream = storage.GetRootEntry()->CreateStream(u"stream" + vl::IntToStr(i))->GetVirtualStream();
        stream->WriteString(data);
        stream->Close();
      }
    }
    file.SetPosition(0);
    vl::TElCompoundFileStorage storage;
    storage.Open(&file, false, true);
    size_t read = 0;
    for (auto* e = storage.GetRootEntry()->GetFirstChild(); e; e = storage.GetRootEntry()->GetNextEntry(e)) {
      auto* stream = static_cast<vl::TElCompoundFileStreamEntry*>(e)->GetVirtualStream();
      read += stream->ReadAll().size();
      stream->Close(false);
    }
    benchmark::DoNotOptimize(read);
  });
}

// A "PowerPoint Document" stream of new slides (15 records each), followed through its persist directory,
// loaded and saved.
double RecordSeconds(int records) {
  vl::ppt::TPowerPointRecords slides;
  for (int i = 0; i < records / 15; ++i) slides.AddSlideContainer(std::make_unique<vl::ppt::TSlideContainer>(), i + 1);
  vl::TMemoryStream bytes;
  slides.SaveToStream(bytes);
  const int64_t directory = bytes.GetPosition();
  slides.GetPersistBlock().SaveToStream(bytes);
  return bench::SecondsOf([&] {
    bytes.SetPosition(directory);
    vl::ppt::TPowerPointRecords loaded;
    loaded.LoadFromPersistBlock(bytes);
    vl::TMemoryStream saved;
    loaded.SaveToStream(saved);
    benchmark::DoNotOptimize(saved.GetSize());
  });
}

void BM_CompoundFileScaling(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = CompoundSeconds(100, 10u << 20);
    large = CompoundSeconds(1000, 100u << 20);
  }
  state.counters["MBps_10MB"] = 10 / small;
  state.counters["MBps_100MB"] = 100 / large;
  state.counters["scale_compound"] = large / small;
}

void BM_RecordScaling(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = RecordSeconds(10000);
    large = RecordSeconds(100000);
  }
  state.counters["records_per_s"] = 100000 / large;
  state.counters["scale_records"] = large / small;
}

}  // namespace

BENCHMARK(BM_CompoundFileScaling)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecordScaling)->Unit(benchmark::kMillisecond)->Iterations(3);
