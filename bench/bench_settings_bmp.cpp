// Settings stored as XML: store and load of a collection at two sizes, whose load times must grow no
// faster than 12 times for ten times the items (no outside tool reads the dialect). BMP rows of an
// A4 page at 300 dpi written at 24 and 1 bit and read at 24 bit, against python3-pil saving and
// loading the same pixels as BMP in the same run; the counters "ratio_*" are our best time over
// PIL's best of 3.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "IncrementalWindowsBitmap.h"
#include "Korvald.Storage.XML.h"
#include "TestSupport.h"
#include "platform/BufferedStream.h"

namespace {

// Runs two independent benchmarks over local data and reports their results as counters. The XML
// one fills a collection, saves it once into a memory stream and times repeated loads into fresh
// collections, then compares the times of two sizes. The BMP one generates pixels, writes and
// reads them through the incremental bitmap class, and hands the same pixels as a raw file to a
// Python script that prints its own times. Both take the minimum over repeated runs, so one
// disturbed run does not spoil a figure.
class TBenchItem : public vl::TCollectionItem {
 public:
  vl::UnicodeString Title;
  int32_t Pages = 0;
  bool Done = false;
  const vl::TPropertyTable* GetPropertyTable() const override {
    // Built on the first call and then shared by all items; the accessors are member pointers, so
    // one table serves every instance.
    static const vl::TPropertyTable table = vl::TPropertyTableOf<TBenchItem>()
                                                .Add(u"Title", &TBenchItem::GetTitle, &TBenchItem::SetTitle)
                                                .Add(u"Pages", &TBenchItem::GetPages, &TBenchItem::SetPages)
                                                .Add(u"Done", &TBenchItem::GetDone, &TBenchItem::SetDone);
    return &table;
  }
  vl::UnicodeString GetTitle() const { return Title; }
  void SetTitle(const vl::UnicodeString& v) { Title = v; }
  int32_t GetPages() const { return Pages; }
  void SetPages(int32_t v) { Pages = v; }
  bool GetDone() const { return Done; }
  void SetDone(bool v) { Done = v; }
};

class TBenchItems : public vl::TCollection {
 public:
  // The static_cast in LoadSeconds relies on this factory producing TBenchItem.
  TBenchItems() : vl::TCollection([] { return std::make_unique<TBenchItem>(); }) {}
};

// The best of some runs of the task, in seconds.
double BestOf(int ARuns, const std::function<void()>& ATask) {
  // Starts above any real duration, so the first run always replaces it.
  double best = 1e30;
  for (int i = 0; i < ARuns; ++i) best = std::min(best, bench::SecondsOf(ATask));
  return best;
}

double BestOf3(const std::function<void()>& ATask) { return BestOf(3, ATask); }

// The load time of a stored collection of that many items.
double LoadSeconds(int AItems) {
  TBenchItems items;
  for (int i = 0; i < AItems; ++i) {
    auto& item = *static_cast<TBenchItem*>(items.Add());
    // The ampersand is a markup character in XML, so no title is plain text to the storage.
    item.Title = u"Document " + vl::UTF8ToString(std::to_string(i)) + u" & notes";
    item.Pages = i;
    item.Done = i % 2 == 0;
  }
  vl::TMemoryStream stream;
  vl::TXmlProperty(&items, u"Documents").SaveToStream(stream);
  // Short runs on a busy machine: the best of many.
  return BestOf(15, [&] {
    // Saving and every earlier load leave the position further on; without the rewind a run would
    // not start at the beginning of the stored text.
    stream.SetPosition(0);
    // Created and destroyed inside the task, so the time includes building and freeing the items.
    TBenchItems loaded;
    vl::TXmlProperty(&loaded, u"Documents").LoadFromStream(stream);
    // A load that stops early would look fast, so a wrong count ends the program instead of giving
    // a figure.
    if (loaded.GetCount() != AItems) std::abort();
  });
}

void BM_XmlCollectionLoadGrowth(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = LoadSeconds(1000);
    large = LoadSeconds(10000);
  }
  state.counters["load_1000_ms"] = small * 1000;
  state.counters["load_10000_ms"] = large * 1000;
  state.counters["growth"] = large / small;
  // With 2 ms for 1,000 items, anything up to 24 ms for 10,000 passes.
  if (large > 12 * small) state.SkipWithError("loading grows faster than the item count");
}
// One iteration is enough because LoadSeconds already repeats each load 15 times.
BENCHMARK(BM_XmlCollectionLoadGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 24-bit row takes 2480 * 3 = 7440 bytes, already a multiple of four; a 1-bit row takes 310
// bytes and is padded to 312 in the file.
constexpr int32_t kWidth = 2480, kHeight = 3508;

// The three times are printed in the order the caller scans them. The arguments of print are
// evaluated left to right, so out24 exists before load opens it. Image.open reads lazily, hence
// the explicit load(). The conversion to one bit happens before any timing.
const char kPythonPeer[] = R"(
import sys, time
from PIL import Image
rgb, out24, out1, w, h = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
data = open(rgb, 'rb').read()
image = Image.frombytes('RGB', (w, h), data)
mono = image.convert('1', dither=Image.Dither.NONE)
def best(task):
    times = []
    for _ in range(3):
        start = time.perf_counter(); task(); times.append(time.perf_counter() - start)
    return min(times)
def load():
    Image.open(out24).load()
print(best(lambda: image.save(out24, 'BMP')), best(lambda: mono.save(out1, 'BMP')), best(load))
)";

