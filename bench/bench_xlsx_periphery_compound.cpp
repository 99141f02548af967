// Compound files written as a binary save writes them: a source of 100 other streams copied with
// "Workbook" replaced by 7 MB and by 70 MB, and a storage of 1,000 and of 10,000 small streams taken out
// as a file of its own. Ten times the bytes or streams should cost at most about 12 times the time: the
// counters "scale_*" give the larger run's best processor time over the smaller one's. No Debian program
// rewrites a compound file this way, so there is no peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchSupport.h"
#include "ElCompoundFile.h"
#include "Ole2File.h"

namespace {

void WriteStream(vl::TElCompoundFileStorageEntry* parent, const vl::UnicodeString& name, const std::string& bytes) {
  vl::TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
  stream->WriteString(bytes);
  stream->Close();
}

// 100 streams of 100 bytes to 20 KB beside "Workbook".
std::string ReplacementSource() {
  vl::TMemoryStream file;
  vl::TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  for (int i = 0; i < 100; ++i) WriteStream(storage.GetRootEntry(), u"s" + vl::IntToStr(i), std::string(100 + 200 * i, 'o'));
  WriteStream(storage.GetRootEntry(), u"Workbook", {});
  storage.Close();
  return file.Data();
}

std::string MacroSource(int streams) {
  vl::TMemoryStream file;
  vl::TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  WriteStream(storage.GetRootEntry(), u"Workbook", std::string(5000, 'w'));
  vl::TElCompoundFileStorageEntry* macros = storage.GetRootEntry()->CreateSubStorage(u"_VBA_PROJECT_CUR");
  for (int i = 0; i < streams; ++i) WriteStream(macros, u"m" + vl::IntToStr(i), std::string(50 + i % 500, 'm'));
  storage.Close();
  return file.Data();
}

double ReplaceSeconds(const std::string& source, size_t bytes) {
  const std::string record(8224, 'r');
  return bench::CpuSecondsOf([&] {
    vl::TMemoryStream in(source);
    vl::TMemoryStream out;
    {
      vl::xls::TOle2File file(in);
      file.PrepareForWrite(out, u"Workbook", {});
      for (size_t written = 0; written < bytes; written += record.size())
        file.Write(reinterpret_cast<const uint8_t*>(record.data()), std::min(record.size(), bytes - written));
      file.FinishStream();
    }
    benchmark::DoNotOptimize(out.GetSize());
  });
}

double ExtractSeconds(const std::string& source) {
  return bench::CpuSecondsOf([&] {
    vl::TMemoryStream in(source);
    vl::TMemoryStream out;
    vl::xls::TOle2File(in).GetStorages(vl::UnicodeString(u"\0Root Entry\0_VBA_PROJECT_CUR", 28), out);
    benchmark::DoNotOptimize(out.GetSize());
  });
}

void BM_WorkbookStreamReplaced(benchmark::State& state) {
  bench::KeepFreedMemory();
  const std::string source = ReplacementSource();
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, ReplaceSeconds(source, 7u << 20));
    large = std::min(large, ReplaceSeconds(source, 70u << 20));
  }
  state.counters["MBps_7MB"] = 7 / small;
  state.counters["MBps_70MB"] = 70 / large;
  state.counters["scale_replace"] = large / small;
}

void BM_MacroStorageExtracted(benchmark::State& state) {
  bench::KeepFreedMemory();
  const std::string small_source = MacroSource(1000), large_source = MacroSource(10000);
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, ExtractSeconds(small_source));
    large = std::min(large, ExtractSeconds(large_source));
  }
  state.counters["streams_per_s_1000"] = 1000 / small;
  state.counters["streams_per_s_10000"] = 10000 / large;
  state.counters["scale_extract"] = large / small;
}

}  // namespace

BENCHMARK(BM_WorkbookStreamReplaced)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MacroStorageExtracted)->Unit(benchmark::kMillisecond)->Iterations(3);
