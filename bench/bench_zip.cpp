// ZIP archives written and read through the system's own writer and reader, against Python's zipfile
// on the same entries at the same compression level in the same run (both rest on zlib). The
// counters "ratio_write" and "ratio_read" are our time over Python's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "KV_Zip.h"
#include "TestSupport.h"

namespace {

// The count must divide kTotalBytes evenly, because BM_ZipWriteAndRead checks the bytes read back
// for equality with the total: 52,428,800 / 200 gives exactly 262,144 bytes per entry.
constexpr int kEntries = 200;
constexpr size_t kTotalBytes = 50u << 20;

// Half XML-like text, half incompressible bytes.
std::vector<std::string> Entries() {
  std::vector<std::string> entries;
  // The fixed seed gives the same bytes in every run, so timings from different runs compare like
  // with like.
  std::mt19937 random(7);
  for (int i = 0; i < kEntries; ++i) {
    std::string data;
    const size_t size = kTotalBytes / kEntries;
    data.reserve(size);
    if (i % 2 == 0) {
      for (int n = 0; data.size() < size; ++n)
        data += "<w:p><w:r><w:t xml:space=\"preserve\">word " + std::to_string(random() % 5000) + " of " +
                std::to_string(n) + "</w:t></w:r></w:p>\n";
      // The loop stops on the first piece that reaches the size and so may overshoot; cutting back
      // keeps the entry at exactly 262,144 bytes, at worst in the middle of a tag.
      data.resize(size);
    } else {
      while (data.size() < size) data.push_back(static_cast<char>(random()));
    }
    entries.push_back(std::move(data));
  }
  return entries;
}

// The Python script builds the same names by its own formula ("part/entry0.xml",
// "part/entry1.bin"), so a change here has to be made there too.
std::string EntryName(int i) { return "part/entry" + std::to_string(i) + (i % 2 == 0 ? ".xml" : ".bin"); }

// The entries are cut out of the joined source file before the clock starts, so loading them isn't
// charged to Python. The script prints write seconds, read seconds and the byte total, in that
// order.
const char kPythonPeer[] = R"(
import sys, time, zipfile
source, target, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3].split(',')]
with open(source, 'rb') as f:
    data = f.read()
entries, at = [], 0
for i, size in enumerate(sizes):
    entries.append(('part/entry%d%s' % (i, '.xml' if i % 2 == 0 else '.bin'), data[at:at + size]))
    at += size
start = time.perf_counter()
with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, payload in entries:
        z.writestr(name, payload)
written = time.perf_counter()
total = 0
with zipfile.ZipFile(target) as z:
    for name, _ in entries:
        total += len(z.read(name))
read = time.perf_counter()
print(written - start, read - written, total)
)";

void BM_ZipWriteAndRead(benchmark::State& state) {
  const std::vector<std::string> entries = Entries();
  const std::string dir = "/tmp/bench_zip_" + std::to_string(getpid());
  const std::string source = dir + "_source", ours = dir + "_ours.zip", theirs = dir + "_python.zip";
  std::string sizes, all;
  for (const std::string& entry : entries) {
    // Joins the sizes as "262144,262144,..." in entry order; the script uses them to find the
    // boundaries in the joined file.
    sizes += (sizes.empty() ? "" : ",") + std::to_string(entry.size());
    all += entry;
  }
  vl::WriteFileBytes(vl::UTF8ToString(source), all);
  double write = 0, read = 0, peerWrite = 0, peerRead = 0;
  for (auto _ : state) {
    // Close and the writer's destructor run inside the timed lambda, so finishing the archive
    // counts as write time.
    write += bench::SecondsOf([&] {
      vl::TZippyWriter zip;
      zip.CreateZip(new vl::TFileStream(vl::UTF8ToString(ours), vl::TFileMode::fmCreate), true);
      for (int i = 0; i < kEntries; ++i) zip.Add(vl::UTF8ToString(EntryName(i)), 8).WriteString(entries[static_cast<size_t>(i)]);
      zip.Close();
    });
    int64_t total = 0;
    read += bench::SecondsOf([&] {
      vl::TZippyReader zip;
      zip.Open(new vl::TFileStream(vl::UTF8ToString(ours), vl::TFileMode::fmOpenRead), true);
      for (int i = 0; i < zip.GetFileList().Count(); ++i) total += static_cast<int64_t>(zip.GetFile(zip.GetFileList()[i])->ReadAll().size());
    });
    // SkipWithError marks the run as failed but doesn't leave the loop body, so the peer still
    // runs afterwards.
    if (total != static_cast<int64_t>(kTotalBytes)) state.SkipWithError("entries came back short");
    const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", kPythonPeer, source, theirs, sizes});
    double w = 0, r = 0;
    // The first two numbers are taken and the printed total is ignored; output with fewer than two
    // leading numbers, such as a traceback, marks the run as failed.
    if (std::sscanf(peer.Output.c_str(), "%lf %lf", &w, &r) != 2) state.SkipWithError("python's zipfile failed");
    peerWrite += w;
    peerRead += r;
  }
  // The times are sums over all passes, so the size is multiplied too: three passes make 150 MB.
  const double megabytes = static_cast<double>(kTotalBytes) / (1 << 20) * static_cast<double>(state.iterations());
  state.counters["write_MB/s"] = megabytes / write;
  state.counters["read_MB/s"] = megabytes / read;
  state.counters["python_write_MB/s"] = megabytes / peerWrite;
  state.counters["python_read_MB/s"] = megabytes / peerRead;
  // Both sums cover the same passes, so the pass count cancels out; a value below 1 means our
  // writer was faster.
  state.counters["ratio_write"] = write / peerWrite;
  state.counters["ratio_read"] = read / peerRead;
  for (const std::string& file : {source, ours, theirs}) std::remove(file.c_str());
}
BENCHMARK(BM_ZipWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