// Stream and writer live inside the task, so creating the file and closing it count towards the
// time. The writer is declared after the stream it points to and is therefore destroyed first.
double WriteRows(const std::vector<vl::TColor32>& APixels, const std::string& AFile, int32_t ABits) {
  return BestOf3([&] {
    vl::TBufferedStream stream(std::make_unique<vl::TFileStream>(vl::UTF8ToString(AFile), vl::TFileMode::fmCreate));
    vl::TIncrementalWindowsBitmap writer;
    writer.InitializeWrite(&stream, kWidth, kHeight, ABits, vl::TIncrementalWindowsBitmapRowOrder::roBottomUp);
    // Rows go out in file order for roBottomUp, from y = 3507 down to 0, while the pixel array is
    // stored top down.
    for (int32_t y = kHeight - 1; y >= 0; --y) writer.Write(&APixels[static_cast<size_t>(y) * kWidth], kWidth);
    if (!writer.FinalizeWrite()) std::abort();
  });
}

void BM_BmpRowsAgainstPil(benchmark::State& state) {
  // The process id keeps the files of simultaneous runs apart.
  const std::string base = "/tmp/bench_bmp_" + std::to_string(getpid());
  std::vector<vl::TColor32> pixels(static_cast<size_t>(kWidth) * kHeight);
  // The fixed seed gives the same pixels in every run.
  std::mt19937 random(3);
  std::string rgb;
  rgb.reserve(pixels.size() * 3);
  for (vl::TColor32& p : pixels) {
    // The top byte is forced to opaque; the lower three stay random. For 0xFF336699 the next line
    // appends the bytes 33 66 99, the order that frombytes('RGB') expects.
    p = random() | 0xFF000000u;
    rgb += {char(p >> 16), char(p >> 8), char(p)};
  }
  vl::WriteFileBytes(vl::UTF8ToString(base + ".rgb"), rgb);
  double write24 = 0, write1 = 0, read24 = 0, pil24 = 0, pil1 = 0, pilRead = 0;
  for (auto _ : state) {
    // Must come before the read below, which opens this file.
    write24 = WriteRows(pixels, base + "_24.bmp", 24);
    write1 = WriteRows(pixels, base + "_1.bmp", 1);
    std::vector<vl::TColor32> row(kWidth);
    read24 = BestOf3([&] {
      vl::TBufferedStream stream(
          std::make_unique<vl::TFileStream>(vl::UTF8ToString(base + "_24.bmp"), vl::TFileMode::fmOpenRead));
      vl::TIncrementalWindowsBitmap reader;
      if (!reader.InitializeRead(&stream)) std::abort();
      for (int32_t y = 0; y < kHeight; ++y) reader.Read(row.data(), kWidth);
      if (!reader.FinalizeRead(false)) std::abort();
    });
    const vl::test::TProgramResult peer =
        vl::test::RunProgram({"/usr/bin/python3", "-c", kPythonPeer, base + ".rgb", base + "_pil24.bmp",
                              base + "_pil1.bmp", std::to_string(kWidth), std::to_string(kHeight)});
    // Fewer than three numbers means that the script failed or printed something else.
    if (std::sscanf(peer.Output.c_str(), "%lf %lf %lf", &pil24, &pil1, &pilRead) != 3)
      state.SkipWithError("python3-pil failed");
  }
  state.counters["write24_ms"] = write24 * 1000;
  state.counters["write1_ms"] = write1 * 1000;
  state.counters["read24_ms"] = read24 * 1000;
  state.counters["ratio_write24"] = write24 / pil24;
  state.counters["ratio_write1"] = write1 / pil1;
  state.counters["ratio_read24"] = read24 / pilRead;
  // The result of remove is ignored, so a file that was never created does no harm.
  for (const char* suffix : {".rgb", "_24.bmp", "_1.bmp", "_pil24.bmp", "_pil1.bmp"})
    std::remove((base + suffix).c_str());
}
BENCHMARK(BM_BmpRowsAgainstPil)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
